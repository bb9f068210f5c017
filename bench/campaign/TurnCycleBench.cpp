// The start-of-turn hooks of the four production queues for the largest player of a generated campaign of
// about 2,000 battalions and 600 more buildings: every land province with a building order of the player,
// every barracks and port of the player with full lists of battalions or ships, and a research under way.
// The orders never finish, so every run walks the same lists. Beside it, the military service's work of one
// player's turn over the same campaign: the turn-start sets, the upkeep of its armies, garrisons and ships,
// and the end of its turn. Last, the trade computation of a campaign turn over a generated trade world.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/turn/production/ColaProduccion.h"
#include "campaign/turn/production/GeneradorBarcos.h"
#include "campaign/turn/production/GeneradorConstrucciones.h"
#include "campaign/turn/production/GeneradorTecnologias.h"
#include "campaign/turn/production/GeneradorTropas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/military/GestorMilitar.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/CampaignGenerator.h"
#include "support/FakeMundoComercio.h"
#include "support/RecordingProc.h"

#include "GruposRegistro.h"
#include "ServiciosTurno.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace
{
constexpr uint32_t kNunca = 1000000000; ///< turns (or science) no run uses up

struct SColas
{
    SColas()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        bOk = defs.LoadSvcDefs(StrHandle("campaign/definitions.dat"));
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        SCampaignGeneratorSizes sizes;
        sizes.uConstrucciones = 600;
        CCampaignGenerator(*pWorld, sizes).Generate();
        CEstadoJuego& estado = pWorld->GetEstado();
        CDatosMapaGestion& mapa = estado.GetDatosMapa();
        // The largest player: the one with the most buildings.
        std::map<uint32_t, uint32_t> edificios;
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            for (const uint32_t uID : p->setConstrucciones)
                if (const sConstruccion* c = mapa.GetConstruccion(uID))
                    ++edificios[c->uIDJugador];
        for (const auto& [uJugadorCandidato, n] : edificios)
            if (uJugadorCandidato != 0 && n > edificios[uJugador])
                uJugador = uJugadorCandidato;
        bOk = bOk && uJugador != 0;
        const uint32_t uTropa = defs.GetDefTropas().GetDefs().front()->uIdxIDThis;
        const uint32_t uBarco = defs.GetDefBarcos().GetDefs().front()->uIdxIDThis;
        const uint32_t uEdificio = defs.GetDefConstrucciones().GetDefs().front()->uIdxIDThis;
        for (sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
        {
            if (pWorld->GetUbicacionProvincia(p->uIDThis) != 0)
                continue;
            EncolarProduccion(p->construccionesConstruyendose, uJugador, p->uIDThis, uEdificio, kNunca, 0).bEnEspera =
                false;
            ++uProvincias;
            for (const uint32_t uID : p->setConstrucciones)
            {
                sConstruccion* c = mapa.GetConstruccion(uID);
                if (c == nullptr || c->uIDJugador != uJugador)
                    continue;
                for (uint32_t i = 0; i < svcGeneradorEfectivos::kMaxEnCola; ++i)
                {
                    EncolarProduccion(c->tropasFormandose, uJugador, uID, uTropa, kNunca, 0).bEnEspera = false;
                    EncolarProduccion(c->barcosFormandose, uJugador, uID, uBarco, kNunca, 0).bEnEspera = false;
                }
                ++uEdificios;
            }
        }
        EncolarProduccion(estado.GetJugador(uJugador)->tecnologiasInvestigandose, uJugador, uJugador,
                          defs.GetDefTecnologias().GetDefs().front()->uIdxIDThis, kNunca, 0);
        servicios.Colas(defs, *pWorld);
        bMilitar = bOk && IniciarMilitar();
    }

    /// The military service over the campaign, with the rules and record-backed armies and fleets.
    bool IniciarMilitar()
    {
        SystemRegistryInit();
        pTree = CProcTree::Init();
        pRaiz = new CRecordingProc(nullptr, "logica");
        if (!servicios.Militar(defs, *pWorld))
            return false;
        pMilitar = servicios.pMilitar.get();
        pTree->AddService<CEstadoJuego>(&pWorld->GetEstado());
        pTree->AddService<svcGestorMilitar>(pMilitar);
        CObjectFactory::RegisterCreator("EJERCITO_MAPA_GESTION", &CreateProcOf<CEjercitoRegistro>);
        CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFlotaRegistro>);
        return pMilitar->Init(pRaiz, nullptr, nullptr);
    }

    CCampaignDefs defs;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    CProcTree* pTree = nullptr; // kept for the program's life, as the procs it holds
    CProc* pRaiz = nullptr;
    SServiciosTurno servicios;
    svcGestorMilitar* pMilitar = nullptr;
    bool bMilitar = false;
    uint32_t uJugador = 0;
    uint32_t uProvincias = 0;
    uint32_t uEdificios = 0;
    bool bOk = false;
};

SColas& Colas()
{
    static SColas* s_pColas = []
    {
        auto* p = new SColas();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_pColas;
}

void BM_ColasInicioTurnoJugador(benchmark::State& state)
{
    SColas& c = Colas();
    if (!c.bOk)
    {
        bench::SkipCase(state, "the sample definitions or the generated campaign did not load");
        return;
    }
    for (auto _ : state)
    {
        c.servicios.pTecnologias->OnInicioTurnoJugador(c.uJugador);
        c.servicios.pTropas->OnInicioTurnoJugador(c.uJugador);
        c.servicios.pBarcos->OnInicioTurnoJugador(c.uJugador);
        c.servicios.pConstrucciones->OnInicioTurnoJugador(c.uJugador);
    }
    state.counters["provinces"] = c.uProvincias;
    state.counters["buildings"] = c.uEdificios;
}
BENCHMARK(BM_ColasInicioTurnoJugador)->Unit(benchmark::kMicrosecond);

void BM_MilitarTurnoJugador(benchmark::State& state)
{
    SColas& c = Colas();
    if (!c.bMilitar)
    {
        bench::SkipCase(state, "the rules or the military service did not start");
        return;
    }
    for (auto _ : state)
    {
        c.pMilitar->OnInicioTurnoJugador(c.uJugador);
        benchmark::DoNotOptimize(c.pMilitar->GetMantenimientoMilitar(c.uJugador));
        c.pMilitar->OnFinTurnoJugador(c.uJugador);
    }
    state.counters["armies"] = c.pMilitar->GetNumAgrupaciones(0);
}
BENCHMARK(BM_MilitarTurnoJugador)->Unit(benchmark::kMicrosecond);

/// A generated trade world: 40 players, each with a country holding a capital and three ports; the capitals
/// in a ring with a chord to the fifth next, the ports in a ring with a chord to the seventh next. Every
/// player knows every province, keeps a trade building in the capitals of its two ring neighbours and a
/// destination at the ports of the next player; every eighth pair of players is at war.
struct SMundoComercioGenerado
{
    static constexpr uint32_t kJugadores = 40;
    static constexpr uint32_t kPuertosPorJugador = 3;

    SMundoComercioGenerado()
    {
        const uint32_t uPuertos = kJugadores * kPuertosPorJugador;
        std::vector<uint32_t> todas;
        for (uint32_t j = 1; j <= kJugadores; ++j)
        {
            m.m_Jugadores.push_back(j);
            const uint32_t uPais = 1000 + j;
            m.Capital(j, 10 * j, uPais, j);
            m.m_CapitalInicial[j] = j;
            m.m_ValorPais[uPais] = 40 + j % 7 * 10;
            todas.push_back(10 * j);
            for (uint32_t k = 0; k < kPuertosPorJugador; ++k)
            {
                const uint32_t uPuerto = (j - 1) * kPuertosPorJugador + k + 1;
                m.Puerto(uPuerto, 5000 + uPuerto, uPais, j, 9000 + uPuerto);
                m.m_PuertosPropios[j].push_back(uPuerto);
                todas.push_back(5000 + uPuerto);
            }
        }
        auto siguiente = [](uint32_t u, uint32_t n, uint32_t uSalto) { return (u - 1 + uSalto) % n + 1; };
        for (uint32_t c = 1; c <= kJugadores; ++c)
        {
            m.Unir(RUTA_TERRESTRE, c, siguiente(c, kJugadores, 1));
            m.Unir(RUTA_TERRESTRE, c, siguiente(c, kJugadores, 5));
        }
        for (uint32_t p = 1; p <= uPuertos; ++p)
        {
            m.Unir(RUTA_MARITIMA, p, siguiente(p, uPuertos, 1));
            m.Unir(RUTA_MARITIMA, p, siguiente(p, uPuertos, 7));
        }
        for (uint32_t j = 1; j <= kJugadores; ++j)
        {
            m.Conoce(j, todas);
            m.m_Presencia.insert({j, 10 * siguiente(j, kJugadores, 1)});
            m.m_Presencia.insert({j, 10 * siguiente(j, kJugadores, kJugadores - 1)});
            const uint32_t uOtro = siguiente(j, kJugadores, 1);
            for (uint32_t k = 0; k < kPuertosPorJugador; ++k)
                m.Destino(j, (uOtro - 1) * kPuertosPorJugador + k + 1, k);
            if (j % 8 == 0)
                m.Guerra(j, uOtro);
        }
        s.SetMundo(&m);
    }

    CFakeMundoComercio m;
    svcGestorComercial s;
};

/// The trade computation of a campaign turn: every player's land and sea routes classified and valued, the
/// shares and friendship filled into the four tables.
void BM_ComercioTurno(benchmark::State& state)
{
    static SMundoComercioGenerado g;
    svcGestorComercial::TTablaRiquezas total;
    svcGestorComercial::TTablaRiquezas terrestre;
    svcGestorComercial::TTablaRiquezas maritimo;
    svcGestorComercial::TTablaAmistad amistad;
    for (auto _ : state)
    {
        g.s.CalcularComercio(total, terrestre, maritimo, amistad);
        benchmark::DoNotOptimize(total);
    }
    int64_t iDinero = 0;
    for (const auto& [uJugador, r] : total)
        iDinero += r.iDinero;
    state.counters["money"] = static_cast<double>(iDinero);
    state.counters["routes"] = static_cast<double>(g.s.GetNumRutas(1, MASCARA_RUTAS_TODAS));
}
BENCHMARK(BM_ComercioTurno)->Unit(benchmark::kMicrosecond);

// At most 5% of a second for the trade of a campaign turn.
const bool g_bGoalComercio = bench::AddTimeGoal("BM_ComercioTurno", 50000.0);

// At most 1% of a second for one player's production hooks.
// The military service's turn work has no goal of its own; its time is reported beside the queues'.
const bool g_bGoals = bench::AddTimeGoal("BM_ColasInicioTurnoJugador", 10000.0);
} // namespace

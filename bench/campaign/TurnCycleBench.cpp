// The start-of-turn hooks of the four production queues for the largest player of a generated campaign of
// about 2,000 battalions and 600 more buildings: every land province with a building order of the player,
// every barracks and port of the player with full lists of battalions or ships, and a research under way.
// The orders never finish, so every run walks the same lists. Beside it, the military service's work of one
// player's turn over the same campaign: the turn-start sets, the upkeep of its armies, garrisons and ships,
// and the end of its turn.
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/turn/ColaProduccion.h"
#include "campaign/turn/GeneradorBarcos.h"
#include "campaign/turn/GeneradorConstrucciones.h"
#include "campaign/turn/GeneradorTecnologias.h"
#include "campaign/turn/GeneradorTropas.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/GestorMilitar.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/CampaignGenerator.h"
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

// At most 1% of a second for one player's production hooks.
// The military service's turn work has no goal of its own; its time is reported beside the queues'.
const bool g_bGoals = bench::AddTimeGoal("BM_ColasInicioTurnoJugador", 10000.0);
} // namespace

// The turn driver over a generated campaign: 40 players of which 5 great powers, 400 land and 120 sea
// provinces, 150 armies of 1,500 battalions and 60 fleets, every player a computer without AI, so that each
// ends its turn in the step it starts. The services whose turn hooks the driver calls are the history, the
// four production queues, the military service and the turn notifier; the players' answers come from the
// state's records. Timed: the steps that close a campaign turn and open the next (the last player's end,
// the end-of-turn hooks and the state's end of turn, then the start hooks and the first player's start), and
// every step of a whole campaign turn.
#include "campaign/turn/driver/AIGestionControlBaseProc.h"
#include "campaign/turn/driver/AIGestionJugadorHumanoAutomatico.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "campaign/world/players/GestorHistorial.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBParser.h"
#include "support/CampaignGenerator.h"
#include "support/GeneratedCampaignDefs.h"
#include "support/RecordingProc.h"

#include "GruposRegistro.h"
#include "ServiciosTurno.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace
{
/// Logic steps a campaign turn may take before the fixture gives up on it.
constexpr uint32_t kPasosMaximos = 1000;

/// The players as the driver and its turn order ask for them: the world's, found by definition through the
/// state's records.
class CJugadoresCiclo final : public svcGestorJugadores
{
public:
    explicit CJugadoresCiclo(const CFakeCampaignWorld& world) : m_World(world) {}
    const CJugador* GetJugador(uint32_t uIDJugador) const override { return m_World.GetJugador(uIDJugador); }
    uint32_t GetIDJugadorPorIdxDef(uint32_t uIdxDef) const override
    {
        const SJugador* pJugador = uIdxDef != 0 ? m_World.GetEstado().GetJugadorPorIdxDef(uIdxDef) : nullptr;
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    uint32_t GetIDJugadorLocalHumano() const override { return 0; }

private:
    const CFakeCampaignWorld& m_World;
};

struct SCiclo
{
    SCiclo()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        SGeneratedCampaignSizes tamanos;
        tamanos.uJugadores = 40;
        tamanos.uTierra = 400;
        tamanos.uMar = 120;
        pDefs = std::make_unique<CGeneratedCampaignDefs>("corvessa-turncycle", tamanos, CORVESSA_CAMPAIGN_SOURCES,
                                                         CORVESSA_SAMPLE_DATA);
        error = pDefs->Error();
        if (!pDefs->IsOk())
            return;
        CCampaignDefs& defs = pDefs->Defs();
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        SCampaignGeneratorSizes fuerzas;
        fuerzas.uBatallones = 1500;
        fuerzas.uPorEjercito = 9;
        fuerzas.uGuarnicionesPorCien = 0;
        fuerzas.uFlotas = 60;
        fuerzas.uBarcosPorFlota = 5;
        uBatallones = CCampaignGenerator(*pWorld, fuerzas).Generate();
        CEstadoJuego& estado = pWorld->GetEstado();
        estado.GetDatosMapa().m_bFirstInitDone = true;
        bOk = Servicios(defs, estado) && Conductor(estado);
        if (!bOk && error.empty())
            error = "the turn driver or a service did not start";
    }
    ~SCiclo()
    {
        std::error_code ec;
        std::filesystem::remove_all(carpeta, ec);
    }

    bool Servicios(CCampaignDefs& defs, CEstadoJuego& estado)
    {
        SystemRegistryInit();
        pTree = CProcTree::Init();
        if (pTree == nullptr)
            return false;
        pRaiz = new CRecordingProc(nullptr, "ciclo");
        if (!servicios.Militar(defs, *pWorld))
        {
            error = "the sample's rules did not load";
            return false;
        }
        servicios.Colas(defs, *pWorld);
        pMilitar = servicios.pMilitar.get();
        pHistorial = std::make_unique<svcGestorHistorial>(&estado);
        pNotificador = std::make_unique<svcNotificadorTurnos>(&estado);
        pTree->AddServiceTo<CEstadoJuego>(pRaiz, &estado);
        pTree->AddServiceTo<svcIdxDefsConverter>(pRaiz, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        pJugadores = std::make_unique<CJugadoresCiclo>(*pWorld);
        pTree->AddServiceTo<svcGestorJugadores>(pRaiz, pJugadores.get());
        pTree->AddServiceTo<svcGestorMilitar>(pRaiz, pMilitar);
        pTree->AddServiceTo<svcGeneradorTropas>(pRaiz, servicios.pTropas.get());
        pTree->AddServiceTo<svcGeneradorBarcos>(pRaiz, servicios.pBarcos.get());
        pTree->AddServiceTo<svcGeneradorConstrucciones>(pRaiz, servicios.pConstrucciones.get());
        pTree->AddServiceTo<svcGeneradorTecnologias>(pRaiz, servicios.pTecnologias.get());
        pTree->AddServiceTo<svcGestorHistorial>(pRaiz, pHistorial.get());
        pTree->AddServiceTo<svcNotificadorTurnos>(pRaiz, pNotificador.get());
        CObjectFactory::RegisterCreator("EJERCITO_MAPA_GESTION", &CreateProcOf<CEjercitoRegistro>);
        CObjectFactory::RegisterCreator("FLOTA_MAPA_GESTION", &CreateProcOf<CFlotaRegistro>);
        if (!pMilitar->Init(pRaiz, nullptr, nullptr))
            error = "the military service did not start";
        else if (!pHistorial->Init(pJugadores.get()) || !pNotificador->Init())
            error = "the history or the turn notifier did not start";
        return error.empty();
    }

    /// The driver's files in a folder of its own: no AI, no opening camera, no music, and a turn order in
    /// which the first great power's list names every other player.
    bool Conductor(CEstadoJuego& estado)
    {
        carpeta = std::filesystem::temp_directory_path() /
                  ("corvessa-turncycle-driver-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(carpeta);
        AddSearchPath(carpeta.string());
        const auto Escribe = [this](const char* pszNombre, const std::string& texto)
        { std::ofstream(carpeta / pszNombre, std::ios::binary) << texto; };
        Escribe("ciclo_ia.sb", ".CON_IA FALSE .CAMARA_INICIAL FALSE .IACONSTANTS \"ciclo_iac.sb\"");
        Escribe("ciclo_iac.sb", ".NINGUNA 0");
        Escribe("ciclo_musica.sb", ".MUSICAS [ ] .MUSIC_MAX_TIME 0");
        std::string otros;
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
            if (estado.GetIDDefJugador(p->uIDJugador) != StrHandle("JUG_GRAN_BRETANYA"))
                otros += std::string(" \"") + estado.GetIDDefJugador(p->uIDJugador).Text() + "\"";
        Escribe("ciclo_orden.sb", ".JUG_GRAN_BRETANYA [" + otros +
                                      " ] .JUG_FRANCIA [ ] .JUG_AUSTRIA [ ] .JUG_PRUSIA [ ] .JUG_RUSIA [ ]");
        RegisterCampaignTurnDriverCreator();
        RegisterCampaignControllerCreators();
        pConductor = static_cast<CAIGestionControlBaseProc*>(
            CObjectFactory::Create("AI_GESTION_CONTROL_BASE_PROC", pRaiz));
        if (pConductor == nullptr)
            return false;
        // The players' answers come from the records: the service standing in for them has no turn of its own.
        pConductor->SetObservador(EObservadorTurno::GestorJugadores, nullptr);
        const std::string parametros = ".IADEFS \"ciclo_ia.sb\" .INFO_MUSIC \"ciclo_musica.sb\""
                                       " .ORDEN_TURNOS \"ciclo_orden.sb\" .DEFS_AUTOSAVE [ .MAX_AUTOSAVE_FILES 2 ]";
        CSBNode nodo;
        CSBParser parser;
        if (!parser.Parse(nodo, parametros.data(), parametros.size(), nullptr))
            return false;
        const bool bStart = pConductor->Start(nodo);
        uJugadores = static_cast<uint32_t>(pConductor->GetOrganizadorTurnos().GetOrdenTurno().size());
        if (!bStart || uJugadores != estado.GetNumJugadores())
            error = "the turn driver did not start, or its turn order left players out (" +
                    std::to_string(uJugadores) + " of " + std::to_string(estado.GetNumJugadores()) + ")";
        return error.empty();
    }

    uint32_t Turno() const { return pWorld->GetEstado().GetDatosMapa().m_uActTurn; }
    /// The last player of the turn has ended it: the next step closes the campaign turn.
    bool AlCierre() const
    {
        const TInfoActBloqueTurno& act = pWorld->GetEstado().GetDatosMapa().m_InfoActBloqueTurno;
        return pConductor->GetCtrlStateInfo().actSubState == CAIGestionControlBaseProc::kSubSiguiente &&
               act.iIdxActBloque >= 0 &&
               static_cast<size_t>(act.iIdxActBloque) + 1 == pWorld->GetEstado().GetDatosMapa().m_InfoBloquesTurno.size();
    }
    /// The first player of the campaign turn has had its start hooks (its controller ends at once).
    bool Abierto() const { return pWorld->GetEstado().GetDatosMapa().m_InfoActBloqueTurno.iIdxActBloque == 0; }
    /// Steps until the condition holds; false when it never came.
    template <typename F> bool Hasta(F condicion, uint32_t* pPasos = nullptr)
    {
        uint32_t uPasos = 0;
        for (; !condicion(); ++uPasos)
        {
            if (uPasos >= kPasosMaximos)
                return false;
            pTree->UpdateAll();
        }
        if (pPasos != nullptr)
            *pPasos = uPasos;
        return true;
    }

    std::unique_ptr<CGeneratedCampaignDefs> pDefs;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    std::unique_ptr<CJugadoresCiclo> pJugadores;
    CProcTree* pTree = nullptr; // kept for the program's life, as the procs it holds
    CProc* pRaiz = nullptr;
    SServiciosTurno servicios;
    svcGestorMilitar* pMilitar = nullptr;
    std::unique_ptr<svcGestorHistorial> pHistorial;
    std::unique_ptr<svcNotificadorTurnos> pNotificador;
    CAIGestionControlBaseProc* pConductor = nullptr;
    std::filesystem::path carpeta;
    uint32_t uBatallones = 0;
    uint32_t uJugadores = 0;
    bool bOk = false;
    std::string error;
};

SCiclo& Ciclo()
{
    static SCiclo* s_pCiclo = []
    {
        auto* p = new SCiclo();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_pCiclo;
}

void Contadores(benchmark::State& state, const SCiclo& c)
{
    state.counters["players"] = c.uJugadores;
    state.counters["battalions"] = c.uBatallones;
    state.counters["armies"] = c.pMilitar->GetNumAgrupaciones(0);
    state.counters["fleets"] = c.pMilitar->GetNumAgrupaciones(1);
}

void BM_CierreTurnoCampana(benchmark::State& state)
{
    SCiclo& c = Ciclo();
    if (!c.bOk)
    {
        state.SkipWithError(("the generated campaign did not start: " + c.error).c_str());
        return;
    }
    for (auto _ : state)
    {
        if (!c.Hasta([&c] { return c.AlCierre(); }))
        {
            state.SkipWithError("the campaign turn never reached its last player");
            return;
        }
        const uint32_t uTurno = c.Turno();
        uint32_t uPasos = 0;
        const auto inicio = std::chrono::steady_clock::now();
        const bool bAbierto = c.Hasta([&c, uTurno] { return c.Turno() > uTurno && c.Abierto(); }, &uPasos);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count());
        if (!bAbierto)
        {
            state.SkipWithError("the next campaign turn never opened");
            return;
        }
        state.counters["steps"] = uPasos;
    }
    Contadores(state, c);
}
BENCHMARK(BM_CierreTurnoCampana)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TurnoCampanaCompleto(benchmark::State& state)
{
    SCiclo& c = Ciclo();
    if (!c.bOk)
    {
        state.SkipWithError(("the generated campaign did not start: " + c.error).c_str());
        return;
    }
    if (!c.Hasta([&c] { return c.Abierto(); }))
    {
        state.SkipWithError("the campaign turn never opened");
        return;
    }
    for (auto _ : state)
    {
        const uint32_t uTurno = c.Turno();
        uint32_t uPasos = 0;
        if (!c.Hasta([&c, uTurno] { return c.Turno() > uTurno && c.Abierto(); }, &uPasos))
        {
            state.SkipWithError("the next campaign turn never opened");
            return;
        }
        state.counters["steps"] = uPasos;
    }
    Contadores(state, c);
}
BENCHMARK(BM_TurnoCampanaCompleto)->Unit(benchmark::kMillisecond);

// At most a tenth of a second for closing a campaign turn and opening the next, and half a second for a whole
// campaign turn.
const bool g_bGoals = bench::AddWallTimeGoal("BM_CierreTurnoCampana", 100000.0) &&
                      bench::AddTimeGoal("BM_TurnoCampanaCompleto", 500000.0);
} // namespace

// Whole logic steps of a land battle as a player's computer runs it, headless, at three sizes: 18 battalions
// of 100 soldiers a side, 18 of 200 and 36 of 200. Each size is one run of the game: the quick-battle
// launcher raises both armies of line infantry, both sides played by the computer, on the benchmark
// battlefield LINEAS (written by battledata into the benchmark's data folder, which is laid over the sample
// data); the battle mode enters, deploys both sides in two lines, and the timed steps carry the deployment's
// end, the march to contact, fire and melee. Every step is the game's whole logic step (the game root's tick:
// the battle's procs, both computer players, the scene). The case fails unless soldiers moved, fired, fought
// and fell. Reported as a share of the 100 ms logic step and per soldier.
//
// The benchmark's own definitions stay in its data folder: the line infantry's descriptor at every experience
// level gives the size's soldiers a battalion, and the battlefield list names LINEAS. A province's
// battlefield is LINEAS for the run, so the launcher, which picks a province by its battlefield, fights
// there.
#include "BattleLaunch.h"
#include "BattleProbe.h"
#include "BattleSetup.h"
#include "CombatWriter.h"
#include "GamePlugins.h"
#include "GoalReport.h"
#include "RunApart.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/StartupConfig.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "battle/troops/states/TropaState.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/defs/MapDefs.h"
#include "core/files/FileSystem.h"
#include "platform/system/Headless.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr double kStepMicroseconds = 100000.0;
constexpr uint32_t kSteps = 900; ///< 90 s of battle after the entry
/// Steps the game may take to switch into the battle (its loading screen counts some).
constexpr uint32_t kStepsToEnter = 300;
constexpr float kMovedFar = 100.0f; ///< a soldier this far from where he stood after the entry has moved
constexpr const char* kEscenario = "LINEAS_03A";
constexpr const char* kEscenarios = "Game/GameModes/Batalla/Escenarios.sb";
constexpr const char* kModeloCombate = "Game/GameModes/Batalla/ModeloCombate.bin";
constexpr uint32_t kInfanteriaLinea = 0x1; ///< the troop type of the sample's "INFANTERIA"

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

/// The benchmark's definitions in its data folder: the sample's combat model with the line infantry at
/// `soldados` a battalion, and the sample's battlefield list with LINEAS.
bool WriteDefinitions(int32_t soldados, std::string& error)
{
    const std::filesystem::path folder = CORVESSA_BENCH_DATA;
    if (!std::filesystem::exists(folder / "battlefields/lineas/LINEAS.ESC"))
    {
        error = "the benchmark battlefield is not written (build the bench-battlefield target)";
        return false;
    }
    SCombatModelDesc model;
    if (!ReadCombatRecipe(CORVESSA_SOURCE_DATA "/battle/modelo_combate.txt", model))
    {
        error = "the sample's combat model recipe cannot be read";
        return false;
    }
    const uint32_t columna = svcModeloCombate::TypeColumn(kInfanteriaLinea);
    for (SCombatLevelDesc& level : model.levels)
    {
        TDescTropa& desc = level.descInf[columna];
        desc.m_uUnidades = static_cast<uint32_t>(soldados);
        desc.m_VidaTotal = desc.m_VidaActual = 100 * soldados;
    }
    const std::vector<uint8_t> bytes = WriteCombatModel(model);
    std::ifstream escenarios(std::filesystem::path(CORVESSA_SAMPLE_DATA) / kEscenarios);
    std::stringstream lista;
    lista << escenarios.rdbuf();
    lista << "\n.LINEAS_03A [ .NAME \"LINEAS_03A\" .MAPA \"battlefields\\lineas\\LINEAS.ESC\" ]\n";
    if (!escenarios || !WriteFile(folder / kModeloCombate, std::string(bytes.begin(), bytes.end())) ||
        !WriteFile(folder / kEscenarios, lista.str()))
    {
        error = "the benchmark's definitions cannot be written";
        return false;
    }
    return true;
}

SBatallaPrueba MakeSetUp(uint32_t porBando)
{
    SBatallaPrueba batalla;
    batalla.sFichero = "the battle benchmark";
    batalla.sEscenario = kEscenario;
    batalla.uSemilla = 1805;
    const char* const jugadores[2] = {"JUG_PRUSIA", "JUG_FRANCIA"};
    for (uint32_t uBando : {kBandoDefensor, kBandoAtacante})
    {
        SBandoPrueba& bando = batalla.bandos[uBando];
        bando.sJugador = jugadores[uBando];
        bando.eTipo = SBandoPrueba::kOrdenador;
        bando.batallones.assign(porBando, "INFANTERIA");
        bando.lineasBatallones.assign(porBando, 0);
    }
    return batalla;
}

/// The first land province's battlefield becomes LINEAS, so that the launcher finds a province fought there.
bool FightOnLineas(CGameModeBaseProc& modos)
{
    auto* pDefs = static_cast<CCampaignDefs*>(modos.GetModeService(EModeService::Definitions));
    if (pDefs == nullptr)
        return false;
    for (const auto& pProvincia : pDefs->GetDefProvincias().GetDefs())
        if (pProvincia->ubicacion == sDefProvincia::UBICACION_TIERRA && pProvincia->hEscenario)
        {
            pProvincia->hEscenario = StrHandle(kEscenario);
            return true;
        }
    return false;
}

/// What the steps did: battalions seen firing or in melee, and each soldier's place after the entry.
class CObserver
{
public:
    void Start(CLogicaBatallaBaseProc& logica)
    {
        svcGestorTropas& tropas = logica.GetGestorTropas();
        svcGestorUnidades& unidades = logica.GetGestorUnidades();
        for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
            if (const CTropaBase* pTropa = tropas.FindTropa(uID))
                for (const uint32_t uUnidad : pTropa->m_svcDatosTropa.m_Unidades)
                    if (const CUnidadBase* pUnidad = unidades.FindUnidad(uUnidad))
                        m_Deployed[uUnidad] = pUnidad->Datos().m_Pos.pos;
    }

    void Step(CLogicaBatallaBaseProc& logica)
    {
        svcGestorTropas& tropas = logica.GetGestorTropas();
        for (uint32_t uID = tropas.GetFirstTropaId(); uID != 0; uID = tropas.GetNextTropaId(uID))
        {
            const CTropaBase* pTropa = tropas.FindTropa(uID);
            const CTropaAI* pAI = pTropa != nullptr ? pTropa->m_svcDatosTropa.m_pTropaAI : nullptr;
            if (pAI == nullptr)
                continue;
            const uint32_t uAction = pAI->GetCurrentAction();
            if (uAction == kTropaAtacandoADistancia)
                m_Fired[uID] = true;
            else if (uAction == kTropaMelee)
                m_Fought[uID] = true;
        }
    }

    uint32_t Moved(CLogicaBatallaBaseProc& logica) const
    {
        svcGestorUnidades& unidades = logica.GetGestorUnidades();
        uint32_t n = 0;
        for (const auto& [uUnidad, deployed] : m_Deployed)
            if (const CUnidadBase* pUnidad = unidades.FindUnidad(uUnidad))
            {
                const TVector2 d = pUnidad->Datos().m_Pos.pos - deployed;
                n += d.x * d.x + d.y * d.y > kMovedFar * kMovedFar ? 1u : 0u;
            }
        return n;
    }

    uint32_t Fired() const { return static_cast<uint32_t>(m_Fired.size()); }
    uint32_t Fought() const { return static_cast<uint32_t>(m_Fought.size()); }

private:
    std::map<uint32_t, TVector2> m_Deployed;
    std::map<uint32_t, bool> m_Fired;
    std::map<uint32_t, bool> m_Fought;
};

struct SOutcome
{
    std::string sError; ///< empty when the battle ran
    int64_t iSoldiers = 0;
    uint32_t uMoved = 0;
    uint32_t uFired = 0;
    uint32_t uFought = 0;
    int64_t iFallen = 0;
    uint32_t uSteps = 0;      ///< logic steps timed
    double fCpuSeconds = 0.0; ///< the CPU time of those steps
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The outcome as it crosses the pipe from the child that played the battle.
struct SOutcomeWire
{
    int64_t iSoldiers;
    uint32_t uMoved;
    uint32_t uFired;
    uint32_t uFought;
    uint32_t uSteps;
    int64_t iFallen;
    double fCpuSeconds;
    char szError[256];
};

/// One run of the game: the battle entered untimed, then kSteps logic steps timed.
SOutcome PlayBattle(uint32_t porBando, int32_t soldados)
{
    SOutcome outcome;
    if (!WriteDefinitions(soldados, outcome.sError))
        return outcome;
    platform::SetHeadless(true);
    RegisterGamePlugins(Plugins());
    // The benchmark's folder is searched before the game's own.
    AddSearchPath(CORVESSA_BENCH_DATA);
    {
        SGameRunOptions options;
        options.sDataFolder = CORVESSA_SAMPLE_DATA;
        CGameRun game(options);
        const char* const argv[] = {"bench_battle_step"};
        CProcTree* pTree = game.Start(1, argv) ? GetGameRoot() : nullptr;
        CGameModeBaseProc* pModos = pTree != nullptr ? FindGameModeBase(*pTree) : nullptr;
        const SBatallaPrueba batalla = MakeSetUp(porBando);
        SBatallaLanzada lanzada;
        if (pModos == nullptr)
            outcome.sError = "the game did not start";
        else if (!FightOnLineas(*pModos))
            outcome.sError = "the campaign definitions have no land province with a battlefield";
        else
            LanzarBatalla(*pModos, batalla, lanzada, outcome.sError);
        CLogicaBatallaBaseProc* pLogica = nullptr;
        CAIJugadoresBatallaBaseProc* pArbitro = nullptr;
        for (uint32_t i = 0;
             outcome.sError.empty() && i < kStepsToEnter && (pLogica == nullptr || pArbitro == nullptr); ++i)
        {
            GameRootTick();
            pLogica = FindBattleLogic(*pTree);
            pArbitro = FindBattleReferee(*pTree);
        }
        if (outcome.sError.empty() &&
            (pLogica == nullptr || pArbitro == nullptr || pArbitro->GetAIDefensor() == nullptr ||
             pArbitro->GetAIAtacante() == nullptr))
            outcome.sError = "the battle did not start with both computer players";
        if (outcome.sError.empty())
        {
            const SRecuentoBatalla antes = CountBattle(*pLogica);
            outcome.iSoldiers = antes.soldados[0] + antes.soldados[1];
            CObserver observer;
            observer.Start(*pLogica);
            const double fStart = ThreadCpuSeconds();
            // A battle decided early leaves the battle mode: the steps end with it.
            bool bEnded = false;
            while (outcome.uSteps < kSteps && !bEnded)
            {
                GameRootTick();
                ++outcome.uSteps;
                bEnded = FindBattleLogic(*pTree) != pLogica;
                if (!bEnded)
                    observer.Step(*pLogica);
            }
            outcome.fCpuSeconds = ThreadCpuSeconds() - fStart;
            if (bEnded)
                outcome.sError = "the battle ended after " + std::to_string(outcome.uSteps) + " steps";
            else
            {
                const SRecuentoBatalla despues = CountBattle(*pLogica);
                outcome.iFallen = outcome.iSoldiers - despues.soldados[0] - despues.soldados[1];
                outcome.uMoved = observer.Moved(*pLogica);
                outcome.uFired = observer.Fired();
                outcome.uFought = observer.Fought();
            }
        }
        game.End();
    }
    ResetPlugins();
    platform::ResetHeadless();
    return outcome;
}

/// The battle played in a child process: each size needs its own start of the game, and the interface service
/// is made once a process (its exists flag outlives DestroyControlInterfaces, as designed), so a second start
/// in one process finds no service and its battle loads no interface definitions. A child also gives every
/// size a fresh heap.
SOutcome PlayBattleApart(uint32_t porBando, int32_t soldados)
{
    SOutcome outcome;
    SOutcomeWire wire{};
    const auto play = [porBando, soldados] {
        const SOutcome played = PlayBattle(porBando, soldados);
        SOutcomeWire w{};
        w.iSoldiers = played.iSoldiers;
        w.uMoved = played.uMoved;
        w.uFired = played.uFired;
        w.uFought = played.uFought;
        w.uSteps = played.uSteps;
        w.iFallen = played.iFallen;
        w.fCpuSeconds = played.fCpuSeconds;
        std::snprintf(w.szError, sizeof(w.szError), "%s", played.sError.c_str());
        return w;
    };
    if (!bench::RunApart(play, wire))
    {
        outcome.sError = "the child process playing the battle died";
        return outcome;
    }
    wire.szError[sizeof(wire.szError) - 1] = '\0';
    outcome.sError = wire.szError;
    outcome.iSoldiers = wire.iSoldiers;
    outcome.uMoved = wire.uMoved;
    outcome.uFired = wire.uFired;
    outcome.uFought = wire.uFought;
    outcome.uSteps = wire.uSteps;
    outcome.iFallen = wire.iFallen;
    outcome.fCpuSeconds = wire.fCpuSeconds;
    return outcome;
}

/// The iteration's time is the CPU time of the battle's steps in the child (the game's start, the entry and
/// the end are not timed).
void BM_BattleStep(benchmark::State& state)
{
    const auto porBando = static_cast<uint32_t>(state.range(0));
    const auto soldados = static_cast<int32_t>(state.range(1));
    const SOutcome outcome = PlayBattleApart(porBando, soldados);
    if (!outcome.sError.empty() || outcome.uSteps == 0)
    {
        state.SkipWithError(outcome.sError.empty() ? "no step was played" : outcome.sError.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(outcome.fCpuSeconds);
    const double steps = outcome.uSteps;
    state.counters["share of 100 ms"] = outcome.fCpuSeconds / (steps * kStepMicroseconds * 1e-6);
    state.counters["us a soldier"] =
        outcome.fCpuSeconds * 1e6 / (steps * static_cast<double>(std::max<int64_t>(outcome.iSoldiers, 1)));
    state.counters["soldiers"] = static_cast<double>(outcome.iSoldiers);
    state.counters["moved"] = outcome.uMoved;
    state.counters["battalions fired"] = outcome.uFired;
    state.counters["battalions fought"] = outcome.uFought;
    state.counters["fell"] = static_cast<double>(outcome.iFallen);
    if (outcome.uMoved == 0 || outcome.uFired == 0 || outcome.uFought == 0 || outcome.iFallen <= 0)
        state.SkipWithError(("not a battle: " + std::to_string(outcome.uMoved) + " soldiers moved, " +
                             std::to_string(outcome.uFired) + " battalions fired, " +
                             std::to_string(outcome.uFought) + " fought, " + std::to_string(outcome.iFallen) +
                             " soldiers fell")
                                .c_str());
}
BENCHMARK(BM_BattleStep)
    ->Args({18, 100})
    ->Args({18, 200})
    ->Args({36, 200})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A run is kSteps steps: at most 5% of the logic step for 7,200 soldiers and 10% for 14,400, and a soldier at
// the largest size at most 1.5 times as costly as at the smallest (4 times the soldiers: 6 times the time).
constexpr double kRunMicroseconds = kStepMicroseconds * kSteps;
// The manual time is the steps' CPU time, which the goals read as the case's wall-clock time.
const bool kGoals = bench::AddWallTimeGoal("BM_BattleStep/18/200", 0.05 * kRunMicroseconds) &&
                    bench::AddWallTimeGoal("BM_BattleStep/36/200", 0.10 * kRunMicroseconds) &&
                    bench::AddWallRatioGoal("BM_BattleStep/36/200", "BM_BattleStep/18/100", 1.5 * 4.0);
} // namespace

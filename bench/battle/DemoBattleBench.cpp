// The demonstration's full-scale battle (eighteen battalions a side, both played by the computer) run
// headless in the game for 600 logic steps from its entry, as battlerun plays it. Each step times the two
// computer players' AI ticks, the enemy detector's step, and the battalions' elements (the melee combat
// manager's step and every troop below it); the rest of the step runs untimed. The two AI procs and the
// elements proc are suspended in the process tree and run by hand after the tree's walk, and the detector's
// share of the logic proc's step is taken out of it and run by hand too, so each is timed alone; the battle
// is still the same kind of battle, in a slightly different order within a step.
//
// The AI's mean and worst time per step are reported as shares of the step (1 / LOGIC_FPS) with their goals;
// the detector, troops and combat beside them.
//
// The battle's entry is timed too, by the wall clock: from the request to switch into the battle mode to the
// end of its first logic step, with the shares spent in the start of the battlefield's logic less its own
// procs (the scenario with its terrain, navigation map and map objects' models, the battle constants and
// the troop definitions), in the battle elements' start (every battalion with its soldiers and their models)
// and in the mode's resources (cursors, interface styles and definitions, key tables). A loading-bar stage
// that wraps each start proc's start and a creator that names the proc being started tell them apart.
#include "BattleLaunch.h"
#include "BattleProbe.h"
#include "BattleSetup.h"
#include "GamePlugins.h"
#include "GoalReport.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/StartupConfig.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/LoadingScreenProgress.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/mode/procs/ElementosBatallaBase.h"
#include "battle/mode/procs/LogicaBatallaBaseProc.h"
#include "battle/mode/referee/AIJugadoresBatallaBaseProc.h"
#include "campaign/state/EstadoJuego.h"
#include "core/procs/LoadingProgress.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "platform/system/Headless.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSetup = "Game/GameModes/Batalla/Pruebas/demo_grande.sb";
constexpr uint32_t kSteps = 600;
/// Steps the game may take to switch into the battle (its loading screen counts some).
constexpr uint32_t kStepsToEnter = 300;

struct STimes
{
    double fTotal = 0.0; ///< seconds over every step
    double fWorst = 0.0; ///< seconds of the slowest step

    void Add(double fSeconds)
    {
        fTotal += fSeconds;
        fWorst = std::max(fWorst, fSeconds);
    }
};

/// The start procs whose starts the entry's shares are made of.
enum EEntryPart : uint32_t
{
    kModeResources,
    kBattlefield,
    kTroops,
    kEntryParts,
};
constexpr std::array<const char*, kEntryParts> kEntryProcs = {
    "MODELO_BATALLA_STARTUP_PROC", "LOGICA_BATALLA_BASE_PROC", "ELEMENTOS_BATALLA_BASE_PROC"};

using Clock = std::chrono::steady_clock;

/// Times each start proc's start, less the starts nested in it, for the procs of kEntryProcs; every call is
/// passed on to the game's own loading bar.
class CEntryStages final : public ILoadingProgress
{
public:
    void SetProgress(float fPercent) override { CLoadingProgress::Get().SetProgress(fPercent); }
    void BeginStage(float fEndPercent) override
    {
        CLoadingProgress::Get().BeginStage(fEndPercent);
        m_Open.push_back(SOpen{Clock::now(), kEntryParts, 0.0});
    }
    void EndStage() override
    {
        CLoadingProgress::Get().EndStage();
        if (m_Open.empty())
            return;
        const SOpen open = m_Open.back();
        m_Open.pop_back();
        const double fWhole = std::chrono::duration<double>(Clock::now() - open.start).count();
        if (open.uPart < kEntryParts)
            afSeconds[open.uPart] += fWhole - open.fNested;
        if (!m_Open.empty())
            m_Open.back().fNested += fWhole;
    }
    /// The creator of an entry proc names the stage it is started in.
    void Name(uint32_t uPart)
    {
        if (!m_Open.empty())
            m_Open.back().uPart = uPart;
    }

    std::array<double, kEntryParts> afSeconds{};

private:
    struct SOpen
    {
        Clock::time_point start;
        uint32_t uPart;
        double fNested; ///< seconds of the stages opened inside this one
    };
    std::vector<SOpen> m_Open;
};

CEntryStages g_Stages;
std::array<ProcCreator, kEntryParts> g_aOriginalCreators{};

template <uint32_t Part> CProc* NamingCreator(CProc* pParent)
{
    g_Stages.Name(Part);
    return g_aOriginalCreators[Part](pParent);
}

/// Puts the naming creators in front of the game's; false when one of the procs has no creator.
bool WatchEntryProcs()
{
    constexpr std::array<ProcCreator, kEntryParts> aNaming = {
        &NamingCreator<kModeResources>, &NamingCreator<kBattlefield>, &NamingCreator<kTroops>};
    for (uint32_t i = 0; i < kEntryParts; ++i)
    {
        const int32_t iKey = CObjectFactory::FindKey(kEntryProcs[i]);
        g_aOriginalCreators[i] =
            iKey >= 0 ? CObjectFactory::GetCreator(static_cast<uint32_t>(iKey)) : nullptr;
        if (g_aOriginalCreators[i] == nullptr)
            return false;
        CObjectFactory::RegisterCreator(kEntryProcs[i], aNaming[i]);
    }
    CObjectFactory::SetLoadingProgress(&g_Stages);
    return true;
}

struct SFigures
{
    std::string sError;         ///< empty when the battle ran
    double fEntrySeconds = 0.0; ///< from the switch's request to the end of the first logic step
    std::array<double, kEntryParts> afEntryParts{};
    bool bEntryParts = false; ///< the start procs' parts were timed
    double fStepSeconds = 0.1;
    STimes ai;       ///< both computer players' ticks of a step together
    STimes detector; ///< the enemy detector's step
    STimes troops;   ///< the elements' step: combat manager and troops
    uint32_t uResult = 0;
    uint32_t uAlive[2] = {};
};

template <class F> double Seconds(F&& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// What the tree's walk does below a node it skips: every live, unsuspended proc, depth first.
void UpdateBelow(const SProcNode* pNode)
{
    for (const SProcNode* pKid = pNode->FirstChild(); pKid != nullptr; pKid = pKid->NextSibling())
    {
        if (pKid->bDead || pKid->bSuspended || pKid->pProc == nullptr)
            continue;
        pKid->pProc->Update();
        UpdateBelow(pKid);
    }
}

void RunBattle(SFigures& f)
{
    CProcTree& tree = *GetGameRoot();
    SBatallaPrueba batalla;
    SBatallaLanzada lanzada;
    CGameModeBaseProc* pModos = FindGameModeBase(tree);
    if (pModos == nullptr)
    {
        f.sError = "the game has no game-mode base proc";
        return;
    }
    if (!LeerBatallaPrueba(kSetup, batalla, f.sError))
        return;
    // Without the creators the entry is still timed whole, its parts left at zero.
    f.bEntryParts = WatchEntryProcs();
    const Clock::time_point entry = Clock::now();
    if (!LanzarBatalla(*pModos, batalla, lanzada, f.sError))
        return;
    CLogicaBatallaBaseProc* pLogica = nullptr;
    CAIJugadoresBatallaBaseProc* pArbitro = nullptr;
    for (uint32_t i = 0; i < kStepsToEnter && (pLogica == nullptr || pArbitro == nullptr); ++i)
    {
        GameRootTick();
        pLogica = FindBattleLogic(tree);
        pArbitro = FindBattleReferee(tree);
    }
    CElementosBatallaBase* pElementos =
        pLogica != nullptr ? FindLiveProc<CElementosBatallaBase>(pLogica->GetNode()) : nullptr;
    game::CAI_Player* apAI[2] = {pArbitro != nullptr ? pArbitro->GetAIDefensor() : nullptr,
                                 pArbitro != nullptr ? pArbitro->GetAIAtacante() : nullptr};
    if (pElementos == nullptr || apAI[0] == nullptr || apAI[1] == nullptr)
    {
        f.sError = "the battle did not start with its elements and both computer players";
        return;
    }
    f.fStepSeconds = 1.0 / std::max<uint32_t>(GetStartupConfig().GetLogicFps(), 1);

    pElementos->Suspend();
    for (game::CAI_Player* pAI : apAI)
        pAI->Suspend();
    CDetectorEnemigos& detector = pLogica->GetDetectorEnemigos();
    const uint32_t uPorPaso = detector.m_TropasPorFrame;
    auto* pEstado = static_cast<CEstadoJuego*>(pModos->GetModeService(EModeService::GameState));
    for (uint32_t uPaso = 0; uPaso < kSteps; ++uPaso)
    {
        detector.m_TropasPorFrame = 0;
        GameRootTick();
        detector.m_TropasPorFrame = uPorPaso;
        if (uPaso == 0)
        {
            // The elements, detector and AI of the first step run below, each timed on its own.
            f.fEntrySeconds = std::chrono::duration<double>(Clock::now() - entry).count();
            f.afEntryParts = g_Stages.afSeconds;
        }
        f.troops.Add(Seconds(
            [&]
            {
                pElementos->Update();
                UpdateBelow(pElementos->GetNode());
            }));
        f.detector.Add(Seconds([&] { detector.DetectStep(); }));
        f.ai.Add(Seconds(
            [&]
            {
                apAI[0]->Tick();
                apAI[1]->Tick();
            }));
    }
    for (game::CAI_Player* pAI : apAI)
        pAI->Resume();
    pElementos->Resume();
    const SRecuentoBatalla recuento = CountBattle(*pLogica);
    f.uAlive[0] = recuento.vivos[0];
    f.uAlive[1] = recuento.vivos[1];
    f.uResult = pEstado != nullptr ? pEstado->GetEscenarioBatalla()->resultadoBatalla : 0;
}

SFigures Measure()
{
    SFigures f;
    platform::SetHeadless(true);
    RegisterGamePlugins(Plugins());
    {
        SGameRunOptions options;
        options.sDataFolder = CORVESSA_SAMPLE_DATA;
        CGameRun game(options);
        const char* const argv[] = {"bench_demo_battle"};
        if (game.Start(1, argv) && GetGameRoot() != nullptr)
            RunBattle(f);
        else
            f.sError = "the game did not start";
        game.End();
    }
    ResetPlugins();
    platform::ResetHeadless();
    return f;
}

const SFigures& Figures()
{
    static const SFigures figures = Measure();
    return figures;
}

/// One run of the battle; the iteration's time is the figure the case stands for.
void Report(benchmark::State& state, double fSeconds)
{
    const SFigures& f = Figures();
    if (!f.sError.empty())
    {
        state.SkipWithError(f.sError.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(fSeconds);
    const double fSteps = kSteps;
    state.counters["ai_mean_share"] = f.ai.fTotal / fSteps / f.fStepSeconds;
    state.counters["ai_worst_share"] = f.ai.fWorst / f.fStepSeconds;
    state.counters["detector_mean_share"] = f.detector.fTotal / fSteps / f.fStepSeconds;
    state.counters["detector_worst_share"] = f.detector.fWorst / f.fStepSeconds;
    state.counters["troops_combat_mean_share"] = f.troops.fTotal / fSteps / f.fStepSeconds;
    state.counters["troops_combat_worst_share"] = f.troops.fWorst / f.fStepSeconds;
    state.counters["battalions_left"] = f.uAlive[0] + f.uAlive[1];
}

void BM_DemoBattleMeanAIStep(benchmark::State& state)
{
    Report(state, Figures().ai.fTotal / kSteps);
}
BENCHMARK(BM_DemoBattleMeanAIStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_DemoBattleWorstAIStep(benchmark::State& state)
{
    Report(state, Figures().ai.fWorst);
}
BENCHMARK(BM_DemoBattleWorstAIStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

/// The battle's entry, headless: its wall-clock time, with its parts' shares as counters.
void BM_DemoBattleEntry(benchmark::State& state)
{
    const SFigures& f = Figures();
    if (!f.sError.empty())
    {
        state.SkipWithError(f.sError.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(f.fEntrySeconds);
    const double fEntry = std::max(f.fEntrySeconds, 1e-9);
    if (!f.bEntryParts)
        return;
    state.counters["battlefield_share"] = f.afEntryParts[kBattlefield] / fEntry;
    state.counters["troops_share"] = f.afEntryParts[kTroops] / fEntry;
    state.counters["mode_resources_share"] = f.afEntryParts[kModeResources] / fEntry;
    double fRest = fEntry;
    for (const double fPart : f.afEntryParts)
        fRest -= fPart;
    state.counters["rest_share"] = fRest / fEntry;
}
BENCHMARK(BM_DemoBattleEntry)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// The goals are registered before the game reads its LOGIC_FPS, so they take the built-in 10 steps a second;
/// the counters' shares take the configured one.
constexpr double kStepMicroseconds = 1e6 / 10.0;
const bool kGoals = bench::AddWallTimeGoal("BM_DemoBattleMeanAIStep", 0.02 * kStepMicroseconds) &&
                    bench::AddWallTimeGoal("BM_DemoBattleWorstAIStep", 0.10 * kStepMicroseconds);
} // namespace

// One forced deployment of a conquest-zone objective: 12 battalions (4 guns, 6 infantry, 2 cavalry) around a
// zone with two parapets facing one enemy group, every side-line slot searched and the high ground's edge
// walked. Reported against the 100 ms logic step.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// In microseconds: the goal below takes a twentieth of it, 5000, and the share counter turns it
// into 0.1 s.
constexpr double kStepMicroseconds = 100000.0;
constexpr uint32_t kOwn = 12;

struct SZoneBattle
{
    // The battle is built from its options in the initializer list, so a lambda fills them in
    // before the constructor's body runs.
    SZoneBattle()
        : battle([]
                 {
                     bench::SBattalionBattleOptions options;
                     options.folder = "corvessa_bench_conquest_zone";
                     options.porBando = kOwn;
                     // 16 battalions for 12 a side: the loop below hands only the first 12 to the
                     // objective.
                     options.batallones = kOwn + 4;
                     options.vida = 1200;
                     options.secondRowZ = 40000.0f;
                     return options;
                 }())
    {
        player = new game::CAI_Player(nullptr);
        game::SAI_Context& context = player->m_context;
        context.troopManager = battle.tropas;
        context.combatModel = &battle.modelo;
        context.navMap = &battle.map;
        context.graph = &graph;
        context.resourceManager = &resources;
        context.interestManager = &interests;
        context.gameState = &battle.estado;
        // Made current before the objective works out its features at the end of this constructor.
        game::SetCurrentAIContext(&context);
        game::svcDatosAIBatalla& tuning = player->m_srvDatosAIBatalla;
        tuning.CZ_POSDEF_VALUES.MAX_RADIUS = 6000.0f;
        tuning.CZ_POSDEF_VALUES.FEATURES_RADIUS = 8000.0f;
        tuning.m_bCZUseElevatedCannons = true;
        for (uint32_t i = 0; i < kOwn; ++i)
        {
            CTropaBase* tropa = battle.batallones[i];
            // Indices 0-3 get class 2, 4-9 class 0 and 10-11 class 1; the guns alternate between
            // two type values, two of each.
            tropa->m_svcDatosTropa.m_ClaseTropa = i < 4 ? 2u : (i < 10 ? 0u : 1u);
            tropa->m_svcDatosTropa.m_TipoTropa = i < 4 ? (i % 2 == 0 ? 0x2000u : 0x4000u) : 1u;
            auto resource = std::make_unique<game::SAI_Resource>();
            resource->m_idTropa = tropa->m_svcDatosTropa.m_uIDTropa;
            resource->m_ptrTropa = tropa;
            resource->m_pos = tropa->m_svcDatosTropa.m_Pos.pos;
            // Strengths run from 0 to 11, so no two resources tie.
            resource->m_fightPower.m_global = static_cast<float>(i);
            // The objective gets a plain pointer and the manager the ownership. This line must
            // come first, as the move below leaves the local pointer null.
            objective.m_vResources.push_back(resource.get());
            resources.m_resources.push_back(std::move(resource));
        }
        auto enemy = std::make_unique<game::CAI_EnemyGroup>();
        enemy->Init(0);
        enemy->m_center = {20000.0f, 40000.0f};
        resources.m_enemyGroups.push_back(std::move(enemy));
        for (const float x : {12000.0f, 14000.0f})
        {
            auto parapet = std::make_unique<game::CAI_Interes>();
            // The size before the push gives ids 0 and 1, each equal to the parapet's index in the
            // list.
            parapet->Init(static_cast<int32_t>(interests.m_secondaryInterests.size()), game::TI_PARAPETO);
            parapet->m_pos = {x, 30000.0f};
            interests.m_secondaryInterests.push_back(std::move(parapet));
        }
        // Each parapet lies 1000 to one side and 1000 nearer the enemy in z, about 1414 away, well
        // inside both radii set above.
        objective.m_Pos2Go.pos = {13000.0f, 29000.0f};
        objective.m_bCalcCliffOffset = true;
        // Runs last, once resources, interests and position are set, and outside the timed loop.
        objective.ComputeInterestingFeatures();
    }

    // Declared first, so destroyed last, after the managers and the objective that point into it.
    bench::SBattalionBattle battle;
    game::CAI_Graph graph;
    game::CAI_ResourceManager resources;
    game::CAI_InterestManager interests;
    game::CAI_Player* player = nullptr;
    game::CAI_Objective_ConquestZone objective;
};

void BM_ConquestZoneDeploy(benchmark::State& state)
{
    // Built on the first call only; later calls reuse it, so each deployment starts from what the
    // previous one left.
    static SZoneBattle b;
    game::SetCurrentAIContext(&b.player->m_context);
    for (auto _ : state)
    {
        b.objective.Deploy(true);
        benchmark::DoNotOptimize(b.objective.m_vAllCanyonsPos.data());
    }
    // The inverted rate is time divided by iterations times 0.1 s: 5 ms per deployment reads as
    // 0.05.
    state.counters["share of step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kStepMicroseconds * 1e-6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["guns placed"] = static_cast<double>(b.objective.m_vAllCanyons.size());
    state.counters["side-line troops"] = static_cast<double>(b.objective.m_vPlacedPositions.size());
}
BENCHMARK(BM_ConquestZoneDeploy)->Unit(benchmark::kMicrosecond);

// A forced deployment within a twentieth of the logic step.
const bool kGoal = bench::AddTimeGoal("BM_ConquestZoneDeploy", 0.05 * kStepMicroseconds);
} // namespace

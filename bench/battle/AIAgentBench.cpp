// The computer player's troop agents at full scale: 18 cavalry battalions a side, the enemy row beyond every
// fire range but within detection, so that every candidate's charge score asks for a route. One logic step
// runs one slice of the agents (2 of the 18); the worst slice is two attacking agents choosing among all 18
// enemies. Beside it, a plain loop that finds each of the two battalions' nearest enemy.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kPerSide = 18;
constexpr double kLogicStepMicroseconds = 100000.0;

struct SAgentBattle
{
    SAgentBattle()
        : battle(
              []
              {
                  bench::SBattalionBattleOptions options;
                  options.folder = "corvessa_bench_ai_agents";
                  options.porBando = kPerSide;
                  options.batallones = 2 * kPerSide;
                  options.vida = 1200;
                  options.secondRowZ = 40000.0f; // 20000 from the first row
                  return options;
              }())
    {
        for (uint32_t i = 0; i < battle.batallones.size(); ++i)
        {
            game::svcDatosTropa& datos = battle.batallones[i]->m_svcDatosTropa;
            datos.m_uFlagsAccionesDisponiblesOrig = datos.m_uFlagsAccionesDisponibles = 0x180;
            datos.m_fRngDet = 50000.0f;
            datos.m_fRngCar = 2000.0f;
            datos.m_fRngDis1 = 1000.0f;
            datos.m_fRngDis2 = 2000.0f;
            datos.m_fRngDis3 = 3000.0f;
            if (i < kPerSide)
                datos.m_ClaseTropa = 1;
        }
        player = new game::CAI_Player(nullptr);
        game::SAI_Context& context = player->m_context;
        context.troopManager = battle.tropas;
        context.combatModel = &battle.modelo;
        context.navMap = &battle.map;
        context.tuning = &player->m_srvDatosAIBatalla;
        game::SetCurrentAIContext(&context);
        manager = std::make_unique<game::CAI_ResourceManager>();
        manager->Init();
        combat.Init();
        std::vector<game::SAI_Resource*> own;
        for (const auto& resource : manager->m_resources)
            own.push_back(resource.get());
        combat.AddResources(own, false);
        combat.StartFight();
    }

    /// The first two agents attacking, their reaction delay over, each about to choose again.
    void Engage()
    {
        for (uint32_t i = 0; i < 2; ++i)
        {
            auto& agent = static_cast<game::CAI_Cavalry&>(*manager->m_resources[i]->m_pTroop);
            agent.m_state = game::CAI_Cavalry::CST_ATTACKING;
            agent.m_pEnemy = nullptr;
            agent.m_uEndDummyTimeTick = 0;
        }
        manager->m_troopsAgentIterator = 0;
    }

    bench::SBattalionBattle battle;
    game::CAI_Player* player = nullptr;
    std::unique_ptr<game::CAI_ResourceManager> manager;
    game::CAI_Combat combat;
};

SAgentBattle& Battle()
{
    static SAgentBattle battle;
    return battle;
}

void BM_WorstAgentSlice(benchmark::State& state)
{
    SAgentBattle& b = Battle();
    game::SetCurrentAIContext(&b.player->m_context);
    b.manager->BeginAITick();
    for (auto _ : state)
    {
        b.Engage();
        b.manager->RunTroopAgents();
        benchmark::DoNotOptimize(b.manager->m_resources[0]->m_enemiesInRange.data());
    }
    state.counters["agents"] = static_cast<double>(b.manager->m_troopsAgentIterator);
    state.counters["candidates"] = static_cast<double>(b.manager->m_resources[0]->m_enemiesInRange.size());
    // Seconds per slice over the step's 0.1 s.
    state.counters["share"] =
        benchmark::Counter(kLogicStepMicroseconds * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WorstAgentSlice)->Unit(benchmark::kMicrosecond);

void BM_PlainNearestEnemy(benchmark::State& state)
{
    SAgentBattle& b = Battle();
    std::vector<float> x, z;
    for (uint32_t i = kPerSide; i < 2 * kPerSide; ++i)
    {
        x.push_back(b.battle.batallones[i]->m_svcDatosTropa.m_Pos.pos.x);
        z.push_back(b.battle.batallones[i]->m_svcDatosTropa.m_Pos.pos.y);
    }
    for (auto _ : state)
        for (uint32_t a = 0; a < 2; ++a)
        {
            const TVector2 p = b.battle.batallones[a]->m_svcDatosTropa.m_Pos.pos;
            uint32_t best = 0;
            float bestSq = 3.4e38f;
            for (uint32_t j = 0; j < kPerSide; ++j)
            {
                const float dx = x[j] - p.x;
                const float dz = z[j] - p.y;
                const float d2 = dx * dx + dz * dz;
                if (d2 < bestSq)
                {
                    bestSq = d2;
                    best = j;
                }
            }
            benchmark::DoNotOptimize(best);
        }
}
BENCHMARK(BM_PlainNearestEnemy)->Unit(benchmark::kMicrosecond);

const bool kGoals = bench::AddTimeGoal("BM_WorstAgentSlice", 0.02 * kLogicStepMicroseconds) &&
                    bench::AddRatioReport("BM_WorstAgentSlice", "BM_PlainNearestEnemy");
} // namespace

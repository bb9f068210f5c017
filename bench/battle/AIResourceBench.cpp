// The computer player's resource manager over a battle of two rows of battalions: one AI cycle (refresh,
// the clustering of both sides, the groups) and the threat lists, with every own battalion's agent aiming at
// an enemy, for 18 and 40 battalions a side; beside a plain loop over all own-enemy squared distances.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/BattleZones.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Times one computer player's resource cycle against a bare distance loop over the same
// battalions, at two sizes. One battle is built on first use and shared by both cases; a resource
// manager is then made over it for the size asked, before timing starts. The battle always holds
// the largest size, so a smaller case takes the front part of each side's list. The goals at the
// end tie the two cases together by name and size.
constexpr uint32_t kMostPerSide = 40;

/// An agent that only holds its target.
class CBenchAgent final : public game::CAI_Troop
{
public:
    bool Update() override { return true; }
    int32_t Activate() override { return 0; }
    void Deactivate() override {}
    bool IsActive() const override { return true; }
    // Forgetting leaves m_pEnemy untouched, so the target set in Manager() is not dropped through
    // this call.
    void ForgetResource(game::SAI_Resource*) override {}
    bool IsFighting() const override { return false; }
    void DrawDebug() override {}
};

struct SAIBattle
{
    SAIBattle()
        : battle([]
                 {
                     bench::SBattalionBattleOptions options;
                     options.folder = "corvessa_bench_ai_resources";
                     // Stays under the helper's cap of 45 a side, so none are cut. With the
                     // default spacing the last battalion of a row stands at x = 2000 + 2000 * 39
                     // = 80000, inside the 100,000 wide map.
                     options.porBando = kMostPerSide;
                     options.batallones = 2 * kMostPerSide;
                     options.vida = 1200; // twelve soldiers: the AI reads battalions, not soldiers
                     options.secondRowZ = 30000.0f;
                     return options;
                 }())
    {
        TDescDanTropa row;
        row.m_Soldados = 1;
        row.m_Cue = {10, 20};
        row.m_Car = {10, 30};
        row.m_DisRng[0] = {150, 400};
        row.m_DisRng[1] = {100, 300};
        row.m_DisRng[2] = {50, 200};
        // The model's table gets a single row.
        battle.modelo.m_DescDanTropaInf[0] = {row};
        for (CTropaBase* tropa : battle.batallones)
        {
            game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
            datos.m_uFlagsAccionesDisponiblesOrig = datos.m_uFlagsAccionesDisponibles = 0x1C0;
            datos.m_fRngDis1 = 1000.0f;
            datos.m_fRngDis2 = 2000.0f;
            datos.m_fRngDis3 = 3000.0f;
            datos.m_uTieRec = 100;
        }
        // A graph of four quarters of the field.
        std::vector<game::SBattleZone> sectors;
        for (uint32_t q = 0; q < 4; ++q)
        {
            game::SBattleZone zone;
            zone.m_second = q;
            // The remainder picks the column and the quotient the row: q = 2 gives x = 0, z =
            // 50000, and its centre is (25000, 75000).
            const float x = 50000.0f * static_cast<float>(q % 2);
            const float z = 50000.0f * static_cast<float>(q / 2);
            zone.m_polygon = {{x, z}, {x + 50000.0f, z}, {x + 50000.0f, z + 50000.0f}, {x, z + 50000.0f}};
            zone.m_centre.pos = {x + 25000.0f, z + 25000.0f};
            zone.m_ids = {(q + 1) % 4, (q + 3) % 4};
            sectors.push_back(zone);
        }
        player = new game::CAI_Player(nullptr);
        game::SAI_Context& context = player->m_context;
        // The context keeps plain addresses of this object's members, so the object must not be
        // moved or copied while the context is in use.
        context.troopManager = battle.tropas;
        context.combatModel = &battle.modelo;
        context.navMap = &battle.map;
        context.graph = &graph;
        game::SetCurrentAIContext(&context);
        graph.Build(sectors);
    }

    /// A manager over the first `perSide` battalions of each side, each own one aiming at the enemy across.
    std::unique_ptr<game::CAI_ResourceManager> Manager(uint32_t perSide)
    {
        game::SetCurrentAIContext(&player->m_context);
        auto manager = std::make_unique<game::CAI_ResourceManager>();
        manager->Init();
        // Cutting must follow Init(), which fills the lists. perSide must not exceed what Init()
        // made: growing would add empty pointers, which the loop below dereferences.
        manager->m_resources.resize(perSide);
        manager->m_enemyResources.resize(perSide);
        for (uint32_t i = 0; i < perSide; ++i)
        {
            auto agent = std::make_unique<CBenchAgent>();
            // A borrowed pointer: the manager owns both the agent and the enemy entry it aims at.
            agent->m_pEnemy = manager->m_enemyResources[i].get();
            manager->m_resources[i]->m_pTroop = std::move(agent);
        }
        return manager;
    }

    bench::SBattalionBattle battle;
    game::CAI_Graph graph;
    game::CAI_Player* player = nullptr;
};

SAIBattle& Battle()
{
    // Built once, at the first call, and kept until the process ends, so whatever one case changes
    // in it the next case sees.
    static SAIBattle battle;
    return battle;
}

void BM_ResourceCycle(benchmark::State& state)
{
    SAIBattle& b = Battle();
    const auto perSide = static_cast<uint32_t>(state.range(0));
    std::unique_ptr<game::CAI_ResourceManager> manager = b.Manager(perSide);
    for (auto _ : state)
    {
        // Run() answers false until the cycle is complete, so one iteration covers a whole cycle
        // however many calls that takes.
        while (!manager->Run())
        {
        }
        manager->UpdateThreatLists();
        benchmark::DoNotOptimize(manager->m_enemyGroups.data());
    }
    // Read after the loop, so the counters show the state left by the last iteration.
    state.counters["own"] = static_cast<double>(manager->m_resources.size());
    state.counters["clusters"] = static_cast<double>(manager->m_enemyGroups.size());
}
BENCHMARK(BM_ResourceCycle)->Arg(18)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_PlainOwnEnemyDistances(benchmark::State& state)
{
    SAIBattle& b = Battle();
    const auto perSide = static_cast<uint32_t>(state.range(0));
    std::vector<float> ownX, ownZ, enemyX, enemyZ;
    for (uint32_t i = 0; i < perSide; ++i)
    {
        const game::svcDatosTropa& own = b.battle.batallones[i]->m_svcDatosTropa;
        // The second side starts at kMostPerSide whatever perSide is: with 18 a side, enemy 0 is
        // battalion 40, while index 18 would still be an own one.
        const game::svcDatosTropa& enemy = b.battle.batallones[kMostPerSide + i]->m_svcDatosTropa;
        ownX.push_back(own.m_Pos.pos.x);
        // The position is a flat vector whose y holds the field's z.
        ownZ.push_back(own.m_Pos.pos.y);
        enemyX.push_back(enemy.m_Pos.pos.x);
        enemyZ.push_back(enemy.m_Pos.pos.y);
    }
    for (auto _ : state)
    {
        uint32_t near = 0;
        for (uint32_t i = 0; i < perSide; ++i)
            for (uint32_t j = 0; j < perSide; ++j)
            {
                const float dx = ownX[i] - enemyX[j];
                const float dz = ownZ[i] - enemyZ[j];
                // Squared distance against squared radius needs no root. Adding 1 or 0 uses the
                // result of each pair, 324 pairs for 18 a side and 1600 for 40.
                near += dx * dx + dz * dz < 4500.0f * 4500.0f ? 1u : 0u;
            }
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_PlainOwnEnemyDistances)->Arg(18)->Arg(40)->Unit(benchmark::kMicrosecond);

// Registered during static initialisation. The names must match the benchmark names with their
// arguments, and the && skips the second goal if the first call returns false.
const bool kGoals = bench::AddRatioGoal("BM_ResourceCycle/18", "BM_PlainOwnEnemyDistances/18", 6.0) &&
                    bench::AddRatioGoal("BM_ResourceCycle/40", "BM_PlainOwnEnemyDistances/40", 6.0);
} // namespace

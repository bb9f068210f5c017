// The resource manager over battalions of both sides: creation by side, strengthening, the agents' share per
// step, the threat lists, the refresh that drops dead battalions, clustering and merging, and lookups.
#include "battle/ai/resources/AIResource.h"

#include "../AIPlayerFixture.h"
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/AIObjectiveManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ai_resource_manager_test
{
using namespace game;

/// An objective that only remembers the resources it was told are gone.
class CForgettingObjective final : public CAI_Objective
{
public:
    void Run() override {}
    bool MatchesInterest(const CAI_Interes*) const override { return false; }
    int32_t GetKind() const override { return OBJ_CONQUEST_ZONE; }
    void ForgetResource(SAI_Resource* pResource) override { m_forgotten.push_back(pResource); }
    int32_t GetState() const override { return 0; }

    std::vector<SAI_Resource*> m_forgotten;
};

/// An agent that counts its updates, remembers what it was told to forget, and has a target when given one.
class CCountingAgent final : public CAI_Troop
{
public:
    bool Update() override
    {
        ++m_updates;
        return true;
    }
    int32_t Activate() override { return 0; }
    void Deactivate() override {}
    bool IsActive() const override { return false; }
    // Drops the target as well as noting the address: an agent left pointing at a deleted record
    // would hand a dangling m_pEnemy to whoever reads it next.
    void ForgetResource(SAI_Resource* pResource) override
    {
        m_forgotten.push_back(pResource);
        if (m_pEnemy == pResource)
            m_pEnemy = nullptr;
    }
    bool IsFighting() const override { return false; }
    void DrawDebug() override {}

    int m_updates = 0;
    std::vector<SAI_Resource*> m_forgotten;
};

// Puts records straight into the manager's lists, without Init or a refresh, so a test sets
// positions, battalions and agents itself. The lists own their records through unique_ptr, so a
// reference from Record holds while the list grows and ends once the record is removed.
class AIResourceManagerTest : public AIPlayerFixture
{
protected:
    /// A record of no battalion at the point, appended to a side's list.
    SAI_Resource& Record(bool enemy, float x, float z)
    {
        auto& list = enemy ? Manager().m_enemyResources : Manager().m_resources;
        auto& resource = *list.emplace_back(std::make_unique<SAI_Resource>());
        resource.m_flg = enemy ? SAI_Resource::kEnemy : SAI_Resource::kFree;
        // The map's z goes into the y of the two-component m_pos, so y is the ground coordinate in
        // these tests.
        resource.m_pos = {x, z};
        return resource;
    }
    CCountingAgent& GiveAgent(SAI_Resource& resource)
    {
        auto agent = std::make_unique<CCountingAgent>();
        // The reference is taken before the move, after which agent is null; the object itself
        // stays where it is and belongs to the record from then on.
        CCountingAgent& out = *agent;
        resource.m_pTroop = std::move(agent);
        return out;
    }
};

// Own means of the player's side, not side 0: with m_atacante set, the two side 1 battalions go to
// m_resources in creation order and the side 0 one to m_enemyResources.
TEST_F(AIResourceManagerTest, InitMakesResourcesBySideAndTakesAwayOwnAutomatisms)
{
    m_pPlayer->m_atacante = true; // side 1
    const uint32_t own = Batallon(0, 1, 1000.0f, 1000.0f);
    const uint32_t enemy = Batallon(1, 0, 5000.0f, 1000.0f);
    const uint32_t own2 = Batallon(2, 1, 2000.0f, 1000.0f);
    Datos(enemy).m_uFlagsAutomatismos = 0x1121;
    ASSERT_TRUE(Manager().Init());
    EXPECT_EQ(Context().resourceManager, &Manager());
    ASSERT_EQ(Manager().m_resources.size(), 2u);
    ASSERT_EQ(Manager().m_enemyResources.size(), 1u);
    const SAI_Resource& first = *Manager().m_resources[0];
    EXPECT_EQ(first.m_idTropa, own);
    EXPECT_EQ(first.m_ptrTropa, Tropa(own));
    EXPECT_EQ(first.m_flg, SAI_Resource::kFree);
    EXPECT_FLOAT_EQ(first.m_pos.x, 1000.0f);
    EXPECT_EQ(Manager().m_resources[1]->m_idTropa, own2);
    EXPECT_EQ(Manager().m_enemyResources[0]->m_flg, SAI_Resource::kEnemy);
    EXPECT_EQ(Datos(own).m_uFlagsAutomatismos, 0u);
    EXPECT_EQ(Datos(own2).m_uFlagsAutomatismos, 0u);
    EXPECT_EQ(Datos(enemy).m_uFlagsAutomatismos, 0x1121u);
    EXPECT_EQ(Manager().m_nextValidGrpId, 0);
    EXPECT_EQ(Manager().m_resourceVisitMagicNumber, 1u);

    // Clearing hands the battalions their automatic behaviour back.
    Datos(own).m_bModoDefensivo = false;
    Manager().Clear();
    EXPECT_TRUE(Manager().m_resources.empty());
    // Init left both at 0, so these values come from Clear. They differ between the two
    // battalions: own had its defensive mode switched off just before, own2 was left as created.
    EXPECT_EQ(Datos(own).m_uFlagsAutomatismos, 8189u);
    EXPECT_EQ(Datos(own2).m_uFlagsAutomatismos, 4385u);
}

TEST_F(AIResourceManagerTest, StrengtheningAddsPercentagesOnceAndNeverBelowZero)
{
    const uint32_t own = Batallon(0, 0, 1000.0f, 1000.0f);
    const uint32_t enemy = Batallon(0, 1, 3000.0f, 1000.0f);
    for (const uint32_t id : {own, enemy})
    {
        svcDatosTropa& d = Datos(id);
        d.m_uResDisOrig = d.m_uResCar = d.m_uResCue = 10;
        d.m_uModDanCue = 20;
        d.m_uModDanCar = 30;
        d.m_uModDanDis = 5;
    }
    auto& combat = m_pPlayer->m_srvDatosAIBatalla.COMBAT;
    // The factor is turned into percentage points and added to the stat, not multiplied with it:
    // 0.25 gives 25, so a resistance of 10 becomes 35, where scaling would give 12.5.
    combat.DEFENSE_STRENGTHEN = 0.25f;
    combat.MELEE_STRENGTHEN = -0.5f;
    combat.CHARGE_STRENGTHEN = 0.0f;
    combat.DISTANCE_STRENGTHEN = 0.129f;
    Context().tuning = &m_pPlayer->m_srvDatosAIBatalla;
    ASSERT_TRUE(Manager().Init());
    const svcDatosTropa& d = Datos(own);
    EXPECT_EQ(d.m_uResDisOrig, 35u);
    EXPECT_EQ(d.m_uResCar, 35u);
    EXPECT_EQ(d.m_uResCue, 35u);
    EXPECT_EQ(d.m_uModDanCue, 0u); // 20 - 50 stops at 0
    EXPECT_EQ(d.m_uModDanCar, 30u);
    EXPECT_EQ(d.m_uModDanDis, 17u); // 12.9 truncated
    EXPECT_EQ(Datos(enemy).m_uModDanCue, 20u);
}

// A pass is kept within 17 steps by letting each step take more resources as their number grows:
// counts of 0 and 16 give 1 per step, 17 gives 2.
TEST_F(AIResourceManagerTest, AgentsRunWithinSeventeenSteps)
{
    Manager().BeginAITick();
    EXPECT_EQ(Manager().m_incPerIteration, 1u);
    EXPECT_TRUE(Manager().AgentsDone());
    std::vector<CCountingAgent*> agents;
    for (int i = 0; i < 17; ++i)
        agents.push_back(&GiveAgent(Record(false, 0.0f, 0.0f)));
    // Destroys the seventeenth agent, so agents.back() dangles from here; the loop that reads the
    // counters must therefore stop at 16.
    Manager().m_resources.back()->m_pTroop.reset(); // a resource without an agent still takes its turn
    Manager().BeginAITick();
    EXPECT_EQ(Manager().m_incPerIteration, 2u);
    int steps = 0;
    while (!Manager().AgentsDone())
    {
        Manager().RunTroopAgents();
        ++steps;
    }
    // Seventeen resources at 2 a step take eight full steps and one for the last, so 9; leaving
    // the agentless one out would have made it 8.
    EXPECT_EQ(steps, 9);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(agents[i]->m_updates, 1);
    Manager().m_resources.pop_back();
    Manager().BeginAITick();
    EXPECT_EQ(Manager().m_incPerIteration, 1u);
}

// Class 0 reaches 1.5 times its third range (1000 gives 1500), class 1 a fixed 7500 whatever its
// range, and class 2 the range itself. Standing at the reach is already outside: class 1 at
// exactly 7500 is not in range.
TEST_F(AIResourceManagerTest, ThreatReachDependsOnTheEnemyClass)
{
    SAI_Resource& own = Record(false, 0.0f, 0.0f);
    SAI_Resource& idle = Record(false, 0.0f, 10.0f); // no target: enters no list
    GiveAgent(idle);
    struct SCase
    {
        uint32_t clase;
        float range3;
        float distance;
        bool inRange;
    };
    const SCase cases[] = {{0, 1000.0f, 1499.0f, true}, {0, 1000.0f, 1501.0f, false},
                           {1, 100.0f, 7499.0f, true},  {1, 100.0f, 7500.0f, false},
                           {2, 4000.0f, 3999.0f, true}, {2, 4000.0f, 4001.0f, false}};
    std::vector<SAI_Resource*> enemies;
    for (const SCase& c : cases)
    {
        SAI_Resource& enemy = Record(true, c.distance, 0.0f);
        // The battalions themselves stand at (100, 100), within reach of own in all six cases, so
        // the expected misses come out only if distances are taken from the records' m_pos.
        enemy.m_ptrTropa = Tropa(Batallon(c.clase, 1, 100.0f, 100.0f));
        enemy.m_ptrTropa->m_svcDatosTropa.m_fRngDis3 = c.range3;
        enemies.push_back(&enemy);
    }
    enemies[3]->m_attackers = {&idle}; // last cycle's lists go
    // The target, enemies[1], is out of reach at 1501: own must be listed there as an attacker
    // though not as in range, and still counts as in range of enemies it is not attacking.
    GiveAgent(own).m_pEnemy = enemies[1];
    Manager().UpdateThreatLists();
    for (size_t i = 0; i < enemies.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(enemies[i]->m_enemiesInRange.size(), cases[i].inRange ? 1u : 0u);
        EXPECT_EQ(enemies[i]->m_attackers, (i == 1 ? std::vector<SAI_Resource*>{&own} : std::vector<SAI_Resource*>{}));
    }
}

// The dead record is placed by hand in threat lists and as an agent's target, beside the cluster
// and node that already hold it; one refresh must then take it out of them before the record is
// destroyed.
TEST_F(AIResourceManagerTest, RefreshDropsADeadBattalionEverywhere)
{
    const uint32_t ownId = Batallon(0, 0, 1000.0f, 1000.0f);
    const uint32_t deadId = Batallon(0, 1, 3000.0f, 1000.0f);
    const uint32_t aliveId = Batallon(0, 1, 3500.0f, 1000.0f);
    auto& node = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
    node.m_shape = {{0.0f, 0.0f}, {20000.0f, 0.0f}, {20000.0f, 20000.0f}, {0.0f, 20000.0f}};
    ASSERT_TRUE(Manager().Init());
    // Run does one stage per call and returns true only with the last, so three calls bring the
    // manager back to where the next one is a refresh.
    ASSERT_FALSE(Manager().Run()); // refresh
    ASSERT_FALSE(Manager().Run()); // clustering
    ASSERT_TRUE(Manager().Run());  // groups: the cycle is complete
    EXPECT_EQ(node.m_enemyResources.size(), 2u);
    EXPECT_EQ(node.m_resources.size(), 1u);
    ASSERT_EQ(Manager().m_enemyGroups.size(), 1u);

    SAI_Resource* own = Manager().FindOwnResource(ownId);
    SAI_Resource* dead = Manager().FindEnemyResource(deadId);
    SAI_Resource* alive = Manager().FindEnemyResource(aliveId);
    CCountingAgent& agent = GiveAgent(*own);
    agent.m_pEnemy = dead;
    own->m_attackers = {dead, alive};
    alive->m_enemiesInRange = {own};
    alive->m_attackers = {dead}; // never so in battle, but it must go all the same
    CAI_Group* group = Manager().CreateGroup({own});
    ASSERT_NE(group, nullptr);

    // Objectives hold resources too: they must let go of the dead one before it is deleted.
    CAI_ObjectiveManager objectives;
    auto& objective = static_cast<CForgettingObjective&>(
        *objectives.m_objectives.emplace_back(std::make_unique<CForgettingObjective>()));
    Context().objectiveManager = &objectives;

    Datos(deadId).m_VidaActual = 0;
    Datos(ownId).m_Pos = m_Map.Locate({1200.0f, 900.0f}, 0xFFFFF);
    m_pPlayer->m_bCheck4Reinforcements = false;
    Manager().Run();
    // From here dead is only an address: the record behind it has been destroyed, and the checks
    // below compare the pointer without reading through it.
    EXPECT_EQ(Manager().FindResource(deadId), nullptr);
    EXPECT_EQ(Manager().m_enemyResources.size(), 1u);
    EXPECT_TRUE(m_pPlayer->m_bCheck4Reinforcements);
    // The refresh takes the dead entry out singly and keeps the rest of the list; it does not
    // clear it to be rebuilt later.
    EXPECT_EQ(own->m_attackers, std::vector<SAI_Resource*>{alive});
    EXPECT_TRUE(alive->m_attackers.empty());
    EXPECT_EQ(agent.m_forgotten, std::vector<SAI_Resource*>{dead});
    EXPECT_EQ(objective.m_forgotten, std::vector<SAI_Resource*>{dead});
    // The objective manager is a local of this test, so the context must not keep its address past
    // the end. The checks since it was set are EXPECT ones, which do not return, so this line is
    // reached even when one fails.
    Context().objectiveManager = nullptr;
    EXPECT_EQ(agent.m_pEnemy, nullptr);
    EXPECT_EQ(Manager().m_enemyGroups[0]->m_resources, std::vector<SAI_Resource*>{alive});
    EXPECT_EQ(node.m_enemyResources, std::vector<SAI_Resource*>{alive});
    EXPECT_FLOAT_EQ(own->m_pos.x, 1200.0f);
    EXPECT_EQ(own->m_node, &node);
}

// a opens group 0 at 0 and b, exactly 8000 from that centre, still joins it. c is 16000 from the
// new centre at 4000 and 12000 from b, so it opens group 1 and merging leaves the two apart.
TEST_F(AIResourceManagerTest, ClusteringCountsEightThousandAsNear)
{
    SAI_Resource& a = Record(true, 0.0f, 0.0f);
    SAI_Resource& b = Record(true, 8000.0f, 0.0f);
    SAI_Resource& c = Record(true, 20000.0f, 0.0f);
    Manager().StageOrganizeGroups(false);
    ASSERT_EQ(Manager().m_enemyGroups.size(), 2u);
    EXPECT_EQ(Manager().m_enemyGroups[0]->m_resources, (std::vector<SAI_Resource*>{&a, &b}));
    EXPECT_EQ(Manager().m_enemyGroups[1]->m_resources, std::vector<SAI_Resource*>{&c});
    EXPECT_EQ(Manager().m_enemyGroups[0]->m_id, 0);
    EXPECT_EQ(Manager().m_enemyGroups[1]->m_id, 1);
    EXPECT_TRUE(Manager().m_allyGroups.empty());
    EXPECT_EQ(Manager().FindEnemyGroup(1), Manager().m_enemyGroups[1].get());
}

TEST_F(AIResourceManagerTest, ALoneResourceStaysAndMergingFoldsNearGroups)
{
    SAI_Resource& a = Record(false, 0.0f, 0.0f);
    SAI_Resource& b = Record(false, 8001.0f, 0.0f);
    Manager().StageOrganizeGroups(false);
    ASSERT_EQ(Manager().m_allyGroups.size(), 2u);
    // b walks up to a: it stays alone in its group. Its group's centre is last cycle's, too far from a, but
    // a's centre is near b: b's group takes a.
    b.m_pos = {4000.0f, 0.0f};
    // Merging tries each group against the other's centre. From a at 0 to 8001 is too far, from b
    // at 4000 to 0 is near, so b's group is the one that survives and its own member comes first.
    Manager().StageOrganizeGroups(false);
    ASSERT_EQ(Manager().m_allyGroups.size(), 1u);
    EXPECT_EQ(Manager().m_allyGroups[0]->m_resources, (std::vector<SAI_Resource*>{&b, &a}));
    EXPECT_FLOAT_EQ(Manager().m_allyGroups[0]->m_center.x, 2000.0f);

    // a moves away: it leaves for a new group, and the old one keeps b.
    a.m_pos = {30000.0f, 0.0f};
    Manager().StageOrganizeGroups(false);
    ASSERT_EQ(Manager().m_allyGroups.size(), 2u);
    EXPECT_EQ(Manager().m_allyGroups[0]->m_resources, std::vector<SAI_Resource*>{&b});
    EXPECT_EQ(Manager().m_allyGroups[1]->m_resources, std::vector<SAI_Resource*>{&a});
}

// An unset identifier is -1, the same value carried by records and groups not yet initialised, so
// a plain comparison would find them. The lookups have to answer null all the same.
TEST_F(AIResourceManagerTest, LookupsOfMinusOneFindNothing)
{
    SAI_Resource& unset = Record(false, 0.0f, 0.0f);
    unset.Reset();
    ASSERT_EQ(unset.m_idTropa, 0xFFFFFFFFu);
    Record(true, 0.0f, 0.0f).m_idTropa = 7;
    Manager().m_enemyGroups.push_back(std::make_unique<CAI_EnemyGroup>()); // id -1 until initialised
    EXPECT_EQ(Manager().FindOwnResource(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(Manager().FindResource(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(Manager().FindEnemyGroup(-1), nullptr);
    EXPECT_EQ(Manager().FindGroup(-1), nullptr);
    EXPECT_NE(Manager().FindResource(7), nullptr);
    // An empty list makes no group but still takes an identifier, so group ids can have gaps and
    // must not serve as counts or indexes.
    EXPECT_EQ(Manager().CreateGroup({}), nullptr);
    EXPECT_EQ(Manager().m_nextValidGrpId, 1); // the id is used up all the same
}

TEST_F(AIResourceManagerTest, AddedTroopsJoinTheirSideAndUnknownOnesAreSkipped)
{
    ASSERT_TRUE(Manager().Init());
    const uint32_t own = Batallon(0, 0, 1000.0f, 1000.0f);
    const uint32_t enemy = Batallon(0, 1, 1000.0f, 3000.0f);
    // 0xDEAD has no battalion behind it and stands in the middle, so skipping it must not stop the
    // one after it. The side is taken from the battalion, not from the order in the list.
    Manager().m_deferredResources = {enemy, 0xDEAD, own};
    Manager().Run();
    EXPECT_TRUE(Manager().m_deferredResources.empty());
    ASSERT_EQ(Manager().m_resources.size(), 1u);
    EXPECT_EQ(Manager().m_resources[0]->m_idTropa, own);
    ASSERT_EQ(Manager().m_enemyResources.size(), 1u);
    EXPECT_EQ(Manager().m_enemyResources[0]->m_idTropa, enemy);
    EXPECT_EQ(Datos(own).m_uFlagsAutomatismos, 0u);
}
TEST_F(AIResourceManagerTest, SoldierCountsAndThreatsSeeTheBattalionsThemselves)
{
    const uint32_t infantry = Batallon(0, 1, 5000.0f, 5000.0f);
    const uint32_t guns = Batallon(2, 1, 5000.0f, 12000.0f);
    ASSERT_TRUE(Manager().Init());
    SAI_Resource& foot = *Manager().FindEnemyResource(infantry);
    const uint32_t soldiers = static_cast<uint32_t>(Datos(infantry).m_Unidades.size());
    ASSERT_GT(soldiers, 0u);
    EXPECT_EQ(foot.CountSoldiersNear({5000.0f, 5000.0f}, 3000.0f), soldiers);
    EXPECT_EQ(foot.CountSoldiersNear({5000.0f, 12000.0f}, 1000.0f), 0u);
    EXPECT_EQ(foot.CountSoldiersNearSegment({0.0f, 5000.0f}, {10000.0f, 5000.0f}, 3000.0f), soldiers);
    EXPECT_EQ(foot.CountSoldiersNearSegment({0.0f, 9000.0f}, {10000.0f, 9000.0f}, 1000.0f), 0u);

    // Infantry threatens within its third fire range (3000), the guns within theirs, set here to 6000.
    Datos(guns).m_fRngDis3 = 6000.0f;
    CAI_EnemyGroup cluster;
    cluster.Init(0);
    cluster.AddResources({&foot, Manager().FindEnemyResource(guns)});
    // Distances to infantry and guns are 2900 and 4100 here, within 3000 and 6000; then 4500 and
    // 2500, guns alone; then 1000 and 8000, infantry alone; at the last point both are over 10000
    // away.
    EXPECT_EQ(cluster.CountTroopsThreatening({5000.0f, 7900.0f}), 2u);
    EXPECT_EQ(cluster.CountTroopsThreatening({5000.0f, 9500.0f}), 1u);
    EXPECT_EQ(cluster.CountTroopsThreatening({5000.0f, 4000.0f}), 1u);
    EXPECT_EQ(cluster.CountTroopsThreatening({15000.0f, 15000.0f}), 0u);
    EXPECT_EQ(cluster.CountFightingTroops(), 0u); // neither fires, fights nor charges
}
TEST_F(AIResourceManagerTest, ThreatListsMatchEveryPairOverGeneratedScenes)
{
    // Runs of own places are passed over by their bounds: the lists must be those of the plain test of every
    // pair, in the same order, near the reach's edge and with places that are not numbers too.
    struct SReach
    {
        uint32_t clase;
        float range3;
    };
    // A NaN range makes the comparison false and reaches nobody, as does a class 2 range of 0,
    // while class 1 ignores its 0. 1e30 squared overflows float to infinity, so it acts like the
    // infinite range: anyone at a finite squared distance is within reach.
    const SReach reaches[] = {{0, 1000.0f},   {0, 3000.0f}, {1, 0.0f}, {2, 4000.0f},
                              {2, 0.0f},      {0, std::numeric_limits<float>::quiet_NaN()},
                              {2, 1.0e30f}, {2, std::numeric_limits<float>::infinity()}};
    std::vector<CTropaBase*> troops;
    for (const SReach& r : reaches)
    {
        troops.push_back(Tropa(Batallon(r.clase, 1, 100.0f, 100.0f)));
        troops.back()->m_svcDatosTropa.m_fRngDis3 = r.range3;
    }
    std::mt19937 generator(4242);
    const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3.0e38f};
    for (int scene = 0; scene < 300; ++scene)
    {
        SCOPED_TRACE(scene);
        Manager().m_resources.clear();
        Manager().m_enemyResources.clear();
        // A field of 6000 puts nearly everyone within a 7500 reach, 200000 almost nobody, and
        // 40000 lies between, so bounds that rule out a whole run and bounds that settle nothing
        // should both come up.
        const float field = scene % 3 == 0 ? 6000.0f : (scene % 3 == 1 ? 40000.0f : 200000.0f);
        std::uniform_real_distribution<float> place(0.0f, field);
        const auto point = [&]() -> TVector2
        {
            if (generator() % 40 == 0)
                return {odd[generator() % 4], place(generator)};
            // Some places on whole hundreds, so that squared distances meet the reach exactly.
            if (generator() % 4 == 0)
                return {std::round(place(generator) / 100.0f) * 100.0f, std::round(place(generator) / 100.0f) * 100.0f};
            return {place(generator), place(generator)};
        };
        const size_t enemies = generator() % 30;
        const size_t owns = generator() % 40;
        for (size_t i = 0; i < enemies; ++i)
        {
            const TVector2 at = point();
            SAI_Resource& enemy = Record(true, at.x, at.y);
            if (generator() % 8 != 0) // else no battalion: it reaches nobody
                enemy.m_ptrTropa = troops[generator() % troops.size()];
        }
        for (size_t i = 0; i < owns; ++i)
        {
            TVector2 at = point();
            // Some just within, at or just beyond an enemy's reach, along an axis or not.
            if (enemies != 0 && generator() % 3 == 0)
            {
                const SAI_Resource& enemy = *Manager().m_enemyResources[generator() % enemies];
                const svcDatosTropa* datos =
                    enemy.m_ptrTropa != nullptr ? &enemy.m_ptrTropa->m_svcDatosTropa : nullptr;
                // Matches the reach of the plain test below, apart from the 1000 used for an enemy
                // with no battalion, which only gives a place to put the record. A reach of 1500
                // yields 1499.85, 1500 or 1500.15 for the first three scales.
                const float reach = datos == nullptr ? 1000.0f
                                    : datos->m_ClaseTropa == 0 ? 1.5f * datos->m_fRngDis3
                                    : datos->m_ClaseTropa == 1 ? 7500.0f
                                                               : datos->m_fRngDis3;
                const float scale[] = {0.9999f, 1.0f, 1.0001f, 0.7f};
                const float r = reach * scale[generator() % 4];
                // For a finite r, angle 0 keeps dz at exactly 0, so the gap is as near r as the
                // float sum allows; the other angles go up to 6.27 radians, almost a full turn.
                const float angle = generator() % 2 == 0 ? 0.0f : static_cast<float>(generator() % 628) * 0.01f;
                at = {enemy.m_pos.x + r * std::cos(angle), enemy.m_pos.y + r * std::sin(angle)};
            }
            SAI_Resource& own = Record(false, at.x, at.y);
            if (generator() % 6 != 0 && enemies != 0) // else no agent or no target: it is in no list
                GiveAgent(own).m_pEnemy = Manager().m_enemyResources[generator() % enemies].get();
        }
        Manager().UpdateThreatLists();
        for (const std::unique_ptr<SAI_Resource>& enemy : Manager().m_enemyResources)
        {
            std::vector<SAI_Resource*> inRange;
            std::vector<SAI_Resource*> attackers;
            const svcDatosTropa* datos = enemy->m_ptrTropa != nullptr ? &enemy->m_ptrTropa->m_svcDatosTropa : nullptr;
            const float reach = datos == nullptr ? 0.0f
                                : datos->m_ClaseTropa == 0 ? 1.5f * datos->m_fRngDis3
                                : datos->m_ClaseTropa == 1 ? 7500.0f
                                                           : datos->m_fRngDis3;
            for (const std::unique_ptr<SAI_Resource>& own : Manager().m_resources)
            {
                // Without an agent or a target a record enters neither list, even when it stands
                // within reach.
                if (own->m_pTroop == nullptr || own->m_pTroop->m_pEnemy == nullptr)
                    continue;
                // Attackers depend on the target alone: neither the distance nor whether the enemy
                // has a battalion matters.
                if (own->m_pTroop->m_pEnemy == enemy.get())
                    attackers.push_back(own.get());
                const float dx = enemy->m_pos.x - own->m_pos.x;
                const float dz = enemy->m_pos.y - own->m_pos.y;
                // Strictly less, so exactly at the reach is outside; with a position or reach that
                // is not a number the comparison is false and the record stays out.
                if (datos != nullptr && dx * dx + dz * dz < reach * reach)
                    inRange.push_back(own.get());
            }
            EXPECT_EQ(enemy->m_enemiesInRange, inRange);
            EXPECT_EQ(enemy->m_attackers, attackers);
        }
        if (HasFailure())
            return;
    }
}

TEST_F(AIResourceManagerTest, KeptTroopsAndNodesFollowTheTroopManagerAndTheGraph)
{
    const uint32_t ownId = Batallon(0, 0, 1000.0f, 1000.0f);
    const uint32_t enemyId = Batallon(0, 1, 3000.0f, 1000.0f);
    auto& west = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
    west.m_shape = {{0.0f, 0.0f}, {10000.0f, 0.0f}, {10000.0f, 20000.0f}, {0.0f, 20000.0f}};
    auto& east = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
    east.m_shape = {{10000.0f, 0.0f}, {20000.0f, 0.0f}, {20000.0f, 20000.0f}, {10000.0f, 20000.0f}};
    ASSERT_TRUE(Manager().Init());
    const auto cycle = [this]
    {
        // Ends right after a completed cycle, so the next call starts with a refresh and a change
        // made in between is seen from the first stage on.
        while (!Manager().Run())
        {
        }
    };
    cycle();
    SAI_Resource* own = Manager().FindOwnResource(ownId);
    SAI_Resource* enemy = Manager().FindEnemyResource(enemyId);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(own->m_node, &west);
    EXPECT_EQ(enemy->m_ptrTropa, Tropa(enemyId));

    // Moving on, or an outline moved over a battalion standing still, gives its new node.
    Datos(ownId).m_Pos = m_Map.Locate({15000.0f, 1000.0f}, 0xFFFFF);
    cycle();
    EXPECT_EQ(own->m_node, &east);
    EXPECT_EQ(east.m_resources, std::vector<SAI_Resource*>{own});
    // 15000 now lies in both outlines, and west, which comes first in the graph, is expected to
    // win. A node kept merely because the battalion stood still would remain east.
    west.m_shape = {{0.0f, 0.0f}, {16000.0f, 0.0f}, {16000.0f, 20000.0f}, {0.0f, 20000.0f}};
    cycle();
    EXPECT_EQ(own->m_node, &west);
    EXPECT_EQ(enemy->m_node, &west);

    // A battalion the troop manager no longer lists is gone at the next refresh, though nothing else changed.
    ASSERT_TRUE(m_pTropas->RemoveTropa(enemyId));
    EXPECT_EQ(enemy->ResolveTroop(), nullptr);
    cycle();
    EXPECT_EQ(Manager().FindEnemyResource(enemyId), nullptr);

    // A record naming a battalion not made yet finds it once it is; another manager is asked afresh.
    SAI_Resource waiting;
    waiting.m_idTropa = enemyId + 1; // the next identifier to be given out
    // A failed search must not be remembered: the same record, its identifier unchanged, is asked
    // again once the battalion exists and has to find it.
    EXPECT_EQ(waiting.ResolveTroop(), nullptr);
    const uint32_t lateId = Batallon(0, 1, 5000.0f, 1000.0f);
    ASSERT_EQ(lateId, enemyId + 1);
    EXPECT_EQ(waiting.ResolveTroop(), Tropa(lateId));
    // Changing the identifier has to undo what was resolved before, or the record would still give
    // the late battalion.
    waiting.m_idTropa = ownId;
    EXPECT_EQ(waiting.ResolveTroop(), Tropa(ownId));
    svcGestorTropas other;
    // other lists no battalions, so a pointer kept from the first manager would show up here as
    // non-null. The context is set back before other goes out of scope.
    Context().troopManager = &other;
    EXPECT_EQ(waiting.ResolveTroop(), nullptr);
    Context().troopManager = m_pTropas.get();
    EXPECT_EQ(waiting.ResolveTroop(), Tropa(ownId));
}
} // namespace ai_resource_manager_test

// Combat groups over test agents, and clusters: the enemy lists rebuilt each update, agents kept in line
// with the group's state, the fight clock, freeing resources, and a cluster's box and threat count.
#include "battle/ai/aigroups/AICombat.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/resources/AIResource.h"
#include "core/procs/LogicStepCounter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ai_combat_test
{
using namespace game;

/// An agent whose state the test sets.
class CTestAgent final : public CAI_Troop
{
public:
    bool Update() override { return true; }
    int32_t Activate() override
    {
        ++m_activations;
        // Read before the flag is overwritten, so the caller learns whether the agent was already
        // active.
        const int32_t previous = m_active ? 1 : 0;
        m_active = true;
        return previous;
    }
    void Deactivate() override { m_active = false; }
    bool IsActive() const override { return m_active; }
    void ForgetResource(SAI_Resource*) override {}
    bool IsFighting() const override { return m_fighting; }
    void DrawDebug() override {}

    bool m_active = false;
    bool m_fighting = false;
    int m_activations = 0;
};

class AICombatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The step counter is global. Starting at 100 gives the fight clock a known base, and
        // TearDown puts it back to 0.
        SetLogicStepCounter(100);
        for (auto& resource : m_Own)
            resource.m_flg = SAI_Resource::kFree;
    }
    void TearDown() override
    {
        // Done while the resources are alive, because releasing writes to each one that joined.
        m_Combat.Release();
        SetLogicStepCounter(0);
    }

    /// The resource joins the group (no agent kind exists for it) and gets a test agent.
    CTestAgent& Join(SAI_Resource& resource)
    {
        // False reports only that no agent was made; the resource is in the group all the same.
        EXPECT_FALSE(m_Combat.AddResource(&resource, false));
        auto agent = std::make_unique<CTestAgent>();
        CTestAgent& out = *agent;
        agent->Init(&resource, &m_Combat);
        // Ownership moves to the resource, but the object stays where it is, so the returned
        // reference holds until the resource leaves the group and drops its agent.
        resource.m_pTroop = std::move(agent);
        return out;
    }

    // Declared before the group, so that the group, which points to them, is destroyed first.
    SAI_Resource m_Own[3];
    SAI_Resource m_Enemy[3];
    CAI_Combat m_Combat;
};

TEST_F(AICombatTest, JoiningAndLeavingSetsTheFlagsAndDropsTheAgent)
{
    EXPECT_TRUE(m_Combat.Init());
    EXPECT_NE(m_Combat.PathPlanner(), nullptr);
    // The second argument marks the resource as kExtra; the return value is false here too, for
    // lack of an agent kind.
    EXPECT_FALSE(m_Combat.AddResource(&m_Own[0], true));
    EXPECT_EQ(m_Own[0].m_flg, SAI_Resource::kExtra);
    EXPECT_EQ(m_Own[0].m_pCombat, &m_Combat);
    m_Own[0].m_pTroop = std::make_unique<CTestAgent>();
    // Forgetting undoes the whole link: list entry, flag, back pointer and the agent itself.
    m_Combat.ForgetResource(&m_Own[0]);
    EXPECT_TRUE(m_Combat.m_resources.empty());
    EXPECT_EQ(m_Own[0].m_flg, SAI_Resource::kFree);
    EXPECT_EQ(m_Own[0].m_pCombat, nullptr);
    EXPECT_EQ(m_Own[0].m_pTroop, nullptr);
}

TEST_F(AICombatTest, UpdateRebuildsTheEnemyListsWithoutRepeats)
{
    Join(m_Own[0]);
    Join(m_Own[1]);
    // Lists are merged in order of first sight: 1 and 0 from the first resource, then from the
    // second 0 is skipped as a repeat and 2 is added. Had the old entry for enemy 2 been kept, it
    // would come first.
    m_Own[0].m_enemiesInRange = {&m_Enemy[1], &m_Enemy[0]};
    m_Own[1].m_enemiesInRange = {&m_Enemy[0], &m_Enemy[2]};
    m_Own[1].m_attackers = {&m_Enemy[2]};
    m_Combat.m_detectedEnemy = {&m_Enemy[2]}; // last update's view goes
    m_Combat.Update();
    EXPECT_EQ(m_Combat.m_detectedEnemy, (std::vector<SAI_Resource*>{&m_Enemy[1], &m_Enemy[0], &m_Enemy[2]}));
    EXPECT_EQ(m_Combat.m_AttackingEnemies, (std::vector<SAI_Resource*>{&m_Enemy[2]}));
    EXPECT_TRUE(m_Combat.IsEngaged());
    // Removes the enemy from both lists. Two enemies are still detected, yet the group is no
    // longer engaged, because that depends on attackers and not on detection.
    m_Combat.ForgetResource(&m_Enemy[2]);
    EXPECT_EQ(m_Combat.m_detectedEnemy.size(), 2u);
    EXPECT_FALSE(m_Combat.IsEngaged());
}

TEST_F(AICombatTest, UpdateKeepsAgentsInLineWithTheGroup)
{
    CTestAgent& a = Join(m_Own[0]);
    CTestAgent& b = Join(m_Own[1]);
    // An update without a fight must not start the clock.
    m_Combat.Update();
    EXPECT_EQ(m_Combat.TicksSinceLastFight(), CAI_Combat::kNeverFought);

    // Idle: an agent that went active on its own is calmed down.
    a.m_active = true;
    m_Combat.Update();
    EXPECT_FALSE(a.m_active);
    EXPECT_FALSE(b.m_active);

    // Activates both agents and stamps the clock at step 100, so at step 130 the answer is 30.
    m_Combat.StartFight();
    EXPECT_TRUE(a.m_active && b.m_active);
    SetLogicStepCounter(130);
    EXPECT_EQ(m_Combat.TicksSinceLastFight(), 30u);

    // Fighting: an agent that fell idle is started again, which renews the fight clock.
    b.m_active = false;
    m_Combat.Update();
    EXPECT_TRUE(b.m_active);
    EXPECT_EQ(m_Combat.TicksSinceLastFight(), 0u);
    SetLogicStepCounter(150);
    // No agent needs restarting this time: one that reports fighting is enough to renew the clock
    // at step 150.
    a.m_fighting = true;
    m_Combat.Update();
    EXPECT_EQ(m_Combat.TicksSinceLastFight(), 0u);

    m_Combat.StopFight();
    EXPECT_FALSE(a.m_active || b.m_active);
}

TEST_F(AICombatTest, ReleasingFreesEveryResource)
{
    Join(m_Own[0]);
    Join(m_Own[1]);
    m_Combat.Release();
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_Own[i].m_flg, SAI_Resource::kFree);
        EXPECT_EQ(m_Own[i].m_pTroop, nullptr);
    }
    EXPECT_FALSE(m_Combat.m_bInit);
}

// Clusters.

TEST(AIEnemyGroupTest, OneBattalionsBoxIsFiveHundredSquareTurnedToTheViewpoint)
{
    SAI_Resource r;
    r.m_pos = {1000.0f, 2000.0f};
    CAI_EnemyGroup group;
    group.Init(4);
    group.AddResource(&r);
    group.ComputeBoundingBox({1000.0f, 9000.0f}); // straight along +z: no turn
    EXPECT_FLOAT_EQ(group.m_BB_XSize, 500.0f);
    EXPECT_FLOAT_EQ(group.m_BB_YSize, 500.0f);
    // With sides of 500 the corners lie 250 from the centre on each axis. Corner 0 is on the plus
    // side of both, (1250, 2250), and corner 2 is opposite.
    EXPECT_FLOAT_EQ(group.m_BBPoints[0].x, 1250.0f);
    EXPECT_FLOAT_EQ(group.m_BBPoints[0].y, 2250.0f);
    EXPECT_FLOAT_EQ(group.m_BBPoints[2].x, 750.0f);
    EXPECT_FLOAT_EQ(group.m_BBPoints[2].y, 1750.0f);

    group.ComputeBoundingBox({9000.0f, 2000.0f}); // along +x: a quarter turn
    TVector2 mid{};
    // The mean of the four corners must remain the battalion's position whichever way the box is
    // turned.
    for (const TVector2& corner : group.m_BBPoints)
        mid = {mid.x + corner.x / 4.0f, mid.y + corner.y / 4.0f};
    EXPECT_NEAR(mid.x, 1000.0f, 0.1f);
    EXPECT_NEAR(mid.y, 2000.0f, 0.1f);
    // A turn keeps the distance from centre to corner at 250 x sqrt(2), about 353.6.
    EXPECT_NEAR(std::hypot(group.m_BBPoints[0].x - 1000.0f, group.m_BBPoints[0].y - 2000.0f),
                250.0f * std::sqrt(2.0f), 0.1f);
}

TEST(AIEnemyGroupTest, TheBoxSizeAlongTheViewIsTheDepth)
{
    SAI_Resource near, far;
    near.m_pos = {0.0f, 0.0f};
    far.m_pos = {0.0f, 3000.0f};
    CAI_EnemyGroup group;
    group.Init(1);
    group.AddResources({&near, &far});
    // The centre is the mean of the members: (0 + 3000) / 2 = 1500.
    EXPECT_FLOAT_EQ(group.m_center.y, 1500.0f);
    group.ComputeBoundingBox({0.0f, 9000.0f}); // looking from the north: the column is deep
    EXPECT_FLOAT_EQ(group.m_BB_YSize, 3000.0f);
    // Both battalions share the same x, so the width would be zero; it is held at the 500 minimum.
    EXPECT_FLOAT_EQ(group.m_BB_XSize, 500.0f);
    // Seen from the centre (0, 1500) the viewpoint lies at (5000, 5000), which is 45 degrees. The
    // 3000 column then spans 3000 x 0.7071, about 2121, on both axes.
    group.ComputeBoundingBox({5000.0f, 6500.0f}); // from the north-east: as wide as deep
    EXPECT_NEAR(group.m_BB_XSize, 3000.0f * std::sqrt(0.5f), 0.01f);
    EXPECT_NEAR(group.m_BB_YSize, 3000.0f * std::sqrt(0.5f), 0.01f);
    group.RemoveResource(&near);
    group.RemoveResource(&far);
    // An empty group has its centre at zero and answers with the largest float, so a search for
    // the nearest group passes it over.
    EXPECT_FLOAT_EQ(group.m_center.y, 0.0f);
    EXPECT_EQ(group.MinDistanceSq({1.0f, 1.0f}), 3.4028235e38f);
}
} // namespace ai_combat_test

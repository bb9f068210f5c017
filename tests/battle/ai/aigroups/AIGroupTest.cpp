// Controlled groups over battalions moved by the side's group manager: the movement they ask for, moving
// inside and outside the map, the GoTo rules and the choice of a building's placement group.
#include "battle/ai/aigroups/AIGroup.h"

#include "../AIPlayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ai_group_test
{
using namespace game;

// Exercises a controlled group of two battalions against the real group manager of the side, with
// one enemy and a single graph node. SetUp places the battalions before the AI manager is
// initialised, because the group is built from the resources the manager then holds. Orders to the
// group go on to a movement object it has requested, so tests look at both the group's state and
// that movement. The building placement choice is a free function and is tested without the
// fixture.
class AIGroupTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        m_Own = {Batallon(0, 0, 2000.0f, 2000.0f), Batallon(0, 0, 2600.0f, 2000.0f)};
        m_EnemyId = Batallon(0, 1, 9000.0f, 9000.0f);
        auto& node = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
        // One square node that covers all the battalions, so EnemyAt can put the enemy on it
        // wherever a test needs it.
        node.m_shape = {{0.0f, 0.0f}, {20000.0f, 0.0f}, {20000.0f, 20000.0f}, {0.0f, 20000.0f}};
        ASSERT_TRUE(Manager().Init());
        // With any other number of resources an empty list is passed, which avoids indexing past
        // the end.
        m_pGroup = Manager().CreateGroup(Manager().m_resources.size() == 2
                                             ? std::vector<SAI_Resource*>{Manager().m_resources[0].get(),
                                                                          Manager().m_resources[1].get()}
                                             : std::vector<SAI_Resource*>{});
        ASSERT_NE(m_pGroup, nullptr);
    }

    /// The enemy stands on the graph at the point, as a refresh would put it.
    void EnemyAt(float x, float z)
    {
        SAI_Resource& enemy = *Manager().FindEnemyResource(m_EnemyId);
        enemy.m_pos = {x, z};
        // Emptied first, so that moving the enemy twice does not list it twice.
        m_Graph.ClearNodeResources();
        m_Graph.m_nodos[0]->AddResource(&enemy);
    }

    std::vector<uint32_t> m_Own;
    uint32_t m_EnemyId = 0;
    // Borrowed from the manager and not to be used after DeleteGroup.
    CAI_Group* m_pGroup = nullptr;
};

TEST_F(AIGroupTest, TheGroupAsksForAKeptMarchingMovementAndGivesItBack)
{
    CMotorGrupo* movement = m_pGroup->Movement();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 1u);
    EXPECT_EQ(movement->GetTroops(), m_Own);
    const CMotorGrupo::SOpciones& options = movement->GetOptions();
    EXPECT_FALSE(options.m_bQuitarOcupadas);
    EXPECT_FALSE(options.m_bSegunda);
    EXPECT_TRUE(options.m_bMantenerVivo);
    EXPECT_TRUE(options.m_bDirectoAlFinal);
    EXPECT_TRUE(options.m_bEsperarTodos);
    EXPECT_EQ(m_pGroup->m_id, 0);
    // The mean of 2000 and 2600.
    EXPECT_FLOAT_EQ(m_pGroup->m_center.x, 2300.0f);

    m_pGroup->RemoveResource(Manager().m_resources[0].get());
    // Leaving the group also takes the battalion out of the movement, so the two lists stay equal.
    EXPECT_EQ(movement->GetTroops(), std::vector<uint32_t>{m_Own[1]});
    Manager().DeleteGroup(m_pGroup);
    EXPECT_TRUE(Manager().m_groups.empty());
    // The movement is set to stay alive by itself, so it has to go with its group; otherwise the
    // count would remain 1.
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), 0u);
}

TEST_F(AIGroupTest, MovingOutsideEverySectorFailsAndLeavesTheMovementAlone)
{
    const TPosMundo outside{{50000.0f, 50000.0f}, nullptr};
    EXPECT_FALSE(m_pGroup->MoveTo(outside, true));
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kFailed);
    EXPECT_EQ(m_pGroup->m_command, CAI_Group::kNoCommand);
    // The target is untouched: the failed order was turned down before it reached the movement.
    EXPECT_EQ(m_pGroup->Movement()->GetTarget().sec, nullptr);

    const TPosMundo inside = m_Map.Locate({8000.0f, 2000.0f}, 0xFFFFF);
    ASSERT_NE(inside.sec, nullptr);
    m_pGroup->MoveToFacing(inside, false, 1.0f);
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kMoving);
    EXPECT_EQ(m_pGroup->m_command, CAI_Group::kMove);
    EXPECT_FLOAT_EQ(m_pGroup->m_commandParam.dest.pos.x, 8000.0f);
    EXPECT_EQ(m_pGroup->m_commandParam.type, 0);

    // A formation order finishes at once and replaces the moving state with kDone; Stop then
    // returns the group to idle.
    m_pGroup->ApplyGroupFormation(7);
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kDone);
    m_pGroup->Stop();
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kIdle);
}

TEST_F(AIGroupTest, GoToFacesTheNearestEnemyAndIgnoresNearbyRepeats)
{
    // The enemy battalion exists from SetUp, but EnemyAt has not yet put it on the graph, so there
    // is nothing to face and the order is dropped.
    m_pGroup->GoTo({5000.0f, 5000.0f}, true, false);
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kIdle); // no enemy known: nothing
    EXPECT_EQ(m_pGroup->m_tLastOrientationPos.sec, nullptr);

    EnemyAt(9000.0f, 5000.0f);
    m_pGroup->GoTo({5000.0f, 5000.0f}, true, false);
    EXPECT_EQ(m_pGroup->m_state, CAI_Group::kMoving);
    // The angle is atan2(dx, dz), with 0 along +z. From (5000, 5000) to the enemy at (9000, 5000)
    // that is atan2(4000, 0), a quarter turn.
    EXPECT_FLOAT_EQ(m_pGroup->m_fLastOrientationAngle, std::numbers::pi_v<float> / 2.0f);
    EXPECT_FLOAT_EQ(m_pGroup->m_tLastOrientationPos.pos.x, 5000.0f);
    EXPECT_NE(m_pGroup->m_tLastOrientationPos.sec, nullptr);
    EXPECT_FLOAT_EQ(m_pGroup->Movement()->GetFinalHeading(), std::numbers::pi_v<float> / 2.0f);

    EnemyAt(5000.0f, 9000.0f); // the enemy moves, but the new point is within 1000 of the last
    m_pGroup->GoTo({5999.0f, 5000.0f}, true, false);
    EXPECT_FLOAT_EQ(m_pGroup->m_tLastOrientationPos.pos.x, 5000.0f);
    // Distance is measured from the last accepted point, not the last request: 5999 was 999 away
    // and ignored, 6001 is 1001 away and accepted. The heading is then taken afresh, with dx =
    // 5000 - 6001 and dz = 9000 - 5000.
    m_pGroup->GoTo({6001.0f, 5000.0f}, true, false);
    EXPECT_FLOAT_EQ(m_pGroup->m_tLastOrientationPos.pos.x, 6001.0f);
    EXPECT_NEAR(m_pGroup->m_fLastOrientationAngle, std::atan2(-1001.0f, 4000.0f), 1e-6f);
}

TEST(AIGroupPlacementTest, TheFarthestPlacementGroupIsChosen)
{
    const TVector2 point{0.0f, 0.0f};
    // -1 means no choice, both for an empty list and for one holding only empty groups.
    EXPECT_EQ(FarthestPlacementGroup({}, point), -1);
    EXPECT_EQ(FarthestPlacementGroup({{}, {}}, point), -1);
    // Group 2 averages to (0, 20), 20 from the point, and beats group 0 at 10. The empty group
    // between them still takes up an index.
    EXPECT_EQ(FarthestPlacementGroup({{{10.0f, 0.0f}}, {}, {{0.0f, 30.0f}, {0.0f, 10.0f}}}, point), 2);
    // Equal distances keep the first; an empty group is never chosen even where its mean would be far.
    EXPECT_EQ(FarthestPlacementGroup({{}, {{20.0f, 0.0f}}, {{0.0f, 20.0f}}}, point), 1);
}
} // namespace ai_group_test

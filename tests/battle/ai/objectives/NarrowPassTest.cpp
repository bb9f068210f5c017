// The narrow-pass objective: the pass from its sector's outline, the end held by route lengths, the fan at
// that end, and the waiting state's gathering and fighting distances.
#include "battle/ai/objectives/AIObjectiveNarrowPass.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/resources/AIResource.h"

#include <gtest/gtest.h>

#include <cmath>

namespace narrow_pass_test
{
using namespace game;

constexpr float kHalf = 0.70710678f;

TEST(NarrowPassTest, ThePassRunsAlongTheMiddleCornerDistanceTowardsTheFirstCorner)
{
    // A long bridge: the longer side, not the diagonal, gives the pass.
    const TVector2 bridge[4] = {{0.0f, 0.0f}, {0.0f, 2000.0f}, {10000.0f, 2000.0f}, {10000.0f, 0.0f}};
    SPassGeometry pass = PassGeometryFromOutline(bridge);
    EXPECT_FLOAT_EQ(pass.dir.x, -1.0f);
    EXPECT_FLOAT_EQ(pass.dir.y, 0.0f);
    EXPECT_FLOAT_EQ(pass.radius, 5000.0f);

    // A square: the two sides count once, so the diagonal is the second distance.
    const TVector2 square[4] = {{0.0f, 0.0f}, {0.0f, 100.0f}, {100.0f, 100.0f}, {100.0f, 0.0f}};
    pass = PassGeometryFromOutline(square);
    EXPECT_NEAR(pass.dir.x, -kHalf, 1e-5f);
    EXPECT_NEAR(pass.dir.y, -kHalf, 1e-5f);
    EXPECT_NEAR(pass.radius, 50.0f * std::sqrt(2.0f), 1e-3f);

    // Three equal distances leave one entry: the pass runs from that corner instead of reading past the list.
    const TVector2 equal[4] = {{0.0f, 0.0f}, {0.0f, 400.0f}, {0.0f, 400.0f}, {0.0f, 400.0f}};
    pass = PassGeometryFromOutline(equal);
    EXPECT_FLOAT_EQ(pass.dir.y, -1.0f);
    EXPECT_FLOAT_EQ(pass.radius, 200.0f);
}

TEST(NarrowPassTest, TheHeldEndIsTheOneAwayFromEveryEnemyGroup)
{
    using Lengths = std::vector<std::pair<float, float>>;
    struct Case
    {
        Lengths lengths;
        int32_t current;
        int32_t held;
    };
    const Case cases[] = {
        {{{1000.0f, 5000.0f}, {2000.0f, 3000.0f}}, -1, 1}, // all nearer end 0: hold end 1
        {{{5000.0f, 1000.0f}}, 1, 0},                      // all nearer end 1: hold end 0
        {{{1000.0f, 5000.0f}, {5000.0f, 1000.0f}}, 1, 1},  // both sides: keep
        {{{1000.0f, 5000.0f}, {5000.0f, 1000.0f}}, -1, -1},
        {{}, 0, 0},                                        // no group, or no route planned
        {{{3000.0f, 3000.0f}}, -1, 1},                     // a tie counts for end 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseHeldEnd(c.lengths, c.current), c.held);
}

TEST(NarrowPassTest, NoEndChosenYetHoldsEndZero)
{
    CAI_Objective_PasoEstrecho objective;
    objective.m_Extremes[0].pos = {100.0f, 0.0f};
    objective.m_Extremes[1].pos = {-100.0f, 0.0f};
    EXPECT_EQ(objective.m_uSelected, -1);
    EXPECT_FLOAT_EQ(objective.HeldEnd().pos.x, 100.0f);
    objective.m_uSelected = 1;
    EXPECT_FLOAT_EQ(objective.HeldEnd().pos.x, -100.0f);
}

TEST(NarrowPassTest, TheFanTurnsTheFirstFootOneWayAndTheRestTheOther)
{
    // Outward along +z from the held end at (1000, 1000), pass half length 500.
    const TVector2 end{1000.0f, 1000.0f};
    const TVector2 out{0.0f, 1.0f};
    std::vector<SFanTroop> troops(5, SFanTroop{0, false, 3000.0f});
    troops.push_back({2, true, 4000.0f});
    troops.push_back({1, true, 3000.0f});
    troops.push_back({3, false, 0.0f});
    const std::vector<SFanPlace> places = FanPlacement(end, out, 500.0f, troops);
    ASSERT_EQ(places.size(), 8u);

    // Foot that cannot fire stand two half lengths out: the first on the 45 degree diagonal...
    EXPECT_TRUE(places[0].placed);
    EXPECT_NEAR(places[0].target.x, 1000.0f + 1000.0f * kHalf, 0.1f);
    EXPECT_NEAR(places[0].target.y, 1000.0f + 1000.0f * kHalf, 0.1f);
    EXPECT_NEAR(places[0].heading, std::atan2(-kHalf, -kHalf), 1e-4f);
    EXPECT_FALSE(places[0].formLine);
    // ... the other four on the 315 degree one, facing back towards the pass.
    for (size_t k = 1; k < 5; ++k)
    {
        EXPECT_NEAR(places[k].target.x, 1000.0f - 1000.0f * kHalf, 0.1f) << k;
        EXPECT_NEAR(places[k].target.y, 1000.0f + 1000.0f * kHalf, 0.1f) << k;
        EXPECT_NEAR(places[k].heading, std::atan2(kHalf, -kHalf), 1e-4f) << k;
    }
    // Guns straight out at their range less three half lengths, facing the pass.
    EXPECT_NEAR(places[5].target.x, 1000.0f, 0.1f);
    EXPECT_NEAR(places[5].target.y, 1000.0f + 2500.0f, 0.1f);
    EXPECT_NEAR(std::fabs(places[5].heading), 3.14159265f, 1e-4f);
    // Troops that fire stand at their range less a half length and form a line first.
    EXPECT_NEAR(places[6].target.x, 1000.0f - 2500.0f * kHalf, 0.1f);
    EXPECT_TRUE(places[6].formLine);
    EXPECT_FALSE(places[7].placed);
}

TEST(NarrowPassTest, WaitingFightsADetectedEnemyUpTo7500UnitsAway)
{
    for (const auto& [distance, fights] : {std::pair{7500.0f, true}, std::pair{7000.0f, true},
                                           std::pair{7501.0f, false}, std::pair{8000.0f, false}})
    {
        SAI_Resource enemy;
        enemy.m_pos = {1000.0f + distance, 1000.0f};
        CAI_Objective_PasoEstrecho objective;
        objective.m_combat = std::make_unique<CAI_Combat>();
        objective.m_combat->Init();
        objective.m_Pos2Go.pos = {1000.0f, 1000.0f};
        objective.m_combat->m_detectedEnemy = {&enemy};
        objective.StateWait(false);
        EXPECT_EQ(objective.m_combat->m_state == CAI_Combat::kFighting, fights) << distance;
    }
}

TEST(NarrowPassTest, MostlyThereNeedsSixtyPercentWithin5000Units)
{
    CAI_Objective_PasoEstrecho objective;
    objective.m_Pos2Go.pos = {0.0f, 0.0f};
    SAI_Resource troops[5];
    CAI_Group group;
    objective.m_group = &group;
    EXPECT_FALSE(objective.MostlyThere()); // an empty group is not there
    for (SAI_Resource& troop : troops)
    {
        troop.m_pos = {9000.0f, 0.0f};
        group.m_resources.push_back(&troop);
    }
    troops[0].m_pos = {4999.0f, 0.0f};
    troops[1].m_pos = {0.0f, 3000.0f};
    EXPECT_FALSE(objective.MostlyThere()); // 40 %
    troops[2].m_pos = {100.0f, 100.0f};
    EXPECT_TRUE(objective.MostlyThere()); // 60 %
    troops[2].m_pos = {5000.0f, 0.0f};   // at 5000 units is not within
    EXPECT_FALSE(objective.MostlyThere());
    objective.m_group = nullptr;
}
} // namespace narrow_pass_test

// The flanking attack over battalions of both sides: how many troops flank and which, the escorts of the
// guns, the flank points and their scores, the choice of targets and the runs between two choices.
#include "battle/ai/objectives/AIObjectiveFlankAttack.h"

#include "../AIPlayerFixture.h"
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"
#include "core/runtime/Random.h"

#include <gtest/gtest.h>

#include <cmath>

namespace flank_attack_test
{
using namespace game;

constexpr int32_t kEnemyGroup = 7;

class FlankAttackTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        // The shared settings live outside the objective and some are kept once worked out, so
        // they are reset before and after each test to keep one test's values from the next.
        ResetAttackTroops2Shared();
        // The context points at the same tuning that Tuning() edits, so a test may still change
        // values after SetUp.
        Context().tuning = &m_pPlayer->m_srvDatosAIBatalla;
        Tuning().AT_POSOF_VALUES.TROOP_WIDE = 500.0f;
        Tuning().AT_POSOF_VALUES.MAX_RADIUS = 3000.0f;
        Tuning().ATTACK_TROOPS2.MIN_FLANK_DISTANCE = 1000.0f;
        Tuning().ATTACK_TROOPS2.MAX_FLANK_DISTANCE = 5000.0f;
        Tuning().ATTACK_TROOPS2.DEFAULT_FLANK_DISTANCE = 3000.0f;
        Tuning().ATTACK_TROOPS2.FLANK_PROBABILITY = 0.5f;
        Tuning().ATTACK_TROOPS2.FLANK_VARIANCE = 1.0f;
        Tuning().ATTACK_TROOPS2.FLANK_AVERAGE = 0.5f;
    }
    void TearDown() override
    {
        ResetAttackTroops2Shared();
        AIPlayerFixture::TearDown();
    }

    svcDatosAIBatalla& Tuning() { return m_pPlayer->m_srvDatosAIBatalla; }

    /// Own battalions of the classes around the point, then the enemy at (10000, 10000), then the manager.
    /// Further enemy battalions outside the group stand at the given points.
    std::vector<SAI_Resource*> Army(const std::vector<uint32_t>& classes, float x, float z,
                                    const std::vector<TVector2>& pickets = {})
    {
        // The order matters: battalions of both sides first, then Manager().Init(), then the
        // lookups by id. The result follows the order of the classes, so troops[k] is the
        // battalion of classes[k].
        std::vector<uint32_t> ids;
        for (size_t k = 0; k < classes.size(); ++k)
            ids.push_back(Batallon(classes[k], 0, x + 600.0f * static_cast<float>(k), z));
        m_Enemy = Batallon(0, 1, 10000.0f, 10000.0f);
        for (const TVector2& at : pickets)
            m_Pickets.push_back(Batallon(0, 1, at.x, at.y));
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Manager().Init());
        std::vector<SAI_Resource*> out;
        for (const uint32_t id : ids)
            out.push_back(Manager().FindOwnResource(id));
        auto& group = *Manager().m_enemyGroups.emplace_back(std::make_unique<CAI_EnemyGroup>());
        group.Init(kEnemyGroup);
        // The pickets are left out of the group on purpose: they are enemies the manager knows but
        // not part of the target.
        group.AddResource(Manager().FindEnemyResource(m_Enemy));
        return out;
    }

    /// The objective's settings as Init leaves them, without its troops.
    void Prepare(CAI_Objective_AttackTroops2& objective)
    {
        objective.m_iEnemy = kEnemyGroup;
        objective.m_fMinFlankDistance = 1000.0f;
        objective.m_fMaxFlankDistance = 5000.0f;
        objective.m_fDefaultFlankDistance = 3000.0f;
    }

    CAI_SubGroup_AttackTroops& AddSubGroup(CAI_Objective_AttackTroops2& objective,
                                           const std::vector<SAI_Resource*>& troops)
    {
        // The sub-group is appended before Init, so size() - 1 is its own index. The first one
        // added gets 0 and is the main group. Sub-groups live on the heap, so a reference to the
        // first stays valid when the second is added.
        auto& subGroup = *objective.m_subGroups.emplace_back(std::make_unique<CAI_SubGroup_AttackTroops>());
        subGroup.Init(troops, static_cast<uint32_t>(objective.m_subGroups.size() - 1));
        return subGroup;
    }

    uint32_t m_Enemy = 0;
    std::vector<uint32_t> m_Pickets;
};

TEST_F(FlankAttackTest, SmallGroupsNeverFlankAndTheShareCountsTroopsLessTwiceTheGuns)
{
    SetATFlankTroopsProb(1.0f);
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(2, 0, -1.0f), 0);
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(2, 0, 1.0f), 0);
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(4, 1, -1.0f), 0); // c = 2
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(7, 1, 0.5f), 2);  // c = 5
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(7, 1, 0.0f), 0);
    SetATFlankTroopsProb(-1.0f); // the draw always lies above it
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(9, 0, -1.0f), 0);
}

// The test repeats the draws by hand and expects the same count for forty seeds, so a change in
// the number or order of random calls breaks it even if the distribution stays the same.
TEST_F(FlankAttackTest, ChanceDrawsGaussianCountsInOrderUntilOneFits)
{
    SetATFlankTroopsProb(1.0f);
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        // The same draws made by hand: the chance, then pairs of values, first then second.
        RandomSetSeed(seed);
        const int32_t c = 6;
        // A probability of 1 lets every draw pass, but the draw must still be made, since it moves
        // the generator on before the Gaussian pairs.
        EXPECT_LE(RandomFloat(), 1.0f);
        int32_t expected = 0;
        while (expected == 0)
        {
            float second = 0.0f;
            // For c = 6 the mean is 5 * 0.5 + 1.5 = 4 and the spread 3. Values are truncated
            // before the range check, so 6.9 still counts as 6 while 0.9 becomes 0 and is
            // rejected.
            const float first = std::trunc(RandomGaussian(5.0f * 0.5f + 1.5f, 5.0f * 0.5f + 0.5f, &second));
            second = std::trunc(second);
            // The second value of a pair is looked at only if the first does not fit; if neither
            // lies from 1 to 6, a new pair is drawn.
            if (first >= 1.0f && first <= c)
                expected = static_cast<int32_t>(first);
            else if (second >= 1.0f && second <= c)
                expected = static_cast<int32_t>(second);
        }
        // Seeding again puts the generator back where the draws by hand began.
        RandomSetSeed(seed);
        EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(c, 0, -1.0f), expected) << seed;
    }
}

// Without spread each draw gives the same value, so drawing until one fits would never end. The
// count is brought to the nearest end of 1 to c instead: 2 * 1.25 + 1.5 = 4 becomes 3, and -4
// becomes 1.
TEST_F(FlankAttackTest, AMeanOutsideTheRangeWithoutSpreadStillGivesACount)
{
    SetAttackTroopsFlankVars(1.0f, 0.0f, 1.25f); // c = 3: every value is 4
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(3, 0, -1.0f), 3);
    SetAttackTroopsFlankVars(1.0f, 0.0f, -3.0f); // every value is -4.5, truncated -4
    EXPECT_EQ(CAI_Objective_AttackTroops2::FlankTroopCountFor(3, 0, -1.0f), 1);
}

TEST_F(FlankAttackTest, TheWeakestShootersFlankAndGunsStayInTheMain)
{
    const std::vector<SAI_Resource*> troops = Army({0, 0, 2, 0, 1, 0, 0}, 2000.0f, 2000.0f);
    // Index 2 is the gun. Indices 1 and 3 tie at 10 in ranged power, and the melee values, equal
    // to the index, break the tie.
    const float ranged[7] = {30.0f, 10.0f, 1.0f, 10.0f, 5.0f, 40.0f, 50.0f};
    for (size_t k = 0; k < troops.size(); ++k)
    {
        troops[k]->m_fightPower.m_distance = ranged[k];
        troops[k]->m_fightPower.m_melee = static_cast<float>(k);
    }
    // Seven troops with one gun give c = 5, and half of that truncates to 2 flanking troops.
    const int32_t n = CAI_Objective_AttackTroops2::FlankTroopCountFor(7, 1, 0.5f);
    std::vector<SAI_Resource*> main;
    std::vector<SAI_Resource*> flank;
    CAI_Objective_AttackTroops2::SplitTroops(troops, n, main, flank);
    // The gun has the least ranged power but never flanks; of the two at 10 the stronger in melee goes first.
    EXPECT_EQ(flank, (std::vector<SAI_Resource*>{troops[4], troops[3]}));
    // The main group starts with the gun, and the rest follow in rising ranged power: 10, 30, 40,
    // 50.
    EXPECT_EQ(main, (std::vector<SAI_Resource*>{troops[2], troops[1], troops[0], troops[5], troops[6]}));
}

TEST_F(FlankAttackTest, EscortsTakeTwoThenOneGunInTurns)
{
    const std::vector<SAI_Resource*> troops = Army({2, 0, 2, 0, 2, 0, 2, 0, 2, 2}, 1000.0f, 1000.0f);
    std::vector<SAI_Resource*> escorts;
    for (size_t k = 0; k < troops.size(); ++k)
        if (Datos(troops[k]->m_idTropa).m_ClaseTropa == 0)
        {
            // The lambda below casts m_pTroop to CAI_Infantry without a check, so the escorts must
            // have exactly that type.
            troops[k]->m_pTroop = std::make_unique<CAI_Infantry>();
            troops[k]->m_fightPower.m_melee = 10.0f - static_cast<float>(k); // the last is the weakest
            // Melee power falls with the index, so inserting at the front lists the escorts from
            // weakest to strongest, the order in which they are given guns.
            escorts.insert(escorts.begin(), troops[k]);
        }
    CAI_Objective_AttackTroops2::AssignEscorts(troops);
    // Guns in descending troop id: the last made comes first.
    std::vector<SAI_Resource*> guns;
    for (auto it = troops.rbegin(); it != troops.rend(); ++it)
        if (Datos((*it)->m_idTropa).m_ClaseTropa == 2)
            guns.push_back(*it);
    const auto defended = [](SAI_Resource* escort) {
        return static_cast<CAI_Infantry*>(escort->m_pTroop.get())->m_defendedTroops;
    };
    // Six guns go to four escorts as 2, 1, 2 and 1, so the weakest escort takes the first two guns
    // of the list.
    EXPECT_EQ(defended(escorts[0]), (std::vector<SAI_Resource*>{guns[0], guns[1]}));
    EXPECT_EQ(defended(escorts[1]), (std::vector<SAI_Resource*>{guns[2]}));
    EXPECT_EQ(defended(escorts[2]), (std::vector<SAI_Resource*>{guns[3], guns[4]}));
    EXPECT_EQ(defended(escorts[3]), (std::vector<SAI_Resource*>{guns[5]}));
}

TEST_F(FlankAttackTest, FlankPointsStandBesideAndBeforeTheEnemyFacingIt)
{
    const std::vector<SAI_Resource*> troops = Army({0, 0}, 10000.0f, 2000.0f);
    CAI_Objective_AttackTroops2 objective;
    Prepare(objective);
    AddSubGroup(objective, troops);
    const TVector2 from = objective.m_subGroups[0]->m_pSubGroup->Centre();
    // The arguments are x first and y second, so the angle is measured from the +y axis: 0 means
    // straight up towards the enemy.
    const float toward = std::atan2(10000.0f - from.x, 10000.0f - from.y);

    SInterestingPoint point;
    ASSERT_TRUE(objective.FlankPoint(SInterestingPoint::IPT_FRONTAL_FLANK, point));
    EXPECT_EQ(point.m_type, SInterestingPoint::IPT_FRONTAL_FLANK);
    // The frontal point lies at the default flank distance of 3000 from the enemy, on the side the
    // troops come from, hence the y below 10000.
    EXPECT_NEAR(std::hypot(point.m_Point.x - 10000.0f, point.m_Point.y - 10000.0f), 3000.0f, 1.0f);
    EXPECT_LT(point.m_Point.y, 10000.0f);
    EXPECT_NEAR(point.m_fFinalAng, toward, 1e-3f);

    ASSERT_TRUE(objective.FlankPoint(SInterestingPoint::IPT_LEFT_FLANK, point));
    SInterestingPoint right;
    ASSERT_TRUE(objective.FlankPoint(SInterestingPoint::IPT_RIGHT_FLANK, right));
    EXPECT_NEAR(point.m_Point.x + right.m_Point.x, 20000.0f, 200.0f); // mirrored about the enemy
    EXPECT_NEAR(std::hypot(point.m_Point.x - 10000.0f, point.m_Point.y - 10000.0f), 3000.0f, 200.0f);
    // An unknown type fails and still overwrites the output, so the caller is not left with the
    // previous flank point.
    EXPECT_FALSE(objective.FlankPoint(5, point));
    EXPECT_EQ(point.m_type, SInterestingPoint::IPT_INVALID_POINT);
}

// The picket is outside the target group but counts as an enemy all the same: a flank point 500
// units from it breaks the minimum of 1000 and is pushed out to exactly that distance.
TEST_F(FlankAttackTest, AFlankPointKeepsTheMinimumDistanceFromTheNearestEnemy)
{
    const std::vector<SAI_Resource*> troops = Army({0}, 10000.0f, 2000.0f, {{12500.0f, 10000.0f}});
    CAI_Objective_AttackTroops2 objective;
    Prepare(objective);
    AddSubGroup(objective, troops);

    // The flank at (13000, 10000) or (7000, 10000): one lies 500 units from the picket.
    const TVector2 pick = Manager().FindEnemyResource(m_Pickets[0])->m_pos;
    SInterestingPoint left;
    SInterestingPoint right;
    ASSERT_TRUE(objective.FlankPoint(SInterestingPoint::IPT_LEFT_FLANK, left));
    ASSERT_TRUE(objective.FlankPoint(SInterestingPoint::IPT_RIGHT_FLANK, right));
    // The test does not assume which side the picket is on; the flank nearer to it in x is the one
    // that had to move.
    const SInterestingPoint& moved = std::fabs(left.m_Point.x - pick.x) < std::fabs(right.m_Point.x - pick.x) ? left : right;
    EXPECT_NEAR(std::hypot(moved.m_Point.x - pick.x, moved.m_Point.y - pick.y), 1000.0f, 1.0f);
}

TEST_F(FlankAttackTest, AFlankOffTheMapIsNoCandidate)
{
    const std::vector<SAI_Resource*> troops = Army({0}, 10000.0f, 2000.0f);
    CAI_Objective_AttackTroops2 objective;
    Prepare(objective);
    // 40000 units to the side of x = 10000 is far outside the map, so FlankPoint reports failure
    // instead of pulling the point back in.
    objective.m_fDefaultFlankDistance = 40000.0f;
    AddSubGroup(objective, troops);
    SInterestingPoint point;
    EXPECT_FALSE(objective.FlankPoint(SInterestingPoint::IPT_LEFT_FLANK, point));
    EXPECT_FLOAT_EQ(AttackTroops2Shared().H, 2000.0f); // (5000 - 1000) / 2, kept from now on
    objective.m_iEnemy = 99;
    // The distance is usable again, so the failure that follows comes from the enemy id alone,
    // which no group has.
    objective.m_fDefaultFlankDistance = 3000.0f;
    EXPECT_FALSE(objective.FlankPoint(SInterestingPoint::IPT_FRONTAL_FLANK, point));
}

TEST_F(FlankAttackTest, ScoresPunishTakenAndUnsafePointsAndPreferNearOnes)
{
    const std::vector<SAI_Resource*> troops = Army({0, 2, 0}, 10000.0f, 2000.0f);
    // The coefficient sets the price of distance: at 0.01, a point 8000 units away costs 80.
    AttackTroops2Shared().distanceToPointCoef = 0.01f;
    CAI_Objective_AttackTroops2 objective;
    Prepare(objective);
    CAI_SubGroup_AttackTroops& main = AddSubGroup(objective, {troops[0], troops[1]});
    CAI_SubGroup_AttackTroops& flank = AddSubGroup(objective, {troops[2]});
    const TVector2 centre = main.m_pSubGroup->Centre();

    SInterestingPoint left;
    left.m_type = SInterestingPoint::IPT_LEFT_FLANK;
    left.m_Point = {13000.0f, 10000.0f};
    const float distance = std::hypot(13000.0f - centre.x, 10000.0f - centre.y);
    EXPECT_NEAR(objective.ScorePoint(left, main), -0.01f * distance, 0.01f);
    // A point held by another sub-group scores -10000. The holder itself is not punished, so it
    // can keep its point at the next choice.
    flank.m_interestingPoint = left;
    EXPECT_FLOAT_EQ(objective.ScorePoint(left, main), -10000.0f);
    EXPECT_NE(objective.ScorePoint(left, flank), -10000.0f); // its own point
    main.m_interestingPoint = left;
    EXPECT_NEAR(objective.ScorePoint(left, flank), -10000.0f, 0.0f);

    SInterestingPoint feature;
    feature.m_type = SInterestingPoint::IPT_INTERESTING_FEATURE;
    CAI_Interes zone;
    // Two entries here earn the feature 50 points before the distance is taken off.
    feature.m_NearInterests = {&zone, &zone};
    feature.m_Point = {10000.0f, 5000.0f}; // 5000 from the enemy: too close
    EXPECT_FLOAT_EQ(objective.ScorePoint(feature, main), -15000.0f);
    feature.m_Point = {10000.0f, -6000.0f}; // 16000: beyond reach
    EXPECT_FLOAT_EQ(objective.ScorePoint(feature, main), -15000.0f);
    // 7000 units from the enemy lies between the rejected 5000 and 16000, so the feature gets a
    // real score.
    feature.m_Point = {10000.0f, 3000.0f};
    const float near = std::hypot(10000.0f - centre.x, 3000.0f - centre.y);
    EXPECT_NEAR(objective.ScorePoint(feature, main), 50.0f - 0.01f * near, 0.01f);
    // The type is set on the gun in the main group, and one such troop is enough to lift the bonus
    // from 50 to 220.
    Datos(troops[1]->m_idTropa).m_TipoTropa = 0x2000; // a cannon likes high ground near features
    EXPECT_NEAR(objective.ScorePoint(feature, main), 220.0f - 0.01f * near, 0.01f);
    objective.m_iEnemy = 99;
    // With no enemy group the score is the lowest finite float, below the two penalties above.
    EXPECT_FLOAT_EQ(objective.ScorePoint(feature, main), -3.4028235e38f);
}

TEST_F(FlankAttackTest, EachSubGroupTakesItsBestPointAndOneWithoutAnyJoinsTheMain)
{
    const std::vector<SAI_Resource*> troops = Army({0, 0, 0}, 10000.0f, 2000.0f);
    CAI_Objective_AttackTroops2 objective;
    Prepare(objective);
    CAI_SubGroup_AttackTroops& main = AddSubGroup(objective, {troops[0], troops[1]});
    CAI_SubGroup_AttackTroops& flank = AddSubGroup(objective, {troops[2]});
    // Sub-groups choose in order, and a point once taken is penalised for the next. That is why
    // the main gets the front and the flanking group must settle for the left.
    objective.ChooseTargets();
    // Without a distance coefficient the main goes to the front, the flanking group to the first flank.
    EXPECT_EQ(main.m_interestingPoint.m_type, SInterestingPoint::IPT_FRONTAL_FLANK);
    EXPECT_EQ(flank.m_interestingPoint.m_type, SInterestingPoint::IPT_LEFT_FLANK);
    EXPECT_FALSE(main.m_currentPath.m_puntosRuta.empty());

    // Types 0 to 2 are the flank points, so forbidding all three leaves this sub-group with no
    // candidate.
    for (int32_t type = 0; type <= 2; ++type)
    {
        SInterestingPoint forbidden;
        forbidden.m_type = type;
        flank.m_forbiddenPoints.push_back(forbidden);
    }
    // The sub-group is removed in this call and its troop appended to the main, so the flank
    // reference must not be used afterwards.
    objective.ChooseTargets();
    ASSERT_EQ(objective.m_subGroups.size(), 1u);
    EXPECT_EQ(objective.m_subGroups[0]->m_pSubGroup->m_resources,
              (std::vector<SAI_Resource*>{troops[0], troops[1], troops[2]}));
}

TEST_F(FlankAttackTest, PointsAreChosenEveryThirtyFirstRunAndReinforcementsRestartThePlanning)
{
    const std::vector<SAI_Resource*> troops = Army({0, 0, 0}, 10000.0f, 2000.0f);
    // This must come before Init, which copies the value; a later change would not reach the
    // objective.
    Tuning().ATTACK_TROOPS2.FLANK_PROBABILITY = -1.0f; // copied in by Init: no flank, one sub-group
    CAI_Interes interest;
    interest.Init(3, TI_EJERCITO_ENEMIGO);
    interest.m_data.m_idElement = kEnemyGroup;
    interest.m_interestingResources.list = troops;
    CAI_Objective_AttackTroops2 objective;
    ASSERT_TRUE(objective.Init(0, &interest));
    ASSERT_EQ(objective.m_subGroups.size(), 1u);
    EXPECT_EQ(objective.GetState(), 0);
    EXPECT_TRUE(objective.MatchesInterest(&interest));
    EXPECT_FLOAT_EQ(objective.m_fDefaultFlankDistance, 3000.0f);

    objective.Run();
    EXPECT_EQ(objective.m_state, CAI_Objective_AttackTroops2::kAdvancing);
    // The first Run plans, chooses the points and sets the timer to 30. The next thirty runs count
    // it down to 0, and the run that finds it at 0 chooses again.
    EXPECT_EQ(objective.m_uRecalcInterestingPointsTimer, 30u);
    EXPECT_EQ(objective.m_subGroups[0]->m_iEnemyGroup, kEnemyGroup);
    EXPECT_EQ(objective.m_subGroups[0]->m_interestingPoint.m_type, SInterestingPoint::IPT_FRONTAL_FLANK);
    for (int run = 0; run < 30; ++run)
        objective.Run();
    EXPECT_EQ(objective.m_uRecalcInterestingPointsTimer, 0u);
    objective.Run(); // the 31st run after a choice chooses again
    EXPECT_EQ(objective.m_uRecalcInterestingPointsTimer, 30u);

    SAI_Resource newcomer;
    m_pPlayer->m_vReinforcements.push_back(&newcomer);
    // The timer stood at 30 before this Run, so an ordinary one would leave 29. Finding 30 shows
    // that the reinforcement led to a new choice.
    objective.Run();
    EXPECT_TRUE(m_pPlayer->m_vReinforcements.empty());
    EXPECT_EQ(objective.m_state, CAI_Objective_AttackTroops2::kAdvancing); // back through planning
    EXPECT_EQ(objective.m_uRecalcInterestingPointsTimer, 30u);

    Manager().m_enemyGroups.clear();
    // The objective keeps the enemy as an id, so once the group list is empty the lookup fails and
    // so does the objective.
    EXPECT_EQ(objective.GetState(), CAI_Objective::kStateFailed);
}
} // namespace flank_attack_test

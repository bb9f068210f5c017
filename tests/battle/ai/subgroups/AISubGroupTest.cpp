// Sub-groups: their group movement and its options per movement type, planned routes, troops following a path
// one by one with escorts waiting for their guns, the arrival check, and the attack wrapper's states, points
// and artillery test.
#include "../objectives/ObjectiveFixture.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/subgroups/AISubGroup.h"
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"

#include <gtest/gtest.h>

namespace ai_sub_group_test
{
using namespace game;

// Places a gun and its escort at x 2000, with one enemy battalion 2000 to the east, and drives two
// layers over them: the plain sub-group, which turns GoTo and Update into orders, and the attack
// wrapper, whose Run steps a state machine owning a sub-group and a combat. No clock or
// path-following runs here: tests put positions, motion states and ranges in place by hand, then
// call Update or Run and read the resulting state or the messages queued for a troop. Troop data
// and the AI's resource hold separate positions, so a test must move the one its check reads.
class AISubGroupTest : public ObjectiveFixture
{
protected:
    void SetUp() override
    {
        ObjectiveFixture::SetUp();
        m_Gun = Batallon(2, 0, 2000.0f, 2000.0f, true);
        m_Escort = Batallon(0, 0, 2000.0f, 2500.0f, true);
        m_Enemy = Batallon(0, 1, 4000.0f, 2000.0f);
        // The battalions are created before Start, and their resources are looked up only after
        // it; the loop below then lines the resource positions up with the troop data.
        Start();
        for (uint32_t id : {m_Gun, m_Escort})
            Res(id)->m_pos = Datos(id).m_Pos.pos;
        Enemy().m_pos = {4000.0f, 2000.0f};
    }
    void TearDown() override
    {
        // Both objects go before the base fixture is taken down, because an initialised sub-group
        // has a group movement registered with the manager. Left to the member destructors, they
        // would outlive that teardown.
        m_Sub.reset();
        m_Attack.reset();
        ObjectiveFixture::TearDown();
    }
    // The order matters: index 0 is the gun and index 1 the escort in m_currentPathPoint and
    // m_offsetFromPath.
    std::vector<SAI_Resource*> Troops() const { return {Res(m_Gun), Res(m_Escort)}; }
    SAI_Resource& Enemy() const { return *m_pManager->FindEnemyResource(m_Enemy); }
    void Moving(uint32_t id, bool moving)
    {
        // State 2 stands for a troop on the move and 0 for a halted one, which Update treats
        // differently while following a path.
        AI(id)->ChangeState(moving ? 2 : 0, nullptr, StrHandle(), false);
    }
    /// A straight route along z = 2000 through the x values.
    static void Route(game::CPath& path, std::initializer_list<float> xs)
    {
        for (float x : xs)
            path.m_puntosRuta.push_back({{x, 2000.0f}, nullptr});
        // Last x minus first x equals the length only because the points share one z and the
        // values ascend: 2000 to 14000 gives 12000. The list must hold at least one value.
        path.m_len = *(xs.end() - 1) - *xs.begin();
    }

    uint32_t m_Gun = 0;
    uint32_t m_Escort = 0;
    uint32_t m_Enemy = 0;
    std::unique_ptr<CAI_SubGroup> m_Sub = std::make_unique<CAI_SubGroup>();
    std::unique_ptr<CAI_SubGroup_AttackTroops> m_Attack = std::make_unique<CAI_SubGroup_AttackTroops>();
};

TEST_F(AISubGroupTest, TheMovementsOptionsFollowTheMovementType)
{
    ASSERT_TRUE(m_Sub->Init(Troops()));
    CMotorGrupo* movement = m_Sub->Movement();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->GetTroops(), (std::vector<uint32_t>{m_Gun, m_Escort}));
    const CMotorGrupo::SOpciones& options = movement->GetOptions();
    EXPECT_FALSE(options.m_bQuitarOcupadas);
    EXPECT_FALSE(options.m_bSegunda);
    EXPECT_TRUE(options.m_bMantenerVivo);
    EXPECT_TRUE(options.m_bDirectoAlFinal);
    EXPECT_TRUE(options.m_bEsperarTodos);

    struct SCase
    {
        int32_t type;
        bool fifth;
        bool march;
        bool second;
    };
    // Columns after the type are the expected m_bEsperarTodos, m_bDirectoAlFinal and m_bSegunda.
    // Type 0 comes first and must clear the m_bEsperarTodos that Init left true, so the options
    // are rewritten on each GoTo rather than only added to.
    const SCase cases[] = {{0, false, true, false}, {1, true, true, false}, {2, true, false, true}};
    for (const SCase& c : cases)
    {
        m_Sub->GoTo({9000.0f, 9000.0f}, false, false, c.type, nullptr, false, 0.0f); // walking, a long way
        EXPECT_EQ(movement->GetOptions().m_bEsperarTodos, c.fifth) << c.type;
        EXPECT_EQ(movement->GetOptions().m_bDirectoAlFinal, c.march) << c.type;
        EXPECT_EQ(movement->GetOptions().m_bSegunda, c.second) << c.type;
        EXPECT_TRUE(m_Sub->m_bUsandoMotorGrupo);
        EXPECT_EQ(m_Sub->m_command, CAI_SubGroup::kGoing);
    }

    // Shutdown must take exactly one movement off the manager's count; afterwards Update reports
    // false instead of running on a closed sub-group.
    const size_t before = m_pGestor->GetGroupMotorCount();
    m_Sub->Shutdown();
    EXPECT_EQ(m_pGestor->GetGroupMotorCount(), before - 1);
    EXPECT_FALSE(m_Sub->IsInitialised());
    EXPECT_FALSE(m_Sub->Update());
}

TEST_F(AISubGroupTest, APlannedRouteOf5000OrLessIsOneGroupMovementAndALongerOneGoesTroopByTroop)
{
    ASSERT_TRUE(m_Sub->Init(Troops()));
    // The troops stand at z 2000 and 2500, so their middle is (2000, 2250) and this target is 4000
    // away, under the 5000 limit. The planned type is then replaced by kMoveAlongPath, which the
    // group movement carries out.
    m_Sub->GoTo({6000.0f, 2250.0f}, false, false, CAI_SubGroup::kMovePlanned, nullptr, false, 0.0f);
    EXPECT_EQ(m_Sub->m_movementType, CAI_SubGroup::kMoveAlongPath);
    EXPECT_TRUE(m_Sub->m_bUsandoMotorGrupo);
    EXPECT_FALSE(m_Sub->CurrentPath().m_puntosRuta.empty());
    EXPECT_FLOAT_EQ(m_Sub->Movement()->GetTarget().pos.x, 6000.0f);
    const size_t sent = To(m_Gun).size();

    // Now 14000 away, so the type stays planned, the group movement is dropped and each troop
    // starts at path point 0 with an order of its own.
    m_Sub->GoTo({16000.0f, 2250.0f}, false, false, CAI_SubGroup::kMovePlanned, nullptr, false, 0.0f);
    EXPECT_EQ(m_Sub->m_movementType, CAI_SubGroup::kMovePlanned);
    EXPECT_FALSE(m_Sub->m_bUsandoMotorGrupo);
    EXPECT_GT(m_Sub->CurrentPath().m_len, 5000.0f);
    ASSERT_EQ(To(m_Gun).size(), sent + 1);
    EXPECT_EQ(To(m_Gun).back().m_uMsg, 12u);
    EXPECT_EQ(m_Sub->m_currentPathPoint, (std::vector<int32_t>{0, 0}));
}

TEST_F(AISubGroupTest, AnEscortWaitsAtThePathPointOfTheGunItProtects)
{
    auto agent = std::make_unique<CAI_Infantry>();
    // This list is what ties the escort to the gun; the waiting checked below follows from it.
    agent->m_defendedTroops = {Res(m_Gun)};
    Res(m_Escort)->m_pTroop = std::move(agent);
    ASSERT_TRUE(m_Sub->Init(Troops()));
    game::CPath path;
    Route(path, {2000.0f, 6000.0f, 10000.0f, 14000.0f});
    // A ready-made path sends the troops one by one even with the direct type. The closing 1.0 is
    // the final heading, seen again in the last order.
    m_Sub->GoTo({14000.0f, 2000.0f}, false, true, CAI_SubGroup::kMoveDirect, &path, true, 1.0f);
    EXPECT_FALSE(m_Sub->m_bUsandoMotorGrupo);
    EXPECT_EQ(m_Sub->m_currentPathPoint, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(To(m_Gun).size(), 1u);
    EXPECT_EQ(To(m_Escort).size(), 1u);
    // Where troop i stands on path point k: the point plus its place in the layout.
    const auto at = [&](size_t i, size_t k) { return path.m_puntosRuta[k].pos + m_Sub->m_offsetFromPath[i]; };
    // Both must count as moving, since a halted troop is sent to its target again and that would
    // upset the message counts below.
    Moving(m_Gun, true);
    Moving(m_Escort, true);

    Res(m_Gun)->m_pos = at(0, 0);
    Res(m_Escort)->m_pos = at(1, 0);
    EXPECT_TRUE(m_Sub->Update());
    EXPECT_EQ(m_Sub->m_currentPathPoint, (std::vector<int32_t>{1, 1}));

    // The escort reaches point 1 while the gun is still at point 0.
    Res(m_Escort)->m_pos = at(1, 1);
    m_Sub->Update();
    EXPECT_EQ(m_Sub->m_currentPathPoint, (std::vector<int32_t>{1, 1})) << "the escort waits for its gun";
    // One order from GoTo and one for point 1; waiting adds none.
    EXPECT_EQ(To(m_Escort).size(), 2u);

    // The gun's arrival at point 1 releases both within the same Update, the escort having stood
    // there already.
    Res(m_Gun)->m_pos = at(0, 1);
    m_Sub->Update();
    EXPECT_EQ(m_Sub->m_currentPathPoint, (std::vector<int32_t>{2, 2}));

    Res(m_Gun)->m_pos = at(0, 2);
    m_Sub->Update();
    // Index 3 is the last of the four points, so this order carries the heading as well.
    ASSERT_EQ(m_Sub->m_currentPathPoint[0], 3);
    const sMsg last = To(m_Gun).back();
    EXPECT_EQ(last.m_uMsg, 13u) << "the last point with the final heading";
    EXPECT_NEAR(MsgParamToFloat(last.m_P1), at(0, 3).x, 1.0f);
    EXPECT_FLOAT_EQ(MsgParamToFloat(last.m_P4), 1.0f);

    Moving(m_Escort, false);
    const size_t sent = To(m_Escort).size();
    m_Sub->Update();
    EXPECT_EQ(To(m_Escort).size(), sent + 1) << "a halted troop is sent to its target again";
}

TEST_F(AISubGroupTest, TroopsThatStopped3500ShortAreSentAgainAndAt2500TheSubGroupIsIdle)
{
    ASSERT_TRUE(m_Sub->Init(Troops()));
    const TVector2 target{12000.0f, 9000.0f};
    m_Sub->GoTo(target, true, false, CAI_SubGroup::kMoveDirect, nullptr, false, 0.0f);
    // The arrival check is fed through the troop data's centre here, not through the resource
    // position used in the path test. The movement is stopped by hand in both rounds, so only the
    // distance differs: 3500 is too far, 2500 is close enough.
    for (uint32_t id : {m_Gun, m_Escort})
        Datos(id).m_Center = {target.x - 3500.0f, target.y};
    m_Sub->Movement()->Stop();
    m_Sub->Update();
    EXPECT_EQ(m_Sub->m_command, CAI_SubGroup::kGoing);
    EXPECT_FALSE(m_Sub->Movement()->IsStopped()) << "sent to the target again";

    for (uint32_t id : {m_Gun, m_Escort})
        Datos(id).m_Center = {target.x - 2500.0f, target.y};
    m_Sub->Movement()->Stop();
    m_Sub->Update();
    EXPECT_EQ(m_Sub->m_command, CAI_SubGroup::kIdle);
    // Going idle also clears the target.
    EXPECT_FLOAT_EQ(m_Sub->m_posToGo.x, 0.0f);
    EXPECT_TRUE(m_Sub->ArrivedOrIdle());
}

TEST_F(AISubGroupTest, AFeatureLeftBehindIsForbiddenButAFlankIsNot)
{
    SInterestingPoint feature;
    feature.m_type = SInterestingPoint::IPT_INTERESTING_FEATURE;
    feature.m_Point = {5000.0f, 5000.0f};
    // Same type, different place: forbidding one and allowing the other shows that points are told
    // apart by position too.
    SInterestingPoint other = feature;
    other.m_Point = {7000.0f, 5000.0f};
    SInterestingPoint left;
    left.m_type = SInterestingPoint::IPT_LEFT_FLANK;
    SInterestingPoint right = left;
    right.m_type = SInterestingPoint::IPT_RIGHT_FLANK;

    m_Attack->SetInterestingPoint(left);
    m_Attack->SetInterestingPoint(right);
    EXPECT_TRUE(m_Attack->m_forbiddenPoints.empty());
    m_Attack->SetInterestingPoint(feature);
    m_Attack->SetInterestingPoint(feature);
    EXPECT_TRUE(m_Attack->m_forbiddenPoints.empty()) << "the same feature again";
    // A feature becomes forbidden only when a different point replaces it; the new current point
    // stays allowed.
    m_Attack->SetInterestingPoint(other);
    EXPECT_FALSE(m_Attack->IsPointAllowed(feature));
    EXPECT_TRUE(m_Attack->IsPointAllowed(other));
    EXPECT_TRUE(m_Attack->IsPointAllowed(left));
    EXPECT_STREQ(InterestingPointTypeName(right.m_type), "IPT_RIGHT_FLANK");
    EXPECT_STREQ(InterestingPointTypeName(-1), "IPT_INVALID_POINT");
}

TEST_F(AISubGroupTest, TheAttackWrapperApproachesItsFlankTakesPositionAndFightsWhenLaunched)
{
    ASSERT_TRUE(m_Attack->Init(Troops(), 7u));
    EXPECT_EQ(m_Attack->m_uId, 7u);
    EXPECT_EQ(m_Attack->m_pCombat->m_resources.size(), 2u);
    SInterestingPoint flank;
    flank.m_type = SInterestingPoint::IPT_LEFT_FLANK;
    flank.m_Point = {12000.0f, 2000.0f};
    flank.m_fFinalAng = 0.5f;
    m_Attack->SetInterestingPoint(flank);

    // The first Run only enters the approach; the move order comes with the next one.
    EXPECT_TRUE(m_Attack->Run());
    EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kApproach);
    m_Attack->Run();
    CAI_SubGroup& sub = *m_Attack->m_pSubGroup;
    EXPECT_EQ(sub.m_command, CAI_SubGroup::kGoing);
    EXPECT_TRUE(sub.m_bGoRunning) << "flanks are taken running";
    EXPECT_TRUE(sub.m_bProtectArtilleries);
    EXPECT_FLOAT_EQ(sub.m_fFinalAngle, 0.5f);

    // Only the escort is brought up, to 2000 from the flank, while the gun stays 10000 away: one
    // troop near the point is enough to be in position.
    Res(m_Escort)->m_pos = {10000.0f, 2000.0f};
    m_Attack->Run();
    EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kInPosition);
    m_Attack->Run();
    EXPECT_TRUE(m_Attack->m_bObjectiveReached);
    EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kInPosition) << "nothing to fight";

    CAI_EnemyGroup& group = *Manager().m_enemyGroups.emplace_back(std::make_unique<CAI_EnemyGroup>());
    group.m_id = 5;
    group.m_center = {15000.0f, 3000.0f};
    // The wrapper finds its target by this id, which must match the group's m_id; the group's
    // centre then becomes the place to go when idle.
    m_Attack->m_iEnemyGroup = 5;
    m_Attack->LaunchAttack();
    m_Attack->Run();
    EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kFight);
    EXPECT_FALSE(m_Attack->Run()) << "a fight step reports false";
    EXPECT_EQ(m_Attack->m_pCombat->m_state, CAI_Combat::kFighting);
    EXPECT_TRUE(m_Attack->m_pCombat->m_objLookForTroopsOutOfRange);
    EXPECT_TRUE(m_Attack->m_pCombat->m_bHasPointToGoWhenIdle);
    EXPECT_FLOAT_EQ(m_Attack->m_pCombat->m_pointToGoWhenIdle.x, 15000.0f);
    EXPECT_EQ(sub.m_command, CAI_SubGroup::kIdle);
    // Launched again during the fight, the attack sets the sub-group moving at once, without a Run
    // in between.
    m_Attack->LaunchAttack();
    EXPECT_EQ(sub.m_command, CAI_SubGroup::kGoing) << "no enemy in sight: off to the group";
    EXPECT_FLOAT_EQ(sub.m_posToGo.y, 3000.0f);

    m_Attack->Stop();
    EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kIdle);
    EXPECT_EQ(m_Attack->m_pCombat->m_state, CAI_Combat::kIdle);
    EXPECT_EQ(To(m_Gun).back().m_uMsg, 9u) << "halted on leaving the fight";
}

TEST_F(AISubGroupTest, AnInvalidPointIsNeverReached)
{
    ASSERT_TRUE(m_Attack->Init(Troops(), 1u));
    // The state is forced because no interesting point was set; repeated steps must neither arrive
    // nor issue a move.
    m_Attack->m_state = CAI_SubGroup_AttackTroops::kApproach;
    for (int i = 0; i < 3; ++i)
    {
        m_Attack->Run();
        EXPECT_EQ(m_Attack->m_state, CAI_SubGroup_AttackTroops::kApproach);
    }
    EXPECT_EQ(m_Attack->m_pSubGroup->m_command, CAI_SubGroup::kIdle) << "no move towards no point";
}

TEST_F(AISubGroupTest, GunsOpenFireOnlyOnATargetThatCannotReachThem)
{
    ASSERT_TRUE(m_Attack->Init({Res(m_Gun)}, 1u));
    // Gun and enemy are 2000 apart. A reach of 3000 against 500 qualifies; an enemy reach of 2500
    // covers the distance and rules the target out, as does a gun reach of 1500, which falls
    // short.
    Datos(m_Gun).m_fRngDis3 = 3000.0f;
    svcDatosTropa& enemy = Datos(m_Enemy);
    enemy.m_fRngDis1 = enemy.m_fRngDis2 = enemy.m_fRngDis3 = 500.0f;
    Res(m_Gun)->m_enemiesInRange = {&Enemy()};
    EXPECT_TRUE(m_Attack->ArtilleryHasSafeTarget());

    enemy.m_fRngDis3 = 2500.0f;
    EXPECT_FALSE(m_Attack->ArtilleryHasSafeTarget()) << "it would fire back";

    enemy.m_fRngDis3 = 500.0f;
    Datos(m_Gun).m_fRngDis3 = 1500.0f;
    EXPECT_FALSE(m_Attack->ArtilleryHasSafeTarget()) << "out of the gun's reach";

    Datos(m_Gun).m_fRngDis3 = 3000.0f;
    m_Attack->m_bObjectiveReached = true;
    m_Attack->m_state = CAI_SubGroup_AttackTroops::kInPosition;
    // Set to true beforehand so the final check proves that Run cleared it: guns firing from their
    // position do not look for troops out of range, unlike a launched attack.
    m_Attack->m_pCombat->m_objLookForTroopsOutOfRange = true;
    m_Attack->Run();
    EXPECT_EQ(m_Attack->m_pCombat->m_state, CAI_Combat::kFighting);
    EXPECT_FALSE(m_Attack->m_pCombat->m_objLookForTroopsOutOfRange);
}
} // namespace ai_sub_group_test

// The battle AI's queries: orderings of interests and resources, influence, group masks, graph lookups, the
// terrain survey, the interest search, fight-power sums, the class filters and the zone stream.
#include "battle/troops/aiqueries/AIQueries.h"

#include "AIQueryFixture.h"
#include "battle/ai/player/AIEvent.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace game;

// Orderings on interests: the kind's rank first, the priority within one kind.
struct SInterestOrderCase
{
    const char* name;
    // Kinds are compared by a rank, with priority as the second key inside one kind.
    int32_t kindA;
    float priorityA;
    int32_t kindB;
    float priorityB;
    // The expected answer of the comparison called with a before b.
    bool aFirst;
};

class InterestOrderTest : public ::testing::TestWithParam<SInterestOrderCase>
{
};

// The comparison is used as a sort predicate, so equal interests must give false; a true for both
// directions would break the strict ordering that the standard sorts require.
TEST_P(InterestOrderTest, RanksKindsThenPriorities)
{
    const SInterestOrderCase& c = GetParam();
    CAI_Interes a;
    a.m_type = c.kindA;
    a.m_priority = c.priorityA;
    CAI_Interes b;
    b.m_type = c.kindB;
    b.m_priority = c.priorityB;
    EXPECT_EQ(InterestPriorityOrder(&a, &b), c.aFirst);
}

// A priority of 9 does not lift kind 6 above kind 3. Kinds 9 and 10 have no rank and tie even with
// priorities 0 and 5, because priorities count only within one kind.
INSTANTIATE_TEST_SUITE_P(
    Cases, InterestOrderTest,
    ::testing::Values(SInterestOrderCase{"OccupiedBuildingBeforeParapetWhateverPriority", 3, 0.0f, 6, 9.0f,
                                         true},
                      SInterestOrderCase{"ParapetAfterOccupiedBuilding", 6, 9.0f, 3, 0.0f, false},
                      SInterestOrderCase{"SameKindLargerPriorityFirst", 4, 2.0f, 4, 1.0f, true},
                      SInterestOrderCase{"SameKindSmallerPriorityAfter", 4, 1.0f, 4, 2.0f, false},
                      SInterestOrderCase{"SameKindEqualPriorityNeither", 4, 1.0f, 4, 1.0f, false},
                      SInterestOrderCase{"HighGroundBeforeBridge", 4, 0.0f, 7, 5.0f, true},
                      SInterestOrderCase{"DifficultPassBeforeUnrankedKind", 5, 0.0f, 10, 5.0f, true},
                      SInterestOrderCase{"UnrankedKindsTie", 9, 0.0f, 10, 5.0f, false}),
    CaseName<SInterestOrderCase>);

// Influence falloff between the player's inner radius 1000 and outer radius 3000.
struct SFalloffCase
{
    const char* name;
    // Distance from the source to the asked point; the point itself is derived from it in the
    // test.
    float distance;
    float expected;
};

class InfluenceFalloffTest : public ProcTreeFixture, public ::testing::WithParamInterface<SFalloffCase>
{
};

// The falloff function receives no radii, so they are set on the fake player, which must stay
// alive until the call.
TEST_P(InfluenceFalloffTest, SmoothStepBetweenRadii)
{
    CFakeAIPlayer ai(nullptr);
    ai.Player().m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.INNER_RADIUS = 1000.0f;
    ai.Player().m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.OUTER_RADIUS = 3000.0f;
    const SInfluenceSource source{{500.0f, 200.0f}, 8.0f};
    // The factors 0.6 and 0.8 give a direction of length 1, since 0.36 + 0.64 = 1. The point
    // therefore lies exactly at the row's distance while both axes take part.
    const TVector2 point{500.0f + GetParam().distance * 0.6f, 200.0f + GetParam().distance * 0.8f};
    EXPECT_NEAR(InfluenceFalloff(point, source), GetParam().expected, 1e-4f);
}

// With t = (3000 - distance) / 2000 held between 0 and 1, the expected value is 8 * t * t * (3 -
// 2t). At 2500, t is 0.25 and the factor is 0.0625 * 2.5 = 0.15625, which gives 1.25.
INSTANTIATE_TEST_SUITE_P(Cases, InfluenceFalloffTest,
                         ::testing::Values(SFalloffCase{"AtTheSource", 0.0f, 8.0f},
                                           SFalloffCase{"AtTheInnerRadius", 1000.0f, 8.0f},
                                           SFalloffCase{"Halfway", 2000.0f, 4.0f},
                                           SFalloffCase{"QuarterFromOuter", 2500.0f, 8.0f * 0.15625f},
                                           SFalloffCase{"AtTheOuterRadius", 3000.0f, 0.0f},
                                           SFalloffCase{"Beyond", 5000.0f, 0.0f}),
                         CaseName<SFalloffCase>);

class AIQueriesTest : public AIQueryFixture
{
};

// The first own source counts in full with 5. The second is 2000 away, halfway between the radii,
// and gives half of 2. The enemy at 500 is inside the inner radius and takes off its full 3,
// leaving 3.
TEST_F(AIQueriesTest, InfluenceAtSubtractsTheEnemy)
{
    m_pAI->Player().m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.INNER_RADIUS = 1000.0f;
    m_pAI->Player().m_srvDatosAIBatalla.FIGHTPOWER_INFLUENCE.OUTER_RADIUS = 3000.0f;
    const SInfluenceSource own[] = {{{0.0f, 0.0f}, 5.0f}, {{2000.0f, 0.0f}, 2.0f}};
    const SInfluenceSource enemy[] = {{{0.0f, 500.0f}, 3.0f}};
    EXPECT_NEAR(InfluenceAt({0.0f, 0.0f}, own, enemy), 5.0f + 1.0f - 3.0f, 1e-5f);
}

// The horse has by far the largest power, 50, yet sorts last because it can neither fire nor is
// artillery. The guns are also created without permission to fire but keep their power of 3.
TEST_F(AIQueriesTest, TotalPowerCountsMeleeOnlyBattalionsAsNothingAndBreaksTiesById)
{
    SAI_Resource& horse = AddTroop(1, false, 50.0f);
    SAI_Resource& weakRifles = AddTroop(0, true, 0.5f);
    SAI_Resource& gunsA = AddTroop(2, false, 3.0f);
    SAI_Resource& gunsB = AddTroop(2, false, 3.0f);
    EXPECT_TRUE(TotalPowerOrder(&weakRifles, &horse));
    EXPECT_FALSE(TotalPowerOrder(&horse, &weakRifles));
    // The tie below is decided by the smaller identifier, so the test first makes sure that the
    // guns were numbered in creation order.
    ASSERT_LT(gunsA.m_idTropa, gunsB.m_idTropa);
    EXPECT_TRUE(TotalPowerOrder(&gunsA, &gunsB));
    EXPECT_FALSE(TotalPowerOrder(&gunsB, &gunsA));

    // gunsB stands before gunsA on purpose: a stable sort would keep that order if the comparison
    // treated them as equal.
    std::vector<SAI_Resource*> list{&horse, &gunsB, &weakRifles, &gunsA};
    std::stable_sort(list.begin(), list.end(), TotalPowerOrder);
    EXPECT_EQ(list, (std::vector<SAI_Resource*>{&gunsA, &gunsB, &weakRifles, &horse}));
}

// The horse is given the longest range, 9000, to show that a battalion limited to melee still goes
// behind both rifles.
TEST_F(AIQueriesTest, RangeOrderUsesTheBaseRangeAndCountsMeleeOnlyAsNothing)
{
    SAI_Resource& horse = AddTroop(1, false);
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& longRifles = AddTroop(0, true);
    DatosOf(horse).m_fRngDis3Orig = 9000.0f;
    DatosOf(rifles).m_fRngDis3Orig = 1000.0f;
    DatosOf(longRifles).m_fRngDis3Orig = 2000.0f;
    // Confirms that the field set above really feeds the base range; otherwise the sorted order
    // would prove nothing.
    ASSERT_GT(BaseMaxRange(TropaOf(longRifles)), BaseMaxRange(TropaOf(rifles)));
    std::vector<SAI_Resource*> list{&horse, &rifles, &longRifles};
    std::stable_sort(list.begin(), list.end(), RangeOrder);
    EXPECT_EQ(list, (std::vector<SAI_Resource*>{&longRifles, &rifles, &horse}));
}

// The mask starts with twenty bits set and members take bits away. Infantry with cavalry lose
// 0x21800, which is bits 11, 12 and 17, and a group with artillery also loses 0x400, bit 10. The
// resource without a battalion changes nothing.
TEST_F(AIQueriesTest, GroupPassabilityMask)
{
    EXPECT_EQ(GroupPassabilityMask({}), 0xFFFFFu);
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& horse = AddTroop(1, false);
    SAI_Resource& guns = AddTroop(2, false);
    SAI_Resource& none = m_pAI->AddResource(nullptr, 7);
    const std::vector<SAI_Resource*> open{&rifles, &horse, &none};
    EXPECT_EQ(GroupPassabilityMask(open), 0xDE7FFu);
    const std::vector<SAI_Resource*> withGuns{&rifles, &guns};
    EXPECT_EQ(GroupPassabilityMask(withGuns), 0xDE3FFu);
}

// Runs each filter over the same list and compares the exact result, so the order of the input
// must be kept too.
TEST_F(AIQueriesTest, FilterByClassAndFire)
{
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& pikes = AddTroop(0, false);
    SAI_Resource& horse = AddTroop(1, false);
    SAI_Resource& carbines = AddTroop(1, true);
    SAI_Resource& guns = AddTroop(2, false);
    SAI_Resource& none = m_pAI->AddResource(nullptr, 9);
    const std::vector<SAI_Resource*> all = m_pAI->Resources();
    // Gives each filter a fresh output list, so results of one check cannot carry over into the
    // next.
    const auto pick = [&](auto filter)
    {
        std::vector<SAI_Resource*> out;
        filter(out);
        return out;
    };
    using TList = std::vector<SAI_Resource*>;
    EXPECT_EQ(pick([&](TList& o) { SelectInfantry(all, false, o); }), (TList{&rifles, &pikes}));
    EXPECT_EQ(pick([&](TList& o) { SelectCavalry(all, false, o); }), (TList{&horse, &carbines}));
    EXPECT_EQ(pick([&](TList& o) { SelectArtillery(all, false, o); }), (TList{&guns}));
    // The guns appear neither here nor among the firing troops: these two filters leave artillery
    // out.
    EXPECT_EQ(pick([&](TList& o) { SelectMeleeOnlyTroops(all, o); }), (TList{&pikes, &horse}));
    EXPECT_EQ(pick([&](TList& o) { SelectFiringTroops(all, o); }), (TList{&rifles, &carbines}));
    // Selecting by a member's value reads the resource alone, so it also finds the entry that has
    // no battalion.
    EXPECT_EQ(
        pick([&](TList& o) { SelectByKey<SAI_Resource, uint32_t>(all, &SAI_Resource::m_idTropa, 9u, o); }),
        (TList{&none}));

    // A sally from a garrison is busy: left out unless asked for.
    UseFakeState<kTropaMelee>();
    // The garrison sally needs both the melee state and a building number, which is why the next
    // line sets the building as well.
    AI(DatosOf(pikes).m_uIDTropa)->ChangeState(kTropaMelee, nullptr, StrHandle(), true);
    DatosOf(pikes).m_idEdificio = 3;
    ASSERT_TRUE(IsTroopInGarrisonMelee(TropaOf(pikes)));
    EXPECT_EQ(pick([&](TList& o) { SelectInfantry(all, false, o); }), (TList{&rifles}));
    EXPECT_EQ(pick([&](TList& o) { SelectInfantry(all, true, o); }), (TList{&rifles, &pikes}));

    // The dead go, and so do identifiers nobody knows.
    Datos(DatosOf(rifles).m_uIDTropa).m_VidaActual = 0;
    // The resource without a battalion is dropped together with the dead rifles.
    EXPECT_EQ(pick([&](TList& o) { SelectLiving(all, o); }), (TList{&pikes, &horse, &carbines, &guns}));
    // The result follows the order of these identifiers and not that of the resource list: guns
    // come before horse, the dead rifles and the unknown 12345 are skipped.
    const uint32_t ids[] = {DatosOf(guns).m_uIDTropa, DatosOf(rifles).m_uIDTropa, 12345u,
                            DatosOf(horse).m_uIDTropa};
    EXPECT_EQ(pick([&](TList& o) { SelectLivingById(ids, o); }), (TList{&guns, &horse}));
}

// Walks one battalion through melee, garrison post and garrison melee, checking at each step which
// predicates turn true.
TEST_F(AIQueriesTest, GarrisonPredicatesFollowTheState)
{
    SAI_Resource& pikes = AddTroop(0, false);
    CTropaBase& tropa = TropaOf(pikes);
    EXPECT_FALSE(IsInMelee(tropa));
    EXPECT_FALSE(HasGarrisonTarget(tropa));
    // The fake states are set up before the agent changes into any of them.
    UseFakeState<kTropaMelee>();
    UseFakeState<kTropaApostar>();
    UseFakeState<kTropaMeleeApostado>();
    CTropaAI* ai = AI(DatosOf(pikes).m_uIDTropa);
    ai->ChangeState(kTropaMelee, nullptr, StrHandle(), true);
    EXPECT_TRUE(IsInMelee(tropa));
    EXPECT_FALSE(IsTroopInGarrisonMelee(tropa)); // a melee in the open
    EXPECT_EQ(GetAgentAction(tropa), static_cast<uint32_t>(kTropaMelee));

    // Being posted is not yet fighting: without an enemy and without the melee substate both
    // predicates stay false.
    ai->ChangeState(kTropaApostar, nullptr, StrHandle(), true);
    EXPECT_FALSE(IsFightingFromGarrison(tropa));
    EXPECT_FALSE(HasGarrisonTarget(tropa));
    // The target predicate needs the posted state and an enemy identifier together.
    DatosOf(pikes).m_EnemigoID = 77;
    EXPECT_TRUE(HasGarrisonTarget(tropa));
    // Here the substate changes inside the posted state, which stays current; fighting from a
    // garrison is read from that substate.
    ai->GetState()->ChangeSubState(kTropaMeleeApostado, nullptr, StrHandle(), false);
    EXPECT_TRUE(IsFightingFromGarrison(tropa));
}

// The question must be answered with false both when the building cannot be found and when no AI
// player exists. The player is destroyed last because nothing after it may use the fixture's AI.
TEST_F(AIQueriesTest, ModuleGarrisonNeedsAnExistingBuilding)
{
    EXPECT_FALSE(IsModuleGarrisoned(0, 0)); // the fake player has no map objects
    m_pAI.reset();
    EXPECT_FALSE(IsModuleGarrisoned(0, 0)); // no player at all
}

// Each component is the base plus the sum over the list: melee is 1 + 2, post 0.5 + 1. The
// resources have no battalion, so the sum relies on the stored powers alone.
TEST_F(AIQueriesTest, FightPowerOfStartsFromTheBaseAndKeepsTheGlobalValue)
{
    m_pAI->Player().m_baseFightPower.m_melee = 1.0f;
    m_pAI->Player().m_baseFightPower.m_post = 0.5f;
    SAI_Resource& a = m_pAI->AddResource(nullptr, 1);
    SAI_Resource& b = m_pAI->AddResource(nullptr, 2);
    a.m_fightPower.m_melee = 2.0f;
    a.m_fightPower.m_charge = 4.0f;
    b.m_fightPower.m_distance = 3.0f;
    b.m_fightPower.m_post = 1.0f;
    const std::vector<SAI_Resource*> list{&a, &b};
    const SAI_FightPower sum = FightPowerOf(list);
    EXPECT_FLOAT_EQ(sum.m_melee, 3.0f);
    EXPECT_FLOAT_EQ(sum.m_charge, 4.0f);
    EXPECT_FLOAT_EQ(sum.m_distance, 3.0f);
    EXPECT_FLOAT_EQ(sum.m_post, 1.5f);
    // The global value is worked out from the summed parts, half of melee plus charge and then
    // distance: (3 + 4) / 2 + 3 = 6.5. Post does not enter it.
    EXPECT_FLOAT_EQ(sum.m_global, (3.0f + 4.0f) / 2.0f + 3.0f);
    EXPECT_FLOAT_EQ(FightPowerOf({}).m_melee, 1.0f); // the base alone
}

// An empty graph has no nearest node, so null is the answer there; with any node present, a point
// outside all of them still gets one.
TEST_F(AIQueriesTest, FindGraphNodeTakesTheFirstContainingElseTheNearest)
{
    CAI_Graph& graph = m_pAI->Graph();
    EXPECT_EQ(FindGraphNode({5.0f, 5.0f}, graph), nullptr);
    // The squares start at the given corner: the first covers x from 0 to 100 and the second from
    // 50 to 150, so they share the strip from 50 to 100.
    CAI_GraphNode& first = m_pAI->AddSquareNode(1, 0.0f, 0.0f, 100.0f);
    CAI_GraphNode& overlapping = m_pAI->AddSquareNode(2, 50.0f, 0.0f, 100.0f);
    CAI_GraphNode& far = m_pAI->AddSquareNode(3, 1000.0f, 0.0f, 100.0f);
    // x = 75 lies in both squares and the one added earlier wins; x = 125 lies in the second
    // alone.
    EXPECT_EQ(FindGraphNode({75.0f, 50.0f}, graph), &first);
    EXPECT_EQ(FindGraphNode({125.0f, 50.0f}, graph), &overlapping);
    // x = 900 is 100 short of the far square but 750 past the overlapping one.
    EXPECT_EQ(FindGraphNode({900.0f, 50.0f}, graph), &far);
    EXPECT_EQ(FindGraphNode({-10.0f, 50.0f}, graph), &first);
}

// Links are given as node identifiers, and the distance runs along them from centre to centre.
TEST_F(AIQueriesTest, GraphDistanceFollowsTheLinks)
{
    CAI_Graph& graph = m_pAI->Graph();
    // A row 0-1-2 of 100-unit squares linked in order, and 3 linked to nobody.
    CAI_GraphNode& a = m_pAI->AddSquareNode(10, 0.0f, 0.0f, 100.0f, {11});
    CAI_GraphNode& b = m_pAI->AddSquareNode(11, 100.0f, 0.0f, 100.0f, {10, 12});
    // Identifier 99 belongs to no node; the search has to step over such a link.
    CAI_GraphNode& c = m_pAI->AddSquareNode(12, 200.0f, 0.0f, 100.0f, {11, 99});
    CAI_GraphNode& island = m_pAI->AddSquareNode(13, 500.0f, 0.0f, 100.0f);
    (void)b;
    // Inside the target node the distance is the straight line to its centre, from x = 10 to x =
    // 50.
    EXPECT_FLOAT_EQ(GraphDistance({10.0f, 50.0f}, a, graph), 40.0f);
    // Two links of 100 each between centres. The offset of the point inside its own node is not
    // added, since the straight line to this centre would be 240.
    EXPECT_FLOAT_EQ(GraphDistance({10.0f, 50.0f}, c, graph), 200.0f);
    // The largest float stands for unreachable, and the empty graph below gives the same answer.
    EXPECT_FLOAT_EQ(GraphDistance({10.0f, 50.0f}, island, graph), 3.4028235e38f);
    CAI_Graph empty;
    EXPECT_FLOAT_EQ(GraphDistance({10.0f, 50.0f}, a, empty), 3.4028235e38f);
}

TEST_F(AIQueriesTest, GraphNodeBookkeeping)
{
    CAI_Graph& graph = m_pAI->Graph();
    CAI_GraphNode& node = m_pAI->AddSquareNode(1, 0.0f, 0.0f, 100.0f);
    EXPECT_EQ(graph.FindNode(1), &node);
    EXPECT_EQ(graph.FindNode(2), nullptr);
    // A node counts as visited when its stamp equals the graph's pass number, so raising that
    // number forgets all visits without touching the nodes.
    node.m_dwVisita = graph.m_magicNumber;
    EXPECT_TRUE(graph.IsVisitedInPass(node));
    ++graph.m_magicNumber;
    EXPECT_FALSE(graph.IsVisitedInPass(node));

    SAI_Resource& own = m_pAI->AddResource(nullptr, 1);
    SAI_Resource& enemy = m_pAI->AddResource(nullptr, 2);
    // The flag decides which of the node's two lists receives the resource, so it must be set
    // before the resource is added.
    enemy.m_flg = SAI_Resource::kEnemy;
    node.AddResource(&own);
    node.AddResource(&enemy);
    EXPECT_EQ(node.m_resources, (std::vector<SAI_Resource*>{&own}));
    EXPECT_EQ(node.m_enemyResources, (std::vector<SAI_Resource*>{&enemy}));
    // Leaving takes only the resource and finds the list to clean through this pointer, so the
    // pointer has to name the node that holds it.
    own.m_node = &node;
    CAI_Graph::LeaveGraphNode(own);
    EXPECT_TRUE(node.m_resources.empty());
    SAI_Resource& homeless = m_pAI->AddResource(nullptr, 3);
    CAI_Graph::LeaveGraphNode(homeless); // no node: nothing to do

    // Identifiers are appended: the 5 already in the list stays in front, and own and enemy
    // resources are both collected.
    std::vector<uint32_t> ids{5};
    const SAI_Resource* const list[] = {&own, &enemy};
    CollectNodeIds(list, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 1, 2}));
}

/// A ground whose height is x / 1000 + z / 100000, remembering where it was asked.
class CSurveyGround final : public IGroundSource
{
public:
    // With no terrain object the survey must rely on the height query alone.
    CGrxTerrain* GetTerrain() const override { return nullptr; }
    float GetGroundHeightAt(float x, float z) const override
    {
        m_Xs.push_back(x);
        m_Zs.push_back(z);
        return x / 1000.0f + z / 100000.0f;
    }
    // Mutable because the height query is const, yet has to record where it was asked.
    mutable std::vector<float> m_Xs;
    mutable std::vector<float> m_Zs;
};

// The samples sit in the middle of 1500-unit cells: 750, 2250 and so on up to 74250, fifty along
// each axis.
TEST(AIGraphSurveyTest, MeasuresTheTerrainOnAFiftyByFiftyGrid)
{
    CSurveyGround ground;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float mean = 0.0f;
    CAI_Graph::MeasureTerrainHeights(&ground, minimum, maximum, mean);
    ASSERT_EQ(ground.m_Xs.size(), 2500u);
    std::vector<float> xs = ground.m_Xs;
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    ASSERT_EQ(xs.size(), 50u);
    for (size_t i = 0; i < xs.size(); ++i)
        EXPECT_FLOAT_EQ(xs[i], 750.0f + 1500.0f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(*std::min_element(ground.m_Zs.begin(), ground.m_Zs.end()), 750.0f);
    EXPECT_FLOAT_EQ(*std::max_element(ground.m_Zs.begin(), ground.m_Zs.end()), 750.0f + 49.0f * 1500.0f);
    // The smallest height belongs to the corner (750, 750). The caller's variable started at 0,
    // below any height here, so the survey cannot have taken it as its starting minimum.
    EXPECT_FLOAT_EQ(minimum, 0.75f + 0.0075f);
    EXPECT_FLOAT_EQ(maximum, 74.25f + 0.7425f);
    // The mean coordinate is 37500 on both axes, giving 37.5 + 0.375; the tolerance allows for
    // rounding over 2500 additions.
    EXPECT_NEAR(mean, 37.5f + 0.375f, 1e-3f);
}

// Checks the choice and the order of the result together: the kind's rank first, then falling
// priority within a kind.
TEST_F(AIQueriesTest, InterestsNearBringWholeParapetsOnceAndSkipFarKinds)
{
    CAI_Interes& nearParapet = m_pAI->AddInterest(TI_PARAPETO, 1.0f, {100.0f, 0.0f}, 4);
    // Far outside the radius, but it belongs to building 4, which has another parapet within
    // reach, so it comes along.
    CAI_Interes& farParapet = m_pAI->AddInterest(TI_PARAPETO, 2.0f, {9000.0f, 0.0f}, 4);
    // Equally far away, but no parapet of building 5 is near, so it stays out despite its higher
    // priority.
    CAI_Interes& otherBuilding = m_pAI->AddInterest(TI_PARAPETO, 5.0f, {9000.0f, 0.0f}, 5);
    // A second near parapet of building 4 must not bring that building's parapets in again.
    CAI_Interes& secondNear = m_pAI->AddInterest(TI_PARAPETO, 0.5f, {200.0f, 0.0f}, 4);
    CAI_Interes& high = m_pAI->AddInterest(TI_ZONA_ELEVADA, 9.0f, {0.0f, 300.0f});
    CAI_Interes& occupied = m_pAI->AddInterest(TI_EDIFICIO_OCUPADO, 0.0f, {0.0f, 1000.0f});
    // Exactly on the radius of 1000, which still counts; the next interest, one unit further, does
    // not.
    CAI_Interes& edge = m_pAI->AddInterest(TI_ZONA_ESTRATEGICA, 0.0f, {0.0f, -1000.0f});
    m_pAI->AddInterest(TI_ZONA_ESTRATEGICA, 0.0f, {0.0f, -1001.0f});
    // These kinds are left out whatever their place or priority: they lie on the query point
    // itself with priority 100.
    for (const int32_t skipped : {TI_VOID, TI_OBJETIVO_MAPA, TI_ENEMIGOS_EN_ZONA, TI_PUENTE,
                                  TI_EJERCITO_ENEMIGO, TI_ZONA_INTERESANTE, TI_NUM})
        m_pAI->AddInterest(skipped, 100.0f, {0.0f, 0.0f}, -1, false);
    (void)otherBuilding;

    std::vector<CAI_Interes*> out;
    SelectInterestsNear({0.0f, 0.0f}, 1000.0f, out);
    EXPECT_EQ(out,
              (std::vector<CAI_Interes*>{&occupied, &farParapet, &nearParapet, &secondNear, &high, &edge}));

    // Without an AI player there are no interests to search, and the output list stays empty.
    m_pAI.reset();
    std::vector<CAI_Interes*> none;
    SelectInterestsNear({0.0f, 0.0f}, 1000.0f, none);
    EXPECT_TRUE(none.empty());
}

// The whole 32-bit range is one full turn, so the angle is the value times pi over 2^31. The top
// bit must be read as unsigned, or the first case would come out as minus pi.
TEST(BinaryAngleTest, TwoToTheThirtyOneIsPi)
{
    EXPECT_FLOAT_EQ(BinaryAngleToRadians(0x80000000u), 3.14159265f);
    EXPECT_FLOAT_EQ(BinaryAngleToRadians(0x40000000u), 3.14159265f / 2.0f);
    EXPECT_FLOAT_EQ(BinaryAngleToRadians(0u), 0.0f);
}

// Battle-AI events match by type, then by the building fields the type carries.
struct SEventCase
{
    const char* name;
    // Written as the type followed by three building fields.
    TEventParam a;
    TEventParam b;
    bool equal;
};

class EventMatchTest : public ::testing::TestWithParam<SEventCase>
{
};

// The match is asked in both directions because it must not depend on which event is the stored
// one.
TEST_P(EventMatchTest, MatchesByTypeAndItsFields)
{
    EXPECT_EQ(GetParam().a.Matches(GetParam().b), GetParam().equal);
    EXPECT_EQ(GetParam().b.Matches(GetParam().a), GetParam().equal);
}

// Type 2 compares the first and third fields, so 5 against 6 in the middle does not matter. Type 4
// compares the first alone. Types 1 and 5 fail even against identical values, so a match is not
// the same as equality.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventMatchTest,
    ::testing::Values(SEventCase{"OccupiedSameBuildingAndOccupant", {2, {1, 5, 9}}, {2, {1, 6, 9}}, true},
                      SEventCase{"OccupiedOtherOccupant", {2, {1, 5, 9}}, {2, {1, 5, 8}}, false},
                      SEventCase{"VacatedOtherBuilding", {3, {1, 5, 9}}, {3, {2, 5, 9}}, false},
                      SEventCase{"OccupiedAgainstVacated", {2, {1, 5, 9}}, {3, {1, 5, 9}}, false},
                      SEventCase{"DestroyedSameBuilding", {4, {1, 5, 9}}, {4, {1, 6, 0}}, true},
                      SEventCase{"DestroyedOtherBuilding", {4, {1, 5, 9}}, {4, {2, 5, 9}}, false},
                      SEventCase{"KindOneNeverMatches", {1, {1, 5, 9}}, {1, {1, 5, 9}}, false},
                      SEventCase{"KindFiveNeverMatches", {5, {1, 5, 9}}, {5, {1, 5, 9}}, false}),
    CaseName<SEventCase>);

TEST(EventLookupTest, FindsTheFirstMatchOrTheEnd)
{
    const std::vector<TEventParam> list{{3, {1, 0, 9}}, {4, {2, 0, 0}}, {4, {2, 1, 0}}, {0, {0, 0, 0}}};
    // Entries 1 and 2 both match, since type 4 ignores the last two fields; the earlier one is
    // returned.
    EXPECT_EQ(FindEvent(list, {4, {2, 7, 7}}) - list.begin(), 1);
    EXPECT_EQ(FindEvent(list, {3, {1, 3, 9}}) - list.begin(), 0);
    // An identical entry is in the list, but type 0 matches nothing, so the search runs to the
    // end.
    EXPECT_EQ(FindEvent(list, {0, {0, 0, 0}}), list.end());
    EXPECT_EQ(FindEvent(list, {2, {1, 0, 9}}), list.end());
}

// The zone stream, written here as the navigation data carries it.
class ZoneStreamTest : public ::testing::Test
{
protected:
    // The zones live outside the fixture and reading appends to them, so each test must leave the
    // list empty for the next.
    void TearDown() override { FreeZones(); }

    struct SZoneRecord
    {
        uint32_t first = 0;
        uint32_t second = 0;
        std::vector<TVector2> points;
        std::vector<uint32_t> ids;
    };
    // The count is passed apart from the records so that a stream can claim more zones than it
    // holds.
    static std::vector<uint8_t> Stream(const std::vector<SZoneRecord>& zones, uint32_t count)
    {
        CByteWriter out;
        out.U32(0xABCD);
        out.U32(count);
        for (const SZoneRecord& zone : zones)
        {
            // The second value comes before the first in the stream; the tests give the two
            // different numbers to catch a swap.
            out.U32(zone.second);
            out.U32(zone.first);
            out.U32(static_cast<uint32_t>(zone.points.size()));
            for (const TVector2& p : zone.points)
            {
                out.Float(p.x);
                out.Float(p.y);
            }
            out.U32(static_cast<uint32_t>(zone.ids.size()));
            for (const uint32_t id : zone.ids)
                out.U32(id);
        }
        return out.m_v;
    }
    // Reads the bytes through a new stream and, if asked, reports where the reader stopped.
    static bool Read(const std::vector<uint8_t>& bytes, uint32_t* position = nullptr)
    {
        auto* stream = new CByteStream(bytes.data(), bytes.size());
        const bool ok = ReadZones(stream);
        // The position must be taken before Release, since this function gives up its reference
        // there.
        if (position != nullptr)
            *position = stream->Tell();
        stream->Release();
        return ok;
    }
};

TEST_F(ZoneStreamTest, ReadsZonesWithTheirCentres)
{
    const SZoneRecord a{1, 2, {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 50.0f}, {0.0f, 50.0f}}, {7, 8}};
    // The smallest zone that is accepted: one point, which is then its own centre, and no
    // identifiers.
    const SZoneRecord b{3, 4, {{10.0f, 20.0f}}, {}};
    std::vector<uint8_t> bytes = Stream({a, b}, 2);
    // Taken before the extra byte is added, so it marks the exact end of the zones.
    const size_t length = bytes.size();
    bytes.push_back(0xEE); // what follows the zones is left for the next reader
    uint32_t position = 0;
    ASSERT_TRUE(Read(bytes, &position));
    EXPECT_EQ(position, length);
    ASSERT_EQ(GetZones().size(), 2u);
    const SBattleZone& za = GetZones()[0];
    EXPECT_EQ(za.m_first, 1u);
    EXPECT_EQ(za.m_second, 2u);
    EXPECT_EQ(za.m_ids, (std::vector<uint32_t>{7, 8}));
    EXPECT_FLOAT_EQ(za.m_centre.pos.x, 50.0f);
    EXPECT_FLOAT_EQ(za.m_centre.pos.y, 25.0f);
    // Reading fills in the position alone; the sector stays null until the centres are located on
    // a map.
    EXPECT_EQ(za.m_centre.sec, nullptr);
    EXPECT_FLOAT_EQ(GetZones()[1].m_centre.pos.x, 10.0f);

    ASSERT_TRUE(Read(Stream({b}, 1))); // a second stream appends
    EXPECT_EQ(GetZones().size(), 3u);
    FreeZones();
    EXPECT_TRUE(GetZones().empty());
}

// Holds a function instead of the bytes, so each broken stream is built when its test runs.
struct SBadZoneCase
{
    const char* name;
    std::vector<uint8_t> (*make)();
};

// The builders are public because the case table outside the class takes their addresses, and they
// are members so that they can reach the protected stream writer.
class BadZoneStreamTest : public ZoneStreamTest, public ::testing::WithParamInterface<SBadZoneCase>
{
public:
    static std::vector<uint8_t> HugeCount() { return Stream({{1, 1, {{1.0f, 1.0f}}, {}}}, 0x10000000u); }
    static std::vector<uint8_t> CountPastTheZones() { return Stream({{1, 1, {{1.0f, 1.0f}}, {}}}, 2); }
    // The first zone is valid and the second has no points, so a failure late in the stream must
    // discard the good zone before it too.
    static std::vector<uint8_t> NoPoints() { return Stream({{1, 1, {{1.0f, 1.0f}}, {}}, {1, 1, {}, {}}}, 2); }
    static std::vector<uint8_t> HugePointCount()
    {
        std::vector<uint8_t> bytes = Stream({{1, 1, {{1.0f, 1.0f}}, {}}}, 1);
        // The header takes 8 bytes and the zone's two values 8 more, so the point count fills
        // bytes 16 to 19, lowest byte first.
        bytes[19] = 0xFF; // the point count's top byte
        return bytes;
    }
    static std::vector<uint8_t> HugeIdCount()
    {
        std::vector<uint8_t> bytes = Stream({{1, 1, {{1.0f, 1.0f}}, {5}}}, 1);
        // After the point count ends at byte 20, one point takes 8 bytes, so the identifier count
        // fills bytes 28 to 31.
        bytes[31] = 0xFF; // the identifier count's top byte
        return bytes;
    }
    // Six bytes end in the middle of the second header word, the zone count.
    static std::vector<uint8_t> CutInTheHeader() { return {1, 0, 0, 0, 1, 0}; }
    static std::vector<uint8_t> CutInAZone()
    {
        std::vector<uint8_t> bytes = Stream({{1, 1, {{1.0f, 1.0f}, {2.0f, 2.0f}}, {5, 6}}}, 1);
        // Leaves one byte of the last four-byte identifier.
        bytes.resize(bytes.size() - 3);
        return bytes;
    }
};

// A good zone is read first; after the failed read it must be the only one left, so no zone of a
// broken stream may remain in the list.
TEST_P(BadZoneStreamTest, FailsAndKeepsTheZonesAlreadyRead)
{
    ASSERT_TRUE(Read(Stream({{9, 9, {{5.0f, 5.0f}}, {1}}}, 1)));
    EXPECT_FALSE(Read(GetParam().make()));
    ASSERT_EQ(GetZones().size(), 1u);
    EXPECT_EQ(GetZones()[0].m_first, 9u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadZoneStreamTest,
    ::testing::Values(SBadZoneCase{"HugeZoneCount", &BadZoneStreamTest::HugeCount},
                      SBadZoneCase{"CountPastTheZones", &BadZoneStreamTest::CountPastTheZones},
                      SBadZoneCase{"ZoneWithoutPoints", &BadZoneStreamTest::NoPoints},
                      SBadZoneCase{"HugePointCount", &BadZoneStreamTest::HugePointCount},
                      SBadZoneCase{"HugeIdentifierCount", &BadZoneStreamTest::HugeIdCount},
                      SBadZoneCase{"CutInTheHeader", &BadZoneStreamTest::CutInTheHeader},
                      SBadZoneCase{"CutInAZone", &BadZoneStreamTest::CutInAZone}),
    CaseName<SBadZoneCase>);

TEST_F(AIQueriesTest, ZoneCentresAreLocatedOnTheCurrentPlayersMap)
{
    CByteWriter out;
    // In stream order: the leading word, one zone, its second and first values, and two points.
    for (const uint32_t word : {0u, 1u, 0u, 0u, 2u})
        out.U32(word);
    for (const float f : {1000.0f, 1000.0f, 3000.0f, 5000.0f})
        out.Float(f);
    out.U32(0);
    const std::vector<uint8_t> bytes = out.m_v;
    auto* stream = new CByteStream(bytes.data(), bytes.size());
    ASSERT_TRUE(ReadZones(stream));
    stream->Release();
    ASSERT_EQ(GetZones().size(), 1u);
    // Needs zones that are already read and a current player with a map. It fills in the sector
    // and leaves the position at the midpoint of the two points, (2000, 3000).
    LocateZoneCentres();
    EXPECT_NE(GetZones()[0].m_centre.sec, nullptr);
    EXPECT_FLOAT_EQ(GetZones()[0].m_centre.pos.x, 2000.0f);
    EXPECT_FLOAT_EQ(GetZones()[0].m_centre.pos.y, 3000.0f);
    // This fixture is not the one that frees zones on teardown, so the test clears the shared list
    // itself.
    FreeZones();
}

// Values outside 1 to 3 read back as 0, both just past the range with 4 and at the largest
// unsigned value.
TEST(BattlefieldKindTest, OnlyOneToThree)
{
    for (const auto& [stored, answer] :
         {std::pair{0u, 0u}, {1u, 1u}, {2u, 2u}, {3u, 3u}, {4u, 0u}, {~0u, 0u}})
    {
        SetBattlefieldKind(stored);
        EXPECT_EQ(GetBattlefieldKind(), answer) << stored;
    }
    // The kind is kept outside the test, so it is put back to 0 for whatever runs next.
    SetBattlefieldKind(0);
}
} // namespace

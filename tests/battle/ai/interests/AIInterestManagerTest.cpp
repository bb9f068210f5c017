// The interest manager: the fixed interests and their zones, the four-stage cycle (building events, enemy
// armies), the scoring of every kind, the needed troops, ranking and the refusal of covered interests.
#include "../objectives/ObjectiveFixture.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ai_interest_manager_test
{
using namespace game;

// Drives the interest manager over a small hand-made battlefield and checks which interests exist,
// what they need and how they score. Tests lay out graph nodes, groups and interests, then call
// either a single stage, the whole Run or UpdatePriority on one interest. The manager, the
// objectives and the interests share state: objectives keep their interests alive, and enemy
// groups feed the army interests. Initialisation therefore goes manager, objectives, interests,
// and map features must be in the graph before the interests are initialised, since that is when
// the fixed ones are made.
class AIInterestManagerTest : public ObjectiveFixture
{
protected:
    // Every node gets the same 20000 x 20000 square, so two nodes overlap completely and a test
    // point inside the square lies in both. The reference stays good when more nodes are added,
    // because the vector holds pointers.
    CAI_GraphNode& Node(int32_t id)
    {
        auto& node = *m_Graph.m_nodos.emplace_back(std::make_unique<CAI_GraphNode>());
        node.m_id = id;
        node.m_shape = {{0.0f, 0.0f}, {20000.0f, 0.0f}, {20000.0f, 20000.0f}, {0.0f, 20000.0f}};
        return node;
    }
    // Takes the side's list as an argument so that own and enemy groups are built alike. The
    // returned reference lasts until that list drops the group.
    CAI_EnemyGroup& Group(std::vector<std::unique_ptr<CAI_EnemyGroup>>& side, int32_t id,
                          const TVector2& centre)
    {
        auto& group = *side.emplace_back(std::make_unique<CAI_EnemyGroup>());
        group.m_id = id;
        group.m_center = centre;
        return group;
    }
    // Gives four kinds of interest the same coefficients, so a score depends only on position and
    // kind. The base is constCoef plus aggressive times the character's first value. The weights 1
    // and 2 differ so that swapping influence and dispersion would show in the results.
    void Rows(float constCoef, float aggressive = 0.0f)
    {
        svcDatosAIBatalla& tuning = m_pPlayer->m_srvDatosAIBatalla;
        for (svcDatosAIBatalla::SBasePriorityCoefs* row :
             {&tuning.BASE_PRIORITY.OBJETIVO_MAPA, &tuning.BASE_PRIORITY.EJERCITO_ENEMIGO,
              &tuning.BASE_PRIORITY.ZONA_INTERESANTE, &tuning.BASE_PRIORITY.PUENTE})
            *row = {constCoef, aggressive, 0.0f};
        tuning.PRIORITY_COEFS.INFLUENCE = 1.0f;
        tuning.PRIORITY_COEFS.DISPERSION = 2.0f;
    }
};

TEST_F(AIInterestManagerTest, FixedInterestsComeInOrderAndFeaturesGatherIntoZones)
{
    ASSERT_TRUE(Manager().Init());
    CAI_GraphNode& first = Node(10);
    first.m_bObjetivoMapa = true;
    first.m_vObjMapaPos = {2000.0f, 2000.0f};
    // The first high ground is 3000 from the objective and joins it directly; the second joins
    // only through the first, so gathering has to follow chains of members.
    first.AddElement(kElementHighGround, 1, {5000.0f, 2000.0f});
    first.AddElement(kElementHighGround, 2,
                     {9000.0f, 2000.0f}); // 7000 from the objective, 4000 from a member
    CAI_GraphNode& second = Node(11);
    // The cast holds only because kElementBuilding makes AddElement create a CAI_Building. The
    // building is about 6700 from the nearest high ground, too far to be drawn into the
    // objective's chain.
    auto* building = static_cast<CAI_Building*>(second.AddElement(kElementBuilding, 3, {15000.0f, 5000.0f}));
    building->m_modules.resize(2);
    building->m_modules[0].m_center = {15000.0f, 5000.0f};
    building->m_modules[1].m_center = {17000.0f, 5000.0f};
    // 10000 from the building, so it neither joins the zone nor gathers anything.
    second.AddElement(kElementNarrowPass, 4, {15000.0f, 15000.0f});
    ASSERT_TRUE(m_Objectives.Init());
    ASSERT_TRUE(m_Interests.Init());

    std::vector<int32_t> kinds;
    std::vector<int32_t> ids;
    for (const auto& interest : m_Interests.m_interests)
    {
        kinds.push_back(interest->m_type);
        ids.push_back(interest->m_id);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{TI_OBJETIVO_MAPA, TI_PUENTE, TI_ZONA_INTERESANTE}));
    // All interests draw on one counter: the gap from 1 to 4 matches the four secondary interests,
    // two high grounds and two building modules.
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 5, 6}));
    ASSERT_EQ(m_Interests.m_secondaryInterests.size(), 4u);
    const auto& secondary = m_Interests.m_secondaryInterests;
    EXPECT_EQ(secondary[2]->m_type, TI_PARAPETO);
    EXPECT_EQ(secondary[3]->m_data.m_idModulo, 1);
    EXPECT_EQ(secondary[3]->m_data.m_idElement, 3);

    const CAI_Interes& objective = *m_Interests.m_interests[0];
    EXPECT_EQ(objective.getNearInterests(),
              (std::vector<CAI_Interes*>{secondary[0].get(), secondary[1].get()}));
    EXPECT_FLOAT_EQ(objective.m_pos.x, 2000.0f) << "only zones move to their members";
    EXPECT_TRUE(objective.m_forcedPriority);
    EXPECT_EQ(objective.m_choosenPossibleObjective, OBJ_CONQUEST_ZONE);
    EXPECT_EQ(m_Interests.m_interests[1]->m_choosenPossibleObjective, OBJ_PASO_ESTRECHO);
    const CAI_Interes& zone = *m_Interests.m_interests[2];
    EXPECT_EQ(zone.getNearInterests(), (std::vector<CAI_Interes*>{secondary[2].get(), secondary[3].get()}));
    // The mean of the two modules at 15000 and 17000.
    EXPECT_FLOAT_EQ(zone.m_pos.x, 16000.0f);
    EXPECT_EQ(zone.m_data.m_idNodo, 11);
    EXPECT_FALSE(zone.m_forcedPriority);
    EXPECT_STREQ(InterestKindName(zone.m_type), "TI_ZONA_INTERESANTE");
    EXPECT_STREQ(InterestKindName(TI_NUM), "UNKNOWN");
}

TEST_F(AIInterestManagerTest, IdsAdvanceOnFailureAndCoveredInterestsAreRefused)
{
    Start();
    // An id of -1 is not valid, so the creation fails, yet the counter still moves on to 0 and the
    // next attempt succeeds.
    m_Interests.m_nextValidId = -1;
    EXPECT_EQ(m_Interests.CreateInterest(TI_OBJETIVO_MAPA, -1, -1, -1, {1.0f, 1.0f}, false), nullptr);
    EXPECT_EQ(m_Interests.m_nextValidId, 0);
    EXPECT_TRUE(m_Interests.m_interests.empty());

    CAI_Interes* zone = Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f});
    ASSERT_NE(m_Objectives.CreateObjective(zone), nullptr);
    EXPECT_EQ(Interest(TI_OBJETIVO_MAPA, {9000.0f, 9000.0f}), nullptr) << "its objective covers it";
    EXPECT_EQ(m_Interests.m_interests.size(), 1u);
    // Id 0 went to the zone and id 1 was used up by the refused duplicate.
    EXPECT_EQ(m_Interests.m_nextValidId, 2);
    EXPECT_NE(Interest(TI_OBJETIVO_MAPA, {9500.0f, 9000.0f}), nullptr);

    // The objective refers to its interest, so it has to go before the interest is freed. The zone
    // pointer must not be used after this call.
    m_Interests.RemoveInterest(zone);
    EXPECT_TRUE(m_Objectives.m_objectives.empty()) << "its objective goes first";
    EXPECT_EQ(m_Interests.FindInterest(0), nullptr);
}

TEST_F(AIInterestManagerTest, EnemyArmiesFollowTheirGroupsAndOutliveThemWhileAnObjectiveHoldsThem)
{
    Start();
    // Both group centres lie inside this node, which gives their interests a node id.
    Node(10);
    Group(Manager().m_enemyGroups, 4, {6000.0f, 6000.0f}).m_fightPower = {10.0f, 0.0f, 5.0f, 0.0f, 10.0f};
    Group(Manager().m_enemyGroups, 7, {12000.0f, 6000.0f});
    ASSERT_TRUE(m_Interests.StageCreacionInteresesDinamicos(false));
    // The second pass must recognise the armies it already has instead of adding them again.
    ASSERT_TRUE(m_Interests.StageCreacionInteresesDinamicos(false));
    ASSERT_EQ(m_Interests.m_interests.size(), 2u) << "one army a group";
    // Refers to the interest itself, not to its place in the list, so it survives the removal of
    // the other army below.
    CAI_Interes& held = *m_Interests.m_interests[0];
    EXPECT_EQ(held.m_type, TI_EJERCITO_ENEMIGO);
    EXPECT_EQ(held.m_data.m_idElement, 4);
    EXPECT_EQ(held.m_data.m_idModulo, 0);
    EXPECT_EQ(held.m_data.m_idNodo, 10);
    EXPECT_FLOAT_EQ(held.m_neededRes.m_fp.m_global, 10.0f);
    EXPECT_FLOAT_EQ(held.m_neededRes.m_fpArtilleria.m_distance, 1.0f);
    EXPECT_EQ(held.m_choosenPossibleObjective, OBJ_ATTACK_TROOPS2);

    Manager().m_enemyGroups[0]->m_center = {7000.0f, 6500.0f};
    // The new centre is copied to the interest's own position and to the one in its data; both
    // must stay in step.
    held.UpdatePosition();
    EXPECT_FLOAT_EQ(held.m_pos.y, 6500.0f);
    EXPECT_FLOAT_EQ(held.m_data.m_pos.x, 7000.0f);

    ASSERT_NE(m_Objectives.CreateObjective(&held), nullptr);
    Manager().m_enemyGroups.clear();
    // With both groups gone, army 7 is dropped, while army 4 is kept because removing it would
    // leave its objective without an interest.
    m_Interests.StageCreacionInteresesDinamicos(false);
    ASSERT_EQ(m_Interests.m_interests.size(), 1u);
    EXPECT_EQ(m_Interests.m_interests[0].get(), &held);
    held.UpdatePosition();
    EXPECT_FLOAT_EQ(held.m_pos.x, 7000.0f) << "stays where its group was last seen";
}

TEST_F(AIInterestManagerTest, BuildingEventsDropTheirInterestsAndOtherEventsWaitOrGo)
{
    Start();
    // Ids follow creation order from 0, so the expected survivors 1 and 3 are the other building
    // and the map objective.
    Interest(TI_EDIFICIO_OCUPADO, {1000.0f, 1000.0f})->m_data.m_idElement = 5;
    Interest(TI_EDIFICIO_OCUPADO, {2000.0f, 1000.0f})->m_data.m_idElement = 6;
    Interest(TI_ENEMIGOS_EN_ZONA, {3000.0f, 1000.0f}); // in no node: no longer valid
    Interest(TI_OBJETIVO_MAPA, {4000.0f, 1000.0f});
    for (const int32_t type : {1, 4, 2, 9})
    {
        TEventParam event;
        event.type = type;
        // Every event names building 5, so the interest of building 6 must be left alone.
        event.edificio.idEdificio = 5;
        m_Interests.PushEvent(event);
    }
    m_Interests.Run();
    std::vector<int32_t> left;
    for (const auto& interest : m_Interests.m_interests)
        left.push_back(interest->m_id);
    EXPECT_EQ(left, (std::vector<int32_t>{1, 3}));
    // One Run does not empty the queue: the first call takes one of the four events and the second
    // takes two more. An event waits until the stage that handles its type comes round.
    ASSERT_EQ(m_Interests.m_eventos.size(), 3u);
    m_Interests.Run();
    ASSERT_EQ(m_Interests.m_eventos.size(), 1u);
    EXPECT_EQ(m_Interests.m_eventos[0].type, 9) << "no stage takes it";
}

TEST_F(AIInterestManagerTest, ScoresFollowTheKindTheCharacterAndTheGroups)
{
    Start();
    Rows(0.5f, 1.0f);
    m_Character.m_fdata[0] = 0.25f;
    // 0.5 + 1.0 x 0.25, from the row's coefficients and the character's value.
    const float base = 0.75f;

    CAI_Interes* bridge = Interest(TI_PUENTE, {10000.0f, 10000.0f});
    bridge->UpdatePriority();
    EXPECT_FLOAT_EQ(bridge->m_priority, 0.0f) << "no own group: nothing near";
    Group(Manager().m_allyGroups, 0, {10000.0f, 40000.0f});
    bridge->UpdatePriority();
    // The own group is 30000 away, 0.4 of the 75000 range, which leaves 0.6.
    EXPECT_NEAR(bridge->m_priority, base * 0.6f, 1e-5f);
    EXPECT_FALSE(bridge->m_forcedPriority);

    // The base would now be 0.5 + 1.0 x 2 = 2.5, which makes the clamp visible.
    m_Character.m_fdata[0] = 2.0f;
    CAI_Interes* city = Interest(TI_SAN_PETERSBURGO, {50000.0f, 35000.0f});
    city->UpdatePriority();
    EXPECT_FLOAT_EQ(city->m_priority, 1.0f) << "the base is clamped to 1";
    EXPECT_TRUE(city->m_forcedPriority);
    // High ground gets no score of its own, even with the base at its maximum and an own group on
    // the map.
    CAI_Interes* plain = Interest(TI_ZONA_ELEVADA, {1000.0f, 1000.0f});
    plain->UpdatePriority();
    EXPECT_FLOAT_EQ(plain->m_priority, 0.0f);
}

TEST_F(AIInterestManagerTest, AMapObjectiveNearerTheEnemyScoresItsSpreadNegative)
{
    Start();
    Rows(0.5f);
    CAI_Interes* objective = Interest(TI_OBJETIVO_MAPA, {10000.0f, 10000.0f});
    Interest(TI_ZONA_INTERESANTE, {10000.0f, 47500.0f}); // D = 37500^2 / 75000^2 = 0.25
    CAI_Interes dummy;
    // Only the number of near interests counts, 0.1 for each, so the same dummy can stand in
    // twice.
    objective->m_nearInterests = {&dummy, &dummy}; // C = 0.2
    Group(Manager().m_enemyGroups, 0, {11000.0f, 10000.0f});
    Group(Manager().m_allyGroups, 0, {15000.0f, 10000.0f});
    objective->UpdatePriority();
    // The spread is the mean of D and C: (0.25 + 0.2) / 2 = 0.225. It turns negative because the
    // enemy is 1000 away and the own group 5000, and the dispersion weight doubles it.
    EXPECT_NEAR(objective->m_priority, 0.5f * (2.0f * -0.225f), 1e-5f);

    m_Character.m_InfluencePoints.push_back({{10000.0f, 11500.0f}, {1000.0f, 2000.0f}, 0.6f}); // half way out
    objective->UpdatePriority();
    // The objective is 1500 from the influence point, midway between the radii 1000 and 2000, so
    // half of 0.6 counts. Influence is added before the base multiplies the sum.
    EXPECT_NEAR(objective->m_priority, 0.5f * (0.3f - 0.45f), 1e-5f);

    Manager().m_allyGroups[0]->m_center = {10500.0f, 10000.0f};
    objective->UpdatePriority();
    // At 500 the own group now beats the enemy's 1000, which flips the sign of the spread and
    // leaves the influence as it was.
    EXPECT_NEAR(objective->m_priority, 0.5f * (0.3f + 0.45f), 1e-5f) << "an own group is nearer";
}

TEST_F(AIInterestManagerTest, AnEnemyArmyOnItsGroupsCentreScoresAsIfEvenlyFar)
{
    Start();
    Rows(1.0f);
    Group(Manager().m_enemyGroups, 3, {8000.0f, 8000.0f});
    // The army is created exactly on its group's centre, so its squared distance to the enemy is 0
    // and an unguarded division could give NaN.
    ASSERT_TRUE(m_Interests.StageCreacionInteresesDinamicos(false));
    // at() throws on an empty list, which fails the test cleanly instead of reading past the end.
    CAI_Interes& army = *m_Interests.m_interests.at(0);
    army.UpdatePriority();
    EXPECT_FALSE(std::isnan(army.m_priority));
    EXPECT_FLOAT_EQ(army.m_priority, 2.0f * 0.5f) << "dA2 / dE2 counts as 1";

    Group(Manager().m_allyGroups, 0, {8000.0f, 11000.0f});
    // The position is written directly, and UpdatePriority uses it as it stands; only
    // UpdatePosition would bring it back to the group.
    army.m_pos = {8000.0f, 9000.0f}; // dE2 = 1e6, dA2 = 4e6: the ratio is capped at 1
    army.UpdatePriority();
    EXPECT_FLOAT_EQ(army.m_priority, 1.0f);
    army.m_pos = {8000.0f, 10000.0f}; // dE2 = 4e6, dA2 = 1e6
    army.UpdatePriority();
    // The ratio is 1e6 / 4e6 = 0.25, so an army closer to the own side than to its group's centre
    // scores lower.
    EXPECT_FLOAT_EQ(army.m_priority, 2.0f * 0.5f * 0.25f);
}

TEST_F(AIInterestManagerTest, RankingReversesEqualPrioritiesAndPutsForcedOnesFirst)
{
    CAI_Interes a;
    CAI_Interes b;
    CAI_Interes c;
    a.m_priority = 0.5f;
    b.m_priority = 0.9f;
    c.m_priority = 0.5f;
    std::vector<CAI_Interes*> sorted;
    // Works on plain pointers without any manager, so no Start is needed. Equal priorities come
    // out in reverse input order: c before a.
    CAI_InterestManager::SortByPriority({&a, &b, &c}, sorted);
    EXPECT_EQ(sorted, (std::vector<CAI_Interes*>{&b, &c, &a}));

    // SelectBest and SortByPriority settle ties differently, so the best pick is not always the
    // head of the sorted list.
    EXPECT_EQ(CAI_InterestManager::SelectBest({&a, &c}), &a) << "the earlier of two equals";
    c.m_forcedPriority = true;
    // The forced flag outweighs the numbers: c wins with 0.5 against 0.9.
    EXPECT_EQ(CAI_InterestManager::SelectBest({&a, &b, &c}), &c);
    EXPECT_EQ(CAI_InterestManager::SelectBest({}), nullptr);
}
} // namespace ai_interest_manager_test

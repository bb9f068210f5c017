// The battle AI's group line layout, its escorts and its deployment routines: which battalions each routine
// sends to which zone or point, on a battlefield large enough for the fixed lines.
#include "battle/troops/aiqueries/AIDeployment.h"

#include "AIQueryFixture.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
using namespace game;
using TResourceList = std::vector<SAI_Resource*>;

// Runs the layout and deployment routines on a 60000 by 60000 map, large enough for the fixed
// lines and the farthest zones. A test adds battalions, and zones where the routine needs them,
// calls the routine, and turns the resulting positions into point indices with PlacedAt. Passing
// true as the last argument places battalions at once, so positions can be read straight after the
// call. The routines also edit the list they are given, and several tests check what remains in
// it.
class AIDeploymentTest : public AIQueryFixture
{
protected:
    void SetUp() override
    {
        AIQueryFixture::SetUp();
        ASSERT_TRUE(m_Map.BuildRectangle(60000.0f, 60000.0f));
    }

    /// Gives the battalion's current formation these columns and rows at these spacings.
    void SetFormation(const SAI_Resource& resource, uint32_t columns, float spacingX, uint32_t rows,
                      float spacingZ)
    {
        CFormacion& f = DatosOf(resource).m_FormacionAct;
        f.m_Columnas = columns;
        f.m_SeparacionX = spacingX;
        f.m_Filas = rows;
        f.m_SeparacionZ = spacingZ;
    }

    /// The index of the point the battalion stands within 2500 units of; -1 when it stands at none.
    int32_t PlacedAt(const SAI_Resource& resource, const std::vector<TVector2>& points) const
    {
        const TPosMundo& pos = DatosOf(resource).m_Pos;
        // Without a sector the battalion has not been put on the map, so its coordinates mean
        // nothing yet.
        if (pos.sec == nullptr)
            return -1;
        // The first match wins, which matters where points lie closer than 5000 apart. Of the
        // fixed lines at 39000 and 42000, a battalion at 40500 is 1500 from both and counts for
        // the one listed first.
        for (size_t i = 0; i < points.size(); ++i)
            if (std::hypot(pos.pos.x - points[i].x, pos.pos.y - points[i].y) < 2500.0f)
                return static_cast<int32_t>(i);
        return -1;
    }
    // Results keep the order of the list passed in, so an expected vector reads battalion by
    // battalion, whatever order the routine worked in.
    std::vector<int32_t> PlacedAt(const TResourceList& list, const std::vector<TVector2>& points) const
    {
        std::vector<int32_t> out;
        for (const SAI_Resource* resource : list)
            out.push_back(PlacedAt(*resource, points));
        return out;
    }
    // Class 0 is infantry, 1 cavalry and 2 artillery throughout these tests.
    TResourceList Several(uint32_t count, uint32_t clase, bool mayFire, float globalPower = 0.0f)
    {
        TResourceList out;
        for (uint32_t i = 0; i < count; ++i)
            out.push_back(&AddTroop(clase, mayFire, globalPower));
        return out;
    }

    // Neighbours are 10000 apart, so the 2500 radius of PlacedAt can never match two of them.
    const std::vector<TVector2> m_Zones{{5000.0f, 5000.0f}, {15000.0f, 5000.0f}, {25000.0f, 5000.0f}};
    void AddZones(uint32_t count)
    {
        // Takes zones from the front of m_Zones, so count must not exceed 3.
        for (uint32_t i = 0; i < count; ++i)
            m_pAI->AddStrategicZone(m_Zones[i], 0.0f);
    }
};

// Expected centres for two equal battalions laid out around the origin; the y of each vector holds
// the map's z.
struct SLayoutCase
{
    const char* name;
    float heading;
    TVector2 first;
    TVector2 second;
};

class LayoutTwoFiringTest : public AIDeploymentTest, public ::testing::WithParamInterface<SLayoutCase>
{
};

TEST_P(LayoutTwoFiringTest, SideBySideAcrossTheHeading)
{
    const TResourceList rifles = Several(2, 0, true);
    for (const SAI_Resource* r : rifles)
        SetFormation(*r, 10, 3.0f, 4, 2.0f); // width (3 - 1) x 10 = 20, depth (2 - 1) x 4 = 4
    std::vector<DeployPlacement> placements;
    LayoutGroupLine(rifles, 0.0f, 0.0f, GetParam().heading, placements);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].resource, rifles[0]);
    // Two widths of 20 make a line from -20 to 20, with centres at -10 and 10, and half the depth
    // of 4 puts both at z -2. A quarter turn carries (-10, -2) to (-2, 10). The tolerance absorbs
    // float error from the sine and cosine.
    EXPECT_NEAR(placements[0].x, GetParam().first.x, 1e-4f);
    EXPECT_NEAR(placements[0].z, GetParam().first.y, 1e-4f);
    EXPECT_NEAR(placements[1].x, GetParam().second.x, 1e-4f);
    EXPECT_NEAR(placements[1].z, GetParam().second.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTwoFiringTest,
                         ::testing::Values(SLayoutCase{"HeadingZero", 0.0f, {-10.0f, -2.0f}, {10.0f, -2.0f}},
                                           SLayoutCase{"HeadingQuarterTurn",
                                                       std::numbers::pi_v<float> / 2.0f,
                                                       {-2.0f, 10.0f},
                                                       {-2.0f, -10.0f}}),
                         CaseName<SLayoutCase>);

TEST_F(AIDeploymentTest, LayoutPutsEachLineBehindThePrevious)
{
    SAI_Resource& horse = AddTroop(1, false);
    SAI_Resource& guns = AddTroop(2, false);
    SetFormation(guns, 2, 5.0f, 5, 3.0f);   // depth 10
    SetFormation(horse, 8, 2.0f, 10, 2.0f); // depth 10
    std::vector<DeployPlacement> placements;
    LayoutGroupLine({&horse, &guns}, 100.0f, 200.0f, 0.0f, placements);
    ASSERT_EQ(placements.size(), 2u);
    EXPECT_EQ(placements[0].resource, &horse);
    // The guns fill z 190 to 200 and have their centre at 195; the horse fills the next 10 units,
    // 180 to 190, with its centre at 185. Each line holds one battalion, so both stay at x 100.
    EXPECT_FLOAT_EQ(placements[0].z, 200.0f - 15.0f);
    EXPECT_FLOAT_EQ(placements[1].z, 200.0f - 5.0f);
    EXPECT_FLOAT_EQ(placements[0].x, 100.0f);
    EXPECT_FLOAT_EQ(placements[1].x, 100.0f);
}

TEST_F(AIDeploymentTest, EscortsFillQuotasAlternatelyAndDefendTheBatteries)
{
    const TResourceList guns = Several(3, 2, false);
    SAI_Resource& rifles = AddTroop(0, true);
    SAI_Resource& horse0 = AddTroop(1, false);
    SAI_Resource& pikes = AddTroop(0, false);
    SAI_Resource& horse1 = AddTroop(1, false);
    SAI_Resource& carbines = AddTroop(1, true);
    // Agents must exist before the call, because the batteries an escort defends are recorded in
    // its agent.
    CAI_Cavalry& agent0 = m_pAI->GiveAgent<CAI_Cavalry>(horse0);
    CAI_Cavalry& agent1 = m_pAI->GiveAgent<CAI_Cavalry>(horse1);
    CAI_Infantry& agentPikes = m_pAI->GiveAgent<CAI_Infantry>(pikes);
    TResourceList group0{guns[0], guns[2]};
    TResourceList group1{guns[1]};
    TResourceList list{&rifles, &horse0, &pikes, &horse1, &carbines};
    // The quota is 0.8 per battery, brought to a whole number. horse0 joins group 0 and horse1
    // fills group 1; no cavalry without fire is left, so the pikes take the second place in group
    // 0. Both firing battalions stay in the list.
    DistributeEscorts(group0, group1, list);
    // Quotas 2 (1.6) and 1 (0.8): cavalry that cannot fire first, then anything that cannot fire.
    EXPECT_EQ(group0, (TResourceList{guns[0], guns[2], &horse0, &pikes}));
    EXPECT_EQ(group1, (TResourceList{guns[1], &horse1}));
    EXPECT_EQ(list, (TResourceList{&rifles, &carbines}));
    EXPECT_EQ(agent0.m_defendedTroops, (TResourceList{guns[0], guns[2]}));
    EXPECT_EQ(agent1.m_defendedTroops, (TResourceList{guns[1]}));
    EXPECT_EQ(agentPikes.m_defendedTroops, (TResourceList{guns[0], guns[2]}));
}

TEST_F(AIDeploymentTest, DefendedArtilleryNeedsAnInfantryOrCavalryAgent)
{
    SAI_Resource& guns = AddTroop(2, false);
    SAI_Resource& rifles = AddTroop(0, true);
    const TResourceList group{&guns, &rifles};
    SAI_Resource& escort = AddTroop(0, true);
    AddDefendedArtillery(escort, group); // no agent: nothing to do
    CAI_Infantry& agent = m_pAI->GiveAgent<CAI_Infantry>(escort);
    agent.m_claseTropa = 2; // an agent of another class takes nothing
    AddDefendedArtillery(escort, group);
    EXPECT_TRUE(agent.m_defendedTroops.empty());
    agent.m_claseTropa = 0;
    // Only the battery is recorded; the rifles in the same group are passed over.
    AddDefendedArtillery(escort, group);
    EXPECT_EQ(agent.m_defendedTroops, (TResourceList{&guns}));
}

TEST_F(AIDeploymentTest, TotalPowerSplitsBatteriesAndFiringTroopsOverThreeZones)
{
    AddZones(3);
    const TResourceList guns = Several(5, 2, false, 10.0f);
    const TResourceList horse = Several(2, 1, false);
    TResourceList rifles;
    for (const float power : {1.0f, 4.0f, 2.0f, 3.0f})
        rifles.push_back(&AddTroop(0, true, power));
    TResourceList list = m_pAI->Resources();
    std::vector<CAI_Interes*> interests = m_pAI->Interests();
    DeployByTotalPower(interests, list, true);

    // With 10 power each, three batteries (30) go to zone 0 and two (20) to zone 2. The middle
    // zone gets none, only the first cavalry battalion.
    EXPECT_EQ(PlacedAt(guns, m_Zones), (std::vector<int32_t>{0, 0, 2, 0, 2}));
    EXPECT_EQ(PlacedAt(horse, m_Zones), (std::vector<int32_t>{1, -1}));
    // By power 4, 3, 2, 1: the two strongest stay, then zone 0 and zone 2.
    EXPECT_EQ(PlacedAt(rifles, m_Zones), (std::vector<int32_t>{2, -1, 0, -1}));
    // Those left over come back in a new order: rifles by falling power, then the horse, although
    // the horse was added first. Callers cannot count on the order they passed in.
    EXPECT_EQ(list, (TResourceList{rifles[1], rifles[3], horse[1]}));
}

TEST_F(AIDeploymentTest, ZoneRoutinesNeedThreeStrategicZones)
{
    AddZones(2);
    // This makes three interests in all but still only two strategic zones, so the routines must
    // count by type and not by the length of the list.
    m_pAI->AddInterest(TI_ZONA_ELEVADA, 0.0f, m_Zones[2]);
    const TResourceList guns = Several(2, 2, false);
    std::vector<CAI_Interes*> interests = m_pAI->Interests();
    TResourceList list = guns;
    DeployByTotalPower(interests, list, true);
    DeployByRange(interests, list, true);
    EXPECT_EQ(PlacedAt(guns, m_Zones), (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ(list, guns);
}

TEST_F(AIDeploymentTest, RangeSendsOnlyTheFifthToSeventhFiringTroops)
{
    AddZones(3);
    const TResourceList guns = Several(4, 2, false);
    // Four is one short of the number at which firing troops begin to be sent, so all of these
    // must stay.
    TResourceList rifles = Several(4, 0, true);
    for (const SAI_Resource* r : guns)
        m_pAI->GiveAgent<CAI_Infantry>(*const_cast<SAI_Resource*>(r));
    TResourceList list = m_pAI->Resources();
    std::vector<CAI_Interes*> interests = m_pAI->Interests();
    DeployByRange(interests, list, true);
    EXPECT_EQ(PlacedAt(guns, m_Zones), (std::vector<int32_t>{0, 1, 2, -1}));
    EXPECT_EQ(PlacedAt(rifles, m_Zones), (std::vector<int32_t>{-1, -1, -1, -1}));
    // A battery that was sent gets a movement limit of 10000 in its agent; the fourth, for which
    // no zone was left, reads -1.
    EXPECT_FLOAT_EQ(guns[0]->m_pTroop->m_fMaxDistToMove, 10000.0f);
    EXPECT_FLOAT_EQ(guns[3]->m_pTroop->m_fMaxDistToMove, -1.0f);

    // A fifth one goes to the first zone.
    rifles.push_back(&AddTroop(0, true));
    // Only the rifles are passed this time, so the batteries are not deployed again.
    TResourceList again = rifles;
    DeployByRange(interests, again, true);
    EXPECT_EQ(PlacedAt(*rifles[4], m_Zones), 0);
    EXPECT_EQ(again.size(), 4u);
}

TEST_F(AIDeploymentTest, BatteriesWithEscortsGoToTheirTwoZonesAndTheRestToTheThird)
{
    const std::vector<TVector2> places{{5000.0f, 5000.0f}, {15000.0f, 5000.0f}, {25000.0f, 5000.0f}};
    // Zone values count by their whole part: 1.7, 1.0 and 1.2 are all value 1, while 2.0 and 2.9
    // are value 2. The first of value 1 receives one battery group, the last of value 1 the other,
    // and the last of value 2 the remaining troops. The zone of value 3 is not used.
    m_pAI->AddStrategicZone(places[0], 1.7f);
    m_pAI->AddStrategicZone({40000.0f, 40000.0f}, 1.0f); // a later one of value 1 replaces it as the second
    m_pAI->AddStrategicZone(places[1], 1.2f);
    m_pAI->AddStrategicZone({40000.0f, 5000.0f}, 2.0f);
    m_pAI->AddStrategicZone(places[2], 2.9f); // the last of value 2
    m_pAI->AddStrategicZone({50000.0f, 50000.0f}, 3.0f);
    const TResourceList guns = Several(3, 2, false);
    const TResourceList horse = Several(2, 1, false);
    const TResourceList rifles = Several(2, 0, true);
    // Within each class the list runs backwards, yet horse[0] ends up at the first place and
    // horse[1] at the second, so the front of the list is not served first.
    TResourceList list{rifles[1], horse[1], guns[2], rifles[0], guns[1], horse[0], guns[0]};
    std::vector<CAI_Interes*> interests = m_pAI->Interests();
    DeployArtilleryWithEscorts(interests, list, true);
    EXPECT_EQ(PlacedAt(guns, places), (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(PlacedAt(horse, places), (std::vector<int32_t>{0, 1}));
    // Three batteries split two and one call for three escorts. Cavalry fills two of the places,
    // so one firing battalion takes the third and goes with the first group.
    EXPECT_EQ(PlacedAt(rifles, places), (std::vector<int32_t>{0, 2}));
    // Being in the list does not mean being unplaced here: rifles[1] has been put at the third
    // zone and still remains.
    EXPECT_EQ(list, (TResourceList{rifles[1]}));
}

TEST_F(AIDeploymentTest, FixedLinesWithoutArtilleryAndWithMoreThanSixBatteries)
{
    const std::vector<TVector2> lines{{25000.0f, 31400.0f}, {25000.0f, 39000.0f}, {25000.0f, 42000.0f}};
    const TResourceList rifles = Several(2, 0, true);
    const TResourceList horse = Several(1, 1, false);
    TResourceList list = m_pAI->Resources();
    // No interests are passed, since the lines have fixed coordinates. Without artillery the first
    // line stays empty, and the troops share the other two.
    DeployFixedLines(list);
    EXPECT_EQ(PlacedAt(rifles, lines), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(PlacedAt(horse, lines), (std::vector<int32_t>{2}));
    EXPECT_FLOAT_EQ(DatosOf(*rifles[0]).m_Ang, std::numbers::pi_v<float>);

    const TResourceList guns = Several(7, 2, false);
    // The list is fetched again to include the new batteries. Six fit on the front line; the
    // seventh goes to the rearmost.
    list = m_pAI->Resources();
    DeployFixedLines(list);
    EXPECT_EQ(PlacedAt(guns, lines), (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 2}));
}

TEST_F(AIDeploymentTest, ArtilleryToZoneTakesFourBatteriesToTheLastZoneOfValueOne)
{
    m_pAI->AddStrategicZone({40000.0f, 40000.0f}, 1.0f);
    m_pAI->AddStrategicZone(m_Zones[0], 1.5f);
    m_pAI->AddStrategicZone(m_Zones[1], 2.0f);
    const TResourceList guns = Several(5, 2, false);
    SAI_Resource& rifles = AddTroop(0, true);
    // guns[4] stands first in the list and is still the one left behind once four batteries have
    // been taken. The zone of value 1.5 counts as 1 and, being later, wins over the one at 40000.
    TResourceList list{guns[4], &rifles, guns[2], guns[0], guns[3], guns[1]};
    std::vector<CAI_Interes*> interests = m_pAI->Interests();
    DeployArtilleryToZone(interests, list, true);
    EXPECT_EQ(PlacedAt(guns, m_Zones), (std::vector<int32_t>{0, 0, 0, 0, -1}));
    EXPECT_EQ(list, (TResourceList{guns[4], &rifles}));
}

TEST_F(AIDeploymentTest, AtPointPlacesEveryoneOrSendsThemThere)
{
    const TResourceList all{&AddTroop(0, true), &AddTroop(1, false), &AddTroop(2, false)};
    TResourceList list = all;
    DeployAtPoint({20000.0f, 20000.0f}, 1.0f, list, true);
    EXPECT_EQ(PlacedAt(all, {{20000.0f, 20000.0f}}), (std::vector<int32_t>{0, 0, 0}));

    // Spying begins after the first placement, so just the message from the second call is
    // recorded. With false the battalion is ordered to move and face instead of being put there,
    // and the list is reused without refilling.
    Spy(*all[1]);
    DeployAtPoint({30000.0f, 30000.0f}, 1.0f, list, false);
    const std::vector<sMsg> sent = Spied();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_uMsg, static_cast<uint32_t>(kMsgMoverYEncarar));
}
} // namespace

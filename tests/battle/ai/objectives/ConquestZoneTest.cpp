// The conquest-zone objective: the zone it works out, its deployment around it, when it counts the zone
// reached, how it splits the escorts of its guns and how it samples enemy groups.
#include "../AIPlayerFixture.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/objectives/ConquestZoneShared.h"
#include "support/FakeEstadoJuego.h"

#include <gtest/gtest.h>

#include <cmath>

using game::CAI_Objective_ConquestZone;

namespace
{
constexpr float kCentreX = 10000.0f;
constexpr float kCentreZ = 10000.0f;

class ConquestZoneTest : public AIPlayerFixture
{
protected:
    void SetUp() override
    {
        AIPlayerFixture::SetUp();
        // The context gets the fixture's own manager, interests and game state, so what a test
        // adds to them is what the zone objective finds.
        Context().resourceManager = &Manager();
        Context().interestManager = &m_Interests;
        Context().gameState = &m_Estado;
        game::svcDatosAIBatalla& tuning = m_pPlayer->m_srvDatosAIBatalla;
        // The largest float switches both radius limits off; a test that is about a limit sets its
        // own value.
        tuning.CZ_POSDEF_VALUES.MAX_RADIUS = 3.4028235e38f;
        tuning.CZ_POSDEF_VALUES.FEATURES_RADIUS = 3.4028235e38f;
        tuning.m_fCZMinTroopPercentEsperando = 0.6f;
        tuning.m_bCZUseElevatedCannons = false;
        m_Zone.m_Pos2Go.pos = {kCentreX, kCentreZ};
        // Centre and radius are preset so that placing can be tested without computing features
        // first. 500 is also the radius ComputeInterestingFeatures gives when it finds no feature.
        m_Zone.m_IFCenter = {kCentreX, kCentreZ};
        m_Zone.m_IFRadius = 500.0f;
        m_Zone.m_bCalcCliffOffset = false;
    }
    void TearDown() override
    {
        // The zone holds plain pointers to the resources and to a group that may be a test's
        // local, so it lets go of both before m_Resources frees anything. The base fixture comes
        // last because the manager and the player are still used here.
        m_Zone.m_vResources.clear();
        m_Zone.m_group = nullptr;
        m_Resources.clear();
        m_Interests.m_secondaryInterests.clear();
        Manager().m_enemyGroups.clear();
        AIPlayerFixture::TearDown();
    }

    /// An own resource of a battalion of the class at the point, held by the zone objective.
    game::SAI_Resource* Own(uint32_t clase, float x, float z, bool record = true)
    {
        // m_Resources owns the resource and the zone borrows it. Each one has its own heap block,
        // so the pointers survive the growth of the vector. A test that wants the zone to receive
        // the troop by another way must take it out of m_vResources again.
        auto resource = std::make_unique<game::SAI_Resource>();
        resource->m_idTropa = Batallon(clase, 0, x, z, record);
        resource->m_ptrTropa = Tropa(resource->m_idTropa);
        resource->m_pos = {x, z};
        m_Resources.push_back(std::move(resource));
        m_Zone.m_vResources.push_back(m_Resources.back().get());
        return m_Resources.back().get();
    }
    /// An enemy group standing at the point.
    game::CAI_EnemyGroup& Enemy(float x, float z)
    {
        auto group = std::make_unique<game::CAI_EnemyGroup>();
        // The id is the size of the list before the push, so the first group is 0 and the next 1.
        // The group has no troops; its centre is written directly, and a test moves the enemy by
        // changing m_center.
        group->Init(static_cast<int32_t>(Manager().m_enemyGroups.size()));
        group->m_center = {x, z};
        Manager().m_enemyGroups.push_back(std::move(group));
        return *Manager().m_enemyGroups.back();
    }
    game::CAI_Interes& Feature(int32_t kind, float x, float z)
    {
        auto interest = std::make_unique<game::CAI_Interes>();
        // Ids follow the list as with the enemy groups. The position is written twice because the
        // interest keeps one of its own and one in its data.
        interest->Init(static_cast<int32_t>(m_Interests.m_secondaryInterests.size()), kind);
        interest->m_pos = {x, z};
        interest->m_data.m_pos = {x, z};
        m_Interests.m_secondaryInterests.push_back(std::move(interest));
        return *m_Interests.m_secondaryInterests.back();
    }
    // The tolerance is under one unit on each axis separately, not a distance.
    static bool Near(const TVector2& a, const TVector2& b) { return std::fabs(a.x - b.x) < 1.0f && std::fabs(a.y - b.y) < 1.0f; }

    CFakeEstadoJuego m_Estado;
    game::CAI_InterestManager m_Interests;
    std::vector<std::unique_ptr<game::SAI_Resource>> m_Resources;
    // Declared last and so destroyed first, while the resources it points to still exist.
    CAI_Objective_ConquestZone m_Zone;
};

TEST_F(ConquestZoneTest, FactoryBuildsKindOne)
{
    const std::unique_ptr<game::CAI_Objective> objective = game::MakeObjective(game::OBJ_CONQUEST_ZONE);
    ASSERT_NE(objective, nullptr);
    EXPECT_EQ(objective->GetKind(), 1);
}

TEST_F(ConquestZoneTest, MaximumRadiusIsRaisedAndNothingIsPlacedWithoutEnemies)
{
    // The tuned 1000 does not survive Deploy, which leaves 3500. Without an enemy group there is
    // no side to face, so the gun gets neither a slot nor an order, even though the deployment is
    // forced.
    m_pPlayer->m_srvDatosAIBatalla.CZ_POSDEF_VALUES.MAX_RADIUS = 1000.0f;
    game::SAI_Resource* gun = Own(2, kCentreX, kCentreZ - 3000.0f);
    m_Zone.Deploy(true);
    EXPECT_FLOAT_EQ(m_Zone.m_fPosDefMaxRadius, 3500.0f);
    EXPECT_TRUE(m_Zone.m_vAllCanyons.empty());
    EXPECT_TRUE(NumbersTo(gun->m_idTropa).empty());
}

// The two slots end up 1000 apart, 500 to each side of the line from the centre to the enemy. Each
// side then counts one gun in m_fSideCanyons, and each gun receives a single order, number 13.
TEST_F(ConquestZoneTest, TwoGunsGoLeftThenRightHalfAGunFromTheCentreLine)
{
    Enemy(kCentreX, kCentreZ + 8000.0f);
    game::SAI_Resource* first = Own(2, kCentreX, kCentreZ - 3000.0f);
    game::SAI_Resource* second = Own(2, kCentreX + 500.0f, kCentreZ - 3000.0f);
    m_Zone.Deploy(true);
    ASSERT_EQ(m_Zone.m_vAllCanyonsPos.size(), 2u);
    // Towards +z the left side is -x.
    EXPECT_TRUE(Near(m_Zone.m_vAllCanyonsPos[0], {kCentreX - 500.0f, kCentreZ}));
    EXPECT_TRUE(Near(m_Zone.m_vAllCanyonsPos[1], {kCentreX + 500.0f, kCentreZ}));
    EXPECT_FLOAT_EQ(m_Zone.m_fSideCanyons[0], 1.0f);
    EXPECT_FLOAT_EQ(m_Zone.m_fSideCanyons[1], 1.0f);
    EXPECT_EQ(NumbersTo(first->m_idTropa), std::vector<uint32_t>{13});
    EXPECT_EQ(NumbersTo(second->m_idTropa), std::vector<uint32_t>{13});
}

// Each deployment sends the gun one more order, so the length of NumbersTo counts the deployments:
// 1 after the first, still 1 after a turn of 25 degrees, 2 when forced, 3 after the wide turn.
TEST_F(ConquestZoneTest, EnemyTurningThirtyDegreesOrLessRedeploysOnlyWhenForced)
{
    game::CAI_EnemyGroup& enemy = Enemy(kCentreX, kCentreZ + 8000.0f);
    game::SAI_Resource* gun = Own(2, kCentreX, kCentreZ - 3000.0f);
    m_Zone.Deploy(false);
    ASSERT_EQ(NumbersTo(gun->m_idTropa).size(), 1u) << "the first deployment after a reset always runs";
    const float turn = 25.0f * 3.14159265f / 180.0f;
    enemy.m_center = {kCentreX + 8000.0f * std::sin(turn), kCentreZ + 8000.0f * std::cos(turn)};
    m_Zone.Deploy(false);
    EXPECT_EQ(NumbersTo(gun->m_idTropa).size(), 1u);
    m_Zone.Deploy(true);
    EXPECT_EQ(NumbersTo(gun->m_idTropa).size(), 2u);
    // The forced deployment was made at 25 degrees, so 60 is a turn of 35 from there and of 60
    // from the first one; both exceed the thirty.
    const float wide = 60.0f * 3.14159265f / 180.0f;
    enemy.m_center = {kCentreX + 8000.0f * std::sin(wide), kCentreZ + 8000.0f * std::cos(wide)};
    m_Zone.Deploy(false);
    EXPECT_EQ(NumbersTo(gun->m_idTropa).size(), 3u);
}

// An enemy exactly on the centre gives a vector of length zero, which cannot be normalised. The
// direction then stays at its last value: (0, 1) at the start, (1, 0) once the enemy has stood to
// the east.
TEST_F(ConquestZoneTest, EnemyOnTheCentreKeepsTheLastDirection)
{
    game::CAI_EnemyGroup& enemy = Enemy(kCentreX, kCentreZ);
    Own(2, kCentreX, kCentreZ - 3000.0f);
    m_Zone.Deploy(true);
    EXPECT_FLOAT_EQ(m_Zone.m_posdefDirs[0].x, 0.0f);
    EXPECT_FLOAT_EQ(m_Zone.m_posdefDirs[0].y, 1.0f) << "no direction yet: straight ahead";
    enemy.m_center = {kCentreX + 8000.0f, kCentreZ};
    m_Zone.Deploy(true);
    enemy.m_center = {kCentreX, kCentreZ};
    m_Zone.Deploy(true);
    EXPECT_FLOAT_EQ(m_Zone.m_posdefDirs[0].x, 1.0f);
    EXPECT_FLOAT_EQ(m_Zone.m_posdefDirs[0].y, 0.0f);
    ASSERT_FALSE(m_Zone.m_vAllCanyonsPos.empty());
    // A division by the zero length would show up here as NaN in the slot positions.
    EXPECT_FALSE(std::isnan(m_Zone.m_vAllCanyonsPos[0].x));
}

TEST_F(ConquestZoneTest, TroopWithoutReachableSlotKeepsItsOrders)
{
    // The zone hugs the map's west edge and the side lines already reach past both edges.
    m_Zone.m_IFCenter = {200.0f, kCentreZ};
    game::SAI_Resource* foot = Own(0, 500.0f, kCentreZ);
    std::vector<game::SAI_Resource*> L{foot};
    // The directions are front, left and right, in that order. They are set by hand because the
    // placing is called without Deploy.
    m_Zone.m_posdefDirs = {TVector2{0.0f, 1.0f}, TVector2{-1.0f, 0.0f}, TVector2{1.0f, 0.0f}};
    // The limit lies far beyond the side radii of 25000, so it is the map's edge and not the
    // maximum radius that rules the slots out.
    m_Zone.m_fPosDefMaxRadius = 40000.0f;
    m_Zone.m_vSideRadii = {25000.0f, 25000.0f};
    m_Zone.PlaceInfantryOnSideLines(L);
    EXPECT_TRUE(m_Zone.m_vPlacedPositions.empty());
    for (const uint32_t number : NumbersTo(foot->m_idTropa))
        EXPECT_NE(number, 13u) << "not sent to the map's corner";
}

TEST_F(ConquestZoneTest, SideLineSlotsWrapToANewLine)
{
    m_Zone.m_posdefDirs = {TVector2{0.0f, 1.0f}, TVector2{-1.0f, 0.0f}, TVector2{1.0f, 0.0f}};
    m_Zone.m_fPosDefMaxRadius = 3500.0f;
    m_Zone.m_vSideRadii = {500.0f, 500.0f};
    game::SAI_Resource* foot = Own(0, kCentreX, kCentreZ);
    // The slot's middle lies half its width beyond the side radius: 500 + 2750 / 2 = 1875. Side 1
    // is the right one and uses m_posdefDirs[2].
    const TVector2 first = m_Zone.NextSideLineSlot(1, 2750.0f, *foot);
    EXPECT_TRUE(Near(first, {kCentreX + 1875.0f, kCentreZ}));
    // The first slot took the side out to 3250, and another 2750 would reach 6000, past the limit
    // of 3500. So a new line begins 1000 further back, measured from the centre line again: 2750 /
    // 2 = 1375.
    const TVector2 second = m_Zone.NextSideLineSlot(1, 2750.0f, *foot);
    EXPECT_FLOAT_EQ(m_Zone.m_fSideLines[1], 1.0f);
    EXPECT_TRUE(Near(second, {kCentreX + 1375.0f, kCentreZ - 1000.0f}));
}

TEST_F(ConquestZoneTest, ZoneReachedByShareOfTroopsAndProvince)
{
    struct SCase
    {
        const char* province;
        int near;
        int total;
        bool reached;
    };
    // Three of five just meets the tuned share of 0.6 and two of five, 0.4, does not. The named
    // provinces ask for less: one of five is enough for the first, one of seven too few for the
    // second. An empty group has not reached the zone.
    const SCase cases[] = {
        {"", 3, 5, true}, {"", 2, 5, false}, {"LETONIA", 1, 5, true}, {"INGLATERRA", 1, 7, false}, {"", 0, 0, false},
    };
    for (const SCase& c : cases)
    {
        m_Estado.m_hIDDefProvinciaBatalla = StrHandle(c.province);
        game::CAI_Group group;
        std::vector<std::unique_ptr<game::SAI_Resource>> troops;
        for (int k = 0; k < c.total; ++k)
        {
            troops.push_back(std::make_unique<game::SAI_Resource>());
            // Near troops stand 1000 from the centre and the others 9000, well to either side of
            // the distance that counts as arrived.
            troops.back()->m_pos = {kCentreX + (k < c.near ? 1000.0f : 9000.0f), kCentreZ};
            group.m_resources.push_back(troops.back().get());
        }
        m_Zone.m_group = &group;
        EXPECT_EQ(m_Zone.ZoneReached(), c.reached) << c.province << " " << c.near << "/" << c.total;
        // The group is local to this pass, so the zone must not keep its address.
        m_Zone.m_group = nullptr;
    }
}

TEST_F(ConquestZoneTest, InitTargetsTheInterestAndRunConsumesAddedTroopsAndReinforcements)
{
    game::CAI_Interes zone;
    zone.Init(7, game::TI_ZONA_INTERESANTE);
    zone.m_pos = {kCentreX, kCentreZ};
    zone.m_data.m_idNodo = 3;
    game::SAI_Resource* first = Own(0, kCentreX - 9000.0f, kCentreZ, false);
    zone.m_interestingResources.list = {first};
    // Own has already handed the troop to the zone; the list is emptied so that the check after
    // Init proves the troop came from the interest.
    m_Zone.m_vResources.clear();
    ASSERT_TRUE(m_Zone.Init(0, &zone));
    EXPECT_EQ(m_Zone.GetCurrentState(), CAI_Objective_ConquestZone::ST_IDLE);
    EXPECT_EQ(m_Zone.m_vResources, std::vector<game::SAI_Resource*>{first});
    EXPECT_EQ(m_Zone.m_node, 3);
    EXPECT_TRUE(Near(m_Zone.m_Pos2Go.pos, {kCentreX, kCentreZ}));
    EXPECT_TRUE(m_Zone.MatchesInterest(&zone));
    EXPECT_FALSE(m_Zone.m_bHasCanyons);

    game::SAI_Resource* second = Own(0, kCentreX - 9000.0f, kCentreZ + 2000.0f, false);
    // This undoes the push made by Own, leaving AddResource as the one way in.
    m_Zone.m_vResources.pop_back();
    m_Zone.AddResource(second, false);
    EXPECT_FALSE(m_Zone.m_bTroopsAdded) << "troops joining an idle objective need no redeployment";
    m_pPlayer->m_vReinforcements = {second};
    m_Zone.Run();
    EXPECT_TRUE(m_pPlayer->m_vReinforcements.empty()) << "an idle objective drops the reinforcements";

    Enemy(kCentreX, kCentreZ + 8000.0f);
    // The same call to AddResource now raises m_bTroopsAdded, because the objective waits in its
    // zone instead of idling; the next Run consumes the flag.
    m_Zone.SCT_state.ForceState(CAI_Objective_ConquestZone::ST_ESPERANDO);
    game::SAI_Resource* third = Own(0, kCentreX, kCentreZ - 2000.0f, false);
    m_Zone.m_vResources.pop_back();
    m_Zone.AddResource(third, false);
    EXPECT_TRUE(m_Zone.m_bTroopsAdded);
    // Zero serves as a marker: a deployment writes the radius anew, so a positive value after Run
    // proves that one took place.
    m_Zone.m_fPosDefMaxRadius = 0.0f;
    m_Zone.Run();
    EXPECT_FALSE(m_Zone.m_bTroopsAdded);
    EXPECT_GT(m_Zone.m_fPosDefMaxRadius, 0.0f) << "a waiting objective redeploys for the new troop";
    m_Zone.ReleaseAuxiliaries();
    m_Zone.Release();
    m_Zone.m_vResources.clear();
}

TEST(ConquestZoneEscorts, SplitGivesOneEscortBackWhenTooFewStayBehind)
{
    struct SCase
    {
        size_t artillery, infantry, cavalry, wantInfantry, wantCavalry;
    };
    // The counts are artillery, infantry and cavalry, then the escorts wanted. With four guns, one
    // of each gives 0 and 1, and two of each give 1 and 2: the escort handed back is infantry. The
    // last case has no escorts, where taking one back from an unsigned zero would wrap.
    const SCase cases[] = {{4, 1, 1, 0, 1}, {4, 2, 2, 1, 2}, {2, 3, 0, 1, 0}, {1, 0, 0, 0, 0}};
    for (const SCase& c : cases)
    {
        const game::EscortSplit split = game::SplitEscorts(c.artillery, c.infantry, c.cavalry);
        EXPECT_EQ(split.infantry, c.wantInfantry) << c.artillery << c.infantry << c.cavalry;
        EXPECT_EQ(split.cavalry, c.wantCavalry) << c.artillery << c.infantry << c.cavalry;
    }
}

TEST_F(ConquestZoneTest, FeaturesGiveParapetCentreAndRadius)
{
    Feature(game::TI_PARAPETO, kCentreX - 1000.0f, kCentreZ);
    Feature(game::TI_PARAPETO, kCentreX + 2000.0f, kCentreZ);
    Feature(game::TI_ZONA_ELEVADA, kCentreX, kCentreZ + 300.0f);
    m_Zone.ComputeInterestingFeatures();
    ASSERT_EQ(m_Zone.m_vInterestingFeatures.size(), 3u);
    EXPECT_EQ(m_Zone.m_vInterestingFeatures[0]->m_type, game::TI_ZONA_ELEVADA) << "nearest first";
    // The centre is the mean of the parapets alone, (-1000 + 2000) / 2 = 500; the elevated zone
    // would have shifted z. The farthest parapet is 1500 from there, and 500 on top gives the
    // radius of 2000.
    EXPECT_TRUE(Near(m_Zone.m_IFCenter, {kCentreX + 500.0f, kCentreZ}));
    EXPECT_FLOAT_EQ(m_Zone.m_IFRadius, 2000.0f);

    // A centre set from outside replaces the mean. The farthest parapet is now 3000 away, so the
    // radius becomes 3000 + 500.
    game::SetConquestZoneCenter(&m_Zone, kCentreX + 2000.0f, kCentreZ);
    m_Zone.ComputeInterestingFeatures();
    EXPECT_TRUE(Near(m_Zone.m_IFCenter, {kCentreX + 2000.0f, kCentreZ}));
    EXPECT_FLOAT_EQ(m_Zone.m_IFRadius, 3500.0f);

    m_pPlayer->m_srvDatosAIBatalla.CZ_POSDEF_VALUES.FEATURES_RADIUS = -1.0f;
    // While this flag is set the outside centre wins, so it is cleared to let the centre fall back
    // to m_Pos2Go.
    m_Zone.m_bIFCenterExternoSet = false;
    m_Zone.ComputeInterestingFeatures();
    EXPECT_TRUE(m_Zone.m_vInterestingFeatures.empty()) << "a negative radius collects nothing";
    EXPECT_TRUE(Near(m_Zone.m_IFCenter, m_Zone.m_Pos2Go.pos));
    EXPECT_FLOAT_EQ(m_Zone.m_IFRadius, 500.0f);
}

TEST_F(ConquestZoneTest, NewEnemyGroupStartsWithTenEqualSamples)
{
    game::CAI_EnemyGroup& enemy = Enemy(kCentreX, kCentreZ + 8000.0f);
    m_Zone.SampleEnemyGroups();
    ASSERT_EQ(m_Zone.m_lEGData.size(), 1u);
    ASSERT_EQ(m_Zone.m_lEGData.front().size(), CAI_Objective_ConquestZone::kSamples);
    for (const CAI_Objective_ConquestZone::TEGData& sample : m_Zone.m_lEGData.front())
        EXPECT_TRUE(Near(sample.m_vPos, {kCentreX, kCentreZ + 8000.0f}));
    // The newest sample goes to the back of the window, so the one before it, at index 8, still
    // holds the old position.
    enemy.m_center = {kCentreX, kCentreZ + 7000.0f};
    m_Zone.SampleEnemyGroups();
    EXPECT_TRUE(Near(m_Zone.m_lEGData.front().back().m_vPos, {kCentreX, kCentreZ + 7000.0f}));
    EXPECT_TRUE(Near(m_Zone.m_lEGData.front()[8].m_vPos, {kCentreX, kCentreZ + 8000.0f}));
    Manager().m_enemyGroups.clear();
    m_Zone.SampleEnemyGroups();
    EXPECT_TRUE(m_Zone.m_lEGData.empty()) << "a vanished group loses its window";
}
} // namespace

// The footprint of a formation: its corners and size, overlaps, the search for a free spot, fire distances
// to garrisons and the share of a target that troops in between hide.
#include "NavMapFixtures.h"
#include "support/FakeTroops.h"

#include "battle/map/BattleMapData.h"
#include "battle/movement/combat/Footprint.h"

#include <gtest/gtest.h>

#include <numbers>

namespace
{
// Checks the geometry the combat rules stand on, with troops on round coordinates so that the
// expected corners, shares and distances can be worked out by hand. The base fixture makes troops
// of one standard size; tests then change ranks, centre, action or garrison and call free
// functions on the fake world. A derived fixture adds a one-cell map for the free-spot search,
// which finds nothing without ground. Distance in the open follows a troop's m_Pos, its front,
// while coverage follows m_Center, so a test has to move the point its function reads.
constexpr float kHalfTurn = std::numbers::pi_v<float>;

class FootprintTest : public ::testing::Test
{
protected:
    /// A troop of 10 files of 2 ranks, 1000 wide and 200 deep, its front centre at the point.
    game::svcDatosTropa& Troop(uint32_t id, uint32_t side, const TVector2& at, float heading = 0.0f)
    {
        // Tests keep the returned reference while adding more troops, so the fake must not move
        // those it already holds.
        game::svcDatosTropa& troop = m_Troops.AddTropa(id, 0);
        troop.m_TipoBando = side;
        troop.m_Pos.pos = at;
        troop.m_Ang = heading;
        // Half the depth of 200 behind the front, with heading 0 facing +y. A troop given a half
        // turn at y = 5000 therefore has its centre at 5100.
        troop.m_Center = at - TVector2{std::sin(heading), std::cos(heading)} * 100.0f;
        troop.m_FormacionAct.m_Columnas = 10;
        troop.m_FormacionAct.m_Filas = 2;
        troop.m_FormacionAct.m_SeparacionX = 101.0f;
        troop.m_FormacionAct.m_SeparacionZ = 101.0f;
        return troop;
    }

    CFakeTroops m_Troops;
};

::testing::AssertionResult Near(const TVector2& actual, const TVector2& expected)
{
    // The tolerance is needed because corners at a turned heading carry rounding from sine and
    // cosine.
    if (std::fabs(actual.x - expected.x) <= 0.01f && std::fabs(actual.y - expected.y) <= 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", " << expected.y << ")";
}

TEST_F(FootprintTest, SizeAndCorners)
{
    game::svcDatosTropa& troop = Troop(1, 0, {0.0f, 0.0f});
    troop.m_FormacionAct.m_Columnas = 10;
    troop.m_FormacionAct.m_Filas = 4;
    // Each file or rank takes its separation less 1: 10 * (2 - 1) = 10 wide and 4 * (3 - 1) = 8
    // deep.
    troop.m_FormacionAct.m_SeparacionX = 2.0f;
    troop.m_FormacionAct.m_SeparacionZ = 3.0f;
    EXPECT_EQ(game::FootprintWidth(troop), 10.0f);
    EXPECT_EQ(game::FootprintDepth(troop), 8.0f);

    game::TFootprint corners;
    // Corners run front left, front right, rear right, rear left. With the flag false the point is
    // the middle of the front, so the rear lies 8 behind it.
    game::FormationFootprint({0.0f, 0.0f}, 0.0f, troop, false, corners);
    EXPECT_TRUE(Near(corners[0], {-5.0f, 0.0f}));
    EXPECT_TRUE(Near(corners[1], {5.0f, 0.0f}));
    EXPECT_TRUE(Near(corners[2], {5.0f, -8.0f}));
    EXPECT_TRUE(Near(corners[3], {-5.0f, -8.0f}));
    // With the flag true the point is the centre, so the depth of 8 splits into 4 ahead and 4
    // behind.
    game::FormationFootprint({0.0f, 0.0f}, 0.0f, troop, true, corners);
    EXPECT_TRUE(Near(corners[0], {-5.0f, 4.0f}));
    EXPECT_TRUE(Near(corners[2], {5.0f, -4.0f}));
    game::FormationFootprint({0.0f, 0.0f}, kHalfTurn / 2, troop, false, corners);
    EXPECT_TRUE(Near(corners[0], {0.0f, 5.0f})) << "facing +x, the left hand is +z";
    EXPECT_TRUE(Near(corners[2], {-8.0f, -5.0f}));

    std::array<TVector2, 3> axis;
    troop.m_Center = {1.0f, 1.0f};
    game::FormationLongAxis(troop, axis);
    EXPECT_TRUE(Near(axis[0], {-4.0f, 1.0f}));
    EXPECT_TRUE(Near(axis[1], {1.0f, 1.0f}));
    EXPECT_TRUE(Near(axis[2], {6.0f, 1.0f})) << "wider than deep: along the right hand";
    // Twenty ranks make it 20 * 2 = 40 deep against 10 wide, so the axis turns to the heading and
    // ends 20 ahead of the centre.
    troop.m_FormacionAct.m_Filas = 20;
    game::FormationLongAxis(troop, axis);
    EXPECT_TRUE(Near(axis[2], {1.0f, 1.0f + 20.0f})) << "deeper than wide: along the heading";
}

TEST_F(FootprintTest, Overlaps)
{
    const game::svcDatosTropa& a = Troop(1, 0, {0.0f, 0.0f});
    game::TFootprint fa;
    game::TFootprint fb;
    game::TroopFootprint(a, fa, false);
    const auto at = [&](const TVector2& p, float heading = 0.0f)
    {
        game::FormationFootprint(p, heading, a, false, fb);
        return game::FootprintsOverlap(fa, fb);
    };
    EXPECT_FALSE(at({1000.0f, 0.0f})) << "touching along one edge";
    // Troops 1000 wide and 300 apart share 700 and clash; 600 apart they share 400, which the
    // shrinking of the footprints swallows.
    EXPECT_TRUE(at({300.0f, 0.0f}));
    EXPECT_FALSE(at({600.0f, 0.0f})) << "overlapping by less than the shrink";
    // The turned troop is 200 across and 1000 along, so the two form a cross that a check of
    // corners alone would miss.
    EXPECT_TRUE(at({0.0f, 0.0f}, kHalfTurn / 2)) << "crossing, no corner inside the other";
    EXPECT_FALSE(at({0.0f, 5000.0f}));
    EXPECT_FALSE(game::FootprintsOverlap(std::span(fa).first(3), fb)) << "three points are no footprint";

    // Footprints narrower than the shrink close to their centres instead of turning inside out.
    game::svcDatosTropa& small = Troop(2, 0, {0.0f, 0.0f});
    // Two files make it 200 wide, so two such troops 150 apart still share 50 before the shrink.
    small.m_FormacionAct.m_Columnas = 2;
    game::TFootprint fs;
    game::TFootprint ft;
    game::FormationFootprint({0.0f, 0.0f}, 0.0f, small, true, fs);
    game::FormationFootprint({150.0f, 0.0f}, 0.0f, small, true, ft);
    EXPECT_FALSE(game::FootprintsOverlap(fs, ft));
    game::FormationFootprint({0.0f, 0.0f}, 0.0f, a, true, fb);
    EXPECT_TRUE(game::FootprintsOverlap(fs, fb)) << "its centre stands inside the wide one";
}

class FreeSpotTest : public FootprintTest
{
protected:
    void SetUp() override
    {
        // One cell of 60000, so a troop at 30000, 30000 has room in every direction.
        BuildGrid(m_Map, GridFromRows({"."}, 60000.0f));
        m_Troops.m_pNavMap = &m_Map;
    }

    game::CNavMap m_Map;
};

TEST_F(FreeSpotTest, AloneNothingIsSearched)
{
    const game::svcDatosTropa& troop = Troop(1, 0, {30000.0f, 30000.0f});
    TVector2 out{-1.0f, -1.0f};
    // The plain search starts only when the troop's place is taken. False with out untouched means
    // here that it can stay, but false is also the answer when no spot is found.
    EXPECT_FALSE(game::FindFreeSpot(m_Troops, troop, out, false, false));
    EXPECT_TRUE(Near(out, {-1.0f, -1.0f}));
    EXPECT_TRUE(game::FindFreeSpot(m_Troops, troop, out, true, false));
    EXPECT_TRUE(Near(out, {30000.0f, 30000.0f})) << "extended tries the place itself first";
}

TEST_F(FreeSpotTest, InACrowdTheDirectionsInTurn)
{
    const game::svcDatosTropa& troop = Troop(1, 0, {30000.0f, 30000.0f});
    // It stands on the troop's own place, which is what starts the search.
    Troop(2, 1, {30000.0f, 30000.0f});
    Troop(3, 1, {30000.0f, 30200.0f}); // in front
    Troop(4, 1, {30000.0f, 29800.0f}); // behind, but dead: the dead take no room
    m_Troops.m_Acciones[4] = game::kAccionMuerta;
    TVector2 out;
    // A step of 125 to the right or left still shares 875 of the width with troop 2, and in front
    // troop 3 is met over 125 of the depth. At the back only 75 is shared with troop 2, less than
    // the shrink.
    ASSERT_TRUE(game::FindFreeSpot(m_Troops, troop, out, false, false));
    EXPECT_TRUE(Near(out, {30000.0f, 29875.0f}))
        << "right, left and front are taken at 125; the back is free";
    EXPECT_EQ(game::FindOverlappingTroop(m_Troops, out, 0.0f, troop), nullptr);

    // The chosen front is 29875 and the middle lies half the depth behind it, at 29775; the last
    // flag then adds half the separation of 101.
    ASSERT_TRUE(game::FindFreeSpot(m_Troops, troop, out, false, true));
    EXPECT_TRUE(Near(out, {30000.0f, 29775.0f + 50.5f})) << "the footprint's middle, half a rank forward";

    // Alive again, troop 4 covers 29600 to 29800 and shares 125 with the spot just found, so the
    // search has to go on.
    m_Troops.m_Acciones[4] = 0;
    ASSERT_TRUE(game::FindFreeSpot(m_Troops, troop, out, false, false));
    EXPECT_GT(std::fabs(out.x - 30000.0f) + std::fabs(out.y - 30000.0f), 125.0f) << "a farther ring";
    EXPECT_EQ(game::FindOverlappingTroop(m_Troops, out, 0.0f, troop), nullptr);
}

TEST_F(FreeSpotTest, NotOffTheUsableGround)
{
    game::svcDatosTropa& troop = Troop(1, 0, {30000.0f, 30000.0f});
    // Makes the troop need a new place; without it false would only say that its own is free.
    Troop(2, 1, {30000.0f, 30000.0f});
    troop.m_uFlagsTipoTerreno = 0x1; // no bit of the grid's green ground
    TVector2 out;
    EXPECT_FALSE(game::FindFreeSpot(m_Troops, troop, out, false, false));
    m_Troops.m_pNavMap = nullptr;
    troop.m_uFlagsTipoTerreno = 0xDE7FF;
    EXPECT_FALSE(game::FindFreeSpot(m_Troops, troop, out, false, false)) << "no map, no ground";
}

TEST_F(FreeSpotTest, ExtendedKeepsToTheSidesOwnZones)
{
    game::CBattleMapData data(nullptr, nullptr, nullptr);
    game::SZone theirs;
    theirs.kind = 2;
    theirs.second = 1;
    // The other side's zone covers the whole map, so the troop's own place is refused though
    // nobody stands on it, and only the inner rectangle is left.
    theirs.polygon = {{0.0f, 0.0f}, {0.0f, 60000.0f}, {60000.0f, 60000.0f}, {60000.0f, 0.0f}};
    game::SZone own;
    own.kind = 2;
    own.second = 0;
    own.polygon = {{20000.0f, 28000.0f}, {20000.0f, 32000.0f}, {25000.0f, 32000.0f}, {25000.0f, 28000.0f}};
    data.m_Zones = {theirs, own};
    m_Troops.m_pMapData = &data;
    const game::svcDatosTropa& troop = Troop(1, 0, {30000.0f, 30000.0f});
    TVector2 out;
    ASSERT_TRUE(game::FindFreeSpot(m_Troops, troop, out, true, false));
    EXPECT_FLOAT_EQ(out.y, 30000.0f);
    // Half the width of 1000 has to fit inside the zone's 20000 to 25000 at either end, so the
    // front centre lies between 20500 and 24500.
    EXPECT_LT(out.x, 24500.0f) << "out to the left, into the side's own zone";
    EXPECT_GT(out.x, 20500.0f);
}

TEST_F(FootprintTest, FireDistanceToAGarrison)
{
    game::svcDatosTropa& shooter = Troop(1, 1, {0.0f, 0.0f});
    game::svcDatosTropa& target = Troop(2, 0, {0.0f, 5000.0f});
    EXPECT_FLOAT_EQ(game::FireDistanceSq(m_Troops, shooter, target), 25000000.0f);
    game::TModulo modulo;
    // The building's centre is 1000 from the origin and its extra range of 300 comes off that,
    // leaving 700. The garrison's own position at 5000 no longer counts.
    modulo.m_CenterX = 600.0f;
    modulo.m_CenterZ = 800.0f;
    modulo.m_RangoExtra = 300.0f;
    m_Troops.Garrison(target, 3, 1, modulo);
    EXPECT_FLOAT_EQ(game::FireDistanceSq(m_Troops, shooter, target), 700.0f * 700.0f);
    EXPECT_FLOAT_EQ(game::FireDistanceSq(m_Troops, target, shooter), 700.0f * 700.0f);
    // With both in one building the centres coincide. The extra range must not take the distance
    // below 0, as its square would then look like a real range.
    m_Troops.Garrison(shooter, 3, 1, modulo);
    EXPECT_FLOAT_EQ(game::FireDistanceSq(m_Troops, shooter, target), 0.0f) << "within each other's reach";
    // A limit of 0 still includes a distance of 0, so the band is 0 and not 1.
    shooter.m_fRngDis1 = 0.0f;
    shooter.m_fRngDis2 = 10.0f;
    EXPECT_EQ(game::FireRangeBand(m_Troops, shooter, target), 0);
}

TEST_F(FootprintTest, FireRangeBands)
{
    game::svcDatosTropa& shooter = Troop(1, 1, {0.0f, 0.0f});
    shooter.m_fRngDis1 = 1000.0f;
    shooter.m_fRngDis2 = 2000.0f;
    shooter.m_fRngDis3 = 3000.0f;
    game::svcDatosTropa& target = Troop(2, 0, {0.0f, 1000.0f});
    // A limit belongs to the nearer band: 1000 is still band 0 and 3000 band 2, while 3001 is out
    // of range.
    for (const auto& [z, band] : {std::pair{1000.0f, 0}, {1500.0f, 1}, {3000.0f, 2}, {3001.0f, -1}})
    {
        target.m_Pos.pos = {0.0f, z};
        EXPECT_EQ(game::FireRangeBand(m_Troops, shooter, target), band) << z;
    }
}

TEST_F(FootprintTest, CoverageShares)
{
    const game::svcDatosTropa& shooter = Troop(1, 1, {0.0f, 0.0f});
    game::svcDatosTropa& target = Troop(2, 0, {0.0f, 5000.0f}, kHalfTurn);
    game::TListaCobertura coverage;
    // A side of 3 lets troops of both sides hide the target; the 0 used further down leaves out
    // troop 3, which is of side 1.
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, true);
    ASSERT_EQ(coverage.size(), 1u) << "nothing between";
    EXPECT_EQ(coverage[0].m_Porcentaje, 100);
    EXPECT_EQ(coverage[0].m_pTropa, &target);

    // A troop hiding exactly the left half of the target, seen from the shooter.
    game::svcDatosTropa& left = Troop(3, 1, {-500.0f, 2500.0f});
    // Troop 3 spans -1000 to 0 and the target -500 to 500. The target's own pair comes last, after
    // those that hide it.
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, true);
    ASSERT_EQ(coverage.size(), 2u);
    EXPECT_EQ(coverage[0].m_pTropa, &left);
    EXPECT_EQ(coverage[0].m_Porcentaje, 50);
    EXPECT_EQ(coverage[1].m_pTropa, &target);
    EXPECT_EQ(coverage[1].m_Porcentaje, 50);
    game::FireCoverage(m_Troops, shooter, target, coverage, 0, true);
    ASSERT_EQ(coverage.size(), 1u) << "the side filter leaves it out";
    m_Troops.m_Acciones[3] = game::kAccionMuerta;
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, true);
    EXPECT_EQ(coverage.size(), 1u) << "the dead hide nothing";
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, false);
    EXPECT_EQ(coverage.size(), 2u) << "unless told not to skip them";
    // Otherwise troop 3 would stay dead and drop out of the next case.
    m_Troops.m_Acciones.clear();

    // A middle strip splits the target; a narrower troop nearer the shooter hides part of the strip too.
    left.m_Center = {-200.0f, 2500.0f};
    // Shares are measured across the line of fire without perspective, so 200 of the target's 1000
    // is 20 percent although the troop stands half way.
    left.m_FormacionAct.m_Columnas = 2;
    // It spans -200 to 200, but troop 3 is nearer and already has -300 to -100, so 300 is left, 30
    // percent. The target shows 200 on the left and 300 on the right, 50 percent.
    Troop(4, 1, {0.0f, 3500.0f}).m_FormacionAct.m_Columnas = 4;
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, true);
    ASSERT_EQ(coverage.size(), 3u);
    EXPECT_EQ(coverage[0].m_pTropa, &left);
    EXPECT_EQ(coverage[0].m_Porcentaje, 20);
    EXPECT_EQ(coverage[1].m_pTropa, m_Troops.FindTropa(4));
    EXPECT_EQ(coverage[1].m_Porcentaje, 30);
    EXPECT_EQ(coverage[2].m_pTropa, &target);
    EXPECT_EQ(coverage[2].m_Porcentaje, 50) << "on both sides of the strip";

    // Completely hidden: no pair for the target.
    Troop(5, 0, {0.0f, 4000.0f}).m_FormacionAct.m_Columnas = 20;
    // Troop 5 is 2000 wide, twice the target, so nothing shows past its ends.
    game::FireCoverage(m_Troops, shooter, target, coverage, 3, true);
    ASSERT_FALSE(coverage.empty());
    EXPECT_NE(coverage.back().m_pTropa, &target);
    for (const game::SCobertura& pair : coverage)
        EXPECT_NE(pair.m_pTropa, &target);
}

TEST_F(FootprintTest, FriendsInTheLineOfFire)
{
    const game::svcDatosTropa& shooter = Troop(1, 1, {0.0f, 0.0f});
    const game::svcDatosTropa& target = Troop(2, 0, {0.0f, 5000.0f}, kHalfTurn);
    // The one troop expected back; each of the others is ruled out on a ground of its own.
    Troop(3, 1, {0.0f, 2000.0f});
    Troop(4, 1, {0.0f, 6000.0f});    // beyond the target
    Troop(5, 1, {0.0f, -2000.0f});   // behind the shooter
    // Spans 1500 to 2500, clear of the target's 500 on either side of the line.
    Troop(6, 1, {2000.0f, 2000.0f}); // well aside
    Troop(7, 0, {0.0f, 2500.0f});    // an enemy
    Troop(8, 1, {0.0f, 3000.0f});
    m_Troops.m_Acciones[8] = game::kAccionMelee;
    m_Troops.m_Melee[8] = {3, 2, nullptr}; // fighting the target
    game::TModulo modulo;
    Troop(9, 1, {0.0f, 3500.0f});
    // A garrisoned friend is not counted, though it stands in line at 3500.
    m_Troops.Garrison(*m_Troops.FindTropa(9), 0, 0, modulo);
    std::vector<game::svcDatosTropa*> inTheWay;
    EXPECT_TRUE(game::TroopsInLineOfFire(m_Troops, shooter, target, inTheWay));
    ASSERT_EQ(inTheWay.size(), 1u);
    EXPECT_EQ(inTheWay[0]->m_uIDTropa, 3u);
}
} // namespace

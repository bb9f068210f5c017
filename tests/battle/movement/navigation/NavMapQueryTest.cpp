// Navigation map queries: finding sectors, locating and snapping targets for a mask, stamps, edge names and
// the state changes that buildings make.
#include "NavMapFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace game;

// Checks the map's point queries on one rectangle or a few drawn cells. FindSectorAt only looks a
// point up, while Locate first clamps it into the bounds and then, if its sector does not suit the
// mask, moves it to ground that does; the snap calls make that move in place on a position that
// already has its sector. A moved point lands 0.1 past the edge it crosses, which gives expected
// values such as 999.9. The last tests cover the stamps behind the searches, edge names, changes
// of sector state and plain sector geometry.
TEST(NavMapQueryTest, LocateKeepsTargetsThirtyUnitsInsideTheBounds)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(10000.0f, 6000.0f));
    const TPosMundo west = map.Locate({map.GetMinX() + 10.0f, 3000.0f}, MASK_ANY);
    EXPECT_FLOAT_EQ(west.pos.x, map.GetMinX() + 30.0f);
    EXPECT_FLOAT_EQ(west.pos.y, 3000.0f);
    EXPECT_EQ(west.sec, &map.GetSectors()[0]);
    // Each axis is clamped by itself, so a point far off the map ends 30 units in from the corner
    // of greatest x and least z.
    const TPosMundo far = map.Locate({1e9f, -1e9f}, MASK_ANY);
    EXPECT_FLOAT_EQ(far.pos.x, map.GetMaxX() - 30.0f);
    EXPECT_FLOAT_EQ(far.pos.y, map.GetMinZ() + 30.0f);
    EXPECT_EQ(far.sec, &map.GetSectors()[0]);
}

TEST(NavMapQueryTest, FindSectorAtAnswersOnlyInsideTheBounds)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(10000.0f, 6000.0f));
    const TSector* only = &map.GetSectors()[0];
    EXPECT_EQ(map.FindSectorAt({map.GetMinX(), map.GetMinZ()}), only) << "the bounds themselves are inside";
    // The rectangle runs from 0 to 10000 and from 0 to 6000, but the bounds lie a little inside
    // it. This point and the next are in the sector and still get no answer.
    EXPECT_EQ(map.FindSectorAt({0.5f, 3000.0f}), nullptr);
    EXPECT_EQ(map.FindSectorAt({5000.0f, 5999.5f}), nullptr);
    // A NaN compares false with both bounds, so a test for being outside does not catch it.
    // Infinities are refused as well, though a huge finite value such as 1e9 is clamped.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const TVector2 p :
         {TVector2{nan, 10.0f}, TVector2{10.0f, nan}, TVector2{inf, 10.0f}, TVector2{-inf, 10.0f}})
    {
        EXPECT_EQ(map.FindSectorAt(p), nullptr);
        EXPECT_EQ(map.Locate(p, MASK_ANY).sec, nullptr) << "a position that is not a number is nowhere";
    }
}

TEST(NavMapQueryTest, PointOnASharedBorderBelongsToTheFirstSectorThatTakesIt)
{
    const SNavGridDesc grid = GridFromRows({"..", ".."});
    CNavMap map;
    BuildGrid(map, grid);
    // One point on a border running north, one on a border running east, and the corner that four
    // sectors share. The order of the cell's list decides which sector owns them.
    for (const TVector2 p :
         {TVector2{1000.0f, 500.0f}, TVector2{500.0f, 1000.0f}, TVector2{1000.0f, 1000.0f}})
    {
        const TSector* expected = nullptr;
        for (uint32_t index : map.GetCell(0, 0))
            if (expected == nullptr && map.GetSectors()[index].Contains(p))
                expected = &map.GetSectors()[index];
        ASSERT_NE(expected, nullptr);
        EXPECT_EQ(map.FindSectorAt(p), expected);
    }
}

// Passing sectors over by their kept reach must pick the same sector as testing each sector of the cell: on
// and beside every corner and side of jittered sectors, on shared borders and scattered over the map.
TEST(NavMapQueryTest, FindSectorAtPicksWhatScanningTheCellPicks)
{
    // Six by four cells of 1500 make about 9000 by 6000 units, more than one grid cell of 4096
    // each way, so the probes use several cell lists.
    SNavGridDesc grid = GridFromRows({".....#", "..#...", "......", "#....."}, 1500.0f);
    grid.jitter = 0.3f;
    grid.seed = 11;
    CNavMap map;
    BuildGrid(map, grid);
    auto scanned = [&map](const TVector2& p) -> const TSector*
    {
        // The bounds come first because converting a negative or oversized float to an unsigned
        // integer is undefined.
        if (p.x < map.GetMinX() || p.y < map.GetMinZ() || p.x > map.GetMaxX() || p.y > map.GetMaxZ())
            return nullptr;
        const auto column = static_cast<uint32_t>(static_cast<uint64_t>(p.x - map.GetMinX()) >> CNavMap::kCellShift);
        const auto row = static_cast<uint32_t>(static_cast<uint64_t>(p.y - map.GetMinZ()) >> CNavMap::kCellShift);
        if (column >= map.GetGridColumns() || row >= map.GetGridRows())
            return nullptr;
        for (uint32_t index : map.GetCell(column, row))
            if (map.GetSectors()[index].Contains(p))
                return &map.GetSectors()[index];
        return nullptr;
    };
    std::vector<TVector2> probes;
    for (const TSector& sector : map.GetSectors())
        for (size_t i = 0; i < sector.points.size(); ++i)
        {
            const TVector2 a = sector.points[i];
            const TVector2 b = sector.points[(i + 1) % sector.points.size()];
            // 0 is the corner itself. The side's other end is left to the next side, with 0.999
            // stopping just short of it.
            for (const float t : {0.0f, 0.3f, 0.5f, 0.999f})
            {
                const TVector2 on = a + (b - a) * t;
                probes.push_back(on);
                // From a thousandth of a unit to 40 units off the side, in four directions: 4
                // places on a side, each with itself and 16 neighbours, give 68 probes per side.
                for (const float d : {1e-3f, 0.1f, 2.0f, 40.0f})
                    for (const TVector2 step : {TVector2{d, 0}, TVector2{-d, 0}, TVector2{0, d}, TVector2{0, -d}})
                        probes.push_back(on + step);
            }
        }
    // A fixed start gives the same scattered points on each run, and unsigned overflow wraps by
    // definition.
    uint32_t state = 99u;
    for (int k = 0; k < 20000; ++k)
    {
        state = state * 1664525u + 1013904223u;
        // The shift keeps the upper 24 bits, which a float holds exactly; dividing by 2 to the
        // 24th gives a value from 0 up to but not including 1.
        const float fx = static_cast<float>(state >> 8) / 16777216.0f;
        state = state * 1664525u + 1013904223u;
        const float fz = static_cast<float>(state >> 8) / 16777216.0f;
        // The range reaches 50 units past the bounds on every side, so some probes must find no
        // sector.
        probes.push_back({map.GetMinX() - 50.0f + fx * (map.GetMaxX() - map.GetMinX() + 100.0f),
                          map.GetMinZ() - 50.0f + fz * (map.GetMaxZ() - map.GetMinZ() + 100.0f)});
    }
    for (const TVector2& p : probes)
        ASSERT_EQ(map.FindSectorAt(p), scanned(p)) << p.x << ", " << p.y;
}

TEST(NavMapQueryTest, DeepRiverTargetsMoveToTheNearestBankForInfantry)
{
    const SNavGridDesc grid = GridFromRows({".~.", ".~.", ".~."});
    CNavMap map;
    BuildGrid(map, grid);
    // The west side at x = 1000 is 300 away and the east side at x = 2000 is 700 away. The north
    // and south sides are 500 away but lead to more river.
    const TPosMundo moved = map.Locate({1300.0f, 1500.0f}, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(moved.sec, CellSector(map, grid, 0, 1));
    EXPECT_NEAR(moved.pos.x, 999.9f, 0.001f);
    EXPECT_NEAR(moved.pos.y, 1500.0f, 0.001f);

    const TPosMundo stays = map.Locate({1300.0f, 1500.0f}, MASK_ANY);
    EXPECT_EQ(stays.sec, CellSector(map, grid, 1, 1));
    EXPECT_FLOAT_EQ(stays.pos.x, 1300.0f);

    // The position comes with its sector, and here the east bank is the nearer, 200 units away.
    // The result is 0.1 past x = 2000.
    TPosMundo snapped{{1800.0f, 2500.0f}, CellSector(map, grid, 1, 2)};
    map.SnapToPassable(snapped, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(snapped.sec, CellSector(map, grid, 2, 2));
    EXPECT_NEAR(snapped.pos.x, 2000.1f, 0.001f);
}

TEST(NavMapQueryTest, TargetsInABlockedGroupLeaveTheWholeGroup)
{
    const SNavGridDesc grid = GridFromRows({"......", ".####.", "......"});
    CNavMap map;
    BuildGrid(map, grid);
    // The four blocked cells touch, so they make a single group, spanning x from 1000 to 5000 and
    // z from 1000 to 2000.
    ASSERT_EQ(map.GetBlockedGroups().size(), 1u);
    // Nearest to the east end of the second member: its own sides north and south lead out at 500 units,
    // but the search starts from the group's outline.
    const TPosMundo moved = map.Locate({2900.0f, 1500.0f}, MASK_INFANTRY_CAVALRY);
    ASSERT_NE(moved.sec, nullptr);
    EXPECT_TRUE(moved.sec->IsUsable(MASK_INFANTRY_CAVALRY));
    EXPECT_EQ(moved.sec->blockedGroup, nullptr);
    EXPECT_FALSE(moved.pos.y > 1000.0f && moved.pos.y < 2000.0f && moved.pos.x > 1000.0f &&
                 moved.pos.x < 5000.0f);
}

TEST(NavMapQueryTest, TargetsWithNowhereToGoStayPut)
{
    const SNavGridDesc grid = GridFromRows({"~~", "~~"});
    CNavMap map;
    BuildGrid(map, grid);
    // No cell suits the mask, so the search finds nothing; the target keeps its point and its
    // river sector and is not reported as nowhere.
    const TPosMundo stays = map.Locate({700.0f, 300.0f}, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(stays.sec, CellSector(map, grid, 0, 0));
    EXPECT_FLOAT_EQ(stays.pos.x, 700.0f);
    EXPECT_FLOAT_EQ(stays.pos.y, 300.0f);
}

TEST(NavMapQueryTest, ClampedTargetsOutsideEverySectorHaveNone)
{
    // Two squares with a gap between them: no outline, so the bounds are the whole box.
    SNavChunkDesc desc;
    // Each point is x, height, z. The corners go south-west, north-west, north-east, south-east,
    // so edge 0 is the west side, edge 1 the north, edge 2 the east and edge 3 the south.
    desc.points = {{0, 0, 0},    {0, 0, 1000},    {1000, 0, 1000}, {1000, 0, 0},
                   {2000, 0, 0}, {2000, 0, 1000}, {3000, 0, 1000}, {3000, 0, 0}};
    SNavSectorDesc a, b;
    a.id = 1;
    a.points = {0, 1, 2, 3};
    b.id = 2;
    b.points = {4, 5, 6, 7};
    desc.sectors = {a, b};
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    // Only z is clamped. An x of 1500 is within the bounds but between the squares, which end at
    // 1000 and start at 2000, so the clamped point has no sector.
    const TPosMundo gap = map.Locate({1500.0f, -5000.0f}, MASK_ANY);
    EXPECT_EQ(gap.sec, nullptr);
    EXPECT_FLOAT_EQ(gap.pos.x, 1500.0f);
    EXPECT_FLOAT_EQ(gap.pos.y, map.GetMinZ() + 30.0f);
}

TEST(NavMapQueryTest, SnapAlongDirectionCrossesUnusableSectorsOnTheRay)
{
    const SNavGridDesc grid = GridFromRows({"~~~", ".~~", "~~~"});
    CNavMap map;
    BuildGrid(map, grid);
    TPosMundo position{{2500.0f, 1400.0f}, CellSector(map, grid, 2, 1)};
    // The ray goes west through the river cell in the middle and enters green ground at x = 1000.
    map.SnapAlongDirection(position, {-1.0f, 0.0f}, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(position.sec, CellSector(map, grid, 0, 1));
    // The tolerances leave room for a nudge aimed at the cell's centre (500, 1500): 0.1 along
    // (-500, 100) is about 0.098 in x and 0.02 in z.
    EXPECT_NEAR(position.pos.x, 999.9f, 0.01f);
    EXPECT_NEAR(position.pos.y, 1400.0f, 0.1f);

    TPosMundo nowhere{{2500.0f, 1400.0f}, CellSector(map, grid, 2, 1)};
    map.SnapAlongDirection(nowhere, {1.0f, 0.0f}, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(nowhere.sec, CellSector(map, grid, 2, 1)) << "the ray leaves the map without finding ground";
    EXPECT_FLOAT_EQ(nowhere.pos.x, 2500.0f);
}

TEST(NavMapQueryTest, StampsWrapByClearingEveryMark)
{
    const SNavGridDesc grid = GridFromRows({".~."});
    CNavMap map;
    BuildGrid(map, grid);
    // Two stamps before the wrap: the first NewStamp gives the largest value, the second would
    // give 0 and has to start again at 1.
    CNavMapTestAccess::SetStamp(map, 0xFFFFFFFEu);
    map.NewStamp();
    EXPECT_EQ(map.GetStamp(), 0xFFFFFFFFu);
    for (TSector& sector : map.GetSectors())
        map.SetMark(&sector);
    // A mark counts while it equals the current stamp. If old marks survived the wrap, a sector
    // marked long ago would look visited once its number came round again; 0 is kept for no mark.
    map.NewStamp();
    EXPECT_EQ(map.GetStamp(), 1u);
    for (const TSector& sector : map.GetSectors())
    {
        EXPECT_EQ(sector.mark, 0u);
        EXPECT_FALSE(map.HasMark(&sector));
    }
    const TPosMundo moved = map.Locate({1400.0f, 500.0f}, MASK_INFANTRY_CAVALRY);
    EXPECT_EQ(moved.sec, CellSector(map, grid, 0, 0)) << "searches still work after the wrap";
}

TEST(NavMapQueryTest, EdgesAreNamedBySectorIdAndPosition)
{
    const SNavGridDesc grid = GridFromRows({"..", ".."});
    CNavMap map;
    BuildGrid(map, grid);
    // In a grid of two by two, sector 3 is the north-east cell. Sector 2 is its west neighbour,
    // and sector 0 meets it only at a corner, which is no edge.
    TSector* sector = map.GetSector(3);
    ASSERT_NE(sector, nullptr);
    EXPECT_EQ(map.GetSector(4), nullptr);
    const TArista::TIdArista id = sector->edges[2].GetId();
    EXPECT_EQ(id.secId, 3u);
    EXPECT_EQ(id.numPared, 2u);
    EXPECT_EQ(map.GetArista(id), &sector->edges[2]);
    EXPECT_EQ(map.GetArista({9, 0}), nullptr);
    EXPECT_EQ(map.GetArista({3, 4}), nullptr) << "an edge number past the sector's edges names nothing";
    TArista* west = CNavMap::GetEdgeTo(sector, map.GetSector(2));
    ASSERT_NE(west, nullptr);
    EXPECT_EQ(west->index, 0u);
    EXPECT_EQ(CNavMap::GetEdgeTo(sector, map.GetSector(0)), nullptr);
    // The point lies in sector 3 alone. The answer is the same whichever way round the two
    // candidates are given, and null when neither holds the point.
    EXPECT_EQ(CNavMap::PickContainingSector({1500, 1500}, map.GetSector(0), sector), sector);
    EXPECT_EQ(CNavMap::PickContainingSector({1500, 1500}, sector, map.GetSector(0)), sector);
    EXPECT_EQ(CNavMap::PickContainingSector({1500, 1500}, map.GetSector(0), map.GetSector(1)), nullptr);
}

TEST(NavMapQueryTest, SectorStateChangesDissolveGroupsAndSkipUnknownIds)
{
    const SNavGridDesc grid = GridFromRows({"....", ".##.", "...."});
    CNavMap map;
    BuildGrid(map, grid);
    ASSERT_EQ(map.GetBlockedGroups().size(), 1u);
    const uint32_t ids[] = {5, 999, 6};
    // The arguments after the ids are pairs of a switch and a value. Here the walkable switch is
    // off, so the true beside it is ignored, while occlusion and useY are set. Id 999 has no
    // sector and is passed over, and id 6 after it is still changed.
    map.SetSectorsState(ids, false, true, true, 3, true, true);
    EXPECT_EQ(map.GetBlockedGroups().size(), 1u) << "walkable untouched: the group stays";
    EXPECT_EQ(map.GetSector(5)->occlusion, 3u);
    EXPECT_TRUE(map.GetSector(6)->useY);
    EXPECT_FALSE(map.GetSector(5)->walkable);

    const uint32_t one[] = {5};
    // Opening one member dissolves the whole group, so sector 6 loses its group too although it
    // stays blocked. Occlusion keeps its 3 because its switch is off.
    map.SetSectorsState(one, true, true, false, 0, false, false);
    EXPECT_TRUE(map.GetBlockedGroups().empty());
    // The outline is still held but no longer leads to a group.
    EXPECT_EQ(map.GetGroupByOutline(map.GetGroupOutlines()[0].get()), nullptr);
    EXPECT_EQ(map.GetGroupOutlines().size(), 1u) << "the outline stays until the map is cleared";
    EXPECT_EQ(map.GetSector(5)->blockedGroup, nullptr);
    EXPECT_EQ(map.GetSector(6)->blockedGroup, nullptr);
    EXPECT_TRUE(map.GetSector(5)->walkable);
    EXPECT_EQ(map.GetSector(5)->occlusion, 3u);
    // Without its group, the blocked sector's own west side now leads out, to the sector just opened.
    const TPosMundo moved = map.Locate({2500.0f, 1500.0f}, MASK_ANY);
    // The target is the centre of sector 6, so its four sides are all 500 away; the west side,
    // edge 0, wins the tie.
    EXPECT_EQ(moved.sec, map.GetSector(5));
    EXPECT_NEAR(moved.pos.x, 1999.9f, 0.001f);
}

TEST(NavMapQueryTest, SectorGeometryHelpers)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(400.0f, 200.0f));
    const TSector& sector = map.GetSectors()[0];
    TVector2 low{}, high{};
    sector.GetBounds(low, high);
    EXPECT_FLOAT_EQ(low.x, 0.0f);
    // The corners are north-west and south-east: low.y holds the greatest z and high.y the least.
    EXPECT_FLOAT_EQ(low.y, 200.0f);
    EXPECT_FLOAT_EQ(high.x, 400.0f);
    EXPECT_FLOAT_EQ(high.y, 0.0f);
    float x = 0, z = 0, radius = 0;
    sector.GetCentreAndRadius(x, z, radius);
    EXPECT_FLOAT_EQ(x, 200.0f);
    EXPECT_FLOAT_EQ(z, 100.0f);
    // The radius is half the shorter side here, not the distance to a corner, which would be about
    // 224.
    EXPECT_FLOAT_EQ(radius, 100.0f);
    TVector2 point{};
    // The nearest wall is the west side, 50 away at (0, 120). The factor 0.5 puts the point
    // halfway from there to the centre (200, 100), at (100, 110), while the returned distance is
    // still the one to the wall.
    EXPECT_FLOAT_EQ(sector.NearestWallPoint({50.0f, 120.0f}, 0.5f, point), 50.0f);
    EXPECT_FLOAT_EQ(point.x, 100.0f);
    EXPECT_FLOAT_EQ(point.y, 110.0f);
    TVector2 nudged{100.0f, 100.0f};
    sector.NudgeToCentre(nudged);
    EXPECT_FLOAT_EQ(nudged.x, 100.1f);
    // At the centre the direction has no length, and dividing by it would give NaN.
    TVector2 centre = sector.centre;
    sector.NudgeToCentre(centre);
    EXPECT_FLOAT_EQ(centre.x, 200.0f) << "a position at the centre stays";
    EXPECT_FLOAT_EQ(sector.SurfaceHeightAt(10.0f, 10.0f), 0.0f) << "no floor";
}

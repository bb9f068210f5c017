// The sector walk and the straight-line tests over it: walkability by mask, walls, occlusion levels, and
// where a ray leaves a sector.
#include "NavMapFixtures.h"

#include "battle/movement/navigation/CSectorWalk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace game;

// Checks how a segment travels from sector to sector over small maps. CSectorWalk crosses one edge
// per Step: Begin takes both ends with their sectors, Step returns true once the walk is over, and
// blocked tells a stop from an arrival. The line queries differ in what stops them, terrain mask
// or occlusion, and report a stop at an edge as a point 0.1 inside the last sector reached. Points
// are (x, z), with z held in the vector's y.
TEST(NavMapLinesTest, SameSectorIsWalkableAndWritesNothing)
{
    const SNavGridDesc grid = GridFromRows({"..."});
    CNavMap map;
    BuildGrid(map, grid);
    // Values that no query on this map would produce, so the checks below can tell an untouched
    // output from a written one.
    TPosMundo stop{{-1.0f, -1.0f}, nullptr};
    TSector* end = nullptr;
    EXPECT_TRUE(map.IsLineWalkable(At(map, 100, 100), At(map, 900, 900), MASK_ARTILLERY, &stop, &end));
    EXPECT_FLOAT_EQ(stop.pos.x, -1.0f);
    EXPECT_EQ(end, nullptr);

    CSectorWalk walk;
    ASSERT_TRUE(walk.Begin({100, 100}, map.GetSector(0), {900, 900}, map.GetSector(0)));
    EXPECT_TRUE(walk.Step());
    EXPECT_FALSE(walk.blocked);
    EXPECT_EQ(walk.current, map.GetSector(0));
    // Without a start sector there is nothing to walk from: Begin refuses and leaves the walk
    // inactive.
    EXPECT_FALSE(walk.Begin({100, 100}, nullptr, {900, 900}, map.GetSector(0)));
    EXPECT_FALSE(walk.active);
}

TEST(NavMapLinesTest, ShallowRiverStopsArtilleryOnTheBank)
{
    const SNavGridDesc grid = GridFromRows({"..=..", "..=..", "..=.."});
    CNavMap map;
    BuildGrid(map, grid);
    // The line climbs 200 in z over 4000 in x, so at the river's west side, 1500 along, z is 1400
    // + 75 = 1475.
    const TPosMundo from = At(map, 500, 1400), to = At(map, 4500, 1600);
    TPosMundo stop;
    TSector* end = nullptr;
    EXPECT_FALSE(map.IsLineWalkable(from, to, MASK_ARTILLERY, &stop, &end));
    EXPECT_EQ(stop.sec, CellSector(map, grid, 1, 1));
    // The crossing into the river is (2000, 1475); then 0.1 towards the bank cell's centre (1500, 1500).
    const TVector2 crossing{2000.0f, 1475.0f}, towards{-500.0f, 25.0f};
    const float length = std::sqrt(towards.x * towards.x + towards.y * towards.y);
    EXPECT_NEAR(stop.pos.x, crossing.x + towards.x / length * 0.1f, 0.001f);
    EXPECT_NEAR(stop.pos.y, crossing.y + towards.y / length * 0.1f, 0.001f);

    EXPECT_TRUE(map.IsLineWalkable(from, to, MASK_INFANTRY_CAVALRY, &stop, &end));
    EXPECT_EQ(end, to.sec);
    TPosMundo unused;
    EXPECT_EQ(map.WalkLine(from, to, unused), to.sec);
}

TEST(NavMapLinesTest, SegmentThroughAFourSectorVertexGoesOn)
{
    const SNavGridDesc grid = GridFromRows({"..", ".."});
    CNavMap map;
    BuildGrid(map, grid);
    TSector* end = nullptr;
    // The slope is 1800 / 1600, so at x = 1000 the line is at z = 100 + 900 = 1000, exactly the
    // corner shared by the four cells.
    EXPECT_TRUE(map.IsLineWalkable(At(map, 200, 100), At(map, 1800, 1900), MASK_ANY, nullptr, &end));
    EXPECT_EQ(end, CellSector(map, grid, 1, 1));
}

TEST(NavMapLinesTest, RayFromAVertexLeavesByTheBetterAlignedEdge)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(1000.0f, 1000.0f));
    TSector& square = map.GetSectors()[0];
    TArista* edge = nullptr;
    // At the north-east corner, the north side (edge 1) and the east side (edge 2) both start or end.
    EXPECT_FLOAT_EQ(square.RayExit({1000, 1000}, {1.0f, 0.2f}, edge), 0.0f);
    EXPECT_EQ(edge, &square.edges[2]);
    // Both edges are met at distance 0, so the direction decides: 1.0 of it points north against
    // 0.2 east, and the north side wins.
    EXPECT_FLOAT_EQ(square.RayExit({1000, 1000}, {0.2f, 1.0f}, edge), 0.0f);
    EXPECT_EQ(edge, &square.edges[1]);
    // From inside, the exit is the crossing's parameter.
    EXPECT_FLOAT_EQ(square.RayExit({500, 500}, {1000, 0}, edge), 0.5f);
    EXPECT_EQ(edge, &square.edges[2]);
    // The ray starts outside and heads away from the square: no side is left by it, which shows as
    // -10000 and a null edge.
    EXPECT_FLOAT_EQ(square.RayExit({2000, 500}, {1000, 0}, edge), -10000.0f);
    EXPECT_EQ(edge, nullptr);
}

TEST(NavMapLinesTest, LeavingTheMapStopsOnItsBorder)
{
    const SNavGridDesc grid = GridFromRows({"...", "..."});
    CNavMap map;
    BuildGrid(map, grid);
    const TPosMundo from = At(map, 1500, 500);
    const TPosMundo outside{{4500.0f, 500.0f}, nullptr};
    TPosMundo stop;
    EXPECT_FALSE(map.IsLineWalkable(from, outside, MASK_ANY, &stop));
    EXPECT_EQ(stop.sec, CellSector(map, grid, 2, 0));
    // The border is at x = 3000 and the last cell's centre at (2500, 500), so moving 0.1 towards
    // the centre changes x alone.
    EXPECT_NEAR(stop.pos.x, 2999.9f, 0.001f);
    EXPECT_NEAR(stop.pos.y, 500.0f, 0.001f);
    TPosMundo wall;
    EXPECT_EQ(map.WalkLine(from, outside, wall), nullptr);
    EXPECT_NEAR(wall.pos.x, 2999.9f, 0.001f);

    CSectorWalk walk;
    ASSERT_TRUE(walk.Begin(from.pos, from.sec, outside.pos, nullptr));
    while (!walk.Step())
    {
    }
    EXPECT_TRUE(walk.blocked);
    EXPECT_EQ(walk.current, CellSector(map, grid, 2, 0));
}

TEST(NavMapLinesTest, WalksEndWhereTheSegmentEndsOrTheCallerSays)
{
    const SNavGridDesc grid = GridFromRows({"...."});
    CNavMap map;
    BuildGrid(map, grid);
    // The target sector given is past the segment's end: the walk ends at t > 1 without blocking.
    CSectorWalk walk;
    ASSERT_TRUE(walk.Begin({500, 500}, map.GetSector(0), {1500, 500}, map.GetSector(3)));
    EXPECT_FALSE(walk.Step());
    EXPECT_EQ(walk.current, map.GetSector(1));
    EXPECT_FLOAT_EQ(walk.CurrentPoint().x, 1000.0f);
    // Sector 1 would be left at x = 2000, which is t = 1.5 on a segment 1000 long, so the walk
    // ends where it is and does not reach sector 3.
    EXPECT_TRUE(walk.Step());
    EXPECT_FALSE(walk.blocked);
    EXPECT_EQ(walk.current, map.GetSector(1));

    ASSERT_TRUE(walk.Begin({500, 500}, map.GetSector(0), {3500, 500}, map.GetSector(3)));
    EXPECT_FALSE(walk.Step());
    // The caller may set blocked between steps; the next Step then ends the walk without crossing
    // into sector 2.
    walk.blocked = true;
    EXPECT_TRUE(walk.Step());
    EXPECT_EQ(walk.current, map.GetSector(1));
}

TEST(NavMapLinesTest, OcclusionLetsASegmentEndInAWallButNotPassIt)
{
    const SNavGridDesc grid = GridFromRows({"..W.."});
    CNavMap map;
    BuildGrid(map, grid);
    const TPosMundo from = At(map, 500, 500);
    EXPECT_TRUE(map.IsLineClearByOcclusion(from, At(map, 2500, 500)));
    TPosMundo stop;
    // The line may enter the wall but not leave it, so the stop is at the wall's far side, x =
    // 3000 less 0.1.
    EXPECT_FALSE(map.IsLineClearByOcclusion(from, At(map, 4500, 500), &stop));
    EXPECT_EQ(stop.sec, map.GetSector(2));
    EXPECT_NEAR(stop.pos.x, 2999.9f, 0.001f);

    // This query refuses to enter an occluding sector at all: the stop is before the wall, at x =
    // 2000 less 0.1, unless the wall's id is in the allowed list.
    EXPECT_FALSE(map.IsLineClearOfOccluders(from, At(map, 4500, 500), {}, &stop));
    EXPECT_EQ(stop.sec, map.GetSector(1));
    EXPECT_NEAR(stop.pos.x, 1999.9f, 0.001f);
    const uint32_t allowed[] = {2};
    EXPECT_TRUE(map.IsLineClearOfOccluders(from, At(map, 4500, 500), allowed));
    EXPECT_TRUE(map.IsLineWalkable(from, At(map, 4500, 500), MASK_ANY)) << "occlusion is not walkability";

    const TPosMundo nowhere{{-50.0f, 500.0f}, nullptr};
    EXPECT_FALSE(map.IsLineClearByOcclusion(nowhere, from, &stop));
    EXPECT_EQ(stop.sec, nullptr);
    EXPECT_FLOAT_EQ(stop.pos.x, -50.0f);
}

TEST(NavMapLinesTest, JoinsThatLeadInCirclesEndTheWalk)
{
    // A bad join that makes a sector its own neighbour would have the walk step in place for ever.
    SNavChunkDesc desc = BuildNavGrid(GridFromRows({"..."}));
    desc.joins.push_back({2, 2, 7, 7}); // sector 2's east side is joined to itself
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    TPosMundo stop;
    // The target lies past the border at x = 3000, so the walk has to try the side that leads back
    // to sector 2.
    EXPECT_FALSE(map.IsLineWalkable(At(map, 500, 500), {{3500.0f, 500.0f}, nullptr}, MASK_ANY, &stop));
    EXPECT_EQ(stop.sec, map.GetSector(2));
}

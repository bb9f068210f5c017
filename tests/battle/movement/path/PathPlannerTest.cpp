// The path planner: straight attempts, the sector search, stopping near, wall clearance and determinism.
#include "battle/movement/path/CPathPlanner.h"

#include "NavMapFixtures.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/navigation/TerrainCostTables.h"
#include "battle/movement/path/CPath.h"
#include "core/runtime/Random.h"
#include "core/strings/StrHandle.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

using namespace game;

namespace
{
// Plans routes over small grids and checks the points, length and node count that come back.
// SPlannerMap keeps the map and the path together; its Plan points a planner at the map with
// Reset, turns coordinates into positions and calls Start, which writes the route into the shared
// path. A node count of 0 tells that the straight attempt was enough, a higher one that the sector
// search ran. Terrain costs are global, so the tests with cheap roads load and reset them in a
// fixture.
struct SPlannerMap
{
    CNavMap map;
    // Kept after the map is built because CellSector needs it to find a cell's sector.
    SNavGridDesc grid;
    CPath path;

    explicit SPlannerMap(SNavGridDesc desc) : grid(std::move(desc)) { BuildGrid(map, grid); }

    // The path is handed over as it stands, so segments a test has put in it reach Start. A test
    // passes its own planner to read the node count or to choose the open list; otherwise a local
    // one is used and dropped.
    bool Plan(const TVector2& from, const TVector2& to, const SPathQuery& query,
              CPathPlanner* given = nullptr)
    {
        CPathPlanner local;
        CPathPlanner& planner = given != nullptr ? *given : local;
        planner.Reset(&map);
        return planner.Start(At(map, from.x, from.y), At(map, to.x, to.y), &path, query);
    }

    /// Every stretch of the route can be walked with the mask.
    void ExpectWalkable(uint32_t mask) const
    {
        // A route of fewer than two points passes unchecked, so callers first make sure that
        // planning succeeded.
        const auto& points = path.m_puntosRuta;
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_TRUE(map.IsLineWalkable(points[i - 1], points[i], mask)) << "stretch " << i;
    }
};

// Fields other than the mask keep their defaults, which leave the straight attempt switched on.
SPathQuery Query(uint32_t mask = MASK_INFANTRY_CAVALRY)
{
    SPathQuery query;
    query.uMask = mask;
    return query;
}

TEST(PathPlannerTest, StraightAttemptAndDetour)
{
    SPlannerMap m(GridFromRows({"...", ".~.", "..."}));
    CPathPlanner planner;
    ASSERT_TRUE(m.Plan({100.0f, 200.0f}, {700.0f, 900.0f}, Query(), &planner));
    ASSERT_EQ(m.path.m_puntosRuta.size(), 2u) << "same sector: start and goal";
    EXPECT_FLOAT_EQ(m.path.m_len, std::sqrt(600.0f * 600.0f + 700.0f * 700.0f));
    EXPECT_EQ(planner.GetNodeCount(), 0u);

    // The straight line crosses the deep river: its points are dropped and the search goes round.
    ASSERT_TRUE(m.Plan({500.0f, 1500.0f}, {2500.0f, 1500.0f}, Query(), &planner));
    EXPECT_GT(planner.GetNodeCount(), 0u);
    EXPECT_EQ(m.path.m_puntosRuta.front().pos.x, 500.0f);
    EXPECT_EQ(m.path.m_puntosRuta.back().pos.x, 2500.0f);
    EXPECT_GT(m.path.m_len, 2000.0f);
    m.ExpectWalkable(MASK_INFANTRY_CAVALRY);

    // Any terrain may cross the river straight.
    ASSERT_TRUE(m.Plan({500.0f, 1500.0f}, {2500.0f, 1500.0f}, Query(MASK_ANY), &planner));
    // The four points are the start, the crossings at x = 1000 and x = 2000, and the goal.
    EXPECT_FLOAT_EQ(m.path.m_len, 2000.0f);
    EXPECT_EQ(m.path.m_puntosRuta.size(), 4u);
}

TEST(PathPlannerTest, DirectFlagBit0SkipsTheStraightLineAcrossSectors)
{
    SPlannerMap m(GridFromRows({"..."}));
    CPathPlanner planner;
    SPathQuery query = Query();
    query.uDirectFlags = 1;
    ASSERT_TRUE(m.Plan({500.0f, 500.0f}, {2500.0f, 500.0f}, query, &planner));
    // The straight line is free here and also 2000 long, so the length cannot tell the two ways
    // apart; the node count can.
    EXPECT_GT(planner.GetNodeCount(), 0u) << "the route came from the search";
    EXPECT_NEAR(m.path.m_len, 2000.0f, 0.5f) << "and the funnel pulled it straight";
    m.ExpectWalkable(MASK_INFANTRY_CAVALRY);
}

TEST(PathPlannerTest, EqualCostsExpandTheLaterNodeFirst)
{
    SPlannerMap m(GridFromRows({"...", ".#.", "..."}));
    TSector* start = CellSector(m.map, m.grid, 1, 0);
    int west = -1;
    int east = -1;
    // The ways west and east of the obstacle mirror each other, so the order of the start sector's
    // edges decides between them. That order comes from building the map and is looked up, not
    // assumed.
    for (size_t i = 0; i < start->edges.size(); ++i)
    {
        if (start->edges[i].neighbour == CellSector(m.map, m.grid, 0, 0))
            west = static_cast<int>(i);
        if (start->edges[i].neighbour == CellSector(m.map, m.grid, 2, 0))
            east = static_cast<int>(i);
    }
    ASSERT_NE(west, -1);
    ASSERT_NE(east, -1);
    // Both open lists have to break ties in the same way.
    for (const EOpenList kind : {EOpenList::SortedList, EOpenList::Heap})
    {
        CPathPlanner planner(kind);
        ASSERT_TRUE(m.Plan({1500.0f, 500.0f}, {1500.0f, 2500.0f}, Query(), &planner));
        // The side entered later expands first, but its third step costs more than the first two; the
        // search turns back to the other side, whose nodes of equal f are then the newer ones, and ends
        // there.
        const bool wentWest = m.path.m_puntosRuta[1].pos.x < 1500.0f;
        // With west at edge 0 and east at edge 2, for example, east is entered later and expands
        // first, yet the route ends up going west.
        EXPECT_EQ(wentWest, west < east);
    }
}

/// A grid of 1000-unit cells from rows written north first: '#' blocked, 'r' road, anything else grass.
SNavGridDesc RoadGrid(const std::vector<std::string>& rowsNorthFirst)
{
    SNavGridDesc grid;
    grid.cell = 1000.0f;
    grid.rows = static_cast<uint32_t>(rowsNorthFirst.size());
    // The width is taken from the first row, so there must be at least one row and the others must
    // be as long.
    grid.columns = static_cast<uint32_t>(rowsNorthFirst.front().size());
    // Reading the rows backwards puts the southern row first, so cell (column, row) lies at row *
    // columns + column: in a grid four wide, (1, 2) is 9.
    for (auto row = rowsNorthFirst.rbegin(); row != rowsNorthFirst.rend(); ++row)
        for (const char symbol : *row)
        {
            SNavGridKind kind;
            kind.terrain = symbol == 'r' ? TT_CAMINO : symbol == '#' ? TT_OBSTACULO : TT_ZONA_VERDE;
            kind.walkable = symbol != '#';
            grid.cells.push_back(kind);
        }
    return grid;
}

struct SRelaxCase
{
    std::string name;
    std::vector<std::string> rowsNorthFirst;
    TVector2 from;
    TVector2 to;
    std::vector<uint32_t> sectors; ///< of the route's points, the goal's sector twice
    size_t nodes;

    // Lets GoogleTest print the case's name in place of its raw bytes.
    friend void PrintTo(const SRelaxCase& c, std::ostream* out) { *out << c.name; }
};

/// Roads cost a quarter: a step along one can undercut a way found earlier.
class OpenListRelaxTest : public ::testing::TestWithParam<SRelaxCase>
{
protected:
    void SetUp() override
    {
        StrHandleTableInit();
        // Terrains that are not listed keep a cost of 1, so only the road gets cheaper.
        ReadTerrainCostTables(ParseSbText(
            R"(.TABLAS_COSTES_TERRENO [ [ .NAME "CT_STANDAR" .ENTRY [ [ "TT_CAMINO" 0.25 ] ] ] ])"));
    }
    void TearDown() override
    {
        // Left in place, the cheap road would carry over into later tests that read the shared
        // costs.
        ResetTerrainCostTables();
        StrHandleTableShutdown();
    }
};

TEST_P(OpenListRelaxTest, RouteShowsWhichWayEachSectorKept)
{
    const SRelaxCase& c = GetParam();
    SPlannerMap m(RoadGrid(c.rowsNorthFirst));
    SPathQuery query = Query();
    // Switches the straight attempt off, so that route and node count come from the search.
    query.uDirectFlags = 0x1;
    for (const EOpenList kind : {EOpenList::SortedList, EOpenList::Heap})
    {
        CPathPlanner planner(kind);
        ASSERT_TRUE(m.Plan(c.from, c.to, query, &planner));
        std::vector<uint32_t> sectors;
        // The start shows its own sector and each crossing the one it leads into. Five sectors, 7,
        // 11, 10, 9 and 13, thus give six entries, the last being the goal point in 13 again.
        for (const TPosMundo& point : m.path.m_puntosRuta)
            sectors.push_back(point.sec->id);
        EXPECT_EQ(sectors, c.sectors);
        EXPECT_EQ(planner.GetNodeCount(), c.nodes) << "one node per reached sector";
        m.ExpectWalkable(MASK_INFANTRY_CAVALRY);
    }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, OpenListRelaxTest,
                         ::testing::Values(
                             // Cell (1, 2) is first reached from (1, 1), which lies nearer the goal; (0, 2)
                             // expands later and offers a cheaper crossing, so the open node takes (0, 2) as
                             // its parent. Without the move the route would run 4, 5, 9.
                             SRelaxCase{"CheaperWayMovesAnOpenNode",
                                        {"....", "..#.", ".#.."},
                                        {550.0f, 1950.0f},
                                        {3650.0f, 750.0f},
                                        {4, 8, 9, 10, 11, 7, 3, 3},
                                        9},
                             // The road cell (2, 2) is closed through (3, 2) before the road cell (1, 2),
                             // entered from the goal's side, offers a far cheaper way into it. Reopening it
                             // would make (1, 2) its parent while it is (1, 2)'s own: the route would loop.
                             SRelaxCase{"ClosedNodeIsNeverReopened",
                                        {"r...", "#rr.", "..#.", "###."},
                                        {3450.0f, 1250.0f},
                                        {1450.0f, 3650.0f},
                                        {7, 11, 10, 9, 13, 13},
                                        9}),
                         [](const auto& testCase) { return testCase.param.name; });

// A file may number its sectors sparsely and up to 2^32 - 1: the extra costs are one per sector, in the
// map's order, and still reach the sector they are meant for.
TEST(PathPlannerTest, ExtraCostsFollowTheMapsOrderWhateverTheIds)
{
    const SNavGridDesc grid = GridFromRows({"...", "...", "..."});
    SNavChunkDesc desc = BuildNavGrid(grid);
    constexpr uint32_t kHigh = 0xFFFFFF00u;
    // The nine ids become 0xFFFFFF00 to 0xFFFFFF08, just short of wrapping. Costs indexed by id
    // would need some four billion entries.
    for (SNavSectorDesc& sector : desc.sectors)
        sector.id += kHigh;
    // Joins name their sectors by id and have to move with them, or they would point at sectors
    // that do not exist.
    for (SNavJoinDesc& join : desc.joins)
    {
        join.sectorA += kHigh;
        join.sectorB += kHigh;
    }
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, grid.version));
    std::vector<float> extra(map.GetSectors().size(), 0.0f);
    ASSERT_EQ(extra.size(), 9u);
    // The middle cell was id 1 * 3 + 1 = 4 before the shift. Its place in the cost list has to
    // come from IndexOf, as the id no longer serves as one.
    const size_t middle = map.IndexOf(map.GetSector(kHigh + 4));
    ASSERT_LT(middle, extra.size());
    extra[middle] = 1.0e8f;
    SPathQuery query = Query();
    // The straight line through the middle cell is walkable, so the search has to be forced for
    // the costs to matter.
    query.uDirectFlags = 1;
    query.pExtraCost = &extra;
    CPathPlanner planner;
    planner.Reset(&map);
    CPath path;
    ASSERT_TRUE(planner.Start(At(map, 500.0f, 1500.0f), At(map, 2500.0f, 1500.0f), &path, query));
    // The shortest way round touches two corners of the middle cell: 707 to (1000, 1000), 1000
    // along its side and 707 to the goal, about 2414.
    EXPECT_GT(path.m_len, 2400.0f) << "the costly middle cell is gone round, not crossed in 2000";
}

TEST(PathPlannerTest, BlockedGoalAcceptedNearWithAllowedList)
{
    SPlannerMap m(GridFromRows({"...", ".#.", "..."}));
    SPathQuery query = Query();
    EXPECT_FALSE(m.Plan({500.0f, 500.0f}, {1500.0f, 1500.0f}, query)) << "blocked goal without the exception";
    // Left empty on purpose: what makes the difference below is that a list is given, not what it
    // holds.
    const std::vector<uint32_t> allowed;
    query.bAcceptNear = true;
    // The goal is the centre of a blocked cell, 500 from its sides, so 600 reaches 100 into the
    // free neighbours.
    query.fNearDistance = 600.0f;
    EXPECT_FALSE(m.Plan({500.0f, 500.0f}, {1500.0f, 1500.0f}, query)) << "accept-near alone is not enough";
    query.pAllowedRaised = &allowed;
    ASSERT_TRUE(m.Plan({500.0f, 500.0f}, {1500.0f, 1500.0f}, query));
    const TPosMundo& last = m.path.m_puntosRuta.back();
    EXPECT_LT(Distance2D(last.pos, {1500.0f, 1500.0f}), 600.0f);
    ASSERT_NE(last.sec, nullptr);
    EXPECT_TRUE(last.sec->IsUsable(MASK_INFANTRY_CAVALRY));
    m.ExpectWalkable(MASK_INFANTRY_CAVALRY);
}

TEST(PathPlannerTest, AcceptNearStopsShortOnAStraightLine)
{
    SPlannerMap m(GridFromRows({"....."}));
    SPathQuery query = Query();
    query.bAcceptNear = true;
    query.fNearDistance = 1000.0f;
    ASSERT_TRUE(m.Plan({500.0f, 500.0f}, {4500.0f, 500.0f}, query));
    // The route ends exactly the near distance before the goal: 4500 - 1000 = 3500, which leaves
    // 3000 to walk from 500.
    EXPECT_FLOAT_EQ(m.path.m_puntosRuta.back().pos.x, 3500.0f);
    EXPECT_FLOAT_EQ(m.path.m_len, 3000.0f);
}

struct SStartFailure
{
    std::string name;
    // When false, Reset is not called and the planner has no map.
    bool ready;
    TVector2 goal;
    bool withPath;
};

class PathPlannerFailureTest : public ::testing::TestWithParam<SStartFailure>
{
};

TEST_P(PathPlannerFailureTest, FailsAndLeavesThePath)
{
    SPlannerMap m(GridFromRows({"..#"}));
    // One point is planted beforehand, so a size of 1 afterwards shows that the failed start
    // neither cleared nor extended the route.
    m.path.m_puntosRuta = {At(m.map, 10.0f, 10.0f)};
    CPathPlanner planner;
    if (GetParam().ready)
        planner.Reset(&m.map);
    EXPECT_FALSE(planner.Start(At(m.map, 500.0f, 500.0f), At(m.map, GetParam().goal.x, GetParam().goal.y),
                               GetParam().withPath ? &m.path : nullptr, Query()));
    EXPECT_EQ(m.path.m_puntosRuta.size(), 1u);
}

// The grid covers x from 0 to 3000. The goal at 1500 is a free cell, so those two cases fail for
// want of a map or a path; 2500 is the obstacle and 5000 lies off the map.
INSTANTIATE_TEST_SUITE_P(Cases, PathPlannerFailureTest,
                         ::testing::Values(SStartFailure{"NotReady", false, {1500.0f, 500.0f}, true},
                                           SStartFailure{"GoalInNoSector", true, {5000.0f, 500.0f}, true},
                                           SStartFailure{"NoPath", true, {1500.0f, 500.0f}, false},
                                           SStartFailure{"UnusableGoal", true, {2500.0f, 500.0f}, true}),
                         [](const auto& testCase) { return testCase.param.name; });

TEST(PathPlannerTest, NoRouteKeepsATroopsKeptSegments)
{
    // The goal is closed in by obstacles.
    SPlannerMap m(GridFromRows({".....", "...#.", "..#.#", "...#."}));
    // With 0 the straight attempt fails before the search does; with 1 only the search runs. Both
    // ways out have to treat the kept segments alike.
    for (const uint8_t direct : {uint8_t{0}, uint8_t{1}})
    {
        for (int i = 0; i < 6; ++i)
            m.path.AddExpanded(MakeStop(), false);
        SPathQuery query = Query();
        query.bTroop = true;
        // The range includes both ends: of the six segments, 2, 3 and 4 stay.
        query.iKeepFrom = 2;
        query.iKeepTo = 4;
        query.uDirectFlags = direct;
        EXPECT_FALSE(m.Plan({500.0f, 1500.0f}, {3500.0f, 1500.0f}, query));
        EXPECT_EQ(m.path.m_tramosExpandidos.size(), 3u) << "direct flags " << int(direct);
        EXPECT_TRUE(m.path.m_puntosRuta.empty());
        // Drops the three kept segments, so that the second round starts from six again.
        m.path.Clear();
    }
}

struct SPortalCase
{
    std::string name;
    uint32_t gapTerrain;
    bool troop;
    float minOffset; ///< bounds of the smallest distance of a crossing from the gap's ends
    float maxOffset;
};

class PortalClearanceTest : public ::testing::TestWithParam<SPortalCase>
{
};

TEST_P(PortalClearanceTest, CrossingOfAGapBetweenObstacles)
{
    // Cells of 50 units: a one-cell gap (x 50..100) in a row of obstacles, shorter than four clearances.
    SNavGridDesc grid = GridFromRows({"....", "#.##", "...."}, 50.0f);
    // Row 1, column 1 is the gap; only its terrain differs between the cases.
    grid.cells[1 * 4 + 1].terrain = GetParam().gapTerrain;
    SPlannerMap m(grid);
    SPathQuery query = Query();
    query.bTroop = GetParam().troop;
    query.uDirectFlags = 1;
    // A taut line from (25, 25) would graze the gap's corners at (50, 50) and (100, 100), so any
    // larger offset comes from the clearance.
    ASSERT_TRUE(m.Plan({25.0f, 25.0f}, {175.0f, 125.0f}, query));
    m.ExpectWalkable(MASK_INFANTRY_CAVALRY);
    // The crossing nearest to an end of the gap's two portals.
    float nearest = 1000.0f;
    // Starting from 1000, a route with no point on either portal fails the upper bound instead of
    // passing unnoticed.
    for (const TPosMundo& point : m.path.m_puntosRuta)
        if (std::fabs(point.pos.y - 50.0f) < 0.5f || std::fabs(point.pos.y - 100.0f) < 0.5f)
            nearest = std::min(nearest, std::min(point.pos.x - 50.0f, 100.0f - point.pos.x));
    EXPECT_GE(nearest, GetParam().minOffset);
    EXPECT_LE(nearest, GetParam().maxOffset);
}

// The gap is 50 wide, so 25 is its middle and the largest offset there can be. The narrow pass
// stays within 2 of an end, while the other cases move at least 19.5 away.
INSTANTIATE_TEST_SUITE_P(
    Cases, PortalClearanceTest,
    ::testing::Values(SPortalCase{"WallsPushTowardsTheMiddle", TT_ZONA_VERDE, false, 19.5f, 25.0f},
                      SPortalCase{"NarrowPassKeepsItsCrossing", TT_PASO_ESTRECHO, false, 0.5f, 2.0f},
                      SPortalCase{"TroopBetweenObstacleCorners", TT_ZONA_VERDE, true, 19.5f, 20.5f}),
    [](const auto& testCase) { return testCase.param.name; });

TEST(PathPlannerTest, HeapAndSortedListGiveTheSameRoutesBitForBit)
{
    SNavGridDesc grid;
    grid.columns = 30;
    grid.rows = 30;
    grid.cell = 1000.0f;
    grid.jitter = 0.3f;
    grid.seed = 7;
    // Fixed seeds give the same map and the same routes on every run, so a mismatch can be
    // repeated by its route number.
    CRandom random(12345);
    for (uint32_t i = 0; i < grid.columns * grid.rows; ++i)
    {
        SNavGridKind kind;
        kind.terrain = TT_ZONA_VERDE;
        const int roll = random.Next() % 100;
        // Out of 100 rolls about 10 give deep river, 5 blocked cells, 15 forest and 70 grass. The
        // river is closed to the infantry mask too, so about 15 in 100 cells bar the way.
        if (roll < 10)
            kind.terrain = TT_RIO_PROFUNDO;
        else if (roll < 15)
            kind.walkable = false;
        else if (roll < 30)
            kind.terrain = TT_BOSQUE;
        grid.cells.push_back(kind);
    }
    SPlannerMap m(grid);
    CPath other;
    // One entry per sector, all equal.
    const std::vector<float> extra(grid.columns * grid.rows, 15.0f);
    int planned = 0;
    for (int i = 0; i < 500; ++i)
    {
        // Gives 100 to 29899, which keeps 100 units or more from the outer edge of the 30000-unit
        // map.
        const auto coordinate = [&]() { return 100.0f + static_cast<float>(random.Next() % 29800); };
        const TPosMundo from = At(m.map, coordinate(), coordinate());
        const TPosMundo to = At(m.map, coordinate(), coordinate());
        SPathQuery query = Query();
        // The settings change at different rates and their pattern repeats every 60 routes, so 500
        // routes run through it eight times.
        query.bTroop = (i % 3) == 0;
        query.uDirectFlags = static_cast<uint8_t>(i % 2);
        query.iCostTable = i % 4;
        query.pExtraCost = (i % 5) == 0 ? &extra : nullptr;
        // New planners for each route, so nothing left from an earlier search can influence the
        // comparison.
        CPathPlanner heap(EOpenList::Heap);
        CPathPlanner sorted(EOpenList::SortedList);
        heap.Reset(&m.map);
        sorted.Reset(&m.map);
        const bool a = heap.Start(from, to, &m.path, query);
        const bool b = sorted.Start(from, to, &other, query);
        ASSERT_EQ(a, b) << "route " << i;
        ASSERT_EQ(heap.GetNodeCount(), sorted.GetNodeCount()) << "route " << i;
        ASSERT_EQ(m.path.m_puntosRuta.size(), other.m_puntosRuta.size()) << "route " << i;
        for (size_t k = 0; k < other.m_puntosRuta.size(); ++k)
        {
            // Comparing bytes is stricter than comparing floats: even 0 and -0 would count as
            // different.
            ASSERT_EQ(std::memcmp(&m.path.m_puntosRuta[k].pos, &other.m_puntosRuta[k].pos, sizeof(TVector2)),
                      0)
                << "route " << i << " point " << k;
            ASSERT_EQ(m.path.m_puntosRuta[k].sec, other.m_puntosRuta[k].sec);
        }
        if (a)
        {
            ++planned;
            m.ExpectWalkable(MASK_INFANTRY_CAVALRY);
        }
    }
    // Two planners that always failed would agree as well, so more than half of the routes have to
    // succeed.
    EXPECT_GT(planned, 250);
}
} // namespace

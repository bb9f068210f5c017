// Building the navigation map: record fields by format version, joins, blocked groups, bounds, obstacle
// corners, the grid, floors, and chunks that are cut short or inconsistent.
#include "NavMapFixtures.h"

#include "core/files/ByteStream.h"
#include "core/math/Ray.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace game;

namespace
{
/// One square sector of 1000 units with every stored field away from its default.
SNavChunkDesc OneSector()
{
    SNavChunkDesc desc;
    // Points are x, y, z. The square is walked west side first, then north, east and south, the
    // same order in which the tests below index edges.
    desc.points = {{0, 0, 0}, {0, 0, 1000}, {1000, 0, 1000}, {1000, 0, 0}};
    SNavSectorDesc sector;
    sector.id = 42;
    sector.walkable = false;
    sector.terrain = TT_BOSQUE;
    sector.ownFloor = true;
    sector.hasSurface = true;
    sector.surface.vertices = {{0, 50, 0}, {0, 50, 1000}, {1000, 50, 1000}, {1000, 50, 0}};
    sector.surface.indices = {0, 1, 2, 0, 2, 3, 1}; // a remainder that makes no triangle
    sector.planePoint = {0, 7, 0};
    // This normal is at right angles to the plane point, so d is -(0·0 + 0·7 + 1·0) = 0 for the
    // stored plane.
    sector.planeNormal = {0, 0, 1};
    sector.useY = true;
    sector.extra = {1, 2, 3};
    sector.occlusion = 7;
    sector.points = {0, 1, 2, 3};
    desc.sectors.push_back(sector);
    return desc;
}

// What the one record must read back as in a given format version. Fields the version does not
// store must come out as the reader's defaults.
struct SVersionCase
{
    uint32_t version;
    bool walkable;
    uint32_t terrain;
    bool useY;
    float planeD; ///< d of the plane: -(normal · point)
    uint32_t occlusion;
    size_t triangles;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failing parameter is printed as raw bytes.
void PrintTo(const SVersionCase& c, std::ostream* os)
{
    *os << "Version" << c.version;
}

class NavMapVersionTest : public ::testing::TestWithParam<SVersionCase>
{
};
} // namespace

TEST_P(NavMapVersionTest, ReadsTheFieldsItsVersionStores)
{
    const SVersionCase& c = GetParam();
    CNavMap map;
    // The same description is written and read with the same version, so the differences between
    // cases come from the format alone.
    ASSERT_TRUE(BuildFromDesc(map, OneSector(), c.version));
    ASSERT_EQ(map.GetSectors().size(), 1u);
    const TSector& sector = map.GetSectors()[0];
    EXPECT_EQ(sector.id, 42u);
    EXPECT_EQ(sector.walkable, c.walkable);
    EXPECT_EQ(sector.terrain, c.terrain);
    EXPECT_EQ(sector.useY, c.useY);
    // The floor flag is checked against useY because both are set in the record and both are
    // expected from the same versions on.
    EXPECT_EQ(sector.ownFloor, c.useY);
    EXPECT_FLOAT_EQ(sector.plane.d, c.planeD);
    EXPECT_EQ(sector.occlusion, c.occlusion);
    // A sector without a surface has a null pointer, which counts as no triangles here.
    EXPECT_EQ(sector.surface != nullptr ? sector.surface->triangles.size() : 0u, c.triangles);
    EXPECT_FLOAT_EQ(sector.area, 1000000.0f);
    EXPECT_FALSE(sector.nonConvex);
    EXPECT_TRUE(map.IsBuilt());
}

// Version 105 falls back to walkable, TT_CAMINO and no own floor; 107 brings the stored values of
// these. The occlusion of 7 reads as 1 in version 130 and as 7 from 131. The floor arrives with
// 160, where seven indices make two triangles and leave one over.
INSTANTIATE_TEST_SUITE_P(Versions, NavMapVersionTest,
                         ::testing::Values(SVersionCase{105, true, TT_CAMINO, false, 0.0f, 0, 0},
                                           SVersionCase{107, false, TT_BOSQUE, true, 0.0f, 0, 0},
                                           SVersionCase{130, false, TT_BOSQUE, true, 0.0f, 1, 0},
                                           SVersionCase{131, false, TT_BOSQUE, true, 0.0f, 7, 0},
                                           SVersionCase{160, false, TT_BOSQUE, true, 0.0f, 7, 2}),
                         [](const auto& testCase)
                         { return "Version" + std::to_string(testCase.param.version); });

TEST(NavMapBuildTest, PlaneAndExtraComeFromTheRecord)
{
    SNavChunkDesc desc = OneSector();
    // An upright normal through height 7 gives d = -(1 · 7) = -7, which the shared record's normal
    // cannot show.
    desc.sectors[0].planeNormal = {0, 1, 0};
    desc.sectors[0].planePoint = {0, 7, 0};
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    const TSector& sector = map.GetSectors()[0];
    EXPECT_FLOAT_EQ(sector.plane.b, 1.0f);
    EXPECT_FLOAT_EQ(sector.plane.d, -7.0f);
    EXPECT_FLOAT_EQ(sector.extra.z, 3.0f);
    // The height comes from the floor's triangles at 50, not from the plane at 7.
    EXPECT_FLOAT_EQ(sector.SurfaceHeightAt(500, 200), 50.0f);
    // Outside the floor the answer is -100000, a value callers have to tell apart from a real
    // height.
    EXPECT_FLOAT_EQ(sector.SurfaceHeightAt(5000, 200), -100000.0f);
}

TEST(NavMapBuildTest, RaisedGroundAloneIsStoredAsGreenZone)
{
    SNavChunkDesc desc = BuildNavGrid(GridFromRows({"hh"}));
    // Raised ground is replaced only when it is the whole terrain value; combined with another
    // kind it keeps its bits, 0x104 in total.
    desc.sectors[1].terrain = TT_TERRENO_ELEVADO | TT_CAMINO;
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    EXPECT_EQ(map.GetSector(0)->terrain, TT_ZONA_VERDE);
    EXPECT_EQ(map.GetSector(1)->terrain, 0x104u);
}

TEST(NavMapBuildTest, JoinsMakeTwinsAndNeighboursAndSkipWhatTheyCannotFind)
{
    SNavChunkDesc desc = BuildNavGrid(GridFromRows({"...", "..."}));
    // Two rows of three cells share 2 · 2 sides within the rows and 3 between them.
    ASSERT_EQ(desc.joins.size(), 7u);
    desc.joins.push_back({0, 99, 1, 0});  // no sector 99
    desc.joins.push_back({0, 4, 11, 0});  // no edge of sector 0 starts at point 11
    desc.joins.erase(desc.joins.begin()); // sectors 0 and 1 stay apart
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    // With its join removed, a pair of sectors that touch stays unconnected: links come from the
    // join records, not from shared points.
    EXPECT_EQ(CNavMap::GetEdgeTo(map.GetSector(0), map.GetSector(1)), nullptr);
    for (const TSector& sector : map.GetSectors())
        for (const TArista& edge : sector.edges)
        {
            // Edges hold the address of their sector, so the sectors must not move in memory once
            // these pointers are set.
            EXPECT_EQ(edge.owner, &sector);
            if (edge.twin == nullptr)
                continue;
            // Twins point at each other and run in opposite directions along the same side, since
            // both sectors list their corners the same way round. The start of one is therefore
            // the end of the other.
            EXPECT_EQ(edge.twin->twin, &edge);
            EXPECT_EQ(edge.neighbour, edge.twin->owner);
            EXPECT_FLOAT_EQ(edge.start.x, edge.twin->end.x);
            EXPECT_FLOAT_EQ(edge.start.y, edge.twin->end.y);
        }
    // Sector 4 (middle of the north row) has all three of its inner neighbours.
    TSector* middle = map.GetSector(4);
    EXPECT_NE(CNavMap::GetEdgeTo(middle, map.GetSector(3)), nullptr);
    EXPECT_NE(CNavMap::GetEdgeTo(middle, map.GetSector(5)), nullptr);
    EXPECT_NE(CNavMap::GetEdgeTo(middle, map.GetSector(1)), nullptr);
}

TEST(NavMapBuildTest, JoinsNameTheFirstSectorOfAnIdWhetherIdsAreSmallOrLarge)
{
    // The same grid with small ids and with ids far apart; in both, sector 5 repeats sector 4's id (their
    // own join dropped), so the joins that name that id reach sector 4 and sector 5 gets none.
    for (const uint32_t base : {0u, 0x80000000u})
    {
        SCOPED_TRACE(base);
        SNavChunkDesc desc = BuildNavGrid(GridFromRows({"...", "..."}));
        // Base 0 gives the ids 0 to 5; the large base gives 0x80000000, 0x800003E8 and so on, too
        // far apart for a table indexed by id.
        auto idOf = [base](uint32_t index) { return base + (base == 0 ? index : 1000u * index); };
        for (uint32_t i = 0; i < desc.sectors.size(); ++i)
            desc.sectors[i].id = idOf(i == 5 ? 4 : i);
        // Among indices 0 to 5 only the pair 4 and 5 adds up to 9. This has to run before the
        // joins are renamed, while they still hold indices.
        std::erase_if(desc.joins, [](const SNavJoinDesc& join) { return join.sectorA + join.sectorB == 9; });
        for (SNavJoinDesc& join : desc.joins)
        {
            // The join between sectors 2 and 5 now names the id of sector 4, which has no edge
            // along that side, so it must be skipped.
            join.sectorA = idOf(join.sectorA == 5 ? 4 : join.sectorA);
            join.sectorB = idOf(join.sectorB == 5 ? 4 : join.sectorB);
        }
        CNavMap map;
        ASSERT_TRUE(BuildFromDesc(map, desc, 160));
        // Sectors are taken by position from here on, because an id lookup could not reach sector
        // 5.
        const auto sectors = map.GetSectors();
        ASSERT_EQ(sectors.size(), 6u);
        for (const TArista& edge : sectors[5].edges)
            EXPECT_EQ(edge.twin, nullptr);
        EXPECT_NE(CNavMap::GetEdgeTo(&sectors[4], &sectors[3]), nullptr);
        EXPECT_NE(CNavMap::GetEdgeTo(&sectors[4], &sectors[1]), nullptr);
        EXPECT_NE(CNavMap::GetEdgeTo(&sectors[0], &sectors[1]), nullptr);
        EXPECT_EQ(CNavMap::GetEdgeTo(&sectors[4], &sectors[5]), nullptr);
    }
}

TEST(NavMapBuildTest, JoinedBlockedSectorsFormGroupsWithOutlines)
{
    // South row: a single blocked cell (group 0, dropped); middle: two side by side (group 1).
    const SNavGridDesc grid = GridFromRows({"....", "..##", "#..."});
    CNavMap map;
    BuildGrid(map, grid);
    ASSERT_EQ(map.GetBlockedGroups().size(), 1u);
    ASSERT_EQ(map.GetGroupOutlines().size(), 1u);
    const TGrupoBloqueo& group = *map.GetBlockedGroups()[0];
    EXPECT_EQ(group.number, 1u) << "the single blocked cell counts as a group of its own";
    const TSector* outline = map.GetGroupOutlines()[0].get();
    // An outline leads back to its group, while the member sectors below point at the outline and
    // not at the group.
    EXPECT_EQ(map.GetGroupByOutline(outline), &group);
    EXPECT_EQ(outline->id, 0u);
    // The two cells form a rectangle of 2000 by 1000, but the points where they meet on the north
    // and south sides are kept, which makes six instead of four.
    EXPECT_EQ(outline->points.size(), 6u);
    EXPECT_TRUE(outline->walkable);
    EXPECT_FLOAT_EQ(outline->area, 2000000.0f);
    EXPECT_EQ(CellSector(map, grid, 2, 1)->blockedGroup, outline);
    EXPECT_EQ(CellSector(map, grid, 3, 1)->blockedGroup, outline);
    EXPECT_EQ(CellSector(map, grid, 0, 0)->blockedGroup, nullptr);
    // The outline's sides lead where the members' did.
    size_t walls = 0;
    // Of the six sides five border walkable cells. The twin across such a side still names the
    // blocked member as its neighbour, so the outline reaches outwards while the cells outside
    // keep their links to the real sectors.
    for (const TArista& edge : outline->edges)
    {
        if (edge.neighbour == nullptr)
            ++walls;
        else
            EXPECT_TRUE(edge.twin->neighbour == CellSector(map, grid, 2, 1) ||
                        edge.twin->neighbour == CellSector(map, grid, 3, 1));
    }
    EXPECT_EQ(walls, 1u) << "the east side of the group is the map's border";
}

TEST(NavMapBuildTest, ARingAroundAWalkableHoleGetsNoOutline)
{
    CNavMap map;
    // The eight blocked cells enclose a walkable one, so their border is two separate loops, which
    // a single outline polygon cannot hold. The group is left out entirely and its members keep a
    // null blockedGroup.
    BuildGrid(map, GridFromRows({".....", ".###.", ".#.#.", ".###.", "....."}));
    EXPECT_TRUE(map.GetBlockedGroups().empty());
    EXPECT_TRUE(map.GetGroupOutlines().empty());
    for (const TSector& sector : map.GetSectors())
        EXPECT_EQ(sector.blockedGroup, nullptr);
}

TEST(NavMapBuildTest, RectangleHasItsGridAndBoundsOneUnitInside)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(10000.0f, 6000.0f));
    EXPECT_TRUE(map.IsBuilt());
    // The bounds span 9998 by 5998 units. With grid cells of 4096 that is 2.44 by 1.46, rounded up
    // to 3 by 2.
    EXPECT_EQ(map.GetGridColumns(), 3u);
    EXPECT_EQ(map.GetGridRows(), 2u);
    EXPECT_FLOAT_EQ(map.GetMinX(), 1.0f);
    EXPECT_FLOAT_EQ(map.GetMaxX(), 9999.0f);
    EXPECT_FLOAT_EQ(map.GetMinZ(), 1.0f);
    EXPECT_FLOAT_EQ(map.GetMaxZ(), 5999.0f);
    // The single sector covers the whole rectangle, so each grid cell must list index 0 and
    // nothing else.
    for (uint32_t c = 0; c < 3; ++c)
        for (uint32_t r = 0; r < 2; ++r)
            EXPECT_EQ(std::vector<uint32_t>(map.GetCell(c, r).begin(), map.GetCell(c, r).end()),
                      std::vector<uint32_t>{0})
                << c << ", " << r;
    EXPECT_EQ(map.GetSectors()[0].terrain, TT_CAMINO);
    EXPECT_TRUE(map.GetSectors()[0].walkable);
}

TEST(NavMapBuildTest, OutlineNotchesPullTheBoundsIn)
{
    // An L: a wide strip along the south, a square on its west end to the north.
    SNavChunkDesc desc;
    // Points 2 and 5 lie in the middle of the strip's straight sides. Point 2 has to be there so
    // that the north square can share the side from 1 to 2 as a whole edge.
    desc.points = {{0, 0, 0},     {0, 0, 10000}, {10000, 0, 10000}, {30000, 0, 10000},
                   {30000, 0, 0}, {10000, 0, 0}, {0, 0, 20000},     {10000, 0, 20000}};
    SNavSectorDesc south, north;
    south.id = 1;
    south.points = {0, 1, 2, 3, 4, 5};
    north.id = 2;
    north.points = {1, 6, 7, 2};
    desc.sectors = {south, north};
    // A join names each sector's edge by the point it starts from: 1 to 2 in the south sector, 2
    // to 1 in the north one.
    desc.joins = {{1, 2, 1, 2}};
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    EXPECT_FLOAT_EQ(map.GetMinX(), 1.0f);
    EXPECT_FLOAT_EQ(map.GetMaxX(), 29999.0f);
    EXPECT_FLOAT_EQ(map.GetMinZ(), 1.0f);
    // The sectors reach z = 20000, yet the upper bound is taken from the outline at the notch, so
    // most of the north square lies outside the bounds.
    EXPECT_FLOAT_EQ(map.GetMaxZ(), 9999.0f) << "the top run passes the notch at z = 10000";
}

TEST(NavMapBuildTest, ObstacleCornersFlagTheEdgesThatMeetABlockedCorner)
{
    // The north-east cell is blocked; the centre cell's north side ends at its corner, its east side
    // starts there.
    const SNavGridDesc grid = GridFromRows({"..#", "...", "..."});
    CNavMap map;
    BuildGrid(map, grid);
    // Edges are numbered west, north, east, south. The north side runs eastwards and ends at the
    // blocked corner, where the east side begins.
    const TSector& centre = *CellSector(map, grid, 1, 1);
    EXPECT_EQ(centre.edges[0].flags, 0u);
    EXPECT_EQ(centre.edges[1].flags, kCornerAtEnd);
    EXPECT_EQ(centre.edges[2].flags, kCornerAtStart);
    EXPECT_EQ(centre.edges[3].flags, 0u);
    // A border cell's wall makes corners at both ends of its neighbouring sides.
    const TSector& south = *CellSector(map, grid, 1, 0);
    // The wall on the south side ends where the west side starts. The mask leaves the other flags
    // of this edge open.
    EXPECT_EQ(south.edges[0].flags & kCornerAtStart, kCornerAtStart);
}

TEST(NavMapBuildTest, GridCellsListEveryOverlappingSectorInOrder)
{
    // Cells of 3000 do not line up with the grid's 4096, so sectors straddle grid cells and have
    // to be listed in several of them.
    SNavGridDesc grid = GridFromRows({"....", "....", "...."}, 3000.0f);
    grid.jitter = 0.2f;
    grid.seed = 3;
    CNavMap map;
    BuildGrid(map, grid);
    ASSERT_EQ(map.GetGridColumns(), 3u);
    ASSERT_EQ(map.GetGridRows(), 3u);
    for (uint32_t c = 0; c < map.GetGridColumns(); ++c)
        for (uint32_t r = 0; r < map.GetGridRows(); ++r)
        {
            const std::span<const uint32_t> cell = map.GetCell(c, r);
            // Ascending order lets a scan of one cell meet overlapping candidates in the same
            // order as a scan of the whole map.
            EXPECT_TRUE(std::is_sorted(cell.begin(), cell.end()));
            // Every point of the cell is found by scanning the cell's own list.
            for (float fx : {0.1f, 0.5f, 0.9f})
                for (float fz : {0.1f, 0.5f, 0.9f})
                {
                    // Samples lie inside the grid cell, away from its borders. The y of the 2D
                    // point carries z.
                    const TVector2 p{map.GetMinX() + 4096.0f * (static_cast<float>(c) + fx),
                                     map.GetMinZ() + 4096.0f * (static_cast<float>(r) + fz)};
                    // The last column and row reach past the map: three cells of 4096 make 12288,
                    // while the sectors span about 12000.
                    if (p.x > map.GetMaxX() || p.y > map.GetMaxZ())
                        continue;
                    // The reference answer is the lowest-numbered sector that contains the point,
                    // found without the grid; a sector missing from a cell's list would make the
                    // two differ.
                    const TSector* scanned = nullptr;
                    for (const TSector& sector : map.GetSectors())
                        if (scanned == nullptr && sector.Contains(p))
                            scanned = &sector;
                    EXPECT_EQ(map.FindSectorAt(p), scanned) << p.x << ", " << p.y;
                }
        }
}

TEST(NavMapBuildTest, ReadsAChunkOfManyReadRunsAndLeavesTheStreamRightAfterIt)
{
    // Filled by hand because 900 cells are awkward to write as rows. Each seventh cell gets a
    // floor, so records with and without one alternate and the record size varies along the chunk.
    SNavGridDesc grid;
    grid.columns = 30;
    grid.rows = 30;
    grid.cell = 1000.0f;
    grid.cells.resize(900);
    for (size_t i = 0; i < grid.cells.size(); i += 7)
    {
        grid.cells[i].hasFloor = true;
        grid.cells[i].floorHeight = static_cast<float>(i);
    }
    std::vector<uint8_t> bytes = WriteNavChunkContents(BuildNavGrid(grid), 160);
    const size_t contents = bytes.size();
    // The five extra bytes let a reader that runs past its chunk succeed silently; the position
    // checked below gives it away.
    bytes.insert(bytes.end(), {1, 2, 3, 4, 5});
    auto stream = CRefPtr<CByteStream>::Adopt(new CByteStream(bytes.data(), bytes.size()));
    CNavMap map;
    ASSERT_TRUE(map.BuildFromStream(stream.Get(), 160));
    // Whatever the reader fetches ahead, it must leave the stream at the first byte after the
    // chunk, where the next one would begin.
    EXPECT_EQ(stream->Tell(), contents);
    ASSERT_EQ(map.GetSectors().size(), 900u);
    // Sectors are sampled rather than all visited; c stops one short of the last column because
    // the cell to the east is looked up too.
    for (uint32_t r = 0; r < 30; r += 3)
        for (uint32_t c = 0; c + 1 < 30; c += 4)
        {
            TSector* sector = CellSector(map, grid, c, r);
            ASSERT_NE(sector, nullptr);
            EXPECT_EQ(
                At(map, 1000.0f * static_cast<float>(c) + 500.0f, 1000.0f * static_cast<float>(r) + 500.0f)
                    .sec,
                sector);
            EXPECT_NE(CNavMap::GetEdgeTo(sector, CellSector(map, grid, c + 1, r)), nullptr);
            // The same row-by-row index that chose the cells with a floor above.
            const size_t cell = size_t{r} * 30 + c;
            EXPECT_EQ(sector->surface != nullptr, cell % 7 == 0) << cell;
        }
}

TEST(NavMapBuildTest, FloorsAnswerHeightsAndRays)
{
    SNavChunkDesc desc = OneSector();
    // A first triangle standing on its edge (its plane has b = 0) never answers a height, though in plan
    // the point tests take (0, 0) as inside it.
    desc.sectors[0].surface.vertices = {{0, 0, 0},  {0, 100, 0},   {1000, 0, 0},
                                        {0, 50, 0}, {0, 50, 1000}, {1000, 50, 1000}};
    desc.sectors[0].surface.indices = {0, 1, 2, 3, 4, 5};
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    const TSector& sector = map.GetSectors()[0];
    // The point (100, 500) falls in the flat second triangle, where x is less than z, at height
    // 50.
    EXPECT_FLOAT_EQ(sector.SurfaceHeightAt(100, 500), 50.0f);
    EXPECT_FLOAT_EQ(sector.SurfaceHeightAt(100, 500), 50.0f) << "answered again from the cached triangle";
    // For the upright triangle the height formula at (0, 0) would divide zero by a b of zero and
    // give NaN.
    EXPECT_FALSE(std::isnan(sector.SurfaceHeightAt(0, 0))) << "the upright triangle is passed over";
    TVector3 hit{};
    // The ray starts 450 units above the floor. Pointed down it hits; pointed up from the same
    // place it must not, so hits behind the start do not count.
    EXPECT_TRUE(map.RayHitSurfaces(CRay({100, 500, 500}, {0, -1, 0}), hit));
    EXPECT_NEAR(hit.y, 50.0f, 0.001f);
    EXPECT_NEAR(hit.z, 500.0f, 0.001f);
    EXPECT_FALSE(map.RayHitSurfaces(CRay({100, 500, 500}, {0, 1, 0}), hit));
}

namespace
{
// A damaged chunk and the words its failure must log. The maker is a plain function pointer, so
// the lambdas in the table cannot capture anything.
struct SBadCase
{
    const char* name;
    std::vector<uint8_t> (*make)();
    const char* logged;
};

// Prints the readable name; the default would dump the bytes of the pointers.
void PrintTo(const SBadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Version 160 is used because it stores surfaces, which one of the damaged chunks needs.
std::vector<uint8_t> Contents(const SNavChunkDesc& desc)
{
    return WriteNavChunkContents(desc, 160);
}

class NavMapBadChunkTest : public ::testing::TestWithParam<SBadCase>
{
};
} // namespace

TEST_P(NavMapBadChunkTest, FailsLeavingTheMapEmptyAndSaysWhy)
{
    CNavMap map;
    // The map is filled first, so the checks below prove that a failed build also drops the
    // earlier contents, lookup grid included.
    ASSERT_TRUE(map.BuildRectangle(1000, 1000));
    LogCapture log;
    EXPECT_FALSE(BuildFromBytes(map, GetParam().make(), 160));
    EXPECT_FALSE(map.IsBuilt());
    EXPECT_TRUE(map.GetSectors().empty());
    EXPECT_EQ(map.FindSectorAt({500, 500}), nullptr);
    // The part of the message is required so that a chunk refused for some other reason does not
    // pass.
    EXPECT_TRUE(log.Contains(GetParam().logged)) << (log.Lines().empty() ? "" : log.Lines()[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, NavMapBadChunkTest,
    ::testing::Values(SBadCase{"PointCountPastTheEnd",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   // The count fields are overridden while the data stays as it
                                   // was, so the count promises more records than the bytes can
                                   // hold.
                                   d.pointCountOverride = 0x10000000;
                                   return Contents(d);
                               },
                               "point table"},
                      SBadCase{"SectorCountPastTheEnd",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   d.sectorCountOverride = 1000;
                                   return Contents(d);
                               },
                               "sector count 1000"},
                      SBadCase{"JoinCountPastTheEnd",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   d.joinCountOverride = 5;
                                   return Contents(d);
                               },
                               "join count 5"},
                      SBadCase{"PointIndexPastTheTable",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   // The table has four points, so 4 is the first index past its
                                   // end.
                                   d.sectors[0].points[2] = 4;
                                   return Contents(d);
                               },
                               "sector record 0: point index 4"},
                      SBadCase{"JoinPointPastTheTable",
                               []
                               {
                                   SNavChunkDesc d = BuildNavGrid(GridFromRows({".."}));
                                   d.joins[0].pointB = 77;
                                   return Contents(d);
                               },
                               "join 0"},
                      SBadCase{"SurfaceIndexPastItsVertices",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   // Four vertices allow indices 0 to 3; the value sits in the
                                   // second triangle, so checking the first one alone would miss
                                   // it.
                                   d.sectors[0].surface.indices[4] = 4;
                                   return Contents(d);
                               },
                               "surface index 4"},
                      SBadCase{"GridTooLarge",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   // At 4096 units a cell, a side of 1e12 needs about 244 million
                                   // columns, and as many rows, so the size must be refused before
                                   // memory is asked for.
                                   d.points = {{0, 0, 0}, {0, 0, 1e12f}, {1e12f, 0, 1e12f}, {1e12f, 0, 0}};
                                   return Contents(d);
                               },
                               "grid"},
                      SBadCase{"InfiniteCoordinate",
                               []
                               {
                                   SNavChunkDesc d = OneSector();
                                   // Only one x coordinate is infinite, so each coordinate has to
                                   // be tested.
                                   d.points[3][0] = std::numeric_limits<float>::infinity();
                                   return Contents(d);
                               },
                               "not finite"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(NavMapBuildTest, EveryCutOfAChunkFails)
{
    SNavChunkDesc desc = BuildNavGrid(GridFromRows({"..", "#."}));
    // The record with a floor replaces the first one so that cuts also fall inside surface data.
    // Its id and corner points are set back to those of cell 0, which the joins still refer to; a
    // row of this grid has three points, hence 3 and 4 for the north corners.
    desc.sectors[0] = OneSector().sectors[0];
    desc.sectors[0].id = 0;
    desc.sectors[0].points = {0, 3, 4, 1};
    const std::vector<uint8_t> whole = Contents(desc);
    CNavMap map;
    // The uncut chunk must build, otherwise the failures below would prove nothing about the cuts.
    ASSERT_TRUE(BuildFromBytes(map, whole, 160));
    LogCapture log;
    // Runs from no bytes at all to one byte short, so even the last field of the last record is
    // needed. The first round also has to empty the map built above.
    for (size_t size = 0; size < whole.size(); ++size)
    {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(BuildFromBytes(map, cut, 160)) << size << " of " << whole.size() << " bytes";
        EXPECT_TRUE(map.GetSectors().empty());
    }
}

TEST(NavMapBuildTest, CountsAreCheckedAgainstTheBytesLeftAfterTheStreamPosition)
{
    // 400 bytes before the contents would hold the extra sector records, but they are behind the stream.
    const std::vector<uint8_t> prefix(400, 0);
    auto streamAt = [&prefix](const std::vector<uint8_t>& contents)
    {
        std::vector<uint8_t> bytes = prefix;
        bytes.insert(bytes.end(), contents.begin(), contents.end());
        auto stream = CRefPtr<CByteStream>::Adopt(new CByteStream(bytes.data(), bytes.size()));
        // The build starts at the current position, so the stream is moved past the prefix first.
        stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(prefix.size()));
        return stream;
    };
    CNavMap map;
    const std::vector<uint8_t> whole = Contents(OneSector());
    auto good = streamAt(whole);
    ASSERT_TRUE(map.BuildFromStream(good.Get(), 160));
    // The position is counted from the start of the stream, so it includes the 400 bytes of the
    // prefix.
    EXPECT_EQ(good->Tell(), prefix.size() + whole.size());

    SNavChunkDesc desc = OneSector();
    // One record is present and four are announced. A check against the size of the whole stream
    // would accept that count thanks to the prefix; a check against the remaining bytes refuses
    // it.
    desc.sectorCountOverride = 4;
    auto bad = streamAt(Contents(desc));
    LogCapture log;
    EXPECT_FALSE(map.BuildFromStream(bad.Get(), 160));
    EXPECT_TRUE(log.Contains("sector count 4")) << (log.Lines().empty() ? "" : log.Lines()[0]);
}

TEST(NavMapBuildTest, TooLargeRectangleFails)
{
    CNavMap map;
    LogCapture log;
    // About 2.4 million cells a side, some 6 · 10^12 in total.
    EXPECT_FALSE(map.BuildRectangle(1e10f, 1e10f));
    EXPECT_FALSE(map.IsBuilt());
    EXPECT_TRUE(map.GetSectors().empty());
    // Comparisons with NaN are false, so a limit written as a plain greater-than test would let
    // this width through.
    EXPECT_FALSE(map.BuildRectangle(std::nanf(""), 100.0f));
}

TEST(NavMapBuildTest, ARecordOfTwoPointsLeavesAnEmptySector)
{
    SNavChunkDesc desc = BuildNavGrid(GridFromRows({".."}));
    SNavSectorDesc line;
    line.id = 9;
    // Two points enclose no area, so this record cannot become a polygon, but it does not fail the
    // build either.
    line.points = {0, 1};
    desc.sectors.push_back(line);
    // The join would attach the record to the side of sector 0 that starts at point 0, which is
    // its edge 0, checked below.
    desc.joins.push_back({0, 9, 0, 0});
    CNavMap map;
    ASSERT_TRUE(BuildFromDesc(map, desc, 160));
    // The record keeps its slot, so sector indices still match record numbers.
    ASSERT_EQ(map.GetSectors().size(), 3u);
    const TSector& empty = map.GetSectors()[2];
    // The stored id 9 is not taken over, which is why looking it up finds nothing and the join is
    // skipped.
    EXPECT_EQ(empty.id, 0xFFFFFFFFu);
    EXPECT_TRUE(empty.points.empty());
    EXPECT_TRUE(empty.edges.empty());
    EXPECT_EQ(map.GetSector(9), nullptr);
    // The empty sector counts towards the smallest area, so code that divides by this value has to
    // expect zero.
    EXPECT_FLOAT_EQ(map.GetMinArea(), 0.0f);
    EXPECT_EQ(map.GetSector(0)->edges[0].neighbour, nullptr) << "the join naming it was skipped";
    // Two cells of 1000 less one unit: the bounds are the same as without the extra record.
    EXPECT_FLOAT_EQ(map.GetMaxX(), 1999.0f);
}

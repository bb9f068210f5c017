// The navigation map's build against plain references over many generated cases: a sector's set-up
// against the polygon helpers, and the grid's cell lists against the plain overlap test of each cell.
#include "NavMapFixtures.h"

#include "core/math/Polygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using namespace game;

namespace
{
// Compares the map's results with slower, plainer calculations over generated shapes. One test
// rebuilds a sector's centre, area and edges with the polygon helpers and compares them bit by
// bit, so that 0 and -0 count as different. The others build whole maps, have ReferenceCells work
// out which sectors belong in each grid cell, and let ExpectReferenceCells compare that with the
// map's own lists, order included. The generators are seeded with constants.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

/// Points around a circle, some pulled in or out, some repeated or on a line, some signed zeros.
std::vector<TVector2> RandomPolygon(std::mt19937& random, size_t n)
{
    // The standard fixes the engine's numbers but not how a distribution uses them, so the
    // polygons can differ between standard libraries.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const TVector2 centre{unit(random) * 20000.0f - 10000.0f, unit(random) * 20000.0f - 10000.0f};
    std::vector<TVector2> polygon;
    for (size_t i = 0; i < n; ++i)
    {
        // The angle falls as i grows, so the points go clockwise. Each stays in the first 0.8 of
        // its own slice of the circle, which keeps them in order, at radii from 300 to 1800.
        const float angle =
            -6.2831853f * (static_cast<float>(i) + 0.8f * unit(random)) / static_cast<float>(n);
        const float radius = 1500.0f * (0.2f + unit(random));
        polygon.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
        // One draw picks the special case, and a case that lacks enough earlier points falls
        // through to the next. For the first point any draw below 0.25 therefore gives the signed
        // zeros; for the second, 0.1 to 0.25 does.
        const float twist = unit(random);
        if (twist < 0.1f && i > 0)
            polygon.back() = polygon[i - 1]; // a repeated point
        else if (twist < 0.2f && i > 1)
            polygon.back() =
                polygon[i - 1] + (polygon[i - 1] - polygon[i - 2]); // on the previous side's line
        else if (twist < 0.25f)
            polygon.back() = {-0.0f, 0.0f};
    }
    return polygon;
}

TEST(NavMapReferenceTest, SectorSetUpMatchesThePolygonHelpersBitForBit)
{
    std::mt19937 random(7);
    size_t nonConvex = 0;
    for (int round = 0; round < 3000; ++round)
    {
        // The rounds go through polygons of 3 to 8 corners in turn.
        const std::vector<TVector2> polygon = RandomPolygon(random, 3 + static_cast<size_t>(round % 6));
        TSector sector;
        ASSERT_TRUE(sector.Init(5, polygon));
        const size_t n = polygon.size();
        // The steps matter as well as the value: the sum is multiplied by a rounded reciprocal,
        // and dividing by n could differ in the last bit.
        const TVector2 centre = SumPoints2D(polygon, {0.0f, 0.0f}) * (1.0f / static_cast<float>(n));
        float area = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            const TVector2 start = polygon[i], end = polygon[(i + 1) % n];
            // Float addition depends on order, so the triangles are added from corner 0 onwards
            // with the centre as the last argument. Another order could change the last bits of
            // the area.
            area += TriangleArea2D(start, end, centre);
            const TArista& edge = sector.edges[i];
            const TVector2 side = end - start;
            EXPECT_TRUE(SameBits(edge.start.x, start.x) && SameBits(edge.start.y, start.y) &&
                        SameBits(edge.end.x, end.x) && SameBits(edge.end.y, end.y))
                << round << ", edge " << i;
            EXPECT_TRUE(SameBits(edge.length, std::sqrt(Dot(side, side)))) << round << ", edge " << i;
            EXPECT_EQ(edge.index, i);
            EXPECT_EQ(edge.owner, &sector);
            // Init sees one sector only, so the links to other sectors are still empty.
            EXPECT_EQ(edge.twin, nullptr);
            EXPECT_EQ(edge.neighbour, nullptr);
            EXPECT_EQ(edge.flags, 0u);
        }
        EXPECT_TRUE(SameBits(sector.centre.x, centre.x) && SameBits(sector.centre.y, centre.y)) << round;
        EXPECT_TRUE(SameBits(sector.area, area)) << round;
        EXPECT_EQ(sector.nonConvex, !PolygonIsConvex(polygon)) << round;
        nonConvex += sector.nonConvex ? 1 : 0;
    }
    // More than a tenth of the 3000 rounds must be non-convex, or the comparison of that flag
    // would prove little.
    EXPECT_GT(nonConvex, 300u) << "the cases mix convex and non-convex polygons";
}

/// Each cell's sectors as the plain test gives them: the sector's box strictly inside the cell, every
/// corner of the cell inside the polygon, or an edge meeting a side of the cell; over the cells of the
/// sector's box clamped to the bounds.
std::vector<std::vector<uint32_t>> ReferenceCells(const CNavMap& map)
{
    const uint32_t columns = map.GetGridColumns(), rows = map.GetGridRows();
    const float minX = map.GetMinX(), maxX = map.GetMaxX(), minZ = map.GetMinZ(), maxZ = map.GetMaxZ();
    // The cells are laid out column by column: cell (c, r) is at c * rows + r, and
    // ExpectReferenceCells reads them the same way.
    std::vector<std::vector<uint32_t>> cells(size_t{columns} * rows);
    // A negative offset is raised to 0 before the conversion, which would be undefined for it. The
    // shift then divides by the cell size of 4096, so 8191 gives cell 1 and 8192 gives cell 2.
    auto cellOf = [](float offset)
    { return static_cast<uint32_t>(static_cast<uint64_t>(std::max(0.0f, offset)) >> CNavMap::kCellShift); };
    const std::span<TSector> sectors = map.GetSectors();
    // Going through the sectors by index makes each cell's list ascend. The order is part of what
    // is compared, since the first sector in a list that holds a point is the one a lookup
    // returns.
    for (uint32_t s = 0; s < sectors.size(); ++s)
    {
        const TSector& sector = sectors[s];
        if (sector.points.empty())
            continue;
        TVector2 low, high;
        sector.GetBounds(low, high);
        // std::clamp is undefined when its upper limit is below the lower one, hence the inner
        // max. The outer min keeps the high bound itself from giving a column past the last.
        const uint32_t firstColumn =
            std::min(cellOf(std::clamp(low.x, minX, std::max(minX, maxX)) - minX), columns - 1);
        const uint32_t endColumn =
            std::min(cellOf(std::clamp(high.x, minX, std::max(minX, maxX)) - minX), columns - 1);
        // GetBounds puts the least z in high.y and the greatest in low.y, so the first row comes
        // from high and the last from low.
        const uint32_t firstRow =
            std::min(cellOf(std::clamp(high.y, minZ, std::max(minZ, maxZ)) - minZ), rows - 1);
        const uint32_t endRow =
            std::min(cellOf(std::clamp(low.y, minZ, std::max(minZ, maxZ)) - minZ), rows - 1);
        for (uint32_t c = firstColumn; c <= endColumn; ++c)
            for (uint32_t r = firstRow; r <= endRow; ++r)
            {
                const Rect2D cell{
                    minX + 4096.0f * static_cast<float>(c), minZ + 4096.0f * static_cast<float>(r),
                    minX + 4096.0f * static_cast<float>(c + 1), minZ + 4096.0f * static_cast<float>(r + 1)};
                // This catches a small sector that touches no side of the cell. One whose box lies
                // exactly on a line fails here and depends on the two tests that follow.
                const bool boxInside =
                    low.x > cell.x0 && high.x < cell.x1 && high.y > cell.y0 && low.y < cell.y1;
                if (boxInside || RectInsidePolygon(cell, sector.points) ||
                    PolygonCrossesRect(sector.points, cell))
                    cells[size_t{c} * rows + r].push_back(s);
            }
    }
    return cells;
}

void ExpectReferenceCells(const CNavMap& map, const std::string& what)
{
    const std::vector<std::vector<uint32_t>> expected = ReferenceCells(map);
    for (uint32_t c = 0; c < map.GetGridColumns(); ++c)
        for (uint32_t r = 0; r < map.GetGridRows(); ++r)
        {
            const std::span<const uint32_t> cell = map.GetCell(c, r);
            // A mismatch ends only this function, so the caller still goes on to its next round.
            ASSERT_EQ(std::vector<uint32_t>(cell.begin(), cell.end()),
                      expected[size_t{c} * map.GetGridRows() + r])
                << what << ", cell " << c << ", " << r;
        }
}

TEST(NavMapReferenceTest, GridCellsOfJitteredGridsMatchThePlainTest)
{
    std::mt19937 random(11);
    const float cellSizes[] = {700.0f, 1500.0f, 2048.0f, 4096.0f, 5000.0f, 9000.0f};
    const float jitters[] = {0.0f, 0.2f, 0.45f};
    for (int round = 0; round < 60; ++round)
    {
        SNavGridDesc grid;
        // Between 2 and 13 columns, and between 2 and 10 rows below.
        grid.columns = 2 + random() % 12;
        grid.rows = 2 + random() % 9;
        grid.cell = cellSizes[random() % std::size(cellSizes)];
        grid.jitter = jitters[random() % std::size(jitters)];
        grid.seed = static_cast<uint32_t>(random());
        // Whole cells off the origin put sector sides one unit beside the grid's lines.
        grid.originX = round % 3 == 0 ? 0.0f : -20000.0f + static_cast<float>(random() % 40000);
        grid.originZ = round % 3 == 0 ? 0.0f : -20000.0f + static_cast<float>(random() % 40000);
        grid.cells.resize(size_t{grid.columns} * grid.rows);
        CNavMap map;
        BuildGrid(map, grid);
        ExpectReferenceCells(map, "grid " + std::to_string(round));
    }
}

TEST(NavMapReferenceTest, GridCellsOfLoosePolygonsNearTheLinesMatchThePlainTest)
{
    // Anchors at (0, 0) and far away fix the bounds, and so the grid's lines at 1 + 4096 k; polygons have
    // their points on, beside or near those lines, cross them at their corners, or run along them.
    std::mt19937 random(13);
    // The smallest offset, 0.001, is one or two steps of a float at the lines from 4097 up, so it
    // tests points as close to a line as the numbers allow.
    const float offsets[] = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 16.0f, -16.0f, 60.0f, -60.0f, 2048.0f, 0.001f};
    auto coordinate = [&](int line)
    {
        const float base = 1.0f + 4096.0f * static_cast<float>(line);
        // A quarter of the coordinates fall on a whole unit anywhere in the cell, the rest close
        // to a line or at its middle.
        if (random() % 4 == 0)
            return base + static_cast<float>(random() % 4096);
        return base + offsets[random() % std::size(offsets)];
    };
    for (int round = 0; round < 150; ++round)
    {
        SNavChunkDesc desc;
        auto addSector = [&desc](std::vector<std::array<float, 3>> points)
        {
            SNavSectorDesc sector;
            sector.id = static_cast<uint32_t>(desc.sectors.size());
            for (const auto& p : points)
            {
                // Each corner gets a point entry of its own, even where two sectors meet, and the
                // sector's id is its place in the list.
                sector.points.push_back(static_cast<uint32_t>(desc.points.size()));
                desc.points.push_back(p);
            }
            desc.sectors.push_back(sector);
        };
        addSector({{0, 0, 0}, {0, 0, 10}, {10, 0, 0}});
        addSector({{30000, 0, 30000}, {30000, 0, 30010}, {30010, 0, 30000}});
        for (int p = 0; p < 12; ++p)
        {
            // Three to six corners are drawn without regard to order, so a polygon may wind either
            // way or cross itself; the map and the plain test must still agree on its cells.
            const size_t n = 3 + random() % 4;
            const int line = 1 + static_cast<int>(random() % 5);
            std::vector<std::array<float, 3>> points;
            for (size_t i = 0; i < n; ++i)
            {
                // Corners lie around the chosen line or one of the lines beside it, on both axes,
                // so one polygon can spread over several cells.
                const int dx = static_cast<int>(random() % 3) - 1, dz = static_cast<int>(random() % 3) - 1;
                points.push_back({coordinate(line + dx), 0.0f, coordinate(line + dz)});
                if (random() % 8 == 0 && i > 0)
                    points.back()[0] = points[i - 1][0]; // along a line of constant x
            }
            addSector(points);
        }
        CNavMap map;
        ASSERT_TRUE(BuildFromDesc(map, desc, 160));
        ExpectReferenceCells(map, "polygons " + std::to_string(round));
    }
}
} // namespace

// Polygons, rectangles and circles of the ground plane.
#include "core/math/Polygon2D.h"
#include "core/math/Angles.h"

#include "MathExpect.h"
#include "support/CaseNames.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The unit square, counter-clockwise from the origin, so its edges run bottom, right, top, left.
// Several tests depend on that order and winding: the tie in the closest-point test goes to the
// bottom edge because it comes first.
const std::vector<TVector2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
} // namespace

// One row of the table. The name serves both as the suffix of the generated test, so it must be
// unique and hold only letters, digits and underscores, and as the text printed on a failure.
struct PointInPolygonCase
{
    const char* name;
    std::vector<TVector2> polygon;
    TVector2 p;
    bool inside;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// raw bytes of the struct. It must therefore stay in the same namespace as the case type.
void PrintTo(const PointInPolygonCase& c, std::ostream* os)
{
    *os << c.name;
}

class PointInPolygonTable : public ::testing::TestWithParam<PointInPolygonCase>
{
};

TEST_P(PointInPolygonTable, FollowsTheCrossingRules)
{
    const PointInPolygonCase& c = GetParam();
    // The element type of the span picks the 2-D form here and the 3-D form below.
    EXPECT_EQ(PointInPolygon(std::span<const TVector2>(c.polygon), c.p), c.inside);

    // The 3-D form reads x and z, whatever the height.
    std::vector<TVector3> lifted;
    // The polygon's y goes into z and the height is one constant. A form that read the height
    // instead of z would see a polygon with no vertical extent and miss the inside cases.
    for (const TVector2& v : c.polygon)
        lifted.push_back({v.x, 123.0f, v.y});
    EXPECT_EQ(PointInPolygon(std::span<const TVector3>(lifted), c.p), c.inside);
}

// The expected answers come from counting the edges met by a ray towards +x, an odd count meaning
// inside. In the concave shape at height 3 the slanted edges lie at x = 0.67 and 3.33 and the
// right side at x = 4. From (2, 3) the ray meets two edges, so the point is outside; from (3.5, 3)
// it meets only the right side, so it is inside.
INSTANTIATE_TEST_SUITE_P(
    Polygon2D, PointInPolygonTable,
    ::testing::Values(
        PointInPolygonCase{"Centre", kSquare, {0.5f, 0.5f}, true},
        PointInPolygonCase{"Outside", kSquare, {1.5f, 0.5f}, false},
        PointInPolygonCase{"Below", kSquare, {0.5f, -0.5f}, false},
        // On horizontal edges: the bottom edge counts once (inside), the top edge twice (outside).
        PointInPolygonCase{"BottomEdge", kSquare, {0.5f, 0.0f}, true},
        PointInPolygonCase{"TopEdge", kSquare, {0.5f, 1.0f}, false},
        // On vertical edges: a point on the left edge sees both, on the right edge only one.
        PointInPolygonCase{"LeftEdge", kSquare, {0.0f, 0.5f}, false},
        PointInPolygonCase{"RightEdge", kSquare, {1.0f, 0.5f}, true},
        // The ray passes through two vertices of a diamond, each joining edges on opposite sides.
        PointInPolygonCase{"DiamondCentre", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, {0.0f, 0.0f}, true},
        PointInPolygonCase{"LeftOfDiamond", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, {-2.0f, 0.0f}, false},
        // The ray grazes an apex whose two edges lie below it: counted twice.
        PointInPolygonCase{"GrazedApex", {{0, -1}, {2, -1}, {1, 0}}, {0.0f, 0.0f}, false},
        // The same apex as vertex 0, settled by the last edge.
        PointInPolygonCase{"GrazedFirstVertex", {{1, 0}, {2, -1}, {0, -1}}, {0.0f, 0.0f}, false},
        // Vertex 0 with one edge above and one below: crossed once.
        PointInPolygonCase{"ThroughFirstVertex", {{0, 0}, {1, 1}, {1, -1}}, {-1.0f, 0.0f}, false},
        PointInPolygonCase{"InsideBesideFirstVertex", {{0, 0}, {1, 1}, {1, -1}}, {0.5f, 0.0f}, true},
        PointInPolygonCase{"Concave", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {2.0f, 3.0f}, false},
        PointInPolygonCase{"ConcaveArm", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, {3.5f, 3.0f}, true},
        PointInPolygonCase{"Empty", {}, {0.0f, 0.0f}, false}),
    [](const auto& testInfo) { return testInfo.param.name; });

// This case carries no expected answer, since PointInPolygon itself is the reference.
struct PolygonPointTestCase
{
    const char* name;
    std::vector<TVector2> polygon;
};

void PrintTo(const PolygonPointTestCase& c, std::ostream* os)
{
    *os << c.name;
}

class PolygonPointTestTable : public ::testing::TestWithParam<PolygonPointTestCase>
{
};

// The quick answers must never differ from the full test: probes on and beside every vertex and edge, on
// every vertex's height and abscissa, scattered over and around the bounds, far away and not numbers.
TEST_P(PolygonPointTestTable, AnswersAsPointInPolygonDoes)
{
    const std::vector<TVector2>& polygon = GetParam().polygon;
    CPolygonPointTest test;
    // The polygon is set once and every probe is then answered from that one prepared object, so
    // an answer that disturbed its state would show up in later probes.
    test.Set(polygon);

    std::vector<TVector2> probes;
    // The zeros remain only for an empty polygon, whose probes are then scattered around the
    // origin.
    float lowX = 0.0f, highX = 0.0f, lowY = 0.0f, highY = 0.0f;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const TVector2 a = polygon[i];
        // The modulo closes the outline by joining the last vertex to the first. With an empty
        // polygon the loop body never runs, so there is no division by zero.
        const TVector2 b = polygon[(i + 1) % polygon.size()];
        // The first vertex replaces the zeros. After that fmin and fmax drop a NaN operand, so a
        // NaN vertex leaves the bounds finite as long as it is not vertex 0.
        lowX = i == 0 ? a.x : std::fmin(lowX, a.x);
        highX = i == 0 ? a.x : std::fmax(highX, a.x);
        lowY = i == 0 ? a.y : std::fmin(lowY, a.y);
        highY = i == 0 ? a.y : std::fmax(highY, a.y);
        // The value 1 is left out because the end of this edge is the start of the next one,
        // probed there with t = 0.
        for (const float t : {0.0f, 1e-6f, 0.25f, 0.5f, 0.999999f})
        {
            const TVector2 on = a + (b - a) * t;
            probes.push_back(on);
            // The steps span several sizes because the float spacing depends on the coordinates.
            // Near 40000 it is about 0.004, so steps of 1e-5 and 1e-3 from a vertex there round
            // back onto it, and only the larger ones move the probe.
            for (const float d : {1e-5f, 1e-3f, 0.01f, 0.1f})
                for (const TVector2 step : {TVector2{d, 0}, TVector2{-d, 0}, TVector2{0, d}, TVector2{0, -d}})
                    probes.push_back(on + step);
        }
    }
    // The added 1 keeps both spans positive for flat and empty polygons, so the probes still
    // spread in both directions.
    const float spanX = highX - lowX + 1.0f, spanY = highY - lowY + 1.0f;
    // The fixed seed gives the same probes on each run, so a failure can be repeated.
    uint32_t state = 12345u;
    auto share = [&state]()
    {
        // Unsigned arithmetic wraps modulo 2^32, which is well defined. The shift keeps the upper
        // 24 bits, which a float holds exactly, and dividing by 2^24 gives a value from 0 up to
        // but not including 1.
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    // The probes cover twice the span, starting half a span below the low bound: for the unit
    // square the span is 2, so x runs from -1 to 3. Braces evaluate left to right, which fixes
    // which draw becomes x and which y.
    for (int k = 0; k < 4000; ++k)
        probes.push_back(
            {lowX - spanX * 0.5f + share() * spanX * 2.0f, lowY - spanY * 0.5f + share() * spanY * 2.0f});
    // Random points rarely share an exact coordinate with a vertex, so these are placed there on
    // purpose. The other coordinate runs from 1 below the low bound to 1 above the high one.
    for (const TVector2& v : polygon)
        for (int k = 0; k < 40; ++k)
        {
            probes.push_back({lowX - 1.0f + share() * (spanX + 1.0f), v.y});
            probes.push_back({v.x, lowY - 1.0f + share() * (spanY + 1.0f)});
        }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN makes every ordered comparison false, so a quick bounds check and the full crossing
    // count could easily settle it differently. They have to agree here too.
    for (const TVector2& far :
         {TVector2{-1e30f, lowY}, TVector2{1e30f, highY}, TVector2{-inf, lowY}, TVector2{inf, lowY},
          TVector2{lowX, -inf}, TVector2{nan, lowY}, TVector2{lowX, nan}, TVector2{nan, nan}})
        probes.push_back(far);

    // The assertion ends the test at the first probe that differs, and the message gives its
    // position.
    for (const TVector2& p : probes)
        ASSERT_EQ(test.Contains(p), PointInPolygon(std::span<const TVector2>(polygon), p))
            << "at (" << p.x << ", " << p.y << ")";
}

// Places the vertices at equal angles around the centre, running backwards when clockwise is set.
// The 0.3 radian offset keeps the first vertex off the centre's height: the octagon about (3, -2)
// with radius 5 starts near (7.78, -0.52). A count of zero gives an empty list.
std::vector<TVector2> RegularPolygon(unsigned count, float radius, TVector2 centre, bool clockwise)
{
    std::vector<TVector2> points;
    for (unsigned k = 0; k < count; ++k)
    {
        const float a =
            (clockwise ? -1.0f : 1.0f) * kTwoPi * static_cast<float>(k) / static_cast<float>(count);
        points.push_back({centre.x + radius * std::cos(a + 0.3f), centre.y + radius * std::sin(a + 0.3f)});
    }
    return points;
}

// Both windings are present, along with shapes that cross themselves, repeat a vertex, have no
// area or have fewer than three vertices. For these only agreement with PointInPolygon is
// required.
INSTANTIATE_TEST_SUITE_P(
    Polygon2D, PolygonPointTestTable,
    ::testing::Values(
        PolygonPointTestCase{"UnitSquare", kSquare},
        PolygonPointTestCase{"ClockwiseJitteredCell", {{588, 361}, {592, 394}, {627, 389}, {619, 357}}},
        PolygonPointTestCase{"Diamond", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}},
        PolygonPointTestCase{"Triangle", {{0, 0}, {1, 1}, {1, -1}}},
        PolygonPointTestCase{"GrazedApex", {{1, 0}, {2, -1}, {0, -1}}},
        PolygonPointTestCase{"Octagon", RegularPolygon(8, 5.0f, {3, -2}, false)},
        PolygonPointTestCase{"ClockwiseHeptagon", RegularPolygon(7, 40.0f, {1000, 2000}, true)},
        PolygonPointTestCase{"NineSides", RegularPolygon(9, 2.0f, {0, 0}, false)},
        PolygonPointTestCase{"FarFromOrigin",
                             {{40000, 40000}, {40000, 40030}, {40030, 40031}, {40029, 39999}}},
        PolygonPointTestCase{"Concave", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}},
        PolygonPointTestCase{"Star", {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}}},
        PolygonPointTestCase{"MidpointVertex", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}}},
        PolygonPointTestCase{"RepeatedVertex", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}},
        PolygonPointTestCase{"Flat", {{0, 0}, {1, 0}, {2, 0}}},
        PolygonPointTestCase{"NanVertex",
                             {{0, 0}, {1, 0}, {std::numeric_limits<float>::quiet_NaN(), 1}, {0, 1}}},
        PolygonPointTestCase{"TwoPoints", {{0, 0}, {1, 1}}}, PolygonPointTestCase{"Empty", {}}),
    [](const auto& testInfo) { return testInfo.param.name; });

// The two queries together tell three situations apart: {2, 2, 4, 4} is inside and does not cross,
// {8, 8, 12, 9} crosses the side x = 10 and is not inside, and {20, 20, 21, 21} is neither.
TEST(Polygon2D, RectanglesAgainstPolygons)
{
    const std::vector<TVector2> big{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_TRUE(RectInsidePolygon({2, 2, 4, 4}, big));
    EXPECT_FALSE(RectInsidePolygon({8, 8, 12, 9}, big));
    EXPECT_FALSE(RectInsidePolygon({20, 20, 21, 21}, big));

    EXPECT_TRUE(PolygonCrossesRect(big, {8, 8, 12, 9}));     // crossing
    EXPECT_TRUE(PolygonCrossesRect(big, {10, 2, 12, 4}));    // touching along a side
    EXPECT_TRUE(PolygonCrossesRect(big, {-2, -2, 0, 0}));    // touching at a corner
    EXPECT_FALSE(PolygonCrossesRect(big, {2, 2, 4, 4}));     // wholly inside
    EXPECT_FALSE(PolygonCrossesRect(big, {20, 20, 21, 21})); // apart
    EXPECT_FALSE(PolygonCrossesRect({}, {2, 2, 4, 4}));
}

TEST(Polygon2D, ClosestPointOnTheOutline)
{
    TVector2 closest;
    ASSERT_TRUE(ClosestPointOnPolygon(kSquare, {0.5f, -2.0f}, closest));
    EXPECT_VEC2_NEAR(closest, 0.5f, 0.0f);
    // Beyond the corner the nearest points of the right and top edges are both their shared end,
    // (1, 1).
    ASSERT_TRUE(ClosestPointOnPolygon(kSquare, {3.0f, 3.0f}, closest));
    EXPECT_VEC2_NEAR(closest, 1.0f, 1.0f);
    // The centre is equally near all four edges: the first edge wins.
    ASSERT_TRUE(ClosestPointOnPolygon(kSquare, {0.5f, 0.5f}, closest));
    EXPECT_VEC2_NEAR(closest, 0.5f, 0.0f);
    // Marker values show that a failed call leaves the output alone.
    closest = {7, 7};
    EXPECT_FALSE(ClosestPointOnPolygon({}, {0.5f, 0.5f}, closest));
    EXPECT_VEC2_NEAR(closest, 7.0f, 7.0f);
}

TEST(Polygon2D, CentroidEdgeDistance)
{
    EXPECT_FLOAT_EQ(PolygonCentroidEdgeDistance(kSquare), 0.5f);
    const std::vector<TVector2> wide{{0, 0}, {8, 0}, {8, 2}, {0, 2}};
    // The centroid is (4, 1), which is 1 from the long sides and 4 from the short ones; the
    // smallest distance counts.
    EXPECT_FLOAT_EQ(PolygonCentroidEdgeDistance(wide), 1.0f);
    // With no edge to measure, the result is the root of the largest float, not zero, so a caller
    // must not read it as a real distance.
    EXPECT_FLOAT_EQ(PolygonCentroidEdgeDistance({}), std::sqrt(kFloatMax));
    // A single point: the zero-length edge's foot is the point itself.
    const std::vector<TVector2> point{{3, 3}};
    EXPECT_EQ(PolygonCentroidEdgeDistance(point), 0.0f);
}

TEST(Polygon2D, MinTurnAngle)
{
    EXPECT_FLOAT_EQ(PolygonMinTurnAngle(kSquare), kHalfPi);
    const float s = std::sqrt(3.0f);
    const std::vector<TVector2> triangle{{0, 0}, {2, 0}, {1, s}};
    // The angle measured is the one between the two edges at a vertex: an equilateral triangle
    // gives 60 degrees, not the 120 degrees by which its outline turns.
    EXPECT_NEAR(PolygonMinTurnAngle(triangle), kPi / 3.0f, 1e-6f);
    // Vertex 1 is the sharpest but is not considered.
    const std::vector<TVector2> kite{{0, 0}, {10, 1}, {0, 2}, {-1, 1}};
    // Vertex 1 has about 11 degrees. Of the others, vertices 0 and 2 have about 129 and vertex 3
    // has 90, which is the result.
    EXPECT_FLOAT_EQ(PolygonMinTurnAngle(kite), kHalfPi);
    const std::vector<TVector2> one{{1, 1}};
    EXPECT_EQ(PolygonMinTurnAngle(one), kFloatMax);
}

TEST(Polygon2D, Convexity)
{
    const std::vector<TVector2> clockwise{{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const std::vector<TVector2> concave{{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}};
    // A vertex in the middle of an edge gives a zero cross product, which counts with the positive ones.
    const std::vector<TVector2> counterClockwiseMidpoint{{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<TVector2> clockwiseMidpoint{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0.5f, 0}};
    EXPECT_TRUE(PolygonIsConvex(kSquare));
    EXPECT_TRUE(PolygonIsConvex(clockwise));
    // The notch at (2, 1) has a cross product of -12 while the other corners are positive, and
    // mixed signs mean not convex.
    EXPECT_FALSE(PolygonIsConvex(concave));
    EXPECT_TRUE(PolygonIsConvex(counterClockwiseMidpoint));
    // Four negative products and one zero count as mixed, so a collinear vertex is accepted in one
    // winding only.
    EXPECT_FALSE(PolygonIsConvex(clockwiseMidpoint));
    const std::vector<TVector2> two{{0, 0}, {1, 0}};
    EXPECT_FALSE(PolygonIsConvex(two));
}

TEST(Polygon2D, CirclePolygonClosesOnItself)
{
    std::vector<TVector3> points{{9, 9, 9}};
    // Four segments give five points, at 0, 90, 180, 270 and 360 degrees from +x towards +z, all
    // at the centre's height.
    CirclePolygon({1.0f, 5.0f, 2.0f}, 3.0f, 4, points);
    ASSERT_EQ(points.size(), 6u); // appended after what was there
    EXPECT_VEC3_NEAR(points[0], 9.0f, 9.0f, 9.0f);
    EXPECT_VEC3_NEAR(points[1], 4.0f, 5.0f, 2.0f);
    EXPECT_VEC3_NEAR(points[2], 1.0f, 5.0f, 5.0f);
    EXPECT_VEC3_NEAR(points[3], -2.0f, 5.0f, 2.0f);
    EXPECT_VEC3_NEAR(points[4], 1.0f, 5.0f, -1.0f);
    EXPECT_VEC3_NEAR(points[5], points[1].x, points[1].y, points[1].z);

    points.clear();
    // With no segments only the starting point is written, and its coordinates must stay finite.
    CirclePolygon({0, 0, 0}, 1.0f, 0, points);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_VEC3_NEAR(points[0], 1.0f, 0.0f, 0.0f);
}

TEST(Shapes2D, AreaSumsCirclePointsAndRectangles)
{
    EXPECT_FLOAT_EQ(TriangleArea2D({0, 0}, {4, 0}, {0, 3}), 6.0f);
    // Reversing the winding does not change the sign of the area.
    EXPECT_FLOAT_EQ(TriangleArea2D({0, 0}, {0, 3}, {4, 0}), 6.0f);
    // The second argument is the starting value: the corners sum to (2, 2), added to (10, 20).
    EXPECT_VEC2_NEAR(SumPoints2D(kSquare, {10, 20}), 12.0f, 22.0f);
    // The last argument scales the radius: 2 * 0.5 = 1 above the centre at a quarter turn.
    EXPECT_VEC2_NEAR(CirclePoint({1, 2}, 2.0f, kHalfPi, 0.5f), 1.0f, 3.0f);
    EXPECT_VEC2_NEAR(CirclePoint({1, 2}, 2.0f, 0.0f, 1.0f), 3.0f, 2.0f);

    const Rect2D a{0, 0, 2, 2};
    EXPECT_VEC2_NEAR(a.GetSize(), 2.0f, 2.0f);
    Rect2D overlap{};
    ASSERT_TRUE(a.Intersect({1, 1, 5, 5}, &overlap));
    EXPECT_EQ(overlap.x0, 1.0f);
    EXPECT_EQ(overlap.x1, 2.0f);
    // Sharing only an edge: true, with an overlap of zero width.
    ASSERT_TRUE(a.Intersect({2, 0, 4, 2}, &overlap));
    EXPECT_EQ(overlap.x0, 2.0f);
    EXPECT_EQ(overlap.x1, 2.0f);
    EXPECT_EQ(overlap.y1, 2.0f);
    // On a miss the overlap keeps its former contents. The last call below shows that the overlap
    // pointer may be left out.
    overlap = {9, 9, 9, 9};
    EXPECT_FALSE(a.Intersect({3, 0, 4, 2}, &overlap));
    EXPECT_EQ(overlap.x0, 9.0f);
    EXPECT_TRUE(a.Intersect({0.5f, 0.5f, 1, 1}));
}

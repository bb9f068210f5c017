// Lines and segments of the ground plane: distances, crossings, circles and arcs.
#include "core/math/Lines2D.h"
#include "core/math/Angles.h"

#include "MathExpect.h"
#include "support/CaseNames.h"

TEST(Segment2D, DistanceToPointIsMeasuredToTheNearestPoint)
{
    // A Segment2D is a start point and a vector to its end, not two end points; with a start at
    // the origin the two look alike.
    const Segment2D segment{{0, 0}, {4, 0}};
    const struct
    {
        TVector2 p;
        // The distance is squared, and t is the fraction along the segment, held within 0 to 1.
        // For (7, 4) the nearest point is (4, 0), so the result is 3² + 4² = 25 with t = 1.
        float distanceSquared, t;
    } cases[] = {
        {{2, 3}, 9.0f, 0.5f},   // above the middle
        {{7, 4}, 25.0f, 1.0f},  // beyond the end: measured to the end
        {{-3, 4}, 25.0f, 0.0f}, // before the start
        {{4, 0}, 0.0f, 1.0f},   // on the end
    };
    for (const auto& c : cases)
    {
        float t = -1.0f;
        EXPECT_FLOAT_EQ(segment.DistanceToPoint(c.p, &t), c.distanceSquared) << c.p.x << "," << c.p.y;
        EXPECT_FLOAT_EQ(t, c.t);
    }
    float t = -1.0f;
    // Without a length there is no direction to project on: the start point is used, giving 3² +
    // 4² = 25 and t = 0.
    EXPECT_FLOAT_EQ((Segment2D{{1, 1}, {0, 0}}.DistanceToPoint({4, 5}, &t)), 25.0f);
    EXPECT_EQ(t, 0.0f);

    // This function takes two end points, unlike the Segment2D above. Equal end points give that
    // point back.
    EXPECT_VEC2_NEAR(ClosestPointOnSegment2D({0, 0}, {4, 0}, {2, 3}), 2.0f, 0.0f);
    EXPECT_VEC2_NEAR(ClosestPointOnSegment2D({0, 0}, {4, 0}, {9, 3}), 4.0f, 0.0f);
    EXPECT_VEC2_NEAR(ClosestPointOnSegment2D({1, 1}, {1, 1}, {9, 3}), 1.0f, 1.0f);
}

TEST(Line2D, DistanceAndIntersection)
{
    const Line2D line{{0, 0}, {2, 0}};
    float t = 0.0f;
    EXPECT_FLOAT_EQ(line.DistanceSquaredToPoint({7, 4}, &t), 16.0f);
    // t counts in lengths of the direction vector and is not clamped on a line: x = 7 over a
    // vector of length 2 gives 3.5.
    EXPECT_FLOAT_EQ(t, 3.5f);
    // A line with no direction is treated as its point: (1, 1) to (1, 3) is 2, squared 4.
    EXPECT_FLOAT_EQ((Line2D{{1, 1}, {0, 0}}.DistanceSquaredToPoint({1, 3}, &t)), 4.0f);
    EXPECT_EQ(t, 0.0f);

    float s = 0.0f;
    // s belongs to the line the method is called on and t to the argument. They meet at (3, 0),
    // which is 1.5 times (2, 0) and half of (0, 2) from (3, -1).
    EXPECT_EQ(line.IntersectLines({{3, -1}, {0, 2}}, s, t), kLinesCross);
    EXPECT_FLOAT_EQ(s, 1.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // 42 is a marker: IntersectLines must leave s alone when there is no single crossing point.
    s = t = 42.0f;
    EXPECT_EQ(line.IntersectLines({{0, 1}, {-5, 0}}, s, t), kLinesParallel);
    EXPECT_EQ(line.IntersectLines({{9, 0}, {-5, 0}}, s, t), kLinesSame);
    EXPECT_EQ(s, 42.0f);
    EXPECT_EQ(line.Intersect({{9, 0}, {-5, 0}}, s, t), kLinesSame);
    // Intersect, unlike IntersectLines, reports coinciding lines as a range that covers the whole
    // line.
    EXPECT_EQ(s, -kFloatMax);
    EXPECT_EQ(t, kFloatMax);
    EXPECT_EQ(line.Intersect({{3, -1}, {0, 2}}, s, t), kLinesCross);
    EXPECT_FLOAT_EQ(s, 1.5f);
}

struct SegmentCase
{
    const char* name;
    Segment2D a;
    Segment2D b;
    int count;
    // With one common point, first is its fraction on a and second its fraction on b. With two,
    // both are fractions on a, in rising order, and mark the ends of the overlap.
    float first;
    float second;
};

// This ordinary function is preferred over the PrintTo template in MathExpect.h, which would
// accept the type as well.
void PrintTo(const SegmentCase& c, std::ostream* os)
{
    *os << c.name;
}

class SegmentIntersect : public ::testing::TestWithParam<SegmentCase>
{
};

TEST_P(SegmentIntersect, CountsCommonPoints)
{
    const SegmentCase& c = GetParam();
    float first = -9.0f;
    float second = -9.0f;
    ASSERT_EQ(c.a.Intersect(c.b, first, second), c.count);
    // Without a common point the two fractions have no meaning, so the zeros in those rows are
    // only fillers.
    if (c.count > 0)
    {
        EXPECT_NEAR(first, c.first, kMathTolerance);
        EXPECT_NEAR(second, c.second, kMathTolerance);
    }
}

// In CollinearReversedInside, b runs from x = 3 back to x = 1, yet the result is 1/4 and 3/4 on a,
// smaller first. Collinear segments that share just one end count as a single point:
// CollinearEndToEnd meets at the end of a (1) and the start of b (0). The names become part of the
// test names, so they have to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Segment2D, SegmentIntersect,
    ::testing::Values(SegmentCase{"Crossing", {{0, 0}, {4, 0}}, {{1, -1}, {0, 4}}, 1, 0.25f, 0.25f},
                      SegmentCase{"TouchingAtAnEnd", {{0, 0}, {4, 0}}, {{2, 3}, {0, -3}}, 1, 0.5f, 1.0f},
                      SegmentCase{"LinesCrossBeyondTheEnd", {{0, 0}, {4, 0}}, {{5, -1}, {0, 2}}, 0, 0, 0},
                      SegmentCase{"Parallel", {{0, 0}, {4, 0}}, {{0, 1}, {4, 0}}, 0, 0, 0},
                      SegmentCase{"CollinearOverlap", {{0, 0}, {4, 0}}, {{3, 0}, {4, 0}}, 2, 0.75f, 1.0f},
                      SegmentCase{
                          "CollinearReversedInside", {{0, 0}, {4, 0}}, {{3, 0}, {-2, 0}}, 2, 0.25f, 0.75f},
                      SegmentCase{"CollinearEndToEnd", {{0, 0}, {4, 0}}, {{4, 0}, {3, 0}}, 1, 1.0f, 0.0f},
                      SegmentCase{"CollinearEndToStart", {{0, 0}, {4, 0}}, {{-3, 0}, {3, 0}}, 1, 0.0f, 1.0f},
                      SegmentCase{"CollinearApart", {{0, 0}, {4, 0}}, {{5, 0}, {3, 0}}, 0, 0, 0},
                      SegmentCase{"PointOnSegment", {{2, 0}, {0, 0}}, {{0, 0}, {4, 0}}, 1, 0.0f, 0.5f},
                      SegmentCase{"PointOffSegment", {{2, 1}, {0, 0}}, {{0, 0}, {4, 0}}, 0, 0, 0},
                      SegmentCase{"PointsTogether", {{2, 1}, {0, 0}}, {{2, 1}, {0, 0}}, 1, 0.0f, 0.0f}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(Segment2D, IntersectOrNearestEnd)
{
    TVector2 point;
    // The four points are the ends a, b, c and d, not starts and vectors.
    ASSERT_TRUE(Segment2D::IntersectOrNearestEnd({0, 0}, {4, 0}, {1, -1}, {1, 3}, point));
    EXPECT_VEC2_NEAR(point, 1.0f, 0.0f);
    // The lines cross beyond c→d: the end of c→d nearer to b.
    ASSERT_TRUE(Segment2D::IntersectOrNearestEnd({0, 0}, {4, 0}, {3, 1}, {3, 5}, point));
    EXPECT_VEC2_NEAR(point, 3.0f, 1.0f);
    // The line through c and d meets y = 0 at (4, 0), past d. Now d = (5, 1) is the end nearer to
    // b, so the choice depends on the distance and not on the order of c and d.
    ASSERT_TRUE(Segment2D::IntersectOrNearestEnd({0, 0}, {4, 0}, {9, 5}, {5, 1}, point));
    EXPECT_VEC2_NEAR(point, 5.0f, 1.0f);
    // Parallel segments give false and must leave the caller's point as it was.
    point = {7, 7};
    EXPECT_FALSE(Segment2D::IntersectOrNearestEnd({0, 0}, {4, 0}, {0, 1}, {4, 1}, point));
    EXPECT_VEC2_NEAR(point, 7.0f, 7.0f);
}

TEST(Segment2D, TouchesCircle)
{
    const struct
    {
        const char* name;
        TVector2 p;
        float r;
        bool expected;
        // The plain distance, not its square, to the nearest point of the segment. It is expected
        // even when the circle is not touched.
        float distance;
    } cases[] = {
        {"foot inside, nearer than r", {2, 1}, 2.0f, true, 1.0f},
        {"foot inside, exactly r", {2, 1}, 1.0f, true, 1.0f},
        {"foot inside, farther", {2, 3}, 1.0f, false, 3.0f},
        {"beyond the end, within r", {5, 0}, 2.0f, true, 1.0f},
        {"beyond the end, exactly r", {5, 0}, 1.0f, false, 1.0f},
        {"before the start", {-3, 4}, 6.0f, true, 5.0f},
    };
    // The limit differs by place: a distance equal to r touches when the foot lies inside the
    // segment, but not when an end is the nearest point.
    for (const auto& c : cases)
    {
        float distance = -1.0f;
        EXPECT_EQ(Segment2D::TouchesCircle({0, 0}, {4, 0}, c.p, c.r, distance), c.expected) << c.name;
        EXPECT_FLOAT_EQ(distance, c.distance) << c.name;
    }
    float distance = 0.0f;
    // A segment without length is measured as a point: (1, 1) to (1, 2) is 1, which is within 1.5.
    EXPECT_TRUE(Segment2D::TouchesCircle({1, 1}, {1, 1}, {1, 2}, 1.5f, distance));
    EXPECT_FLOAT_EQ(distance, 1.0f);
}

TEST(Segment2D, IntersectArc)
{
    const Segment2D across{{-2, 0}, {4, 0}}; // meets the unit circle at headings -π/2 (-1, 0) and π/2 (1, 0)
    // A line meets a circle in at most two points, so two slots are enough.
    TVector2 points[2];
    int count = -1;

    // Headings 0 to π run through +x: only (1, 0).
    ASSERT_TRUE(across.IntersectArc({{0, 0}, 1.0f, 0.0f, kPi}, points, count));
    ASSERT_EQ(count, 1);
    EXPECT_VEC2_NEAR(points[0], 1.0f, 0.0f);

    // From π back to 0 is the long way, through -x: only (-1, 0).
    ASSERT_TRUE(across.IntersectArc({{0, 0}, 1.0f, kPi, 0.0f}, points, count));
    ASSERT_EQ(count, 1);
    EXPECT_VEC2_NEAR(points[0], -1.0f, 0.0f);

    // A sector holding both headings: both points, nearer the start first.
    ASSERT_TRUE(across.IntersectArc({{0, 0}, 1.0f, -kPi / 2 - 0.1f, kPi / 2 + 0.1f}, points, count));
    ASSERT_EQ(count, 2);
    EXPECT_VEC2_NEAR(points[0], -1.0f, 0.0f);
    EXPECT_VEC2_NEAR(points[1], 1.0f, 0.0f);

    // Tangent at the top of the circle: one point.
    ASSERT_TRUE((Segment2D{{-2, 1}, {4, 0}}.IntersectArc({{0, 0}, 1.0f, -1.0f, 1.0f}, points, count)));
    // Heading 0 points along +y, so the touching point (0, 1) lies inside the sector from -1 to 1.
    ASSERT_EQ(count, 1);
    EXPECT_VEC2_NEAR(points[0], 0.0f, 1.0f);

    // Inside the circle, outside it, and no length at all.
    EXPECT_FALSE((Segment2D{{-0.5f, 0}, {1, 0}}.IntersectArc({{0, 0}, 1.0f, -3.0f, 3.0f}, points, count)));
    // A miss has to reset the count, which still holds 1 from the tangent above.
    EXPECT_EQ(count, 0);
    EXPECT_FALSE((Segment2D{{-2, 3}, {4, 0}}.IntersectArc({{0, 0}, 1.0f, -3.0f, 3.0f}, points, count)));
    // The start (1, 0) lies on the circle and inside the sector, so it is the missing length alone
    // that makes this false.
    EXPECT_FALSE((Segment2D{{1, 0}, {0, 0}}.IntersectArc({{0, 0}, 1.0f, -3.0f, 3.0f}, points, count)));
}

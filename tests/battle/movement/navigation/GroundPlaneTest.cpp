// Ground-plane helpers.
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/navigation/TSector.h"

#include <gtest/gtest.h>

#include <vector>

using namespace game;

// The polygon checks pick points near either x extreme, on a border, outside, and beside a notch,
// so that both directions of counting are exercised.
TEST(GroundPlaneTest, PointInPolygonCountsCrossingsTowardsTheNearerSide)
{
    const std::vector<TVector2> square{{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    EXPECT_TRUE(PointInPolygon2D(square, {2, 5}));
    EXPECT_TRUE(PointInPolygon2D(square, {8, 5}));
    EXPECT_TRUE(PointInPolygon2D(square, {0, 5})) << "a point at the smallest x is tested by crossings";
    EXPECT_FALSE(PointInPolygon2D(square, {-0.5f, 5}));
    EXPECT_FALSE(PointInPolygon2D(square, {5, 11}));
    EXPECT_FALSE(PointInPolygon2D({}, {0, 0}));
    const float maxX = 4.0f, minX = 0.0f;
    // The limits go in as largest then smallest x. The square holds (5, 5), but 5 lies past the
    // given 4.
    EXPECT_FALSE(PointInPolygon2D(square, {5, 5}, &maxX, &minX)) << "given extremes are believed";
    // At y = 5 the shape reaches from x = 0 to the notch's tip at 5, so 8 is outside although the
    // bounding box holds it.
    const std::vector<TVector2> notch{{0, 0}, {0, 10}, {10, 10}, {5, 5}, {10, 0}};
    EXPECT_FALSE(PointInPolygon2D(notch, {8, 5}));
    EXPECT_TRUE(PointInPolygon2D(notch, {3, 5}));
}

TEST(GroundPlaneTest, LinesLengthsAndPositions)
{
    TVector2 foot{};
    float u = 0.0f;
    // The third argument is a direction, not an end point: (1, 0) + 1 · (2, 0) gives the foot (3,
    // 0). As an end point it would make u 2.
    ProjectLineParam({3, 4}, {1, 0}, {2, 0}, foot, &u);
    EXPECT_FLOAT_EQ(foot.x, 3.0f);
    EXPECT_FLOAT_EQ(foot.y, 0.0f);
    EXPECT_FLOAT_EQ(u, 1.0f);
    TVector2 v{3, 4};
    ScaleToLength(v, 10.0f);
    EXPECT_FLOAT_EQ(v.x, 6.0f);
    EXPECT_FLOAT_EQ(v.y, 8.0f);
    // A zero vector has no direction to stretch and must stay zero, not become NaN through a
    // division by its length.
    TVector2 zero{0, 0};
    ScaleToLength(zero, 10.0f);
    EXPECT_FLOAT_EQ(zero.x, 0.0f);
    EXPECT_FLOAT_EQ(Distance2D({1, 1}, {4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(DegToRad(180.0f), 3.14159265f);

    // Two sectors make the point that equal coordinates in different sectors are different
    // positions.
    TSector a, b;
    EXPECT_TRUE(SamePosition({{1, 2}, &a}, {{1, 2}, &a}));
    EXPECT_FALSE(SamePosition({{1, 2}, &a}, {{1, 2}, &b}));
    EXPECT_FALSE(SamePosition({{1, 2}, &a}, {{1, 3}, &a}));
}

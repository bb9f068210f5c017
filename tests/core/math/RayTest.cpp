// Rays and 3-D lines: distances, triangles, planes, boxes, spheres, end points and transformation.
#include "core/math/Ray.h"
#include "core/math/Angles.h"
#include "core/math/Matrix4.h"
#include "core/math/Shapes2D.h"

#include "MathExpect.h"

#include <cmath>

namespace
{
// With P0 at the origin and the two edges along x and y, a point of the triangle is x times one
// edge plus y times the other. Its u and v are therefore its own coordinates, and hits on x = y
// expect the same number for both.
const TVector3 kP0{0.0f, 0.0f, 0.0f};
const TVector3 kP1{1.0f, 0.0f, 0.0f};
const TVector3 kP2{0.0f, 1.0f, 0.0f};
} // namespace

TEST(Ray, TriangleIsHitFromEitherSide)
{
    // The ray starts one unit from the plane and its direction is two units long towards it: side
    // - 2 * side * t = 0 gives t = 0.5 from either side. Culling of back faces would fail one of
    // the two passes.
    for (const float side : {-1.0f, 1.0f})
    {
        const CRay ray({0.25f, 0.25f, side}, {0.0f, 0.0f, -2.0f * side});
        // No hit in this test yields -1, so an output that the call left unwritten would show up
        // below.
        float t = -1.0f;
        float u = -1.0f;
        float v = -1.0f;
        ASSERT_TRUE(ray.IntersectTriangle(kP0, kP1, kP2, t, u, v)) << side;
        EXPECT_FLOAT_EQ(t, 0.5f);
        EXPECT_FLOAT_EQ(u, 0.25f);
        EXPECT_FLOAT_EQ(v, 0.25f);
    }
}

TEST(Ray, TriangleMisses)
{
    // Each ray misses for its own reason. The first runs inside z = 0 and has no single crossing,
    // the second crosses at y = -0.1, the third at (0.6, 0.6) where u + v = 1.2 exceeds 1, and the
    // last never moves.
    const struct
    {
        const char* name;
        CRay ray;
    } cases[] = {
        {"in the triangle's plane", CRay({-1.0f, 0.25f, 0.0f}, {1.0f, 0.0f, 0.0f})},
        {"beside the first edge", CRay({0.25f, -0.1f, -1.0f}, {0.0f, 0.0f, 1.0f})},
        {"beyond the long edge", CRay({0.6f, 0.6f, -1.0f}, {0.0f, 0.0f, 1.0f})},
        {"zero direction", CRay({0.25f, 0.25f, -1.0f}, {0.0f, 0.0f, 0.0f})},
    };
    for (const auto& c : cases)
    {
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        EXPECT_FALSE(c.ray.IntersectTriangle(kP0, kP1, kP2, t, u, v)) << c.name;
    }
    // On the long edge u + v = 1 still hits; behind the origin gives a negative t, left to the caller.
    float t = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    EXPECT_TRUE(CRay({0.5f, 0.5f, -1.0f}, {0.0f, 0.0f, 1.0f}).IntersectTriangle(kP0, kP1, kP2, t, u, v));
    EXPECT_TRUE(CRay({0.2f, 0.2f, 1.0f}, {0.0f, 0.0f, 1.0f}).IntersectTriangle(kP0, kP1, kP2, t, u, v));
    // The ray starts at z = 1 and climbs by 1 per unit of t, so 1 + t = 0 puts the plane one
    // direction length behind it.
    EXPECT_FLOAT_EQ(t, -1.0f);
}

TEST(Ray, PlaneIntersection)
{
    const Plane ground = Plane::FromNormalAndPoint({0, 1, 0}, {0, 2, 0});
    float t = 0.0f;
    TVector3 point;
    ASSERT_TRUE(CRay({1, 10, 1}, {0, -4, 0}).IntersectPlane(ground, t, point));
    // t counts direction lengths, not distance: from y = 10 at -4 per unit, 10 - 4 * 2 = 2 reaches
    // the plane although the distance travelled is 8.
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_VEC3_NEAR(point, 1.0f, 2.0f, 1.0f);
    // Pointing away: t is negative, and still reported.
    ASSERT_TRUE(CRay({1, 10, 1}, {0, 4, 0}).IntersectPlane(ground, t, point));
    EXPECT_FLOAT_EQ(t, -2.0f);
    // Parallel, or within the tolerance of it.
    t = 99.0f;
    EXPECT_FALSE(CRay({1, 10, 1}, {1, 0, 0}).IntersectPlane(ground, t, point));
    // A crossing does exist on paper, at t = -8000000, but so shallow a slope is treated as
    // parallel rather than returning a huge t.
    EXPECT_FALSE(CRay({1, 10, 1}, {1, 0.000001f, 0}).IntersectPlane(ground, t, point));
    // A refused call leaves t as it was, so the 99 set before both calls must survive them.
    EXPECT_EQ(t, 99.0f);
}

TEST(Ray, DistanceToPointsAndSpheres)
{
    const CRay ray({0, 0, 0}, {2, 0, 0});
    float t = -1.0f;
    // The nearest point is (1, 0, 0), 3 away, hence 9. The direction is 2 long, so x = 1 is
    // reached at t = 0.5.
    EXPECT_FLOAT_EQ(ray.DistanceSquaredToPoint({1, 3, 0}, &t), 9.0f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Beyond the direction's end: not limited.
    EXPECT_FLOAT_EQ(ray.DistanceSquaredToPoint({10, 1, 0}, &t), 1.0f);
    EXPECT_FLOAT_EQ(t, 5.0f);
    // Behind the origin: measured to the origin.
    EXPECT_FLOAT_EQ(ray.DistanceSquaredToPoint({-3, 4, 0}, &t), 25.0f);
    // Projection alone would give t = -1.5 and a squared distance of 16. With t held at 0 the
    // distance runs to the origin instead: 9 + 16 = 25.
    EXPECT_EQ(t, 0.0f);
    // No direction: the origin, and no NaN.
    EXPECT_FLOAT_EQ(CRay({1, 1, 1}, {0, 0, 0}).DistanceSquaredToPoint({1, 1, 3}, &t), 4.0f);
    // A zero direction has zero squared length, which the projection would divide by, so this
    // input needs its own path to t = 0.
    EXPECT_EQ(t, 0.0f);

    EXPECT_TRUE(ray.IntersectsSphere({{5, 1, 0}, 1.0f})); // touching
    EXPECT_FALSE(ray.IntersectsSphere({{5, 1.1f, 0}, 1.0f}));
    // The infinite line runs through this sphere's centre, but the ray begins 3 units ahead of it
    // and the radius is 1, so it is a miss.
    EXPECT_FALSE(ray.IntersectsSphere({{-3, 0, 0}, 1.0f}));
    EXPECT_TRUE(ray.IntersectsSphere({{-0.5f, 0, 0}, 1.0f})); // holds the origin
}

TEST(Ray, BoxTests)
{
    const CAABB box{{-1, -1, -1}, {1, 1, 1}};
    // The ray parallel to a slab has zero y and z components and must be judged by its origin
    // alone: y = 2 lies outside -1 to 1. The one passing beside enters the x range at t = 4, when
    // y is already 2.
    const struct
    {
        const char* name;
        CRay ray;
        bool expected;
    } cases[] = {
        {"towards it", CRay({-5, 0, 0}, {1, 0, 0}), true},
        {"away from it", CRay({-5, 0, 0}, {-1, 0, 0}), false},
        {"from inside", CRay({0, 0, 0}, {0, 1, 0}), true},
        {"parallel outside a slab", CRay({-5, 2, 0}, {1, 0, 0}), false},
        {"passing beside", CRay({-5, 0, 0}, {1, 0.5f, 0}), false},
        {"diagonal through a corner region", CRay({-5, -5, -5}, {1, 1, 1}), true},
        {"grazing an edge", CRay({-5, 1, 0}, {1, 0, 0}), true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.ray.IntersectsAABB(box), c.expected) << c.name;
        // A box converted with FromAABB covers the same space, so both tests must give the same
        // answer, also for the ray that grazes at exactly y = 1.
        EXPECT_EQ(c.ray.IntersectsOBB(COBB::FromAABB(box)), c.expected) << c.name;
    }

    // A box turned 45 degrees about Z: the ray at height 1.2 misses the unturned box but hits its corner.
    COBB turned = COBB::FromAABB(box);
    TMatrix4 rotation;
    MatrixRotationZ(rotation, kPi / 4.0f);
    // After the turn a corner points straight up at height sqrt(2), about 1.414. The two heights
    // tried below, 1.2 and 1.5, lie on either side of it.
    turned.Transform(rotation);
    const CRay high({-5, 1.2f, 0}, {1, 0, 0});
    EXPECT_FALSE(high.IntersectsAABB(box));
    EXPECT_TRUE(high.IntersectsOBB(turned));
    EXPECT_FALSE(CRay({-5, 1.5f, 0}, {1, 0, 0}).IntersectsOBB(turned));
}

TEST(Ray, EndPointAndTransform)
{
    const CRay ray({1, 2, 3}, {4, 5, 6});
    // The end is origin plus the whole direction, the same as PointAt(1); half of it gives 1 + 0.5
    // * 4 = 3 for x.
    EXPECT_VEC3_NEAR(ray.GetEnd(), 5.0f, 7.0f, 9.0f);
    EXPECT_VEC3_NEAR(ray.PointAt(0.5f), 3.0f, 4.5f, 6.0f);

    // Transform changes the ray in place, so each transformation works on its own copy.
    CRay moved = ray;
    TMatrix4 m;
    MatrixTranslation(m, 10.0f, 20.0f, 30.0f);
    moved.Transform(m);
    EXPECT_VEC3_NEAR(moved.m_vOrigin, 11.0f, 22.0f, 33.0f);
    // A direction is a difference of two points, so a translation must move the origin and leave
    // the direction alone.
    EXPECT_VEC3_NEAR(moved.m_vDirection, 4.0f, 5.0f, 6.0f);

    CRay scaled = ray;
    MatrixScaling(m, 2.0f, 2.0f, 2.0f);
    scaled.Transform(m);
    EXPECT_VEC3_NEAR(scaled.m_vOrigin, 2.0f, 4.0f, 6.0f);
    // The direction is scaled too and not brought back to unit length. That keeps t meaningful
    // across the change: the same t names the same point before and after the transformation.
    EXPECT_VEC3_NEAR(scaled.m_vDirection, 8.0f, 10.0f, 12.0f);

    // A rotation turns the direction and keeps its length.
    CRay turned({1, 0, 0}, {0, 0, 3});
    MatrixRotationY(m, kHalfPi);
    turned.Transform(m);
    // A quarter turn about Y takes +x to -z and +z to +x, which fixes the sense of rotation as
    // well as the length of 3.
    EXPECT_VEC3_NEAR(turned.m_vOrigin, 0.0f, 0.0f, -1.0f);
    EXPECT_VEC3_NEAR(turned.m_vDirection, 3.0f, 0.0f, 0.0f);
}

TEST(Line3D, DistanceIsNotLimited)
{
    const Line3D line{{0, 0, 0}, {0, 0, 2}};
    float t = 0.0f;
    // Along z the point lies at -4 and the direction is 2 long, so t = -2 and the distance is 3
    // squared. A CRay would stop at its origin here and give 9 + 16 = 25.
    EXPECT_FLOAT_EQ(line.DistanceSquaredToPoint({3, 0, -4}, &t), 9.0f);
    EXPECT_FLOAT_EQ(t, -2.0f);
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators. A line without direction falls back to its point, 3 away.
    EXPECT_FLOAT_EQ((Line3D{{1, 1, 1}, {0, 0, 0}}.DistanceSquaredToPoint({1, 1, 4}, &t)), 9.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(Ellipse2D, PointAtHeading)
{
    // Heading 0 points along +y and a quarter turn along +x. The third value is the half-axis in y
    // and the fourth the one in x, so swapping them would turn the ellipse.
    const Ellipse2D ellipse{0.0f, 0.0f, 2.0f, 1.0f};
    EXPECT_VEC2_NEAR(ellipse.PointAtHeading(0.0f), 0.0f, 2.0f);
    EXPECT_VEC2_NEAR(ellipse.PointAtHeading(kHalfPi), 1.0f, 0.0f);
    EXPECT_VEC2_NEAR(ellipse.PointAtHeading(kPi), 0.0f, -2.0f);
    // The centre is added last: at a heading of minus a quarter turn the x half-axis of 4 is
    // subtracted, 5 - 4 = 1, and y stays at the centre's -3.
    EXPECT_VEC2_NEAR((Ellipse2D{5.0f, -3.0f, 2.0f, 4.0f}.PointAtHeading(-kHalfPi)), 1.0f, -3.0f);
}

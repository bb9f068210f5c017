// Planes, spheres, axis-aligned and oriented boxes, and frustum culling.
#include "core/math/Angles.h"
#include "core/math/Frustum.h"

#include "MathExpect.h"

#include <cmath>

namespace
{
// One corner sits at the origin, so the box is not centred there. The plane cases depend on this:
// a plane through the origin touches the box instead of cutting it.
const CAABB kUnitBox{{0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}};

/// A box turned 45 degrees about Y around its centre.
COBB TurnedBox(const TVector3& centre, float e0, float e1, float e2)
{
    // With h * h = 0.5 the vectors (h, 0, h) and (-h, 0, h) have length 1 and a dot product of 0.
    // Box axes must be perpendicular unit vectors, because the size is held separately in the
    // extents.
    const float h = std::sqrt(0.5f);
    COBB box;
    box.m_vCentre = centre;
    box.m_vAxis[0] = {h, 0.0f, h};
    box.m_vAxis[1] = {0.0f, 1.0f, 0.0f};
    box.m_vAxis[2] = {-h, 0.0f, h};
    // Extents are half-sizes measured along the box's own axes, not along the world's.
    box.m_fExtent[0] = e0;
    box.m_fExtent[1] = e1;
    box.m_fExtent[2] = e2;
    return box;
}
} // namespace

TEST(Plane, FromNormalAndPointAndFromPoints)
{
    const Plane p = Plane::FromNormalAndPoint({0.0f, 1.0f, 0.0f}, {5.0f, 2.0f, 7.0f});
    // d is minus the dot product of normal and point, here -2, so Evaluate gives y - 2. The x and
    // z of the given point drop out.
    EXPECT_EQ(p.d, -2.0f);
    EXPECT_GT(p.Evaluate({0.0f, 3.0f, 0.0f}), 0.0f);

    // Clockwise seen from above in a left-handed frame: the normal points up.
    const Plane q = Plane::FromPoints({0, 1, 0}, {0, 1, 2}, {2, 1, 0});
    // The order of the points decides the side: the edges (0, 0, 2) and (2, 0, 0) have the cross
    // product (0, 4, 0), which is scaled to length 1. Swapping two points would turn the normal
    // downwards.
    EXPECT_VEC3_NEAR(q.GetNormal(), 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(q.d, -1.0f);

    // Points on one line leave no normal: the zero plane, not NaN.
    const Plane line = Plane::FromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    // Exact zeros are expected, so a caller can recognise unusable points by a plane whose a, b
    // and c are all 0.
    EXPECT_EQ(line.a, 0.0f);
    EXPECT_EQ(line.b, 0.0f);
    EXPECT_EQ(line.c, 0.0f);
    EXPECT_EQ(line.d, 0.0f);
}

TEST(Sphere, ClassifyPlane)
{
    const Plane ground = Plane::FromNormalAndPoint({0, 1, 0}, {0, 0, 0});
    const struct
    {
        // The plane is y = 0 with its normal up, so the height is also the signed distance that
        // gets compared with the radius of 1. At exactly 1 or -1 the sphere still straddles.
        float height;
        int expected;
    } cases[] = {{5.0f, kPlaneInFront},
                 {-5.0f, kPlaneBehind},
                 {0.5f, kPlaneStraddles},
                 {1.0f, kPlaneStraddles},
                 {-1.0f, kPlaneStraddles}}; // touching straddles
    for (const auto& c : cases)
        EXPECT_EQ((Sphere{{3.0f, c.height, 3.0f}, 1.0f}.ClassifyPlane(ground)), c.expected) << c.height;
}

TEST(Sphere, MergeEnclosesBoth)
{
    const struct
    {
        const char* name;
        // Spheres apart are spanned between their far sides. For the unequal radii these are x =
        // -1 and x = 13, so the diameter is 14, the radius 7 and the centre 6, not the midpoint 5
        // of the two centres.
        Sphere first, second, expected;
    } cases[] = {
        {"apart", {{0, 0, 0}, 1}, {{4, 0, 0}, 1}, {{2, 0, 0}, 3}},
        {"other inside: unchanged", {{0, 0, 0}, 10}, {{1, 1, 1}, 2}, {{0, 0, 0}, 10}},
        {"this inside: becomes the other", {{1, 1, 1}, 2}, {{0, 0, 0}, 10}, {{0, 0, 0}, 10}},
        // Unequal radii: the new sphere touches both far sides.
        {"unequal radii", {{0, 0, 0}, 1}, {{10, 0, 0}, 3}, {{6, 0, 0}, 7}},
        {"same sphere", {{1, 2, 3}, 4}, {{1, 2, 3}, 4}, {{1, 2, 3}, 4}},
    };
    for (const auto& c : cases)
    {
        Sphere merged = c.first;
        // Merge changes the sphere it is called on. Two equal centres give no direction to move
        // along, so that case has to be settled as containment before any division by the
        // distance.
        merged.Merge(c.second);
        EXPECT_VEC3_NEAR(merged.centre, c.expected.centre.x, c.expected.centre.y, c.expected.centre.z);
        EXPECT_FLOAT_EQ(merged.radius, c.expected.radius) << c.name;
    }
}

TEST(AABB, ConstructionUnionSizeAndSphere)
{
    // An empty list gives a box of zero size at the origin, so no caller meets bounds that still
    // hold their starting values.
    EXPECT_VEC3_NEAR(CAABB::FromPoints({}).m_vMin, 0.0f, 0.0f, 0.0f);
    EXPECT_VEC3_NEAR(CAABB::FromPoints({}).m_vMax, 0.0f, 0.0f, 0.0f);
    const TVector3 points[] = {{1, 5, -2}, {3, -1, 0}, {2, 2, 4}};
    CAABB box = CAABB::FromPoints(points);
    // The bounds are taken per axis and need not be one of the points: the minimum has x and z
    // from the first point and y from the second.
    EXPECT_VEC3_NEAR(box.m_vMin, 1.0f, -1.0f, -2.0f);
    EXPECT_VEC3_NEAR(box.m_vMax, 3.0f, 5.0f, 4.0f);
    EXPECT_VEC3_NEAR(box.GetSize(), 2.0f, 6.0f, 6.0f);

    // Union widens a side only where the other box reaches further: x grows to 0..10, while y
    // keeps -1..5 because 0..1 lies within it.
    box.Union({{0, 0, 0}, {10, 1, 1}});
    EXPECT_VEC3_NEAR(box.m_vMin, 0.0f, -1.0f, -2.0f);
    EXPECT_VEC3_NEAR(box.m_vMax, 10.0f, 5.0f, 4.0f);

    const Sphere s = CAABB{{0, 0, 0}, {2, 4, 4}}.BoundingSphere();
    EXPECT_VEC3_NEAR(s.centre, 1.0f, 2.0f, 2.0f);
    // The sphere passes through the corners: half the size is (1, 2, 2), and the root of 1 + 4 + 4
    // is 3.
    EXPECT_FLOAT_EQ(s.radius, 3.0f);
}

TEST(AABB, PlanesPointInwards)
{
    const CAABB box{{-1, -2, -3}, {1, 2, 3}};
    Plane planes[6];
    box.GetPlanes(planes);
    // The order is part of the contract, lower face then upper face for x, y and z. The frustum
    // test further down reads its result bits by these indices.
    const TVector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_VEC3_NEAR(planes[i].GetNormal(), normals[i].x, normals[i].y, normals[i].z);
        EXPECT_GT(planes[i].Evaluate({0, 0, 0}), 0.0f) << i;
        // Even planes hold the minimum corner and odd ones the maximum corner. Plane 0 is x + 1,
        // which is 0 at x = -1; plane 1 is 1 - x, which is 0 at x = 1.
        EXPECT_EQ(planes[i].Evaluate(i % 2 == 0 ? box.m_vMin : box.m_vMax), 0.0f) << i;
    }
}

TEST(AABB, ClassifyPlane)
{
    // Unlike a sphere, a box that merely touches the plane does not straddle it: a nearest corner
    // at 0 still counts as in front and a farthest corner at 0 as behind. Slanted normals make
    // sure that the corners are picked by the sign of each component.
    const struct
    {
        Plane plane;
        int expected;
    } cases[] = {
        {Plane::FromNormalAndPoint({0, 1, 0}, {0, -1, 0}), kPlaneInFront},
        {Plane::FromNormalAndPoint({0, 1, 0}, {0, 0, 0}), kPlaneInFront}, // nearest corner on the plane
        {Plane::FromNormalAndPoint({0, 1, 0}, {0, 1, 0}), kPlaneBehind},  // farthest corner on the plane
        {Plane::FromNormalAndPoint({0, 1, 0}, {0, 0.5f, 0}), kPlaneStraddles},
        {Plane::FromNormalAndPoint({0, -1, 0}, {0, 2, 0}), kPlaneInFront},
        {Plane::FromNormalAndPoint(Normalise({-1, -1, -1}), {0, 0, 0}), kPlaneBehind},
        {Plane::FromNormalAndPoint(Normalise({1, -1, 1}), {0.5f, 0.5f, 0.5f}), kPlaneStraddles},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kUnitBox.ClassifyPlane(c.plane), c.expected)
            << c.plane.a << " " << c.plane.b << " " << c.plane.c << " " << c.plane.d;
}

TEST(OBB, FromAABBCornersAndPlanes)
{
    const COBB box = COBB::FromAABB({{0, 0, 0}, {2, 4, 6}});
    EXPECT_VEC3_NEAR(box.m_vCentre, 1.0f, 2.0f, 3.0f);
    // The centre is the midpoint and the extents are half the size: 2, 4, 6 becomes 1, 2, 3.
    EXPECT_EQ(box.m_fExtent[0], 1.0f);
    EXPECT_EQ(box.m_fExtent[2], 3.0f);

    TVector3 corners[8];
    box.GetCorners(corners);
    // The corners run round the lower z face and then round the upper one in the same order, so
    // corner i + 4 lies directly across from corner i.
    const TVector3 expected[8] = {{0, 0, 0}, {2, 0, 0}, {2, 4, 0}, {0, 4, 0},
                                  {0, 0, 6}, {2, 0, 6}, {2, 4, 6}, {0, 4, 6}};
    for (int i = 0; i < 8; ++i)
        EXPECT_VEC3_NEAR(corners[i], expected[i].x, expected[i].y, expected[i].z);

    Plane planes[6];
    box.GetPlanes(planes);
    // -a0 through the +x face first, then a0 through the -x face.
    EXPECT_VEC3_NEAR(planes[0].GetNormal(), -1.0f, 0.0f, 0.0f);
    // The order within a pair is the reverse of CAABB::GetPlanes, which starts with the +x normal.
    // Code that uses plane indices cannot exchange the two.
    EXPECT_EQ(planes[0].Evaluate({2, 1, 1}), 0.0f);
    EXPECT_VEC3_NEAR(planes[1].GetNormal(), 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(planes[1].Evaluate({0, 1, 1}), 0.0f);
    for (const Plane& plane : planes)
        EXPECT_GT(plane.Evaluate(box.m_vCentre), 0.0f);
}

TEST(OBB, TransformAndBoundingBox)
{
    COBB box = COBB::FromAABB({{-1, -1, -1}, {1, 1, 1}});
    TMatrix4 m;
    // The rotation fills the matrix and the translation is then set into it, so the two calls have
    // to stay in this order.
    MatrixRotationY(m, kPi / 4.0f);
    MatrixSetTranslation(m, {10.0f, 0.0f, 0.0f});
    box.Transform(m);
    EXPECT_VEC3_NEAR(box.m_vCentre, 10.0f, 0.0f, 0.0f);
    // A rigid transformation turns the axes without changing their length and leaves the extents
    // alone.
    EXPECT_NEAR(Length(box.m_vAxis[0]), 1.0f, 1e-6f);
    EXPECT_EQ(box.m_fExtent[0], 1.0f);

    // Each world x or z reach is the sum of both turned half-axes: 0.7071 + 0.7071 = 1.4142. The y
    // axis is not turned and keeps 1.
    const float r = std::sqrt(2.0f);
    const CAABB bounds = box.GetAABB();
    EXPECT_VEC3_NEAR(bounds.m_vMin, 10.0f - r, -1.0f, -r);
    EXPECT_VEC3_NEAR(bounds.m_vMax, 10.0f + r, 1.0f, r);

    // Along x the turned box spans about 8.59 to 11.41, so the planes at 12, 10 and 8 have it
    // behind, across and in front.
    EXPECT_EQ(box.ClassifyPlane(Plane::FromNormalAndPoint({1, 0, 0}, {12.0f, 0, 0})), kPlaneBehind);
    EXPECT_EQ(box.ClassifyPlane(Plane::FromNormalAndPoint({1, 0, 0}, {10.0f, 0, 0})), kPlaneStraddles);
    EXPECT_EQ(box.ClassifyPlane(Plane::FromNormalAndPoint({1, 0, 0}, {8.0f, 0, 0})), kPlaneInFront);
}

TEST(OBB, IntersectAABB)
{
    const CAABB world{{0, 0, 0}, {10, 10, 10}};
    const struct
    {
        const char* name;
        COBB box;
        // The plane constants are reused for volumes: in front means wholly inside the world box,
        // behind means apart from it, and straddles means partly inside.
        int expected;
    } cases[] = {
        {"inside", TurnedBox({5, 5, 5}, 1, 1, 1), kPlaneInFront},
        {"far away", TurnedBox({20, 5, 5}, 1, 1, 1), kPlaneBehind},
        {"across a face", TurnedBox({10, 5, 5}, 1, 1, 1), kPlaneStraddles},
        // Straddles two faces of the world box, yet its own planes separate it from the corner.
        {"beside an edge", TurnedBox({10.8f, 5, 10.8f}, 0.2f, 1, 3), kPlaneBehind},
    };
    // For the box beside the edge, x and z reach from about 8.54 to 13.06 and overlap the world's
    // range. Along the box's first axis, though, it starts at about 15.07 while the world box ends
    // at 14.14, so testing the world's axes alone would call it a hit.
    for (const auto& c : cases)
        EXPECT_EQ(c.box.IntersectAABB(world), c.expected) << c.name;
}

TEST(Frustum, ClassifiesAgainstAllPlanes)
{
    Frustum frustum;
    // Any six planes that point inwards serve as a frustum. Taken from a box, index 1 is the x =
    // 10 face and index 3 the y = 10 face, which makes the expected bits easy to read.
    CAABB{{0, 0, 0}, {10, 10, 10}}.GetPlanes(frustum.planes);

    EXPECT_EQ(frustum.ClassifySphere({{5, 5, 5}, 1}), 0u);
    // A set bit i means that the volume straddles plane i, and 0 means that it is wholly inside.
    // This sphere is centred on the edge x = 0, y = 0 and so cuts planes 0 and 2.
    EXPECT_EQ(frustum.ClassifySphere({{0, 0, 5}, 1}), (1u << 0) | (1u << 2));
    // Outside plane 3 while straddling plane 0: outside wins.
    EXPECT_EQ(frustum.ClassifySphere({{0, 15, 5}, 1}), kFrustumOutside);
    EXPECT_EQ(frustum.ClassifySphere({{5, 5, 12}, 1}), kFrustumOutside);

    EXPECT_EQ(frustum.ClassifyAABB({{4, 4, 4}, {6, 6, 6}}), 0u);
    EXPECT_EQ(frustum.ClassifyAABB({{9, 4, 4}, {11, 6, 6}}), 1u << 1);
    // The box cuts x = 0, but from y = 12 upwards it lies beyond plane 3. The straddle bit already
    // found must not survive in the answer.
    EXPECT_EQ(frustum.ClassifyAABB({{-1, 12, 4}, {1, 14, 6}}), kFrustumOutside);
    // Touching a face from outside counts as outside.
    EXPECT_EQ(frustum.ClassifyAABB({{10, 4, 4}, {11, 6, 6}}), kFrustumOutside);
}

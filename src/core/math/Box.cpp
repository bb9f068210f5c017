// Box construction, planes, corners and classification.
#include "core/math/Box.h"

#include "core/math/Matrix4.h"

#include <algorithm>

namespace
{
// Classifies boxes against planes by looking at just two opposite corners, the one farthest along
// the plane's normal and the one nearest. CAABB::ClassifyPlane and COBB::ClassifyPlane each find
// that pair in their own way, and the shared test here turns the two plane values into a code.
// COBB::IntersectAABB builds on both: it holds this box against the other's inward planes, then
// swaps the roles. Corner order, plane order and the touching rule are shared assumptions, so a
// change to one of them reaches several methods.
int ClassifyExtremes(const Plane& plane, const TVector3& farthest, const TVector3& nearest)
{
    // A farthest corner exactly on the plane counts as behind. This test comes first, so a flat
    // box lying in the plane, with both values 0, is behind and not in front.
    if (plane.Evaluate(farthest) <= 0.0f)
        return kPlaneBehind;
    if (plane.Evaluate(nearest) >= 0.0f)
        return kPlaneInFront;
    return kPlaneStraddles;
}
} // namespace

CAABB CAABB::FromPoints(std::span<const TVector3> points)
{
    // Value-initialised so that an empty span returns zeros and not indeterminate floats.
    CAABB box{};
    if (points.empty())
        return box;
    // Starting from the first point and not from the zero box keeps the origin out of the result:
    // (2,3,4) and (5,1,6) give (2,1,4) to (5,3,6).
    box.m_vMin = box.m_vMax = points[0];
    for (const TVector3& p : points.subspan(1))
        box.Union({p, p});
    return box;
}

// Works on each component separately. An all-zero box, such as FromPoints gives for no points,
// still counts as a box at the origin and pulls the origin into the result.
void CAABB::Union(const CAABB& other)
{
    m_vMin = {std::min(m_vMin.x, other.m_vMin.x), std::min(m_vMin.y, other.m_vMin.y),
              std::min(m_vMin.z, other.m_vMin.z)};
    m_vMax = {std::max(m_vMax.x, other.m_vMax.x), std::max(m_vMax.y, other.m_vMax.y),
              std::max(m_vMax.z, other.m_vMax.z)};
}

void CAABB::GetPlanes(Plane planes[6]) const
{
    // With an axis normal only one coordinate of the given point matters, so the two stored
    // corners are enough for all six faces.
    planes[0] = Plane::FromNormalAndPoint({1.0f, 0.0f, 0.0f}, m_vMin);
    planes[1] = Plane::FromNormalAndPoint({-1.0f, 0.0f, 0.0f}, m_vMax);
    planes[2] = Plane::FromNormalAndPoint({0.0f, 1.0f, 0.0f}, m_vMin);
    planes[3] = Plane::FromNormalAndPoint({0.0f, -1.0f, 0.0f}, m_vMax);
    planes[4] = Plane::FromNormalAndPoint({0.0f, 0.0f, 1.0f}, m_vMin);
    planes[5] = Plane::FromNormalAndPoint({0.0f, 0.0f, -1.0f}, m_vMax);
}

Sphere CAABB::BoundingSphere() const
{
    // The radius is half the diagonal, so the sphere passes through the corners: (0,0,0) to
    // (2,4,4) has a diagonal of 6 and gives centre (1,2,2) and radius 3.
    return {(m_vMin + m_vMax) * 0.5f, Length(GetSize()) * 0.5f};
}

int CAABB::ClassifyPlane(const Plane& plane) const
{
    // The sign of each normal component picks the maximum or the minimum on that axis, which needs
    // m_vMin <= m_vMax. Normal (1,-1,0) on a box from 0 to 2 gives farthest (2,0,2) and nearest
    // (0,2,0); a zero component adds nothing, so either choice would do.
    const TVector3 farthest{plane.a >= 0.0f ? m_vMax.x : m_vMin.x, plane.b >= 0.0f ? m_vMax.y : m_vMin.y,
                            plane.c >= 0.0f ? m_vMax.z : m_vMin.z};
    const TVector3 nearest{plane.a >= 0.0f ? m_vMin.x : m_vMax.x, plane.b >= 0.0f ? m_vMin.y : m_vMax.y,
                           plane.c >= 0.0f ? m_vMin.z : m_vMax.z};
    return ClassifyExtremes(plane, farthest, nearest);
}

COBB COBB::FromAABB(const CAABB& box)
{
    COBB obb;
    obb.m_vCentre = (box.m_vMin + box.m_vMax) * 0.5f;
    obb.m_vAxis[0] = {1.0f, 0.0f, 0.0f};
    obb.m_vAxis[1] = {0.0f, 1.0f, 0.0f};
    obb.m_vAxis[2] = {0.0f, 0.0f, 1.0f};
    // Maximum minus centre is already the half size, matching m_fExtent: a side from 0 to 4 has
    // centre 2 and extent 2.
    const TVector3 half = box.m_vMax - obb.m_vCentre;
    obb.m_fExtent[0] = half.x;
    obb.m_fExtent[1] = half.y;
    obb.m_fExtent[2] = half.z;
    return obb;
}

void COBB::GetCorners(TVector3 corners[8]) const
{
    // The first four corners go round the face on the negative side of axis 2 and the last four
    // repeat that round on the positive side, so corners i and i + 4 share an edge.
    static constexpr float kSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                           {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const TVector3 spans[3] = {m_vAxis[0] * m_fExtent[0], m_vAxis[1] * m_fExtent[1],
                               m_vAxis[2] * m_fExtent[2]};
    for (int i = 0; i < 8; ++i)
        corners[i] = m_vCentre + spans[0] * kSigns[i][0] + spans[1] * kSigns[i][1] + spans[2] * kSigns[i][2];
}

void COBB::GetPlanes(Plane planes[6]) const
{
    for (int i = 0; i < 3; ++i)
    {
        const TVector3 span = m_vAxis[i] * m_fExtent[i];
        // The even plane lies on the positive face, whereas CAABB::GetPlanes puts its even planes
        // on the minimum. Code that picks a single plane by index must allow for this.
        planes[2 * i] = Plane::FromNormalAndPoint(-m_vAxis[i], m_vCentre + span);
        planes[2 * i + 1] = Plane::FromNormalAndPoint(m_vAxis[i], m_vCentre - span);
    }
}

void COBB::Transform(const TMatrix4& m)
{
    // The axes are not normalised again, so they stay unit length only if the 3x3 part of m
    // preserves lengths.
    for (TVector3& axis : m_vAxis)
        axis = TransformVector(axis, m);
    m_vCentre = TransformPoint(m_vCentre, m);
}

int COBB::ClassifyPlane(const Plane& plane) const
{
    const TVector3 normal = plane.GetNormal();
    TVector3 reach{};
    for (int i = 0; i < 3; ++i)
    {
        const TVector3 span = m_vAxis[i] * m_fExtent[i];
        // Each span is flipped to point along the normal, so the sum leads from the centre to the
        // farthest corner and its negative to the nearest. For normal (1,0,0) and spans (3,4,0)
        // and (-4,3,0), the first is added and the second subtracted, giving (7,1,0).
        reach = Dot(normal, m_vAxis[i]) >= 0.0f ? reach + span : reach - span;
    }
    return ClassifyExtremes(plane, m_vCentre + reach, m_vCentre - reach);
}

CAABB COBB::GetAABB() const
{
    TVector3 corners[8];
    GetCorners(corners);
    return CAABB::FromPoints(corners);
}

int COBB::IntersectAABB(const CAABB& box) const
{
    Plane planes[6];
    box.GetPlanes(planes);
    bool straddles = false;
    for (const Plane& plane : planes)
    {
        // Boxes that only touch at a face count as behind, because ClassifyExtremes treats a value
        // of 0 that way.
        const int code = ClassifyPlane(plane);
        if (code == kPlaneBehind)
            return kPlaneBehind;
        straddles = straddles || code == kPlaneStraddles;
    }
    // In front of all six inward planes means wholly inside the other box, so the second round is
    // not needed.
    if (!straddles)
        return kPlaneInFront;
    // The array is reused for this box's own faces, and now the other box is the one being
    // classified.
    GetPlanes(planes);
    for (const Plane& plane : planes)
        if (box.ClassifyPlane(plane) == kPlaneBehind)
            return kPlaneBehind;
    return kPlaneStraddles;
}

#include "platform/Safeguards.h"

// Ray and line distance and intersection tests.
#include "core/math/Ray.h"

#include "core/math/Matrix4.h"

#include <cmath>

namespace
{
/// ((p - origin) · direction) / (direction · direction), or 0 when the direction has no length.
float Projection(const TVector3& origin, const TVector3& direction, const TVector3& p)
{
    const float lengthSquared = Dot(direction, direction);
    // Written as a negated comparison so that a NaN length also takes this exit.
    if (!(lengthSquared > 0.0f))
        return 0.0f;
    return Dot(p - origin, direction) / lengthSquared;
}
} // namespace

void CRay::Transform(const TMatrix4& m)
{
    // The end point must be transformed before the origin is overwritten. Taking the difference
    // afterwards cancels the translation, while rotation and scale still reach the direction.
    const TVector3 end = TransformPoint(m_vOrigin + m_vDirection, m);
    m_vOrigin = TransformPoint(m_vOrigin, m);
    m_vDirection = end - m_vOrigin;
}

float CRay::DistanceSquaredToPoint(const TVector3& p, float* t) const
{
    float along = Projection(m_vOrigin, m_vDirection, p);
    // Clamping to the origin is what makes this a half-line; the negated test also turns NaN into
    // 0.
    if (!(along > 0.0f))
        along = 0.0f;
    if (t)
        *t = along;
    return LengthSquared(p - PointAt(along));
}

bool CRay::IntersectsSphere(const Sphere& sphere) const
{
    // Touching counts as a hit, and so does an origin inside the sphere. A sphere wholly behind
    // the origin is measured from the origin and missed.
    return DistanceSquaredToPoint(sphere.centre) <= sphere.radius * sphere.radius;
}

bool CRay::IntersectTriangle(const TVector3& p0, const TVector3& p1, const TVector3& p2, float& t, float& u,
                             float& v) const
{
    const TVector3 e1 = p1 - p0;
    const TVector3 e2 = p2 - p0;
    const TVector3 p = Cross(m_vDirection, e2);
    float det = Dot(e1, p);
    TVector3 s;
    if (det > 0.0f)
    {
        s = m_vOrigin - p0;
    }
    else
    {
        // For the other face, s and det change sign together, so the range tests below serve both
        // faces and t keeps its sign.
        s = p0 - m_vOrigin;
        det = -det;
    }
    if (det < 0.0001f)
        return false;
    // uu and vv are u and v still multiplied by det, so they are compared with det and divided
    // only once a hit is certain. The outputs stay untouched on a miss.
    const float uu = Dot(s, p);
    if (uu < 0.0f || uu > det)
        return false;
    const TVector3 q = Cross(s, e1);
    const float vv = Dot(m_vDirection, q);
    if (vv < 0.0f || uu + vv > det)
        return false;
    // For the triangle (0,0,0), (1,0,0), (0,1,0) and a ray from (0.25, 0.25, 1) along (0, 0, -1),
    // det is 1 and the result is t = 1, u = v = 0.25. The hit point is p0 + u·e1 + v·e2.
    t = Dot(e2, q) / det;
    u = uu / det;
    v = vv / det;
    return true;
}

bool CRay::IntersectPlane(const Plane& plane, float& t, TVector3& point) const
{
    const TVector3 normal = plane.GetNormal();
    const float d = Dot(normal, m_vDirection);
    if (std::fabs(d) <= 0.000001f)
        return false;
    // Solves normal·point + plane.d = 0 along the ray: normal (0, 0, 1), plane.d = -2 and a ray
    // from zero along (0, 0, 1) give t = 2.
    t = (-plane.d - Dot(normal, m_vOrigin)) / d;
    point = PointAt(t);
    return true;
}

bool CRay::IntersectsOBB(const COBB& box) const
{
    const TVector3 w = m_vOrigin - box.m_vCentre;
    const TVector3* a = box.m_vAxis;
    const float* e = box.m_fExtent;
    float directionOnAxis[3];
    for (int i = 0; i < 3; ++i)
    {
        const float offset = Dot(w, a[i]);
        directionOnAxis[i] = Dot(m_vDirection, a[i]);
        // Outside this slab and moving away from it, or along it.
        if (std::fabs(offset) > e[i] && offset * directionOnAxis[i] >= 0.0f)
            return false;
    }
    const float d0 = std::fabs(directionOnAxis[0]);
    const float d1 = std::fabs(directionOnAxis[1]);
    const float d2 = std::fabs(directionOnAxis[2]);
    // The remaining three axes are the direction crossed with each box axis. The direction's
    // length scales both sides of each comparison, so it need not be 1, but the box axes must be
    // perpendicular unit vectors.
    const TVector3 n = Cross(m_vDirection, w);
    if (std::fabs(Dot(n, a[0])) > e[1] * d2 + e[2] * d1)
        return false;
    if (std::fabs(Dot(n, a[1])) > e[0] * d2 + e[2] * d0)
        return false;
    if (std::fabs(Dot(n, a[2])) > e[0] * d1 + e[1] * d0)
        return false;
    return true;
}

bool CRay::IntersectsAABB(const CAABB& box) const
{
    const TVector3 half = box.GetSize() * 0.5f;
    COBB obb;
    // The world axes and half sizes restate the box as an oriented one, so both kinds share one
    // test.
    obb.m_vCentre = box.m_vMin + half;
    obb.m_vAxis[0] = {1.0f, 0.0f, 0.0f};
    obb.m_vAxis[1] = {0.0f, 1.0f, 0.0f};
    obb.m_vAxis[2] = {0.0f, 0.0f, 1.0f};
    obb.m_fExtent[0] = half.x;
    obb.m_fExtent[1] = half.y;
    obb.m_fExtent[2] = half.z;
    return IntersectsOBB(obb);
}

float Line3D::DistanceSquaredToPoint(const TVector3& p, float* t) const
{
    // Not clamped, unlike the ray version: points behind the start are measured to the line
    // itself.
    const float along = Projection(point, direction, p);
    if (t)
        *t = along;
    return LengthSquared(p - (point + direction * along));
}

#include "platform/Safeguards.h"

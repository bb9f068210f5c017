// Rays (origin and direction, not necessarily of unit length) and unbounded 3-D lines.
#pragma once

#include "core/math/Box.h"

class CRay
{
public:
    TVector3 m_vOrigin;
    TVector3 m_vDirection;

    CRay() = default;
    CRay(const TVector3& origin, const TVector3& direction) : m_vOrigin(origin), m_vDirection(direction) {}

    /// origin + direction.
    TVector3 GetEnd() const { return m_vOrigin + m_vDirection; }
    /// origin + t·direction.
    TVector3 PointAt(float t) const { return m_vOrigin + m_vDirection * t; }
    /// Moves the start and end points through m (as points) and makes the ray run between them again.
    void Transform(const TMatrix4& m);

    /// Squared distance from p to the half-line; the parameter of the nearest point (0 when p lies behind
    /// the origin, or when the direction is zero) goes to *t when given.
    float DistanceSquaredToPoint(const TVector3& p, float* t = nullptr) const;
    bool IntersectsSphere(const Sphere& sphere) const;
    /// Both faces count; a determinant below 0.0001 is no hit. t is not limited: callers keep the hits
    /// whose t they want.
    bool IntersectTriangle(const TVector3& p0, const TVector3& p1, const TVector3& p2, float& t, float& u,
                           float& v) const;
    /// No hit when the direction is (within 0.000001) parallel to the plane; t may be negative.
    bool IntersectPlane(const Plane& plane, float& t, TVector3& point) const;
    /// Separating-axis tests of the half-line from the origin.
    bool IntersectsOBB(const COBB& box) const;
    bool IntersectsAABB(const CAABB& box) const;
};

struct Line3D
{
    TVector3 point;
    TVector3 direction;

    /// Squared distance from p to the whole line; the parameter (not limited, 0 for a zero direction) goes
    /// to *t when given.
    float DistanceSquaredToPoint(const TVector3& p, float* t = nullptr) const;
};

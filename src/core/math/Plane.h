// Planes, bounding spheres and the codes that place a volume against a plane.
#pragma once

#include "core/math/Vector.h"

// Where a volume lies against a plane.
inline constexpr int kPlaneBehind = 1;
inline constexpr int kPlaneInFront = 2;
inline constexpr int kPlaneStraddles = 4;

/// The points p with a·p.x + b·p.y + c·p.z + d = 0; in front means a positive value.
struct Plane
{
    float a;
    float b;
    float c;
    float d;

    /// Inline: battlefield loads make one for each of thousands of sector records.
    static Plane FromNormalAndPoint(const TVector3& normal, const TVector3& point)
    {
        return {normal.x, normal.y, normal.z, -Dot(normal, point)};
    }
    /// Normal = normalise((p1 - p0) × (p2 - p0)); points on one line give the zero plane (0, 0, 0, 0).
    static Plane FromPoints(const TVector3& p0, const TVector3& p1, const TVector3& p2);

    TVector3 GetNormal() const { return {a, b, c}; }
    /// a·p.x + b·p.y + c·p.z + d.
    float Evaluate(const TVector3& p) const { return a * p.x + b * p.y + c * p.z + d; }
};

struct Sphere
{
    TVector3 centre;
    float radius;

    /// kPlaneBehind, kPlaneInFront or kPlaneStraddles; touching the plane counts as straddling.
    int ClassifyPlane(const Plane& plane) const;
    /// Grows this sphere to enclose the other.
    void Merge(const Sphere& other);
};

// Plane construction and sphere classification and merging.
#include "core/math/Plane.h"

#include <cmath>

// Builds planes from points, places spheres against them and merges spheres.
Plane Plane::FromPoints(const TVector3& p0, const TVector3& p1, const TVector3& p2)
{
    return FromNormalAndPoint(Normalise(Cross(p1 - p0, p2 - p0)), p0);
}

int Sphere::ClassifyPlane(const Plane& plane) const
{
    // This is a distance comparable with the radius only when the plane's normal has unit length.
    const float s = plane.Evaluate(centre);
    if (s < -radius)
        return kPlaneBehind;
    if (s > radius)
        return kPlaneInFront;
    return kPlaneStraddles;
}

void Sphere::Merge(const Sphere& other)
{
    const TVector3 delta = other.centre - centre;
    const float radiusDelta = other.radius - radius;
    const float s = Dot(delta, delta);
    if (radiusDelta * radiusDelta >= s)
    {
        // One sphere already holds the other.
        if (radiusDelta >= 0.0f)
            *this = other;
        return;
    }
    // Spheres of radius 1 at x = 0 and x = 4 give distance 4, centre 2 and radius 3, which spans
    // -1 to 5.
    const float distance = std::sqrt(s);
    if (distance > 0.000001f)
        centre = centre + delta * ((distance + radiusDelta) / (2.0f * distance));
    radius = (distance + radius + other.radius) / 2.0f;
}

#include "platform/Safeguards.h"

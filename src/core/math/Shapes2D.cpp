// Rectangle overlap, arc headings and points on circles and ellipses.
#include "core/math/Shapes2D.h"

#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>

// Tests rectangles and headings and computes points on curves, without shared state. Edges count
// as overlap, so touching rectangles give a zero-width or zero-height result. CirclePoint measures
// its angle from +x, whereas PointAtHeading measures from +y, so one angle gives different
// directions in the two.
bool Rect2D::Intersect(const Rect2D& other, Rect2D* overlap) const
{
    const bool overlaps = x1 >= other.x0 && x0 <= other.x1 && y1 >= other.y0 && y0 <= other.y1;
    if (overlaps && overlap)
        *overlap = {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                    std::min(y1, other.y1)};
    return overlaps;
}

bool Arc::ContainsHeading(float heading) const
{
    return IsAngleBetween(start, end, heading);
}

TVector2 CirclePoint(const TVector2& centre, float radius, float heading, float factor)
{
    const float reach = factor * radius;
    return {centre.x + reach * std::cos(heading), centre.y + reach * std::sin(heading)};
}

TVector2 Ellipse2D::PointAtHeading(float heading) const
{
    const float s = std::sin(heading);
    const float c = std::cos(heading);
    return {cx + s * radiusX, cy + c * radiusY};
}

#include "platform/Safeguards.h"

// Small shapes of the ground plane: rectangles, arcs, circles and ellipses.
#pragma once

#include "core/math/Vector.h"

struct Rect2D
{
    float x0; ///< minimum corner
    float y0;
    float x1; ///< maximum corner
    float y1;

    TVector2 GetSize() const { return {x1 - x0, y1 - y0}; }
    /// True when the rectangles overlap, shared edges included; when they do, the overlap goes to
    /// *overlap when given.
    bool Intersect(const Rect2D& other, Rect2D* overlap = nullptr) const;
};

/// Part of a circle, from heading `start` to heading `end` (radians; headings as atan2(dx, dy)).
struct Arc
{
    TVector2 centre;
    float radius;
    float start;
    float end;

    /// True when the heading lies in the sector from start to end (IsAngleBetween).
    bool ContainsHeading(float heading) const;
};

/// (centre.x + f·radius·cos a, centre.y + f·radius·sin a).
TVector2 CirclePoint(const TVector2& centre, float radius, float heading, float factor);

struct Ellipse2D
{
    float cx;
    float cy;
    float radiusY; ///< radius along y
    float radiusX; ///< radius along x

    /// (cx + sin(h)·radiusX, cy + cos(h)·radiusY): heading 0 points along +y, π/2 along +x.
    TVector2 PointAtHeading(float heading) const;
};

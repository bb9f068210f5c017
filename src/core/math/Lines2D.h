// Lines and segments of the ground plane: distances, crossings, and crossings with circles and arcs.
#pragma once

#include "core/math/Shapes2D.h"

// How two lines meet.
inline constexpr int kLinesParallel = 0; ///< parallel and distinct
inline constexpr int kLinesCross = 1;    ///< one common point
inline constexpr int kLinesSame = 2;     ///< the same line

/// The points point + t·direction for every t.
struct Line2D
{
    TVector2 point;
    TVector2 direction;

    /// Squared distance from p to the line; the parameter of the nearest point (0 for a zero direction)
    /// goes to *t when given.
    float DistanceSquaredToPoint(const TVector2& p, float* t = nullptr) const;
    /// kLinesCross with the crossing's parameter along this line in s and along the other in t;
    /// kLinesParallel or kLinesSame leave s and t alone.
    int IntersectLines(const Line2D& other, float& s, float& t) const;
    /// As IntersectLines, but kLinesSame gives the whole line as the interval s..t (-kFloatMax..kFloatMax).
    int Intersect(const Line2D& other, float& s, float& t) const;
};

/// The points origin + t·direction for t in [0, 1].
struct Segment2D
{
    TVector2 origin;
    TVector2 direction;

    /// Squared distance from p to the segment; the parameter of the nearest point goes to *t when given.
    float DistanceToPoint(const TVector2& p, float* t = nullptr) const;
    /// The number of common points: 0, 1 or 2 (an overlap of collinear segments). For 1 point, `first` and
    /// `second` are its parameters along this segment and along the other; for 2, `first` and `second` are
    /// the ends of the overlap, both along this segment.
    int Intersect(const Segment2D& other, float& first, float& second) const;
    /// True with the points (nearest first, at most two, count in `count`) where the segment crosses the
    /// arc's circle within the arc's headings.
    bool IntersectArc(const Arc& arc, TVector2 points[2], int& count) const;

    /// Segments a→b and c→d: false when their lines are parallel; otherwise true with their crossing point
    /// when it lies on both, else with whichever of c and d lies nearer to b (c on a tie).
    static bool IntersectOrNearestEnd(const TVector2& a, const TVector2& b, const TVector2& c,
                                      const TVector2& d, TVector2& point);
    /// Segment a→b against the circle (p, r): true when the perpendicular foot from p lies on the segment
    /// no farther than r, or else when the nearer end point lies closer than r. The distance from p to the
    /// segment goes to `distance`.
    static bool TouchesCircle(const TVector2& a, const TVector2& b, const TVector2& p, float r,
                              float& distance);
};

/// The point of segment a→b nearest to p.
TVector2 ClosestPointOnSegment2D(const TVector2& a, const TVector2& b, const TVector2& p);

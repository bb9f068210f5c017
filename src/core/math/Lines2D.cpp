// Line and segment distances and crossings on the ground plane.
#include "core/math/Lines2D.h"

#include "core/math/Angles.h"

#include <algorithm>
#include <cmath>

namespace
{
/// The parameter of the point of origin + t·direction nearest to p, limited to [0, 1].
float SegmentParameter(const TVector2& origin, const TVector2& direction, const TVector2& p)
{
    // This is the parameter times the squared length, so both limits can be checked before
    // dividing. Direction (4,0) and offset (1,3) give 4 against 16, hence 0.25.
    const float along = Dot(p - origin, direction);
    // A zero direction gives 0 here and returns, which keeps the division below from a zero
    // length.
    if (along <= 0.0f)
        return 0.0f;
    const float lengthSquared = Dot(direction, direction);
    if (along >= lengthSquared)
        return 1.0f;
    return along / lengthSquared;
}

// Both ends count as inside, so segments that meet at an end point do intersect.
bool InUnitRange(float t)
{
    return t >= 0.0f && t <= 1.0f;
}

/// Collinear segments: the second projected onto the first, clipped to it.
int OverlapCollinear(const Segment2D& first, const Segment2D& second, float& a, float& b)
{
    const float lengthSquared = Dot(first.direction, first.direction);
    if (!(lengthSquared > 0.0f))
    {
        // The first segment is a single point: common only if it lies exactly on the second.
        float t = 0.0f;
        if (second.DistanceToPoint(first.origin, &t) != 0.0f)
            return 0;
        // The lone point has parameter 0 on the first segment, and t is its place on the second.
        a = 0.0f;
        b = t;
        return 1;
    }
    // Both ends of the second segment are expressed as parameters along the first. With the first
    // from x = 0 to 4 and the second from 6 to 2, u0 is 1.5 and u1 is 0.5, and the clipped overlap
    // is 0.5 to 1.
    const float u0 = Dot(second.origin - first.origin, first.direction) / lengthSquared;
    const float u1 = Dot(second.origin + second.direction - first.origin, first.direction) / lengthSquared;
    // The second segment may run against the first, so its ends are sorted before clipping.
    const float lo = std::min(u0, u1);
    const float hi = std::max(u0, u1);
    if (hi < 0.0f || lo > 1.0f)
        return 0;
    const float from = std::max(lo, 0.0f);
    const float to = std::min(hi, 1.0f);
    // The overlap shrinks to a point when the segments touch end to end or the second has no
    // length.
    if (from == to)
    {
        a = from;
        // Tells which end of the second segment touches: 0 for its origin, 1 for its far end. With
        // the first from 0 to 4 and the second from 8 to 4, u1 equals from and b is 1.
        b = u0 == from ? 0.0f : 1.0f;
        return 1;
    }
    a = from;
    b = to;
    return 2;
}
} // namespace

float Line2D::DistanceSquaredToPoint(const TVector2& p, float* t) const
{
    const float lengthSquared = Dot(direction, direction);
    // The parameter is not limited, so the nearest point may lie before or beyond point and point
    // + direction. A zero direction leaves 0, which makes this the distance to point itself.
    const float along = lengthSquared > 0.0f ? Dot(p - point, direction) / lengthSquared : 0.0f;
    if (t)
        *t = along;
    const TVector2 offset = p - (point + direction * along);
    return Dot(offset, offset);
}

int Line2D::IntersectLines(const Line2D& other, float& s, float& t) const
{
    const TVector2& d0 = direction;
    const TVector2& d1 = other.direction;
    const TVector2 e = other.point - point;
    const float k = d1.x * d0.y - d0.x * d1.y;
    // k is the cross product of the directions, so k * k is both squared lengths times the squared
    // sine of the angle between them. Comparing it with a share of those lengths makes the limit
    // depend on the angle alone, a sine of about 0.001. A zero direction fails the test, so the
    // divisions below have a nonzero k.
    if (k * k > 0.000001f * Dot(d0, d0) * Dot(d1, d1))
    {
        // Solves point + s·d0 = other.point + t·d1. For (0,0) with (2,0) and (1,-1) with (0,4), k
        // is -8, s is 0.5 and t is 0.25, which meet at (1,0).
        s = (d1.x * e.y - d1.y * e.x) / k;
        t = (d0.x * e.y - e.x * d0.y) / k;
        return kLinesCross;
    }
    // The same relative test on the offset between the two points: if it runs along d0, the other
    // line's point lies on this line. Coincident points give 0 and so count as the same line.
    const float m = e.y * d0.x - e.x * d0.y;
    if (m * m > 0.000001f * Dot(d0, d0) * Dot(e, e))
        return kLinesParallel;
    return kLinesSame;
}

int Line2D::Intersect(const Line2D& other, float& s, float& t) const
{
    const int kind = IntersectLines(other, s, t);
    if (kind == kLinesSame)
    {
        s = -kFloatMax;
        t = kFloatMax;
    }
    return kind;
}

float Segment2D::DistanceToPoint(const TVector2& p, float* t) const
{
    const float along = SegmentParameter(origin, direction, p);
    if (t)
        *t = along;
    const TVector2 offset = p - (origin + direction * along);
    return Dot(offset, offset);
}

int Segment2D::Intersect(const Segment2D& other, float& first, float& second) const
{
    float s = 0.0f;
    float t = 0.0f;
    // A segment and its line share origin and direction, so s and t are segment parameters too and
    // only need a range check.
    switch (Line2D{origin, direction}.IntersectLines(Line2D{other.origin, other.direction}, s, t))
    {
    case kLinesCross:
        if (!InUnitRange(s) || !InUnitRange(t))
            return 0;
        first = s;
        second = t;
        return 1;
    case kLinesSame:
        // A zero direction in this segment also ends up here, as m and its limit are then both 0.
        // OverlapCollinear therefore has to handle a single point.
        return OverlapCollinear(*this, other, first, second);
    default:
        return 0;
    }
}

bool Segment2D::IntersectArc(const Arc& arc, TVector2 points[2], int& count) const
{
    // Cleared first so that the early return also leaves a valid count.
    count = 0;
    // Putting origin + t·direction into the circle equation gives a·t² + b·t + c = 0. From (-5,0)
    // with direction (10,0) and radius 3 about (0,0), a = 100, b = -100 and c = 16, so the roots
    // are 0.2 and 0.8.
    const TVector2 f = origin - arc.centre;
    const float a = Dot(direction, direction);
    const float b = 2.0f * Dot(f, direction);
    const float c = Dot(f, f) - arc.radius * arc.radius;
    const float discriminant = b * b - 4.0f * a * c;
    // A segment without length has a = 0 and must leave before the division by 2a.
    if (!(a > 0.0f) || discriminant < 0.0f)
        return false;
    const float root = std::sqrt(discriminant);
    // As a is positive, the root with the minus sign is the smaller one, which puts the points in
    // order along the segment.
    const float roots[2] = {(-b - root) / (2.0f * a), (-b + root) / (2.0f * a)};
    // A tangent touches once.
    const int rootCount = discriminant > 0.0f ? 2 : 1;
    for (int i = 0; i < rootCount; ++i)
    {
        if (!InUnitRange(roots[i]))
            continue;
        const TVector2 point = origin + direction * roots[i];
        // x comes first in atan2, so heading 0 points along +y and headings grow towards +x.
        if (arc.ContainsHeading(std::atan2(point.x - arc.centre.x, point.y - arc.centre.y)))
            points[count++] = point;
    }
    return count > 0;
}

bool Segment2D::IntersectOrNearestEnd(const TVector2& a, const TVector2& b, const TVector2& c,
                                      const TVector2& d, TVector2& point)
{
    const TVector2 ab = b - a;
    float s = 0.0f;
    float t = 0.0f;
    if (Line2D{a, ab}.IntersectLines(Line2D{c, d - c}, s, t) != kLinesCross)
        return false;
    if (InUnitRange(s) && InUnitRange(t))
    {
        point = a + ab * s;
        return true;
    }
    // Squared distances are enough to compare, so no root is taken. With b = (4,0), c = (6,1) and
    // d = (6,3) they are 5 and 13, and c is chosen.
    const TVector2 toC = c - b;
    const TVector2 toD = d - b;
    point = Dot(toC, toC) <= Dot(toD, toD) ? c : d;
    return true;
}

bool Segment2D::TouchesCircle(const TVector2& a, const TVector2& b, const TVector2& p, float r,
                              float& distance)
{
    const TVector2 ab = b - a;
    const float along = Dot(p - a, ab);
    const float lengthSquared = Dot(ab, ab);
    // The foot lies on the segment when along is between 0 and the squared length. A segment
    // without length skips the division and is measured from its end points.
    if (lengthSquared > 0.0f && along >= 0.0f && along <= lengthSquared)
    {
        const TVector2 offset = p - (a + ab * (along / lengthSquared));
        distance = std::sqrt(Dot(offset, offset));
        return distance <= r;
    }
    const TVector2 toA = p - a;
    const TVector2 toB = p - b;
    distance = std::sqrt(std::min(Dot(toA, toA), Dot(toB, toB)));
    // The end points use a strict comparison, unlike the foot. For (0,0) to (4,0) and r = 3, the
    // point (2,3) touches but (7,0) does not, though both are at distance 3.
    return distance < r;
}

TVector2 ClosestPointOnSegment2D(const TVector2& a, const TVector2& b, const TVector2& p)
{
    const TVector2 ab = b - a;
    return a + ab * SegmentParameter(a, ab, p);
}

#include "platform/Safeguards.h"

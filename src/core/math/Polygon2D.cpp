// Point-in-polygon, polygon-against-rectangle and outline measures on the ground plane.
#include "core/math/Polygon2D.h"

#include "core/math/Angles.h"
#include "core/math/Lines2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Tests points and rectangles against closed ground-plane polygons and measures their outlines.
// Both PointInPolygon overloads run one template that reads each vertex through Ground, so 3-D
// points count by x and z. CPolygonPointTest needs Set before Contains: Set stores bounds and, for
// small convex polygons, edge lines, and Contains falls back on PointInPolygon when those do not
// settle the answer.
TVector2 Ground(const TVector2& p)
{
    return p;
}

TVector2 Ground(const TVector3& p)
{
    return {p.x, p.z};
}

bool Between(float value, float a, float b)
{
    return value >= std::min(a, b) && value <= std::max(a, b);
}

/// Whether the edge a→b (not horizontal, spanning p's height) meets the ray from p towards +x.
bool EdgeCrossesRay(const TVector2& a, const TVector2& b, const TVector2& p)
{
    if (a.x == b.x)
        return p.x <= a.x;
    const float lo = std::min(a.x, b.x);
    const float hi = std::max(a.x, b.x);
    // Left of both ends the ray must meet the edge, so no division is needed.
    if (p.x < lo)
        return true;
    if (p.x >= hi)
        return false;
    // Ordering the ends by height gives the same rounding whichever way the edge runs, so two
    // polygons sharing an edge compute the same crossing.
    const TVector2& lower = a.y < b.y ? a : b;
    const TVector2& upper = a.y < b.y ? b : a;
    // From (0, 0) to (4, 2) with p.y = 1 this gives x = 2, so p.x = 2 still counts and 2.5 does
    // not. The caller has excluded equal heights, so the divisor is not zero.
    const float x = lower.x + (p.y - lower.y) * (upper.x - lower.x) / (upper.y - lower.y);
    return p.x <= x;
}

// Counts edges met by the ray towards +x. A vertex on the ray belongs to two edges: the first one
// counts it, and the second adds another count only if both lie on the same side of the line. For
// the diamond (2, 0), (0, 2), (-2, 0), (0, -2) and p at the origin, edge 0 counts once, edge 3
// returns to the same vertex from the other side and adds nothing, and the total of 1 means
// inside.
template <typename TPoint> bool PointInPolygonImpl(std::span<const TPoint> polygon, const TVector2& p)
{
    const size_t n = polygon.size();
    if (n == 0)
        return false;
    unsigned count = 0;
    // The previous edge ended on p's line and was counted; the height its start had.
    bool pending = false;
    float pendingHeight = 0.0f;
    // Vertex 0 lies on p's line and was counted; the height of vertex 1.
    bool firstOnLine = false;
    float secondHeight = 0.0f;
    const TVector2 first = Ground(polygon[0]);

    for (size_t i = 0; i < n; ++i)
    {
        const TVector2 a = Ground(polygon[i]);
        // The wrap is a compare, not a division: this runs for every contained-point test of a step.
        const TVector2 b = Ground(polygon[i + 1 < n ? i + 1 : 0]);
        if (a.y == b.y)
        {
            // A horizontal edge on the line that does not contain p adds nothing and leaves
            // pending alone, so the edge after it is judged by the height from which the line was
            // reached.
            if (p.y == a.y && Between(p.x, a.x, b.x))
            {
                ++count;
                pending = true;
                // The stored height equals the line's own, so neither strict comparison at the
                // next sloping edge holds: that edge clears the flag and adds nothing.
                pendingHeight = a.y;
                if (i == 0)
                {
                    firstOnLine = true;
                    secondHeight = b.y;
                }
            }
        }
        else if (Between(p.y, a.y, b.y))
        {
            if (pending)
            {
                // Both edges on the same side of the line: the shared vertex counts twice.
                pending = false;
                // If the previous edge came down from height 2 to the line at 0 and this one
                // climbs back to 2, the ray only touches the corner. The second count makes the
                // pair even.
                if ((a.y < b.y && pendingHeight > a.y) || (a.y > b.y && pendingHeight < a.y))
                    ++count;
            }
            else if (i == n - 1 && firstOnLine)
            {
                // The last edge ends at vertex 0, which edge 0 has already counted, so the
                // same-side rule is applied here with b as the shared vertex.
                if ((b.y < a.y && secondHeight > first.y) || (b.y > a.y && secondHeight < first.y))
                    ++count;
            }
            else if (EdgeCrossesRay(a, b, p))
            {
                ++count;
                if (b.y == p.y)
                {
                    pending = true;
                    pendingHeight = a.y;
                }
                else if (i == 0 && a.y == p.y)
                {
                    firstOnLine = true;
                    secondHeight = b.y;
                }
            }
        }
        else
        {
            pending = false;
        }
    }
    return (count & 1u) != 0;
}
} // namespace

float TriangleArea2D(const TVector2& a, const TVector2& b, const TVector2& c)
{
    return std::fabs(Cross(b - a, c - a)) * 0.5f;
}

bool PointInPolygon(std::span<const TVector2> polygon, const TVector2& p)
{
    return PointInPolygonImpl(polygon, p);
}

bool PointInPolygon(std::span<const TVector3> polygon, const TVector2& p)
{
    return PointInPolygonImpl(polygon, p);
}

namespace
{
/// Distances from the edges' lines are trusted only beyond this share of the coordinates' size: far above
/// the few roundings either test makes, so both agree wherever the quick answer is given.
constexpr float kPolygonMargin = 1e-4f;
} // namespace

void CPolygonPointTest::Set(std::span<const TVector2> polygon)
{
    constexpr float kInf = std::numeric_limits<float>::infinity();
    m_Polygon = polygon;
    // Stays 0 through every early return below, which leaves Contains without the edge test; it is
    // set only once all checks have passed.
    m_Edges = 0;
    // Open bounds answer nothing early: no points, or a NaN the bounds cannot order.
    m_LowY = -kInf;
    m_HighY = m_HighX = kInf;
    const size_t n = polygon.size();
    if (n == 0)
        return;
    float lowY = kInf, highY = -kInf, highX = -kInf, largest = 0.0f;
    for (const TVector2& p : polygon)
    {
        if (std::isnan(p.x) || std::isnan(p.y))
            return;
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
        highX = std::max(highX, p.x);
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    }
    m_LowY = lowY;
    m_HighY = highY;
    m_HighX = highX;
    if (n < 3 || n > kMaxEdges || !std::isfinite(largest))
        return;

    // Either way round; the sign of the area says which side is inside.
    float twiceArea = 0.0f;
    for (size_t i = 0; i < n; ++i)
        twiceArea += Cross(polygon[i], polygon[i + 1 < n ? i + 1 : 0]);
    // The left-hand normal (-edge.y, edge.x) points inside for a positive area and has to be
    // flipped for a negative one. The square (0, 0), (4, 0), (4, 4), (0, 4) has twice the area =
    // 32, and its first edge gets the normal (0, 1).
    const float inward = twiceArea > 0.0f ? 1.0f : -1.0f;
    m_Scale = 1.0f + largest;
    const float margin = kPolygonMargin * m_Scale;
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2 a = polygon[i];
        const TVector2 edge = polygon[i + 1 < n ? i + 1 : 0] - a;
        const float length = std::sqrt(Dot(edge, edge));
        // Written as a negation so that a NaN length is refused too. On a very short edge,
        // rounding would decide the normal's direction.
        if (!(length > margin))
            return;
        m_StartX[i] = a.x;
        m_StartY[i] = a.y;
        m_NormalX[i] = -edge.y * inward / length;
        m_NormalY[i] = edge.x * inward / length;
    }
    // Convex and simple: every other vertex lies clearly inside every edge's line.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            // The edge's own two ends lie on its line at distance 0 and would fail the margin
            // test.
            if (j == i || j == (i + 1 < n ? i + 1 : 0))
                continue;
            const float d =
                m_NormalX[i] * (polygon[j].x - m_StartX[i]) + m_NormalY[i] * (polygon[j].y - m_StartY[i]);
            if (!(d > margin))
                return;
        }
    m_Edges = n;
}

// Left of the bounds there is no early answer, because a ray from there can still cross edges. A
// NaN coordinate passes its own bounds comparison and is then kept out of the edge test by
// isfinite.
bool CPolygonPointTest::Contains(const TVector2& p) const
{
    // The crossing count only counts edges that span p's height and lie at or right of p.
    if (p.y < m_LowY || p.y > m_HighY || p.x > m_HighX)
        return false;
    if (m_Edges != 0 && std::isfinite(p.x) && std::isfinite(p.y))
    {
        // A point is inside a convex polygon only if it is inside every edge's line, so the
        // smallest signed distance decides. In the square from (0, 0) to (4, 4), the point (1, 2)
        // has a smallest distance of 1 and is inside, while (-1, 2) has -1 and is outside.
        float nearest = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < m_Edges; ++i)
            nearest =
                std::min(nearest, m_NormalX[i] * (p.x - m_StartX[i]) + m_NormalY[i] * (p.y - m_StartY[i]));
        // The margin grows with p as well, since the rounding in the distances grows with the size
        // of its coordinates.
        const float margin = kPolygonMargin * (m_Scale + std::fabs(p.x) + std::fabs(p.y));
        if (nearest > margin)
            return true;
        if (nearest < -margin)
            return false;
    }
    return PointInPolygon(m_Polygon, p);
}

// Only the corners are tested, so with a concave polygon a true result does not rule out an edge
// running through the rectangle.
bool RectInsidePolygon(const Rect2D& rect, std::span<const TVector2> polygon)
{
    return PointInPolygon(polygon, {rect.x0, rect.y0}) && PointInPolygon(polygon, {rect.x1, rect.y0}) &&
           PointInPolygon(polygon, {rect.x1, rect.y1}) && PointInPolygon(polygon, {rect.x0, rect.y1});
}

// Only outlines are compared: a polygon wholly inside the rectangle, or wholly around it, gives
// false.
bool PolygonCrossesRect(std::span<const TVector2> polygon, const Rect2D& rect)
{
    const TVector2 corners[4] = {
        {rect.x0, rect.y0}, {rect.x1, rect.y0}, {rect.x1, rect.y1}, {rect.x0, rect.y1}};
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Segment2D takes a start and the offset to the end, not two end points.
        const Segment2D edge{polygon[i], polygon[(i + 1) % n] - polygon[i]};
        for (int side = 0; side < 4; ++side)
        {
            const Segment2D rectSide{corners[side], corners[(side + 1) % 4] - corners[side]};
            float first = 0.0f;
            float second = 0.0f;
            if (edge.Intersect(rectSide, first, second) > 0)
                return true;
        }
    }
    return false;
}

bool ClosestPointOnPolygon(std::span<const TVector2> polygon, const TVector2& p, TVector2& closest)
{
    const size_t n = polygon.size();
    bool found = false;
    float best = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2 candidate = ClosestPointOnSegment2D(polygon[i], polygon[(i + 1) % n], p);
        const TVector2 offset = p - candidate;
        // Squared distances order the candidates just as well and save a square root per edge.
        const float distance = Dot(offset, offset);
        if (!found || distance < best)
        {
            found = true;
            best = distance;
            closest = candidate;
        }
    }
    return found;
}

float PolygonCentroidEdgeDistance(std::span<const TVector2> polygon)
{
    const size_t n = polygon.size();
    // Holds a squared distance until the return, which is why the result without a usable edge is
    // sqrt(kFloatMax).
    float best = kFloatMax;
    if (n == 0)
        return std::sqrt(best);
    const TVector2 sum = SumPoints2D(polygon, {});
    const TVector2 centre{sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2& a = polygon[i];
        const TVector2 edge = polygon[(i + 1) % n] - a;
        const float along = Dot(centre - a, edge);
        const float lengthSquared = Dot(edge, edge);
        if (along < 0.0f || along > lengthSquared)
            continue;
        // A zero-length edge gets past the check above with along = 0; t = 0 then avoids dividing
        // by zero and measures to the vertex itself.
        const float t = lengthSquared > 0.0f ? along / lengthSquared : 0.0f;
        const TVector2 offset = centre - (a + edge * t);
        best = std::min(best, Dot(offset, offset));
    }
    return std::sqrt(best);
}

float PolygonMinTurnAngle(std::span<const TVector2> polygon)
{
    const size_t n = polygon.size();
    if (n < 2)
        return kFloatMax;
    const auto heading = [](const TVector2& from, const TVector2& to)
    { return std::atan2(to.x - from.x, to.y - from.y); };
    float smallest = kFloatMax;
    const auto turnAt = [&](size_t i)
    {
        const TVector2& vertex = polygon[i];
        // Both headings start at the vertex, so a sharp corner gives a small value and a square
        // one a quarter turn.
        const float toNext = heading(vertex, polygon[(i + 1) % n]);
        const float toPrevious = heading(vertex, polygon[(i + n - 1) % n]);
        smallest = std::min(smallest, std::fabs(AngleDifference(toPrevious, toNext)));
    };
    for (size_t i = 2; i < n; ++i)
        turnAt(i);
    // Vertex 0 is measured outside the loop, so two points still give a result although the loop
    // does not run.
    turnAt(0);
    return smallest;
}

bool PolygonIsConvex(std::span<const TVector2> polygon)
{
    const size_t n = polygon.size();
    if (n < 3)
        return false;
    bool anyNegative = false;
    bool anyNonNegative = false;
    // Vertices i, i + 1 and i + 2 around the polygon, without a division each step.
    size_t second = 1, third = 2;
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2 edge = polygon[second] - polygon[i];
        const TVector2 next = polygon[third] - polygon[second];
        // second must take the old third before third moves on. With four vertices the pairs run
        // (1, 2), (2, 3), (3, 0), (0, 1).
        second = third;
        third = third + 1 == n ? 0 : third + 1;
        if (Cross(edge, next) >= 0.0f)
            anyNonNegative = true;
        else
            anyNegative = true;
    }
    // Straight vertices count as non-negative, so they pass in a polygon that turns that way but
    // fail one that turns the other. Only turn directions are compared: a five-pointed star drawn
    // in one stroke also passes.
    return !(anyNegative && anyNonNegative);
}

void CirclePolygon(const TVector3& centre, float radius, unsigned count, std::vector<TVector3>& points)
{
    points.push_back({centre.x + radius, centre.y, centre.z});
    if (count == 0)
        return;
    const float step = kTwoPi / static_cast<float>(count);
    // Runs up to count itself to close the circle: a count of 4 steps by a quarter turn and
    // appends five points in all. The last is computed from the full angle, so it may differ from
    // the first by rounding.
    for (unsigned k = 1; k <= count; ++k)
    {
        const float angle = static_cast<float>(k) * step;
        points.push_back(
            {centre.x + radius * std::cos(angle), centre.y, centre.z + radius * std::sin(angle)});
    }
}

// Passing an earlier sum as start continues it over a further list; an empty list returns start
// unchanged.
TVector2 SumPoints2D(std::span<const TVector2> points, const TVector2& start)
{
    TVector2 sum = start;
    for (const TVector2& p : points)
        sum = sum + p;
    return sum;
}

#include "platform/Safeguards.h"

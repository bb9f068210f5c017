// Sector set-up, containment, floor heights, and where a ray leaves a sector.
#include "battle/movement/navigation/TSector.h"

#include "core/math/Angles.h"
#include "core/math/Lines2D.h"
#include "core/math/Polygon2D.h"
#include "core/math/Ray.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace game
{
namespace
{
// Sets up polygonal ground sectors and answers geometric questions about them. Init takes a
// private copy of a polygon and hands that storage to SetPolygon, which builds one edge per side
// and derives centre, area and convexity in a single walk; a caller with its own storage can go to
// SetPolygon directly. The queries then read points, edges and centre, so one of the two must have
// run first. Height queries go to the optional surface and remember the triangle that answered.
// RayExit walks the edges in order and relies on their clockwise run to tell inside from outside.
constexpr float kNoCrossing = -10000.0f;

float LengthSector(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}
} // namespace

// The position is found by comparing addresses, so it holds for an edge standing in its owner's
// list. A copy of an edge kept elsewhere matches none and reports number 0 under the owner's id.
TArista::TIdArista TArista::GetId() const
{
    TIdArista result;
    if (owner == nullptr)
        return result;
    result.secId = owner->id;
    for (uint32_t i = 0; i < owner->edges.size(); ++i)
        if (&owner->edges[i] == this)
            result.numPared = i;
    return result;
}

// The polygon must not view this sector's own points, since that storage is released before the
// copy is made.
bool TSector::Init(uint32_t newId, std::span<const TVector2> polygon)
{
    // The views are dropped before the storage under them is released, so that neither span is
    // left dangling when too short a polygon ends the set-up early.
    points = {};
    edges = {};
    ownPoints.reset();
    ownEdges.reset();
    surface.reset();
    id = 0xFFFFFFFFu;
    mark = 0;
    blockedGroup = nullptr;
    nonConvex = false;
    if (polygon.size() < 3)
        return false;

    terrain = TT_CAMINO;
    walkable = true;
    ownFloor = false;
    useY = false;
    extra = {};
    plane = Plane::FromNormalAndPoint({0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    occlusion = 0;
    id = newId;
    const size_t n = polygon.size();
    ownPoints = std::make_unique<TVector2[]>(n);
    ownEdges = std::make_unique<TArista[]>(n);
    std::copy(polygon.begin(), polygon.end(), ownPoints.get());
    SetPolygon({ownPoints.get(), n}, {ownEdges.get(), n});
    return true;
}

// Edges record this sector's address as their owner, so the sector must stay where it is
// afterwards. Joins start out null and have to be made once the neighbouring sectors have their
// edges too.
void TSector::SetPolygon(std::span<TVector2> polygon, std::span<TArista> edgeStore)
{
    points = polygon;
    edges = edgeStore.first(polygon.size());
    const size_t n = points.size();
    // One pass for the centre and one for the edges, area and convexity, each step worked out as
    // SumPoints2D, TriangleArea2D and PolygonIsConvex would: a map sets up thousands of sectors.
    TVector2 sum{0.0f, 0.0f};
    for (const TVector2& p : points)
        sum = sum + p;
    const TVector2 middle = sum * (1.0f / static_cast<float>(n));
    float total = 0.0f;
    bool anyNegative = false, anyNonNegative = false;
    // Each side is worked out once and handed on: the loop's next side becomes the current one,
    // and the first is kept to close the ring.
    TVector2 side = n != 0 ? points[1 % n] - points[0] : TVector2{};
    const TVector2 firstSide = side;
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2 start = points[i];
        const TVector2 end = points[i + 1 == n ? 0 : i + 1];
        // With 4 points, i = 2 ends at point 3 and its next side runs to index 2 + 2 - 4 = 0; i =
        // 3 ends at point 0 and takes the first side again.
        const TVector2 next = i + 1 == n ? firstSide : points[i + 2 >= n ? i + 2 - n : i + 2] - end;
        // Building the edge in place wipes any join or corner flag left from an earlier polygon.
        new (&edges[i])
            TArista{start, end, nullptr, nullptr, this, 0, static_cast<uint32_t>(i), LengthSector(side)};
        // The area is a fan of triangles from the centre to each side: a 2 by 2 square adds 1 four
        // times and gives 4. Absolute values make the winding irrelevant, but where the triangles
        // turn both ways the total exceeds the true area.
        total += std::fabs(Cross(side, middle - start)) * 0.5f;
        // A straight corner has a cross product of 0 and counts as non-negative, so it marks a
        // polygon non-convex when the other corners turn the negative way.
        if (Cross(side, next) >= 0.0f)
            anyNonNegative = true;
        else
            anyNegative = true;
        side = next;
    }
    centre = middle;
    area = total;
    nonConvex = n < 3 || (anyNegative && anyNonNegative);
}

bool TSector::Contains(const TVector2& position) const
{
    return PointInPolygon(points, position);
}

// The last triangle to answer is tried before the scan, so where triangles overlap the result can
// depend on the previous query. This const method writes lastHit: threads sharing a surface must
// not query it at the same time.
float TSector::SurfaceHeightAt(float x, float z) const
{
    if (surface == nullptr)
        return 0.0f;
    const auto& triangles = surface->triangles;
    // A triangle standing on its edge (b = 0) has no height to give.
    auto answers = [&](uint32_t i)
    {
        const TSuperficieSector::STriangle& t = triangles[i];
        return t.plane.b != 0.0f && PointInPolygon(std::span<const TVector3>(t.p, 3), TVector2{x, z});
    };
    auto height = [&](uint32_t i)
    {
        const Plane& p = triangles[i].plane;
        // The plane equation a·x + b·y + c·z + d = 0 solved for y; the division relies on answers
        // having refused b = 0. With a = c = 0, b = 1 and d = -5 the height is 5.
        return -(p.a * x + p.c * z + p.d) / p.b;
    };
    // The remembered index is checked against the size because the triangle list may have become
    // shorter since.
    if (surface->lastHit < triangles.size() && answers(surface->lastHit))
        return height(surface->lastHit);
    for (uint32_t i = 0; i < triangles.size(); ++i)
        if (answers(i))
        {
            surface->lastHit = i;
            return height(i);
        }
    return -100000.0f;
}

bool TSector::RayHitSurface(const CRay& ray, TVector3& point) const
{
    if (surface == nullptr)
        return false;
    for (const TSuperficieSector::STriangle& t : surface->triangles)
    {
        float distance = 0.0f, u = 0.0f, v = 0.0f;
        if (ray.IntersectTriangle(t.p[0], t.p[1], t.p[2], distance, u, v) && distance >= 0.0f)
        {
            // u and v weigh the sides leaving the first corner: both 0 gives p[0], u = 1 alone
            // gives p[1].
            point = t.p[0] + (t.p[1] - t.p[0]) * u + (t.p[2] - t.p[0]) * v;
            return true;
        }
    }
    return false;
}

// The step is 0.1 long whatever the distance, so from 0.04 away it ends 0.06 beyond the centre. A
// position exactly on the centre stays, as it has no direction to move in.
void TSector::NudgeToCentre(TVector2& position) const
{
    const TVector2 toCentre = centre - position;
    const float length = LengthSector(toCentre);
    if (length > 0.0f)
        position = position + toCentre * (0.1f / length);
}

// Squared distances are compared and one root is taken at the end. On a tie the earlier edge wins,
// and the returned distance is the one to the edge, before the pull towards the centre.
float TSector::NearestWallPoint(const TVector2& position, float weight, TVector2& point) const
{
    float best = kFloatMax;
    point = position;
    for (const TArista& edge : edges)
    {
        const TVector2 candidate = ClosestPointOnSegment2D(edge.start, edge.end, position);
        const TVector2 offset = candidate - position;
        const float distance = Dot(offset, offset);
        if (distance < best)
        {
            best = distance;
            point = candidate;
        }
    }
    point = point + (centre - point) * weight;
    return std::sqrt(best);
}

void TSector::GetCentreAndRadius(float& x, float& z, float& radius) const
{
    x = centre.x;
    z = centre.y;
    radius = PolygonCentroidEdgeDistance(points);
}

void TSector::GetBounds(TVector2& minXMaxZ, TVector2& maxXMinZ) const
{
    if (points.empty())
    {
        minXMaxZ = maxXMinZ = {};
        return;
    }
    // fmin and fmax without the library call: a NaN gives way to the other value.
    auto low = [](float a, float b) { return std::isnan(a) ? b : (std::isnan(b) || a < b ? a : b); };
    auto high = [](float a, float b) { return std::isnan(a) ? b : (std::isnan(b) || a > b ? a : b); };
    // Kept in locals: the outputs could alias the points, which would make every step a store and a load.
    float lowX = points[0].x, highZ = points[0].y, highX = points[0].x, lowZ = points[0].y;
    for (const TVector2& p : points)
    {
        lowX = low(lowX, p.x);
        highZ = high(highZ, p.y);
        highX = high(highX, p.x);
        lowZ = low(lowZ, p.y);
    }
    minXMaxZ = {lowX, highZ};
    maxXMinZ = {highX, lowZ};
}

float TSector::RayExit(const TVector2& origin, const TVector2& direction, TArista*& exitEdge)
{
    exitEdge = nullptr;
    if (edges.empty())
        return kNoCrossing;
    // The sign tells on which side of the ray's line a point lies; an edge whose ends have
    // different signs crosses that line.
    auto side = [&](const TVector2& p)
    { return direction.x * (p.y - origin.y) - direction.y * (p.x - origin.x); };
    bool rememberedNegative = side(edges[0].start) < 0.0f;
    bool onLine = false; // an end point lay exactly on the ray's line: every later edge is tested
    TArista* candidates[2] = {nullptr, nullptr};
    uint32_t candidateCount = 0;
    float crossing = kNoCrossing;

    for (TArista& edge : edges)
    {
        const float endSide = side(edge.end);
        if (endSide == 0.0f)
            onLine = true;
        // Once an end point lies on the line its sign means nothing, so the remembered side is
        // flipped at every further edge and none is skipped.
        const bool endNegative = onLine ? !rememberedNegative : endSide < 0.0f;
        if (!onLine && endNegative == rememberedNegative)
            continue;

        const TVector2 a = edge.start, b = edge.end;
        // This normal points left of the edge, which is outwards for clockwise edges: k > 0 puts
        // the origin outside.
        const TVector2 normal{a.y - b.y, b.x - a.x};
        const float k = Dot(normal, origin - a);
        crossing = kNoCrossing;
        if (k > 0.0f)
        {
            // Just outside this edge: the origin sits on it when a small step inwards is inside.
            const float length = LengthSector(normal);
            if (length > 0.0f && k / length < 0.01f &&
                Dot(normal, origin - normal * (0.02f / length) - a) <= 0.0f)
                crossing = 0.0f;
        }
        else
        {
            const float m = Cross(b - a, direction);
            if (m != 0.0f)
            {
                // u is the place along the edge, 0 at its start and 1 at its end. The slack of a
                // hundredth keeps a ray through a corner from slipping between two edges by
                // rounding.
                const float u = Cross(origin - a, direction) / m;
                if ((u >= 0.0f && u <= 1.0f) || (u > -0.01f && u < 1.01f))
                    crossing = Cross(origin - a, b - a) / m;
            }
        }
        // The crossing is in multiples of the direction's length, and a negative one lies behind
        // the origin. From inside a convex sector just one edge lies ahead; in a non-convex one
        // the first in edge order is taken, not the nearest.
        if (crossing > 0.0f)
        {
            exitEdge = &edge;
            return crossing;
        }
        if (crossing == 0.0f && candidateCount < 2)
            candidates[candidateCount++] = &edge;
        rememberedNegative = endNegative;
    }
    if (candidateCount == 0)
        return kNoCrossing;

    // The ray starts on the boundary: it leaves through the edge that runs most nearly its way.
    exitEdge = candidates[0];
    if (candidateCount == 2)
    {
        float best = 0.0f;
        for (uint32_t i = 0; i < 2; ++i)
        {
            const TArista& edge = *candidates[i];
            const TVector2 fromStart = edge.start - origin;
            // Each edge is directed away from the corner where the origin stands: from its start
            // when the origin is there, otherwise from its end.
            TVector2 along =
                Dot(fromStart, fromStart) < 0.00001f ? edge.end - edge.start : edge.start - edge.end;
            const float length = LengthSector(along);
            if (length > 0.0f)
                along = along * (1.0f / length);
            const float alignment = Dot(along, direction);
            // With alignments 0.3 and 0.9 the second edge is taken; a tie goes to the second as
            // well.
            if (i == 0 || alignment >= best)
            {
                best = alignment;
                exitEdge = candidates[i];
            }
        }
    }
    return 0.0f;
}
} // namespace game

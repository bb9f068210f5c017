// Closed polygons of the ground plane (the last point joins the first) and the tests made on them.
#pragma once

#include "core/math/Shapes2D.h"

#include <span>
#include <vector>

/// Half the absolute cross product of the edges a→b and a→c.
float TriangleArea2D(const TVector2& a, const TVector2& b, const TVector2& c);

/// Crossing count along a ray towards +x, with vertices and horizontal edges on the ray's line counted by
/// fixed rules; true when odd. False for an empty polygon.
bool PointInPolygon(std::span<const TVector2> polygon, const TVector2& p);
/// The same on 3-D points taken by x and z; p.y stands for z.
bool PointInPolygon(std::span<const TVector3> polygon, const TVector2& p);

/// PointInPolygon's answer for many points against one polygon, without its edge-by-edge rules where they
/// cannot matter: a point below, above or to the right of the polygon's bounds crosses nothing, and for a
/// convex polygon of at most kMaxEdges edges a point farther from every edge's line than rounding could
/// reach is inside or outside by its sides alone. Every other point, and every other polygon, is tested
/// by PointInPolygon. The polygon's storage must outlive the test.
class CPolygonPointTest
{
public:
    static constexpr size_t kMaxEdges = 8;

    void Set(std::span<const TVector2> polygon);
    bool Contains(const TVector2& p) const;

private:
    std::span<const TVector2> m_Polygon;
    float m_LowY = 0.0f;
    float m_HighY = 0.0f;
    float m_HighX = 0.0f;
    size_t m_Edges = 0;   ///< edges with lines kept; 0: no quick answer inside the bounds
    float m_Scale = 0.0f; ///< 1 + the polygon's largest coordinate, for the rounding margin
    float m_StartX[kMaxEdges] = {};
    float m_StartY[kMaxEdges] = {};
    float m_NormalX[kMaxEdges] = {}; ///< unit normals pointing inside
    float m_NormalY[kMaxEdges] = {};
};

/// All four corners of the rectangle lie inside the polygon.
bool RectInsidePolygon(const Rect2D& rect, std::span<const TVector2> polygon);
/// Some polygon edge meets one of the rectangle's sides; edges that only touch a side count.
bool PolygonCrossesRect(std::span<const TVector2> polygon, const Rect2D& rect);
/// The point of the polygon's outline nearest to p (the first edge wins ties); false for no points.
bool ClosestPointOnPolygon(std::span<const TVector2> polygon, const TVector2& p, TVector2& closest);
/// From the mean of the vertices, the smallest distance to an edge whose perpendicular foot lies on the
/// edge; sqrt(kFloatMax) when there is none.
float PolygonCentroidEdgeDistance(std::span<const TVector2> polygon);
/// The smallest turn, over vertices 2 to n - 1 and 0, between the headings to the next and to the previous
/// vertex; kFloatMax for fewer than two vertices.
float PolygonMinTurnAngle(std::span<const TVector2> polygon);
/// At least three vertices and every pair of consecutive edges turns the same way (0 counts as positive).
bool PolygonIsConvex(std::span<const TVector2> polygon);
/// Appends count + 1 points of the circle around centre in the plane y = centre.y, starting at +x; the last
/// point closes the circle onto the first.
void CirclePolygon(const TVector3& centre, float radius, unsigned count, std::vector<TVector3>& points);
/// start plus every point, in order.
TVector2 SumPoints2D(std::span<const TVector2> points, const TVector2& start);

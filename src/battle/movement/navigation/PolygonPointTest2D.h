// PointInPolygon2D's answers for many points against one polygon, most of them without its crossing count.
#pragma once

#include "core/math/Vector.h"

#include <cstddef>
#include <span>
#include <vector>

namespace game
{
/// Answers as PointInPolygon2D does over a copy of the polygon with its least and greatest x. For a convex
/// polygon of at most kMaxEdges edges, none of them nearly level without being level, a point whose height
/// is clearly apart from every vertex's is settled by the edges' lines when it lies clearly inside all of
/// them or clearly outside one: the horizontal probe then meets exactly the edges spanning its height, far
/// from their ends and from the probe's, whatever the rounding. Every other point is counted in full.
class CPolygonPointTest2D
{
public:
    static constexpr size_t kMaxEdges = 8;

    void Set(std::span<const TVector2> polygon);
    bool Contains(const TVector2& p) const;

private:
    void SetBands();

    std::vector<TVector2> m_Polygon;
    float m_MinX = 0.0f;
    float m_MaxX = 0.0f;
    float m_LowY = 0.0f;
    float m_HighY = 0.0f;
    size_t m_Edges = 0;        ///< edges with lines kept; 0: every point is counted in full
    float m_MarginY = 0.0f;    ///< how far a height must be from every vertex's
    float m_MarginSide = 0.0f; ///< how far a point must be from an edge's line
    float m_VertexY[kMaxEdges] = {};
    float m_StartX[kMaxEdges] = {};
    float m_StartY[kMaxEdges] = {};
    float m_NormalX[kMaxEdges] = {}; ///< unit normals pointing inside
    float m_NormalY[kMaxEdges] = {};
    /// Boxes between vertex heights whose points are all clearly inside: most points need nothing more.
    size_t m_Bands = 0;
    float m_BandLowY[kMaxEdges] = {};
    float m_BandHighY[kMaxEdges] = {};
    float m_BandLowX[kMaxEdges] = {};
    float m_BandHighX[kMaxEdges] = {};
};
} // namespace game

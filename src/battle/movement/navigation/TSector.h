// The navigation map's sectors: convex-ish polygons of the ground plane with terrain bits, their edges and
// joins, optional floor surfaces, and the located position every mover carries.
#pragma once

#include "battle/movement/navigation/TerrainKinds.h"
#include "core/math/Plane.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CRay;

namespace game
{
struct TSector;

/// One side of one sector. Points are (x, z) with z held in TVector2::y.
struct TArista
{
    /// Names an edge outside the process: the owner's id and the edge's position in it.
    struct TIdArista
    {
        uint32_t secId = 0;
        uint32_t numPared = 0;
    };

    TVector2 start{};
    TVector2 end{};
    TArista* twin = nullptr;      ///< the neighbour's matching edge, running the other way
    TSector* neighbour = nullptr; ///< null: a wall
    TSector* owner = nullptr;
    uint32_t flags = 0; ///< bit 0: obstacle corner at the start; bit 1: at the end
    uint32_t index = 0; ///< position in the owner's edge list
    float length = 0.0f;

    TIdArista GetId() const;
};

inline constexpr uint32_t kCornerAtStart = 0x1;
inline constexpr uint32_t kCornerAtEnd = 0x2;

/// A triangulated floor that gives a sector its own heights.
struct TSuperficieSector
{
    struct STriangle
    {
        TVector3 p[3];
        Plane plane; ///< through the three points
    };
    std::vector<STriangle> triangles;
    mutable uint32_t lastHit = 0; ///< the triangle that answered the last height query
};

/// One polygonal sector. Its edges run clockwise seen from above (x to the right, z up), so the inside lies
/// to the right of each edge.
struct TSector
{
    uint32_t id = 0xFFFFFFFFu;
    TVector2 centre{};
    uint32_t terrain = TT_CAMINO;
    bool walkable = true;
    bool ownFloor = false;
    bool useY = false;
    TVector3 extra{};
    Plane plane{0.0f, 1.0f, 0.0f, 0.0f};
    float area = 0.0f;
    uint32_t occlusion = 0;
    /// Held by the map that holds the sector, or by the sector itself after Init.
    std::span<TVector2> points;
    std::span<TArista> edges; ///< one per side, same order as the points; held as the points are
    bool nonConvex = false;
    uint32_t mark = 0;               ///< visit stamp of the map's searches
    TSector* blockedGroup = nullptr; ///< the outline of the joined blocked group it belongs to
    std::unique_ptr<TSuperficieSector> surface;

    TSector() = default;
    TSector(const TSector&) = delete;
    TSector& operator=(const TSector&) = delete;

    /// Replaces polygon, edges and surface and resets every property to its default; false (id -1, no
    /// points) for fewer than 3 points. The sector holds its own copy of the polygon.
    bool Init(uint32_t newId, std::span<const TVector2> polygon);
    /// Sets the polygon (at least 3 points) over storage the caller holds for the sector's lifetime:
    /// `polygon` holds the points and `edgeStore` has room for one edge for each, each made anew (no join, no
    /// corner flags). Every other property stays.
    void SetPolygon(std::span<TVector2> polygon, std::span<TArista> edgeStore);

    /// Walkable and sharing a terrain bit with the mask.
    bool IsUsable(uint32_t mask) const { return walkable && (terrain & mask) != 0; }
    bool Contains(const TVector2& position) const;
    /// 0 without a surface; the height of the surface triangle under (x, z), -100000 when none is.
    float SurfaceHeightAt(float x, float z) const;
    /// The first surface triangle, in order, that the ray hits ahead of its origin.
    bool RayHitSurface(const CRay& ray, TVector3& point) const;
    /// Moves the position 0.1 units towards the centre, so that it lies strictly inside.
    void NudgeToCentre(TVector2& position) const;
    /// The smallest distance from the position to any edge, with the nearest point pulled from the edge
    /// towards the centre by weight (0 on the edge, 1 at the centre).
    float NearestWallPoint(const TVector2& position, float weight, TVector2& point) const;
    void GetCentreAndRadius(float& x, float& z, float& radius) const;
    /// The bounding box as (minimum x, maximum z) and (maximum x, minimum z).
    void GetBounds(TVector2& minXMaxZ, TVector2& maxXMinZ) const;
    /// Where the ray origin + s·direction leaves this sector and through which edge (null and -10000 when
    /// it does not; 0 when the ray starts on the boundary).
    float RayExit(const TVector2& origin, const TVector2& direction, TArista*& exitEdge);

private:
    std::unique_ptr<TVector2[]> ownPoints; ///< the storage of a sector set up by Init
    std::unique_ptr<TArista[]> ownEdges;
};

/// A position of the ground plane and the sector that holds it (null: in none).
struct TPosMundo
{
    TVector2 pos{};
    TSector* sec = nullptr;
};
} // namespace game

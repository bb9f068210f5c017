// The navigation map of a land battle: its sectors, the coarse grid that finds them, locating and snapping
// positions for a mover's mask, visit stamps for searches, and the straight-line tests over the sectors.
#pragma once

#include "battle/movement/navigation/TSector.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class CRay;
class CStream;

namespace game
{
/// A joined group of blocked sectors, reached through its outline sector.
struct TGrupoBloqueo
{
    uint32_t number = 0;
    std::vector<TSector*> members;
};

/// Destroys the sectors made in a block of a navigation map and frees the block.
struct SSectorBlockDeleter
{
    size_t made = 0;
    void operator()(TSector* first) const;
};

/// Frees a navigation map's block of edges (each is made by its sector's SetPolygon).
struct SEdgeBlockDeleter
{
    void operator()(TArista* first) const;
};

class CNavMap
{
public:
    /// Side of a grid cell in world units, as a shift.
    static constexpr uint32_t kCellShift = 12;
    /// Margin kept from the bounds by Locate and ClampToBounds.
    static constexpr float kBoundsMargin = 30.0f;
    /// Grids of more cells than this fail the build.
    static constexpr uint64_t kMaxGridCells = 1u << 20;

    CNavMap() = default;
    ~CNavMap() { Clear(); }
    CNavMap(const CNavMap&) = delete;
    CNavMap& operator=(const CNavMap&) = delete;

    // Construction.
    /// Reads a navigation chunk's contents at the stream's position and builds the map. False, with the
    /// map left empty and a log line naming the record, for contents cut short or indexes past their
    /// tables, and for bounds whose grid would be too large.
    bool BuildFromStream(CStream* stream, uint32_t version);
    /// A one-sector map of width x height; false for a size not above 0 or a grid that would be too large.
    bool BuildRectangle(float width, float height);
    void Clear();

    // Queries.
    TSector* FindSectorAt(const TVector2& position) const;
    TPosMundo Locate(const TVector2& position, uint32_t mask);
    void ClampToBounds(TVector2& position) const;
    TSector* LocateSector(TPosMundo& position) const;
    void SnapToPassable(TPosMundo& position, uint32_t mask);
    /// Marches from a sector the mask cannot use, from its group outline unless told to start in the sector.
    void SnapAlongDirection(TPosMundo& position, const TVector2& direction, uint32_t mask,
                            bool bGroupOutline = true) const;
    static TSector* PickContainingSector(const TVector2& position, TSector* sectorA, TSector* sectorB);
    TSector* GetSector(uint32_t id) const;
    TArista* GetArista(const TArista::TIdArista& id) const;
    static TArista* GetEdgeTo(TSector* sector, const TSector* neighbour);
    bool RayHitSurfaces(const CRay& ray, TVector3& point) const;
    /// Applies the flagged changes to the sectors with these ids (unknown ids are skipped); a sector whose
    /// walkable flag really changes leaves its joined blocked group, which is dissolved.
    void SetSectorsState(std::span<const uint32_t> ids, bool changeWalkable, bool newWalkable,
                         bool changeOcclusion, uint32_t newOcclusion, bool changeUseY, bool newUseY);

    // Visit stamps: a search takes a new stamp and marks what it visited; searches never nest.
    void NewStamp();
    bool HasMark(const TSector* sector) const { return sector->mark == stamp; }
    void SetMark(TSector* sector) const { sector->mark = stamp; }

    // Straight segments between located positions.
    /// The sector where the segment ends, or null with the stop position on the wall it meets (and from's
    /// null sector with from as the stop when the walk cannot start).
    TSector* WalkLine(const TPosMundo& from, const TPosMundo& to, TPosMundo& stop) const;
    /// Every sector entered after the start is usable for the mask and no wall is met.
    bool IsLineWalkable(const TPosMundo& from, const TPosMundo& to, uint32_t mask, TPosMundo* stop = nullptr,
                        TSector** endSector = nullptr) const;
    /// The segment may end inside one sector raised above its start's occlusion, but not pass through it.
    bool IsLineClearByOcclusion(const TPosMundo& from, const TPosMundo& to, TPosMundo* stop = nullptr) const;
    /// No sector entered has an occlusion, except those whose ids are allowed.
    bool IsLineClearOfOccluders(const TPosMundo& from, const TPosMundo& to, std::span<const uint32_t> allowed,
                                TPosMundo* stop = nullptr) const;

    // State.
    bool IsBuilt() const { return built; }
    std::span<TSector> GetSectors() const { return {sectors.get(), sectorCount}; }
    /// The sector's position in GetSectors(), or SIZE_MAX for one not in it (a group outline). Tables per
    /// sector are indexed so: identifiers may be sparse and as large as a file makes them.
    size_t IndexOf(const TSector* sector) const
    {
        const std::less<const TSector*> before;
        const TSector* first = sectors.get();
        return sector != nullptr && !before(sector, first) && before(sector, first + sectorCount)
                   ? static_cast<size_t>(sector - first)
                   : SIZE_MAX;
    }
    const std::vector<std::unique_ptr<TSector>>& GetGroupOutlines() const { return groupOutlines; }
    const std::vector<std::unique_ptr<TGrupoBloqueo>>& GetBlockedGroups() const { return blockedGroups; }
    /// The record of the joined group whose outline this is, or null.
    const TGrupoBloqueo* GetGroupByOutline(const TSector* outline) const;
    uint32_t GetStamp() const { return stamp; }
    float GetMinX() const { return minX; }
    float GetMaxX() const { return maxX; }
    float GetMinZ() const { return minZ; }
    float GetMaxZ() const { return maxZ; }
    float GetMinArea() const { return minArea; }
    float GetMaxArea() const { return maxArea; }
    float GetAreaScale() const { return areaScale; }
    uint32_t GetGridColumns() const { return gridColumns; }
    uint32_t GetGridRows() const { return gridRows; }
    /// Indices into GetSectors() of the sectors overlapping a cell, in increasing order.
    std::span<const uint32_t> GetCell(uint32_t column, uint32_t row) const
    {
        const size_t cell = size_t{column} * gridRows + row;
        return {cellSectors.data() + cellFirst[cell], cellFirst[cell + 1] - cellFirst[cell]};
    }

private:
    friend struct CNavMapTestAccess;

    void ResetForBuild();
    bool ReadChunk(CStream* stream, uint32_t version);
    void JoinBlockedGroups();
    /// A sector whose polygon is the boundary of the set, when it is one closed loop.
    std::unique_ptr<TSector> BuildOutline(std::span<TSector* const> set, uint32_t id, bool copyJoins);
    /// Each sector's box as GetBounds gives it, (minimum x, maximum z) and (maximum x, minimum z).
    using TSectorBoxes = std::vector<std::pair<TVector2, TVector2>>;
    /// Also fills the sectors' boxes, for FillGrid.
    void ComputeBounds(TSectorBoxes& boxes);
    void MarkObstacleCorners();
    bool FillGrid(const TSectorBoxes& boxes);
    /// Bounds, corners and grid; false (the map cleared) when the grid would be too large.
    bool FinishBuild();
    /// The depth-first search for the nearest usable sector from a position in an unusable one.
    void SnapSearch(TPosMundo& position, uint32_t mask);
    void DissolveGroup(TSector* outline);

    /// Gives the sectors polygons out of the point store, with edges in one store of their own.
    void SetSectorPolygons(std::span<const uint32_t> firstPoints);
    /// Room for `count` sectors; each is made by AddSector when its record is read, so that its memory is
    /// written once.
    void ReserveSectors(size_t count);
    TSector& AddSector();

    bool built = false;
    // The sectors, their points and their edges each in one block: a map is read and dropped whole.
    std::unique_ptr<TSector, SSectorBlockDeleter> sectors;
    size_t sectorCount = 0; ///< made so far
    std::vector<TVector2> pointStore;
    std::unique_ptr<TArista, SEdgeBlockDeleter> edgeStore; ///< one edge for each point of pointStore
    std::vector<std::unique_ptr<TSector>> groupOutlines;
    uint32_t stamp = 1;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minZ = 0.0f;
    float maxZ = 0.0f;
    float minArea = 0.0f;
    float maxArea = 0.0f;
    float areaScale = 0.0f;
    uint32_t gridColumns = 0;
    uint32_t gridRows = 0;
    /// Where each cell's run of cellSectors starts (cell (c, r) is c * gridRows + r), and one more entry.
    std::vector<uint32_t> cellFirst;
    std::vector<uint32_t> cellSectors;
    /// Each sector's height range and right edge. The cells are large and a position is tested against
    /// every sector of its cell before the one holding it: a position outside these meets none of the
    /// sector's edges, so the sector is passed over without reading them. Open for a sector with a NaN.
    struct SSectorReach
    {
        float lowZ;
        float highZ;
        float highX;
    };
    std::vector<SSectorReach> sectorReach;
    std::vector<std::unique_ptr<TGrupoBloqueo>> blockedGroups;
    std::map<const TSector*, TGrupoBloqueo*> groupByOutline;
};
} // namespace game

// The battlefield ground as the renderer sees it: the height grid, the textured terrain mesh read from the
// map file's terrain block, its spatial tree and visible cells, and the decals laid on it.
#pragma once

#include "core/math/Vector.h"
#include "core/runtime/RefCounted.h"
#include "render/terrain/GrxSpatialTree.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CGrxMesh;
class CGrxObjectSet;
class CStream;

/// Map-file chunks that hold the terrain block and the height grid.
inline constexpr uint32_t kTerrainBlockChunk = 0xA100;
inline constexpr uint32_t kHeightGridChunk = 0xA300;

/// Ground heights, row-major: point (i, j) is element i + j x width.
class CGrxHeightGrid final : public CRefCounted
{
public:
    /// Reads the width, the depth and width x depth floats. False, with the grid left empty, when the stream
    /// holds fewer heights than the counts claim or the array cannot be allocated.
    bool Load(CStream* pStream);
    /// Zero heights; false (grid empty) when the array cannot be allocated.
    bool Resize(uint32_t uWidth, uint32_t uDepth);
    uint32_t GetWidth() const { return m_uWidth; }
    uint32_t GetDepth() const { return m_uDepth; }
    uint64_t GetPointCount() const { return static_cast<uint64_t>(m_uWidth) * m_uDepth; }
    const float* GetHeights() const { return m_vHeights.data(); }
    float* GetHeightsForWriting() { return m_vHeights.data(); }
    /// Whether the ground stays at or below the segment (x and z in grid units, y in world units). When it
    /// rises above, false with the first sample point below the ground in `pHit`; otherwise `pHit` is `to`.
    /// Samples beyond the grid's edge read the edge's heights; an empty grid hides nothing.
    bool LineOfSight(const TVector3& from, const TVector3& to, TVector3* pHit) const;

private:
    uint32_t m_uWidth = 0;
    uint32_t m_uDepth = 0;
    std::vector<float> m_vHeights;
};

inline constexpr uint32_t kDecalMaxVertices = 1350;
inline constexpr uint32_t kDecalMaxTriangles = 450;

/// One decal mesh laid on the ground, clipped to its rotated box; fixed capacity.
struct CGrxDecal
{
    TVector3 vCentre;
    TVector3 vSize;
    TVector3 vUp;
    TVector3 vDirection;
    TVector3 vSide;
    float aPlanes[6][4]; ///< (normal, distance): inside when normal . p + distance >= 0
    TVector3 aPositions[kDecalMaxVertices];
    TVector2 aTexCoords[kDecalMaxVertices];
    uint16_t aIndices[kDecalMaxTriangles * 3];
    uint32_t uVertexCount;
    uint32_t uTriangleCount;
    uint32_t uBaseIndex;
    uint32_t uTexture;
    uint32_t uColour; ///< ARGB; an alpha below 255 makes the decal translucent
    bool bMultiply;
};

/// Decals drawn with one texture and blend mode.
struct SGrxDecalBatch
{
    bool bTranslucent;
    bool bMultiply;
    uint32_t uTexture;
    std::vector<CGrxDecal*> vDecals;
    uint32_t uTriangles;
    uint32_t uVertices;
};

struct SGrxDecalRequest
{
    TVector3 vCentre;
    TVector3 vSize; ///< full extent across (x), up (y) and along (z)
    TVector3 vDirection;
    TVector2 vTexOffset;
    TVector2 vTexScale;
    uint32_t uTexture;
    uint32_t uColour;
    uint32_t uBaseIndex;
    bool bMultiply;
};

class CGrxTerrain final : public CRefCounted
{
public:
    static CGrxTerrain* Create();
    ~CGrxTerrain() override;

    /// Reads the terrain block; the folder is put in front of every texture name. False, with nothing
    /// kept, for a short or inconsistent block (grid under 2 x 2, cell sizes that are not positive, subsets
    /// past the buffers, tree cells naming missing subsets).
    bool Read(CStream* pStream, const char* pszTextureFolder);
    /// False, keeping the current grid, for a grid with fewer points than the terrain's W x H.
    bool SetHeightGrid(CGrxHeightGrid* pGrid);
    CGrxHeightGrid* GetHeightGrid() const { return m_pHeightGrid; }

    /// The height of the triangle of the grid under (x, z), the edge values continued outside the grid;
    /// 0 without a height grid.
    float GetHeight(float x, float z) const;
    /// Grid coordinates into 0 ... W - 2 and 0 ... H - 2.
    void ClampToGrid(float& x, float& z) const;
    bool Contains(const TVector2& point) const;

    void AddToTree(CGrxObjectSet* pSet);
    void RemoveFromTree(CGrxObjectSet* pSet);
    void RecomputeTreeBounds();
    /// Per frame: culls the tree into the visible cells.
    void Prepare();
    /// Draws the visible cells found by Prepare.
    void DrawCells();

    /// Null when the record cannot be allocated.
    CGrxDecal* CreateDecal(const SGrxDecalRequest& request);
    /// Lays the decal mesh into a record of the caller's without keeping it in the decal table: for
    /// meshes drawn for one frame only.
    void BuildDecal(const SGrxDecalRequest& request, CGrxDecal& decal) const;
    void RemoveDecal(CGrxDecal* pDecal);
    void DrawDecals();

    uint32_t GetGridWidth() const { return m_uWidth; }
    uint32_t GetGridDepth() const { return m_uDepth; }
    uint32_t GetThirdGridValue() const { return m_uThird; }
    float GetCellSizeX() const { return m_fCellX; }
    float GetCellSizeZ() const { return m_fCellZ; }
    float GetInverseCellSizeX() const { return m_fInverseCellX; }
    float GetInverseCellSizeZ() const { return m_fInverseCellZ; }
    const TVector3& GetOrigin() const { return m_vOrigin; }
    const TVector2& GetExtent() const { return m_vExtent; }
    CGrxMesh* GetMesh() const { return m_pMesh; }
    CGrxSpatialNode* GetTree() const { return m_pTree.get(); }
    const CGrxSubsetBatch& GetVisibleCells() const { return m_visibleCells; }
    const std::list<SGrxDecalBatch>& GetDecalBatches() const { return m_lBatches; }
    bool AreBatchesValid() const { return m_bBatchesValid; }
    size_t GetDecalCount() const { return m_vDecals.size(); }
    void SetShown(bool bShown) { m_bShown = bShown; }
    bool IsShown() const { return m_bShown; }

private:
    CGrxTerrain() = default;
    void RebuildBatches();
    void DrawBatch(const SGrxDecalBatch& batch);
    void ClipIntoDecal(CGrxDecal& decal, const TVector3 (&triangle)[3], bool& bFull) const;

    std::list<SGrxDecalBatch> m_lBatches;
    bool m_bBatchesValid = false;
    CGrxMesh* m_pMesh = nullptr;
    std::unique_ptr<CGrxSpatialNode> m_pTree;
    CGrxSubsetBatch m_visibleCells;
    CGrxHeightGrid* m_pHeightGrid = nullptr;
    uint32_t m_uWidth = 0;
    uint32_t m_uDepth = 0;
    uint32_t m_uThird = 0;
    float m_fCellX = 0.0f;
    float m_fCellZ = 0.0f;
    float m_fInverseCellX = 0.0f;
    float m_fInverseCellZ = 0.0f;
    std::vector<std::unique_ptr<CGrxDecal>> m_vDecals; ///< in creation order
    TVector3 m_vOrigin{};
    TVector2 m_vExtent{};
    bool m_bShown = true;
};

/// Reads a battlefield file's terrain group (a 0xA000 chunk holding the terrain block and the height grid)
/// into the terrain; true when both were read.
bool ReadTerrainChunks(CStream* pStream, const char* pszTextureFolder, CGrxTerrain* pTerrain);

/// Installs the world's terrain hooks (cull in Prepare, visible cells in the opaque pass) and takes them out.
void StartTerrainRendering();
void StopTerrainRendering();

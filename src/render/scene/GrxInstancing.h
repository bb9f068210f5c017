// Instanced batches: many copies of one small static mesh drawn up to thirty a call by the instancing shader,
// grouped by model name and texture, filled by geometry nodes during the scene walk and drawn once a frame.
#pragma once

#include "core/math/Matrix4.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CGrxGeometry;
class CGrxIndexBuffer;
class CGrxMesh;
class CGrxNode;
class CGrxStateBlock;
class CGrxVertexBuffer;

/// Up to a fixed number of world transforms, each kept as three rows of four floats: row r is column r of the
/// row-major world matrix, as the shader's constants want it.
class CGrxInstanceQueue
{
public:
    static constexpr uint32_t kRowsPerInstance = 3;

    explicit CGrxInstanceQueue(uint32_t uCapacity);

    /// False, storing nothing, when full; otherwise stores and answers whether room is left.
    bool Add(const TMatrix4& world);
    uint32_t GetCount() const { return m_uCount; }
    /// The owner empties the queue itself once the transforms are used.
    void SetCount(uint32_t uCount) { m_uCount = uCount < m_uCapacity ? uCount : m_uCapacity; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    /// 12 floats a transform, GetCount() transforms.
    const float* GetRows() const { return m_vRows.data(); }

private:
    uint32_t m_uCapacity;
    uint32_t m_uCount = 0;
    std::vector<float> m_vRows;
};

/// One subset's thirty copies: buffers built once, or none when the subset cannot be instanced.
struct SGrxInstancedSubset
{
    CGrxVertexBuffer* pVertexBuffer = nullptr;
    CGrxIndexBuffer* pIndexBuffer = nullptr;
    uint32_t uTotalVertices = 0;
    uint32_t uTotalTriangles = 0;
    uint32_t uVerticesPerCopy = 0;
    uint32_t uTrianglesPerCopy = 0;
};

/// Instanced vertex: position, copy number as a float, texture coordinates.
inline constexpr uint32_t kInstancedVertexFvf = 0x8102;
inline constexpr uint32_t kInstancedVertexSize = 24;

class CGrxInstancedMesh
{
public:
    static constexpr uint32_t kCopies = 30;

    /// Copies every subset of a position-and-texture mesh thirty times; other meshes get empty subsets.
    explicit CGrxInstancedMesh(const CGrxMesh* pMesh);
    ~CGrxInstancedMesh();
    CGrxInstancedMesh(const CGrxInstancedMesh&) = delete;
    CGrxInstancedMesh& operator=(const CGrxInstancedMesh&) = delete;

    /// Queues the node's world matrix; the node that fills the queue draws the group at once.
    void Add(CGrxNode* pNode);
    /// Draws the queued copies, one call per subset with buffers, and empties the queue.
    void Flush();

    uint32_t GetSubsetCount() const { return static_cast<uint32_t>(m_vSubsets.size()); }
    const SGrxInstancedSubset& GetSubset(uint32_t uIndex) const { return m_vSubsets[uIndex]; }
    const CGrxInstanceQueue& GetQueue() const { return m_queue; }

private:
    /// Builds one subset's buffers; false (nothing kept) when its ranges or indices do not fit.
    bool BuildSubset(const CGrxMesh& mesh, uint32_t uSubset, SGrxInstancedSubset& out) const;

    bool m_bHasVertexShaders;
    std::vector<SGrxInstancedSubset> m_vSubsets;
    CGrxInstanceQueue m_queue{kCopies};
};

struct SGrxTextureBatch
{
    uint32_t uTexture = 0;             ///< texture-cache index; the batch holds no reference
    std::vector<CGrxGeometry*> vNodes; ///< this frame's copies, not counted
};

struct SGrxInstanceBatch
{
    StrHandle name;
    CGrxInstancedMesh* pMesh = nullptr; ///< owned
    std::vector<SGrxTextureBatch> vTextureBatches;
};

class CGrxBatchList
{
public:
    CGrxBatchList();
    ~CGrxBatchList();
    CGrxBatchList(const CGrxBatchList&) = delete;
    CGrxBatchList& operator=(const CGrxBatchList&) = delete;

    /// Files a geometry node under the batch of its model name (made on first use) and turns its instancing
    /// on; any other node is returned unchanged.
    CGrxNode* RegisterInstancedGeometry(CGrxNode* pNode, const StrHandle& name);
    /// Appends a registered geometry node to its texture batch for this frame.
    void AddInstance(CGrxGeometry* pNode);
    /// Draws every texture batch of every batch in groups of thirty.
    void Draw();
    /// Forgets this frame's copies; batches and texture batches stay.
    void EndFrame();

    bool IsEmpty() const { return m_bEmpty; }
    uint32_t GetBatchCount() const { return static_cast<uint32_t>(m_vBatches.size()); }
    const SGrxInstanceBatch& GetBatch(uint32_t uIndex) const { return m_vBatches[uIndex]; }
    const CGrxStateBlock* GetStateBlock() const { return m_pStateBlock; }

private:
    std::vector<SGrxInstanceBatch> m_vBatches;
    CGrxStateBlock* m_pStateBlock = nullptr;
    bool m_bEmpty = true;
    bool m_bHasVertexShaders = false;
};

/// False when the list exists already.
bool CreateBatchList();
void DestroyBatchList();
/// Null before CreateBatchList and after DestroyBatchList.
CGrxBatchList* GetBatchList();

/// The game's switch for instanced drawing (on by default); geometry hands itself to the batches only while
/// it is on and a batch list exists.
void SetInstancingEnabled(bool bEnabled);
bool IsInstancingEnabled();

// Meshes (buffers, subsets and a material set), materials with their texture slots, and vertex animations
// whose key frames are vertex buffers.
#pragma once

#include "core/math/Quaternion.h"
#include "core/runtime/RefCounted.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/scene/GrxAnimation.h"

#include <cstdint>
#include <string>
#include <vector>

class CGrxVertexBuffer;
class CGrxIndexBuffer;

/// A run of triangles that share a material.
struct sGrxSubset
{
    uint32_t uFirstVertex;
    uint32_t uVertexCount;
    uint32_t uFirstIndex;
    uint32_t uTriangleCount;
    int32_t iMaterial; ///< within the mesh's material set; -1 none
    int32_t iBucket;   ///< render-queue bucket; -1 until the node's states are built
};

enum EGrxMaterialFlags : uint32_t
{
    kMaterialTwoSided = 0x1,
    kMaterialAlphaTested = 0x2,
    kMaterialBlended = 0x4,
};

class CGrxMaterial final : public CRefCounted
{
public:
    CGrxMaterial();
    ~CGrxMaterial() override;

    void SetName(const std::string& name) { m_sName = name; }
    const std::string& GetName() const { return m_sName; }
    /// Replaces the slot's texture-cache reference; nothing for a slot out of range or an equal index.
    void SetTexture(uint32_t uTextureIndex, uint32_t uSlot);
    /// Loads the file through the texture cache into the slot (0, an empty slot, when it cannot be loaded);
    /// the slot keeps the only reference the load made. Returns the slot's new index.
    uint32_t LoadTexture(const char* pszFile, uint32_t uWidth, uint32_t uHeight, uint32_t uLevels,
                         uint32_t uFormat, uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                         const uint32_t* pColorKey, uint32_t uSlot);
    /// LoadTexture with the texture cache's default parameters.
    uint32_t LoadTextureDefault(const char* pszFile, uint32_t uSlot);
    /// 0 for a slot out of range.
    uint32_t GetTexture(uint32_t uSlot) const;
    uint32_t GetSlotCount() const { return static_cast<uint32_t>(m_vSlots.size()); }
    void AddSlots(uint32_t uCount)
    {
        m_vSlots.resize(m_vSlots.size() + uCount, 0);
        m_vShowBits.resize(m_vSlots.size(), 0);
    }
    /// Makes the slot a highlight layer: drawn only while the highlight state has one of the bits.
    void SetSlotHighlightBits(uint32_t uSlot, uint32_t uBits)
    {
        if (uSlot < m_vShowBits.size())
            m_vShowBits[uSlot] = uBits;
    }
    uint32_t GetSlotHighlightBits(uint32_t uSlot) const
    {
        return uSlot < m_vShowBits.size() ? m_vShowBits[uSlot] : 0;
    }
    /// Which highlight layers show: bit 0 the selection, bit 1 the team.
    void SetHighlight(uint32_t uState) { m_uHighlight = uState; }
    uint32_t GetHighlight() const { return m_uHighlight; }
    /// Whether the slot's texture is bound when the material is applied.
    bool IsSlotShown(uint32_t uSlot) const
    {
        const uint32_t uBits = GetSlotHighlightBits(uSlot);
        return uBits == 0 || (uBits & m_uHighlight) != 0;
    }
    uint32_t GetPreset() const { return m_uPreset; }
    void SetPreset(uint32_t uPreset) { m_uPreset = uPreset; }
    uint32_t GetFlags() const { return m_uFlags; }
    void SetFlags(uint32_t uFlags) { m_uFlags = uFlags; }
    const D3DMATERIAL9& GetMaterialRecord() const { return m_record; }
    void SetMaterialRecord(const D3DMATERIAL9& record) { m_record = record; }
    /// Every slot's texture on its stage, then the material record.
    void Apply() const;
    CGrxMaterial* Clone() const;

private:
    /// Puts a fresh load into the slot and gives back the load's own reference.
    uint32_t KeepLoaded(uint32_t uIndex, uint32_t uSlot);

    std::string m_sName;
    uint32_t m_uPreset = 0;
    D3DMATERIAL9 m_record{};
    uint32_t m_uFlags = 0;
    std::vector<uint32_t> m_vSlots;    ///< texture-cache indices, 0 = none
    std::vector<uint32_t> m_vShowBits; ///< per slot: 0 always drawn, else the highlight bits that show it
    uint32_t m_uHighlight = 0;
};

class CGrxMaterialSet final : public CRefCounted
{
public:
    ~CGrxMaterialSet() override;
    /// Index of the new entry; -1 for null.
    int32_t Add(CGrxMaterial* pMaterial);
    /// Null for -1 and for any index the set does not hold.
    CGrxMaterial* GetMaterial(int32_t iIndex) const;
    uint32_t GetCount() const { return static_cast<uint32_t>(m_vMaterials.size()); }
    CGrxMaterialSet* Clone() const;

private:
    std::vector<CGrxMaterial*> m_vMaterials;
};

/// The material record given to subsets without a material; drawing nodes set its diffuse colour.
D3DMATERIAL9& GetDefaultMaterialRecord();

struct SGrxMeshData
{
    CGrxVertexBuffer* pVertexBuffer = nullptr;
    CGrxIndexBuffer* pIndexBuffer = nullptr;
    std::vector<sGrxSubset> vSubsets;

    void SetVertexBuffer(CGrxVertexBuffer* pBuffer);
    void SetIndexBuffer(CGrxIndexBuffer* pBuffer);
    /// Replaces the vertex buffer by one of the format with every vertex converted. False without a buffer
    /// or when the new one cannot be made; true with nothing copied when a lock fails.
    bool ConvertVertexFormat(uint32_t uFvf);
};

class CGrxMesh final : public CRefCounted
{
public:
    ~CGrxMesh() override;

    SGrxMeshData* GetData() { return &m_data; }
    const SGrxMeshData* GetData() const { return &m_data; }
    CGrxMaterialSet* GetMaterialSet() const { return m_pMaterialSet; }
    void SetMaterialSet(CGrxMaterialSet* pSet);
    /// Shares the other's buffers and copies its subsets.
    void CopyData(const SGrxMeshData& other);
    /// Binds stream 0, format and indices once and draws every subset.
    void DrawAll();
    /// False, drawing nothing, for a subset the mesh does not hold or a mesh without buffers.
    bool DrawSubset(uint32_t uSubset);
    /// Shares the buffers and the material set; own copy of the subsets.
    CGrxMesh* Clone() const;
    /// The subset's material, or the default record (and no texture) without one.
    void ApplySubsetMaterial(const sGrxSubset& subset) const;
    /// Draws the subset's triangles from the streams and indices already bound.
    static bool DrawSubsetTriangles(const sGrxSubset& subset);

private:
    bool BindBuffers();

    SGrxMeshData m_data;
    CGrxMaterialSet* m_pMaterialSet = nullptr;
};

/// Key frames: entry k is {vertex buffer, byte offset of its first vertex, vertex count}.
class CGrxFrameList final : public CRefCounted
{
public:
    struct SEntry
    {
        CGrxVertexBuffer* pBuffer;
        uint32_t uByteOffset;
        uint32_t uVertexCount;
    };
    ~CGrxFrameList() override;
    /// A count of 0 takes the buffer's whole vertex count. False for a null buffer or a range past its end.
    bool Add(CGrxVertexBuffer* pBuffer, uint32_t uFirstVertex, uint32_t uCount);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_vEntries.size()); }
    /// Null for an index the list does not hold.
    const SEntry* GetEntry(uint32_t uIndex) const;

private:
    std::vector<SEntry> m_vEntries;
};

class CGrxVertexAnimation final : public IGrxAnimation
{
public:
    ~CGrxVertexAnimation() override;
    uint32_t GetFrameCount() const override;
    uint32_t GetListCount() const override { return static_cast<uint32_t>(m_vLists.size()); }
    float GetFps() const override { return m_fFps; }
    void SetFps(float fps) override { m_fFps = fps; }
    /// Every vertex-animated node of the subtree finds a frame list whose first frame has as many vertices
    /// as its mesh; a null child is incompatible.
    bool IsCompatible(CGrxNode* pNode) const override;
    /// Takes the caller's reference.
    void AddList(CGrxFrameList* pList);
    /// Null for an index the animation does not hold.
    CGrxFrameList* GetList(uint32_t uIndex) const;

private:
    std::vector<CGrxFrameList*> m_vLists;
    float m_fFps = 30.0f;
};

/// Indices of one triangle strip over a width x height grid numbered row by row, rows joined by repeated
/// indices. Returns the position after the last index written; nothing is written for a grid with fewer than
/// two rows or columns, or one whose vertices 16-bit indices cannot number.
uint16_t* BuildGridStrip(uint16_t* out, uint32_t width, uint32_t height);
/// Indices BuildGridStrip writes: 2·(width + 1)·(height - 1) - 2 (0 for a grid it refuses).
uint32_t StripIndexCount(uint32_t width, uint32_t height);
/// Triangles of that strip, degenerate joins included: 2·(width + 1)·(height - 1) - 4 (0 when refused).
uint32_t StripTriangleCount(uint32_t width, uint32_t height);

/// One key of a camera path: lens, the camera's and the target's matrices, and the camera's orientation and
/// position in two forms (the second is relative to the frame stored when the path started).
struct SGrxCameraKey
{
    float fNear;
    float fFar;
    float fFov;
    float fRoll;
    float fUnused;
    TMatrix4 aCamera[3]; ///< the third is the camera's placement
    TQuaternion qFirst;
    TVector3 vFirst;
    TQuaternion qSecond;
    TVector3 vSecond;
    TMatrix4 aTarget[3]; ///< the third is the target's placement
};

class CGrxCameraPath final : public IGrxAnimation
{
public:
    /// Keys start zero with identity orientations.
    explicit CGrxCameraPath(uint32_t uKeyCount);
    uint32_t GetFrameCount() const override { return static_cast<uint32_t>(m_vKeys.size()); }
    uint32_t GetListCount() const override { return 2; }
    float GetFps() const override { return m_fFps; }
    void SetFps(float fps) override { m_fFps = fps; }
    /// A shared all-zero key for an index past the keys.
    const SGrxCameraKey& GetKey(uint32_t uIndex) const;
    /// Null for an index past the keys.
    SGrxCameraKey* GetKeyForWriting(uint32_t uIndex)
    {
        return uIndex < m_vKeys.size() ? &m_vKeys[uIndex] : nullptr;
    }

private:
    std::vector<SGrxCameraKey> m_vKeys;
    float m_fFps = 30.0f; ///< files that give no rate play at 30 frames per second
};

// Meshes, materials, material sets, frame lists and vertex animations.
#include "render/scene/GrxMesh.h"

#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxFormats.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"

#include "platform/Safeguards.h"

namespace
{
// Manages the shared resources that geometry is drawn with: materials and their textures, vertex
// and index buffers split into subsets, and the buffers used as animation frames. Objects are
// reference counted; setters take their own reference and destructors give it back, while AddList
// takes over the caller's. Drawing binds the buffers once, then applies a material and issues one
// indexed draw for each subset. The end of the code builds index strips for vertex grids and holds
// the keys of a camera path.
template <typename T> void ReplaceReference(T*& slot, T* value)
{
    if (slot == value)
        return;
    // The new object gains its reference before the old one loses its own, so a new object kept
    // alive only through the old one survives the swap.
    if (value != nullptr)
        value->AddRef();
    if (slot != nullptr)
        slot->Release();
    slot = value;
}

D3DMATERIAL9 WhiteMaterial()
{
    D3DMATERIAL9 record{};
    record.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    record.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return record;
}
} // namespace

D3DMATERIAL9& GetDefaultMaterialRecord()
{
    // The record is built on the first call and handed out by reference, so a change made by one
    // caller is seen by everyone after it.
    static D3DMATERIAL9 record = WhiteMaterial();
    return record;
}

// A new material has one texture slot, empty and with its show bits at zero.
CGrxMaterial::CGrxMaterial() : m_record(WhiteMaterial()), m_vSlots(1, 0), m_vShowBits(1, 0) {}

CGrxMaterial::~CGrxMaterial()
{
    // Index 0 marks an empty slot and holds no reference.
    for (const uint32_t index : m_vSlots)
        if (index != 0)
            GetTextureCache().Release(index);
}

void CGrxMaterial::SetTexture(uint32_t uTextureIndex, uint32_t uSlot)
{
    // Setting the index a slot already holds leaves the reference count alone, and a slot beyond
    // the list is ignored.
    if (uSlot >= m_vSlots.size() || m_vSlots[uSlot] == uTextureIndex)
        return;
    if (uTextureIndex != 0)
        GetTextureCache().AddRef(uTextureIndex);
    if (m_vSlots[uSlot] != 0)
        GetTextureCache().Release(m_vSlots[uSlot]);
    m_vSlots[uSlot] = uTextureIndex;
}

uint32_t CGrxMaterial::LoadTexture(const char* pszFile, uint32_t uWidth, uint32_t uHeight, uint32_t uLevels,
                                   uint32_t uFormat, uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                                   const uint32_t* pColorKey, uint32_t uSlot)
{
    const uint32_t index = GetTextureCache().Load(pszFile, uWidth, uHeight, uLevels, uFormat, uPool, uFilter,
                                                  uMipFilter, pColorKey);
    return KeepLoaded(index, uSlot);
}

uint32_t CGrxMaterial::LoadTextureDefault(const char* pszFile, uint32_t uSlot)
{
    return KeepLoaded(GetTextureCache().Load(pszFile), uSlot);
}

uint32_t CGrxMaterial::KeepLoaded(uint32_t uIndex, uint32_t uSlot)
{
    // Load's result carries a reference of its own, and SetTexture takes another for the slot, so
    // the first is given back. A count of 1 goes to 2 and back to 1. A failed load gives 0 and
    // empties the slot.
    SetTexture(uIndex, uSlot);
    if (uIndex != 0)
        GetTextureCache().Release(uIndex);
    // The slot is read back, so a slot number out of range returns 0 even if the file loaded; by
    // then the loaded reference has been released.
    return GetTexture(uSlot);
}

uint32_t CGrxMaterial::GetTexture(uint32_t uSlot) const
{
    return uSlot < m_vSlots.size() ? m_vSlots[uSlot] : 0;
}

void CGrxMaterial::Apply() const
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // The slot number is also the texture stage. A hidden slot binds 0, so the previous material's
    // texture does not remain on that stage.
    for (uint32_t stage = 0; stage < m_vSlots.size(); ++stage)
        device->SetTexture(IsSlotShown(stage) ? m_vSlots[stage] : 0, stage);
    device->SetMaterial(m_record);
}

CGrxMaterial* CGrxMaterial::Clone() const
{
    auto* copy = new CGrxMaterial;
    copy->m_sName = m_sName;
    copy->m_uPreset = m_uPreset;
    copy->m_record = m_record;
    copy->m_uFlags = m_uFlags;
    // The slots start at zero so that SetTexture sees a change and takes a reference for the copy.
    // Copying the indices directly would leave two materials releasing one reference.
    copy->m_vSlots.assign(m_vSlots.size(), 0);
    copy->m_vShowBits = m_vShowBits;
    copy->m_uHighlight = m_uHighlight;
    for (uint32_t slot = 0; slot < m_vSlots.size(); ++slot)
        copy->SetTexture(m_vSlots[slot], slot);
    return copy;
}

CGrxMaterialSet::~CGrxMaterialSet()
{
    for (CGrxMaterial* material : m_vMaterials)
        material->Release();
}

int32_t CGrxMaterialSet::Add(CGrxMaterial* pMaterial)
{
    // The returned position is what a subset's iMaterial refers to. Adding the same material twice
    // gives two entries, each with its own reference.
    if (pMaterial == nullptr)
        return -1;
    pMaterial->AddRef();
    m_vMaterials.push_back(pMaterial);
    return static_cast<int32_t>(m_vMaterials.size() - 1);
}

CGrxMaterial* CGrxMaterialSet::GetMaterial(int32_t iIndex) const
{
    // Indices come from model files: one past the set must not read past it.
    if (iIndex < 0 || static_cast<size_t>(iIndex) >= m_vMaterials.size())
        return nullptr;
    return m_vMaterials[static_cast<size_t>(iIndex)];
}

CGrxMaterialSet* CGrxMaterialSet::Clone() const
{
    auto* copy = new CGrxMaterialSet;
    for (const CGrxMaterial* material : m_vMaterials)
    {
        // Materials are duplicated while their textures stay shared. The clone's first reference
        // is dropped once the set has its own, so the count goes from 1 to 2 and back to 1 and the
        // set is the sole owner.
        CGrxMaterial* materialCopy = material->Clone();
        copy->Add(materialCopy);
        materialCopy->Release();
    }
    return copy;
}

void SGrxMeshData::SetVertexBuffer(CGrxVertexBuffer* pBuffer)
{
    ReplaceReference(pVertexBuffer, pBuffer);
}

void SGrxMeshData::SetIndexBuffer(CGrxIndexBuffer* pBuffer)
{
    ReplaceReference(pIndexBuffer, pBuffer);
}

// Only this mesh's pointer is replaced; a mesh sharing the old buffer keeps it in the old format.
// A buffer already in the requested format counts as success.
bool SGrxMeshData::ConvertVertexFormat(uint32_t uFvf)
{
    if (pVertexBuffer == nullptr)
        return false;
    if (pVertexBuffer->GetFVF() == uFvf)
        return true;
    IGrxDevice* device = GetGrxDevice();
    const uint32_t count = pVertexBuffer->GetVertexCount();
    CGrxVertexBuffer* converted =
        device != nullptr
            ? device->CreateVertexBuffer(count, FvfGetVertexSize(uFvf), pVertexBuffer->GetUsage(), uFvf,
                                         pVertexBuffer->GetPool())
            : nullptr;
    if (converted == nullptr)
        return false;
    const void* source = pVertexBuffer->Lock(D3DLOCK_READONLY, 0, 0);
    void* destination = source != nullptr ? converted->Lock(0, 0, 0) : nullptr;
    if (destination != nullptr)
    {
        // The old buffer supplies the source format, so the conversion must come before
        // SetVertexBuffer, which may free it.
        ConvertVertices(source, pVertexBuffer->GetFVF(), destination, uFvf, count);
        converted->Unlock();
    }
    if (source != nullptr)
        pVertexBuffer->Unlock();
    SetVertexBuffer(converted);
    // SetVertexBuffer took its own reference, so the one from creation is given back.
    converted->Release();
    return true;
}

CGrxMesh::~CGrxMesh()
{
    // Setting null releases what is held and leaves the pointers null.
    SetMaterialSet(nullptr);
    m_data.SetVertexBuffer(nullptr);
    m_data.SetIndexBuffer(nullptr);
}

void CGrxMesh::SetMaterialSet(CGrxMaterialSet* pSet)
{
    ReplaceReference(m_pMaterialSet, pSet);
}

// Buffers are shared by reference, but the subset list is copied, so one mesh's ranges can change
// without touching the other's.
void CGrxMesh::CopyData(const SGrxMeshData& other)
{
    m_data.SetVertexBuffer(other.pVertexBuffer);
    m_data.SetIndexBuffer(other.pIndexBuffer);
    m_data.vSubsets = other.vSubsets;
}

bool CGrxMesh::BindBuffers()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || m_data.pVertexBuffer == nullptr || m_data.pIndexBuffer == nullptr)
        return false;
    device->SetStreamSource(0, m_data.pVertexBuffer, 0);
    // The vertex format comes from the buffer itself, so it stays right after ConvertVertexFormat
    // has swapped the buffer.
    device->SetFVF(m_data.pVertexBuffer->GetFVF());
    device->SetIndices(m_data.pIndexBuffer);
    return true;
}

void CGrxMesh::ApplySubsetMaterial(const sGrxSubset& subset) const
{
    const CGrxMaterial* material =
        m_pMaterialSet != nullptr ? m_pMaterialSet->GetMaterial(subset.iMaterial) : nullptr;
    if (material != nullptr)
    {
        material->Apply();
        return;
    }
    // The device is used without a test because DrawAll and DrawSubset come here only after
    // BindBuffers has found one.
    IGrxDevice* device = GetGrxDevice();
    device->SetTexture(0, 0);
    device->SetMaterial(GetDefaultMaterialRecord());
}

bool CGrxMesh::DrawSubsetTriangles(const sGrxSubset& subset)
{
    // The base vertex is 0, so a subset's indices count from the start of the whole vertex buffer;
    // uFirstVertex only states the lowest one used.
    return GetGrxDevice()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, subset.uFirstVertex,
                                                subset.uVertexCount, subset.uFirstIndex,
                                                subset.uTriangleCount);
}

void CGrxMesh::DrawAll()
{
    if (!BindBuffers())
        return;
    for (const sGrxSubset& subset : m_data.vSubsets)
    {
        ApplySubsetMaterial(subset);
        DrawSubsetTriangles(subset);
    }
}

bool CGrxMesh::DrawSubset(uint32_t uSubset)
{
    // The subset number is tested first, so a bad one leaves the device's bindings unchanged.
    if (uSubset >= m_data.vSubsets.size() || !BindBuffers())
        return false;
    ApplySubsetMaterial(m_data.vSubsets[uSubset]);
    return DrawSubsetTriangles(m_data.vSubsets[uSubset]);
}

CGrxMesh* CGrxMesh::Clone() const
{
    auto* copy = new CGrxMesh;
    copy->CopyData(m_data);
    // The clone shares the material set, so a change to one of its materials shows in both meshes.
    // CGrxMaterialSet::Clone gives separate materials.
    copy->SetMaterialSet(m_pMaterialSet);
    return copy;
}

CGrxFrameList::~CGrxFrameList()
{
    for (const SEntry& entry : m_vEntries)
        entry.pBuffer->Release();
}

bool CGrxFrameList::Add(CGrxVertexBuffer* pBuffer, uint32_t uFirstVertex, uint32_t uCount)
{
    if (pBuffer == nullptr)
        return false;
    const uint32_t total = pBuffer->GetVertexCount();
    // Zero stands for the buffer's full vertex count, not for what follows uFirstVertex, so it
    // passes the next test only with a first vertex of 0.
    if (uCount == 0)
        uCount = total;
    // Comparing with the remainder avoids a sum that could overflow, and the first half of the
    // test keeps the subtraction from wrapping. Of 100 vertices, first 90 with count 10 passes and
    // count 11 does not.
    if (uFirstVertex > total || uCount > total - uFirstVertex)
        return false;
    pBuffer->AddRef();
    // The start is stored as a byte offset: vertex 10 of a 32-byte format becomes 320.
    m_vEntries.push_back({pBuffer, uFirstVertex * pBuffer->GetVertexSize(), uCount});
    return true;
}

const CGrxFrameList::SEntry* CGrxFrameList::GetEntry(uint32_t uIndex) const
{
    return uIndex < m_vEntries.size() ? &m_vEntries[uIndex] : nullptr;
}

CGrxVertexAnimation::~CGrxVertexAnimation()
{
    for (CGrxFrameList* list : m_vLists)
        list->Release();
}

bool CGrxVertexAnimation::IsCompatible(CGrxNode* pNode) const
{
    if (pNode == nullptr)
        return false;
    if (pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated))
    {
        const auto* geometry = dynamic_cast<const CGrxTweenGeometry*>(pNode);
        if (geometry == nullptr)
            return false;
        const CGrxFrameList* list = GetList(geometry->GetFrameListIndex());
        // Only the list's first frame is compared with the mesh, and only by vertex count.
        const CGrxFrameList::SEntry* first = list != nullptr ? list->GetEntry(0) : nullptr;
        const CGrxMesh* mesh = geometry->GetMesh();
        CGrxVertexBuffer* vertices = mesh != nullptr ? mesh->GetData()->pVertexBuffer : nullptr;
        if (first == nullptr || first->pBuffer == nullptr || vertices == nullptr ||
            first->uVertexCount != vertices->GetVertexCount())
            return false;
    }
    // The whole tree must match: one unsuitable animated node at any depth fails it, while nodes
    // without both flags pass and only their children matter.
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        if (!IsCompatible(pNode->GetChild(i)))
            return false;
    return true;
}

uint32_t CGrxVertexAnimation::GetFrameCount() const
{
    // The first list speaks for the whole animation; the lengths of the others are not looked at.
    return m_vLists.empty() ? 0 : m_vLists.front()->GetCount();
}

void CGrxVertexAnimation::AddList(CGrxFrameList* pList)
{
    // No reference is added although the destructor releases each list, so the caller's reference
    // passes to the animation and must not be released again.
    if (pList != nullptr)
        m_vLists.push_back(pList);
}

CGrxFrameList* CGrxVertexAnimation::GetList(uint32_t uIndex) const
{
    return uIndex < m_vLists.size() ? m_vLists[uIndex] : nullptr;
}

namespace
{
bool GridFits(uint32_t width, uint32_t height)
{
    // Two rows and two columns are the least that form a triangle, and 65536 vertices the most
    // that 16-bit indices can number: 256 x 256 fits, 257 x 256 does not.
    return width >= 2 && height >= 2 && static_cast<uint64_t>(width) * height <= 0x10000;
}
} // namespace

// The caller must provide room for StripIndexCount entries. The return value points just past the
// last index written, or is the unchanged input when the grid does not fit.
uint16_t* BuildGridStrip(uint16_t* out, uint32_t width, uint32_t height)
{
    if (!GridFits(width, height))
        return out;
    for (uint32_t row = 0; row + 1 < height; ++row)
    {
        for (uint32_t column = 0; column < width; ++column)
        {
            const uint32_t k = row * width + column;
            *out++ = static_cast<uint16_t>(k);
            *out++ = static_cast<uint16_t>(k + width);
        }
        // Between rows the last index is repeated and the next row's first is written ahead, which
        // gives triangles without area that join the rows into one strip. A 3 x 3 grid gives 0 3 1
        // 4 2 5, then 5 3, then 3 6 4 7 5 8.
        if (row + 2 < height)
        {
            *out++ = static_cast<uint16_t>((row + 2) * width - 1);
            *out++ = static_cast<uint16_t>((row + 1) * width);
        }
    }
    return out;
}

uint32_t StripIndexCount(uint32_t width, uint32_t height)
{
    // Each of the height - 1 rows writes 2 x width indices and each gap between rows adds 2. For 3
    // x 3 that is 12 + 2 = 14, as the formula gives.
    return GridFits(width, height) ? 2 * (width + 1) * (height - 1) - 2 : 0;
}

uint32_t StripTriangleCount(uint32_t width, uint32_t height)
{
    // A strip has two triangles fewer than indices, so 3 x 3 gives 12: 8 visible ones and the 4
    // without area at the join.
    return GridFits(width, height) ? 2 * (width + 1) * (height - 1) - 4 : 0;
}

CGrxCameraPath::CGrxCameraPath(uint32_t uKeyCount) : m_vKeys(uKeyCount, SGrxCameraKey{})
{
    // A zeroed quaternion is not a rotation, so both quaternions of a new key are set to identity.
    for (SGrxCameraKey& key : m_vKeys)
    {
        QuaternionIdentity(key.qFirst);
        QuaternionIdentity(key.qSecond);
    }
}

const SGrxCameraKey& CGrxCameraPath::GetKey(uint32_t uIndex) const
{
    // An index past the end gets this shared key, whose quaternions are not set to identity as
    // those of the path's own keys are.
    static const SGrxCameraKey kZeroKey{};
    return uIndex < m_vKeys.size() ? m_vKeys[uIndex] : kZeroKey;
}

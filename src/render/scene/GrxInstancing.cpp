// Instanced batches: the transform queue, the thirty-copy meshes and the batch list with its frame draw.
#include "render/scene/GrxInstancing.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/Renderer.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Draws many copies of a small mesh in few calls by keeping thirty copies of its vertices in one
// buffer and passing the copies' world matrices as shader constants. A geometry node is first
// registered, which finds or builds the batch for its name and gives the node a slot. AddInstance
// then files the node under one of that batch's textures, and Draw feeds each texture's nodes
// through the mesh's queue, which is drawn whenever it fills and once more at the end. The lists
// hold plain node pointers until EndFrame clears them, so nodes must outlive the frame's Draw.
constexpr uint32_t kInstancingShaderEntry = 11;
constexpr uint32_t kSourceFvf = 0x102; // position and one texture pair
constexpr uint32_t kSourceVertexSize = 20;
// Register 0 holds a fixed constant and registers 1 to 4 the view-projection matrix, so the
// transforms start at 5. A full queue of 30 x 3 rows fills registers 5 to 94.
constexpr uint32_t kFirstInstanceRegister = 5;

CGrxBatchList* g_pBatchList = nullptr;
bool g_bInstancingEnabled = true;

/// The subset's source indices, read in the index buffer's own width; empty when the lock fails.
std::vector<uint32_t> ReadIndices(CGrxIndexBuffer& indices, uint32_t uFirst, uint32_t uCount)
{
    std::vector<uint32_t> out;
    const void* data = indices.Lock(D3DLOCK_READONLY, uFirst, uCount);
    if (data == nullptr)
        return out;
    out.resize(uCount);
    if (indices.GetIndexSize() == 4)
        std::memcpy(out.data(), data, uCount * sizeof(uint32_t));
    else
    {
        // Sixteen-bit indices are widened one by one, so callers can do their range arithmetic in
        // 32 bits whatever the buffer's width.
        const auto* narrow = static_cast<const uint16_t*>(data);
        for (uint32_t i = 0; i < uCount; ++i)
            out[i] = narrow[i];
    }
    indices.Unlock();
    return out;
}

void ReleaseSubset(SGrxInstancedSubset& subset)
{
    if (subset.pVertexBuffer != nullptr)
        subset.pVertexBuffer->Release();
    if (subset.pIndexBuffer != nullptr)
        subset.pIndexBuffer->Release();
    // Resetting the record makes Flush skip the subset and makes a second release, by the
    // destructor for instance, do nothing.
    subset = SGrxInstancedSubset{};
}
} // namespace

// Transform queue.

CGrxInstanceQueue::CGrxInstanceQueue(uint32_t uCapacity)
    : m_uCapacity(uCapacity), m_vRows(static_cast<size_t>(uCapacity) * kRowsPerInstance * 4, 0.0f)
{
}

bool CGrxInstanceQueue::Add(const TMatrix4& world)
{
    // CGrxInstancedMesh does not meet this case, because it flushes as soon as Add returns false
    // and Flush sets the count back to zero.
    if (m_uCount >= m_uCapacity)
        return false;
    float* rows = &m_vRows[static_cast<size_t>(m_uCount) * kRowsPerInstance * 4];
    // Row 0 takes m[0], m[4], m[8] and m[12], so the translation in m[12] to m[14] ends up as the
    // fourth float of the three rows. The matrix's last column is dropped.
    for (uint32_t r = 0; r < kRowsPerInstance; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            rows[r * 4 + c] = world.m[c * 4 + r];
    ++m_uCount;
    // With a capacity of 30 the thirtieth call stores its matrix and still returns false, so false
    // means "draw now" and not "this one was lost".
    return m_uCount < m_uCapacity;
}

// Thirty-copy meshes.

CGrxInstancedMesh::CGrxInstancedMesh(const CGrxMesh* pMesh) : m_bHasVertexShaders(HasVertexShaders())
{
    if (pMesh == nullptr)
        return;
    const SGrxMeshData& data = *pMesh->GetData();
    // The subset list gets its full length before the format test, so GetSubsetCount matches the
    // source mesh even when no subset has buffers.
    m_vSubsets.resize(data.vSubsets.size());
    if (data.pVertexBuffer == nullptr || data.pVertexBuffer->GetFVF() != kSourceFvf)
        return;
    // Subsets succeed or fail one at a time. BuildSubset can fail after creating a buffer, so its
    // leftovers are released here.
    for (uint32_t j = 0; j < m_vSubsets.size(); ++j)
        if (!BuildSubset(*pMesh, j, m_vSubsets[j]))
            ReleaseSubset(m_vSubsets[j]);
}

CGrxInstancedMesh::~CGrxInstancedMesh()
{
    for (SGrxInstancedSubset& subset : m_vSubsets)
        ReleaseSubset(subset);
}

bool CGrxInstancedMesh::BuildSubset(const CGrxMesh& mesh, uint32_t uSubset, SGrxInstancedSubset& out) const
{
    const SGrxMeshData& data = *mesh.GetData();
    const sGrxSubset& source = data.vSubsets[uSubset];
    CGrxVertexBuffer& vertices = *data.pVertexBuffer;
    CGrxIndexBuffer* indices = data.pIndexBuffer;
    const uint32_t a = source.uVertexCount;
    const uint32_t b = source.uFirstVertex;
    const uint32_t f = source.uTriangleCount;
    const uint32_t g = source.uFirstIndex;
    // Every range comes from a model file: it must lie inside the mesh's buffers, and thirty copies must stay
    // within what 16-bit indices can number.
    const bool bFits = a > 0 && f > 0 && indices != nullptr &&
                       vertices.GetVertexSize() == kSourceVertexSize &&
                       static_cast<uint64_t>(b) + a <= vertices.GetVertexCount() &&
                       static_cast<uint64_t>(g) + 3ull * f <= indices->GetIndexCount() &&
                       static_cast<uint64_t>(kCopies) * a <= 0x10000 &&
                       static_cast<uint64_t>(kCopies) * 3ull * f <= 0xFFFFFFFFull;
    // Since 30 x a may not pass 65536, the largest subset that fits has 2184 vertices (65520 in
    // all); 2185 would need 65550. The sums are made in 64 bits so that huge values cannot wrap
    // round and pass.
    if (!bFits)
    {
        platform::LogLine("renderer: subset " + std::to_string(uSubset) +
                          " lies outside its mesh's buffers or is too large to instance");
        return false;
    }
    // Copy k's indices point into copy k's vertices, which start at k x a; every source index must therefore
    // name one of the subset's own vertices.
    const std::vector<uint32_t> sourceIndices = ReadIndices(*indices, g, 3 * f);
    // The triangle count is above zero here, so an empty result can only mean that the lock
    // failed.
    if (sourceIndices.empty())
        return false;
    // The test against b comes first because the unsigned difference would wrap for a smaller
    // index. With b = 100 and a = 4, only 100 to 103 pass.
    for (const uint32_t index : sourceIndices)
        if (index < b || index - b >= a)
        {
            platform::LogLine("renderer: subset " + std::to_string(uSubset) +
                              " uses a vertex outside its range; it is not instanced");
            return false;
        }

    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return false;
    // Without vertex shader hardware the buffers must allow software processing, which Draw
    // switches on in the same case.
    const uint32_t usage =
        vertices.GetUsage() | (m_bHasVertexShaders ? 0u : uint32_t{D3DUSAGE_SOFTWAREPROCESSING});
    const uint32_t pool = vertices.GetPool();
    // Both buffers go straight into the output record, so the caller's ReleaseSubset finds
    // whichever was created if the other one fails.
    out.pVertexBuffer =
        device->CreateVertexBuffer(kCopies * a, kInstancedVertexSize, usage, kInstancedVertexFvf, pool);
    out.pIndexBuffer = device->CreateIndexBuffer(kCopies * 3 * f, usage, D3DFMT_INDEX16, pool);
    if (out.pVertexBuffer == nullptr || out.pIndexBuffer == nullptr)
        return false;
    out.uTotalVertices = kCopies * a;
    out.uTotalTriangles = kCopies * f;
    out.uVerticesPerCopy = a;
    out.uTrianglesPerCopy = f;

    const auto* from = static_cast<const float*>(vertices.Lock(D3DLOCK_READONLY, b, a));
    if (from == nullptr)
        return false;
    auto* to = static_cast<float*>(out.pVertexBuffer->Lock(0, 0, kCopies * a));
    if (to == nullptr)
    {
        // The source buffer is already locked here and must be unlocked before leaving; the new
        // buffers are left to the caller.
        vertices.Unlock();
        return false;
    }
    for (uint32_t k = 0; k < kCopies; ++k)
        for (uint32_t v = 0; v < a; ++v)
        {
            // A source vertex is 5 floats and an instanced one 6. With a = 4, vertex 1 of copy 2
            // is written at float (2 x 4 + 1) x 6 = 54.
            const float* src = from + static_cast<size_t>(v) * 5;
            float* dst = to + (static_cast<size_t>(k) * a + v) * 6;
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
            // The copy number is the one value that differs between copies; positions and texture
            // coordinates are repeated unchanged.
            dst[3] = static_cast<float>(k);
            dst[4] = src[3];
            dst[5] = src[4];
        }
    out.pVertexBuffer->Unlock();
    vertices.Unlock();

    auto* copied = static_cast<uint16_t*>(out.pIndexBuffer->Lock(0, 0, kCopies * 3 * f));
    if (copied == nullptr)
        return false;
    // Source indices count from the start of the mesh's vertex buffer, so b is taken off before
    // the copy's own start is added. With b = 100 and a = 4, index 102 becomes 2 + 12 = 14 in copy
    // 3.
    for (uint32_t k = 0; k < kCopies; ++k)
        for (uint32_t i = 0; i < 3 * f; ++i)
            copied[static_cast<size_t>(k) * 3 * f + i] = static_cast<uint16_t>(sourceIndices[i] - b + k * a);
    out.pIndexBuffer->Unlock();
    return true;
}

void CGrxInstancedMesh::Add(CGrxNode* pNode)
{
    if (pNode == nullptr)
        return;
    // The node's matrix is already stored when Add returns false, so the flush includes it and the
    // next node starts a new group.
    if (!m_queue.Add(*pNode->GetWorldMatrix()))
        Flush();
}

// Shader, view constants and texture are not set here; the caller must have them in place, also
// before Add, which can end up here.
void CGrxInstancedMesh::Flush()
{
    const uint32_t c = m_queue.GetCount();
    if (c == 0)
        return;
    IGrxDevice* device = GetGrxDevice();
    if (device != nullptr)
    {
        // The count is in four-float registers, three for a transform, not in floats or matrices.
        device->SetVertexShaderConstantF(kFirstInstanceRegister, m_queue.GetRows(),
                                         c * CGrxInstanceQueue::kRowsPerInstance);
        for (const SGrxInstancedSubset& subset : m_vSubsets)
        {
            if (subset.pVertexBuffer == nullptr || subset.pIndexBuffer == nullptr)
                continue;
            device->SetStreamSource(0, subset.pVertexBuffer, 0);
            device->SetIndices(subset.pIndexBuffer);
            // Copies lie one after another in both buffers, so drawing the first c of them just
            // shortens the ranges. Seven copies of a subset with 4 vertices and 2 triangles use 28
            // vertices and 14 triangles.
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, c * subset.uVerticesPerCopy, 0,
                                         c * subset.uTrianglesPerCopy);
        }
    }
    // The queue is emptied even without a device; left full, it would refuse every later
    // transform.
    m_queue.SetCount(0);
}

// Batch list.

CGrxBatchList::CGrxBatchList() : m_bHasVertexShaders(HasVertexShaders())
{
    m_pStateBlock = new CGrxStateBlock(11);
    m_pStateBlock->SetRender(D3DRS_LIGHTING, 0);
    m_pStateBlock->SetRender(D3DRS_ALPHABLENDENABLE, 1);
    m_pStateBlock->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_pStateBlock->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Blended copies leave the depth buffer untouched, so their transparent parts do not hide what
    // is drawn behind them later.
    m_pStateBlock->SetRender(D3DRS_ZWRITEENABLE, 0);
    m_pStateBlock->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pStateBlock->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pStateBlock->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pStateBlock->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pStateBlock->SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pStateBlock->SetTextureStage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_pStateBlock->SetRender(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
}

CGrxBatchList::~CGrxBatchList()
{
    m_pStateBlock->Release();
    // The batch record has no destructor of its own, so the meshes must be deleted here. The nodes
    // in the lists are not owned and are left alone.
    for (SGrxInstanceBatch& batch : m_vBatches)
        delete batch.pMesh;
}

CGrxNode* CGrxBatchList::RegisterInstancedGeometry(CGrxNode* pNode, const StrHandle& name)
{
    if (pNode == nullptr || !pNode->HasFlags(kGrxNodeGeometry))
        return pNode;
    // The flag test above is what makes this unchecked cast valid.
    auto* geometry = static_cast<CGrxGeometry*>(pNode);
    const CGrxMesh* mesh = geometry->GetMesh();
    const CGrxMaterialSet* materials = mesh != nullptr ? mesh->GetMaterialSet() : nullptr;
    const uint32_t m = materials != nullptr ? materials->GetCount() : 0;
    // This is called only for j below m, and m is zero without a material set, so the set is not
    // null inside. A missing material counts as texture 0.
    auto textureOf = [materials](uint32_t j)
    {
        const CGrxMaterial* material = materials->GetMaterial(static_cast<int32_t>(j));
        return material != nullptr ? material->GetTexture(0) : 0u;
    };

    uint32_t i = 0;
    while (i < m_vBatches.size() && !(m_vBatches[i].name == name))
        ++i;
    if (i < m_vBatches.size())
    {
        std::vector<SGrxTextureBatch>& textures = m_vBatches[i].vTextureBatches;
        // The old length is kept because the list grows inside the loop and the search covers only
        // entries present before this call. With {7} stored and materials using 7 and 9, the list
        // becomes {7, 9}.
        const size_t t = textures.size();
        if (m > t)
            for (uint32_t j = 0; j < m; ++j)
            {
                const uint32_t texture = textureOf(j);
                bool bPresent = false;
                for (size_t n = 0; n < t && !bPresent; ++n)
                    bPresent = textures[n].uTexture == texture;
                if (!bPresent)
                    textures.push_back({texture, {}});
            }
    }
    else
    {
        SGrxInstanceBatch batch;
        batch.name = name;
        // The copies are built from the first node registered under a name; later nodes of that
        // name share them and their own meshes are not copied.
        batch.pMesh = new CGrxInstancedMesh(mesh);
        for (uint32_t j = 0; j < m; ++j)
            batch.vTextureBatches.push_back({textureOf(j), {}});
        m_vBatches.push_back(std::move(batch));
    }
    // After a failed search i equals the old list length, which is the position the new batch has
    // just taken.
    geometry->SetInstanceSlot(static_cast<int32_t>(i));
    geometry->SetInstancingOn(true);
    return pNode;
}

void CGrxBatchList::AddInstance(CGrxGeometry* pNode)
{
    if (pNode == nullptr || !pNode->HasFlags(kGrxNodeGeometry) || pNode->GetInstanceSlot() < 0)
        return;
    // Slot and datum are set by the node's owner; one naming no batch draws nothing rather than writing
    // outside the lists.
    const auto slot = static_cast<uint32_t>(pNode->GetInstanceSlot());
    if (slot >= m_vBatches.size())
        return;
    std::vector<SGrxTextureBatch>& textures = m_vBatches[slot].vTextureBatches;
    if (pNode->GetInstanceDatum() >= textures.size())
        return;
    // The datum picks the texture batch within the slot. The same node added twice is drawn twice.
    textures[pNode->GetInstanceDatum()].vNodes.push_back(pNode);
    m_bEmpty = false;
}

void CGrxBatchList::Draw()
{
    IGrxDevice* device = GetGrxDevice();
    if (m_bEmpty || device == nullptr)
        return;
    m_pStateBlock->Push();
    if (!m_bHasVertexShaders)
        device->SetSoftwareVertexProcessing(true);
    const SGrxShaderEntry* entry = GetShaderEntry(kInstancingShaderEntry);
    device->SetVertexShader(entry != nullptr ? entry->pShader : nullptr);
    device->SetVertexDeclaration(entry != nullptr ? entry->pDeclaration : nullptr);
    device->SetFVF(0);

    const float c0[4] = {0.0f, 0.0f, 3.0f, 1.0f};
    device->SetVertexShaderConstantF(0, c0, 1);
    TMatrix4 viewProjection;
    MatrixIdentity(viewProjection);
    // With no current camera the identity matrix stays in use.
    if (CGrxCameraNode* camera = GetCurrentCamera())
        viewProjection = *camera->GetViewProjection();
    // Transposing puts one column of the matrix in each register, the same layout the queue gives
    // the world transforms.
    MatrixTransposeInPlace(viewProjection);
    device->SetVertexShaderConstantF(1, viewProjection.m, 4);

    for (SGrxInstanceBatch& batch : m_vBatches)
        for (SGrxTextureBatch& textures : batch.vTextureBatches)
        {
            // The texture must be bound before the first Add, since Add draws by itself when the
            // queue fills.
            device->SetTexture(textures.uTexture, 0);
            for (CGrxGeometry* node : textures.vNodes)
                batch.pMesh->Add(node);
            // This draws the remainder and keeps it from spilling into the next texture. Of 70
            // nodes, Add draws two groups of 30 and this call the last 10; after exactly 60 it
            // finds nothing to do.
            batch.pMesh->Flush();
        }

    device->SetVertexShader(nullptr);
    if (!m_bHasVertexShaders)
        device->SetSoftwareVertexProcessing(false);
    m_pStateBlock->Pop();
}

// Draw leaves the node lists as they are, so without this call the same copies would be drawn
// again next frame.
void CGrxBatchList::EndFrame()
{
    if (m_bEmpty)
        return;
    for (SGrxInstanceBatch& batch : m_vBatches)
        for (SGrxTextureBatch& textures : batch.vTextureBatches)
            textures.vNodes.clear();
    m_bEmpty = true;
}

bool CreateBatchList()
{
    if (g_pBatchList != nullptr)
        return false;
    // A failed allocation of the list also gives false, and GetBatchList then stays null.
    g_pBatchList = new (std::nothrow) CGrxBatchList;
    return g_pBatchList != nullptr;
}

void DestroyBatchList()
{
    delete g_pBatchList;
    g_pBatchList = nullptr;
}

CGrxBatchList* GetBatchList()
{
    return g_pBatchList;
}

void SetInstancingEnabled(bool bEnabled)
{
    g_bInstancingEnabled = bEnabled;
}

bool IsInstancingEnabled()
{
    // The switch is kept apart from the list, so it can be set before the list exists and keeps
    // its value after the list is destroyed.
    return g_bInstancingEnabled && g_pBatchList != nullptr;
}

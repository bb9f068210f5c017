// Culling, object sets, bounds and picking of the terrain's spatial tree, and the visible-subset batch.
#include "render/terrain/GrxSpatialTree.h"

#include "render/Renderer.h"
#include "render/StateBlock.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxSceneHelpers.h"
#include "render/terrain/BlockReader.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Loads a tree of boxes over the terrain mesh, draws what the camera sees of it and picks
// triangles along a ray. A draw walk starts at the root, drops nodes outside the frustum and ends
// in the leaves, which add their subset indexes to the batch this pointer names and draw their
// object elements at once. The collected subsets are drawn later, sorted by texture, so a batch
// has to be made current and cleared before each walk. Picking follows the same tree down and then
// tests the triangles of the leaves' subsets.
CGrxSubsetBatch* g_pCurrentBatch = nullptr;

/// Child count, box, sphere and subset count: the least a stored node takes.
constexpr uint64_t kStoredNodeMinimum = 4 + 24 + 16 + 4;
/// Height does not limit which leaves take an object.
constexpr float kObjectBoxTop = 10000000.0f;

// The texture in slot 0 of the subset's material. A subset out of range, a mesh without a material
// set or a missing material gives 0, so such subsets sort together at the front.
uint32_t SubsetKey(const CGrxMesh* pMesh, uint32_t uSubset)
{
    const auto& subsets = pMesh->GetData()->vSubsets;
    if (uSubset >= subsets.size() || pMesh->GetMaterialSet() == nullptr)
        return 0;
    const CGrxMaterial* material = pMesh->GetMaterialSet()->GetMaterial(subsets[uSubset].iMaterial);
    return material != nullptr ? material->GetTexture(0) : 0;
}
} // namespace

void CGrxSubsetBatch::MakeCurrent()
{
    g_pCurrentBatch = this;
}

CGrxSubsetBatch* GetCurrentSubsetBatch()
{
    return g_pCurrentBatch;
}

void CGrxSubsetBatch::DrawCells(CGrxMesh* pMesh)
{
    IGrxDevice* device = GetGrxDevice();
    if (m_vPairs.empty() || pMesh == nullptr || device == nullptr)
        return;
    SGrxMeshData* data = pMesh->GetData();
    if (data->pVertexBuffer == nullptr || data->pIndexBuffer == nullptr)
        return;
    // Sorting puts subsets with the same texture next to each other. The sort is not stable, so
    // the order within one key is not defined.
    std::sort(m_vPairs.begin(), m_vPairs.end(),
              [](const SPair& a, const SPair& b) { return a.uKey < b.uKey; });
    TMatrix4 identity;
    MatrixIdentity(identity);
    device->SetTransform(D3DTS_WORLD, identity);
    device->SetStreamSource(0, data->pVertexBuffer, 0);
    device->SetFVF(data->pVertexBuffer->GetFVF());
    device->SetIndices(data->pIndexBuffer);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    const CGrxMaterialSet* set = pMesh->GetMaterialSet();
    const CGrxMaterial* first = set != nullptr ? set->GetMaterial(0) : nullptr;
    // One preset serves the whole batch, so the materials of the mesh are expected to share the
    // preset of material 0.
    CGrxStateBlock* preset = first != nullptr && GetStatePresets() != nullptr
                                 ? GetStatePresets()->GetTexturePreset(first->GetPreset())
                                 : nullptr;
    if (preset != nullptr)
        preset->Push();
    for (const SPair& pair : m_vPairs)
    {
        if (pair.uSubset >= data->vSubsets.size())
            continue;
        const sGrxSubset& subset = data->vSubsets[pair.uSubset];
        const CGrxMaterial* material = set != nullptr ? set->GetMaterial(subset.iMaterial) : nullptr;
        if (material != nullptr)
            material->Apply();
        else
        {
            // Without this the subset would be drawn with the textures that the subset before it
            // left bound.
            for (uint32_t stage = 0; stage < 3; ++stage)
                device->SetTexture(0, stage);
            device->SetMaterial(GetDefaultMaterialRecord());
        }
        CGrxMesh::DrawSubsetTriangles(subset);
    }
    if (preset != nullptr)
        preset->Pop();
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetTexture(0, 1);
    device->SetTexture(0, 2);
}

std::unique_ptr<CGrxSpatialNode> CGrxSpatialNode::Load(CStream* pStream)
{
    return pStream != nullptr ? LoadNode(pStream, 1) : nullptr;
}

std::unique_ptr<CGrxSpatialNode> CGrxSpatialNode::LoadNode(CStream* pStream, uint32_t uDepth)
{
    // The root comes in as level 1, so 48 levels load and a node on level 49 fails; the null
    // passes up through every parent and the whole tree is refused.
    if (uDepth > kMaxDepth)
        return nullptr;
    auto node = std::make_unique<CGrxSpatialNode>();
    uint32_t childCount = 0, subsetCount = 0;
    float box[6], sphere[4];
    // The fixed part is read in stored order. After it, a node with 3 subsets and 2 children must
    // find at least 3 * 4 + 2 * 48 = 108 bytes left in the stream.
    if (!ReadBlockU32(pStream, &childCount) || !ReadBlockFloats(pStream, box, 6) ||
        !ReadBlockFloats(pStream, sphere, 4) || !ReadBlockU32(pStream, &subsetCount))
        return nullptr;
    // Counts are checked against what the stream still holds before anything is allocated for them.
    if (!BlockHolds(pStream, static_cast<uint64_t>(subsetCount) * 4 + childCount * kStoredNodeMinimum))
        return nullptr;
    node->m_box = {{box[0], box[1], box[2]}, {box[3], box[4], box[5]}};
    node->m_sphere = {{sphere[0], sphere[1], sphere[2]}, sphere[3]};
    node->m_vSubsets.resize(subsetCount);
    for (uint32_t& subset : node->m_vSubsets)
        if (!ReadBlockU32(pStream, &subset))
            return nullptr;
    node->m_vChildren.reserve(childCount);
    for (uint32_t i = 0; i < childCount; ++i)
    {
        std::unique_ptr<CGrxSpatialNode> child = LoadNode(pStream, uDepth + 1);
        if (child == nullptr)
            return nullptr;
        node->m_vChildren.push_back(std::move(child));
    }
    return node;
}

void CGrxSpatialNode::AddSubset(uint32_t uIndex)
{
    // SubmitAll and the picker read subsets from leaves only, so an index listed on an inner node
    // would never be drawn.
    if (!m_vChildren.empty())
        return;
    if (std::find(m_vSubsets.begin(), m_vSubsets.end(), uIndex) == m_vSubsets.end())
        m_vSubsets.push_back(uIndex);
}

const CAABB& CGrxSpatialNode::RecomputeBounds()
{
    if (!m_vChildren.empty())
    {
        m_box = m_vChildren[0]->RecomputeBounds();
        for (size_t i = 1; i < m_vChildren.size(); ++i)
            m_box.Union(m_vChildren[i]->RecomputeBounds());
        return m_box;
    }
    // The range starts at 0 and so takes in height 0: objects from 5 to 12 give 0 to 12, objects
    // from -3 to -1 give -3 to 0. A leaf without objects keeps the height it had.
    float low = 0.0f, high = 0.0f;
    bool changed = false;
    for (SObjectEntry& entry : m_vObjects)
        for (uint32_t index : entry.vIndices)
        {
            const CAABB bounds = entry.pSet->GetElementBox(index)->GetAABB();
            if (bounds.m_vMin.y < low)
            {
                low = bounds.m_vMin.y;
                changed = true;
            }
            if (bounds.m_vMax.y > high)
            {
                high = bounds.m_vMax.y;
                changed = true;
            }
        }
    if (changed)
    {
        m_box.m_vMin.y = low;
        m_box.m_vMax.y = high;
    }
    return m_box;
}

void CGrxSpatialNode::Draw(CGrxMesh* pMesh)
{
    CGrxCameraNode* camera = GetCurrentCamera();
    // Without a camera nothing can be culled: everything is submitted.
    if (camera == nullptr)
    {
        SubmitAll(pMesh, false);
        return;
    }
    // The sphere is tested first, then the box. Either test can drop the node or, with 0, submit
    // the whole subtree without testing further down; only a node that straddles the frustum in
    // both goes on to its children. A straddling leaf submits all its subsets and passes bCull =
    // true for its objects.
    const uint32_t sphere = camera->ClassifySphere(m_sphere);
    if (sphere == kFrustumOutside)
        return;
    if (sphere == 0)
    {
        SubmitAll(pMesh, false);
        return;
    }
    const uint32_t box = camera->GetFrustum()->ClassifyAABB(m_box);
    if (box == kFrustumOutside)
        return;
    if (box == 0)
        SubmitAll(pMesh, false);
    else if (!m_vChildren.empty())
        for (const auto& child : m_vChildren)
            child->Draw(pMesh);
    else
        SubmitAll(pMesh, true);
}

void CGrxSpatialNode::SubmitAll(CGrxMesh* pMesh, bool bCull)
{
    if (!m_vChildren.empty())
    {
        for (const auto& child : m_vChildren)
            child->SubmitAll(pMesh, bCull);
        return;
    }
    // Without a current batch the subsets are skipped, but the objects below are still drawn.
    if (g_pCurrentBatch != nullptr && pMesh != nullptr)
        for (uint32_t subset : m_vSubsets)
            g_pCurrentBatch->Add(SubsetKey(pMesh, subset), subset);
    for (SObjectEntry& entry : m_vObjects)
    {
        entry.pSet->BeginUse();
        for (uint32_t index : entry.vIndices)
            entry.pSet->DrawElement(index, bCull);
    }
}

// Registers the set in each leaf its bounds reach, with the indexes of the elements that reach
// that leaf; an element across a border is listed in both leaves. The entries hold the bare
// pointer, so the set has to be removed before it is destroyed. Inserting a set twice gives two
// entries per leaf, and RemoveObjectSet takes away one.
void CGrxSpatialNode::InsertObjectSet(CGrxObjectSet* pSet)
{
    if (pSet == nullptr)
        return;
    CAABB limits = m_box;
    limits.m_vMax.y = kObjectBoxTop;
    if (pSet->GetBounds()->IntersectAABB(limits) == kPlaneBehind)
        return;
    if (!m_vChildren.empty())
    {
        for (const auto& child : m_vChildren)
            child->InsertObjectSet(pSet);
        return;
    }
    SObjectEntry entry{pSet, {}};
    for (uint32_t i = 0; i < pSet->GetElementCount(); ++i)
        if (pSet->GetElementBox(i)->IntersectAABB(limits) != kPlaneBehind)
            entry.vIndices.push_back(i);
    m_vObjects.push_back(std::move(entry));
}

// Visits every node without testing boxes, so a set is found even when RecomputeBounds has changed
// the boxes since it was inserted.
void CGrxSpatialNode::RemoveObjectSet(CGrxObjectSet* pSet)
{
    for (const auto& child : m_vChildren)
        child->RemoveObjectSet(pSet);
    const auto found = std::find_if(m_vObjects.begin(), m_vObjects.end(),
                                    [pSet](const SObjectEntry& entry) { return entry.pSet == pSet; });
    if (found != m_vObjects.end())
        m_vObjects.erase(found);
}

int64_t CGrxSpatialNode::GetLargestSubset() const
{
    // A signed 64-bit value holds every 32-bit index and still keeps -1 apart for an empty tree.
    int64_t largest = -1;
    for (uint32_t subset : m_vSubsets)
        largest = std::max<int64_t>(largest, subset);
    for (const auto& child : m_vChildren)
        largest = std::max(largest, child->GetLargestSubset());
    return largest;
}

void CGrxTriangle::PointAt(TVector3* pOut) const
{
    *pOut = p0 + (p1 - p0) * fU + (p2 - p0) * fV;
}

// With bReset false the hits of earlier calls stay and new ones join them, so the result can be
// true through an older hit. The first call needs bReset, because m_nearest starts with distance 0
// and no hit farther away would replace it.
bool CGrxMeshPicker::Pick(CGrxSpatialNode* pRoot, CGrxMesh* pMesh, const CRay& ray, bool bReset)
{
    m_pRoot = pRoot;
    m_pMesh = pMesh;
    m_ray = ray;
    if (bReset)
    {
        m_vHits.clear();
        m_nearest = {};
        m_nearest.fDistance = 3.4028235e38f;
    }
    if (pRoot != nullptr && pMesh != nullptr)
        Visit(pRoot);
    return !m_vHits.empty();
}

void CGrxMeshPicker::Visit(const CGrxSpatialNode* pNode)
{
    if (!m_ray.IntersectsSphere(pNode->m_sphere) || !m_ray.IntersectsAABB(pNode->m_box))
        return;
    if (!pNode->m_vChildren.empty())
    {
        for (const auto& child : pNode->m_vChildren)
            Visit(child.get());
        return;
    }
    // A subset listed in two leaves is tested once for each leaf the ray reaches, so its triangles
    // can appear twice in the hits.
    for (uint32_t subset : pNode->m_vSubsets)
        TestSubset(subset);
}

void CGrxMeshPicker::TestSubset(uint32_t uSubset)
{
    SGrxMeshData* data = m_pMesh->GetData();
    CGrxVertexBuffer* vertices = data->pVertexBuffer;
    CGrxIndexBuffer* indices = data->pIndexBuffer;
    // The position is read as the first three floats of a vertex, hence the minimum of 12 bytes.
    if (uSubset >= data->vSubsets.size() || vertices == nullptr || indices == nullptr ||
        vertices->GetVertexSize() < 12)
        return;
    const sGrxSubset& subset = data->vSubsets[uSubset];
    const uint32_t indexCount = subset.uTriangleCount * 3;
    const auto* vertexBytes = static_cast<const uint8_t*>(
        vertices->Lock(D3DLOCK_READONLY, subset.uFirstVertex, subset.uVertexCount));
    if (vertexBytes == nullptr)
        return;
    const auto* indexBytes =
        static_cast<const uint8_t*>(indices->Lock(D3DLOCK_READONLY, subset.uFirstIndex, indexCount));
    if (indexBytes == nullptr)
    {
        vertices->Unlock();
        return;
    }
    const uint32_t stride = vertices->GetVertexSize(), indexSize = indices->GetIndexSize();
    // Indices number the whole buffer; only the subset's own vertices were locked.
    auto corner = [&](uint32_t k, TVector3* p)
    {
        uint32_t index = 0;
        std::memcpy(&index, indexBytes + static_cast<size_t>(k) * indexSize, indexSize == 2 ? 2 : 4);
        // The first test has to come before the subtraction, which would wrap for a smaller index.
        // With first vertex 100 and 50 vertices, index 120 reads locked vertex 20 and index 150 is
        // refused.
        if (index < subset.uFirstVertex || index - subset.uFirstVertex >= subset.uVertexCount)
            return false;
        std::memcpy(p, vertexBytes + static_cast<size_t>(index - subset.uFirstVertex) * stride, 12);
        return true;
    };
    for (uint32_t t = 0; t < subset.uTriangleCount; ++t)
    {
        CGrxTriangle hit{uSubset, t, 0.0f, 0.0f, 0.0f, {}, {}, {}};
        if (!corner(3 * t, &hit.p0) || !corner(3 * t + 1, &hit.p1) || !corner(3 * t + 2, &hit.p2))
            continue;
        if (!m_ray.IntersectTriangle(hit.p0, hit.p1, hit.p2, hit.fDistance, hit.fU, hit.fV))
            continue;
        m_vHits.push_back(hit);
        // At equal distance the later triangle wins.
        if (hit.fDistance <= m_nearest.fDistance)
            m_nearest = hit;
    }
    indices->Unlock();
    vertices->Unlock();
}

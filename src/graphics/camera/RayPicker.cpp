// The ray picker: pick meshes built from models, pickable nodes that follow their models, and the picks.
#include "graphics/camera/RayPicker.h"

#include "core/math/PickMesh.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxResources.h"
#include "render/scene/GrxGeometry.h"

#include <cstring>
#include <new>
#include <utility>

namespace
{
/// The first geometry node of the subtree, depth first.
CGrxGeometry* FindFirstGeometry(CGrxNode* pNode)
{
    // The node itself is tested before its children, so a geometry node passed as the root is its
    // own result. `pNode` must not be null.
    if (auto* pGeometry = dynamic_cast<CGrxGeometry*>(pNode))
        return pGeometry;
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        if (CGrxGeometry* pFound = FindFirstGeometry(pNode->GetChild(i)))
            return pFound;
    return nullptr;
}

/// Vertex formats whose first three floats are the model-space position (not the pre-transformed one).
bool HasModelPosition(uint32_t uFvf)
{
    const uint32_t uPosition = uFvf & D3DFVF_POSITION_MASK;
    return uPosition != 0 && uPosition != D3DFVF_XYZRHW;
}

// Each refusal comes before the lock has succeeded, so those paths need no Unlock and leave `out`
// untouched.
bool ReadPositions(CGrxVertexBuffer* pBuffer, const TMatrix4* pPlacement, std::vector<TVector3>& out)
{
    const uint32_t uCount = pBuffer->GetVertexCount();
    const uint32_t uStride = pBuffer->GetVertexSize();
    if (uCount == 0 || uStride < sizeof(float) * 3 || !HasModelPosition(pBuffer->GetFVF()))
        return false;
    const auto* pBytes = static_cast<const uint8_t*>(pBuffer->Lock(D3DLOCK_READONLY, 0, uCount));
    if (pBytes == nullptr)
        return false;
    out.resize(uCount);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        float afPosition[3];
        // Steps by the vertex stride, so whatever follows the position is passed over: with
        // 32-byte vertices, vertex 3 starts at byte 96. Copying the bytes avoids relying on the
        // alignment of the buffer.
        std::memcpy(afPosition, pBytes + static_cast<size_t>(i) * uStride, sizeof(afPosition));
        const TVector3 position{afPosition[0], afPosition[1], afPosition[2]};
        out[i] = pPlacement != nullptr ? TransformPoint(position, *pPlacement) : position;
    }
    pBuffer->Unlock();
    return true;
}

bool ReadIndices(CGrxIndexBuffer* pBuffer, std::vector<uint16_t>& out)
{
    const uint32_t uCount = pBuffer->GetIndexCount();
    // Both format and element size are checked because the copy below takes exactly two bytes per
    // index.
    if (uCount == 0 || pBuffer->GetFormat() != D3DFMT_INDEX16 || pBuffer->GetIndexSize() != sizeof(uint16_t))
        return false;
    const void* pData = pBuffer->Lock(D3DLOCK_READONLY, 0, uCount);
    if (pData == nullptr)
        return false;
    out.resize(uCount);
    std::memcpy(out.data(), pData, sizeof(uint16_t) * uCount);
    pBuffer->Unlock();
    return true;
}

/// A pickable node's tie to its model: one reference to the model root, whose bounds, world matrix and
/// first mesh the node takes.
class CPickModelOwner final : public IPickAttachment, public IPickNode
{
public:
    // The count starts at 1 for the creator, and the model is held for as long as this object
    // lives.
    explicit CPickModelOwner(CGrxNode* pModel) : m_pModel(pModel) { m_pModel->AddRef(); }

    uint32_t AddRef() override { return ++m_uRefCount; }
    uint32_t Release() override
    {
        const uint32_t uCount = --m_uRefCount;
        if (uCount == 0)
            delete this;
        return uCount;
    }

    Sphere GetPickSphere() const override { return *m_pModel->GetLocalSphere(); }
    CAABB GetPickBox() const override
    {
        const SGrxLocalBox* pBox = m_pModel->GetLocalBox();
        return CAABB{pBox->vMin, pBox->vMax};
    }
    TMatrix4 GetPickWorldMatrix() const override { return *m_pModel->GetWorldMatrix(); }
    // Passing the model as both root and start gives vertices in the model's own space. Its world
    // matrix is left out here because Pick applies it through the inverse.
    PickMesh* FindPickMesh() override { return BuildPickMesh(m_pModel, m_pModel); }

private:
    ~CPickModelOwner() override { m_pModel->Release(); }

    CGrxNode* m_pModel;
    uint32_t m_uRefCount = 1;
};
} // namespace

PickMesh* BuildPickMesh(CGrxNode* pRoot, CGrxNode* pNode)
{
    if (pNode == nullptr)
        return nullptr;
    CGrxGeometry* pGeometry = FindFirstGeometry(pNode);
    if (pGeometry == nullptr || pGeometry->GetMesh() == nullptr)
        return nullptr;
    const SGrxMeshData* pData = pGeometry->GetMesh()->GetData();
    if (pData->pVertexBuffer == nullptr || pData->pIndexBuffer == nullptr)
        return nullptr;

    // The mesh node's placement in the root's space: its local matrix and those of its parents below the
    // root.
    TMatrix4 placement;
    MatrixIdentity(placement);
    // When the mesh node is the root there is nothing to apply, and the vertices are copied
    // unchanged.
    const bool bPlaced = pGeometry != pRoot;
    // Climbs from the mesh node and stops before the root, applying the child's matrix first. For
    // root > A > mesh, it multiplies in the mesh's local matrix and then A's, never the root's.
    for (CGrxNode* pStep = pGeometry; pStep != nullptr && pStep != pRoot; pStep = pStep->GetParent())
        MatrixMultiplyInPlace(placement, *pStep->GetLocalMatrix());

    std::vector<TVector3> vertices;
    std::vector<uint16_t> indices;
    if (!ReadPositions(pData->pVertexBuffer, bPlaced ? &placement : nullptr, vertices) ||
        !ReadIndices(pData->pIndexBuffer, indices))
        return nullptr;
    return PickMesh::Create(std::move(vertices), std::move(indices));
}

bool CRayPicker::Init(uint32_t uCapacity)
{
    if (uCapacity == 0)
        return false;
    // A node list that is already active is kept, so calling Init after Reset enables the picker
    // again with its nodes still registered.
    if (!m_nodes.IsActive() && !m_nodes.Init(uCapacity, uCapacity))
        return false;
    m_vHits.reserve(uCapacity);
    m_bEnabled = true;
    return true;
}

void CRayPicker::Reset()
{
    m_bEnabled = false;
    m_ray = CRay{};
    m_iStopMode = kStopNever;
    ForgetHits();
}

// The hits, the nearest distance and the nearest index must be cleared together: the index points
// into the hit list, and the distance must return to its maximum for the next hit to count as
// nearest.
void CRayPicker::ForgetHits()
{
    m_vHits.clear();
    m_fNearestDistance = kNoDistance;
    m_iNearest = -1;
}

PickRecord* CRayPicker::RegisterPickableNode(CGrxNode* pOwner, uint32_t user1, uint32_t user2, uint32_t user3)
{
    if (!m_bEnabled || pOwner == nullptr)
        return nullptr;
    auto* pTie = new (std::nothrow) CPickModelOwner(pOwner);
    if (pTie == nullptr)
        return nullptr;
    PickRecord* pNode = RegisterPickSource(pTie, pTie, user1, user2, user3);
    // The record now holds its own reference, so the creation one is dropped. If registration
    // failed, this destroys the tie, which in turn gives the model back.
    pTie->Release();
    return pNode;
}

PickRecord* CRayPicker::RegisterPickSource(IPickNode* pSource, IPickAttachment* pTie, uint32_t user1,
                                           uint32_t user2, uint32_t user3)
{
    if (!m_bEnabled || pSource == nullptr || pTie == nullptr)
        return nullptr;
    PickRecord* pNode = m_nodes.AddFromNode(pSource, user1, user2, user3);
    // Pick reaches the source again only through this attachment, by casting it to IPickNode. That
    // is why both arguments must be the same object.
    if (pNode != nullptr)
        pNode->SetAttachmentA(pTie);
    return pNode;
}

bool CRayPicker::UnregisterPickableNode(PickRecord* pNode)
{
    if (!m_nodes.Release(pNode))
        return false;
    // All hits go, not just this node's, as removing single entries would shift the positions that
    // the nearest index relies on.
    ForgetHits();
    return true;
}

bool CRayPicker::Pick(const CRay& ray, float fLimit, int32_t iStopMode, const PickFilter& filter)
{
    if (!m_bEnabled)
        return !m_vHits.empty();
    m_ray = ray;
    // Stored before the loop because TestMesh reads the stop mode from the member, not from an
    // argument.
    m_iStopMode = iStopMode;
    ForgetHits();
    for (PickRecord* pNode = m_nodes.GetFirst(); pNode != nullptr; pNode = m_nodes.GetNext(pNode))
    {
        // Disabled nodes are dropped before the filter is called, so a filter sees only enabled
        // ones.
        if (pNode->m_bEnabled == 0 || (filter && !filter(*pNode)))
            continue;
        // A node tied to a source follows it; any other keeps the placement it was given.
        if (auto* pTie = dynamic_cast<IPickNode*>(pNode->m_pAttachmentA))
        {
            // Most models stand still between picks: their inverse and bounds are still right.
            const TMatrix4 world = pTie->GetPickWorldMatrix();
            // A bytewise comparison is enough: at worst it refreshes a matrix that is numerically
            // equal. The refresh has to come before the bounds tests and the use of the inverse
            // below.
            if (std::memcmp(&world, &pNode->m_mWorld, sizeof(world)) != 0)
                pNode->SetWorldMatrix(world);
        }
        // The bounds are in world space, so they are tested with the untransformed ray. Missing
        // either one spares the transform and the walk over the triangles.
        if (!ray.IntersectsSphere(pNode->m_worldSphere) || !ray.IntersectsOBB(pNode->m_worldBox))
            continue;
        CRay localRay = ray;
        // The limit and the nearest distance compare t across nodes, so t must mean the same along
        // the local ray as along the world ray. A transform that normalised the direction would
        // break both.
        localRay.Transform(pNode->m_mInverseWorld);
        // Nodes are visited in registration order, so kStopFirstNode ends at the first node hit,
        // which need not be the nearest.
        if (TestMesh(localRay, pNode, fLimit) && iStopMode == kStopFirstNode)
            break;
    }
    return !m_vHits.empty();
}

bool CRayPicker::PickSegment(const CRay& ray, int32_t iStopMode, const PickFilter& filter)
{
    // With the segment as the direction, t runs from 0 at its start to 1 at its end: on a segment
    // 50 units long, t = 0.5 lies 25 units along.
    return Pick(ray, 1.0f, iStopMode, filter);
}

bool CRayPicker::PickRay(const CRay& ray, int32_t iStopMode, const PickFilter& filter)
{
    return Pick(ray, kNoDistance, iStopMode, filter);
}

bool CRayPicker::TestMesh(const CRay& localRay, PickRecord* pNode, float fLimit)
{
    if (pNode == nullptr || pNode->m_pMesh == nullptr)
        return false;
    const std::vector<TVector3>& vertices = pNode->m_pMesh->GetVertices();
    const std::vector<uint16_t>& indices = pNode->m_pMesh->GetIndices();
    bool bHit = false;
    // Adding to `i` rather than subtracting from the unsigned size keeps an empty list from
    // wrapping around. With 7 indices, triangles start at 0 and 3, and the last index is ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const TVector3& a = vertices[indices[i]];
        const TVector3& b = vertices[indices[i + 1]];
        const TVector3& c = vertices[indices[i + 2]];
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        // Written as a negated range so that a NaN t, which fails both comparisons, is rejected
        // too.
        if (!localRay.IntersectTriangle(a, b, c, t, u, v) || !(t >= 0.0f && t <= fLimit))
            continue;
        m_vHits.push_back(SPickHit{pNode, t, u, v, {a, b, c}});
        // The strict comparison keeps the earlier of two equally near hits. The nearest is stored
        // as an index because a pointer would not survive the vector growing.
        if (t < m_fNearestDistance)
        {
            m_fNearestDistance = t;
            m_iNearest = static_cast<int32_t>(m_vHits.size() - 1);
        }
        bHit = true;
        // Both other modes end the node at its first hit in index order, which is not necessarily
        // its nearest triangle.
        if (m_iStopMode != kStopNever)
            break;
    }
    return bHit;
}

#include "platform/Safeguards.h"

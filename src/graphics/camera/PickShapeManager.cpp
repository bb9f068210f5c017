// Pick shapes registered with the ray picker: each a counted source that follows a scene node.
#include "graphics/camera/PickShapeManager.h"

#include "core/math/PickList.h"
#include "core/math/PickMesh.h"
#include "graphics/camera/RayPicker.h"
#include "render/scene/GrxNode.h"

#include <cstring>
#include <new>

namespace
{
/// The registered shape: its mesh, its bounds (taken from the vertices, which are what the picker tests)
/// and where it stands.
class CPickShapeSource final : public IPickAttachment, public IPickNode
{
public:
    // Takes over the caller's reference to the mesh without adding one, but adds its own to the
    // node. The destructor gives back both, so the caller must not release the mesh once
    // construction succeeds.
    CPickShapeSource(PickMesh* pMesh, CGrxNode* pNode, const TMatrix4& placement)
        : m_pMesh(pMesh), m_pNode(pNode), m_placement(placement)
    {
        m_box = CAABB::FromPoints(pMesh->GetVertices());
        if (m_pNode != nullptr)
            m_pNode->AddRef();
    }

    uint32_t AddRef() override { return ++m_uRefCount; }
    uint32_t Release() override
    {
        // The count is copied first because `delete this` destroys the member, and the return
        // below must not read it afterwards.
        const uint32_t uCount = --m_uRefCount;
        if (uCount == 0)
            delete this;
        return uCount;
    }

    Sphere GetPickSphere() const override { return m_box.BoundingSphere(); }
    CAABB GetPickBox() const override { return m_box; }
    TMatrix4 GetPickWorldMatrix() const override
    {
        // With a node, the matrix is read afresh on each call, so a moving node is followed; the
        // stored placement matters only without one.
        return m_pNode != nullptr ? *m_pNode->GetWorldMatrix() : m_placement;
    }
    PickMesh* FindPickMesh() override
    {
        // The added reference belongs to the caller, while the source keeps its own until it is
        // destroyed.
        m_pMesh->AddRef();
        return m_pMesh;
    }

private:
    ~CPickShapeSource() override
    {
        m_pMesh->Release();
        if (m_pNode != nullptr)
            m_pNode->Release();
    }

    PickMesh* m_pMesh;
    CGrxNode* m_pNode;
    TMatrix4 m_placement;
    CAABB m_box{};
    uint32_t m_uRefCount = 1;
};
} // namespace

std::unique_ptr<SPickShape> CPickShapeManager::Copy(const SPickShape& shape)
{
    return std::make_unique<SPickShape>(shape);
}

PickRecord* CPickShapeManager::Register(const SPickShape& shape, CGrxNode* pNode,
                                        const SPickShapeOwner& owner, const float* pPlacement)
{
    if (m_pPicker == nullptr || !m_pPicker->IsEnabled())
        return nullptr;
    // The triangle count is the index count / 3: a trailing part of a triangle is dropped.
    std::vector<uint16_t> indices(shape.indices.begin(), shape.indices.end() - shape.indices.size() % 3);
    // Eight indices were cut to six, and two to none, which ends here. The shape's own sphere and
    // box play no part in registration, since the source computes its bounds from the vertices.
    if (indices.empty())
        return nullptr;
    PickMesh* pMesh = PickMesh::Create(shape.vertices, std::move(indices));
    if (pMesh == nullptr)
        return nullptr;
    TMatrix4 placement;
    MatrixIdentity(placement);
    if (pPlacement != nullptr)
        std::memcpy(&placement, pPlacement, sizeof(placement));
    auto* pSource = new (std::nothrow) CPickShapeSource(pMesh, pNode, placement);
    if (pSource == nullptr)
    {
        // No source exists to take over the mesh, so its reference has to be given back here.
        pMesh->Release();
        return nullptr;
    }
    PickRecord* pRecord =
        m_pPicker->RegisterPickSource(pSource, pSource, owner.kind, owner.objectIndex, owner.module);
    // Drops the creation reference. A registered record holds its own and keeps the source alive;
    // if registration returned null, this is the last one, and the source goes together with its
    // mesh and node references.
    pSource->Release();
    return pRecord;
}

bool CPickShapeManager::Unregister(PickRecord* pRecord)
{
    return m_pPicker != nullptr && pRecord != nullptr && m_pPicker->UnregisterPickableNode(pRecord);
}

SPickShapeOwner CPickShapeManager::OwnerOf(const SPickHit& hit)
{
    if (hit.m_pRecord == nullptr)
        return {};
    // The order mirrors the one Register passes: kind, object index, module. The record must still
    // be registered, as a hit holds only a plain pointer to it.
    return {hit.m_pRecord->m_auUser[0], hit.m_pRecord->m_auUser[1], hit.m_pRecord->m_auUser[2]};
}

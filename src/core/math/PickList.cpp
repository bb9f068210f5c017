// Pick records: placement, attachments, and the pooled list that owns them.
#include "core/math/PickList.h"

#include "core/math/PickMesh.h"

// Keeps the pick records that the ray picker tests, each with bounds in model and world space and
// counted references to what it uses. Records come in through AddFromNode or AddCopy, both built
// on Allocate, and go out through Release or the list's destructor, both of which give references
// back through DropReferences. SetWorldMatrix derives the inverse, the box and the sphere centre
// together, so writing m_mWorld directly would leave them stale.
void PickRecord::SetWorldMatrix(const TMatrix4& world)
{
    // The argument may refer to one of this record's own matrices, and m_mInverseWorld is
    // overwritten before the later steps read the source.
    const TMatrix4 copy = world;
    m_mWorld = copy;
    MatrixInverse(m_mInverseWorld, copy);
    m_worldBox = COBB::FromAABB(m_box);
    m_worldBox.Transform(copy);
    m_worldSphere.centre = TransformPoint(m_sphere.centre, copy);
    m_worldSphere.radius = m_sphere.radius;
}

void PickRecord::SetAttachmentA(IPickAttachment* pObject)
{
    if (pObject == m_pAttachmentA)
        return;
    // The new reference is taken before the old one is released, in case the old object holds the
    // last reference to the new one.
    if (pObject != nullptr)
        pObject->AddRef();
    if (m_pAttachmentA != nullptr)
        m_pAttachmentA->Release();
    m_pAttachmentA = pObject;
    m_pAttachmentB = nullptr;
}

void PickRecord::SetAttachmentB(void* pObject)
{
    // Passing null while B is already null also returns here, so an attachment A then stays in
    // place.
    if (pObject == m_pAttachmentB)
        return;
    if (m_pAttachmentA != nullptr)
        m_pAttachmentA->Release();
    m_pAttachmentA = nullptr;
    m_pAttachmentB = pObject;
}

TVector3 PickHitWorldPoint(const SPickHit& hit)
{
    const TVector3* p = hit.m_vCorners;
    const TVector3 model = p[0] + (p[1] - p[0]) * hit.m_fU + (p[2] - p[0]) * hit.m_fV;
    if (hit.m_pRecord == nullptr)
        return model;
    return TransformPoint(model, hit.m_pRecord->m_mWorld);
}

PickList::~PickList()
{
    for (PickRecord* pRecord = m_pool.GetFirst(); pRecord != nullptr; pRecord = m_pool.GetNext(pRecord))
        DropReferences(*pRecord);
}

bool PickList::Init(uint32_t firstBlock, uint32_t growth)
{
    return m_pool.Init(firstBlock, growth);
}

PickRecord* PickList::Allocate()
{
    PickRecord* pRecord = m_pool.Allocate();
    if (pRecord == nullptr)
        return nullptr;
    // Zeroed by the pool; the matrices start as the identity and the record enabled.
    MatrixIdentity(pRecord->m_mWorld);
    MatrixIdentity(pRecord->m_mInverseWorld);
    pRecord->m_bEnabled = 1;
    return pRecord;
}

PickRecord* PickList::AddFromNode(IPickNode* pNode, uint32_t user1, uint32_t user2, uint32_t user3)
{
    if (pNode == nullptr)
        return nullptr;
    PickRecord* pRecord = Allocate();
    if (pRecord == nullptr)
        return nullptr;
    pRecord->m_sphere = pNode->GetPickSphere();
    pRecord->m_box = pNode->GetPickBox();
    // FindPickMesh hands over its reference, so there is no AddRef here, unlike in AddCopy.
    pRecord->m_pMesh = pNode->FindPickMesh();
    pRecord->m_auUser[0] = user1;
    pRecord->m_auUser[1] = user2;
    pRecord->m_auUser[2] = user3;
    pRecord->SetWorldMatrix(pNode->GetPickWorldMatrix());
    return pRecord;
}

PickRecord* PickList::AddCopy(const PickRecord* pRecord)
{
    if (pRecord == nullptr)
        return nullptr;
    PickRecord* pCopy = Allocate();
    if (pCopy == nullptr)
        return nullptr;
    // The struct copy overwrites the identifier. With the source's identifier left in, the index
    // lookup would find the source and the copy could not be released.
    const uint32_t id = pCopy->m_uId;
    *pCopy = *pRecord;
    pCopy->m_uId = id;
    if (pCopy->m_pMesh != nullptr)
        pCopy->m_pMesh->AddRef();
    if (pCopy->m_pAttachmentA != nullptr)
        pCopy->m_pAttachmentA->AddRef();
    return pCopy;
}

bool PickList::Release(PickRecord* pRecord)
{
    // Tested before anything is given back, since Free's own check comes only after the references
    // are dropped.
    if (!m_pool.Owns(pRecord))
        return false;
    DropReferences(*pRecord);
    return m_pool.Free(pRecord);
}

void PickList::DropReferences(PickRecord& record)
{
    if (record.m_pMesh != nullptr)
        record.m_pMesh->Release();
    if (record.m_pAttachmentA != nullptr)
        record.m_pAttachmentA->Release();
    record.m_pMesh = nullptr;
    record.m_pAttachmentA = nullptr;
    record.m_pAttachmentB = nullptr;
}

#include "platform/Safeguards.h"

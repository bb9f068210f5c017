// PickList: per pickable object a copy of its placement and a pick mesh, for the ray picker to test.
#pragma once

#include "core/math/Box.h"
#include "core/math/Matrix4.h"
#include "core/math/PickPool.h"

#include <cstdint>

class PickMesh;

/// A counted object a pick record can be tied to (the first three virtual operations of every counted
/// object).
class IPickAttachment
{
public:
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    virtual ~IPickAttachment() = default;
};

/// What a pick record takes from a scene node; the render layer's nodes provide it.
class IPickNode
{
public:
    virtual Sphere GetPickSphere() const = 0;
    virtual CAABB GetPickBox() const = 0;
    virtual TMatrix4 GetPickWorldMatrix() const = 0;
    /// The first mesh of the node's subtree as a pick mesh, with one reference the caller takes over; or
    /// null.
    virtual PickMesh* FindPickMesh() = 0;

protected:
    virtual ~IPickNode() = default;
};

/// Plain data: records live in a pooled list and are reset by zeroing.
struct PickRecord
{
    Sphere m_sphere;      ///< bounding sphere in model space
    CAABB m_box;          ///< bounding box as the node reports it
    Sphere m_worldSphere; ///< the sphere's centre in world space, same radius
    COBB m_worldBox;      ///< the box in world space
    PickMesh* m_pMesh;    ///< one reference held
    TMatrix4 m_mInverseWorld;
    TMatrix4 m_mWorld;
    uint32_t m_auUser[3];            ///< given at creation, kept for the owner
    IPickAttachment* m_pAttachmentA; ///< one reference held; at most one attachment is set
    void* m_pAttachmentB;            ///< not counted
    uint8_t m_bEnabled;
    uint32_t m_uId; ///< key in the list's index

    /// Stores the matrix and its inverse (the identity when it is singular) and moves the box and the
    /// sphere's centre into world space.
    void SetWorldMatrix(const TMatrix4& world);
    /// Replaces attachment A and clears B; the same object again does nothing.
    void SetAttachmentA(IPickAttachment* pObject);
    /// Replaces attachment B and clears A; the same object again does nothing.
    void SetAttachmentB(void* pObject);
};

/// A triangle hit by the ray picker.
struct SPickHit
{
    PickRecord* m_pRecord;
    float m_fT; ///< ray parameter
    float m_fU; ///< barycentric coordinates
    float m_fV;
    TVector3 m_vCorners[3]; ///< the triangle, in the record's model space
};

/// The hit's point on its triangle, in world space (model space for a hit without a record).
TVector3 PickHitWorldPoint(const SPickHit& hit);

class PickList final
{
public:
    PickList() = default;
    PickList(const PickList&) = delete;
    PickList& operator=(const PickList&) = delete;
    /// Gives back the references that the remaining records hold.
    ~PickList();

    /// Records come in blocks of `firstBlock`, then of `growth` (0: firstBlock). False when already
    /// initialised or for a first block of 0.
    bool Init(uint32_t firstBlock, uint32_t growth);
    bool IsActive() const { return m_pool.IsActive(); }
    uint32_t GetCount() const { return m_pool.GetCount(); }

    /// A record with the node's sphere, box, pick mesh and world matrix; null when inactive or for no node.
    PickRecord* AddFromNode(IPickNode* pNode, uint32_t user1, uint32_t user2, uint32_t user3);
    /// A copy of another record, taking its own references of the mesh and attachment A; null when
    /// inactive or for no record.
    PickRecord* AddCopy(const PickRecord* pRecord);
    /// Gives back the record's references and the record; false for a record not in use in this list.
    bool Release(PickRecord* pRecord);

    /// Records in use, in the order they were added.
    PickRecord* GetFirst() const { return m_pool.GetFirst(); }
    PickRecord* GetNext(PickRecord* pRecord) const { return m_pool.GetNext(pRecord); }

private:
    PickRecord* Allocate();
    static void DropReferences(PickRecord& record);

    CPickPool<PickRecord> m_pool;
};

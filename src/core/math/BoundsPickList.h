// BoundsPickList: objects picked by their bounding sphere and box; a pick returns the hit nearest the ray.
#pragma once

#include "core/math/PickPool.h"
#include "core/math/Ray.h"

#include <cstdint>
#include <vector>

/// The object behind a node: brings its sphere or box up to date just before it is tested.
/// These calls must not add nodes to or remove nodes from the list being picked.
class IPickBoundsOwner
{
public:
    virtual void UpdatePickSphere() = 0;
    virtual void UpdatePickBox() = 0;

protected:
    virtual ~IPickBoundsOwner() = default;
};

/// Plain data: nodes live in a pooled list.
struct SBoundsPickNode
{
    Sphere* m_pSphere;          ///< the owner's sphere, or null
    COBB* m_pBox;               ///< the owner's box, or null; its first three floats are its reference point
    IPickBoundsOwner* m_pOwner; ///< may be null: nothing is updated
    uint32_t m_uUser1;
    uint32_t m_uUser2;
    uint32_t m_uId; ///< key in the list's index
};

class BoundsPickList final
{
public:
    BoundsPickList() = default;
    BoundsPickList(const BoundsPickList&) = delete;
    BoundsPickList& operator=(const BoundsPickList&) = delete;
    ~BoundsPickList() { Clear(); }

    /// Readies the list once, with blocks of `nodeCount` nodes; returns whether it is active.
    bool Init(uint32_t nodeCount);
    bool IsActive() const { return m_pool.IsActive(); }
    uint32_t GetCount() const { return m_pool.GetCount(); }

    /// Null when inactive. The sphere, box and owner stay the caller's.
    SBoundsPickNode* Add(Sphere* pSphere, COBB* pBox, IPickBoundsOwner* pOwner, uint32_t user1,
                         uint32_t user2);
    /// False for a node not in use in this list.
    bool Remove(SBoundsPickNode* pNode);
    /// Tests every node: a box, when present, must be hit, then a sphere, when present, decides; a node with
    /// neither is skipped. True when something was hit; the nearest hit is the one whose centre (the
    /// sphere's, else the box's) projects least far along the ray, the later node on a tie.
    bool Pick(const CRay& ray);
    /// Frees the index and the nodes; the list becomes inactive.
    void Clear();

    SBoundsPickNode* GetNearest() const { return m_pNearest; }
    const std::vector<SBoundsPickNode*>& GetHits() const { return m_hits; }
    /// The last picked ray, its direction made unit length.
    const CRay& GetRay() const { return m_ray; }

private:
    static bool Passes(const SBoundsPickNode& node, const CRay& ray);

    CPickPool<SBoundsPickNode> m_pool;
    CRay m_ray{};
    std::vector<SBoundsPickNode*> m_hits;
    SBoundsPickNode* m_pNearest = nullptr;
};

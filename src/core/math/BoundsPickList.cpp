// Bounding-volume picking: the tests per node and the choice of the nearest hit.
#include "core/math/BoundsPickList.h"

// Holds pickable nodes in a pool and finds those a ray hits. Init must make the pool active before
// Add or Pick can succeed. Pick runs Passes on each node, gathers the hits, then chooses the
// nearest; the results point into the pool, so Remove and Clear also take them back.
bool BoundsPickList::Init(uint32_t nodeCount)
{
    if (!m_pool.IsActive())
        m_pool.Init(nodeCount, nodeCount);
    return m_pool.IsActive();
}

SBoundsPickNode* BoundsPickList::Add(Sphere* pSphere, COBB* pBox, IPickBoundsOwner* pOwner, uint32_t user1,
                                     uint32_t user2)
{
    SBoundsPickNode* pNode = m_pool.Allocate();
    if (pNode == nullptr)
        return nullptr;
    pNode->m_pSphere = pSphere;
    pNode->m_pBox = pBox;
    pNode->m_pOwner = pOwner;
    pNode->m_uUser1 = user1;
    pNode->m_uUser2 = user2;
    return pNode;
}

bool BoundsPickList::Remove(SBoundsPickNode* pNode)
{
    if (!m_pool.Free(pNode))
        return false;
    // A removed node must not stay reachable through the last pick's results.
    std::erase(m_hits, pNode);
    if (m_pNearest == pNode)
        m_pNearest = nullptr;
    return true;
}

bool BoundsPickList::Passes(const SBoundsPickNode& node, const CRay& ray)
{
    if (node.m_pBox != nullptr)
    {
        // The owner refreshes the box first, as the test would otherwise use an outdated position.
        if (node.m_pOwner != nullptr)
            node.m_pOwner->UpdatePickBox();
        if (!ray.IntersectsOBB(*node.m_pBox))
            return false;
    }
    if (node.m_pSphere != nullptr)
    {
        if (node.m_pOwner != nullptr)
            node.m_pOwner->UpdatePickSphere();
        return ray.IntersectsSphere(*node.m_pSphere);
    }
    // Reached only without a sphere: true after a box hit, false for a node with no shape.
    return node.m_pBox != nullptr;
}

bool BoundsPickList::Pick(const CRay& ray)
{
    if (!m_pool.IsActive())
        return false;
    m_ray = ray;
    m_pNearest = nullptr;
    m_hits.clear();
    for (SBoundsPickNode* pNode = m_pool.GetFirst(); pNode != nullptr; pNode = m_pool.GetNext(pNode))
        if (Passes(*pNode, m_ray))
            m_hits.push_back(pNode);

    // Made unit length only after the hit tests, which see the caller's direction; the projections
    // below then measure distance.
    m_ray.m_vDirection = Normalise(m_ray.m_vDirection);
    float nearest = 0.0f;
    for (SBoundsPickNode* pHit : m_hits)
    {
        // A hit without a sphere must have a box, so the pointer is not null here.
        const TVector3& centre =
            pHit->m_pSphere != nullptr ? pHit->m_pSphere->centre : pHit->m_pBox->m_vCentre;
        // With the origin at 0 and direction +z, centres at z 5 and 3 give 5 and 3, and the second
        // wins. A centre behind the origin gives a negative value and ranks nearer still.
        const float along = Dot(centre - m_ray.m_vOrigin, m_ray.m_vDirection);
        if (m_pNearest == nullptr || along <= nearest)
        {
            m_pNearest = pHit;
            nearest = along;
        }
    }
    return !m_hits.empty();
}

void BoundsPickList::Clear()
{
    m_pool.Destroy();
    m_hits.clear();
    m_pNearest = nullptr;
}

#include "platform/Safeguards.h"

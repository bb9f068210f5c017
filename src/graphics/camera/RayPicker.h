// CRayPicker: the pickable models of a game mode, and rays and segments tested against their triangles.
#pragma once

#include "core/math/PickList.h"
#include "core/math/Ray.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <vector>

class CGrxNode;
class IPickAttachment;
class IPickNode;
class PickMesh;

/// A copy of the triangles of the first mesh in `pNode`'s subtree (depth first, children in order), its
/// vertices moved into `pRoot`'s space by the local matrices between them (none when the mesh node is the
/// root). One reference for the caller; null when no geometry is found, when its mesh lacks vertex
/// positions or indices, or when its indices are not 16-bit.
PickMesh* BuildPickMesh(CGrxNode* pRoot, CGrxNode* pNode);

class CRayPicker final
{
public:
    /// How much a pick records.
    enum EStopMode : int32_t
    {
        kStopNever = 0,     ///< every triangle hit
        kStopPerNode = 1,   ///< at most one hit per node
        kStopFirstNode = 2, ///< the first hit, then no further node is tested
    };
    /// Called with each active node before it is tested; false skips the node. It must not register or
    /// remove nodes.
    using PickFilter = std::function<bool(const PickRecord& node)>;

    static constexpr float kNoDistance = FLT_MAX;

    CRayPicker() = default;
    CRayPicker(const CRayPicker&) = delete;
    CRayPicker& operator=(const CRayPicker&) = delete;
    /// Gives back every node's references.
    ~CRayPicker() = default;

    /// Makes room for `uCapacity` nodes and hits at a time (the node list grows by as many) and enables the
    /// picker. False for a capacity of 0 or when the node list cannot be made.
    bool Init(uint32_t uCapacity);
    /// Disables the picker and forgets the last pick: no ray, no hits, stop mode 0, no nearest hit. The
    /// registered nodes stay.
    void Reset();
    bool IsEnabled() const { return m_bEnabled; }

    /// A node that follows the model root `pOwner`: its bounds and world matrix, a pick mesh of its first
    /// mesh, and the three values kept for the caller. The node holds a reference to the model and reads its
    /// world matrix at every pick. Null while the picker is disabled or for no owner.
    PickRecord* RegisterPickableNode(CGrxNode* pOwner, uint32_t user1, uint32_t user2, uint32_t user3);
    /// A node whose bounds, mesh and world matrix come from `pSource`, which the node keeps (one reference
    /// through `pTie`, the same object) and asks for its world matrix at every pick. Null while the picker
    /// is disabled or for no source.
    PickRecord* RegisterPickSource(IPickNode* pSource, IPickAttachment* pTie, uint32_t user1, uint32_t user2,
                                   uint32_t user3);
    /// Gives the node's references and the node back, and forgets the last pick's hits, which may point at
    /// it. False for a node this picker does not hold.
    bool UnregisterPickableNode(PickRecord* pNode);
    uint32_t GetNodeCount() const { return m_nodes.GetCount(); }
    /// Nodes in registration order.
    PickRecord* GetFirstNode() const { return m_nodes.GetFirst(); }
    PickRecord* GetNextNode(PickRecord* pNode) const { return m_nodes.GetNext(pNode); }

    /// Tests the ray against every active node that the filter (when given) accepts, keeping the hits with
    /// 0 <= t <= limit. True when a hit was recorded; while disabled, whether the last pick's hits remain.
    bool Pick(const CRay& ray, float fLimit, int32_t iStopMode, const PickFilter& filter = {});
    /// The ray's direction is the whole segment: hits up to its end.
    bool PickSegment(const CRay& ray, int32_t iStopMode, const PickFilter& filter = {});
    /// Hits anywhere along the half-line.
    bool PickRay(const CRay& ray, int32_t iStopMode, const PickFilter& filter = {});
    /// Tests a ray in the node's own space against its pick mesh, recording the hits and the nearest one
    /// (one hit at most unless the stop mode is 0). True when the node was hit.
    bool TestMesh(const CRay& localRay, PickRecord* pNode, float fLimit);

    const CRay& GetRay() const { return m_ray; }
    int32_t GetStopMode() const { return m_iStopMode; }
    /// Hits in the order found.
    const std::vector<SPickHit>& GetHits() const { return m_vHits; }
    /// -1 without hits.
    int32_t GetNearestIndex() const { return m_iNearest; }
    float GetNearestDistance() const { return m_fNearestDistance; }
    /// Null without hits.
    const SPickHit* GetNearestHit() const { return m_iNearest < 0 ? nullptr : &m_vHits[m_iNearest]; }

private:
    /// The search state only.
    void ForgetHits();

    bool m_bEnabled = false;
    CRay m_ray{};
    std::vector<SPickHit> m_vHits;
    float m_fNearestDistance = kNoDistance;
    int32_t m_iNearest = -1;
    int32_t m_iStopMode = kStopNever;
    PickList m_nodes;
};

// game::CResourceClustering, one side's clustering of an AI cycle worked out on flat arrays of positions and
// member places, with only its outcome written back into the clusters.
#pragma once

#include "core/math/Vector.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
struct SAI_Resource;
class CAI_EnemyGroup;

/// The same position to the bit: what the cycle worked out for it still holds.
inline bool SameBits(const TVector2& a, const TVector2& b)
{
    return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
           std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y);
}

class CResourceClustering
{
public:
    /// Puts each resource of the side, in order, into the first cluster whose centre lies within the
    /// distance (a new one when none does; a resource alone in its cluster stays), folds every cluster with
    /// a resource that near another's centre into it and drops the empty ones. New clusters take ids from
    /// `nextId`, transient ones included. Clusters, members, centres and fight powers come out as if each
    /// step had been done on the clusters themselves; a cluster no step touched keeps its centre.
    /// The outcome hangs only on the records' addresses and positions, the clusters' ids, centres and member
    /// lists, and the distance: a run that changed nothing is not worked out again while all of these stay
    /// the same.
    void Run(const std::vector<std::unique_ptr<SAI_Resource>>& side,
             std::vector<std::unique_ptr<CAI_EnemyGroup>>& clusters, float distance, int32_t& nextId);

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    struct SCluster
    {
        std::vector<uint32_t> members; ///< entries, in the cluster's order
        std::vector<TVector2> sums;    ///< sums[k]: the first k members' positions added up in order
        TVector2 center{};
        TVector2 low{}; ///< the members' bounds as loaded, while boundsKnown
        TVector2 high{};
        int32_t id = -1;
        bool changed = false;
        bool boundsKnown = false; ///< loaded and not changed since
    };

    uint32_t EntryOf(SAI_Resource* pResource);
    uint32_t NewEntry(SAI_Resource* pResource);
    uint32_t NewCluster(int32_t id, const TVector2& center);
    void Add(uint32_t cluster, uint32_t entry);
    void Remove(uint32_t cluster, uint32_t entry);
    /// Sums again from the member at `from` on, and the centre from them.
    void Recentre(SCluster& cluster, size_t from) const;
    /// Some member lies within the distance of the point, as the clusters measure it.
    bool Reaches(const SCluster& cluster, const TVector2& point, float nearSq) const;
    void WriteBack(const SCluster& from, CAI_EnemyGroup& to) const;
    /// The inputs are, to the bit, those of the last run, which changed nothing.
    bool SameAsStill(const std::vector<std::unique_ptr<SAI_Resource>>& side,
                     const std::vector<std::unique_ptr<CAI_EnemyGroup>>& clusters, float distance) const;

    // One entry a resource: the side's, then any other a cluster holds.
    std::vector<SAI_Resource*> m_records;
    std::vector<TVector2> m_pos;
    std::vector<uint32_t> m_firstCluster; ///< the first cluster holding the entry, or kNone
    std::vector<uint32_t> m_memberships;  ///< how many times clusters hold the entry
    std::vector<SCluster> m_clusters;     ///< never shrunk, so the member lists keep their room
    uint32_t m_count = 0;                 ///< clusters in use
    // While m_still: the last run changed nothing, and the arrays above still hold its inputs as loaded.
    bool m_still = false;
    uint32_t m_sideCount = 0;
    float m_stillDistance = 0.0f;
};
} // namespace game

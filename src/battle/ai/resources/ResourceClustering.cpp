// One side's clustering on flat arrays. Every step mirrors the cluster's own operation: a changed cluster's
// centre is the mean of its members in their order (running sums kept in that order give the same bits, and
// an added member costs one addition), an emptied one's is the origin, and the fight power written back is
// the sum of the final members, which is what the cluster's last update would have left.
#include "battle/ai/resources/ResourceClustering.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/resources/AIResource.h"

#include <algorithm>
#include <bit>

namespace game
{
namespace
{
float DistanceSqClustering(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}
} // namespace

void CResourceClustering::Run(const std::vector<std::unique_ptr<SAI_Resource>>& side,
                              std::vector<std::unique_ptr<CAI_EnemyGroup>>& clusters, float distance,
                              int32_t& nextId)
{
    if (m_still && SameAsStill(side, clusters, distance))
        return;
    m_still = false;
    const float nearSq = distance * distance;
    const auto sideCount = static_cast<uint32_t>(side.size());
    m_records.resize(sideCount);
    m_pos.resize(sideCount);
    for (uint32_t i = 0; i < sideCount; ++i)
    {
        SAI_Resource* resource = side[i].get();
        resource->m_cycleSlot = i;
        m_records[i] = resource;
        m_pos[i] = resource->m_pos;
    }
    m_firstCluster.assign(sideCount, kNone);
    m_memberships.assign(sideCount, 0);
    m_count = 0;
    for (const std::unique_ptr<CAI_EnemyGroup>& cluster : clusters)
    {
        const uint32_t k = NewCluster(cluster->m_id, cluster->m_center);
        SCluster& loaded = m_clusters[k];
        // The bounds come almost free here, and spare most member loops of the merge test in a still scene.
        // A coordinate that is not a number is passed over: such a member never reaches anything.
        TVector2 low{3.4028235e38f, 3.4028235e38f};
        TVector2 high{-3.4028235e38f, -3.4028235e38f};
        for (SAI_Resource* member : cluster->m_resources)
        {
            const uint32_t entry = EntryOf(member);
            loaded.members.push_back(entry);
            ++m_memberships[entry];
            if (m_firstCluster[entry] == kNone) // clusters load in order: an earlier one stays first
                m_firstCluster[entry] = k;
            const TVector2 pos = m_pos[entry];
            low = {std::min(low.x, pos.x), std::min(low.y, pos.y)};
            high = {std::max(high.x, pos.x), std::max(high.y, pos.y)};
        }
        loaded.low = low;
        loaded.high = high;
        loaded.boundsKnown = true;
        // An untouched cluster keeps the centre it had; its sums are made when a step first needs them.
    }
    const uint32_t existing = m_count;

    for (uint32_t entry = 0; entry < sideCount; ++entry)
    {
        const uint32_t current = m_firstCluster[entry];
        if (current != kNone && m_clusters[current].members.size() == 1)
            continue;
        // "Not farther", as the clusters were always tested: a NaN distance counts as near.
        uint32_t target = kNone;
        for (uint32_t k = 0; k < m_count; ++k)
            if (!(DistanceSqClustering(m_clusters[k].center, m_pos[entry]) > nearSq))
            {
                target = k;
                break;
            }
        if (target != kNone && target == current)
            continue;
        if (target == kNone)
            target = NewCluster(nextId++, {});
        if (current != kNone)
            Remove(current, entry);
        Add(target, entry);
    }

    for (uint32_t a = 0; a < m_count; ++a)
        for (uint32_t b = 0; b < m_count; ++b)
        {
            SCluster& into = m_clusters[a];
            SCluster& from = m_clusters[b];
            if (a == b || from.members.empty() || !Reaches(into, from.center, nearSq))
                continue;
            const size_t end = into.members.size();
            into.members.insert(into.members.end(), from.members.begin(), from.members.end());
            Recentre(into, end);
            from.members.clear();
            Recentre(from, 0);
        }

    bool still = m_count == existing;
    for (uint32_t k = 0; still && k < existing; ++k)
        still = !m_clusters[k].changed && !m_clusters[k].members.empty();
    if (still)
    {
        // Nothing was written: the loaded arrays are this run's inputs, and the same inputs do nothing again.
        m_still = true;
        m_sideCount = sideCount;
        m_stillDistance = distance;
        return;
    }
    for (uint32_t k = 0; k < existing; ++k)
        if (m_clusters[k].members.empty())
            clusters[k].reset();
        else if (m_clusters[k].changed)
            WriteBack(m_clusters[k], *clusters[k]);
    for (uint32_t k = existing; k < m_count; ++k)
    {
        if (m_clusters[k].members.empty())
            continue;
        auto cluster = std::make_unique<CAI_EnemyGroup>();
        cluster->Init(m_clusters[k].id);
        WriteBack(m_clusters[k], *cluster);
        clusters.push_back(std::move(cluster));
    }
    std::erase_if(clusters,
                  [](const std::unique_ptr<CAI_EnemyGroup>& cluster) { return cluster == nullptr; });
}

bool CResourceClustering::SameAsStill(const std::vector<std::unique_ptr<SAI_Resource>>& side,
                                      const std::vector<std::unique_ptr<CAI_EnemyGroup>>& clusters,
                                      float distance) const
{
    if (side.size() != m_sideCount || clusters.size() != m_count ||
        std::bit_cast<uint32_t>(distance) != std::bit_cast<uint32_t>(m_stillDistance))
        return false;
    for (uint32_t i = 0; i < m_sideCount; ++i)
        if (side[i].get() != m_records[i])
            return false;
    // The member lists first: every entry from outside the side came from one, so while they match, its
    // record is one a cluster still holds.
    for (uint32_t k = 0; k < m_count; ++k)
    {
        const CAI_EnemyGroup& cluster = *clusters[k];
        const SCluster& held = m_clusters[k];
        if (cluster.m_id != held.id || !SameBits(cluster.m_center, held.center) ||
            cluster.m_resources.size() != held.members.size())
            return false;
        for (size_t n = 0; n < held.members.size(); ++n)
            if (cluster.m_resources[n] != m_records[held.members[n]])
                return false;
    }
    for (size_t entry = 0; entry < m_records.size(); ++entry)
        if (!SameBits(m_records[entry]->m_pos, m_pos[entry]))
            return false;
    return true;
}

uint32_t CResourceClustering::EntryOf(SAI_Resource* pResource)
{
    const uint32_t slot = pResource->m_cycleSlot;
    if (slot < m_records.size() && m_records[slot] == pResource)
        return slot;
    return NewEntry(pResource);
}

uint32_t CResourceClustering::NewEntry(SAI_Resource* pResource)
{
    // A member from outside the side: it counts in centres and distances all the same.
    const auto entry = static_cast<uint32_t>(m_records.size());
    pResource->m_cycleSlot = entry;
    m_records.push_back(pResource);
    m_pos.push_back(pResource->m_pos);
    m_firstCluster.push_back(kNone);
    m_memberships.push_back(0);
    return entry;
}

uint32_t CResourceClustering::NewCluster(int32_t id, const TVector2& center)
{
    if (m_count == m_clusters.size())
        m_clusters.emplace_back();
    SCluster& cluster = m_clusters[m_count];
    cluster.members.clear();
    cluster.sums.assign(1, TVector2{});
    cluster.center = center;
    cluster.id = id;
    cluster.changed = false;
    cluster.boundsKnown = false;
    return m_count++;
}

void CResourceClustering::Add(uint32_t cluster, uint32_t entry)
{
    SCluster& to = m_clusters[cluster];
    to.members.push_back(entry);
    ++m_memberships[entry];
    m_firstCluster[entry] = std::min(m_firstCluster[entry], cluster);
    Recentre(to, to.members.size() - 1);
}

void CResourceClustering::Remove(uint32_t cluster, uint32_t entry)
{
    std::vector<uint32_t>& members = m_clusters[cluster].members;
    const auto found = std::find(members.begin(), members.end(), entry);
    size_t from = members.size();
    if (found != members.end())
    {
        from = static_cast<size_t>(found - members.begin());
        members.erase(found);
        --m_memberships[entry];
        if (m_firstCluster[entry] == cluster)
        {
            // Held twice, the entry's first cluster is the next one holding it.
            m_firstCluster[entry] = kNone;
            for (uint32_t k = cluster; k < m_count && m_memberships[entry] != 0; ++k)
                if (std::find(m_clusters[k].members.begin(), m_clusters[k].members.end(), entry) !=
                    m_clusters[k].members.end())
                {
                    m_firstCluster[entry] = k;
                    break;
                }
        }
    }
    Recentre(m_clusters[cluster], from);
}

void CResourceClustering::Recentre(SCluster& cluster, size_t from) const
{
    cluster.changed = true;
    cluster.boundsKnown = false;
    const size_t count = cluster.members.size();
    // Sums past `from` are out of date; those not made yet are made now, from unchanged members.
    cluster.sums.resize(std::min(cluster.sums.size(), from + 1));
    for (size_t k = cluster.sums.size() - 1; k < count; ++k)
    {
        const TVector2 sum = cluster.sums.back();
        const TVector2& pos = m_pos[cluster.members[k]];
        cluster.sums.push_back({sum.x + pos.x, sum.y + pos.y});
    }
    if (count == 0)
    {
        cluster.center = {};
        return;
    }
    const TVector2 sum = cluster.sums.back();
    const float n = static_cast<float>(count);
    cluster.center = {sum.x / n, sum.y / n};
}

bool CResourceClustering::Reaches(const SCluster& cluster, const TVector2& point, float nearSq) const
{
    // The clusters' own test: the least squared distance of a member, from the largest float on and NaNs
    // passed over, not above nearSq. Any member not above it settles that.
    if (!(3.4028235e38f > nearSq))
        return true;
    // Rounding is monotonic, infinities included: the squared distance to the members' bounds, by the same
    // operations, is never more than a member's, so bounds beyond reach settle it for every member. A point
    // that is not a number falls through to the members, none of which it reaches.
    if (cluster.boundsKnown)
    {
        const TVector2& low = cluster.low;
        const TVector2& high = cluster.high;
        const float dx = point.x < low.x ? low.x - point.x : (point.x > high.x ? high.x - point.x : 0.0f);
        const float dz = point.y < low.y ? low.y - point.y : (point.y > high.y ? high.y - point.y : 0.0f);
        if (dx * dx + dz * dz > nearSq)
            return false;
    }
    for (const uint32_t entry : cluster.members)
    {
        const float dx = m_pos[entry].x - point.x;
        const float dz = m_pos[entry].y - point.y;
        if (dx * dx + dz * dz <= nearSq)
            return true;
    }
    return false;
}

void CResourceClustering::WriteBack(const SCluster& from, CAI_EnemyGroup& to) const
{
    to.m_resources.clear();
    for (const uint32_t entry : from.members)
        to.m_resources.push_back(m_records[entry]);
    to.m_center = from.center;
    to.m_fightPower = SumFightPower(to.m_resources);
}
} // namespace game

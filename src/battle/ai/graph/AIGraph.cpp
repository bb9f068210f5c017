// The battle AI's graph: node lookups, the route search over the links and the terrain survey.
#include "battle/ai/graph/AIGraph.h"

#include "battle/ai/resources/AIResource.h"
#include "battle/troops/common/TroopFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace game
{
CAI_GraphNode::CAI_GraphNode() = default;
CAI_GraphNode::~CAI_GraphNode() = default;

void CAI_GraphNode::AddResource(SAI_Resource* pResource)
{
    if ((pResource->m_flg & SAI_Resource::kEnemy) != 0)
        m_enemyResources.push_back(pResource);
    else
        m_resources.push_back(pResource);
}

void CAI_GraphNode::RemoveResource(SAI_Resource* pResource)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found != m_resources.end())
        m_resources.erase(found);
}

CAI_Graph::CAI_Graph() = default;
CAI_Graph::~CAI_Graph() = default;

CAI_GraphNode* CAI_Graph::FindNode(int32_t id) const
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        if (node->m_id == id)
            return node.get();
    return nullptr;
}

bool CAI_Graph::CanSearchPaths() const
{
    return !m_nodos.empty();
}

bool CAI_Graph::FindPath(const CAI_GraphNode& from, const CAI_GraphNode& to, float& length) const
{
    length = 0.0f;
    const size_t count = m_nodos.size();
    std::unordered_map<int32_t, size_t> indexById;
    indexById.reserve(count);
    size_t start = count;
    size_t goal = count;
    for (size_t i = 0; i < count; ++i)
    {
        indexById.emplace(m_nodos[i]->m_id, i);
        if (m_nodos[i].get() == &from)
            start = i;
        if (m_nodos[i].get() == &to)
            goal = i;
    }
    if (start == count || goal == count)
        return false;

    // Dijkstra over centre-to-centre steps; the graphs hold a few hundred nodes at most.
    constexpr float kUnreached = std::numeric_limits<float>::max();
    std::vector<float> best(count, kUnreached);
    std::vector<bool> done(count, false);
    best[start] = 0.0f;
    for (;;)
    {
        size_t current = count;
        for (size_t i = 0; i < count; ++i)
            if (!done[i] && best[i] < kUnreached && (current == count || best[i] < best[current]))
                current = i;
        if (current == count)
            return false;
        if (current == goal)
        {
            length = best[goal];
            return true;
        }
        done[current] = true;
        const CAI_GraphNode& node = *m_nodos[current];
        for (const int32_t link : node.m_links)
        {
            const auto found = indexById.find(link);
            if (found == indexById.end() || done[found->second])
                continue;
            const TVector2& a = node.m_center.pos;
            const TVector2& b = m_nodos[found->second]->m_center.pos;
            const float step = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
            best[found->second] = std::min(best[found->second], best[current] + step);
        }
    }
}

void CAI_Graph::LeaveGraphNode(SAI_Resource& resource)
{
    if (resource.m_node != nullptr)
        resource.m_node->RemoveResource(&resource);
}

void CAI_Graph::MeasureTerrainHeights(const IGroundSource* ground, float& minimum, float& maximum,
                                      float& mean)
{
    constexpr int kSide = 50;
    minimum = std::numeric_limits<float>::max();
    maximum = -std::numeric_limits<float>::max();
    double sum = 0.0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
        {
            const TVector2 point{750.0f + 1500.0f * static_cast<float>(i),
                                 750.0f + 1500.0f * static_cast<float>(j)};
            const float height = GetTerrainHeight(ground, point);
            minimum = std::min(minimum, height);
            maximum = std::max(maximum, height);
            sum += static_cast<double>(height);
        }
    mean = static_cast<float>(sum / (kSide * kSide));
}
} // namespace game

// The battle AI's graph.
#include "battle/ai/graph/AIGraph.h"

#include "battle/ai/resources/AIResource.h"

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

void CAI_GraphNode::RemoveResource(SAI_Resource*) {}

CAI_Graph::CAI_Graph() = default;
CAI_Graph::~CAI_Graph() = default;

CAI_GraphNode* CAI_Graph::FindNode(int32_t) const
{
    return nullptr;
}

bool CAI_Graph::CanSearchPaths() const
{
    return !m_nodos.empty();
}

bool CAI_Graph::FindPath(const CAI_GraphNode&, const CAI_GraphNode&, float& length) const
{
    length = 0.0f;
    return false;
}

void CAI_Graph::LeaveGraphNode(SAI_Resource&) {}

void CAI_Graph::MeasureTerrainHeights(const IGroundSource*, float& minimum, float& maximum, float& mean)
{
    minimum = maximum = mean = 0.0f;
}
} // namespace game

// A computer battle player for tests of the battle AI's queries: the real player record with a resource and
// an interest list and a small graph of its own, made current for as long as the fake lives.
#pragma once

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/battalion/TropaBase.h"

#include <memory>
#include <vector>

class CFakeAIPlayer
{
public:
    /// The player joins the process tree under the parent; the tree frees it.
    explicit CFakeAIPlayer(CProc* pParent, game::CNavMap* pNavMap = nullptr)
        : m_pPlayer(new game::CAI_Player(pParent))
    {
        m_pContext = &m_pPlayer->m_context;
        m_pPlayer->m_graph = std::make_unique<game::CAI_Graph>();
        m_pContext->graph = m_pPlayer->m_graph.get();
        m_pContext->resourceManager = &m_Resources;
        m_pContext->interestManager = &m_Interests;
        m_pContext->navMap = pNavMap;
        game::SetCurrentAIContext(m_pContext);
    }
    ~CFakeAIPlayer()
    {
        if (game::GetCurrentAIContext() == m_pContext)
            game::ClearCurrentAIContext();
    }
    CFakeAIPlayer(const CFakeAIPlayer&) = delete;
    CFakeAIPlayer& operator=(const CFakeAIPlayer&) = delete;

    game::CAI_Player& Player() const { return *m_pPlayer; }
    game::CAI_Graph& Graph() const { return *m_pPlayer->m_graph; }

    /// An own resource of the battalion (none: a resource without one, under the identifier given).
    game::SAI_Resource& AddResource(CTropaBase* pTropa, uint32_t id = 0)
    {
        auto& resource = *m_Resources.m_resources.emplace_back(std::make_unique<game::SAI_Resource>());
        resource.m_ptrTropa = pTropa;
        resource.m_idTropa = pTropa != nullptr ? pTropa->m_svcDatosTropa.m_uIDTropa : id;
        return resource;
    }
    /// The agent of the class for the resource.
    template <class T> T& GiveAgent(game::SAI_Resource& resource)
    {
        auto agent = std::make_unique<T>();
        T& out = *agent;
        resource.m_pTroop = std::move(agent);
        return out;
    }
    std::vector<game::SAI_Resource*> Resources() const
    {
        std::vector<game::SAI_Resource*> out;
        for (const auto& resource : m_Resources.m_resources)
            out.push_back(resource.get());
        return out;
    }

    game::CAI_Interes& AddInterest(int32_t kind, float priority, const TVector2& pos, int32_t element = -1,
                                   bool secondary = true)
    {
        auto& list = secondary ? m_Interests.m_secondaryInterests : m_Interests.m_interests;
        auto& interest = *list.emplace_back(std::make_unique<game::CAI_Interes>());
        interest.m_id = m_Interests.m_nextValidId++;
        interest.m_type = kind;
        interest.m_priority = priority;
        interest.m_pos = pos;
        interest.m_data.m_idElement = element;
        interest.m_data.m_pos = pos;
        return interest;
    }
    /// A strategic zone with the script's priority and direction.
    game::CAI_Interes& AddStrategicZone(const TVector2& pos, float priority, float angle = 0.0f)
    {
        game::CAI_Interes& zone = AddInterest(game::TI_ZONA_ESTRATEGICA, 0.0f, pos);
        zone.m_fStrategicPriority = priority;
        zone.m_fStrategicAngle = angle;
        return zone;
    }
    std::vector<game::CAI_Interes*> Interests() const { return m_pPlayer->GetInterests(); }

    /// A node with that outline (its centre the mean of the points) and links.
    game::CAI_GraphNode& AddNode(int32_t id, std::vector<TVector2> shape, std::vector<int32_t> links = {})
    {
        auto& node = *Graph().m_nodos.emplace_back(std::make_unique<game::CAI_GraphNode>());
        node.m_id = id;
        node.m_bInit = true;
        TVector2 sum{};
        for (const TVector2& p : shape)
            sum = {sum.x + p.x, sum.y + p.y};
        const float n = shape.empty() ? 1.0f : static_cast<float>(shape.size());
        node.m_center.pos = {sum.x / n, sum.y / n};
        node.m_shape = std::move(shape);
        node.m_links = std::move(links);
        return node;
    }
    /// An axis-aligned square node of that side with its lower corner at (x, z).
    game::CAI_GraphNode& AddSquareNode(int32_t id, float x, float z, float side,
                                       std::vector<int32_t> links = {})
    {
        return AddNode(id, {{x, z}, {x + side, z}, {x + side, z + side}, {x, z + side}}, std::move(links));
    }

private:
    game::CAI_Player* m_pPlayer;
    game::SAI_Context* m_pContext;
    game::CAI_ResourceManager m_Resources;
    game::CAI_InterestManager m_Interests;
};

// Services and small helpers of the attacking and pass-holding objectives.
#include "battle/ai/objectives/ObjectiveSupport.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/BattleMapData.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>

namespace game
{
// Gives objectives access to the current AI context and the steps they share. The context is
// looked up again on each call, and a missing one yields null, zero, an empty table or an
// unlocated point, so callers must handle those results.
CAI_ResourceManager* CurrentResourceManager()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->resourceManager : nullptr;
}

CNavMap* CurrentNavMap()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->navMap : nullptr;
}

const svcDatosAIBatalla* CurrentTuning()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->tuning : nullptr;
}

uint32_t LogicStepsPerSecond()
{
    return GetGameTimer().GetRate();
}

uint32_t CurrentDifficulty()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr && context->battleData != nullptr ? context->battleData->GetDifficulty() : 0;
}

TPosMundo LocateForGroup(const TVector2& point, uint32_t mask)
{
    CNavMap* map = CurrentNavMap();
    return map != nullptr ? map->Locate(point, mask) : TPosMundo{point, nullptr};
}

// Without a graph the point is only located, not moved, so it may lie on ground the troops cannot
// pass.
TPosMundo PlaceOnGraph(const TVector2& point, uint32_t mask)
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->graph != nullptr)
        return context->graph->SnapToNavMap(point, mask);
    return LocateForGroup(point, mask);
}

std::vector<float> ZeroSectorCosts()
{
    const CNavMap* map = CurrentNavMap();
    if (map == nullptr)
        return {};
    // The size is that of the map at this moment; a table kept while the sector count changes no
    // longer fits the indices.
    return std::vector<float>(map->GetSectors().size(), 0.0f);
}

void ForgetInCombatAndGroup(CAI_Objective& objective, SAI_Resource* pResource)
{
    if (objective.m_combat != nullptr)
        objective.m_combat->ForgetResource(pResource);
    if (objective.m_group == nullptr)
        return;
    // The combat group was told first, on its own, since an objective may have either group
    // without the other.
    objective.m_group->RemoveResource(pResource);
    if (!objective.m_group->m_resources.empty())
        return;
    if (CAI_ResourceManager* resources = CurrentResourceManager())
        resources->DeleteGroup(objective.m_group);
    // Cleared even when no resource manager was there to delete the group, so the objective never
    // keeps an emptied one.
    objective.m_group = nullptr;
}
} // namespace game

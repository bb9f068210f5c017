// The battle-AI natives about the ground around an interest: its graph node's buildings and objective, the
// map's border, and the one interest the script places itself.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/script/ScriptHost.h"

#include <algorithm>
#include <memory>

namespace game
{
namespace
{
/// The fortress assault's interest stands at this fixed point of its battlefield.
constexpr TVector2 kSanPetersburgoPos{50000.0f, 35000.0f};
/// Buildings this near an interest count as its terrain.
constexpr float kTerrainReachSq = 16000000.0f;
/// Building type counted apart by interest_GetTerrain.
constexpr uint32_t kBuildingTypeApart = 4;

/// The interest argument and its graph node; false for a bad argument, a null node when it has none.
bool InterestNode(const VariantList& args, CAI_Interes*& interest, const CAI_GraphNode*& node)
{
    // `ok` and `index` are handed on by reference, so the reader reports a bad argument through
    // `ok` rather than through its return value.
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    // On this path `node` isn't written, so callers start it as null and must test the result
    // before they use either output.
    if (!ok)
        return false;
    const SAI_Context* context = GetCurrentAIContext();
    // The node is looked up by the id stored in the interest. A missing graph gives a null node,
    // yet the function still returns true, so callers have to test `node` apart from the result.
    node = context->graph != nullptr ? context->graph->FindNode(interest->m_data.m_idNodo) : nullptr;
    return true;
}
} // namespace

// Pushes true only when the interest's node is marked as a map objective and its sub-condition
// holds for the running side. Every other path leaves the default false, and one result is pushed
// in all cases.
int ScriptAccomplishedObjective(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    const CAI_GraphNode* node = nullptr;
    bool accomplished = false;
    uint32_t side = 0;
    const SAI_Context* context = GetCurrentAIContext();
    // The order of the tests matters: `InterestNode` fills `node` before its members are read, and
    // `CurrentSide` must succeed before `side` is used below. The initial 0 is therefore never
    // evaluated as a side.
    if (InterestNode(args, interest, node) && node != nullptr && node->m_bObjetivoMapa &&
        context->victoryConditions != nullptr && CurrentSide(side))
        accomplished = context->victoryConditions->EvaluateSubCondition(node->m_subCondicion, side);
    CScriptHost::Get()->PushReturnBool(accomplished);
    return 1;
}

int ScriptInterestGetTerrain(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    const CAI_GraphNode* node = nullptr;
    int32_t modules = 0;
    int32_t modulesApart = 0;
    int32_t heights = 0;
    if (InterestNode(args, interest, node))
    {
        // An interest without a node keeps both building counts at 0, but its near heights are
        // still counted further down.
        if (node != nullptr)
            for (const std::unique_ptr<CAI_GraphNodeElement>& element : node->m_elements)
            {
                const auto* building = element->type == kElementBuilding
                                           ? dynamic_cast<const CAI_Building*>(element.get())
                                           : nullptr;
                if (building == nullptr)
                    continue;
                // Distance is taken on the ground plane: the building's position has its ground
                // axes in x and z, while the interest's flat position keeps the second one in y. A
                // building's height plays no part.
                const float dx = building->m_pos.x - interest->m_pos.x;
                const float dz = building->m_pos.z - interest->m_pos.y;
                // Squared values are compared, which saves the root; the reach is 4000. Offsets of
                // 3000 and 2000 give 13,000,000 and count, while 4000 and 0 give exactly
                // 16,000,000 and are left out.
                if (dx * dx + dz * dz >= kTerrainReachSq)
                    continue;
                // A building weighs as many points as it has modules, and at least one, so one
                // with an empty module list still shows up in the total.
                const auto count = std::max<int32_t>(1, static_cast<int32_t>(building->m_modules.size()));
                (building->m_TipoEdificio == kBuildingTypeApart ? modulesApart : modules) += count;
            }
        for (const CAI_Interes* nearInterest : interest->getNearInterests())
            if (nearInterest != nullptr && nearInterest->m_type == TI_ZONA_ELEVADA)
                ++heights;
    }
    // The script receives the results by position: ordinary modules, modules of the type counted
    // apart, then heights. The returned 3 must match the number of pushes.
    CScriptHost& host = *CScriptHost::Get();
    host.PushReturnInt(modules);
    host.PushReturnInt(modulesApart);
    host.PushReturnInt(heights);
    return 3;
}

int ScriptInterestCreateSanPetersburgo(const VariantList& args)
{
    static_cast<void>(args);
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->interestManager != nullptr)
        context->interestManager->CreateInterest(TI_SAN_PETERSBURGO, -1, -1, -1, kSanPetersburgoPos, false);
    // Nothing is pushed, so the script gets no result whether or not the interest was created.
    return 0;
}

int ScriptInterestDistMapBorder(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    const CAI_GraphNode* node = nullptr;
    float distance = 0.0f;
    const SAI_Context* context = GetCurrentAIContext();
    if (InterestNode(args, interest, node) && context->navMap != nullptr)
    {
        const CNavMap& map = *context->navMap;
        // The size of a grid cell is a power of two given by its shift, so columns and rows times
        // this size give the map's extent in world units.
        const auto cell = static_cast<float>(1u << CNavMap::kCellShift);
        const float width = static_cast<float>(map.GetGridColumns()) * cell;
        const float height = static_cast<float>(map.GetGridRows()) * cell;
        const TVector2& pos = interest->m_pos;
        // The nearest of the four edges wins. On a map of 60000 by 40000, the point (50000, 35000)
        // gives min(50000, 10000, 35000, 5000) = 5000. A point beyond an edge gives a negative
        // value, and a bad argument or a missing map leaves 0.
        distance = std::min({pos.x, width - pos.x, pos.y, height - pos.y});
    }
    CScriptHost::Get()->PushReturnFloat(distance);
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"

// The battle-AI natives about the battlefield: the map number, routes past a point, and the map objectives
// and victory conditions of the running player's side.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "battle/map/BattleMapData.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "core/script/ScriptHost.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace game
{
namespace
{
/// What artillery may cross: the routes that decide which side of a point an enemy stands on.
constexpr uint32_t kArtilleryMask = 0xDE3FF;
/// Victory-condition kinds that are about places and buildings rather than annihilation.
constexpr uint32_t kZoneProtection = 2;
constexpr uint32_t kBuildingDestruction = 3;
constexpr uint32_t kBuildingProtection = 4;

/// The victory-condition groups of the running player's side; null outside a player's step.
const TListaObjetivos* SideObjectives()
{
    const SAI_Context* context = GetCurrentAIContext();
    uint32_t side = 0;
    // `CurrentSide` is asked last and fills `side`; if it fails, the null return keeps the initial
    // 0 from being taken for a real side.
    if (context == nullptr || context->battleData == nullptr || !CurrentSide(side))
        return nullptr;
    // The address of the battle data's own list, not a copy: callers only read it and must not
    // keep it beyond the battle data's life. A non-null result also proves that the context
    // exists, which `MapObjectivesWith` relies on.
    return &context->battleData->GetObjectives(side);
}

/// The name of the map objective an interest's graph node holds; false when it has no node.
bool NodeName(const CAI_Interes& interest, std::string& out)
{
    // `out` is written only on success, so callers must look at the result before they use the
    // name.
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_GraphNode* node = context != nullptr && context->graph != nullptr
                                    ? context->graph->FindNode(interest.m_data.m_idNodo)
                                    : nullptr;
    if (node == nullptr)
        return false;
    out = node->m_subCondicion.ZoneName();
    return true;
}

// Only zone-protection entries are compared; a sub-condition of another kind doesn't match, even
// with the same name.
bool NamesZone(const TObjetivo& group, const std::string& name)
{
    return std::any_of(
        group.begin(), group.end(),
        [&](const sSubCondicion& sub) { return sub.m_Tipo == kZoneProtection && sub.ZoneName() == name; });
}

/// The map objectives that share a victory-condition group with the interest's; a group that also names
/// the excluded objective is passed over.
void MapObjectivesWith(const CAI_Interes& interest, const std::string* excluded, std::vector<void*>& out)
{
    const SAI_Context* context = GetCurrentAIContext();
    const TListaObjetivos* groups = SideObjectives();
    std::string name;
    // `groups` is tested before `context->interestManager`, since a non-null group list implies a
    // context. `NodeName` comes last because it fills `name`, which the search below needs.
    if (interest.m_type != TI_OBJETIVO_MAPA || groups == nullptr || context->interestManager == nullptr ||
        !NodeName(interest, name))
        return;
    std::vector<std::string> partners;
    // Only the first group that qualifies is used, so the order of the groups matters. With groups
    // {A, B} and {A, C}, interest A gets partner B; with B excluded the first group is passed over
    // and the partner is C. If the excluded name is A itself, no group qualifies and the result is
    // empty.
    for (const TObjetivo& group : *groups)
    {
        if (!NamesZone(group, name) || (excluded != nullptr && NamesZone(group, *excluded)))
            continue;
        for (const sSubCondicion& sub : group)
            if (sub.m_Tipo == kZoneProtection && sub.ZoneName() != name)
                partners.push_back(sub.ZoneName());
        break;
    }
    // Turns the partner names back into interests. Only the manager's primary list is searched,
    // and the results follow its order rather than that of the group.
    for (const std::unique_ptr<CAI_Interes>& other : context->interestManager->m_interests)
    {
        std::string otherName;
        // The interest itself is recognised by address and left out. The cheap type test comes
        // before `NodeName`, which has to look up a graph node and copy a string.
        if (other.get() != &interest && other->m_type == TI_OBJETIVO_MAPA && NodeName(*other, otherName) &&
            std::find(partners.begin(), partners.end(), otherName) != partners.end())
            out.push_back(other.get());
    }
}

// The shared body of the two map-objective natives; the flag decides whether the interest whose id
// the script stored in `randomVar` rules out groups. A table is pushed in every case, empty for a
// bad argument.
int PushMapObjectives(const VariantList& args, bool excludeRandom)
{
    CAI_Interes* interest = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    std::vector<void*> result;
    if (ok)
    {
        std::string excluded;
        bool hasExcluded = false;
        const SAI_Context* context = GetCurrentAIContext();
        if (excludeRandom && context->battleManager != nullptr && context->interestManager != nullptr)
        {
            const SVariant stored = context->battleManager->GetVar("randomVar");
            // A variable that isn't a number becomes -1, which the range test below rejects, so no
            // interest is looked up.
            const double id = stored.IsNumber() ? stored.GetNumber() : -1.0;
            // The range is checked before the cast because converting a double that doesn't fit in
            // an `int32_t` is undefined. The cast drops the fraction: 12.7 looks up interest 12.
            const CAI_Interes* chosen = id >= 0.0 && id <= 2147483647.0
                                            ? context->interestManager->FindInterest(static_cast<int32_t>(id))
                                            : nullptr;
            // An exclusion applies only if the stored id leads to an interest and that interest
            // has a node; otherwise the search runs just as it does without one.
            hasExcluded = chosen != nullptr && NodeName(*chosen, excluded);
        }
        MapObjectivesWith(*interest, hasExcluded ? &excluded : nullptr, result);
    }
    CScriptHost::Get()->PushReturnPointerTable(result);
    return 1;
}

/// Plans a route of artillery between two located points; false when there is none.
bool Route(CPathPlanner& planner, const TPosMundo& from, const TPosMundo& to, CPath& path)
{
    // The planner writes into the caller's path, and callers read its length and points only after
    // a true result. The mask is the same one used to locate the end points, so both steps agree
    // on what ground is passable.
    SPathQuery query;
    query.uMask = kArtilleryMask;
    return planner.Start(from, to, &path, query);
}
} // namespace

// For "mapa07x" the characters before the final x are 0 and 7, giving 7. A name whose digits are
// 00 gives 0 as well, the same as a name with no number.
int MapNumberFromName(const std::string& name)
{
    // Without this test the unsigned `size() - 3` below would wrap around for short names and
    // index far outside the string.
    if (name.size() < 3)
        return 0;
    const char tens = name[name.size() - 3];
    const char units = name[name.size() - 2];
    if (tens < '0' || tens > '9' || units < '0' || units > '9')
        return 0;
    return (tens - '0') * 10 + (units - '0');
}

int ScriptGetMap(const VariantList& args)
{
    static_cast<void>(args);
    const SAI_Context* context = GetCurrentAIContext();
    const char* name = context != nullptr && context->scenario != nullptr
                           ? context->scenario->GetLoadedName().Text()
                           : nullptr;
    // The null test is needed because building a `std::string` from a null pointer is undefined;
    // without a scenario the number is 0.
    const int number = name != nullptr ? MapNumberFromName(name) : 0;
    // The script receives one table holding one number. The list starts with the array's size and
    // the elements follow, the same layout `FilterInterests` reads back from the script, which is
    // why two variants count as one result.
    CScriptHost::Get()->PushReturnVariantList({SVariant(SArraySize{1}), SVariant(number)});
    return 1;
}

// Takes two points A and B and sorts the enemy's troops by which of them they reach by the shorter
// route. Pushes the members nearer A, those nearer B, and those whose route to B passes through
// A's sector. Only the route to B is tested for this, so swapping the points changes the third
// number.
int ScriptBridgeInTheMiddle(const VariantList& args)
{
    float x1 = 0.0f;
    float z1 = 0.0f;
    float x2 = 0.0f;
    float z2 = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(x1, args, ok, index);
    ScriptArgGetFloat(z1, args, ok, index);
    ScriptArgGetFloat(x2, args, ok, index);
    ScriptArgGetFloat(z2, args, ok, index);
    int32_t toA = 0;
    int32_t toB = 0;
    int32_t crossing = 0;
    const SAI_Context* context = GetCurrentAIContext();
    if (ok && context != nullptr && context->navMap != nullptr && context->resourceManager != nullptr)
    {
        CNavMap& map = *context->navMap;
        const TPosMundo a = map.Locate({x1, z1}, kArtilleryMask);
        const TPosMundo b = map.Locate({x2, z2}, kArtilleryMask);
        // One planner serves all the groups, so it is bound to the map once, before the loop.
        CPathPlanner planner;
        planner.Reset(&map);
        for (const std::unique_ptr<CAI_EnemyGroup>& group : context->resourceManager->m_enemyGroups)
        {
            // Groups are weighted by their number of resources, and an empty one is skipped before
            // any route is planned for it.
            const auto members = static_cast<int32_t>(group->m_resources.size());
            if (members == 0)
                continue;
            const TPosMundo centre = map.Locate(group->m_center, kArtilleryMask);
            CPath pathA;
            CPath pathB;
            const bool foundA = Route(planner, centre, a, pathA);
            const bool foundB = Route(planner, centre, b, pathB);
            // With both routes found, the shorter decides, and equal lengths go to B. If only one
            // point can be reached, the group counts for that one and never as crossing; if
            // neither can, it counts nowhere.
            if (foundA && foundB)
            {
                (pathA.m_len < pathB.m_len ? toA : toB) += members;
                // Crossing is counted on top of the nearer side. A group of 5 with a length of 300
                // to A and 700 to B through A's sector adds 5 to A's count and 5 to crossing. The
                // null test keeps an unlocated A from matching route points that have no sector
                // either.
                const bool throughA = a.sec != nullptr &&
                                      std::any_of(pathB.m_puntosRuta.begin(), pathB.m_puntosRuta.end(),
                                                  [&](const TPosMundo& point) { return point.sec == a.sec; });
                if (throughA)
                    crossing += members;
            }
            else if (foundA)
                toA += members;
            else if (foundB)
                toB += members;
        }
    }
    CScriptHost& host = *CScriptHost::Get();
    host.PushReturnInt(toA);
    host.PushReturnInt(toB);
    host.PushReturnInt(crossing);
    return 3;
}

int ScriptNumMapObjectives(const VariantList& args)
{
    static_cast<void>(args);
    const SAI_Context* context = GetCurrentAIContext();
    const bool known = context != nullptr && context->victoryConditions != nullptr;
    // The count is of primary interests of the map-objective kind, not of entries in the victory
    // conditions; those only have to exist for the count to be made.
    CScriptHost::Get()->PushReturnInt(known ? CountPrimaryInterests(TI_OBJETIVO_MAPA) : 0);
    return 1;
}

int ScriptIsTotalVictory(const VariantList& args)
{
    static_cast<void>(args);
    // The answer starts as true and stays so when the side has no groups or when no player's step
    // is running.
    bool annihilationOnly = true;
    const TListaObjetivos* groups = SideObjectives();
    for (size_t g = 0; groups != nullptr && g < groups->size(); ++g)
    {
        // A single condition of one of the three place or building kinds, in any group, turns the
        // answer false, even if another group could be met by annihilation alone.
        for (const sSubCondicion& sub : (*groups)[g])
            if (sub.m_Tipo == kZoneProtection || sub.m_Tipo == kBuildingDestruction ||
                sub.m_Tipo == kBuildingProtection)
                annihilationOnly = false;
    }
    CScriptHost::Get()->PushReturnBool(annihilationOnly);
    return 1;
}

int ScriptGetMapObjectives(const VariantList& args)
{
    // No group is excluded here, so `randomVar` isn't read.
    return PushMapObjectives(args, false);
}

int ScriptGetMapObjectives36(const VariantList& args)
{
    // Differs from `ScriptGetMapObjectives` only once `randomVar` holds the id of an interest with
    // a graph node; until then both give the same table.
    return PushMapObjectives(args, true);
}
} // namespace game

#include "platform/Safeguards.h"

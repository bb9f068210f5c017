// The battle-AI natives that read and steer one interest: its kind, place, chosen resources and flags.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "core/script/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game
{
namespace
{
// The largest finite float, used as the answer when there is nothing to measure, so that a script
// looking for the smallest distance doesn't pick such an interest over a real one.
constexpr float kScriptNoDistance = 3.4028235e38f;

// Both points are flat map positions; their y is the second ground axis, not height.
float DistanceScript(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return std::sqrt(dx * dx + dz * dz);
}

/// The interest argument; null for a bad argument.
CAI_Interes* InterestOf(const VariantList& args)
{
    // Callers get a single null to test: whatever the reader left in `interest` is dropped when
    // `ok` is false.
    CAI_Interes* interest = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    return ok ? interest : nullptr;
}

/// The interest and the resource arguments; false for a bad one.
bool InterestAndResource(const VariantList& args, CAI_Interes*& interest, SAI_Resource*& resource)
{
    // Both readers share `ok` and `index`, so the calls must stay in the order in which the script
    // passes its arguments: interest first, resource second. The outputs may be used only when the
    // result is true.
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    ScriptArgGetResource(resource, args, ok, index);
    return ok;
}

// A template because it serves both a list of plain pointers (the chosen resources) and a list of
// owning pointers (the enemy's). Resources at distances 5 and 10 give 7.5.
template <class List> float MeanDistance(const TVector2& from, const List& resources)
{
    // The early return also keeps the division below from dividing by zero.
    if (resources.empty())
        return kScriptNoDistance;
    float sum = 0.0f;
    for (const auto& resource : resources)
        sum += DistanceScript(from, resource->m_pos);
    return sum / static_cast<float>(resources.size());
}

// Returns the number of pushed results, so a native with one result can end by returning this call
// directly.
int PushBool(bool value)
{
    CScriptHost::Get()->PushReturnBool(value);
    return 1;
}

int PushFloat(float value)
{
    CScriptHost::Get()->PushReturnFloat(value);
    return 1;
}
} // namespace

int ScriptInterestGetType(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    // A bad argument still yields a string, so the script can compare the kind without testing for
    // nil first.
    CScriptHost::Get()->PushReturnString(interest != nullptr ? InterestKindName(interest->m_type)
                                                             : "TI_VOID");
    return 1;
}

int ScriptInterestGetId(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    CScriptHost::Get()->PushReturnInt(interest != nullptr ? interest->m_id : 0);
    return 1;
}

// Adds the given battalions to the interest's chosen resources and pushes how many of them were
// there already, not how many were added. With A chosen and A, B, B passed, A counts as held, the
// first B is added and the second B is held, so the result is 2 and the list is A, B.
int ScriptInterestTakeResources(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    std::vector<SAI_Resource*> resources;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    // Only the player's own battalions can serve an objective.
    ScriptArgGetOwnResourceList(resources, args, ok, index);
    int32_t held = 0;
    if (ok)
    {
        // A reference, not a copy: the additions land in the interest itself. The list holds plain
        // pointers, and nothing is removed from it here.
        std::vector<SAI_Resource*>& chosen = interest->m_interestingResources.list;
        // The search runs against the growing list, which is what keeps a battalion named twice in
        // the argument from being added twice. If any argument was bad, the loop is skipped and
        // the interest stays unchanged.
        for (SAI_Resource* resource : resources)
            if (std::find(chosen.begin(), chosen.end(), resource) != chosen.end())
                ++held;
            else
                chosen.push_back(resource);
    }
    CScriptHost::Get()->PushReturnInt(held);
    return 1;
}

// Pushes two separate numbers, x then y, rather than a table. A bad argument pushes the
// coordinates of a default-built position, so the script still receives two values.
int ScriptInterestGetPos(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    const TVector2 pos = interest != nullptr ? interest->m_pos : TVector2{};
    CScriptHost& host = *CScriptHost::Get();
    host.PushReturnFloat(pos.x);
    host.PushReturnFloat(pos.y);
    return 2;
}

// Averages over the resources chosen for this interest, the same list
// `ScriptInterestTakeResources` fills. Until something is chosen the answer is the no-distance
// value.
int ScriptInterestMyDist(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    return PushFloat(interest != nullptr
                         ? MeanDistance(interest->m_pos, interest->m_interestingResources.list)
                         : kScriptNoDistance);
}

// The mean over all the enemy resources in the manager's list, not the distance to the nearest
// one, so a single distant enemy raises it.
int ScriptInterestDistEnemy(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    return PushFloat(interest != nullptr && resources != nullptr
                         ? MeanDistance(interest->m_pos, resources->m_enemyResources)
                         : kScriptNoDistance);
}

int ScriptInterestHasObjective(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    return PushBool(interest != nullptr && interest->m_pObjective != nullptr);
}

int ScriptInterestIsEnemyThere(const VariantList& args)
{
    // The square of a radius of 1000. The test below is strict, so an enemy at exactly 1000 isn't
    // near.
    static constexpr float kNearSq = 1000000.0f;
    const CAI_Interes* interest = InterestOf(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    int near = 0;
    if (interest != nullptr && resources != nullptr)
        for (const std::unique_ptr<SAI_Resource>& enemy : resources->m_enemyResources)
        {
            const float d = DistanceScript(interest->m_pos, enemy->m_pos);
            if (d * d < kNearSq)
                ++near;
        }
    // One enemy nearby isn't enough; at least two must be within the radius. A bad argument or a
    // missing resource manager leaves the count at 0 and so gives false.
    return PushBool(near >= 2);
}

int ScriptInterestDistResource(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    SAI_Resource* resource = nullptr;
    const bool ok = InterestAndResource(args, interest, resource);
    // A bad argument gives 0 here, whereas the two mean-distance natives give the largest float.
    return PushFloat(ok ? DistanceScript(interest->m_pos, resource->m_pos) : 0.0f);
}

int ScriptInterestObjHasRes(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    SAI_Resource* resource = nullptr;
    const bool ok = InterestAndResource(args, interest, resource);
    // The tests run left to right, so the objective is asked only after the arguments are known to
    // be good and the interest is known to have one.
    return PushBool(ok && interest->m_pObjective != nullptr && interest->m_pObjective->HasResource(resource));
}

int ScriptInterestRatified(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    return PushBool(interest != nullptr && interest->m_bRatificado);
}

int ScriptInterestGetResources(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    // The host takes untyped pointers, so the list is converted element by element into a new
    // vector. A bad argument and an interest with no chosen resources both give an empty table.
    std::vector<void*> pointers;
    if (interest != nullptr)
        pointers.assign(interest->m_interestingResources.list.begin(),
                        interest->m_interestingResources.list.end());
    CScriptHost::Get()->PushReturnPointerTable(pointers);
    return 1;
}

// Reads the number stored in the interest; no draw is made here, so asking again doesn't by itself
// change the answer.
int ScriptInterestGetRandom(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    return PushFloat(interest != nullptr ? interest->m_fRandom : 0.0f);
}

int ScriptInterestFitsForExtraTroops(const VariantList& args)
{
    const CAI_Interes* interest = InterestOf(args);
    return PushBool(interest != nullptr && interest->m_bFitsExtraTroops);
}
} // namespace game

#include "platform/Safeguards.h"

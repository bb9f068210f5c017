// The objective base: the troops an objective holds, how it takes them from others and lets them go, and the
// extra troops on their way to it.
#include "battle/ai/objectives/AIObjective.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/objectives/TroopMoveState.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>

namespace game
{
namespace
{
// Gives null when there is no AI context, so each caller tests the result before using it.
CAI_ResourceManager* ResourceManager()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->resourceManager : nullptr;
}

} // namespace

CAI_Objective::CAI_Objective() = default;

CAI_Objective::~CAI_Objective()
{
    // Release hands the group back through the resource manager and clears the interest's back
    // pointer, neither of which would happen by destroying the members alone.
    if (m_bInit)
        Release();
}

void CAI_Objective::Serialize() {}

// Can be called again on a live objective: the old combat, group and interest link are released
// first. On failure it returns false with the link to the interest undone, so the caller has
// nothing to release.
bool CAI_Objective::Init(int32_t id, CAI_Interes* pInterest)
{
    if (m_bInit)
        Release();
    Reset();
    m_id = id;
    m_interest = pInterest;
    const SAI_Context* context = GetCurrentAIContext();
    m_pInterestManager = context != nullptr ? context->interestManager : nullptr;
    if (pInterest != nullptr)
        pInterest->m_pObjective = this;
    m_combat = std::make_unique<CAI_Combat>();
    if (m_combat->Init())
    {
        // Initialised before the troops come in, so that a failure below is released like any other.
        m_bInit = true;
        if (pInterest != nullptr)
            AddResources(pInterest->m_interestingResources.list, false);
        return true;
    }
    // Release returns at once while the flag is false, so it is raised even on failure. Otherwise
    // the interest would keep pointing at this objective.
    m_bInit = true;
    Release();
    return false;
}

void CAI_Objective::AddResources(const std::vector<SAI_Resource*>& resources, bool extra)
{
    // A copy: taking a troop may change the list it came from.
    const std::vector<SAI_Resource*> list = resources;
    for (SAI_Resource* resource : list)
        AddResource(resource, extra);
}

// Returns true if the troop is held at the end, including when it already was; in that case
// neither its busy time nor its extra status is touched. False means a null troop or no combat.
bool CAI_Objective::AddResource(SAI_Resource* pResource, bool extra)
{
    if (pResource == nullptr || m_combat == nullptr)
        return false;
    if (HasResource(pResource))
        return true;
    if (pResource->m_pCombat != nullptr)
    {
        // The previous owner must let go first, or the troop would stay listed in two objectives'
        // groups and combats.
        const SAI_Context* context = GetCurrentAIContext();
        CAI_ObjectiveManager* manager = context != nullptr ? context->objectiveManager : nullptr;
        CAI_Objective* owner = manager != nullptr ? manager->FindObjectiveOf(pResource) : nullptr;
        if (owner != nullptr)
            owner->RemoveResource(pResource);
    }
    // The combat comes before the group because the first group is built from the combat's own
    // list.
    m_combat->AddResource(pResource, extra);
    if (m_group != nullptr)
        m_group->AddResource(pResource);
    else if (CAI_ResourceManager* resources = ResourceManager())
        m_group = resources->CreateGroup(m_combat->m_resources);
    // Seconds times the timer rate gives logic steps: for instance, 5 seconds at a rate of 20
    // would put the stamp 100 steps ahead of the current one.
    pResource->m_TickSoyLibre = GetLogicStepCounter() + kBusySeconds * GetGameTimer().GetRate();
    return true;
}

// The group is kept even if this was its last troop, so a later AddResource reuses it.
void CAI_Objective::RemoveResource(SAI_Resource* pResource)
{
    if (m_group != nullptr)
        m_group->RemoveResource(pResource);
    if (m_combat != nullptr)
        m_combat->RemoveResource(pResource);
}

bool CAI_Objective::HasResource(const SAI_Resource* pResource) const
{
    return m_group != nullptr && m_group->HasResource(pResource);
}

std::vector<SAI_Resource*> CAI_Objective::GetResources() const
{
    if (m_group != nullptr)
        return m_group->m_resources;
    if (m_combat != nullptr)
        return m_combat->m_resources;
    return {};
}

bool CAI_Objective::IsInCombat() const
{
    return m_combat != nullptr && m_combat->m_state == CAI_Combat::kFighting;
}

void CAI_Objective::DrawDebug() {}

// Only forgets the group and the interest without telling either, so an initialised objective has
// to go through Release first.
void CAI_Objective::Reset()
{
    m_id = -1;
    m_combat.reset();
    m_interest = nullptr;
    m_group = nullptr;
    m_bMayStealResources = true;
    m_resourcesExtra.clear();
}

void CAI_Objective::Release()
{
    if (!m_bInit)
        return;
    m_combat.reset();
    // The interest may have been given to another objective since, and that newer link must
    // survive.
    if (m_interest != nullptr && m_interest->m_pObjective == this)
        m_interest->m_pObjective = nullptr;
    if (m_group != nullptr)
    {
        if (CAI_ResourceManager* resources = ResourceManager())
            resources->DeleteGroup(m_group);
        m_group = nullptr;
    }
    m_bInit = false;
}

void CAI_Objective::RunCommon()
{
    // Runs before the combat update so that troops joining now are counted in the same step.
    ProcessExtraResources();
    if (m_combat != nullptr)
        m_combat->Update();
}

// Rebuilds the waiting list on each pass: ids that no longer resolve to an own troop and troops
// that have joined drop out, the rest stay. Without a manager or an interest the list is left as
// it was.
void CAI_Objective::ProcessExtraResources()
{
    CAI_ResourceManager* resources = ResourceManager();
    if (resources == nullptr || m_interest == nullptr)
        return;
    const TVector2 target = m_interest->m_pos;
    std::vector<uint32_t> pending;
    for (const uint32_t id : m_resourcesExtra)
    {
        SAI_Resource* resource = resources->FindOwnResource(id);
        if (resource == nullptr)
            continue;
        // Tested before the distance, so a troop that is not under way is ordered to the target
        // again and waits for a later pass, however near it is.
        if (!IsGoingToDestination(*resource))
        {
            OrderMove(*resource, target, true);
            pending.push_back(id);
            continue;
        }
        // Both sides are squared, which saves a square root. With a join distance of 10, an offset
        // of (6, 7) gives 85 < 100 and joins; exactly 10 away keeps waiting.
        if (SquaredDistance(resource->m_pos, target) < kExtraJoinDistance * kExtraJoinDistance)
        {
            resource->m_flg |= SAI_Resource::kFree;
            AddResource(resource, false);
            if (m_group != nullptr)
                m_group->GoTo(target, true, true);
            continue;
        }
        pending.push_back(id);
    }
    m_resourcesExtra = std::move(pending);
}

bool CAI_Objective::MayStealResources() const
{
    // A finished or failed objective gives up its troops whatever the flag says.
    const int32_t state = GetState();
    return m_bMayStealResources || state == kStateFinished || state == kStateFailed;
}

// The longest range of the chosen kind in the group, never above cap. With a cap of 50, ranges of
// 30 and 70 give 50; ranges of 20 and 30 give 30. No group, or no troop with a battalion behind
// it, gives 0 for a positive cap.
float CAI_Objective::GetMaxTroopRange(float cap, int32_t which) const
{
    if (m_group == nullptr)
        return 0.0f;
    float best = 0.0f;
    for (const SAI_Resource* resource : m_group->m_resources)
    {
        const CTropaBase* tropa = resource->m_ptrTropa;
        if (tropa == nullptr)
            continue;
        const svcDatosTropa& datos = tropa->m_svcDatosTropa;
        // An unknown selector leaves this value in place, so the result is then cap itself.
        float value = cap;
        switch (which)
        {
        case 0:
            value = datos.m_fRngDet;
            break;
        case 1:
            value = datos.m_fRngDis1;
            break;
        case 2:
            value = datos.m_fRngDis2;
            break;
        case 3:
            value = datos.m_fRngDis3;
            break;
        default:
            break;
        }
        best = std::max(best, value);
    }
    return std::min(best, cap);
}
} // namespace game

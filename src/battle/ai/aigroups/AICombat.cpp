// The combat group of an objective.
#include "battle/ai/aigroups/AICombat.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>

namespace game
{
namespace
{
// Appends what is not listed yet and keeps the order of first sight: {A, B} with {B, C} added
// becomes {A, B, C}.
void AppendNew(std::vector<SAI_Resource*>& out, const std::vector<SAI_Resource*>& from)
{
    for (SAI_Resource* resource : from)
        if (std::find(out.begin(), out.end(), resource) == out.end())
            out.push_back(resource);
}
} // namespace

CAI_Combat::CAI_Combat() = default;

CAI_Combat::~CAI_Combat()
{
    if (m_bInit)
        Release();
}

std::unique_ptr<CAI_Troop> CAI_Combat::MakeAgent(const SAI_Resource& resource)
{
    if (resource.m_ptrTropa == nullptr)
        return nullptr;
    return MakeTroopAgent(resource.m_ptrTropa->m_svcDatosTropa.m_ClaseTropa);
}

// A group already in use is released first, because Reset empties the member list without freeing
// the battalions or their agents. Without a context the group still starts, with no manager and a
// null navigation map for the planner.
bool CAI_Combat::Init()
{
    if (m_bInit)
        Release();
    Reset();
    const SAI_Context* context = GetCurrentAIContext();
    m_pResourceManager = context != nullptr ? context->resourceManager : nullptr;
    m_pPathPlanner = std::make_unique<CPathPlanner>();
    m_pPathPlanner->Reset(context != nullptr ? context->navMap : nullptr);
    // The tuning value times the timer's rate, cut to a whole number: 2.5 at a rate of 20 gives
    // 50. Without tuning it keeps the 0 from Reset.
    if (context != nullptr && context->tuning != nullptr)
        m_uDummyTime = static_cast<uint32_t>(context->tuning->COMBAT.DUMMY_TIME *
                                             static_cast<float>(GetGameTimer().GetRate()));
    return true;
}

// Also marks the group as initialised, which makes the destructor and the next Init call Release.
void CAI_Combat::Reset()
{
    m_resources.clear();
    m_pResourceManager = nullptr;
    m_pPathPlanner.reset();
    m_state = kIdle;
    m_bInit = true;
    m_objLookForTroopsOutOfRange = false;
    m_uLastFightTick = 0;
    m_bHasPointToGoWhenIdle = false;
    m_pointToGoWhenIdle = {};
    m_uDummyTime = 0;
}

void CAI_Combat::Release()
{
    // RemoveResource erases the entry it is given, so the front changes on each pass and the loop
    // ends with an empty list. An iterator over the list would be invalidated by the erase.
    while (!m_resources.empty())
        RemoveResource(m_resources.front());
    m_pPathPlanner.reset();
    m_pResourceManager = nullptr;
    m_bInit = false;
}

// The battalion joins the group before its agent is made, so it stays a member even when the
// result is false. The pointer must not be null, and a battalion that is already a member would be
// listed twice.
bool CAI_Combat::AddResource(SAI_Resource* pResource, bool extra)
{
    pResource->m_flg &= ~SAI_Resource::kFree;
    pResource->SetCombat(this);
    m_resources.push_back(pResource);
    if (extra)
        pResource->m_flg |= SAI_Resource::kExtra;
    std::unique_ptr<CAI_Troop> agent = MakeAgent(*pResource);
    if (agent == nullptr)
        return false;
    // The agent is initialised before the battalion takes ownership of it, so m_pTroop does not
    // yet point to it during Init. It is kept even when Init fails.
    const bool ok = agent->Init(pResource, this);
    pResource->m_pTroop = std::move(agent);
    return ok;
}

void CAI_Combat::AddResources(const std::vector<SAI_Resource*>& resources, bool extra)
{
    for (SAI_Resource* resource : resources)
        AddResource(resource, extra);
}

// A battalion that is not a member is left untouched, so a second call does nothing. Its agent is
// destroyed last, after Free.
void CAI_Combat::RemoveResource(SAI_Resource* pResource)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found == m_resources.end())
        return;
    m_resources.erase(found);
    pResource->Free();
    pResource->m_pTroop.reset();
}

// A member leaves the group in full. Any other battalion is only struck from the gathered enemy
// lists, which would otherwise hold its pointer until the next Update.
void CAI_Combat::ForgetResource(SAI_Resource* pResource)
{
    if (pResource->m_pCombat == this)
    {
        RemoveResource(pResource);
        return;
    }
    std::erase(m_detectedEnemy, pResource);
    std::erase(m_AttackingEnemies, pResource);
}

void CAI_Combat::StartFight()
{
    m_state = kFighting;
    for (SAI_Resource* resource : m_resources)
        if (resource->m_pTroop != nullptr)
            resource->m_pTroop->Activate();
    m_uLastFightTick = GetLogicStepCounter();
}

void CAI_Combat::StopFight()
{
    m_state = kIdle;
    for (SAI_Resource* resource : m_resources)
        if (resource->m_pTroop != nullptr)
            resource->m_pTroop->Deactivate();
}

// The halt order goes to every member, including those without an agent, once the agents are
// inactive.
void CAI_Combat::StopFightAndHalt()
{
    StopFight();
    for (SAI_Resource* resource : m_resources)
        OrderHalt(*resource);
}

bool CAI_Combat::IsEngaged() const
{
    return m_objLookForTroopsOutOfRange || !m_AttackingEnemies.empty();
}

bool CAI_Combat::AnyEnemyInFireRange() const
{
    return std::any_of(m_resources.begin(), m_resources.end(), [](const SAI_Resource* resource)
                       { return resource->m_pTroop != nullptr && resource->m_pTroop->m_anyEnemyInFireRange; });
}

// A stored tick of 0 stands for no fight yet. Otherwise it is a plain difference: last fight at
// 100 and the counter at 130 gives 30.
uint32_t CAI_Combat::TicksSinceLastFight() const
{
    return m_uLastFightTick == 0 ? kNeverFought : GetLogicStepCounter() - m_uLastFightTick;
}

void CAI_Combat::Update()
{
    // The group's lists are rebuilt from those SenseEnemies left on each member, so an enemy seen
    // by three members appears once here.
    m_detectedEnemy.clear();
    m_AttackingEnemies.clear();
    for (const SAI_Resource* resource : m_resources)
    {
        AppendNew(m_detectedEnemy, resource->m_enemiesInRange);
        AppendNew(m_AttackingEnemies, resource->m_attackers);
    }
    if (m_state == kIdle)
    {
        const bool anyActive = std::any_of(m_resources.begin(), m_resources.end(), [](const SAI_Resource* r)
                                           { return r->m_pTroop != nullptr && r->m_pTroop->IsActive(); });
        // One active agent in an idle group is enough to deactivate them all.
        if (anyActive)
            for (SAI_Resource* resource : m_resources)
                if (resource->m_pTroop != nullptr)
                    resource->m_pTroop->Deactivate();
        return;
    }
    if (m_state != kFighting)
        return;
    // One inactive agent, such as that of a battalion added during the fight, makes StartFight
    // activate the whole group again and renew the last fight tick.
    for (SAI_Resource* resource : m_resources)
        if (resource->m_pTroop != nullptr && !resource->m_pTroop->IsActive())
            StartFight();
    const bool anyFighting = std::any_of(m_resources.begin(), m_resources.end(), [](const SAI_Resource* r)
                                         { return r->m_pTroop != nullptr && r->m_pTroop->IsFighting(); });
    // Renewed on every update with a fighting agent, so TicksSinceLastFight counts from the end of
    // the fighting, not from its start.
    if (anyFighting)
        m_uLastFightTick = GetLogicStepCounter();
}
} // namespace game

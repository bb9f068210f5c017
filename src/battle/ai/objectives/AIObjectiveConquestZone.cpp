// The conquest-zone objective: its states, its approach, the auxiliary cavalry's support and the watch for
// opportunities. The deployment around the zone lives in AIConquestZoneDeploy.cpp.
#include "battle/ai/objectives/AIObjectiveConquestZone.h"

#include "campaign/state/EstadoJuegoService.h"
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/ConquestZoneShared.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/ai/subgroups/AISubGroup.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace game
{
namespace
{
// Brings a group of troops to a map point, holds it and fights whatever comes into contact. Run
// first handles newly added troops and player reinforcements, then the auxiliary cavalry, and last
// the state machine. Idle picks the first state; approach leads to waiting once ZoneReached holds,
// contact leads to defending, and from there it goes back to waiting or approach. While waiting,
// sampled enemy groups can trigger a sally. m_vResources lists the objective's troops, whichever
// group, subgroup or auxiliary unit currently moves them, so removals must go through all of
// these.
constexpr uint32_t kColorApproach = 0xFF00FF00u;
constexpr uint32_t kColorWaiting = 0xFFFFFF00u;
constexpr uint32_t kColorDefending = 0xFFFF0000u;
constexpr uint32_t kColorSally = 0xFF0000FFu;

void Erase(std::vector<SAI_Resource*>& list, const SAI_Resource* pResource)
{
    // Removes all entries equal to the pointer and does nothing when there is none; the resource
    // itself is not deleted.
    list.erase(std::remove(list.begin(), list.end(), pResource), list.end());
}

bool Contains(const std::vector<SAI_Resource*>& list, const SAI_Resource* pResource)
{
    return std::find(list.begin(), list.end(), pResource) != list.end();
}

CMotorGrupo* MovementOf(CAI_Group* group)
{
    // Movement() may return null for a group that has not been sent yet, so callers have to test
    // the result.
    return group != nullptr ? group->Movement() : nullptr;
}

bool MoveEnded(CAI_Group* group)
{
    // A group without a movement counts as not ended, so the states do not renew an order for it.
    const CMotorGrupo* movement = MovementOf(group);
    return movement != nullptr && (movement->IsFinished() || movement->IsArrived());
}

/// The main group's map-objective node has its victory sub-condition fulfilled for the player's side.
bool SubConditionFulfilled(int32_t nodeId)
{
    // Any missing part of the context gives false. For a map objective ZoneReached then fails, and
    // the waiting state sends the troops back to the approach.
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->graph == nullptr || context->victoryConditions == nullptr ||
        context->player == nullptr)
        return false;
    const CAI_GraphNode* node = context->graph->FindNode(nodeId);
    // The side is 1 for the attacker and 0 for the defender.
    return node != nullptr &&
           context->victoryConditions->EvaluateSubCondition(node->m_subCondicion, context->player->m_atacante ? 1 : 0);
}
} // namespace

StrHandle BattleProvinceKey()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr && context->gameState != nullptr ? context->gameState->GetIDDefProvinciaBatalla()
                                                                : StrHandle();
}

bool IsBattleProvince(const char* key)
{
    // Kept in a local so that the handle outlives the text pointer taken from it.
    const StrHandle province = BattleProvinceKey();
    const char* text = province.Text();
    // An exact, case-sensitive comparison; without text the answer is false for any key.
    return text != nullptr && std::strcmp(text, key) == 0;
}

void SetConquestZoneCenter(CAI_Objective* pObjective, float x, float z)
{
    // The kind test is what makes the downcast valid; null and the other kinds are ignored.
    if (pObjective != nullptr && pObjective->GetKind() == OBJ_CONQUEST_ZONE)
        static_cast<CAI_Objective_ConquestZone*>(pObjective)->SetExternalCenter({x, z});
}

CAI_Objective_ConquestZone::CAI_Objective_ConquestZone() = default;

CAI_Objective_ConquestZone::~CAI_Objective_ConquestZone()
{
    // Shuts the subgroups and the auxiliary cavalry down in order instead of leaving them to the
    // member destructors.
    ReleaseAuxiliaries();
}

void CAI_Objective_ConquestZone::Serialize() {}

void CAI_Objective_ConquestZone::ReleaseAuxiliaries()
{
    // Each subgroup is shut down before it is deleted. Afterwards the entries are null, and the
    // approach uses them without testing, so it needs an Init that has gone through.
    for (std::unique_ptr<CAI_SubGroup>& subGroup : m_pSubGroups)
    {
        if (subGroup != nullptr)
            subGroup->Shutdown();
        subGroup.reset();
    }
    // The auxiliary group is destroyed before the combat group that holds the same cavalry.
    if (m_pAuxCavalry != nullptr)
        m_pAuxCavalry->Destroy();
    m_pAuxCavalry.reset();
    m_pAuxCavCombat.reset();
}

void CAI_Objective_ConquestZone::Reset()
{
    CAI_Objective::Reset();
    m_node = -1;
    m_Pos2Go = {};
    m_posdefDirs[0] = {};
    m_posdefDirs[1] = {};
    m_fSafeRadius = 0.0f;
    m_vSideRadii = {0.0f, 0.0f};
    m_debugColor = 0;
    m_IFCenter = {};
    m_IFCenterExterno = {};
    m_IFRadius = 0.0f;
    m_bIFCenterExternoSet = false;
    m_fSideLines = {0.0f, 0.0f};
    m_fSideCanyons = {0.0f, 0.0f};
    m_fPosDefMaxRadius = 0.0f;
    m_bHasCanyons = false;
    // Sentinel meaning that no enemy position has been recorded; zero would be a real place on the
    // map.
    m_vLastEnemyPos = {kNoEnemyPos, kNoEnemyPos};
    m_vLastEnemyDir = {};
    const SAI_Context* context = GetCurrentAIContext();
    const svcDatosAIBatalla* tuning = context != nullptr ? context->tuning : nullptr;
    // Without tuning, both detections stay off.
    m_bDetectOpportunities = tuning != nullptr && tuning->m_bCZDetectOpportunities;
    m_bCalcCliffOffset = tuning != nullptr && tuning->m_bCZDetectCliffOffset;
    m_bTroopsAdded = false;
    m_uEGTicks = 0;
}

bool CAI_Objective_ConquestZone::Init(int32_t id, CAI_Interes* pInterest)
{
    // A second Init on a running objective first gives back the auxiliaries and then the base's
    // groups.
    if (m_bInit)
    {
        ReleaseAuxiliaries();
        Release();
    }
    // Emptied before the base Init, so the list starts clean for the troops of the new objective.
    m_vResources.clear();
    Reset();
    bool ok = CAI_Objective::Init(id, pInterest);
    // Reset does not touch these two, so a repeated Init has to clear them here.
    m_fPos2GoHeight = 0.0f;
    m_fCliffOffset = 0.0f;
    SAI_Context* context = GetCurrentAIContext();
    // Called after Reset, because Reset clears the external centre: a script that sets it through
    // SetConquestZoneCenter at this point keeps its value.
    if (ok && context != nullptr && context->scriptCallbacks != nullptr)
        context->scriptCallbacks->ActionsWithObjective(this);
    std::vector<SAI_Resource*> artillery;
    // Read only after the base Init and the script callback. AddResource and RemoveResource do not
    // update m_bHasCanyons, so the choice of approach rests on the guns present at this moment.
    ArtilleryOf(m_vResources, artillery);
    m_bHasCanyons = !artillery.empty();
    for (std::unique_ptr<CAI_SubGroup>& subGroup : m_pSubGroups)
        if (subGroup == nullptr)
            subGroup = std::make_unique<CAI_SubGroup>();
    if (m_pAuxCavalry == nullptr)
        m_pAuxCavalry = std::make_unique<CAI_Group>();
    m_pAuxCavCombat = std::make_unique<CAI_Combat>();
    // The short circuit skips the auxiliary combat group when the base has already failed.
    ok = ok && m_pAuxCavCombat->Init();
    if (ok && pInterest != nullptr)
    {
        // These kinds of interest give a node and a destination. For the others m_node stays -1
        // and m_Pos2Go stays as Reset left it.
        switch (pInterest->m_type)
        {
        case TI_OBJETIVO_MAPA:
        case TI_ZONA_ELEVADA:
        case TI_PASO_DIFICIL:
        case TI_PUENTE:
        case TI_ZONA_INTERESANTE:
        {
            m_node = pInterest->m_data.m_idNodo;
            // The mask comes from the combat group's troops, so the destination is snapped to
            // ground that suits them. Without a graph the interest's position is used as it is.
            const uint32_t mask = GroupPassabilityMask(m_combat->m_resources);
            if (context != nullptr && context->graph != nullptr)
                m_Pos2Go = context->graph->SnapToNavMap(pInterest->m_pos, mask);
            else
                m_Pos2Go.pos = pInterest->m_pos;
            m_fPos2GoHeight = TerrainHeightAt(m_Pos2Go.pos);
            break;
        }
        default:
            break;
        }
    }
    SCT_state.Setup(this, {{0, &CAI_Objective_ConquestZone::StIdle, "SCT_run_ST_IDLE"},
                           {1, &CAI_Objective_ConquestZone::StAcercandose, "SCT_run_ST_ACERCANDOSE"},
                           {2, &CAI_Objective_ConquestZone::StEsperando, "SCT_run_ST_ESPERANDO"},
                           {3, &CAI_Objective_ConquestZone::StDefendiendose, "SCT_run_ST_DEFENDIENDOSE"},
                           {4, &CAI_Objective_ConquestZone::StAcercandoseEnemigo,
                            "SCT_run_ST_ACERCANDOSE_ENEMIGO"}});
    if (!ok)
    {
        ReleaseAuxiliaries();
        return false;
    }
    // m_combat can be used without a test here, since ok includes the success of the base Init.
    m_combat->m_objLookForTroopsOutOfRange = true;
    // Both clocks start now; the waiting state measures its ten seconds of patience from
    // m_uStartTick.
    m_uStartTick = m_uLastCombatTick = GetLogicStepCounter();
    return true;
}

void CAI_Objective_ConquestZone::Run()
{
    RunCommon();
    // Cleared on each run; the states that have a colour set it again.
    m_debugColor = 0;
    const uint32_t now = GetLogicStepCounter();
    if (m_combat != nullptr && m_combat->m_state == CAI_Combat::kFighting)
        m_uLastCombatTick = now;
    // Read once, so added troops and reinforcements are both handled by the state that held at the
    // start of this run.
    const uint32_t state = SCT_state.GetCurrentState();
    if (m_bTroopsAdded)
    {
        // Newcomers have no order yet. On the march the whole group is sent again; in the waiting
        // state all are deployed anew. In the other states the flag is simply dropped.
        if (state == ST_ACERCANDOSE && m_group != nullptr)
        {
            m_group->Stop();
            m_group->MoveTo(m_Pos2Go, true);
        }
        else if (state == ST_ESPERANDO)
            Deploy(true);
        m_bTroopsAdded = false;
    }
    const SAI_Context* context = GetCurrentAIContext();
    if (CAI_Player* player = context != nullptr ? context->player : nullptr;
        player != nullptr && !player->m_vReinforcements.empty())
    {
        if (state == ST_ACERCANDOSE)
            SendReinforcements();
        else if (state == ST_ESPERANDO)
            Deploy(true);
        // Emptied whatever the state, so one batch is handled once. SendReinforcements reads this
        // list and must run before it is cleared.
        player->m_vReinforcements.clear();
    }
    // Runs before the state machine and outside it, so the cavalry supports the fight in whichever
    // state the objective is.
    SupportAuxCavalry();
    SCT_state.Run();
}

bool CAI_Objective_ConquestZone::AddResource(SAI_Resource* pResource, bool extra)
{
    const bool added = CAI_Objective::AddResource(pResource, extra);
    // m_vResources stays free of duplicates even when the same troop is added twice.
    if (pResource != nullptr && added && !Contains(m_vResources, pResource))
    {
        m_vResources.push_back(pResource);
        // Not needed in idle, because the state chosen next gives orders to the whole group on
        // entry.
        if (m_bInit && SCT_state.GetCurrentState() != ST_IDLE)
            m_bTroopsAdded = true;
    }
    return added;
}

void CAI_Objective_ConquestZone::RemoveResource(SAI_Resource* pResource)
{
    // Troops the objective does not hold are left alone, so their current group is not disturbed.
    if (!HasResource(pResource))
        return;
    Erase(m_vResources, pResource);
    for (std::unique_ptr<CAI_SubGroup>& subGroup : m_pSubGroups)
        if (subGroup != nullptr && subGroup->HasResource(pResource))
            subGroup->RemoveResource(pResource);
    // Taken out of the group moves first, so no movement goes on steering a troop that has left.
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->groupManager != nullptr)
        context->groupManager->RemoveTroopFromGroupMoves(pResource->m_idTropa);
    // Both memberships are read before anything is removed. An auxiliary troop leaves its own
    // group and combat group and is finished there; the base is asked only for the others.
    const bool auxGroup = m_pAuxCavalry != nullptr && m_pAuxCavalry->HasResource(pResource);
    const bool auxCombat = m_pAuxCavCombat != nullptr && Contains(m_pAuxCavCombat->m_resources, pResource);
    if (auxGroup || auxCombat)
    {
        if (auxGroup)
            m_pAuxCavalry->RemoveResource(pResource);
        if (auxCombat)
            m_pAuxCavCombat->RemoveResource(pResource);
        return;
    }
    CAI_Objective::RemoveResource(pResource);
}

bool CAI_Objective_ConquestZone::HasResource(const SAI_Resource* pResource) const
{
    // Answers from the full list, which includes the auxiliary cavalry, so RemoveResource can find
    // those troops too.
    return std::find(m_vResources.begin(), m_vResources.end(), pResource) != m_vResources.end();
}

std::vector<SAI_Resource*> CAI_Objective_ConquestZone::GetResources() const
{
    return m_vResources;
}

bool CAI_Objective_ConquestZone::MatchesInterest(const CAI_Interes* pInterest) const
{
    return pInterest != nullptr && m_node == pInterest->m_data.m_idNodo;
}

bool CAI_Objective_ConquestZone::IsInCombat() const
{
    // The auxiliary cavalry's fight counts as well, even when the main troops are not fighting.
    return (m_combat != nullptr && m_combat->m_state == CAI_Combat::kFighting) ||
           (m_pAuxCavCombat != nullptr && m_pAuxCavCombat->m_state == CAI_Combat::kFighting);
}

void CAI_Objective_ConquestZone::ForgetResource(SAI_Resource* pResource)
{
    // Unlike RemoveResource, there is no early return for strangers: the resource may be an enemy,
    // and the combat groups can still hold it among their targets.
    Erase(m_vResources, pResource);
    for (std::unique_ptr<CAI_SubGroup>& subGroup : m_pSubGroups)
        if (subGroup != nullptr && subGroup->HasResource(pResource))
            subGroup->RemoveResource(pResource);
    if (m_pAuxCavalry != nullptr && m_pAuxCavalry->HasResource(pResource))
        m_pAuxCavalry->RemoveResource(pResource);
    if (m_pAuxCavCombat != nullptr)
        m_pAuxCavCombat->ForgetResource(pResource);
    if (std::find(m_vAllCanyons.begin(), m_vAllCanyons.end(), pResource) != m_vAllCanyons.end())
    {
        // The positions run beside the guns: drop both entries together.
        for (size_t k = 0; k < m_vAllCanyons.size();)
        {
            if (m_vAllCanyons[k] == pResource)
            {
                m_vAllCanyons.erase(m_vAllCanyons.begin() + static_cast<std::ptrdiff_t>(k));
                // The position list may be shorter than the gun list, so the index is tested
                // before erasing.
                if (k < m_vAllCanyonsPos.size())
                    m_vAllCanyonsPos.erase(m_vAllCanyonsPos.begin() + static_cast<std::ptrdiff_t>(k));
            }
            else
                ++k;
        }
    }
    std::erase_if(m_vPlacedPositions, [pResource](const SPlacedPosition& p) { return p.m_pResource == pResource; });
    if (m_combat != nullptr)
        m_combat->ForgetResource(pResource);
    if (m_group != nullptr && m_group->HasResource(pResource))
        m_group->RemoveResource(pResource);
    // An empty group is handed back to the manager for deletion and the pointer cleared. The
    // states test m_group for null, so a stale pointer would be used on the next run.
    if (m_group != nullptr && m_group->m_resources.empty())
    {
        const SAI_Context* context = GetCurrentAIContext();
        if (context != nullptr && context->resourceManager != nullptr)
            context->resourceManager->DeleteGroup(m_group);
        m_group = nullptr;
    }
}

void CAI_Objective_ConquestZone::SetExternalCenter(const TVector2& center)
{
    m_IFCenterExterno = center;
    // The flag tells a centre that was set from the zero left by Reset, since zero is itself a
    // possible centre.
    m_bIFCenterExternoSet = true;
}

void CAI_Objective_ConquestZone::DrawDebug() {}

// --- States -------------------------------------------------------------------------------------------

void CAI_Objective_ConquestZone::GoToState(uint32_t state)
{
    // Forces the state and then runs its entry branch in the same call, so orders take effect
    // before this returns. A value without a case gets no entry.
    SCT_state.ForceState(state);
    switch (state)
    {
    case ST_IDLE:
        StIdle(true);
        break;
    case ST_ACERCANDOSE:
        StAcercandose(true);
        break;
    case ST_ESPERANDO:
        StEsperando(true);
        break;
    case ST_DEFENDIENDOSE:
        StDefendiendose(true);
        break;
    case ST_ACERCANDOSE_ENEMIGO:
        StAcercandoseEnemigo(true);
        break;
    default:
        break;
    }
}

bool CAI_Objective_ConquestZone::InContact() const
{
    // Detection alone is not contact: an enemy has to attack or stand in fire range. When this is
    // true, m_combat is not null, and StDefendiendose relies on that.
    return m_combat != nullptr && (!m_combat->m_AttackingEnemies.empty() || m_combat->AnyEnemyInFireRange());
}

bool CAI_Objective_ConquestZone::StIdle(bool bEntering)
{
    if (bEntering)
    {
        if (m_combat != nullptr)
        {
            m_combat->StopFight();
            m_combat->StopFightAndHalt();
        }
        const SAI_Context* context = GetCurrentAIContext();
        // Creates the group only from a combat group that has troops, so no empty group arises.
        if (m_group == nullptr && m_combat != nullptr && context != nullptr && context->resourceManager != nullptr &&
            !m_combat->m_resources.empty())
            m_group = context->resourceManager->CreateGroup(m_combat->m_resources);
        if (m_group != nullptr)
            m_group->Stop();
        // Computed on each entry into idle, so it precedes the first approach or deployment.
        ComputeInterestingFeatures();
        return false;
    }
    // Without a group there is nothing to send, and the objective stays idle.
    if (m_group == nullptr)
        return false;
    // Contact comes first: troops under attack defend themselves even if they already stand in the
    // zone.
    if (InContact())
        GoToState(ST_DEFENDIENDOSE);
    else if (ZoneReached())
        GoToState(ST_ESPERANDO);
    else
        GoToState(ST_ACERCANDOSE);
    return false;
}

bool CAI_Objective_ConquestZone::StAcercandose(bool bEntering)
{
    if (m_group == nullptr)
        return false;
    if (bEntering)
    {
        m_debugColor = kColorApproach;
        if (m_combat != nullptr)
            m_combat->StopFightAndHalt();
        m_group->Stop();
        // With guns the troops travel as an escorted column plus the rest; without them the whole
        // group marches as one.
        if (m_bHasCanyons)
            ApproachWithCannons();
        else
            ApproachDirect(m_Pos2Go);
        return false;
    }
    m_debugColor = kColorApproach;
    if (InContact())
    {
        GoToState(ST_DEFENDIENDOSE);
        return false;
    }
    if (ZoneReached())
    {
        // Reinforcements end their separate march here, so the deployment can place them with the
        // others.
        m_pSubGroups[2]->Shutdown();
        if (m_bHasCanyons)
        {
            m_pSubGroups[0]->Shutdown();
            m_pSubGroups[1]->Shutdown();
            CMotorGrupo* own = m_group->GetMovement();
            const SAI_Context* context = GetCurrentAIContext();
            for (SAI_Resource* resource : m_group->m_resources)
            {
                OrderHalt(*resource);
                if (own == nullptr || context == nullptr || context->groupManager == nullptr)
                    continue;
                // During the approach with guns a troop may be steered by a subgroup's movement.
                // It is stopped, taken out and added to the main group's movement, in that order,
                // so that it is not in two movements at once.
                CMotorGrupo* other = context->groupManager->FindMotorWithTroop(resource->m_idTropa);
                if (other != nullptr && other != own)
                {
                    other->Stop();
                    context->groupManager->RemoveTroopFromGroupMoves(resource->m_idTropa);
                    own->AddTroop(resource->m_idTropa);
                }
            }
        }
        GoToState(ST_ESPERANDO);
        return false;
    }
    // Renews a march that ended short of the zone. With guns this is left out, because the
    // subgroups carry their own orders and an order to the main group would cut across them.
    if (!m_bHasCanyons && MoveEnded(m_group))
        m_group->MoveTo(m_Pos2Go, false);
    return false;
}

bool CAI_Objective_ConquestZone::StEsperando(bool bEntering)
{
    if (m_group == nullptr)
        return false;
    m_debugColor = kColorWaiting;
    if (bEntering)
    {
        m_group->Stop();
        Deploy(false);
        return false;
    }
    if (m_bDetectOpportunities)
    {
        DetectOpportunities();
        // DetectOpportunities may have started a sally. Going on would apply the waiting rules to
        // another state and could overwrite the sally's orders.
        if (SCT_state.GetCurrentState() != ST_ESPERANDO)
            return false;
    }
    if (InContact())
    {
        GoToState(ST_DEFENDIENDOSE);
        return false;
    }
    const uint32_t now = GetLogicStepCounter();
    const uint32_t rate = GetGameTimer().GetRate();
    // A map objective gets ten seconds from m_uStartTick before its condition is checked; at a
    // rate of 10 that is more than 100 steps. If the condition is then not met, the troops go back
    // to the approach.
    if (now - m_uStartTick > 10 * rate && m_interest != nullptr && m_interest->m_type == TI_OBJETIVO_MAPA &&
        !SubConditionFulfilled(m_node))
    {
        // Troops with an m_idEdificio are recalled first, before the approach gives the group its
        // march order.
        for (SAI_Resource* resource : m_group->m_resources)
            if (resource->m_ptrTropa != nullptr && resource->m_ptrTropa->m_svcDatosTropa.m_idEdificio != kNingunId)
                m_group->RecallResource(resource);
        GoToState(ST_ACERCANDOSE);
        return false;
    }
    // Deploys again once the last move has ended, so the positions follow changes made since then.
    if (MoveEnded(m_group))
        Deploy(false);
    return false;
}

bool CAI_Objective_ConquestZone::StDefendiendose(bool bEntering)
{
    if (m_group == nullptr)
        return false;
    m_debugColor = kColorDefending;
    if (bEntering)
    {
        // The march is stopped before the fight starts, so that the two do not give the troops
        // competing orders.
        m_group->Stop();
        if (m_combat != nullptr)
            m_combat->StartFight();
        return false;
    }
    if (InContact())
    {
        // The combat group may have stopped fighting by itself while contact goes on; it is
        // started again without leaving the state.
        if (m_combat->m_state != CAI_Combat::kFighting)
            m_combat->StartFight();
        return false;
    }
    // Reached only when contact is lost. Troops still holding the zone take up positions again;
    // the others resume the march.
    if (ZoneReached())
    {
        Deploy(true);
        GoToState(ST_ESPERANDO);
        return false;
    }
    m_vLastEnemyDir = {};
    GoToState(ST_ACERCANDOSE);
    // Runs one normal step right after the entry, so contact or arrival is noticed in this run.
    // That step may change the state once more.
    StAcercandose(false);
    return false;
}

bool CAI_Objective_ConquestZone::StAcercandoseEnemigo(bool bEntering)
{
    if (m_group == nullptr)
        return false;
    m_debugColor = kColorSally;
    if (bEntering)
    {
        m_group->Stop();
        const TVector2 dir = m_posdefDirs[0];
        // x comes first in atan2, so the angle is measured from the second axis: direction (0, 1)
        // gives 0 and (1, 0) gives about 1.57.
        const float heading = std::atan2(dir.x, dir.y);
        for (SAI_Resource* resource : m_combat->m_resources)
        {
            ClearDefendedTroops(*resource);
            if (resource->m_ptrTropa != nullptr && resource->m_ptrTropa->m_svcDatosTropa.m_idEdificio != kNingunId)
                m_group->RecallResource(resource);
            // Each troop moves by the same offset from where it stands, so the line advances
            // without changing its shape.
            OrderMoveAndFace(*resource, resource->m_pos + dir * kSallyDistance, true, heading);
        }
        return false;
    }
    // Contact is the one way out of the sally in this method; until then the troops keep their
    // orders.
    if (InContact())
        GoToState(ST_DEFENDIENDOSE);
    return false;
}

// --- Approach -----------------------------------------------------------------------------------------

bool CAI_Objective_ConquestZone::ZoneReached() const
{
    // An empty group has reached nothing, and the test also keeps the division below from dividing
    // by zero.
    if (m_group == nullptr || m_group->m_resources.empty())
        return false;
    const float limit = kReachedDistance * kReachedDistance;
    size_t near = 0;
    for (const SAI_Resource* resource : m_group->m_resources)
        if (CZDistanceSq(resource->m_pos, m_Pos2Go.pos) < limit)
            ++near;
    const float fraction = static_cast<float>(near) / static_cast<float>(m_group->m_resources.size());
    // 0.6 applies when there is no tuning. The two named provinces come before the tuning and need
    // far fewer troops. With 2 of 10 troops near, the fraction 0.2 passes their 0.15 but fails
    // 0.6.
    float threshold = 0.6f;
    if (IsBattleProvince("INGLATERRA") || IsBattleProvince("LETONIA"))
        threshold = 0.15f;
    else if (const SAI_Context* context = GetCurrentAIContext(); context != nullptr && context->tuning != nullptr)
        threshold = context->tuning->m_fCZMinTroopPercentEsperando;
    if (fraction < threshold)
        return false;
    // For a map objective standing nearby is not enough: its victory sub-condition must also hold
    // for the player's side.
    if (m_interest != nullptr && m_interest->m_type == TI_OBJETIVO_MAPA)
        return SubConditionFulfilled(m_interest->m_data.m_idNodo);
    return true;
}

void CAI_Objective_ConquestZone::ApproachDirect(const TPosMundo& point)
{
    if (m_group == nullptr)
        return;
    bool enemyNear = false;
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->resourceManager != nullptr)
    {
        const float limit = kCautiousDistance * kCautiousDistance;
        // Measures from the destination, not from the group, so an enemy beside the route does not
        // count.
        for (const std::unique_ptr<SAI_Resource>& enemy : context->resourceManager->m_enemyResources)
            if (CZDistanceSq(enemy->m_pos, point.pos) < limit)
            {
                enemyNear = true;
                break;
            }
    }
    if (enemyNear)
    {
        m_group->MoveTo(point, false);
        m_group->ApplyGroupFormation(3);
        // Fetched after MoveTo, since the movement may not exist before the group has been sent.
        if (CMotorGrupo* movement = m_group->Movement())
            movement->SetStraightToEnd(false);
        return;
    }
    // With no enemy near the destination, the straight setting is made before the order, so the
    // march starts with it.
    if (CMotorGrupo* movement = m_group->GetMovement())
        movement->SetStraightToEnd(true);
    m_group->MoveTo(point, true);
}

// Splits the troops into an escorted column, made of the guns and the first infantry and cavalry,
// and a second column of the remaining troops. Both go to the same destination through their own
// subgroups, not through the main group.
void CAI_Objective_ConquestZone::ApproachWithCannons()
{
    if (m_group == nullptr)
        return;
    std::vector<SAI_Resource*> artillery;
    std::vector<SAI_Resource*> infantry;
    std::vector<SAI_Resource*> cavalry;
    ArtilleryOf(m_group->m_resources, artillery);
    InfantryOf(m_group->m_resources, infantry);
    CavalryOf(m_group->m_resources, cavalry);
    CAI_SubGroup& escorted = *m_pSubGroups[0];
    CAI_SubGroup& rest = *m_pSubGroups[1];
    // Ends what an earlier approach may have left in this subgroup before the guns start it again.
    escorted.Shutdown();
    escorted.Init(artillery);
    const EscortSplit split = SplitEscorts(artillery.size(), infantry.size(), cavalry.size());
    const SAI_Context* context = GetCurrentAIContext();
    CGestorGruposBatalla* manager = context != nullptr ? context->groupManager : nullptr;
    // An escort is taken out of its present group move before it joins, otherwise two movements
    // would steer it.
    auto takeOut = [manager](SAI_Resource* resource)
    {
        if (manager != nullptr)
            manager->RemoveTroopFromGroupMoves(resource->m_idTropa);
    };
    for (size_t k = 0; k < split.infantry; ++k)
    {
        takeOut(infantry[k]);
        escorted.AddResource(infantry[k]);
    }
    // Tells the cavalry step whether the second column has already been started by infantry. If so
    // the riders join it; starting it again would throw the infantry out.
    bool restHasInfantry = false;
    if (infantry.size() > split.infantry)
    {
        rest.Shutdown();
        rest.Init({infantry.begin() + static_cast<std::ptrdiff_t>(split.infantry), infantry.end()});
        restHasInfantry = true;
    }
    for (size_t k = 0; k < split.cavalry; ++k)
    {
        takeOut(cavalry[k]);
        escorted.AddResource(cavalry[k]);
    }
    if (cavalry.size() > split.cavalry)
    {
        const std::vector<SAI_Resource*> others(cavalry.begin() + static_cast<std::ptrdiff_t>(split.cavalry),
                                                cavalry.end());
        if (restHasInfantry)
            rest.AddResources(others);
        else
        {
            rest.Shutdown();
            rest.Init(others);
        }
    }
    if (!escorted.m_resources.empty())
    {
        // The guns travel in the artillery-first template; the movement may only exist once sent.
        CMotorGrupo* movement = escorted.Movement();
        if (movement != nullptr)
            movement->BuildGroupTemplate(2, true);
        escorted.GoTo(m_Pos2Go.pos, false, true, CAI_SubGroup::kMovePlanned, nullptr, false, 0.0f);
        if (movement == nullptr && escorted.Movement() != nullptr)
            escorted.Movement()->BuildGroupTemplate(2, true);
    }
    if (!rest.m_resources.empty())
        rest.GoTo(m_Pos2Go.pos, true, false, CAI_SubGroup::kMovePlanned, nullptr, false, 0.0f);
}

// Grants one infantry and one cavalry escort for every two guns, rounded up and limited by what is
// there. With 3 guns, 5 infantry and 1 cavalry the share is 2, so 2 infantry and 1 cavalry go
// along and 3 infantry remain.
EscortSplit SplitEscorts(size_t artillery, size_t infantry, size_t cavalry)
{
    const size_t escorts = (artillery + 1) / 2;
    EscortSplit split{std::min(infantry, escorts), std::min(cavalry, escorts)};
    const size_t total = infantry + cavalry;
    const size_t rest = total - split.infantry - split.cavalry;
    // When almost nobody would be left over, one escort goes back to the rest, taken from the
    // cavalry if it has the larger share and otherwise from the infantry. With 3 guns, 2 infantry
    // and 2 cavalry all four would escort, so the result is 1 infantry and 2 cavalry. One left out
    // of 3 is just above 0.333 and changes nothing; one out of 4 does. The test on total avoids a
    // division by zero.
    if (rest <= 1 && total > 0 && static_cast<float>(rest) / static_cast<float>(total) < 0.333f)
    {
        if (split.infantry < split.cavalry)
            --split.cavalry;
        else if (split.infantry > 0)
            --split.infantry;
    }
    return split;
}

void CAI_Objective_ConquestZone::SendReinforcements()
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->player == nullptr)
        return;
    // The third subgroup is kept for reinforcements. A new batch takes it over, and StAcercandose
    // shuts it down on arrival.
    CAI_SubGroup& reinforcements = *m_pSubGroups[2];
    reinforcements.Shutdown();
    reinforcements.Init(context->player->m_vReinforcements);
    reinforcements.GoTo(m_Pos2Go.pos, true, false, CAI_SubGroup::kMovePlanned, nullptr, false, 0.0f);
}

// Keeps the auxiliary cavalry at its post until it is in contact itself or the main troops are
// fighting. It then fights, and once neither reason holds it is sent back to its post.
void CAI_Objective_ConquestZone::SupportAuxCavalry()
{
    if (m_pAuxCavalry == nullptr || m_pAuxCavCombat == nullptr || m_pAuxCavalry->m_resources.empty())
        return;
    CAI_Combat& aux = *m_pAuxCavCombat;
    // Updated first, so the decisions below see its present enemies.
    aux.Update();
    const bool mainFighting = m_combat != nullptr && m_combat->m_state == CAI_Combat::kFighting;
    if (aux.m_state != CAI_Combat::kFighting)
    {
        if (aux.m_AttackingEnemies.empty() && !aux.AnyEnemyInFireRange())
        {
            if (!mainFighting)
                return;
            if (!m_combat->m_resources.empty())
            {
                // Picks a point near an engaged main troop, skipping artillery and troops without
                // an enemy in fire range. Later troops overwrite earlier ones, so the last
                // suitable one decides where the cavalry goes. If none is suitable, it stays.
                for (SAI_Resource* resource : m_combat->m_resources)
                {
                    if (resource->m_ptrTropa == nullptr || IsArtilleryTroop(*resource->m_ptrTropa) ||
                        resource->m_pTroop == nullptr || !resource->m_pTroop->m_anyEnemyInFireRange ||
                        resource->m_enemiesInRange.empty())
                        continue;
                    aux.m_pointToGoWhenIdle = resource->m_enemiesInRange.front()->m_pos;
                    aux.m_bHasPointToGoWhenIdle = true;
                    aux.StartFight();
                }
                return;
            }
            if (m_combat->m_AttackingEnemies.empty())
                return;
            // Used when the main combat group has no troops left but still lists attackers: the
            // cavalry heads for the first of them.
            aux.m_pointToGoWhenIdle = m_combat->m_AttackingEnemies.front()->m_pos;
            aux.m_bHasPointToGoWhenIdle = true;
        }
        aux.StartFight();
        return;
    }
    // A fight of the cavalry alone also counts as recent combat for the objective.
    m_uLastCombatTick = GetLogicStepCounter();
    const bool busy = !aux.m_AttackingEnemies.empty() || aux.AnyEnemyInFireRange();
    // Comes down to this: carry on while the cavalry is in contact, or while it has a point to go
    // to and the main troops still fight. If the main fight ends and the cavalry has no enemy of
    // its own, it goes home.
    if ((aux.m_bHasPointToGoWhenIdle || busy) && (mainFighting || busy))
        return;
    aux.StopFightAndHalt();
    // Cleared so that the point of the last fight does not keep the next one going.
    aux.m_bHasPointToGoWhenIdle = false;
    const TVector2 dir = m_posdefDirs[0];
    m_pAuxCavalry->MoveToFacing(m_AuxCavalryPos, true, std::atan2(dir.x, dir.y));
}

// --- Opportunities ------------------------------------------------------------------------------------

CAI_Objective_ConquestZone::TEGData CAI_Objective_ConquestZone::Sample(CAI_EnemyGroup& group)
{
    // Has to come before the sizes are read, since it is what brings them up to date.
    group.ComputeBoundingBox({});
    TEGData sample;
    sample.m_pEG = &group;
    sample.m_uEG_ID = static_cast<uint32_t>(group.m_id);
    sample.m_FP = group.m_fightPower;
    for (const SAI_Resource* resource : group.m_resources)
    {
        sample.m_fTroopsTotal += 1.0f;
        if (resource->m_ptrTropa == nullptr)
            continue;
        const uint32_t kind = resource->m_ptrTropa->m_svcDatosTropa.m_FormacionAct.m_Tipo;
        // Any of the three low bits means line, and this is tested first, so a kind of 9 counts as
        // line and only exactly 8 as column. Other kinds, and resources without a troop, raise the
        // total alone.
        if ((kind & 7u) != 0)
            sample.m_fTroopsLine += 1.0f;
        else if (kind == 8)
            sample.m_fTroopsColumn += 1.0f;
        else if (kind == 0x400)
            sample.m_fTroopsPosted += 1.0f;
    }
    sample.m_fBBX = group.m_BB_XSize;
    sample.m_fBBY = group.m_BB_YSize;
    sample.m_vPos = group.m_center;
    return sample;
}

void CAI_Objective_ConquestZone::DetectOpportunities()
{
    if (m_combat != nullptr && m_combat->m_state == CAI_Combat::kFighting)
        return;
    const uint32_t now = GetLogicStepCounter();
    // Lets more than one second pass between samples: at a rate of 10 the eleventh step is the
    // first to go through. The spacing matters because CheckEnemyGroups compares samples by their
    // index.
    if (now - m_uEGTicks <= GetGameTimer().GetRate())
        return;
    m_uEGTicks = now;
    // Sampled before the checks, so that the histories and bounding boxes they read are from this
    // step.
    SampleEnemyGroups();
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->resourceManager == nullptr)
        return;
    std::vector<CAI_EnemyGroup*> groups;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : context->resourceManager->m_enemyGroups)
        groups.push_back(group.get());
    // A lone group is judged by its present box, several by how they have changed. With no groups
    // the loop in CheckEnemyGroups has nothing to do.
    if (groups.size() == 1)
        CheckSingleEnemyGroup(groups);
    else
        CheckEnemyGroups(groups);
}

void CAI_Objective_ConquestZone::SampleEnemyGroups()
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->resourceManager == nullptr)
        return;
    const auto& groups = context->resourceManager->m_enemyGroups;
    // Drops the histories of groups that no longer exist. The stored pointer is only compared, not
    // followed, because its group may already be deleted.
    m_lEGData.remove_if(
        [&groups](const std::deque<TEGData>& entry)
        {
            return std::none_of(groups.begin(), groups.end(),
                                [&entry](const std::unique_ptr<CAI_EnemyGroup>& group)
                                { return group.get() == entry.front().m_pEG; });
        });
    for (const std::unique_ptr<CAI_EnemyGroup>& group : groups)
    {
        const TEGData sample = Sample(*group);
        auto found = std::find_if(m_lEGData.begin(), m_lEGData.end(), [&sample](const std::deque<TEGData>& entry)
                                  { return entry.front().m_uEG_ID == sample.m_uEG_ID; });
        if (found == m_lEGData.end())
        {
            // A new group starts with a full history of copies of its first sample. It therefore
            // shows no growth or movement at first, and front() has an element to return.
            m_lEGData.emplace_back(kSamples, sample);
            found = std::prev(m_lEGData.end());
        }
        // One out and one in keeps the length at kSamples, oldest first.
        found->pop_front();
        found->push_back(sample);
    }
}

void CAI_Objective_ConquestZone::EnterOpportunity()
{
    // An objective already in its sally is left alone, so the troops are not sent forward a second
    // time.
    if (SCT_state.GetCurrentState() == ST_ACERCANDOSE_ENEMIGO)
        return;
    if (m_combat != nullptr)
    {
        m_combat->StopFightAndHalt();
        m_combat->m_objLookForTroopsOutOfRange = true;
    }
    GoToState(ST_ACERCANDOSE_ENEMIGO);
    // Runs one step at once, so troops that already have contact go over to defending in this same
    // run.
    StAcercandoseEnemigo(false);
}

void CAI_Objective_ConquestZone::CheckSingleEnemyGroup(const std::vector<CAI_EnemyGroup*>& groups)
{
    // The longest range among the group's troops, cut at 20000, sets the inner edge of the band
    // below.
    const float reach = GetMaxTroopRange(20000.0f, 3);
    for (CAI_EnemyGroup* group : groups)
    {
        group->ComputeBoundingBox(m_Pos2Go.pos);
        const TVector2 c = (group->m_BBPoints[0] + group->m_BBPoints[3]) * 0.5f;
        const float d2 = CZDistanceSq(m_Pos2Go.pos, c);
        // The middle of the group's box must lie beyond reach but less than 5000 further. With a
        // reach of 8000 that means between 8000 and 13000. It must also stand no more than 200
        // lower than the destination.
        if (d2 < (reach + 5000.0f) * (reach + 5000.0f) && d2 > reach * reach &&
            group->m_BB_XSize < group->m_BB_YSize && TerrainHeightAt(c) >= TerrainHeightAt(m_Pos2Go.pos) - 200.0f)
        {
            EnterOpportunity();
            return;
        }
    }
}

void CAI_Objective_ConquestZone::CheckEnemyGroups(const std::vector<CAI_EnemyGroup*>& groups)
{
    const float reach = GetMaxTroopRange(20000.0f, 3);
    for (CAI_EnemyGroup* group : groups)
    {
        const auto found = std::find_if(m_lEGData.begin(), m_lEGData.end(), [group](const std::deque<TEGData>& entry)
                                        { return entry.front().m_uEG_ID == static_cast<uint32_t>(group->m_id); });
        // Guards the fixed indices below, which need a full history.
        if (found == m_lEGData.end() || found->size() < kSamples)
            continue;
        const TEGData& newest = (*found)[kSamples - 1];
        // Five samples before the newest, so a little over five seconds earlier at the sampling
        // rate above. The index needs kSamples to be at least 6.
        const TEGData& older = (*found)[kSamples - 6];
        const TVector2 c = (group->m_BBPoints[0] + group->m_BBPoints[3]) * 0.5f;
        const float d2 = CZDistanceSq(m_Pos2Go.pos, c);
        // 250000 is 500 squared: the group has moved less than 500 between the two samples while
        // its box has grown along X. The distance band is the same as for a single group.
        if (CZDistanceSq(newest.m_vPos, older.m_vPos) < 250000.0f && newest.m_fBBX > older.m_fBBX &&
            d2 > reach * reach && d2 < (reach + 5000.0f) * (reach + 5000.0f))
        {
            EnterOpportunity();
            return;
        }
    }
}

} // namespace game

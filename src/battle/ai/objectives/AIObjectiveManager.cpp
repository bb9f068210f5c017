// The objective manager: its five-stage cycle, the creation of objectives from the interests the script
// picks, and the troop pools it offers the script.
#include "battle/ai/objectives/AIObjectiveManager.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/map/BattleMapData.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "platform/Log.h"

#include <algorithm>
#include <string>

namespace game
{
namespace
{
using TEntryObjectives = CStateControl<CAI_ObjectiveManager, 5>::TEntry;

// Each entry's number equals its place in the table. The first two stages finish at once;
// creation, destruction and running do the work.
constexpr TEntryObjectives kObjectiveStages[5] = {
    {0, &CAI_ObjectiveManager::StageEvaluarExcedentes, "SCT_run_ST_EVALUAR_EXCEDENTES"},
    {1, &CAI_ObjectiveManager::StageGestionObjetivos, "SCT_run_ST_GESTION_OBJETIVOS"},
    {2, &CAI_ObjectiveManager::StageCreacionObjetivos, "SCT_run_ST_CREACION_OBJETIVOS"},
    {3, &CAI_ObjectiveManager::StageDestruccionObjetivos, "SCT_run_ST_DESTRUCCION_OBJETIVOS"},
    {4, &CAI_ObjectiveManager::StageRunObjetivos, "SCT_run_ST_RUN_OBJETIVOS"},
};

bool IsResourceAlive(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && !IsTroopDeadOrEmpty(*resource.m_ptrTropa);
}

/// The battle's difficulty level; 0 (easy) without battle data.
uint32_t BattleDifficulty()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr && context->battleData != nullptr ? context->battleData->GetDifficulty() : 0;
}

/// The first occurrence gives way to the pool's last entry.
void TakeFromPool(std::vector<uint32_t>& pool, uint32_t id)
{
    // An identifier that is not in the pool is no error: TakeWinner tries all three pools for
    // every troop.
    const auto found = std::find(pool.begin(), pool.end(), id);
    if (found == pool.end())
        return;
    *found = pool.back();
    // Removal costs the pool its order: taking 4 from {4, 7, 9} leaves {9, 7}.
    pool.pop_back();
}
} // namespace

CAI_ObjectiveManager::CAI_ObjectiveManager() = default;

CAI_ObjectiveManager::~CAI_ObjectiveManager()
{
    if (m_bInit)
        Release();
}

// Releases first, so a second Init drops the objectives of the first and numbers new ones from 0
// again. Without a current context the manager still starts, only unregistered.
bool CAI_ObjectiveManager::Init()
{
    Release();
    m_nextValidId = 0;
    m_iPasada = 0;
    if (SAI_Context* context = GetCurrentAIContext())
        context->objectiveManager = this;
    m_SCT_state.SetTimeControl(false, 0, 0);
    m_SCT_state.Setup(this, kObjectiveStages);
    m_bInit = true;
    return true;
}

void CAI_ObjectiveManager::Release()
{
    // One at a time, each out of the list before it goes: a dying objective may still ask the manager.
    while (!m_objectives.empty())
    {
        std::unique_ptr<CAI_Objective> objective = std::move(m_objectives.back());
        m_objectives.pop_back();
        objective.reset();
    }
    // These candidates are borrowed pointers, owned by the interest manager, so the list is just
    // emptied.
    m_InteresesEvaluados.clear();
    m_FreeResources.clear();
    m_ExtraResources.clear();
    m_BusyResources.clear();
    m_bInit = false;
}

bool CAI_ObjectiveManager::Run()
{
    return m_SCT_state.Run();
}

// Keeps an objective only when its Init succeeds, and hands back a pointer the manager still owns.
CAI_Objective* CAI_ObjectiveManager::CreateObjective(CAI_Interes* pInterest)
{
    if (pInterest == nullptr)
        return nullptr;
    std::unique_ptr<CAI_Objective> objective = m_makeObjective(pInterest->m_choosenPossibleObjective);
    if (objective == nullptr)
        return nullptr;
    // An objective that could not start has no combat group to run: it is not kept.
    if (!objective->Init(m_nextValidId++, pInterest))
    {
        // The failed objective dies on return, so an interest that was already linked to it must
        // be unlinked or it would keep a dangling pointer.
        if (pInterest->m_pObjective == objective.get())
            pInterest->m_pObjective = nullptr;
        return nullptr;
    }
    const SAI_Context* context = GetCurrentAIContext();
    // For the log only: 1 is the attacker, 0 the defender and -1 a context without a player.
    const int32_t side =
        context != nullptr && context->player != nullptr ? (context->player->m_atacante ? 1 : 0) : -1;
    platform::LogLine("battle AI: side " + std::to_string(side) + " objective " +
                      std::to_string(objective->m_id) + " kind " + std::to_string(objective->GetKind()) +
                      " on " + InterestKindName(pInterest->m_type));
    m_objectives.push_back(std::move(objective));
    // The pointer stays good when the list grows, because the list moves its unique_ptrs and not
    // the objectives; it ends with the objective's removal.
    return m_objectives.back().get();
}

// Kind and interest must both match, so an objective of another kind on the same interest does not
// count.
bool CAI_ObjectiveManager::HasObjectiveFor(const CAI_Interes* pInterest) const
{
    if (pInterest == nullptr)
        return false;
    return std::any_of(m_objectives.begin(), m_objectives.end(),
                       [pInterest](const std::unique_ptr<CAI_Objective>& objective)
                       {
                           return objective->GetKind() == pInterest->m_choosenPossibleObjective &&
                                  objective->MatchesInterest(pInterest);
                       });
}

// Objectives are searched oldest first, and the first one that lists the resource is returned;
// null means that the troop is in none.
CAI_Objective* CAI_ObjectiveManager::FindObjectiveOf(const SAI_Resource* pResource) const
{
    for (const std::unique_ptr<CAI_Objective>& objective : m_objectives)
    {
        const std::vector<SAI_Resource*> resources = objective->GetResources();
        if (std::find(resources.begin(), resources.end(), pResource) != resources.end())
            return objective.get();
    }
    return nullptr;
}

// The pools need no such call: they hold identifiers, which CreationStep looks up again before
// each use.
void CAI_ObjectiveManager::ForgetResource(SAI_Resource* pResource)
{
    for (const std::unique_ptr<CAI_Objective>& objective : m_objectives)
        objective->ForgetResource(pResource);
}

void CAI_ObjectiveManager::RemoveObjectiveOf(const CAI_Interes* pInterest)
{
    if (pInterest == nullptr || pInterest->m_pObjective == nullptr)
        return;
    // The interest's pointer is only compared with the owned ones and not followed, so one that is
    // no longer in the list does nothing.
    const auto found = std::find_if(m_objectives.begin(), m_objectives.end(),
                                    [pInterest](const std::unique_ptr<CAI_Objective>& objective)
                                    { return objective.get() == pInterest->m_pObjective; });
    if (found == m_objectives.end())
        return;
    // Taken out of the list before it is destroyed, so that its destructor finds a list without
    // it.
    std::unique_ptr<CAI_Objective> objective = std::move(*found);
    m_objectives.erase(found);
}

bool CAI_ObjectiveManager::StageEvaluarExcedentes(bool /*bEntering*/)
{
    return true;
}

bool CAI_ObjectiveManager::StageGestionObjetivos(bool /*bEntering*/)
{
    return true;
}

// The entering call collects candidates and troops; each later call settles at most one winner,
// spreading the script's work over several calls until CreationStep reports the end.
bool CAI_ObjectiveManager::StageCreacionObjetivos(bool bEntering)
{
    if (bEntering)
    {
        EnterCreation();
        return false;
    }
    return CreationStep();
}

// The entering call does nothing; the next one goes through the whole list in one go.
bool CAI_ObjectiveManager::StageDestruccionObjetivos(bool bEntering)
{
    if (bEntering)
        return false;
    for (size_t i = 0; i < m_objectives.size();)
    {
        const int32_t state = m_objectives[i]->GetState();
        const bool fighting = m_objectives[i]->IsInCombat();
        // An objective that is finished or failed stays while it is in combat and is looked at
        // again in a later cycle.
        if (!fighting && (state == CAI_Objective::kStateFinished || state == CAI_Objective::kStateFailed))
        {
            std::unique_ptr<CAI_Objective> finished = std::move(m_objectives[i]);
            m_objectives.erase(m_objectives.begin() + static_cast<std::ptrdiff_t>(i));
            // The index stays put because the next objective has slid into this place: after
            // removing index 1 of three, the former index 2 is at 1.
            continue;
        }
        ++i;
    }
    return true;
}

// The size is read again on each turn, so objectives appended during the loop run in the same
// pass.
bool CAI_ObjectiveManager::StageRunObjetivos(bool bEntering)
{
    if (bEntering)
        return false;
    // By index: an objective's run may create or remove interests and so other objectives.
    for (size_t i = 0; i < m_objectives.size(); ++i)
        m_objectives[i]->Run();
    return true;
}

// Takes the snapshot that the creation steps work from: every interest becomes a candidate with
// its mark cleared, and the three pools are filled afresh.
void CAI_ObjectiveManager::EnterCreation()
{
    m_iPasada = 0;
    m_InteresesEvaluados.clear();
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->interestManager != nullptr)
        for (const std::unique_ptr<CAI_Interes>& interest : context->interestManager->m_interests)
        {
            interest->m_bRatificado = false;
            m_InteresesEvaluados.push_back(interest.get());
        }
    // Emptied first: identifiers left from an earlier cycle may name troops that no longer fit the pool.
    m_FreeResources.clear();
    m_ExtraResources.clear();
    m_BusyResources.clear();
    CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;
    // Without a resource manager the pools stay empty, and the first step then ends the stage.
    if (resources == nullptr)
        return;
    std::vector<SAI_Resource*> collected;
    resources->CollectFreeResources(collected);
    for (const SAI_Resource* resource : collected)
        m_FreeResources.push_back(resource->m_idTropa);
    collected.clear();
    resources->CollectExtraResources(collected);
    for (const SAI_Resource* resource : collected)
        m_ExtraResources.push_back(resource->m_idTropa);
    // The busy pool holds troops that could be taken from other objectives. Objectives in combat
    // or unwilling to give troops are passed over, as are extra troops and dead ones.
    for (const std::unique_ptr<CAI_Objective>& objective : m_objectives)
    {
        if (objective->IsInCombat() || !objective->MayStealResources())
            continue;
        for (const SAI_Resource* resource : objective->GetResources())
            if ((resource->m_flg & SAI_Resource::kExtra) == 0 && IsResourceAlive(*resource))
                m_BusyResources.push_back(resource->m_idTropa);
    }
}

// Filters the candidates, asks the script what each needs, lets it pick one and hands that one its
// troops. Each step either removes its winner from the candidates or clears them all, so the stage
// cannot keep choosing the same one.
bool CAI_ObjectiveManager::CreationStep()
{
    ++m_iPasada;
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_ScriptCallbacks* hooks = context != nullptr ? context->scriptCallbacks : nullptr;
    CAI_ResourceManager* resources = context != nullptr ? context->resourceManager : nullptr;

    // The extra filter is for the easy level, which is also what a missing battle data object
    // counts as.
    if (hooks != nullptr && BattleDifficulty() == 0)
        hooks->FilterInterests(m_InteresesEvaluados);

    // Identifiers are resolved on every use, since a troop may have died or gone between two
    // steps; such troops are skipped without leaving the pool.
    const auto living = [resources](const std::vector<uint32_t>& pool)
    {
        std::vector<SAI_Resource*> out;
        if (resources == nullptr)
            return out;
        for (const uint32_t id : pool)
            if (SAI_Resource* resource = resources->FindResource(id);
                resource != nullptr && IsResourceAlive(*resource))
                out.push_back(resource);
        return out;
    };
    for (size_t i = 0; i < m_InteresesEvaluados.size();)
    {
        CAI_Interes* candidate = m_InteresesEvaluados[i];
        // The script is expected to fill this list anew, so troops from an earlier step must go
        // first. An empty list afterwards rejects the candidate, as does a missing script.
        candidate->m_interestingResources.list.clear();
        // The pools do not shrink during the evaluation, so two candidates may be offered the same
        // troops. Only the winner takes them, and the others are evaluated again in the next step.
        const bool keep =
            hooks != nullptr &&
            hooks->EvaluateNecessaryResources(candidate, living(m_FreeResources), living(m_ExtraResources),
                                              living(m_BusyResources), m_InteresesEvaluados) &&
            !candidate->m_interestingResources.list.empty();
        if (keep)
            ++i;
        else
            m_InteresesEvaluados.erase(m_InteresesEvaluados.begin() + static_cast<std::ptrdiff_t>(i));
    }

    CAI_Interes* winner = nullptr;
    if (!m_InteresesEvaluados.empty() && hooks != nullptr)
    {
        winner = hooks->SelectWinnerInterest(m_InteresesEvaluados);
        // Only a current candidate can win: any other pointer from the script counts as none.
        if (std::find(m_InteresesEvaluados.begin(), m_InteresesEvaluados.end(), winner) ==
            m_InteresesEvaluados.end())
            winner = nullptr;
    }
    if (winner != nullptr)
        TakeWinner(*winner);
    else
    {
        m_InteresesEvaluados.clear();
        m_FreeResources.clear();
        m_ExtraResources.clear();
        m_BusyResources.clear();
    }
    // With no troops left in any pool the remaining candidates could not be served, so the stage
    // ends early.
    if (m_FreeResources.empty() && m_ExtraResources.empty() && m_BusyResources.empty())
        m_InteresesEvaluados.clear();
    return m_InteresesEvaluados.empty();
}

// Marks the interest, withdraws its troops from the pools, then reinforces its objective or
// creates one.
void CAI_ObjectiveManager::TakeWinner(CAI_Interes& winner)
{
    winner.m_bRatificado = true;
    const std::vector<SAI_Resource*> chosen = winner.m_interestingResources.list;
    // Done before the objective is made and whatever comes of it: if creation fails, these troops
    // are still out of the pools until the next cycle's snapshot.
    for (const SAI_Resource* resource : chosen)
        for (std::vector<uint32_t>* pool : {&m_FreeResources, &m_ExtraResources, &m_BusyResources})
            TakeFromPool(*pool, resource->m_idTropa);
    // An interest that already has an objective gets no second one; only the chosen troops it
    // lacks are added.
    if (CAI_Objective* objective = winner.m_pObjective)
    {
        for (SAI_Resource* resource : chosen)
            if (!objective->HasResource(resource))
                objective->AddResource(resource, false);
    }
    else if (CAI_Objective* created = CreateObjective(&winner);
             created != nullptr && winner.m_bFitsExtraTroops)
        created->m_bMayStealResources = false;
    // The winner leaves the candidates even when no objective came of it, so it cannot win again
    // this cycle.
    const auto found = std::find(m_InteresesEvaluados.begin(), m_InteresesEvaluados.end(), &winner);
    if (found != m_InteresesEvaluados.end())
    {
        *found = m_InteresesEvaluados.back();
        m_InteresesEvaluados.pop_back();
    }
}
} // namespace game

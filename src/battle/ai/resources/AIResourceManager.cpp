// The resource manager: the records of both sides' battalions, refreshed, clustered and run every AI cycle.
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/manager/GestorTropas.h"

#include "core/math/Polygon2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

namespace game
{
namespace
{
using ResourceList = std::vector<std::unique_ptr<SAI_Resource>>;
using ClusterList = std::vector<std::unique_ptr<CAI_EnemyGroup>>;

/// Own places a run of UpdateThreatLists' bounds covers.
constexpr size_t kAimingBlock = 8;

/// Shared by every manager, so that a resource taken over from another never matches its versions.
std::atomic<uint64_t> s_nextNodeTestsVersion{1};

// A linear scan that gives the first record with the id. The list keeps ownership, so the pointer
// holds only until that record is erased by Refresh or Clear.
SAI_Resource* FindIn(const ResourceList& list, uint32_t idTropa)
{
    // This id stands for no troop and is answered without a scan, so a record carrying it would
    // not be found either.
    if (idTropa == 0xFFFFFFFFu)
        return nullptr;
    for (const std::unique_ptr<SAI_Resource>& resource : list)
        if (resource->m_idTropa == idTropa)
            return resource.get();
    return nullptr;
}

/// The reach within which an enemy battalion threatens an own one.
float ThreatReach(const CTropaBase& tropa)
{
    const svcDatosTropa& datos = tropa.m_svcDatosTropa;
    // With m_fRngDis3 at 200, class 0 reaches 300 and class 2 reaches 200, while class 1 reaches
    // 7500 whatever its range.
    switch (datos.m_ClaseTropa)
    {
    case 0:
        return 1.5f * datos.m_fRngDis3;
    case 1:
        return 7500.0f;
    case 2:
        return datos.m_fRngDis3;
    // A reach of zero also squares to zero, and no squared distance is less than that: such an
    // enemy gets an empty in-range list.
    default:
        return 0.0f;
    }
}

/// The tuning value as a whole percentage.
int64_t Percent(float value)
{
    // The cast cuts towards zero: 0.255 becomes 25, not 26.
    return static_cast<int64_t>(value * 100.0f);
}

// Threat lists, node lookup and clustering read these copies and not the troop, so they work on
// the positions as they stood at the last copy.
void CopyFromTroop(SAI_Resource& resource, const CTropaBase& tropa)
{
    resource.m_pos = tropa.m_svcDatosTropa.m_Pos.pos;
    resource.m_angle = tropa.m_svcDatosTropa.m_Ang;
    resource.m_actions = tropa.m_svcDatosTropa.m_uFlagsAccionesDisponibles;
}

// The stages lean on each other in this order: the first drops dead records and renews positions
// and fight power, the second clusters what is left, the third updates groups and clusters whose
// members are then current.
constexpr TNodoFlujoEstado<CAI_ResourceManager> kResourceStages[3] = {
    {0, &CAI_ResourceManager::StageManageResources, "SCT_run_ST_MANAGE_RESOURCES"},
    {1, &CAI_ResourceManager::StageOrganizeGroups, "SCT_run_ST_ORGANIZE_ENEMY_GROUPS"},
    {2, &CAI_ResourceManager::StageRunGroups, "SCT_run_ST_RUN_GROUPS"},
};
} // namespace

// Complete before the special members, which need the vector of them whole.
struct CAI_ResourceManager::SNodeTest
{
    // Compared by address with the graph's node at the same index; a different node there makes
    // CheckNodeTests build the tests again.
    const CAI_GraphNode* node = nullptr;
    std::vector<TVector2> shape; ///< the outline the test was made for; the test reads this copy
    CPolygonPointTest test;
};

CAI_ResourceManager::CAI_ResourceManager() = default;

CAI_ResourceManager::~CAI_ResourceManager()
{
    // Set only by an Init that went through. One that failed has already cleared up after itself.
    if (m_bInit)
    {
        Clear();
        m_bInit = false;
    }
}

uint32_t CAI_ResourceManager::OwnSide()
{
    // Side 1 is the attacker. Without a current player the answer is 0, the same as for a
    // defending one.
    const CAI_Player* player = GetCurrentAIPlayer();
    return player != nullptr && player->m_atacante ? 1u : 0u;
}

bool CAI_ResourceManager::Init()
{
    // A repeated Init starts from empty lists, with the troops held so far released first.
    Clear();
    m_resourceVisitMagicNumber = 1;
    m_groupVisitMagicNumber = 1;
    // One counter numbers the groups of CreateGroup and the clusters of both sides, so no two of
    // them share an id. It starts at 0 and the finders take -1 as no group.
    m_nextValidGrpId = 0;
    m_troopsAgentIterator = 0;
    // Holds until BeginAITick works out the step from the number of records.
    m_incPerIteration = 1;
    SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr)
        context->resourceManager = this;
    m_SCT_state.SetTimeControl(false, 0, 0);
    m_SCT_state.Setup(this, kResourceStages);
    if (context != nullptr && context->player != nullptr && context->combatModel != nullptr)
        ComputeFightPowerScales(*context->combatModel, context->player->m_fightPowerScales);
    // The result is looked at after the next call. That is harmless on failure, because
    // CreateResources has by then emptied the own list and StrengthenOwnTroops finds nothing to
    // walk.
    const bool created = CreateResources();
    StrengthenOwnTroops();
    if (!created)
    {
        Clear();
        return false;
    }
    m_bInit = true;
    return true;
}

// Takes everything down in the order of who points at whom: groups and clusters first, since they
// hold plain pointers to records, then the agents, and the records last.
void CAI_ResourceManager::Clear()
{
    m_groups.clear();
    m_enemyGroups.clear();
    m_allyGroups.clear();
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
        if (resource->m_ptrTropa != nullptr)
        {
            // Only own troops are handed back and halted. Taking them in had zeroed their
            // automatism flags, while enemy troops were left as they were.
            RestoreAutomatisms(*resource->m_ptrTropa);
            OrderHalt(*resource);
        }
    // Agents may still name other records while they go.
    for (ResourceList* list : {&m_resources, &m_enemyResources})
        for (const std::unique_ptr<SAI_Resource>& resource : *list)
            resource->m_pTroop.reset();
    // No group, cluster or agent is left to name a record, so the records can go in any order.
    m_resources.clear();
    m_enemyResources.clear();
}

// Builds one record for each troop the manager lists. False means only that memory ran out; having
// no troop manager counts as success with empty lists.
bool CAI_ResourceManager::CreateResources()
{
    const SAI_Context* context = GetCurrentAIContext();
    svcGestorTropas* troops = context != nullptr ? context->troopManager : nullptr;
    if (troops == nullptr)
        return true;
    const uint32_t side = OwnSide();
    // Id 0 marks the end of the walk, so it cannot be a troop's own id here.
    for (uint32_t id = troops->GetFirstTropaId(); id != 0; id = troops->GetNextTropaId(id))
    {
        CTropaBase* tropa = troops->FindTropa(id);
        if (tropa == nullptr)
            continue;
        const bool own = tropa->m_svcDatosTropa.m_TipoBando == side;
        ResourceList& list = own ? m_resources : m_enemyResources;
        // An id already recorded on its side is passed over, which keeps the records unique within
        // each list.
        if (FindIn(list, id) != nullptr)
            continue;
        // The non-throwing form turns a failed allocation into a null pointer, so that the troops
        // taken in so far can be released and false returned.
        std::unique_ptr<SAI_Resource> resource(new (std::nothrow) SAI_Resource);
        if (resource == nullptr)
        {
            Clear();
            return false;
        }
        // Reset comes before the id, the copies and the flag, so that it cannot wipe them.
        resource->Reset();
        resource->m_idTropa = id;
        CopyFromTroop(*resource, *tropa);
        resource->m_flg = own ? SAI_Resource::kFree : SAI_Resource::kEnemy;
        resource->ResolveTroop();
        list.push_back(std::move(resource));
        // The AI commands these troops from now on, so their automatic behaviour is switched off.
        // The troop itself is used here, as the record has been moved into the list.
        if (own)
            tropa->m_svcDatosTropa.m_uFlagsAutomatismos = 0;
    }
    return true;
}

// Raises the stats of the troops in the own list at the time of the call. Init calls it right
// after CreateResources; AddTroops does not, so troops joining later keep their stats.
void CAI_ResourceManager::StrengthenOwnTroops()
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->tuning == nullptr)
        return;
    const auto& combat = context->tuning->COMBAT;
    // One defence percentage serves all three resistances, while melee, charge and distance damage
    // each have their own. A tuning value of 0.25 is passed on as 25.
    const int64_t defence = Percent(combat.DEFENSE_STRENGTHEN);
    const int64_t melee = Percent(combat.MELEE_STRENGTHEN);
    const int64_t charge = Percent(combat.CHARGE_STRENGTHEN);
    const int64_t distance = Percent(combat.DISTANCE_STRENGTHEN);
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
    {
        if (resource->m_ptrTropa == nullptr)
            continue;
        svcDatosTropa& datos = resource->m_ptrTropa->m_svcDatosTropa;
        datos.m_uResDisOrig = AddClampedBonus(datos.m_uResDisOrig, defence);
        datos.m_uResCar = AddClampedBonus(datos.m_uResCar, defence);
        datos.m_uResCue = AddClampedBonus(datos.m_uResCue, defence);
        datos.m_uModDanCue = AddClampedBonus(datos.m_uModDanCue, melee);
        datos.m_uModDanCar = AddClampedBonus(datos.m_uModDanCar, charge);
        datos.m_uModDanDis = AddClampedBonus(datos.m_uModDanDis, distance);
    }
}

// Takes in the deferred troops before the stages run, so that they are refreshed and clustered
// like the rest.
bool CAI_ResourceManager::Run()
{
    if (!m_deferredResources.empty())
    {
        // The ids are taken out before AddTroops runs, so one deferred in the meantime lands in an
        // empty list and waits for the next Run.
        const std::vector<uint32_t> ids = std::move(m_deferredResources);
        m_deferredResources.clear();
        AddTroops(ids);
    }
    return m_SCT_state.Run();
}

void CAI_ResourceManager::BeginAITick()
{
    m_troopsAgentIterator = 0;
    // The division rounds down and the 1 makes up for it, so kAgentSteps calls of RunTroopAgents
    // reach every record. Were kAgentSteps 10, 25 records would give a step of 3 and be done in 9
    // calls.
    m_incPerIteration = 1 + static_cast<uint32_t>(m_resources.size()) / kAgentSteps;
}

// Updates the next slice of own agents and remembers where it stopped, which spreads the work over
// several calls. BeginAITick has to rewind the iterator before a new round.
void CAI_ResourceManager::RunTroopAgents()
{
    const uint32_t count = static_cast<uint32_t>(m_resources.size());
    // The last slice is cut at the list's end: with 25 records, a step of 3 and the iterator at
    // 24, only one is left.
    const uint32_t end = std::min(m_troopsAgentIterator + m_incPerIteration, count);
    while (m_troopsAgentIterator < end)
    {
        SAI_Resource& resource = *m_resources[m_troopsAgentIterator];
        if (resource.m_pTroop != nullptr)
            resource.m_pTroop->Update();
        // A record without an agent still counts as a step; otherwise the loop would stay on it.
        ++m_troopsAgentIterator;
    }
}

bool CAI_ResourceManager::AgentsDone() const
{
    return m_resources.empty() || m_troopsAgentIterator >= m_resources.size();
}

// Rebuilds two lists for each enemy: the own battalions within its ThreatReach, and those that
// have it as their target. Own records without an agent or a target enter neither. Places come
// from the records' m_pos, so Refresh should have run before.
void CAI_ResourceManager::UpdateThreatLists()
{
    // The own side's places and targets are gathered once, so that the pair loops walk flat arrays.
    m_aimingX.clear();
    m_aimingZ.clear();
    m_aiming.clear();
    for (const std::unique_ptr<SAI_Resource>& own : m_resources)
    {
        if (own->m_pTroop == nullptr || own->m_pTroop->m_pEnemy == nullptr)
            continue;
        m_aimingX.push_back(own->m_pos.x);
        // The map is flat: the y of a 2D position is the z of the world.
        m_aimingZ.push_back(own->m_pos.y);
        m_aiming.push_back(own.get());
    }
    // The own places in runs of kAimingBlock, each with its bounds. Rounding is monotonic, so the squared
    // distance to the bounds, worked out with the same operations, is never more than the one to any place
    // within them: a run whose bounds lie out of reach holds no pair in range, and is passed over whole.
    const size_t aiming = m_aiming.size();
    const float* ownX = m_aimingX.data();
    const float* ownZ = m_aimingZ.data();
    m_aimingBlocks.clear();
    for (size_t first = 0; first < aiming; first += kAimingBlock)
    {
        const size_t end = std::min(first + kAimingBlock, aiming);
        // The bounds start at the run's first place, not at the origin, which would stretch them.
        SAimingBlock block{ownX[first], ownX[first], ownZ[first], ownZ[first], true};
        for (size_t k = first; k < end; ++k)
        {
            // A single coordinate that is not finite makes the bounds useless as proof, so the run
            // is never skipped and its pairs are tested one by one.
            block.finite = block.finite && std::isfinite(ownX[k]) && std::isfinite(ownZ[k]);
            block.lowX = std::min(block.lowX, ownX[k]);
            block.highX = std::max(block.highX, ownX[k]);
            block.lowZ = std::min(block.lowZ, ownZ[k]);
            block.highZ = std::max(block.highZ, ownZ[k]);
        }
        m_aimingBlocks.push_back(block);
    }
    // The bounds of all runs first: an enemy out of reach of them is done with at once.
    SAimingBlock all{0.0f, 0.0f, 0.0f, 0.0f, false};
    // With no runs, the overall bounds keep finite as false, so the made-up zeros are never used
    // to rule an enemy out.
    if (!m_aimingBlocks.empty())
    {
        all = m_aimingBlocks.front();
        for (const SAimingBlock& block : m_aimingBlocks)
            all = {std::min(all.lowX, block.lowX), std::max(all.highX, block.highX), std::min(all.lowZ, block.lowZ),
                   std::max(all.highZ, block.highZ), all.finite && block.finite};
    }
    const auto outOfReach = [](const SAimingBlock& block, float x, float z, float reachSq)
    {
        // Zero when the enemy lies between the bounds, else the gap to the nearer one. With bounds
        // 10 to 20 and x at 25, dx is 5; with dz at 0 the square is 25, and a reach of 5 does not
        // get there.
        const float dx = x < block.lowX ? x - block.lowX : (x > block.highX ? x - block.highX : 0.0f);
        const float dz = z < block.lowZ ? z - block.lowZ : (z > block.highZ ? z - block.highZ : 0.0f);
        // The exact opposite of the pair test below, so a place right at the reach is out in both.
        return !(dx * dx + dz * dz < reachSq);
    };
    // Enemy by enemy, each list still takes the own resources in their order; an enemy without a troop
    // reaches nobody.
    for (const std::unique_ptr<SAI_Resource>& record : m_enemyResources)
    {
        SAI_Resource& enemy = *record;
        // Emptied before any skip, so that an enemy without a troop or out of reach does not keep
        // last time's entries.
        enemy.m_attackers.clear();
        enemy.m_enemiesInRange.clear();
        if (enemy.m_ptrTropa == nullptr)
            continue;
        const float reach = ThreatReach(*enemy.m_ptrTropa);
        const float reachSq = reach * reach;
        const float x = enemy.m_pos.x;
        const float z = enemy.m_pos.y;
        const bool finite = std::isfinite(x) && std::isfinite(z);
        if (finite && all.finite && outOfReach(all, x, z, reachSq))
            continue;
        for (size_t b = 0; b < m_aimingBlocks.size(); ++b)
        {
            const SAimingBlock& block = m_aimingBlocks[b];
            if (finite && block.finite && outOfReach(block, x, z, reachSq))
                continue;
            // The last run may be short: with 19 places and b at 2 it covers 16 to 18.
            const size_t end = std::min((b + 1) * kAimingBlock, aiming);
            for (size_t k = b * kAimingBlock; k < end; ++k)
            {
                const float dx = x - ownX[k];
                const float dz = z - ownZ[k];
                if (dx * dx + dz * dz < reachSq)
                    enemy.AddEnemyInRange(m_aiming[k]);
            }
        }
    }
    // Every enemy's lists were emptied above: the attackers come after, in the own side's order.
    for (SAI_Resource* own : m_aiming)
        own->m_pTroop->m_pEnemy->AddAttacker(own);
}

// Gives each id a fresh record. Those whose troop cannot be found are dropped by AddTroopResource
// without a word.
void CAI_ResourceManager::AddTroops(const std::vector<uint32_t>& ids)
{
    for (uint32_t id : ids)
    {
        auto resource = std::make_unique<SAI_Resource>();
        resource->Reset();
        resource->m_idTropa = id;
        AddTroopResource(std::move(resource));
    }
}

void CAI_ResourceManager::AddTroopResource(std::unique_ptr<SAI_Resource> resource)
{
    // The record is owned by this call, so returning here destroys it.
    if (resource == nullptr || resource->ResolveTroop() == nullptr)
        return;
    CTropaBase& tropa = *resource->m_ptrTropa;
    CopyFromTroop(*resource, tropa);
    if (tropa.m_svcDatosTropa.m_TipoBando == OwnSide())
    {
        // The side may have changed with the takeover, so the enemy bit is cleared; the other bits
        // stay as they came.
        resource->m_flg = (resource->m_flg | SAI_Resource::kFree) & ~SAI_Resource::kEnemy;
        tropa.m_svcDatosTropa.m_uFlagsAutomatismos = 0;
        m_resources.push_back(std::move(resource));
    }
    else
    {
        resource->m_flg |= SAI_Resource::kEnemy;
        m_enemyResources.push_back(std::move(resource));
    }
    // The reference is to the troop and not to the record, so it still holds after the move into a
    // list. The troop leaves its movement group, whichever side it is on.
    if (tropa.m_pMotorGrupo != nullptr)
        tropa.m_pMotorGrupo->RemoveTroop(tropa.m_svcDatosTropa.m_uIDTropa, false, false);
}

void CAI_ResourceManager::DisableTroopAutomatisms()
{
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
    {
        // A record that has lost its troop pointer gets one more lookup before it is passed over.
        if (resource->m_ptrTropa == nullptr)
            resource->ResolveTroop();
        if (resource->m_ptrTropa != nullptr)
            resource->m_ptrTropa->m_svcDatosTropa.m_uFlagsAutomatismos = 0;
    }
}

void CAI_ResourceManager::RefreshCombatLinks()
{
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
        if (resource->m_pTroop != nullptr)
            resource->m_pTroop->RefreshCombatLink();
    const SAI_Context* context = GetCurrentAIContext();
    // Refresh reads these scales when it works out each record's fight power, so new values show
    // up in the records at the next Refresh.
    if (context != nullptr && context->player != nullptr && context->combatModel != nullptr)
        ComputeFightPowerScales(*context->combatModel, context->player->m_fightPowerScales);
}

SAI_Resource* CAI_ResourceManager::FindOwnResource(uint32_t idTropa) const
{
    return FindIn(m_resources, idTropa);
}

SAI_Resource* CAI_ResourceManager::FindEnemyResource(uint32_t idTropa) const
{
    return FindIn(m_enemyResources, idTropa);
}

// The own side is searched first and wins if both lists hold the id.
SAI_Resource* CAI_ResourceManager::FindResource(uint32_t idTropa) const
{
    SAI_Resource* own = FindOwnResource(idTropa);
    return own != nullptr ? own : FindEnemyResource(idTropa);
}

CAI_Group* CAI_ResourceManager::FindGroup(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const std::unique_ptr<CAI_Group>& group : m_groups)
        if (group->m_id == id)
            return group.get();
    return nullptr;
}

// Searches the enemy clusters only: the id of an own-side cluster gives null, even though both
// sides draw on the same counter.
CAI_EnemyGroup* CAI_ResourceManager::FindEnemyGroup(int32_t id) const
{
    if (id == -1)
        return nullptr;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : m_enemyGroups)
        if (group->m_id == id)
            return group.get();
    return nullptr;
}

// Appends in list order without emptying the caller's vector. Troops that have died since the last
// Refresh still have a record, hence the check here.
void CAI_ResourceManager::CollectFreeResources(std::vector<SAI_Resource*>& out) const
{
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
        if ((resource->m_flg & SAI_Resource::kFree) != 0 && resource->m_ptrTropa != nullptr &&
            !IsTroopDeadOrEmpty(*resource->m_ptrTropa))
            out.push_back(resource.get());
}

void CAI_ResourceManager::CollectExtraResources(std::vector<SAI_Resource*>& out) const
{
    for (const std::unique_ptr<SAI_Resource>& resource : m_resources)
        if ((resource->m_flg & SAI_Resource::kExtra) != 0 && resource->m_ptrTropa != nullptr &&
            !IsTroopDeadOrEmpty(*resource->m_ptrTropa))
            out.push_back(resource.get());
}

// The list owns the group. The pointer handed out stays good while the list grows, since only the
// owning pointers move, and ends with DeleteGroup or Clear.
CAI_Group* CAI_ResourceManager::CreateGroup(const std::vector<SAI_Resource*>& resources)
{
    auto group = std::make_unique<CAI_Group>();
    // The id is used up even when Init fails, so the numbering can have gaps.
    if (!group->Init(m_nextValidGrpId++, resources))
        return nullptr;
    m_groups.push_back(std::move(group));
    return m_groups.back().get();
}

void CAI_ResourceManager::DeleteGroup(CAI_Group* pGroup)
{
    const auto found =
        std::find_if(m_groups.begin(), m_groups.end(),
                     [pGroup](const std::unique_ptr<CAI_Group>& g) { return g.get() == pGroup; });
    // A pointer that is not in the list is ignored.
    if (found != m_groups.end())
        m_groups.erase(found);
}

// Takes the record out of whatever may point to it, which Refresh needs before it frees one. A
// cluster left empty stays in its list until the next clustering drops it.
void CAI_ResourceManager::RemoveFromGroups(SAI_Resource* pResource)
{
    // The flag tells where to look: enemies are only in enemy clusters, own records may be in both
    // a group and an own-side cluster.
    if ((pResource->m_flg & SAI_Resource::kEnemy) != 0)
    {
        for (const std::unique_ptr<CAI_EnemyGroup>& group : m_enemyGroups)
            group->RemoveResourceIfPresent(pResource);
        return;
    }
    for (const std::unique_ptr<CAI_Group>& group : m_groups)
        group->RemoveResource(pResource);
    for (const std::unique_ptr<CAI_EnemyGroup>& group : m_allyGroups)
        group->RemoveResourceIfPresent(pResource);
}

bool CAI_ResourceManager::StageManageResources(bool bEntering)
{
    // The entering call does nothing; the work is done on the calls after it. The other two stages
    // do the same.
    if (!bEntering)
        Refresh();
    return true;
}

bool CAI_ResourceManager::StageOrganizeGroups(bool bEntering)
{
    if (!bEntering)
    {
        // The enemy side goes first and so takes its new ids from the shared counter before the
        // own side.
        Cluster(m_enemyResources, m_enemyGroups, m_enemyClustering);
        Cluster(m_resources, m_allyGroups, m_allyClustering);
    }
    return true;
}

bool CAI_ResourceManager::StageRunGroups(bool bEntering)
{
    if (bEntering)
        return true;
    for (const std::unique_ptr<CAI_Group>& group : m_groups)
        group->Update();
    for (ClusterList* list : {&m_enemyGroups, &m_allyGroups})
        for (const std::unique_ptr<CAI_EnemyGroup>& group : *list)
            group->Update();
    return true;
}

// Brings each record up to date with its troop, or removes it once the troop is gone, dead or
// empty. Each survivor gets its position, graph node and fight power renewed.
void CAI_ResourceManager::Refresh()
{
    SAI_Context* context = GetCurrentAIContext();
    CAI_Graph* graph = context != nullptr ? context->graph : nullptr;
    if (graph != nullptr)
    {
        // The nodes' lists are filled again record by record below; without this they would gather
        // duplicates.
        graph->ClearNodeResources();
        // Must come before the first LocateNode, which relies on tests and a version that match
        // this graph.
        CheckNodeTests(*graph);
    }
    const svcGestorTropas* troops = context != nullptr ? context->troopManager : nullptr;
    for (ResourceList* list : {&m_resources, &m_enemyResources})
    {
        for (size_t i = 0; i < list->size();)
        {
            SAI_Resource* resource = (*list)[i].get();
            // Asked again for each record: forgetting a gone one may reach into the troop manager.
            CTropaBase* tropa =
                resource->ResolveTroopIn(troops, troops != nullptr ? troops->GetIndexGeneration() : 0);
            if (tropa != nullptr && !IsTroopDeadOrEmpty(*tropa))
            {
                CopyFromTroop(*resource, *tropa);
                resource->m_node = graph != nullptr ? LocateNode(*graph, *resource) : nullptr;
                if (resource->m_node != nullptr)
                    resource->m_node->AddResource(resource);
                // The index moves on only past a survivor. If B is erased from A, B, C, then C
                // slides into slot 1 and is looked at next.
                ++i;
                continue;
            }
            // Groups, objectives, the graph node and the other records hold plain pointers to this
            // one. Each has to let go before the erase below frees it.
            RemoveFromGroups(resource);
            if (context != nullptr && context->objectiveManager != nullptr)
                context->objectiveManager->ForgetResource(resource);
            if (graph != nullptr)
                CAI_Graph::LeaveGraphNode(*resource);
            // Both sides are walked, as either may have this record in its threat lists.
            for (ResourceList* others : {&m_resources, &m_enemyResources})
                for (const std::unique_ptr<SAI_Resource>& other : *others)
                    other->ForgetThreat(resource);
            list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
            // A loss on either side raises the flag, not only one of the own troops.
            if (context != nullptr && context->player != nullptr)
                context->player->m_bCheck4Reinforcements = true;
        }
    }
    // ComputeFightPower's work, with the player and its combat model looked up once for every record.
    const CAI_Player* player = GetCurrentAIPlayer();
    // Without a player or a model each record gets an empty fight power, so no old value stays
    // behind. The clusters add these up in the next stage.
    const svcModeloCombate* model = player != nullptr ? player->m_context.combatModel : nullptr;
    for (ResourceList* list : {&m_resources, &m_enemyResources})
        for (const std::unique_ptr<SAI_Resource>& resource : *list)
            if (resource->m_ptrTropa != nullptr)
                resource->m_fightPower = model != nullptr
                                             ? ComputeTroopFightPower(resource->m_ptrTropa->m_svcDatosTropa,
                                                                      *model, player->m_fightPowerScales)
                                             : SAI_FightPower{};
}

void CAI_ResourceManager::CheckNodeTests(const CAI_Graph& graph)
{
    // Outlines are fixed once the graph is built, so the tests are made again only when a node or its outline
    // differs, to the bit, from the kept copy.
    const size_t count = graph.m_nodos.size();
    // A different number of nodes settles it, and the loop is then skipped.
    bool same = m_nodeTests.size() == count;
    for (size_t i = 0; same && i < count; ++i)
    {
        const std::vector<TVector2>& shape = graph.m_nodos[i]->m_shape;
        const SNodeTest& kept = m_nodeTests[i];
        // Empty outlines are equal by size alone and are not passed to memcmp, as their data
        // pointer may be null.
        same = kept.node == graph.m_nodos[i].get() && kept.shape.size() == shape.size() &&
               (shape.empty() ||
                std::memcmp(kept.shape.data(), shape.data(), shape.size() * sizeof(TVector2)) == 0);
    }
    if (same)
        return;
    m_nodeTests.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        SNodeTest& kept = m_nodeTests[i];
        kept.node = graph.m_nodos[i].get();
        kept.shape = graph.m_nodos[i]->m_shape;
        // Set comes after both the resize and the copy: the test reads this outline, which has to
        // be in its final place by then.
        kept.test.Set(kept.shape);
    }
    // A new version makes the place remembered in every record stale at once. Relaxed order is
    // enough, as the number only has to be unique; the counter starts at 1, which leaves 0 for no
    // version.
    m_nodeTestsVersion = s_nextNodeTestsVersion.fetch_add(1, std::memory_order_relaxed);
}

inline CAI_GraphNode* CAI_ResourceManager::LocateNode(const CAI_Graph& graph, SAI_Resource& resource) const
{
    const TVector2& point = resource.m_pos;
    const size_t count = graph.m_nodos.size();
    // Tests that do not fit this graph are not used; the graph answers by itself.
    if (m_nodeTests.size() != count)
        return graph.NodeAt(point);
    // A battalion standing where it stood is where it was: the tests would answer the same node.
    if (m_nodeTestsVersion != 0 && resource.m_locatedVersion == m_nodeTestsVersion &&
        SameBits(resource.m_locatedPos, point))
        return resource.m_locatedNode;
    return TestNodes(graph, resource);
}

// Tries the outlines in the graph's order, so where two overlap the earlier node wins. A hit is
// remembered with the position and version, which lets LocateNode skip the tests while the
// battalion stands still.
CAI_GraphNode* CAI_ResourceManager::TestNodes(const CAI_Graph& graph, SAI_Resource& resource) const
{
    const TVector2& point = resource.m_pos;
    const size_t count = m_nodeTests.size();
    for (size_t i = 0; i < count; ++i)
        if (m_nodeTests[i].test.Contains(point))
        {
            resource.m_locatedPos = point;
            resource.m_locatedVersion = m_nodeTestsVersion;
            resource.m_locatedNode = graph.m_nodos[i].get();
            return resource.m_locatedNode;
        }
    // In no outline: the graph's own answer, the nearest node, which hangs on more than the outlines.
    resource.m_locatedVersion = 0;
    // Version 0 matches nothing, so this answer is not remembered and is worked out again on the
    // next Refresh.
    return graph.NodeAt(point);
}

void CAI_ResourceManager::Cluster(ResourceList& side, ClusterList& groups, CResourceClustering& clustering)
{
    // The counter goes in by reference and moves on with each new cluster. Each side has its own
    // clustering object, because it keeps the last unchanged input to skip a repeated run.
    clustering.Run(side, groups, kClusterDistance, m_nextValidGrpId);
}
} // namespace game

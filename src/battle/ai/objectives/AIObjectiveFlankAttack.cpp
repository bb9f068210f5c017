// The flanking attack: how many troops flank, which ones, their escorts and line-ups, the interesting points
// and their scores, and the three states from planning to the attack.
#include "battle/ai/objectives/AIObjectiveFlankAttack.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AttackLineUp.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptCallbacks.h"
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/runtime/Random.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace game
{
namespace
{
// ScorePoint tests these troop type bits to find a cannon, while the split and the escorts go by
// IsArtilleryFlank. The two tests are separate, so a change to one does not carry over to the
// other.
constexpr uint32_t kFlankCannonTypes = 0x2000 | 0x8000 | 0x20000;
constexpr uint32_t kHardDifficulty = 2;
constexpr uint32_t kFlankDebugColour = 0xFFFF00FFu;

// One set of tuning values for all the flank objectives, so a change made through the setters
// below reaches the objectives already running. It lasts until ResetAttackTroops2Shared.
SAttackTroops2Shared g_shared;

// A zero vector stays zero instead of dividing by zero. FlankPoint relies on this when the main
// troops stand exactly on the enemy's centre.
TVector2 Unit(const TVector2& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? TVector2{v.x / length, v.y / length} : TVector2{};
}

bool IsArtilleryFlank(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && IsArtilleryTroop(*resource.m_ptrTropa);
}

/// Whether a drawn value (already truncated) lies in 1..c.
bool InFlankRange(float value, int32_t c)
{
    // Both ends count, and the caller has truncated already: with c = 6, a draw of 6.7 arrives as
    // 6 and passes, while 0.9 arrives as 0 and fails. A NaN fails both comparisons.
    return value >= 1.0f && value <= static_cast<float>(c);
}

/// The agent's list of troops to protect; null for a troop without an infantry or cavalry agent.
std::vector<SAI_Resource*>* DefendedList(SAI_Resource& resource)
{
    // The result points into the agent itself, so what AssignEscorts pushes is seen by the agent
    // at once, and the pointer must not outlive it. A troop without an agent fails both casts and
    // ends at null.
    if (auto* infantry = dynamic_cast<CAI_Infantry*>(resource.m_pTroop.get()))
        return &infantry->m_defendedTroops;
    if (auto* cavalry = dynamic_cast<CAI_Cavalry*>(resource.m_pTroop.get()))
        return &cavalry->m_defendedTroops;
    return nullptr;
}

/// Melee over ranged power; a troop without ranged power ranks by melee alone above every ratio.
float MeleeOverRanged(const SAI_Resource& resource)
{
    // For example, melee 30 over ranged 60 gives 0.5. The zero test on the ranged power avoids the
    // division, and a troop with neither power ranks last with 0.
    const float ranged = resource.m_fightPower.m_distance;
    const float melee = resource.m_fightPower.m_melee;
    if (ranged > 0.0f)
        return melee / ranged;
    return melee > 0.0f ? FLT_MAX : 0.0f;
}
} // namespace

SAttackTroops2Shared& AttackTroops2Shared()
{
    return g_shared;
}

// This also clears bCopied and bHComputed, so the next Init copies the tuning again and the next
// failed location in FlankPoint works out H again.
void ResetAttackTroops2Shared()
{
    g_shared = SAttackTroops2Shared{};
    ResetATFlankTroopsProb();
}

// The probability is kept outside g_shared, behind SetATFlankTroopsProb, which is why the reset
// above has to call ResetATFlankTroopsProb as well.
void SetAttackTroopsFlankVars(float probability, float variance, float average)
{
    SetATFlankTroopsProb(probability);
    g_shared.flankVariance = variance;
    g_shared.flankAverage = average;
}

// Only the first call after a reset copies anything; later calls return at once, whatever their
// flag says. If that first call has bFlankValues false, the probability, variance and average set
// earlier through SetAttackTroopsFlankVars are kept; if it is true, they are overwritten.
void CopyAttackTroops2Tuning(const svcDatosAIBatalla& tuning, bool bFlankValues)
{
    if (g_shared.bCopied)
        return;
    g_shared.bCopied = true;
    g_shared.artilleryHeightCoef = tuning.ATTACK_TROOPS2.ARTILLERY_HEIGHT_COEF;
    g_shared.buildingNearEnoughCoef = tuning.ATTACK_TROOPS2.BUILDING_NEAR_ENOUGH_COEF;
    g_shared.distanceToPointCoef = tuning.ATTACK_TROOPS2.DISTANCE_TO_POINT_COEF;
    if (!bFlankValues)
        return;
    SetATFlankTroopsProb(tuning.ATTACK_TROOPS2.FLANK_PROBABILITY);
    g_shared.flankVariance = tuning.ATTACK_TROOPS2.FLANK_VARIANCE;
    g_shared.flankAverage = tuning.ATTACK_TROOPS2.FLANK_AVERAGE;
}

CAI_Objective_AttackTroops2::CAI_Objective_AttackTroops2() = default;

CAI_Objective_AttackTroops2::~CAI_Objective_AttackTroops2()
{
    // The calls are qualified because virtual dispatch in a destructor stops at this class anyway.
    // The sub-groups go first, while the base part they were built from still exists.
    CAI_Objective_AttackTroops2::DestroySubGroups();
    CAI_Objective_AttackTroops2::Reset();
}

// Besides clearing the data, this puts the state machine back to planning with its entry step
// pending. The percentage of -1 means "not set" and makes FlankTroopCountFor draw the number at
// random.
void CAI_Objective_AttackTroops2::Reset()
{
    CAI_Objective::Reset();
    m_state = kPlanning;
    m_bEntering = true;
    m_pPlanner.reset();
    m_iEnemy = -1;
    m_uRecalcInterestingPointsTimer = 0;
    m_originalPos = {};
    m_bForm = true;
    m_fFlankTroopsPercentage = -1.0f;
    m_subGroups.clear();
}

void CAI_Objective_AttackTroops2::DestroySubGroups()
{
    m_subGroups.clear();
    m_pPlanner.reset();
    Release();
}

void CAI_Objective_AttackTroops2::Shutdown()
{
    DestroySubGroups();
    Reset();
    Release();
}

// The extra sector costs are sized here together with the planner, and PlanPath only refills them
// with zeros. Planner and costs therefore have to be made together, and again if the navigation
// map changes.
void CAI_Objective_AttackTroops2::CreatePlanner()
{
    m_pPlanner = std::make_unique<CPathPlanner>();
    m_pPlanner->Reset(CurrentNavMap());
    m_vXtraSectorData = ZeroSectorCosts();
}

// Returns a copy, so a caller can move troops between groups while it walks the list. Without a
// group the list is empty.
std::vector<SAI_Resource*> CAI_Objective_AttackTroops2::GroupTroops() const
{
    return m_group != nullptr ? m_group->m_resources : std::vector<SAI_Resource*>{};
}

uint32_t CAI_Objective_AttackTroops2::GroupMask() const
{
    // Read from the troops: asking the group for its movement would make one.
    return m_group != nullptr ? GroupPassabilityMask(m_group->m_resources) : CMotorGrupo::kMascaraCualquiera;
}

bool CAI_Objective_AttackTroops2::IsHard() const
{
    return CurrentDifficulty() == kHardDifficulty;
}

// The order matters: Shutdown clears the previous run, the base Init sets up the objective, the
// troops are then split into sub-groups, and only after that can the escorts be chosen, since they
// come from the main sub-group. The steps run to the end even when the base Init fails; its result
// is only handed back.
bool CAI_Objective_AttackTroops2::Init(int32_t id, CAI_Interes* pInterest)
{
    Shutdown();
    const bool ok = CAI_Objective::Init(id, pInterest);
    const SAI_Context* context = GetCurrentAIContext();
    if (const svcDatosAIBatalla* tuning = CurrentTuning())
    {
        // The shared coefficients are copied once for all objectives, but the three flank
        // distances below belong to this objective and are read on each Init. Without tuning they
        // keep the values they had.
        CopyAttackTroops2Tuning(*tuning, true);
        m_fMinFlankDistance = tuning->ATTACK_TROOPS2.MIN_FLANK_DISTANCE;
        m_fMaxFlankDistance = tuning->ATTACK_TROOPS2.MAX_FLANK_DISTANCE;
        m_fDefaultFlankDistance = tuning->ATTACK_TROOPS2.DEFAULT_FLANK_DISTANCE;
    }
    // The script is called after Shutdown has cleared the flank percentage and before
    // BuildSubGroups reads it, so a percentage set during this call decides the split. Moving the
    // call below BuildSubGroups would make it come too late.
    if (context != nullptr && context->scriptCallbacks != nullptr)
        context->scriptCallbacks->ActionsWithObjective(this);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    const int32_t element = pInterest != nullptr ? pInterest->m_data.m_idElement : -1;
    // Only an element that is a known enemy group right now is kept. Otherwise the id stays -1,
    // EnemyGroup answers null and GetState reports failure while there are troops.
    m_iEnemy = resources != nullptr && resources->FindEnemyGroup(element) != nullptr ? element : -1;
    if (m_group != nullptr)
        m_originalPos = m_group->m_center;
    for (const SAI_Resource* resource : GroupTroops())
        if (resource->m_ptrTropa != nullptr && resource->m_ptrTropa->m_svcDatosTropa.m_idEdificio != kNingunId)
            resource->LeaveBuilding();
    BuildSubGroups();
    AssignArtilleryEscorts();
    CreatePlanner();
    for (const auto& subGroup : m_subGroups)
        subGroup->m_pCombat->m_objLookForTroopsOutOfRange = true;
    return ok;
}

// The group is looked up by its id on each call instead of being held as a pointer, so a group
// that has disappeared shows up as null. Callers must test for that each time.
CAI_EnemyGroup* CAI_Objective_AttackTroops2::EnemyGroup() const
{
    CAI_ResourceManager* resources = CurrentResourceManager();
    return resources != nullptr && m_iEnemy != -1 ? resources->FindEnemyGroup(m_iEnemy) : nullptr;
}

// A late troop always joins the sub-group at index 0, never the flank. Before the sub-groups exist
// it just stays in the objective's group, where BuildSubGroups finds it.
bool CAI_Objective_AttackTroops2::AddResource(SAI_Resource* pResource, bool /*extra*/)
{
    if (!CAI_Objective::AddResource(pResource, false))
        return false;
    // The troops fight in the sub-groups' combat groups, not in the objective's.
    if (m_combat != nullptr)
        m_combat->RemoveResource(pResource);
    pResource->m_flg &= ~SAI_Resource::kExtra;
    if (!m_subGroups.empty())
        m_subGroups[0]->AddResource(pResource);
    return true;
}

// The troop is taken out of the sub-groups first and then out of the objective's group. The
// objective's combat group is touched only if it is the troop's current one, so a troop that
// fights elsewhere keeps its combat.
void CAI_Objective_AttackTroops2::RemoveResource(SAI_Resource* pResource)
{
    for (const auto& subGroup : m_subGroups)
        if (subGroup->HasResource(pResource))
            subGroup->RemoveResource(pResource);
    if (m_group != nullptr)
        m_group->RemoveResource(pResource);
    if (m_combat != nullptr && pResource != nullptr && pResource->m_pCombat == m_combat.get())
        m_combat->RemoveResource(pResource);
}

bool CAI_Objective_AttackTroops2::MatchesInterest(const CAI_Interes* pInterest) const
{
    return pInterest != nullptr && pInterest->m_type == TI_EJERCITO_ENEMIGO &&
           pInterest->m_data.m_idElement == m_iEnemy;
}

bool CAI_Objective_AttackTroops2::IsInCombat() const
{
    // The sub-groups are asked because the troops fight in their combat groups; one of them
    // fighting is enough.
    return std::any_of(m_subGroups.begin(), m_subGroups.end(), [](const auto& subGroup) {
        return subGroup->m_pCombat != nullptr && subGroup->m_pCombat->m_state == CAI_Combat::kFighting;
    });
}

void CAI_Objective_AttackTroops2::ForgetResource(SAI_Resource* pResource)
{
    ForgetInCombatAndGroup(*this, pResource);
    for (const auto& subGroup : m_subGroups)
        subGroup->ForgetResource(pResource);
}

// The troops are checked before the enemy, so an objective that has lost both reports finished and
// not failed.
int32_t CAI_Objective_AttackTroops2::GetState() const
{
    if (m_group == nullptr || m_group->m_resources.empty())
        return kStateFinished;
    return EnemyGroup() == nullptr ? kStateFailed : 0;
}

void CAI_Objective_AttackTroops2::DrawDebug()
{
    for (const auto& subGroup : m_subGroups)
        subGroup->DebugDraw();
    const CNavMap* map = CurrentNavMap();
    if (map == nullptr)
        return;
    const std::span<const TSector> sectors = map->GetSectors();
    // The loop is bounded by both lists, since the costs stay empty until CreatePlanner has run.
    for (size_t i = 0; i < sectors.size() && i < m_vXtraSectorData.size(); ++i)
        if (const TSector& sector = sectors[i]; m_vXtraSectorData[i] != 0.0f)
            DebugDrawCircle({sector.centre.x, 0.0f, sector.centre.y}, 200.0f, 8, kFlankDebugColour);
}

int32_t CAI_Objective_AttackTroops2::FlankTroopCount() const
{
    const std::vector<SAI_Resource*> troops = GroupTroops();
    const auto guns = std::count_if(troops.begin(), troops.end(),
                                    [](const SAI_Resource* resource) { return IsArtilleryFlank(*resource); });
    return FlankTroopCountFor(static_cast<int32_t>(troops.size()), static_cast<int32_t>(guns),
                              m_fFlankTroopsPercentage);
}

// A troop count for the flank, from 0 to c. A percentage of 0 or more fixes it; a negative one
// first rolls whether to flank at all and then draws from a normal distribution.
int32_t CAI_Objective_AttackTroops2::FlankTroopCountFor(int32_t troops, int32_t guns, float percentage)
{
    // Each gun takes itself and one other troop out of the count, so the main body keeps at least
    // as many other troops as it has guns. With 10 troops and 2 guns, c is 6; with 2 or fewer
    // left, nobody flanks.
    const int32_t c = troops - 2 * guns;
    if (c <= 2)
        return 0;
    if (percentage >= 0.0f)
    {
        // The share is rounded down and capped at c: with c = 6, 0.5 gives 3, 0.1 gives 0 and 1.2
        // gives 7, which becomes 6.
        const float share = std::trunc(percentage * static_cast<float>(c));
        return share < static_cast<float>(c) ? static_cast<int32_t>(share) : c;
    }
    if (RandomFloat() > GetATFlankTroopsProb())
        return 0;
    // The average runs from 0 to 1 across the possible counts: with c = 6, 0 gives a mean of 1.5,
    // 0.5 gives 4.0 and 1 gives 6.5, which truncate to 1, 4 and 6. The spread grows with c too: a
    // variance of 0.5 gives a deviation of 3.0 * 0.5 = 1.5.
    const float mean = static_cast<float>(c - 1) * g_shared.flankAverage + 1.5f;
    const float deviation = (static_cast<float>(c - 1) * 0.5f + 0.5f) * g_shared.flankVariance;
    float last = 0.0f;
    for (uint32_t draw = 0; draw < kMaxFlankDraws; ++draw)
    {
        float second = 0.0f;
        // Each draw yields two values, and the second is tried only when the first is out of
        // range. The number of draws is limited so that unlucky tuning cannot loop forever.
        const float first = std::trunc(RandomGaussian(mean, deviation, &second));
        second = std::trunc(second);
        if (InFlankRange(first, c))
            return static_cast<int32_t>(first);
        if (InFlankRange(second, c))
            return static_cast<int32_t>(second);
        // Only the second value of the latest pair is kept for the fallback after the loop. With c
        // = 6, a final 9 becomes 6, and anything below 1, or a NaN, becomes 1.
        last = second;
    }
    // Tuning that never draws a count in range (no spread and a mean outside it) takes the nearest count.
    if (!(last >= 1.0f))
        return 1;
    return last > static_cast<float>(c) ? c : static_cast<int32_t>(last);
}

// Fills the flank with the n troops that have the least ranged power, the stronger in melee first
// among equals. Artillery goes to the main body whatever its rank, and so does everyone once the
// flank is full. Both output lists are appended to, so they should come in empty.
void CAI_Objective_AttackTroops2::SplitTroops(const std::vector<SAI_Resource*>& troops, int32_t n,
                                              std::vector<SAI_Resource*>& main, std::vector<SAI_Resource*>& flank)
{
    std::vector<SAI_Resource*> ordered = troops;
    std::stable_sort(ordered.begin(), ordered.end(), [](const SAI_Resource* a, const SAI_Resource* b) {
        if (a->m_fightPower.m_distance != b->m_fightPower.m_distance)
            return a->m_fightPower.m_distance < b->m_fightPower.m_distance;
        return a->m_fightPower.m_melee > b->m_fightPower.m_melee;
    });
    for (SAI_Resource* resource : ordered)
    {
        if (!IsArtilleryFlank(*resource) && static_cast<int32_t>(flank.size()) < n)
            flank.push_back(resource);
        else
            main.push_back(resource);
    }
}

// The id must differ between sub-groups, because ScorePoint uses it to tell the others from the
// one being scored.
void CAI_Objective_AttackTroops2::AppendSubGroup(const std::vector<SAI_Resource*>& troops, uint32_t id)
{
    auto subGroup = std::make_unique<CAI_SubGroup_AttackTroops>();
    subGroup->Init(troops, id);
    m_subGroups.push_back(std::move(subGroup));
}

// Assumes that the list of sub-groups is empty, as Shutdown leaves it: the main one has to land at
// index 0, where the rest of the class looks for it. It is added even without troops, while the
// flank is added only when it has some.
void CAI_Objective_AttackTroops2::BuildSubGroups()
{
    std::vector<SAI_Resource*> main;
    std::vector<SAI_Resource*> flank;
    SplitTroops(GroupTroops(), FlankTroopCount(), main, flank);
    AppendSubGroup(main, 0);
    if (!flank.empty())
        AppendSubGroup(flank, 1);
}

void CAI_Objective_AttackTroops2::AssignArtilleryEscorts()
{
    if (!m_subGroups.empty() && m_subGroups[0]->m_pSubGroup != nullptr)
        AssignEscorts(m_subGroups[0]->m_pSubGroup->m_resources);
}

// Lines up the possible protectors in order of preference and deals the guns out among them. Pure
// melee troops come first, the weakest leading, then shooters from the most to the least
// melee-minded. Troops without a known type record are left out.
void CAI_Objective_AttackTroops2::AssignEscorts(const std::vector<SAI_Resource*>& troops)
{
    std::vector<SAI_Resource*> escorts;
    std::vector<SAI_Resource*> shooters;
    std::vector<SAI_Resource*> guns;
    for (SAI_Resource* resource : troops)
    {
        if (resource->m_ptrTropa == nullptr)
            continue;
        if (IsArtilleryFlank(*resource))
            guns.push_back(resource);
        else if (IsMeleeOnlyTroop(*resource->m_ptrTropa))
            escorts.push_back(resource);
        else
            shooters.push_back(resource);
    }
    std::stable_sort(escorts.begin(), escorts.end(), [](const SAI_Resource* a, const SAI_Resource* b) {
        return a->m_fightPower.m_melee < b->m_fightPower.m_melee;
    });
    std::stable_sort(shooters.begin(), shooters.end(), [](const SAI_Resource* a, const SAI_Resource* b) {
        return MeleeOverRanged(*a) > MeleeOverRanged(*b);
    });
    // The descending troop id gives the guns a fixed order, so the same troops produce the same
    // pairing each time.
    std::stable_sort(guns.begin(), guns.end(),
                     [](const SAI_Resource* a, const SAI_Resource* b) { return a->m_idTropa > b->m_idTropa; });
    std::vector<SAI_Resource*> ordered = escorts;
    ordered.insert(ordered.end(), shooters.begin(), shooters.end());
    ordered.insert(ordered.end(), guns.begin(), guns.end());

    std::vector<SAI_Resource*> free;
    SelectArtillery(ordered, false, free);
    size_t next = 0;
    // The limit is a running total that averages one and a half guns per protector. Successive
    // protectors take 2, 1, 2, 1: the first goes on while the count is below 1.5 and ends at 2,
    // the second stops at 3 and the third, with a limit of 4.5, at 5.
    float limit = 1.5f;
    uint32_t count = 0;
    for (SAI_Resource* protector : ordered)
    {
        if (next >= free.size())
            break;
        std::vector<SAI_Resource*>* defended =
            IsArtilleryFlank(*protector) ? nullptr : DefendedList(*protector);
        // A gun or a troop without a list is passed over without raising the limit, so its share
        // is not added to the next protector's.
        if (defended == nullptr)
            continue;
        while (next < free.size() && static_cast<float>(count) < limit)
        {
            defended->push_back(free[next++]);
            ++count;
        }
        limit += 1.5f;
    }
}

// Counts the troops by kind, turns the counts into rows that fit the allowed radius and applies
// the resulting template to the group's movement. It has to be called again when the make-up of
// the sub-group changes, as ChooseTargets does after a merge.
void CAI_Objective_AttackTroops2::BuildLineUp(CAI_SubGroup_AttackTroops& subGroup, bool hard)
{
    CMotorGrupo* movement = subGroup.m_pSubGroup != nullptr ? subGroup.m_pSubGroup->Movement() : nullptr;
    if (movement == nullptr)
        return;
    const svcDatosAIBatalla* tuning = CurrentTuning();
    const float width = tuning != nullptr ? tuning->AT_POSOF_VALUES.TROOP_WIDE : 500.0f;
    const float radius = tuning != nullptr ? (hard ? tuning->AT_POSOF_VALUES.MAX_RADIUS_DIF
                                                   : tuning->AT_POSOF_VALUES.MAX_RADIUS)
                                           : 3.4028235e38f;
    SLineUpStyle style;
    // The hard line-up is three times as wide and adds a margin for the foot. With the fallback
    // width of 500, the widths are 3000 and 1500 with a margin of 750, against 1000, 500 and no
    // margin otherwise.
    style.troopWidth = (hard ? 6.0f : 2.0f) * width;
    style.narrowWidth = (hard ? 3.0f : 1.0f) * width;
    style.footFormation = 1;
    style.footMargin = hard ? 1.5f * width : 0.0f;
    uint32_t guns = 0, foot = 0, horse = 0;
    CountLineUpTroops(*movement, guns, foot, horse);
    ApplyLineUp(*movement, LineUpTemplate(AttackLineRows(guns, foot, horse, LineUpSlotsPerRow(radius, width)), style));
}

// Works out one of the three points around the enemy, then looks for ground there that the group
// can use. It answers false, with no usable point in out, if the enemy is gone, the kind is not a
// flank or no ground was found.
bool CAI_Objective_AttackTroops2::FlankPoint(int32_t kind, SInterestingPoint& out) const
{
    out = SInterestingPoint{};
    const CAI_EnemyGroup* enemy = EnemyGroup();
    if (enemy == nullptr || kind < SInterestingPoint::IPT_LEFT_FLANK || kind > SInterestingPoint::IPT_FRONTAL_FLANK)
        return false;
    const TVector2 e = enemy->m_center;
    const TVector2 from = !m_subGroups.empty() && m_subGroups[0]->m_pSubGroup != nullptr
                              ? m_subGroups[0]->m_pSubGroup->Centre()
                              : m_originalPos;
    // u points from the main troops to the enemy and p is at right angles to it. With the troops
    // at (0, 0), the enemy at (0, 10000) and a default distance of 3000, the left point is (3000,
    // 10000), the right one (-3000, 10000) and the frontal one (0, 7000).
    const TVector2 u = Unit({e.x - from.x, e.y - from.y});
    const TVector2 p{u.y, -u.x};
    TVector2 point{};
    if (kind == SInterestingPoint::IPT_FRONTAL_FLANK)
        point = {e.x - u.x * m_fDefaultFlankDistance, e.y - u.y * m_fDefaultFlankDistance};
    else
    {
        const float w = kind == SInterestingPoint::IPT_LEFT_FLANK ? 1.0f : -1.0f;
        point = {e.x + p.x * w * m_fDefaultFlankDistance, e.y + p.y * w * m_fDefaultFlankDistance};
        // The search covers all enemy troops, not just the target group, so that a flank point
        // does not end up beside another group. If one is closer than the minimum distance, the
        // point is moved out sideways from that troop instead of from the centre.
        const SAI_Resource* nearest = nullptr;
        float nearestSq = FLT_MAX;
        if (const CAI_ResourceManager* resources = CurrentResourceManager())
            for (const std::unique_ptr<SAI_Resource>& troop : resources->m_enemyResources)
                if (const float d2 = SquaredDistance(troop->m_pos, point); d2 < nearestSq)
                {
                    nearestSq = d2;
                    nearest = troop.get();
                }
        if (nearest != nullptr && nearestSq < m_fMinFlankDistance * m_fMinFlankDistance)
            point = {nearest->m_pos.x + p.x * w * m_fMinFlankDistance,
                     nearest->m_pos.y + p.y * w * m_fMinFlankDistance};
    }
    const uint32_t mask = GroupMask();
    TPosMundo located = LocateForGroup(point, mask);
    bool ok = SquaredDistance(located.pos, point) <= kLocateTolerance * kLocateTolerance;
    if (!ok)
    {
        if (!g_shared.bHComputed)
        {
            // Half the span between the flank distances, so 2000 for distances of 2000 and 6000.
            // The first objective to need it sets it for all of them until the shared values are
            // reset.
            g_shared.H = (m_fMaxFlankDistance - m_fMinFlankDistance) / 2.0f;
            g_shared.bHComputed = true;
        }
        for (uint32_t attempt = 0; attempt < kLocateRetries && !ok; ++attempt)
        {
            const float r1 = RandomFloat();
            const float r2 = RandomFloat();
            // Each attempt starts again from the wanted point and not from the last one tried, so
            // the attempts do not drift away.
            const TVector2 tried{point.x + r1 * g_shared.H, point.y + r2 * g_shared.H};
            located = LocateForGroup(tried, mask);
            ok = SquaredDistance(located.pos, tried) < kLocateTolerance;
        }
    }
    if (!ok)
        return false;
    out.m_type = kind;
    out.m_Point = located.pos;
    // The x difference goes first, so the angle is measured from the y axis: 0 when the enemy lies
    // straight along positive y, and minus a quarter turn when it lies along negative x.
    out.m_fFinalAng = std::atan2(e.x - located.pos.x, e.y - located.pos.y);
    return true;
}

// The type of the point gives a base value and the distance from the sub-group is taken off it. A
// higher score is better; points that are taken or unsuitable return fixed scores without the
// distance.
float CAI_Objective_AttackTroops2::ScorePoint(const SInterestingPoint& point,
                                              const CAI_SubGroup_AttackTroops& subGroup) const
{
    const CAI_EnemyGroup* enemy = EnemyGroup();
    if (enemy == nullptr)
        return -3.4028235e38f;
    // ChooseTargets serves the sub-groups in order, so this sees the new choices of those before
    // and the previous choices of those after. The point of a later sub-group therefore stays
    // blocked until that one has chosen again.
    for (const auto& other : m_subGroups)
        if (other->m_uId != subGroup.m_uId && other->m_interestingPoint == point)
            return kScoreTaken;
    const std::vector<SAI_Resource*> empty;
    const std::vector<SAI_Resource*>& troops =
        subGroup.m_pSubGroup != nullptr ? subGroup.m_pSubGroup->m_resources : empty;
    const SAI_Resource* cannon = nullptr;
    for (const SAI_Resource* resource : troops)
        if (resource->m_ptrTropa != nullptr &&
            (resource->m_ptrTropa->m_svcDatosTropa.m_TipoTropa & kFlankCannonTypes) != 0)
        {
            cannon = resource;
            break;
        }
    float base = 0.0f;
    switch (point.m_type)
    {
    case SInterestingPoint::IPT_LEFT_FLANK:
    case SInterestingPoint::IPT_RIGHT_FLANK:
        // The main body gets nothing for a flank, so the frontal point's 50 normally draws it to
        // the front, while another sub-group's 1000 outweighs a long detour. With a coefficient of
        // 0.01 and 5000 to go, a flanker scores 950 and the main body -50.
        base = !m_subGroups.empty() && m_subGroups[0].get() == &subGroup ? 0.0f : 1000.0f;
        break;
    case SInterestingPoint::IPT_FRONTAL_FLANK:
        base = 50.0f;
        break;
    case SInterestingPoint::IPT_INTERESTING_FEATURE:
    {
        float reach = kFeatureReach;
        if (cannon != nullptr)
        {
            const IGroundSource* ground = cannon->m_ptrTropa->GetGround();
            reach += GetTerrainHeight(ground, point.m_Point) + GetTerrainHeight(ground, enemy->m_center);
        }
        const float d2 = enemy->MinDistanceSq(point.m_Point);
        const uint32_t threats = enemy->CountTroopsThreatening(point.m_Point);
        const auto allowed = static_cast<uint32_t>(kThreatShare * static_cast<float>(enemy->m_resources.size()));
        // The feature is refused if too many of the enemy's troops threaten it, or if it lies out
        // of reach or too close. The distances are compared squared, matching what MinDistanceSq
        // returns.
        if (threats > allowed || reach * reach < d2 || d2 < kFeatureMinDistance * kFeatureMinDistance)
            return kScoreUnsafe;
        // Elevated zones near the feature count only for a sub-group with a cannon: three of them
        // give 230, well above the frontal 50.
        base = cannon != nullptr ? 200.0f + 10.0f * static_cast<float>(point.m_NearInterests.size()) : 50.0f;
        break;
    }
    default:
        break;
    }
    const TVector2 centre = subGroup.m_pSubGroup != nullptr ? subGroup.m_pSubGroup->Centre() : TVector2{};
    return base - g_shared.distanceToPointCoef * std::sqrt(SquaredDistance(point.m_Point, centre));
}

// Plans into a local path and hands it over only on success, so a failed search leaves the
// sub-group's earlier route as it was.
bool CAI_Objective_AttackTroops2::PlanPath(CAI_SubGroup_AttackTroops& subGroup)
{
    if (m_pPlanner == nullptr)
        CreatePlanner();
    std::fill(m_vXtraSectorData.begin(), m_vXtraSectorData.end(), 0.0f);
    if (subGroup.m_pSubGroup == nullptr)
        return false;
    CMotorGrupo* movement = subGroup.m_pSubGroup->Movement();
    const uint32_t mask =
        movement != nullptr ? movement->GetGroupPassabilityMask() : CMotorGrupo::kMascaraCualquiera;
    const TPosMundo from = LocateForGroup(subGroup.m_pSubGroup->Centre(), mask);
    const TPosMundo to = LocateForGroup(subGroup.m_interestingPoint.m_Point, mask);
    SPathQuery query;
    query.fWallSeparation = kObjectiveQueryTolerance;
    query.uMask = mask;
    query.pExtraCost = &m_vXtraSectorData;
    CPath planned;
    if (!m_pPlanner->Start(from, to, &planned, query))
        return false;
    subGroup.m_currentPath.AssignRoute(planned);
    return true;
}

// Gathers the three flank points and the features near high ground, then gives each sub-group its
// best one and a path to it. Without an enemy nothing changes.
void CAI_Objective_AttackTroops2::ChooseTargets()
{
    const CAI_EnemyGroup* enemy = EnemyGroup();
    if (enemy == nullptr)
        return;
    std::vector<SInterestingPoint> candidates;
    for (int32_t kind = SInterestingPoint::IPT_LEFT_FLANK; kind <= SInterestingPoint::IPT_FRONTAL_FLANK; ++kind)
        if (SInterestingPoint point; FlankPoint(kind, point))
            candidates.push_back(point);
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->interestManager != nullptr)
        for (const std::unique_ptr<CAI_Interes>& interest : context->interestManager->m_interests)
        {
            SInterestingPoint feature;
            // Only an interest with an elevated zone nearby becomes a candidate. The zones are
            // kept with it because ScorePoint counts them.
            for (CAI_Interes* near : interest->getNearInterests())
                if (near != nullptr && near->m_type == TI_ZONA_ELEVADA)
                    feature.m_NearInterests.push_back(near);
            if (feature.m_NearInterests.empty())
                continue;
            feature.m_type = SInterestingPoint::IPT_INTERESTING_FEATURE;
            feature.m_Point = interest->m_pos;
            feature.m_fFinalAng = std::atan2(enemy->m_center.x - interest->m_pos.x,
                                             enemy->m_center.y - interest->m_pos.y);
            candidates.push_back(std::move(feature));
        }

    // k moves on only when the sub-group stays; after the erase below, the next one has already
    // slipped into place k.
    for (size_t k = 0; k < m_subGroups.size();)
    {
        CAI_SubGroup_AttackTroops& subGroup = *m_subGroups[k];
        const SInterestingPoint* best = nullptr;
        float bestScore = kScoreFloor;
        for (const SInterestingPoint& candidate : candidates)
        {
            const float score = ScorePoint(candidate, subGroup);
            // The comparison is strict, so on equal scores the earlier candidate wins, the left
            // flank before the right. A score has to beat the floor to count at all.
            if (score > bestScore && subGroup.IsPointAllowed(candidate))
            {
                best = &candidate;
                bestScore = score;
            }
        }
        if (best != nullptr)
        {
            subGroup.SetInterestingPoint(*best);
            PlanPath(subGroup);
            ++k;
            continue;
        }
        // No point for this sub-group: its troops join the main one, which sets off again.
        CAI_SubGroup_AttackTroops& main = *m_subGroups[0];
        if (&main != &subGroup && subGroup.m_pSubGroup != nullptr)
        {
            // A copy, because RemoveResource takes troops out of the very list being walked. Each
            // troop leaves its old sub-group before it joins the main one.
            const std::vector<SAI_Resource*> troops = subGroup.m_pSubGroup->m_resources;
            for (SAI_Resource* resource : troops)
            {
                subGroup.RemoveResource(resource);
                main.AddResource(resource);
            }
        }
        // The main body has grown, so its rows are worked out again before the march order is
        // given.
        BuildLineUp(main, IsHard());
        if (main.m_pSubGroup != nullptr)
            main.m_pSubGroup->GoTo(main.m_interestingPoint.m_Point, false, true, CAI_SubGroup::kMovePlanned,
                                   main.m_currentPath.m_puntosRuta.empty() ? nullptr : &main.m_currentPath, true,
                                   main.m_interestingPoint.m_fFinalAng);
        m_subGroups.erase(m_subGroups.begin() + static_cast<std::ptrdiff_t>(k));
    }
}

// When the main sub-group has lost all its troops, the next one moves up to index 0 and is treated
// as the main body from then on.
void CAI_Objective_AttackTroops2::RemoveEmptySubGroups()
{
    std::erase_if(m_subGroups, [](const std::unique_ptr<CAI_SubGroup_AttackTroops>& subGroup) {
        return subGroup->m_pSubGroup == nullptr || subGroup->m_pSubGroup->m_resources.empty();
    });
}

bool CAI_Objective_AttackTroops2::EnemyEngaged() const
{
    const CAI_EnemyGroup* enemy = EnemyGroup();
    if (enemy == nullptr)
        return false;
    // The comparison is strict, so an enemy group without troops, 0 against 0, does not count as
    // engaged.
    return static_cast<float>(enemy->CountFightingTroops()) >
           kEngagedShare * static_cast<float>(enemy->m_resources.size());
}

// The player's list serves only as a signal here: its entries are not read, and the troops moved
// come from the objective's own combat group. During planning there is nothing to interrupt, so
// the list is just cleared.
void CAI_Objective_AttackTroops2::TakeReinforcements()
{
    const SAI_Context* context = GetCurrentAIContext();
    CAI_Player* player = context != nullptr ? context->player : nullptr;
    if (player == nullptr || player->m_vReinforcements.empty())
        return;
    if ((m_state == kAdvancing || m_state == kAttacking) && !m_subGroups.empty())
    {
        const std::vector<SAI_Resource*> troops = m_combat != nullptr ? m_combat->m_resources
                                                                      : std::vector<SAI_Resource*>{};
        for (SAI_Resource* resource : troops)
        {
            m_combat->RemoveResource(resource);
            m_subGroups[0]->AddResource(resource);
        }
        // The main body halts and the objective goes back to planning with its entry step, so the
        // enlarged group gets a new line-up and new targets before it moves on.
        m_subGroups[0]->Stop();
        m_bEntering = true;
        m_state = kPlanning;
    }
    player->m_vReinforcements.clear();
}

// Reinforcements come first because they can send the state back to planning in this same run.
// Empty sub-groups are dropped next, so that the ones run below have troops, and the state step
// comes last and sees what they have just done.
void CAI_Objective_AttackTroops2::Run()
{
    if (!m_bInit)
        return;
    RunCommon();
    TakeReinforcements();
    RemoveEmptySubGroups();
    for (const auto& subGroup : m_subGroups)
        subGroup->Run();
    switch (m_state)
    {
    case kPlanning:
        StepPlanning();
        break;
    case kAdvancing:
        StepAdvancing();
        break;
    default:
        StepAttacking();
        break;
    }
}

// Targets are chosen when the counter is at 0; the following kRecalcRuns calls only count down,
// and the one after them chooses again.
void CAI_Objective_AttackTroops2::RecalcTimerStep()
{
    if (m_uRecalcInterestingPointsTimer > 0)
    {
        --m_uRecalcInterestingPointsTimer;
        return;
    }
    ChooseTargets();
    m_uRecalcInterestingPointsTimer = kRecalcRuns;
}

bool CAI_Objective_AttackTroops2::StepPlanning()
{
    if (m_bEntering)
    {
        m_bEntering = false;
        // Setting the counter to 0 makes the step below choose targets in this very run, so the
        // advance does not begin on an old choice.
        m_uRecalcInterestingPointsTimer = 0;
        for (const auto& subGroup : m_subGroups)
        {
            subGroup->m_iEnemyGroup = m_iEnemy;
            BuildLineUp(*subGroup, IsHard());
        }
    }
    RecalcTimerStep();
    // Choosing targets can remove sub-groups, so the list is tested afterwards; with none left,
    // the objective stays in planning.
    if (!m_subGroups.empty())
    {
        m_bEntering = true;
        m_state = kAdvancing;
    }
    return true;
}

// Targets keep being reviewed on the march, on the counter that planning started. The attack
// begins when each sub-group has arrived or when enough of the enemy is already fighting, so late
// flankers do not hold back a battle under way.
bool CAI_Objective_AttackTroops2::StepAdvancing()
{
    m_bEntering = false;
    RecalcTimerStep();
    const bool allReached = std::all_of(m_subGroups.begin(), m_subGroups.end(),
                                        [](const auto& subGroup) { return subGroup->m_bObjectiveReached; });
    if (allReached || EnemyEngaged())
    {
        m_bEntering = true;
        m_state = kAttacking;
    }
    return true;
}

// The attack is launched once, on entry, and later runs leave the fighting to the sub-groups' own
// Run. This step never changes the state; TakeReinforcements or a Reset does.
bool CAI_Objective_AttackTroops2::StepAttacking()
{
    if (m_bEntering)
    {
        m_bEntering = false;
        for (const auto& subGroup : m_subGroups)
        {
            subGroup->m_iEnemyGroup = m_iEnemy;
            subGroup->LaunchAttack();
        }
    }
    return true;
}
} // namespace game

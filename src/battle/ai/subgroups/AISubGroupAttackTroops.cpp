// The attack sub-group's four states: idle, approach, in position and fight.
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>

namespace
{
// Runs an attack sub-group as a state machine over two helpers built from the same troops: a
// sub-group that moves them and a combat group that fights. Each Run updates both helpers and then
// steps the current state once, so a step judges fresh movement and combat data. A state change
// only marks the new state as just entered; its entry orders go out on the next step. The usual
// path is idle, approach, in position, then fight, which drops back to idle when nothing is left
// to fight. Init must come first, since Run does nothing without the helpers.
constexpr uint32_t kAttackClaseArtilleria = 2;
constexpr uint32_t kDebugColour = 0xFFFF8000u;

// An id of -1 stands for no group, and a missing context or resource manager also gives null, so
// callers must test the result.
const game::CAI_EnemyGroup* FindEnemyGroup(int32_t id)
{
    const game::SAI_Context* context = game::GetCurrentAIContext();
    return context != nullptr && context->resourceManager != nullptr && id != -1
               ? context->resourceManager->FindEnemyGroup(id)
               : nullptr;
}

bool IsArtilleryAttack(const CTropaBase& tropa)
{
    return tropa.m_svcDatosTropa.m_ClaseTropa == kAttackClaseArtilleria;
}

/// Whether the enemy's fire reaches the point: guns by their effective reach, others by their fire bands.
bool EnemyReaches(const CTropaBase& enemy, const TVector2& point)
{
    // A range band of -1 counts as out of reach; every other band counts as reached.
    return IsArtilleryAttack(enemy) ? IsInEffectiveRange(enemy, point) : RangeBandTo(enemy, point) != -1;
}
} // namespace

CAI_SubGroup_AttackTroops::CAI_SubGroup_AttackTroops() = default;

CAI_SubGroup_AttackTroops::~CAI_SubGroup_AttackTroops() = default;

// Reset leaves the helpers and the path alone, so they are replaced and cleared here.
bool CAI_SubGroup_AttackTroops::Init(const std::vector<game::SAI_Resource*>& resources, uint32_t ownerId)
{
    Reset();
    m_uId = ownerId;
    m_pSubGroup = std::make_unique<CAI_SubGroup>();
    m_pSubGroup->Init(resources);
    m_pCombat = std::make_unique<game::CAI_Combat>();
    m_pCombat->Init();
    m_pCombat->AddResources(resources, false);
    m_currentPath.Clear();
    return true;
}

// Writes the state directly instead of through SetState, so a running fight gets no halt order
// from here.
void CAI_SubGroup_AttackTroops::Reset()
{
    m_state = kIdle;
    m_bInit = true;
    m_bDefending = true;
    m_interestingPoint = SInterestingPoint{};
    m_prevPoint = SInterestingPoint{};
    m_bObjectiveReached = false;
    m_bLaunchAttack = false;
    m_iEnemyGroup = -1;
    m_forbiddenPoints.clear();
}

bool CAI_SubGroup_AttackTroops::Run()
{
    if (m_pSubGroup == nullptr || m_pCombat == nullptr)
        return false;
    // The result is kept rather than returned at once, so the combat update and the state step
    // still run when this update fails.
    const bool updated = m_pSubGroup->Update();
    m_pCombat->Update();
    bool stepped = true;
    switch (m_state)
    {
    case kIdle:
        stepped = StepIdle();
        break;
    case kApproach:
        stepped = StepApproach();
        break;
    case kInPosition:
        stepped = StepInPosition();
        break;
    default:
        stepped = StepFight();
        break;
    }
    return updated && stepped;
}

// Setting the current state again is meaningful: it raises m_bInit, so the entry orders are
// repeated. StepApproach restarts a march this way.
void CAI_SubGroup_AttackTroops::SetState(int32_t state)
{
    // Must be tested before m_state is overwritten, because only leaving a fight halts the combat
    // group.
    if (m_state == kFight && state != kFight && m_pCombat != nullptr)
        m_pCombat->StopFightAndHalt();
    m_state = state;
    m_bInit = true;
}

void CAI_SubGroup_AttackTroops::EnterState()
{
    m_bInit = false;
    switch (m_state)
    {
    case kIdle:
        m_bDefending = true;
        if (m_pCombat->m_state == game::CAI_Combat::kFighting)
            m_pCombat->StopFightAndHalt();
        if (m_pSubGroup->m_command == CAI_SubGroup::kGoing)
            m_pSubGroup->Stop();
        break;
    case kApproach:
        // Remembers the point this march is for; StepApproach compares against it to notice a new
        // one.
        m_prevPoint = m_interestingPoint;
        m_bDefending = true;
        // An invalid point gives no march order. Otherwise the troops run only to a left or right
        // flank, and an empty path is passed as null.
        if (m_interestingPoint.m_type != SInterestingPoint::IPT_INVALID_POINT)
            m_pSubGroup->GoTo(m_interestingPoint.m_Point, m_interestingPoint.IsFlank(), true,
                              CAI_SubGroup::kMovePlanned,
                              m_currentPath.m_puntosRuta.empty() ? nullptr : &m_currentPath, true,
                              m_interestingPoint.m_fFinalAng);
        break;
    case kInPosition:
        m_bObjectiveReached = true;
        for (const game::SAI_Resource* resource : m_pSubGroup->m_resources)
            game::OrderFormLine(*resource);
        break;
    default:
        m_pSubGroup->Stop();
        m_pCombat->StartFight();
        break;
    }
}

// With a valid point the troops approach it, or go straight to in position once
// m_bObjectiveReached is set. Without one, that flag still wins over a fight.
bool CAI_SubGroup_AttackTroops::StepIdle()
{
    if (m_bInit)
        EnterState();
    if (m_interestingPoint.m_type == SInterestingPoint::IPT_INVALID_POINT)
    {
        if (m_bObjectiveReached)
            SetState(kInPosition);
        else if (SomethingToFight())
            SetState(kFight);
        return true;
    }
    SetState(m_bObjectiveReached ? kInPosition : kApproach);
    return true;
}

bool CAI_SubGroup_AttackTroops::PointReached() const
{
    // An invalid point is never reached: the troops wait for a point or for something to fight.
    if (m_interestingPoint.m_type == SInterestingPoint::IPT_INVALID_POINT)
        return false;
    // For a flank, settling near the target is enough; a frontal point or a feature needs the
    // whole sub-group's command back at idle.
    if (m_interestingPoint.IsFlank())
        return m_pSubGroup->ArrivedOrIdle();
    return m_pSubGroup->m_command == CAI_SubGroup::kIdle;
}

bool CAI_SubGroup_AttackTroops::StepApproach()
{
    if (m_bInit)
    {
        EnterState();
        // Ends the step after the march order, so the sub-group gets an update before its arrival
        // is judged.
        return true;
    }
    // The order is a priority: a fight beats a changed point, which beats arrival. Last, if no
    // troop moves and the point is not reached, the march is ordered again.
    if (SomethingToFight())
        SetState(kFight);
    else if (!(m_interestingPoint == m_prevPoint))
        SetState(kApproach);
    else if (PointReached())
        SetState(kInPosition);
    else if (!m_pSubGroup->AnyTroopMoving())
        SetState(kApproach);
    return true;
}

bool CAI_SubGroup_AttackTroops::StepInPosition()
{
    if (m_bInit)
        EnterState();
    // Guns may open fire while the state stays in position; the search for troops out of range is
    // switched off for this, and StepFight switches it on again.
    if (ArtilleryHasSafeTarget())
    {
        m_pCombat->m_objLookForTroopsOutOfRange = false;
        m_pCombat->StartFight();
    }
    if (SomethingToFight())
        SetState(kFight);
    return true;
}

bool CAI_SubGroup_AttackTroops::StepFight()
{
    if (m_bInit)
        EnterState();
    m_pCombat->m_objLookForTroopsOutOfRange = true;
    // The group's centre is copied anew on each step, so the idle destination follows the group as
    // it moves.
    if (const game::CAI_EnemyGroup* group = FindEnemyGroup(m_iEnemyGroup))
    {
        m_pCombat->m_pointToGoWhenIdle = group->m_center;
        m_pCombat->m_bHasPointToGoWhenIdle = true;
    }
    else if (m_pCombat->m_AttackingEnemies.empty() && m_pCombat->m_detectedEnemy.empty())
        m_pCombat->StopFightAndHalt();
    if (!SomethingToFight())
        SetState(kIdle);
    // False even when the fight goes on normally, which makes Run return false throughout this
    // state.
    return false;
}

// A launched attack counts as something to fight until m_bLaunchAttack is cleared, which Reset
// does. When defending, an enemy must be in fire range; otherwise detecting one is enough.
bool CAI_SubGroup_AttackTroops::SomethingToFight() const
{
    if (m_bLaunchAttack || !m_pCombat->m_AttackingEnemies.empty())
        return true;
    return m_bDefending ? m_pCombat->AnyEnemyInFireRange() : !m_pCombat->m_detectedEnemy.empty();
}

bool CAI_SubGroup_AttackTroops::ArtilleryHasSafeTarget() const
{
    if (m_pSubGroup == nullptr)
        return false;
    bool target = false;
    for (const game::SAI_Resource* own : m_pSubGroup->m_resources)
    {
        const CTropaBase* gun = own->m_ptrTropa;
        if (gun == nullptr || !IsArtilleryAttack(*gun))
            continue;
        for (const game::SAI_Resource* enemy : own->m_enemiesInRange)
        {
            const CTropaBase* tropa = enemy->m_ptrTropa;
            if (tropa == nullptr)
                continue;
            // One enemy that reaches one gun vetoes the whole answer, even if an earlier gun had
            // already found a target. Without artillery the result stays false.
            if (EnemyReaches(*tropa, own->m_pos))
                return false;
            if (IsInEffectiveRange(*gun, enemy->m_pos))
                target = true;
        }
    }
    return target;
}

// From in position any call starts a new approach, even with the same point; a fight is not
// interrupted. A feature being replaced by a different point is added to the forbidden list, so it
// must be saved before the overwrite.
void CAI_SubGroup_AttackTroops::SetInterestingPoint(const SInterestingPoint& point)
{
    if (m_state == kInPosition)
        SetState(kApproach);
    if (m_interestingPoint.m_type == SInterestingPoint::IPT_INTERESTING_FEATURE &&
        !(m_interestingPoint == point))
        m_forbiddenPoints.push_back(m_interestingPoint);
    m_interestingPoint = point;
}

// SetInterestingPoint forbids only features, so flanks it has replaced stay allowed.
bool CAI_SubGroup_AttackTroops::IsPointAllowed(const SInterestingPoint& point) const
{
    return std::none_of(
        m_forbiddenPoints.begin(), m_forbiddenPoints.end(),
        [&point](const SInterestingPoint& forbidden) { return forbidden == point; });
}

void CAI_SubGroup_AttackTroops::LaunchAttack()
{
    m_bLaunchAttack = true;
    // Outside a fight the flag alone is enough, as the state steps read it through
    // SomethingToFight. During one, with no enemy detected, the troops run straight to the enemy
    // group's centre.
    if (m_state != kFight || m_pCombat == nullptr)
        return;
    m_pCombat->m_objLookForTroopsOutOfRange = true;
    const game::CAI_EnemyGroup* group = FindEnemyGroup(m_iEnemyGroup);
    if (group != nullptr && m_pCombat->m_detectedEnemy.empty())
        m_pSubGroup->GoTo(group->m_center, true, false, CAI_SubGroup::kMoveDirect, nullptr, false, 0.0f);
}

// The interesting point and the launch flag are kept, so the next Run chooses a state from them
// again.
void CAI_SubGroup_AttackTroops::Stop()
{
    SetState(kIdle);
    if (m_pSubGroup != nullptr)
        m_pSubGroup->Stop();
}

// Both helpers must hold the same troops; a troop already held is ignored.
void CAI_SubGroup_AttackTroops::AddResource(game::SAI_Resource* pResource)
{
    if (m_pSubGroup == nullptr || m_pSubGroup->HasResource(pResource))
        return;
    m_pSubGroup->AddResource(pResource);
    m_pCombat->AddResource(pResource, false);
}

void CAI_SubGroup_AttackTroops::RemoveResource(game::SAI_Resource* pResource)
{
    if (m_pSubGroup == nullptr || !m_pSubGroup->HasResource(pResource))
        return;
    m_pSubGroup->RemoveResource(pResource);
    m_pCombat->RemoveResource(pResource);
}

void CAI_SubGroup_AttackTroops::ForgetResource(game::SAI_Resource* pResource)
{
    // No HasResource test here: the combat group has to be told even about a resource the
    // sub-group never held.
    if (m_pSubGroup != nullptr)
        m_pSubGroup->RemoveResource(pResource);
    if (m_pCombat != nullptr)
        m_pCombat->ForgetResource(pResource);
}

bool CAI_SubGroup_AttackTroops::HasResource(const game::SAI_Resource* pResource) const
{
    return m_pSubGroup != nullptr && m_pSubGroup->HasResource(pResource);
}

void CAI_SubGroup_AttackTroops::DebugDraw() const
{
    const TVector3 at{m_interestingPoint.m_Point.x, kDebugHeight, m_interestingPoint.m_Point.y};
    DebugDrawCircle(at, 100.0f, 8, kDebugColour);
    if (m_pSubGroup == nullptr)
        return;
    const float heading = m_pSubGroup->m_fFinalAngle;
    // The heading is measured from the z axis towards x: 0 puts the tip 1000 further along z, and
    // a quarter turn puts it 1000 further along x.
    const TVector3 tip{at.x + std::sin(heading) * kDebugArrow, at.y, at.z + std::cos(heading) * kDebugArrow};
    DebugDrawLine(at, tip, kDebugColour);
}

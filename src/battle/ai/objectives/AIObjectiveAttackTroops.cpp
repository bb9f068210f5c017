// The attack-troops objective: the attack line, the route around the enemy's sight, the march, and the fight
// that starts afresh when nothing has been fought for a while.
#include "battle/ai/objectives/AIObjectiveAttackTroops.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/objectives/AttackLineUp.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/procs/LogicStepCounter.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
using TEntryAttack = CStateControl<CAI_Objective_AttackTroops, 3>::TEntry;

// The runner steps through these entries, whose numbers are ST_IDLE, ST_ACERCANDOSE and
// ST_ATACANDO. Idle chooses between marching and fighting, the march turns into the fight once
// SomethingToFight holds, and the fight falls back to idle when there is nothing left to fight or
// nothing has been fought for too long. A lost contact therefore leads through idle to a new
// attack line and a new route.
constexpr TEntryAttack kStates[3] = {
    {0, &CAI_Objective_AttackTroops::StateIdle, "SCT_run_ST_IDLE"},
    {1, &CAI_Objective_AttackTroops::StateApproach, "SCT_run_ST_ACERCANDOSE"},
    {2, &CAI_Objective_AttackTroops::StateAttack, "SCT_run_ST_ATACANDO"},
};

constexpr uint32_t kDebugColour = 0xFFFF0000u;

/// Logic steps of a number of seconds: none for no positive number, at most what the counter holds.
uint32_t StepsOf(float seconds)
{
    // Worked in double, because a float cannot hold large step counts exactly. At 10 steps a
    // second, 2.5 seconds give 25.
    const double steps = static_cast<double>(seconds) * LogicStepsPerSecond();
    // Written as a negated comparison so that NaN ends here too, along with zero, negative times
    // and times shorter than one step.
    if (!(steps >= 1.0))
        return 0;
    // Converting a double beyond the range of uint32_t is undefined behaviour, so large values are
    // cut to the maximum before the cast.
    return steps >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(steps);
}
} // namespace

CAI_Objective_AttackTroops::CAI_Objective_AttackTroops() = default;

CAI_Objective_AttackTroops::~CAI_Objective_AttackTroops()
{
    // Drops the planner before the base releases the group; left to the member destructors, it
    // would go only after Release.
    m_pPlanner.reset();
    if (m_bInit)
        Release();
}

// Finishes its own setup even when the base Init fails, then passes that result on. Run does
// nothing while m_bInit is false, so the prepared state machine stays idle in that case.
bool CAI_Objective_AttackTroops::Init(int32_t id, CAI_Interes* pInterest)
{
    m_pPlanner.reset();
    const bool ok = CAI_Objective::Init(id, pInterest);
    m_enemyId = pInterest != nullptr ? pInterest->m_data.m_idElement : -1;
    CAI_ResourceManager* resources = CurrentResourceManager();
    m_enemy = resources != nullptr ? resources->FindEnemyGroup(m_enemyId) : nullptr;
    // An id that matches no group is dropped. With -1 MatchesInterest refuses any interest and
    // Enemy returns null, so GetState reports kStateFailed as long as the combat group still has
    // troops.
    if (m_enemy == nullptr)
        m_enemyId = -1;
    const SAI_Context* context = GetCurrentAIContext();
    m_preferredFormation = context != nullptr && context->character != nullptr ? context->character->m_formation : 0;
    m_pPlanner = std::make_unique<CPathPlanner>();
    m_pPlanner->Reset(CurrentNavMap());
    // Starts from zero costs for the sectors; RecalcPath fills in the seen ones before it plans.
    m_vXtraSectorData = ZeroSectorCosts();
    m_currentPath.Clear();
    m_SCT_state.SetTimeControl(false, 0, 0);
    m_SCT_state.Setup(this, kStates);
    return ok;
}

void CAI_Objective_AttackTroops::Reset()
{
    CAI_Objective::Reset();
    m_enemy = nullptr;
    m_enemyId = -1;
    m_bHurry = false;
    m_preferredFormation = 0;
    m_uLastCalcPathTics = 0;
    // An empty list is a valid state: RecalcPath builds it again and DrawDebug stops at its size.
    m_vXtraSectorData.clear();
}

void CAI_Objective_AttackTroops::Run()
{
    if (!m_bInit)
        return;
    RunCommon();
    m_SCT_state.Run();
}

// Looks the group up by id on each call, so a group the manager has dropped shows up as null. The
// pointer stored in m_enemy gives no such sign.
CAI_EnemyGroup* CAI_Objective_AttackTroops::Enemy() const
{
    CAI_ResourceManager* resources = CurrentResourceManager();
    return resources != nullptr && m_enemyId != -1 ? resources->FindEnemyGroup(m_enemyId) : nullptr;
}

bool CAI_Objective_AttackTroops::MatchesInterest(const CAI_Interes* pInterest) const
{
    // The test against -1 keeps an objective without an enemy from matching an interest whose
    // element id is also -1.
    return pInterest != nullptr && m_enemyId != -1 && pInterest->m_data.m_idElement == m_enemyId;
}

void CAI_Objective_AttackTroops::ForgetResource(SAI_Resource* pResource)
{
    ForgetInCombatAndGroup(*this, pResource);
}

int32_t CAI_Objective_AttackTroops::GetState() const
{
    // Tested before the enemy, so an objective that has lost its troops counts as finished even if
    // the enemy group is gone as well. With troops left and no enemy it is kStateFailed, and 0
    // means it goes on.
    if (m_combat == nullptr || m_combat->m_resources.empty())
        return kStateFinished;
    return Enemy() == nullptr ? kStateFailed : 0;
}

void CAI_Objective_AttackTroops::DrawDebug()
{
    const CNavMap* map = CurrentNavMap();
    if (map == nullptr)
        return;
    const std::span<const TSector> sectors = map->GetSectors();
    // Bounded by both sizes, since the cost list is empty after Reset while the map still has its
    // sectors.
    for (size_t i = 0; i < sectors.size() && i < m_vXtraSectorData.size(); ++i)
        if (const TSector& sector = sectors[i]; m_vXtraSectorData[i] != 0.0f)
            DebugDrawCircle({sector.centre.x, 0.0f, sector.centre.y}, 200.0f, 8, kDebugColour);
}

uint32_t CAI_Objective_AttackTroops::GroupMask() const
{
    // Read from the troops: asking the group for its movement would make one.
    return m_group != nullptr ? GroupPassabilityMask(m_group->m_resources) : CMotorGrupo::kMascaraCualquiera;
}

TPosMundo CAI_Objective_AttackTroops::EnemyPosition() const
{
    const CAI_EnemyGroup* enemy = Enemy();
    if (enemy == nullptr || m_combat == nullptr)
        return {};
    // Uses the mask of the combat group's troops, so the point suits them even before a controlled
    // group exists.
    return PlaceOnGraph(enemy->m_center, GroupPassabilityMask(m_combat->m_resources));
}

// Rebuilds the sector costs from where the enemy troops stand now, then plans from the group's
// centre to the enemy. The new route replaces m_currentPath only after the planner has succeeded.
bool CAI_Objective_AttackTroops::RecalcPath(float seconds)
{
    const uint32_t limit = StepsOf(seconds);
    const uint32_t now = GetLogicStepCounter();
    // A limit of 0 switches the throttle off. The unsigned difference stays right when the step
    // counter wraps. With a limit of 50, a last planning at step 960 and now at 1000, 40 steps
    // have passed and the call is refused.
    if (limit != 0 && now - m_uLastCalcPathTics < limit)
        return false;
    if (m_group == nullptr)
        return false;
    if (m_pPlanner == nullptr)
    {
        m_pPlanner = std::make_unique<CPathPlanner>();
        m_pPlanner->Reset(CurrentNavMap());
    }
    if (m_vXtraSectorData.empty())
        m_vXtraSectorData = ZeroSectorCosts();
    // Start and goal are placed with the same mask the query uses, so both ends suit the troops
    // that will walk the route.
    const uint32_t mask = GroupMask();
    const TPosMundo start = LocateForGroup(m_group->m_center, mask);
    const TPosMundo goal = LocateForGroup(EnemyPosition().pos, mask);

    // Cleared for each planning, otherwise ground seen from an enemy's former position would stay
    // expensive.
    std::fill(m_vXtraSectorData.begin(), m_vXtraSectorData.end(), 0.0f);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    const CNavMap* map = CurrentNavMap();
    if (resources != nullptr && map != nullptr)
        for (const std::unique_ptr<SAI_Resource>& enemy : resources->m_enemyResources)
        {
            if (enemy->m_ptrTropa == nullptr)
                continue;
            const float sight = enemy->m_ptrTropa->m_svcDatosTropa.m_fRngDet;
            const std::span<const TSector> sectors = map->GetSectors();
            for (size_t i = 0; i < sectors.size() && i < m_vXtraSectorData.size(); ++i)
            {
                const TSector& sector = sectors[i];
                float x = 0.0f, z = 0.0f, radius = 0.0f;
                sector.GetCentreAndRadius(x, z, radius);
                // Adding the sector's radius marks a sector as soon as its circle overlaps the
                // sight circle, not just when its centre is seen. With a sight of 3000 and a
                // radius of 500, a centre 3400 away is marked and one 3600 away is not.
                const float reach = sight + radius;
                // Assigned, not added, so a sector seen by several enemies costs the same as one
                // seen by a single enemy.
                if (SquaredDistance({x, z}, enemy->m_pos) < reach * reach)
                    m_vXtraSectorData[i] = kSeenSectorCost;
            }
        }

    SPathQuery query;
    query.fWallSeparation = kObjectiveQueryTolerance;
    query.uMask = mask;
    query.pExtraCost = &m_vXtraSectorData;
    // Planned into a local path, so a failed search leaves the previous route in place.
    CPath planned;
    if (!m_pPlanner->Start(start, goal, &planned, query))
        return false;
    m_currentPath.AssignRoute(planned);
    // Stamped only on success, so a failed planning does not hold back the next attempt.
    m_uLastCalcPathTics = now;
    return true;
}

void CAI_Objective_AttackTroops::BuildAttackLine()
{
    const svcDatosAIBatalla* tuning = CurrentTuning();
    CMotorGrupo* movement = m_group != nullptr ? m_group->GetMovement() : nullptr;
    if (movement == nullptr)
        return;
    const float width = tuning != nullptr ? tuning->AT_POSOF_VALUES.TROOP_WIDE : 500.0f;
    // Without tuning the radius is the largest float, which leaves the slots per row practically
    // unlimited.
    const float radius = tuning != nullptr ? tuning->AT_POSOF_VALUES.MAX_RADIUS : 3.4028235e38f;
    uint32_t guns = 0, foot = 0, horse = 0;
    CountLineUpTroops(*movement, guns, foot, horse);
    SLineUpStyle style;
    // Both widths come from the one tuning value: the default of 500 gives a troop width of 1000
    // and a narrow width of 500.
    style.troopWidth = 2.0f * width;
    style.narrowWidth = width;
    style.footFormation = 8;
    ApplyLineUp(*movement, LineUpTemplate(AttackLineRows(guns, foot, horse, LineUpSlotsPerRow(radius, width)), style));
}

void CAI_Objective_AttackTroops::ChangeState(uint32_t state)
{
    // Forces the runner first and then runs the entry branch directly, so the halt or the orders
    // of the new state are in place before this returns. The entry branches do not change state
    // themselves, so the call cannot nest.
    m_SCT_state.ForceState(state);
    switch (state)
    {
    case ST_IDLE:
        StateIdle(true);
        break;
    case ST_ACERCANDOSE:
        StateApproach(true);
        break;
    default:
        StateAttack(true);
        break;
    }
}

bool CAI_Objective_AttackTroops::SomethingToFight() const
{
    if (m_combat == nullptr)
        return false;
    // Detected enemies count here as well as attackers and enemies in fire range, so the march
    // ends on sight of the enemy, before anyone can fire.
    return !m_combat->m_AttackingEnemies.empty() || !m_combat->m_detectedEnemy.empty() ||
           m_combat->AnyEnemyInFireRange();
}

bool CAI_Objective_AttackTroops::StateIdle(bool bEntering)
{
    if (m_combat == nullptr)
        return false;
    if (bEntering)
    {
        m_combat->StopFightAndHalt();
        // The group is made from the combat group's troops if there is none yet; the march and the
        // halts below need it.
        if (m_group == nullptr)
            if (CAI_ResourceManager* resources = CurrentResourceManager())
                m_group = resources->CreateGroup(m_combat->m_resources);
        if (m_group != nullptr)
            m_group->Stop();
        return false;
    }
    // Fire range alone decides here. An enemy that is merely detected leads to the approach, which
    // lines the troops up and goes over to the fight on its next run.
    ChangeState(m_combat->AnyEnemyInFireRange() ? ST_ATACANDO : ST_ACERCANDOSE);
    return false;
}

void CAI_Objective_AttackTroops::CheckHurry(const TPosMundo& enemy)
{
    const SAI_Context* context = GetCurrentAIContext();
    const svcCondicionesVictoria* victory = context != nullptr ? context->victoryConditions : nullptr;
    // m_bHurry works as a latch: once it is set, this returns at once and the switch is not
    // repeated.
    if (m_bHurry || victory == nullptr || m_group == nullptr || !victory->m_bTimerCounting)
        return;
    const uint32_t side = context->player != nullptr && context->player->m_atacante ? 1u : 0u;
    if (victory->IsWinning(side))
        return;
    // Unsigned values, so the subtraction is made only when time is left; past the total it gives
    // 0 instead of wrapping to a huge number.
    const uint32_t left = victory->m_uTicsTotal > victory->m_uTicsElapsed
                              ? victory->m_uTicsTotal - victory->m_uTicsElapsed
                              : 0u;
    const float needed = kHurryStepsPerUnit * std::sqrt(SquaredDistance(m_group->m_center, enemy.pos)) +
                         static_cast<float>(kHurrySeconds * LogicStepsPerSecond());
    if (!(static_cast<float>(left) > needed))
        return;
    m_bHurry = true;
    m_group->Stop();
    if (CMotorGrupo* movement = m_group->GetMovement())
        movement->SetStraightToEnd(true);
    m_group->MoveTo(enemy, true);
}

bool CAI_Objective_AttackTroops::StateApproach(bool bEntering)
{
    if (m_group == nullptr)
        return false;
    if (bEntering)
    {
        m_group->Stop();
        if (CMotorGrupo* movement = m_group->GetMovement())
            movement->SetStraightToEnd(false);
        BuildAttackLine();
        // Zero seconds bypasses the throttle, so entering the march asks for a fresh route however
        // recent the last one is.
        RecalcPath(0.0f);
        return false;
    }
    const TPosMundo enemy = EnemyPosition();
    // Comes before the contact test and may give a march order; if there is something to fight,
    // the entry of the attack state stops the group again.
    CheckHurry(enemy);
    if (SomethingToFight())
    {
        ChangeState(ST_ATACANDO);
        return false;
    }
    CMotorGrupo* movement = m_group->GetMovement();
    if (movement == nullptr)
        return false;
    // Keeps the current order while the group is still moving and its destination lies within 1000
    // of the enemy, which avoids a new order on each step. If the enemy has shifted by 900 the
    // order stands; at 1100 a new one goes out.
    if (!movement->IsStopped() && !movement->IsFinished() &&
        SquaredDistance(m_group->m_commandParam.dest.pos, enemy.pos) <= kDestinationNearEnemy * kDestinationNearEnemy)
        return false;
    const TPosMundo target = LocateForGroup(enemy.pos, GroupMask());
    movement->SetStraightToEnd(m_bHurry);
    std::vector<TVector2> route;
    for (const TPosMundo& point : m_currentPath.m_puntosRuta)
        route.push_back(point.pos);
    // The order goes straight to the movement, so the group's own record is written by hand. The
    // test above reads that destination on the next run; without it the march would be ordered
    // again and again.
    m_group->m_command = CAI_Group::kMove;
    m_group->m_state = CAI_Group::kMoving;
    m_group->m_commandParam.dest = target;
    movement->GoTo(target, m_bHurry, false, 0.0f, nullptr, route.empty() ? nullptr : &route);
    return false;
}

bool CAI_Objective_AttackTroops::StateAttack(bool bEntering)
{
    if (m_combat == nullptr)
        return false;
    if (bEntering)
    {
        if (m_group != nullptr)
            m_group->Stop();
        m_combat->StartFight();
        return false;
    }
    const uint32_t since = m_combat->TicksSinceLastFight();
    // At least 1, as it is the divisor below.
    const uint32_t rate = std::max(LogicStepsPerSecond(), 1u);
    // Whole seconds are compared: at 10 steps a second, 109 steps give 10 and pass, 110 give 11
    // and go to idle.
    if (since == CAI_Combat::kNeverFought || since / rate > kRestartFightSeconds)
        ChangeState(ST_IDLE);
    if (!SomethingToFight())
    {
        ChangeState(ST_IDLE);
        return false;
    }
    // The combat group can leave its fighting state while enemies are still about; the fight is
    // then started again.
    if (m_combat->m_state != CAI_Combat::kFighting)
    {
        if (m_group != nullptr)
            m_group->Stop();
        m_combat->StartFight();
    }
    return false;
}
} // namespace game

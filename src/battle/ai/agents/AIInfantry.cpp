// The infantry agent: fights by fire (militia in close combat), looks for a clear line of fire, escorts,
// holds buildings and forms squares against cavalry and melee.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/agents/AgentTerms.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/runtime/Random.h"

#include <cfloat>
#include <cmath>

namespace game
{
namespace
{
// Floor for ChooseTarget. The -1000 for a missing route lies below it, while the -100 for an enemy
// out of reach lies above, so such an enemy can still be picked when nothing better is there.
constexpr float kInfantryNoScore = -999.0f;
// Sideways distance from a friend who blocks the fire to the places tried beside him.
constexpr float kSideStep = 2750.0f;
constexpr float kInfantryArrivedSq = 100.0f * 100.0f;
// Distance within which a charging enemy makes the battalion form, or keep, a square.
constexpr float kSquareThreat = 7000.0f;
// An enemy charging a friend counts as a threat to us too when that friend stands this near.
constexpr float kNearFriend = 1500.0f;

using agent::Engaged;
} // namespace

CAI_Infantry::CAI_Infantry()
{
    m_claseTropa = 0;
}

CAI_Infantry::~CAI_Infantry() = default;

bool CAI_Infantry::Init(SAI_Resource* pResource, CAI_Combat* pCombat)
{
    const bool ok = CAI_Troop::Init(pResource, pCombat);
    // Set again after the base, since releasing an agent leaves its class at 4.
    m_claseTropa = 0;
    m_state = IST_IDLE;
    m_uBuildingId = agent::kNone;
    m_uModuleId = agent::kNone;
    m_defendedTroops.clear();
    m_posToGo = {};
    // Zero stands for not having moved yet; CanReposition then skips the waiting time.
    m_uLastMovementTick = 0;
    m_tuning = {};
    if (const svcDatosAIBatalla* tuning = agent::Tuning())
    {
        const auto& t = tuning->COMBAT_ENEMY_SELECTION_INFANTRY;
        // Filled by position, so this order has to follow the members of m_tuning.
        m_tuning = {t.ENEMY_CHANGE_PUNISHMENT_COEF, t.DAMAGE_COEF,
                    t.POTENTIAL_ENEMY_DAMAGE_COEF,  t.RECEIVING_ENEMY_DAMAGE_COEF,
                    t.REMAINING_ENEMY_LIFE,         t.MILITIA_DISTANCE_COEF,
                    t.MILITIA_CONGLOMERATION_COEF,  t.MILITIA_TROOP_ALREADY_BEING_ATTACKED,
                    t.ARTILLERY_DANGER_BONUS_COEF,  t.MOVE_PUNISHMENT_COEF,
                    t.TIME_BETWEEN_MOVEMENTS,       t.MIN_UNITS_ALIVE_TO_MOVE,
                    t.MAX_DISTANCE_TO_MOVE,         t.REACTIVE_BEHAVIOUR_PROB};
    }
    m_bTuning = true;
    return ok;
}

bool CAI_Infantry::Release()
{
    // The guard comes first so that releasing an agent that isn't initialised reports false and
    // touches nothing.
    if (!m_bInit)
        return false;
    m_state = IST_IDLE;
    m_uBuildingId = agent::kNone;
    m_uModuleId = agent::kNone;
    m_defendedTroops.clear();
    m_posToGo = {};
    m_uLastMovementTick = 0;
    m_bTuning = false;
    CAI_Troop::Release();
    return true;
}

bool CAI_Infantry::Update()
{
    if (!BeginUpdate())
        return false;
    switch (m_state)
    {
    case IST_IDLE:
        return Idle();
    case IST_IDLE_FIGHTING:
        return IdleFighting();
    case IST_FIGHTING:
        return Fighting();
    case IST_SEARCHING_POSITION:
        return SearchingPosition();
    case IST_DEFENDING:
        return Defending();
    case IST_POST_ON_BUILDING:
        return PostOnBuilding();
    default:
        return false;
    }
}

void CAI_Infantry::ForgetResource(SAI_Resource* pResource)
{
    ForgetTarget(pResource, IST_FIGHTING);
    std::erase(m_defendedTroops, pResource);
}

// A garrison counts as fighting just while it has a target; merely holding a building doesn't.
bool CAI_Infantry::IsFighting() const
{
    return m_state == IST_FIGHTING || (m_state == IST_POST_ON_BUILDING && m_pEnemy != nullptr);
}

// While a new firing position is sought, this reports the goal rather than the present place, so
// GetFootprint lays the formation where the battalion is going to stand.
void CAI_Infantry::GetPlannedPosition(TVector2& position, float& heading) const
{
    if (m_state != IST_SEARCHING_POSITION)
    {
        CAI_Troop::GetPlannedPosition(position, heading);
        return;
    }
    position = m_posToGo;
    heading = m_pResource != nullptr && agent::IsMoving(*m_pResource) ? m_destinationPos.m_angle
                                                                      : m_currentPos.m_angle;
}

// The polygon is left empty when there is no battalion; otherwise it holds the corners of the
// formation at the planned position.
void CAI_Infantry::GetFootprint(std::vector<TVector2>& polygon) const
{
    polygon.clear();
    const CTropaBase* tropa = Tropa();
    if (tropa == nullptr)
        return;
    TVector2 position;
    float heading = 0.0f;
    GetPlannedPosition(position, heading);
    TFootprint corners;
    FormationFootprint(position, heading, tropa->m_svcDatosTropa, true, corners);
    polygon.assign(corners.begin(), corners.end());
}

void CAI_Infantry::DropTarget()
{
    m_attackType = kNoAttack;
    m_pEnemy = nullptr;
    m_state = IST_IDLE_FIGHTING;
}

// Being inside a building outranks escort duty, and escort duty outranks fighting. The reaction
// delay starts on the last path alone, when the combat is engaged and there are enemies about.
int32_t CAI_Infantry::ChooseState()
{
    const SAI_Resource& own = *m_pResource;
    if (agent::InsideBuilding(own))
        return IST_POST_ON_BUILDING;
    if (!m_defendedTroops.empty())
        return IST_DEFENDING;
    if (!Engaged(m_pCombat))
        return m_anyEnemyInFireRange ? IST_FIGHTING : IST_IDLE_FIGHTING;
    if (agent::NothingAbout(own, m_pCombat))
        return IST_IDLE_FIGHTING;
    StartDummyTime();
    return IST_FIGHTING;
}

// Even an idle battalion keeps its building and module up to date and notes the artillery aiming
// at them.
bool CAI_Infantry::Idle()
{
    const svcDatosTropa* datos = agent::Datos(*m_pResource);
    if (datos != nullptr && datos->m_idEdificio != agent::kNone)
    {
        m_uBuildingId = datos->m_idEdificio;
        m_uModuleId = datos->m_idModulo;
        RegisterBuildingAttackers();
    }
    return true;
}

// Adds the artillery aiming at our module to the resource's attackers. PostOnBuilding measures how
// much that list grows, so this must run between its two counts.
void CAI_Infantry::RegisterBuildingAttackers()
{
    for (const auto& enemy : agent::EnemyResources())
        if (agent::ArtilleryTargetsModule(*enemy, m_uBuildingId, m_uModuleId))
            m_pResource->AddAttacker(enemy.get());
}

// Runs the chosen state in the same update. A step that ends by dropping its target returns to
// idle fighting, and the battalion then goes to the idle point without losing an update.
bool CAI_Infantry::IdleFighting()
{
    m_state = ChooseState();
    bool result = true;
    switch (m_state)
    {
    case IST_FIGHTING:
        result = Fighting();
        break;
    case IST_DEFENDING:
        result = Defending();
        break;
    case IST_POST_ON_BUILDING:
        result = PostOnBuilding();
        break;
    default:
        break;
    }
    if (m_state == IST_IDLE_FIGHTING)
        GoToIdlePoint();
    return result;
}

// Contact first, then the reaction delay, then the choice of target, and at the end the steps that
// may move or reshape the battalion. Returning early in contact or during the delay also skips
// those last steps.
bool CAI_Infantry::Fighting()
{
    SAI_Resource& own = *m_pResource;
    if (agent::InMeleeContact(own) || agent::PostedAndEngaged(own))
    {
        // A battalion locked in melee takes its opponent from its own data; scoring others would
        // serve nothing until it is free.
        const uint32_t enemyId = agent::Datos(own)->m_EnemigoID;
        if (m_pEnemy == nullptr || m_pEnemy->m_idTropa != enemyId || m_attackType != kCloseAttack)
        {
            m_pEnemy = agent::FindEnemy(enemyId);
            m_attackType = kCloseAttack;
        }
        return true;
    }
    if (agent::Now() < m_uEndDummyTimeTick)
        return true;
    if (m_pEnemy == nullptr)
    {
        const SAI_TargetChoice choice = ChooseTarget();
        m_pEnemy = choice.m_pTarget;
        m_attackType = choice.m_type;
        if (m_pEnemy == nullptr || !LaunchAttack())
            DropTarget();
    }
    else if (agent::LivingSoldiers(*m_pEnemy) <= 0)
        DropTarget();
    else
    {
        // Scored anew on each update, so the target and the kind of attack can both change here.
        const SAI_TargetChoice choice = ChooseTarget();
        m_pEnemy = choice.m_pTarget;
        m_attackType = choice.m_type;
        if (m_pEnemy == nullptr)
            DropTarget();
        else if (agent::Action(own) != 1 && !LaunchAttack())
            DropTarget();
    }
    // After DropTarget the state is no longer fighting, and FindFiringPosition refuses on that, so
    // a battalion without a target isn't sent looking for a line of fire.
    if (CanReposition() && FindFiringPosition())
        m_state = IST_SEARCHING_POSITION;
    SquareReaction();
    return true;
}

// Militia and riflemen differ in the score, in the attack and in the list: militia work on a copy
// cleared of the dead, riflemen fill the resource's own list. Both fall back from enemies in range
// to attackers and then to the group's enemies.
SAI_TargetChoice CAI_Infantry::ChooseTarget()
{
    SAI_Resource& own = *m_pResource;
    const svcDatosTropa* datos = agent::Datos(own);
    SAI_TargetChoice best;
    if (datos != nullptr && (datos->m_TipoTropa & agent::kMilitia) != 0)
    {
        std::vector<SAI_Resource*> candidates = own.m_enemiesInRange;
        if (candidates.empty())
            candidates = own.m_attackers;
        if (candidates.empty() && m_pCombat != nullptr)
            candidates = m_pCombat->m_AttackingEnemies;
        agent::RemoveDead(candidates);
        best.m_pTarget = agent::BestAbove(candidates, kInfantryNoScore,
                                          [this](const SAI_Resource& e) { return MilitiaScore(e); });
        best.m_type = best.m_pTarget != nullptr ? kCloseAttack : kNoAttack;
        return best;
    }
    // Riflemen keep the list they chose from on their resource until the next sensing.
    if (own.m_enemiesInRange.empty())
        own.m_enemiesInRange = own.m_attackers;
    if (own.m_enemiesInRange.empty() && m_pCombat != nullptr)
        own.m_enemiesInRange = m_pCombat->m_AttackingEnemies;
    // The dead stay in the stored list and get the floor as their score instead of being removed.
    best.m_pTarget = agent::BestAbove(own.m_enemiesInRange, kInfantryNoScore,
                                      [this](const SAI_Resource& e)
                                      { return agent::IsDead(e) ? kInfantryNoScore : FireScore(e); });
    if (best.m_pTarget == nullptr)
        return best;
    // Artillery is closed with rather than shot at, so LaunchAttack will ask for the right to
    // close combat.
    best.m_type = agent::IsArtillery(*best.m_pTarget) ? kCloseAttack : kFireAttack;
    return best;
}

float CAI_Infantry::FireScore(const SAI_Resource& enemy) const
{
    const SAI_Resource& own = *m_pResource;
    const SAI_AgentTerms& terms = AgentTerms();
    const svcDatosTropa* datos = agent::Datos(own);
    float a = 0.0f;
    if (agent::FireBand(own, enemy) == -1)
    {
        // Outside an engaged combat the battalion doesn't weigh a walk to a far enemy, and the
        // costly route is not asked for.
        if (!Engaged(m_pCombat))
            return -100.0f;
        const float length = PathLengthTo(enemy.m_pos);
        // Without a route the walk has no length: such a target must not look near.
        if (length < 0.0f)
            return -1000.0f;
        // The price of the walk beyond firing distance: a route of 5000, a range of 3000 and a
        // coefficient of 0.01 give -20.
        a = -(length - datos->m_fRngDis3) * m_tuning.MOVE_PUNISHMENT_COEF;
    }
    float p = terms.potentialEnemyDamage(enemy) * m_tuning.POTENTIAL_ENEMY_DAMAGE_COEF;
    // The artillery bonus multiplies the danger term alone here, not the whole score.
    if (agent::IsArtillery(enemy))
        p *= m_tuning.ARTILLERY_DANGER_BONUS_COEF;
    float s = terms.damageEstimate(own, enemy, 2) * m_tuning.DAMAGE_COEF + a + p +
              terms.receivingDamageTerm(own, enemy) * m_tuning.RECEIVING_ENEMY_DAMAGE_COEF +
              terms.remainingLife(enemy) * m_tuning.REMAINING_ENEMY_LIFE;
    // Without a current target there is nothing to change from, so no penalty applies.
    if (m_pEnemy != nullptr && &enemy != m_pEnemy)
        s = agent::SwitchPenaltyScaled(s, m_tuning.ENEMY_CHANGE_PUNISHMENT_COEF);
    return s;
}

float CAI_Infantry::MilitiaScore(const SAI_Resource& enemy) const
{
    const SAI_Resource& own = *m_pResource;
    const SAI_AgentTerms& terms = AgentTerms();
    const svcDatosTropa* datos = agent::Datos(own);
    float b = 0.0f;
    const float d2 = agent::DistanceSq(own.m_pos, enemy.m_pos);
    const float near = 0.7f * datos->m_fRngDet;
    // An enemy counts as out of reach when it is beyond 70 percent of m_fRngDet and also has no
    // fire band to us.
    if (d2 > near * near && agent::FireBand(enemy, own) == -1)
    {
        if (!Engaged(m_pCombat))
            return -100.0f;
        // Militia pay for the straight distance, not for a planned route as riflemen do.
        b = -(std::sqrt(d2) - datos->m_fRngDis3) * m_tuning.MOVE_PUNISHMENT_COEF;
    }
    float s = terms.damageEstimate(own, enemy, 1) * m_tuning.DAMAGE_COEF + b +
              terms.distanceTerm(own, enemy) * m_tuning.MILITIA_DISTANCE_COEF +
              terms.remainingLife(enemy) * m_tuning.REMAINING_ENEMY_LIFE +
              terms.alreadyAttackedTerm(own, enemy) * m_tuning.MILITIA_TROOP_ALREADY_BEING_ATTACKED +
              terms.conglomerationTerm(own, enemy) * m_tuning.MILITIA_CONGLOMERATION_COEF;
    // With a coefficient above 1, multiplying a negative score would make artillery less
    // attractive, so it is divided: with 2, a score of 10 becomes 20 and -10 becomes -5.
    if (agent::IsArtillery(enemy))
        s = s > 0.0f ? s * m_tuning.ARTILLERY_DANGER_BONUS_COEF
                     : agent::GuardedDivide(s, m_tuning.ARTILLERY_DANGER_BONUS_COEF);
    if (&enemy != m_pEnemy)
        s = agent::SwitchPenaltyDivided(s, m_tuning.ENEMY_CHANGE_PUNISHMENT_COEF);
    // Enemies already in a melee at a post are pushed to the bottom, except our own opponent
    // there. A score of 50 becomes -950, still above the floor of -999, so such an enemy remains a
    // last resort.
    if (agent::InPostedMelee(enemy) && !(&enemy == m_pEnemy && agent::InPostedMelee(own)))
        s -= 1000.0f;
    return s;
}

bool CAI_Infantry::CanReposition() const
{
    const SAI_Resource& own = *m_pResource;
    const svcDatosTropa* datos = agent::Datos(own);
    if (datos == nullptr || !agent::IsFiringNow(own))
        return false;
    // The tuning value is in seconds and becomes ticks: 10 at 20 ticks a second gives 200. A
    // negative value is raised to 0 first, since as unsigned it would turn into a huge wait.
    const uint32_t interval =
        static_cast<uint32_t>(std::max(m_tuning.TIME_BETWEEN_MOVEMENTS, 0)) * agent::LogicFps();
    if (m_uLastMovementTick != 0 && agent::Now() - m_uLastMovementTick <= interval)
        return false;
    // Each 100 points of life count as one unit: 4500 gives 45.
    return datos->m_VidaActual / 100 >= m_tuning.MIN_UNITS_ALIVE_TO_MOVE;
}

// Tries two places beside each friend who blocks the fire and keeps the one with the fewest
// blocked lines. It gives no order: on success the place is left in m_posToGo and
// SearchingPosition does the walking.
bool CAI_Infantry::FindFiringPosition()
{
    m_posToGo = {};
    const SAI_Context* context = GetCurrentAIContext();
    const svcDatosTropa* datos = agent::Datos(*m_pResource);
    if (m_state != IST_FIGHTING || m_pEnemy == nullptr || m_pCombat == nullptr || context == nullptr ||
        context->navMap == nullptr || datos == nullptr)
        return false;
    SAI_Resource& own = *m_pResource;
    const std::vector<SAI_Resource*> blockers =
        m_pCombat->ListFriendsInLineOfFire(m_currentPos.m_pos, m_currentPos.m_angle, own, *m_pEnemy);
    // With nobody in the way, moving can't improve the fire.
    if (blockers.empty())
        return false;
    // The count at the present place is the mark to beat; a place that merely equals it isn't
    // worth the walk.
    const uint32_t c0 = m_pCombat->CountBlockedLinesOfFire(own, m_currentPos.m_pos, m_currentPos.m_angle);
    uint32_t best = c0;
    float bestSq = FLT_MAX;
    const uint32_t mask = datos->m_uFlagsTipoTerreno;
    CNavMap& map = *context->navMap;
    const TPosMundo start = map.Locate(m_currentPos.m_pos, mask);
    const TVector2 target = m_pEnemy->m_pos;
    const float maxMove = m_tuning.MAX_DISTANCE_TO_MOVE;
    for (const SAI_Resource* blocker : blockers)
    {
        const TVector2 p = blocker->m_pos;
        const float d = std::sqrt(agent::DistanceSq(p, target));
        if (d <= 0.0f)
            return false;
        // The unit vector u points from the target to the friend, and w is at right angles to it.
        const TVector2 u = (p - target) * (1.0f / d);
        const TVector2 w{-u.y, u.x};
        // Draws the first place back towards the target so that it lies as far from it as the
        // friend does. With d = 4000 the root is about 2905 and back about 1095. At or below 2750
        // the root would have no real value or be zero, so nothing is drawn back.
        const float back = d > kSideStep ? d - std::sqrt(d * d - kSideStep * kSideStep) : 0.0f;
        const TVector2 candidates[2] = {p + w * kSideStep - u * back, p - w * kSideStep};
        for (int i = 0; i < 2; ++i)
        {
            const TPosMundo located = map.Locate(candidates[i], mask);
            const TVector2 point = located.pos;
            // The x difference comes first, so heading 0 points along positive y, as in the sines
            // and cosines of Defend.
            const float heading = std::atan2(target.x - point.x, target.y - point.y);
            const float q = agent::DistanceSq(own.m_pos, point);
            if (!map.IsLineWalkable(start, located, mask) || (i == 0 && q > maxMove * maxMove))
                continue;
            // A place where the formation would overlap a friend is passed over before the lines
            // of fire are counted.
            if (m_pCombat->FriendOverlapsAt(point, heading, own))
                continue;
            const uint32_t c = m_pCombat->CountBlockedLinesOfFire(own, point, heading);
            // Fewer blocked lines win. Among equal counts the nearest place wins, provided it
            // already beats the present one.
            if (c < best || (c == best && c < c0 && q < bestSq))
            {
                best = c;
                bestSq = q;
                m_posToGo = point;
            }
        }
    }
    return best < c0;
}

bool CAI_Infantry::SearchingPosition()
{
    SAI_Resource& own = *m_pResource;
    // Renewed on each update of the search, so the waiting time in CanReposition runs from the end
    // of the move, not its start.
    m_uLastMovementTick = agent::Now();
    switch (agent::Action(own))
    {
    // Action 2 is left to run on. Actions 0 and 1 take the move order directly, and whatever else
    // is going on is halted first.
    case 2:
        break;
    case 0:
    case 1:
        OrderMove(own, m_posToGo, true);
        break;
    default:
        OrderHalt(own);
        OrderMove(own, m_posToGo, true);
        break;
    }
    if (agent::DistanceSq(own.m_pos, m_posToGo) < kInfantryArrivedSq)
        m_state = IST_IDLE_FIGHTING;
    return true;
}

// The last argument leaves out the cavalry's early return, so infantry also go on to the firing
// steps of Defend.
bool CAI_Infantry::Defending()
{
    return Defend(m_defendedTroops, m_state, IST_FIGHTING, false);
}

bool CAI_Infantry::PostOnBuilding()
{
    SAI_Resource& own = *m_pResource;
    const svcDatosTropa* datos = agent::Datos(own);
    const uint32_t action = agent::Action(own);
    const int32_t phase = agent::GarrisonSubCase(own);
    // Phases 0, 1 and 6 to 10 don't count; 2 to 5 and those above 10 do.
    const bool garrisoning = action == 7 && phase != 0 && phase != 1 && (phase < 6 || phase > 10);
    if ((agent::InsideBuilding(own) || garrisoning) && datos->m_idEdificio != agent::kNone)
    {
        m_uBuildingId = datos->m_idEdificio;
        m_uModuleId = datos->m_idModulo;
    }
    // In phase 7 of action 7 the record of the building is wiped, or the battalion would be posted
    // there again by the step below.
    if (action == 7 && phase == 7)
    {
        m_uBuildingId = agent::kNone;
        m_uModuleId = agent::kNone;
        m_state = IST_IDLE_FIGHTING;
        m_attackType = kNoAttack;
        return true;
    }
    const bool recorded = m_uBuildingId != agent::kNone && m_uModuleId != agent::kNone;
    // Outside and not in action 5, the battalion tries again for the recorded module as long as
    // nobody holds it. Otherwise it gives the building up.
    if (!agent::InsideBuilding(own) && action != 5)
    {
        if (recorded && !IsModuleGarrisoned(m_uBuildingId, m_uModuleId))
        {
            own.PostInBuilding(m_uBuildingId, m_uModuleId, true, -1);
            return true;
        }
        DropTarget();
        return false;
    }
    if (!recorded)
        return true;
    const size_t before = own.m_attackers.size();
    RegisterBuildingAttackers();
    const size_t after = own.m_attackers.size();
    // The garrison leaves when its share of the module's life falls below a limit that rises with
    // the attackers added in this update: none gives 0.2, two give 0.35.
    if (static_cast<float>(after - before) * 0.075f + 0.2f >
        AgentTerms().heldModuleLifeShare(m_uBuildingId, m_uModuleId))
    {
        own.LeaveBuilding();
        m_uBuildingId = agent::kNone;
        m_uModuleId = agent::kNone;
        m_state = IST_IDLE_FIGHTING;
        return true;
    }
    std::vector<SAI_Resource*> targets;
    for (SAI_Resource* enemy : own.m_enemiesInRange)
        if (agent::FireBand(own, *enemy) != -1)
            targets.push_back(enemy);
    // Attackers count as they stood before this update's artillery was added. Without any, the
    // garrison holds the building even with nobody to shoot at.
    if (before < 1 || !targets.empty())
    {
        if (targets.empty())
        {
            m_pEnemy = nullptr;
            m_attackType = kNoAttack;
            return true;
        }
        // The higher floor of -100 suits a garrison: the targets are all within its fire band, so
        // the walking cost in FireScore doesn't arise.
        SAI_Resource* best =
            agent::BestAbove(targets, -100.0f, [this](const SAI_Resource& e) { return FireScore(e); });
        // A new order goes out when the best target changes; fire at the same one is left
        // undisturbed.
        if (best != m_pEnemy)
        {
            m_pEnemy = best;
            m_attackType = kFireAttack;
            if (best == nullptr || !LaunchAttack())
            {
                m_pEnemy = nullptr;
                m_attackType = kNoAttack;
            }
        }
        return true;
    }
    // Reached when the battalion was already under attack and has nobody within its own fire band:
    // staying would mean suffering without an answer.
    own.LeaveBuilding();
    m_uBuildingId = agent::kNone;
    m_uModuleId = agent::kNone;
    DropTarget();
    return true;
}

void CAI_Infantry::SquareReaction()
{
    // The reaction is a matter of chance on each call: with a probability of 0.3 a draw of 0.2
    // goes on and one of 0.5 stops.
    if (RandomFloat() > m_tuning.REACTIVE_BEHAVIOUR_PROB)
        return;
    SAI_Resource& own = *m_pResource;
    const CAI_ResourceManager* manager = agent::ResourceManager();
    const SAI_Resource* threat = nullptr;
    float threatSq = 0.0f;
    for (SAI_Resource* enemy : own.m_enemiesInRange)
    {
        // Considers just enemies in our fire band whose action is 5 and who haven't made contact
        // yet.
        if (agent::FireBand(own, *enemy) == -1 || agent::Action(*enemy) != 5 || agent::InMeleeContact(*enemy))
            continue;
        const uint32_t aimed = agent::Datos(*enemy)->m_EnemigoID;
        bool menacing = aimed == m_id;
        if (!menacing && manager != nullptr)
        {
            // Without a manager this is skipped, and an enemy must then be aiming at us to count.
            const SAI_Resource* friendTroop = manager->FindOwnResource(aimed);
            menacing = friendTroop != nullptr &&
                       agent::DistanceSq(friendTroop->m_pos, own.m_pos) <= kNearFriend * kNearFriend;
        }
        const float d2 = agent::DistanceSq(enemy->m_pos, own.m_pos);
        if (menacing && (threat == nullptr || d2 < threatSq))
        {
            threat = enemy;
            threatSq = d2;
        }
    }
    const bool near = threat != nullptr && threatSq < kSquareThreat * kSquareThreat;
    if (agent::InSquare(own))
    {
        if (near)
            return;
        // The square is kept while free cavalry is in range, even if no charge is near. Breaking
        // it up sooner would let the battalion swing between the two formations.
        for (const SAI_Resource* enemy : own.m_enemiesInRange)
            if (agent::IsCavalry(*enemy) && !agent::InMeleeContact(*enemy))
                return;
        OrderFormColumn(own);
        return;
    }
    if (near)
        OrderFormSquare(own);
}
} // namespace game

// The troop agent's base: life cycle, the common steps of every update, the reaction delay, route lengths and
// the attack orders shared by the kinds.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/agents/AgentTerms.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/engines/CMotor.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/Formacion.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Given to the route query as the separation from walls.
constexpr float kPathTolerance = 20.0f;
// Serves twice in Defend: how far an escort may stray before it moves, and how far behind the
// troops it then stands.
constexpr float kEscortDistance = 1500.0f;
constexpr float kEscortThreat = 4500.0f;
// Added to the size of the enemy's formation to set how far to the side a detour passes the
// blocker.
constexpr float kDetourSide = 3000.0f;
constexpr float kDetourBeyond = 2000.0f;
constexpr float kChargeReachExtra = 300.0f;
// A battalion in either of these two kinds goes into a charge as it is; others are first ordered
// into column.
constexpr uint32_t kColumnKind = 8;
constexpr uint32_t kColumnKindWide = 64;

/// The vector lengthened by the distance; a zero vector stays zero.
TVector2 Lengthened(const TVector2& v, float extra)
{
    const float length = agent::Length(v);
    return length > 0.0f ? v * ((length + extra) / length) : v;
}

// Returns null for an empty list and the earlier entry on equal distances. The entries themselves
// must not be null.
SAI_Resource* Nearest(const std::vector<SAI_Resource*>& list, const TVector2& to)
{
    SAI_Resource* best = nullptr;
    float bestSq = 0.0f;
    for (SAI_Resource* resource : list)
    {
        const float d2 = agent::DistanceSq(resource->m_pos, to);
        if (best == nullptr || d2 < bestSq)
        {
            best = resource;
            bestSq = d2;
        }
    }
    return best;
}
} // namespace

CAI_Troop::~CAI_Troop() = default;

void CAI_Troop::Serialize() {}

// Moves state 0 to 1 and leaves a working agent undisturbed. The former state is returned so that
// the caller can tell which happened.
int32_t CAI_Troop::Activate()
{
    const int32_t previous = m_state;
    if (m_state == 0)
        m_state = 1;
    return previous;
}

void CAI_Troop::Deactivate()
{
    m_state = 0;
}

bool CAI_Troop::IsActive() const
{
    return m_state != 0;
}

// The kinds number their fighting state differently, so each passes its own. An agent that merely
// had the resource as its target in another state keeps that state.
void CAI_Troop::ForgetTarget(const SAI_Resource* pResource, int32_t fightingState)
{
    if (m_pEnemy != pResource)
        return;
    if (m_state == fightingState)
        m_state = 1;
    m_pEnemy = nullptr;
    m_attackType = kNoAttack;
}

bool CAI_Troop::Init(SAI_Resource* pResource, CAI_Combat* pCombat)
{
    m_pResource = pResource;
    m_pCombat = pCombat;
    const CTropaBase* tropa = Tropa();
    // The positions point into the battalion's own data, so these pointers are good just as long
    // as that battalion is; RefreshCombatLink renews them.
    const CFormacion* formacion = tropa != nullptr ? &tropa->m_svcDatosTropa.m_FormacionAct : nullptr;
    m_currentPos.m_pFormacion = formacion;
    m_destinationPos.m_pFormacion = formacion;
    // Must follow the assignment of m_pResource, through which the battalion is found.
    UpdatePositions();
    m_attackType = kNoAttack;
    m_pEnemy = nullptr;
    m_id = pResource != nullptr ? pResource->m_idTropa : 0;
    m_bInit = true;
    return true;
}

void CAI_Troop::ClearBase()
{
    m_bInit = false;
    m_pResource = nullptr;
    m_pCombat = nullptr;
    m_attackType = kNoAttack;
    m_pEnemy = nullptr;
    m_anyEnemyInFireRange = false;
    m_uInitDummyTimeTick = 0;
    m_uEndDummyTimeTick = 0;
    m_fMaxDistToMove = -1.0f;
    // Class 4 is none that MakeTroopAgent builds; the Init of each kind sets the proper one again.
    m_claseTropa = 4;
}

bool CAI_Troop::Release()
{
    if (!m_bInit)
        return false;
    ClearBase();
    return true;
}

CTropaBase* CAI_Troop::Tropa() const
{
    return m_pResource != nullptr ? m_pResource->m_ptrTropa : nullptr;
}

// For a plain agent the planned position is where it stands; infantry replace this while looking
// for a place to fire from.
void CAI_Troop::GetPlannedPosition(TVector2& position, float& heading) const
{
    position = m_currentPos.m_pos;
    heading = m_currentPos.m_angle;
}

void CAI_Troop::GetFootprint(std::vector<TVector2>& polygon) const
{
    polygon.clear();
    const CTropaBase* tropa = Tropa();
    if (tropa == nullptr)
        return;
    TFootprint corners;
    FormationFootprint(m_currentPos.m_pos, m_currentPos.m_angle, tropa->m_svcDatosTropa, true, corners);
    polygon.assign(corners.begin(), corners.end());
}

// Takes the combat from the resource, which holds the current one, and renews the formation
// pointers. Without a resource the old combat stays and the formation pointers become null.
void CAI_Troop::RefreshCombatLink()
{
    if (m_pResource != nullptr)
        m_pCombat = m_pResource->m_pCombat;
    const CTropaBase* tropa = Tropa();
    const CFormacion* formacion = tropa != nullptr ? &tropa->m_svcDatosTropa.m_FormacionAct : nullptr;
    m_currentPos.m_pFormacion = formacion;
    m_destinationPos.m_pFormacion = formacion;
}

// Clears the dead from both lists and from the target before the agent's state runs, so the states
// needn't expect them there. The result tells whether the agent's own battalion lives.
bool CAI_Troop::CheckAlive()
{
    if (m_pResource == nullptr)
        return false;
    agent::RemoveDead(m_pResource->m_attackers);
    agent::RemoveDead(m_pResource->m_enemiesInRange);
    if (m_pEnemy != nullptr && agent::IsDead(*m_pEnemy))
    {
        m_pEnemy = nullptr;
        m_attackType = kNoAttack;
    }
    return !agent::IsDead(*m_pResource);
}

void CAI_Troop::UpdatePositions()
{
    const CTropaBase* tropa = Tropa();
    if (tropa == nullptr)
        return;
    const svcDatosTropa& datos = tropa->m_svcDatosTropa;
    m_currentPos.m_pos = datos.m_Center;
    m_currentPos.m_angle = datos.m_Ang;
    // The destination starts as the present place, so for a standing battalion the two are equal.
    m_destinationPos.m_pos = m_currentPos.m_pos;
    m_destinationPos.m_angle = m_currentPos.m_angle;
    // On the move the route's end is where the battalion will stand; it keeps its heading there.
    if (agent::IsMoving(*m_pResource) && tropa->m_motor != nullptr && tropa->m_motor->GetPath() != nullptr &&
        !tropa->m_motor->GetPath()->m_puntosRuta.empty())
        m_destinationPos.m_pos = tropa->m_motor->GetPath()->m_puntosRuta.back().pos;
}

// The order matters: the dead go first, then the positions are brought up to date, and the combat
// senses enemies for an agent whose place is current. On false the kinds end their update without
// running a state.
bool CAI_Troop::BeginUpdate()
{
    if (!m_bInit || m_pResource == nullptr)
        return false;
    if (!CheckAlive())
        return false;
    UpdatePositions();
    if (m_pCombat != nullptr)
        m_pCombat->SenseEnemies(*this);
    return true;
}

void CAI_Troop::StartDummyTime()
{
    // Without a delay in the combat the end tick stays as it was, and the agent may act as soon as
    // that has passed.
    if (m_pCombat == nullptr || m_pCombat->m_uDummyTime == 0)
        return;
    m_uInitDummyTimeTick = agent::Now();
    // Capped before the conversion to int. A delay of 40 ends at a random tick up to 40 after now.
    const int maxDelay = static_cast<int>(std::min<uint32_t>(m_pCombat->m_uDummyTime, 32767u));
    m_uEndDummyTimeTick = m_uInitDummyTimeTick + static_cast<uint32_t>(RandomRange(0, maxDelay));
}

// Plans a whole route into a local path to read its length, so a call is costly and moves nobody.
// A result of -1 means no length could be found, and callers must not take it for a short way.
float CAI_Troop::PathLengthTo(const TVector2& point) const
{
    const SAI_Context* context = GetCurrentAIContext();
    const CTropaBase* tropa = Tropa();
    CPathPlanner* planner = m_pCombat != nullptr ? m_pCombat->PathPlanner() : nullptr;
    if (context == nullptr || context->navMap == nullptr || tropa == nullptr || planner == nullptr)
        return -1.0f;
    const uint32_t mask = tropa->m_svcDatosTropa.m_uFlagsTipoTerreno;
    const TPosMundo from = context->navMap->Locate(m_pResource->m_pos, mask);
    const TPosMundo to = context->navMap->Locate(point, mask);
    SPathQuery query;
    query.bTroop = true;
    query.fWallSeparation = kPathTolerance;
    query.uMask = mask;
    CPath path;
    if (!planner->Start(from, to, &path, query))
        return -1.0f;
    return path.m_len;
}

// Turns the target and attack type already set into an order. It returns false when the action
// isn't allowed or there is no attack type, and the fighting states then drop the target.
bool CAI_Troop::LaunchAttack()
{
    if (m_pResource == nullptr)
        return false;
    // A square is broken up before closing in, since the charge needs a column.
    if (agent::InSquare(*m_pResource) && m_attackType == kCloseAttack)
        OrderFormColumn(*m_pResource);
    if (m_attackType == kFireAttack && !agent::HasAction(*m_pResource, agent::kMayFire))
        return false;
    if (m_attackType == kCloseAttack && !agent::HasAction(*m_pResource, agent::kMayClose))
        return false;
    if (m_attackType == kFireAttack)
        return OrderAttack(*m_pResource, m_pEnemy, kAttackByFire, true, {}, 0, 0);
    if (m_attackType == kCloseAttack)
        return ApproachAndCharge();
    return false;
}

// Charges straight at the target unless another enemy stands in the way, in which case the
// battalion first moves to a point beside and beyond him.
bool CAI_Troop::ApproachAndCharge()
{
    if (m_attackType != kCloseAttack || m_pEnemy == nullptr || Tropa() == nullptr)
        return false;
    // Cleared first, so it is true after this call just when a detour was ordered.
    m_bValidPos = false;
    const CFormacion& own = Tropa()->m_svcDatosTropa.m_FormacionAct;
    // Width of the front plus 300, used as the breadth of the lane to search: a separation of 101
    // and 20 columns give 2000 + 300 = 2300.
    const float reach = (own.m_SeparacionX - 1.0f) * static_cast<float>(own.m_Columnas) + kChargeReachExtra;
    if (own.m_Tipo != kColumnKind && own.m_Tipo != kColumnKindWide)
        OrderFormColumn(*m_pResource);
    const auto attackDirectly = [this]
    { return OrderAttack(*m_pResource, m_pEnemy, kAttackMelee, true, {}, 0, 0); };

    const SAI_AgentTerms& terms = AgentTerms();
    const TVector2 from = m_pResource->m_pos;
    const TVector2 target = agent::Centre(*m_pEnemy);
    const SAI_Resource* blocker = terms.findBlockingEnemy(*m_pResource, target, reach);
    const TVector2 d = target - from;
    // A target standing on the own position gives no direction to go round by.
    if (blocker == nullptr || blocker == m_pEnemy || agent::Length(d) == 0.0f)
        return attackDirectly();

    const svcDatosTropa* enemy = agent::Datos(*m_pEnemy);
    const CFormacion& f = enemy->m_FormacionAct;
    // Depth and front of the target's formation added together, so a larger target leads to a
    // wider detour.
    const float w = (f.m_SeparacionZ - 1.0f) * static_cast<float>(f.m_Filas) +
                    (f.m_SeparacionX - 1.0f) * static_cast<float>(f.m_Columnas);
    // At right angles to the line to the target; dividing by the length of d gives it exactly w +
    // 3000 units.
    const TVector2 side = TVector2{-d.y, d.x} * ((w + kDetourSide) / agent::Length(d));
    const TVector2 b = agent::Centre(*blocker);
    // Runs from our own place past the blocker's side and 2000 units further, so the battalion is
    // clear of him when it arrives.
    const TVector2 v1 = Lengthened(b + side - from, kDetourBeyond);
    const TVector2 v2 = Lengthened(b - side - from, kDetourBeyond);
    const TVector2 c1 = from + v1;
    const TVector2 c2 = from + v2;
    TVector2 chosen{};
    if (terms.findBlockingEnemy(*m_pResource, c1, reach) == nullptr)
        chosen = c1;
    // The second way replaces the first when it is free and shorter.
    if (terms.findBlockingEnemy(*m_pResource, c2, reach) == nullptr && agent::Length(v2) < agent::Length(v1))
        chosen = c2;
    // A zero point stands for no detour found.
    if (chosen.x == 0.0f && chosen.y == 0.0f)
        return attackDirectly();
    // Target and attack type are kept, so a later launch can make the charge itself from the new
    // place.
    const bool sent = OrderMove(*m_pResource, chosen, true);
    m_posToGo = chosen;
    m_bValidPos = true;
    return sent;
}

void CAI_Troop::GoToIdlePoint() const
{
    if (m_pCombat != nullptr && m_pCombat->m_bHasPointToGoWhenIdle)
        OrderMove(*m_pResource, m_pCombat->m_pointToGoWhenIdle, true);
}

// Gathers the mean place and heading of the defended troops and their closest attacker, then
// answers in order: the threat to them, our own fire, keeping near, and last our own attackers.
// Cavalry stop after the threat if there is an attacker or contact. The state is changed through
// the reference.
bool CAI_Troop::Defend(std::vector<SAI_Resource*>& defended, int32_t& state, int32_t attackState,
                       bool cavalry)
{
    SAI_Resource& own = *m_pResource;
    TVector2 mean{};
    float meanAngle = 0.0f;
    SAI_Resource* nearest = nullptr;
    const SAI_Resource* nearestDefended = nullptr;
    float nearestSq = 0.0f;
    for (SAI_Resource* troop : defended)
    {
        mean = mean + troop->m_pos;
        if (const svcDatosTropa* datos = agent::Datos(*troop))
            meanAngle += datos->m_FormacionAct.m_AngDir;
        for (SAI_Resource* attacker : troop->m_attackers)
        {
            // Measured from the troop under attack, not from the escort, so the enemy pressing
            // hardest on a charge comes first.
            const float d2 = agent::DistanceSq(attacker->m_pos, troop->m_pos);
            if (nearest == nullptr || d2 < nearestSq)
            {
                nearest = attacker;
                nearestDefended = troop;
                nearestSq = d2;
            }
        }
    }
    // Guards the division by the number of troops.
    if (!defended.empty())
    {
        const float n = static_cast<float>(defended.size());
        mean = mean * (1.0f / n);
        meanAngle /= n;
    }
    const bool contact = agent::InMeleeContact(own);
    if (defended.empty())
    {
        if (!contact)
        {
            m_pEnemy = nullptr;
            m_attackType = kNoAttack;
        }
        // With nobody left to defend, the state returns to 1. The target is dropped too, unless a
        // melee holds the battalion.
        state = 1;
    }
    if (nearest != nullptr && !contact)
    {
        // An attacker is worth leaving for when it is within 4500 of the troop, when its action is
        // 3, or when it is artillery that is itself under attack.
        const bool threat =
            agent::DistanceSq(nearest->m_pos, nearestDefended->m_pos) < kEscortThreat * kEscortThreat ||
            agent::Action(*nearest) == 3 || (agent::IsArtillery(*nearest) && !nearest->m_attackers.empty());
        if (threat && !agent::PostedAndEngaged(own))
        {
            m_pEnemy = nearest;
            m_attackType = kCloseAttack;
            state = attackState;
            LaunchAttack();
        }
    }
    if (cavalry && (nearest != nullptr || contact))
        return true;
    const svcDatosTropa* datos = agent::Datos(own);
    // A target out of firing distance is let go and the battalion halted, or it would be drawn
    // away from the troops it escorts.
    if (m_pEnemy != nullptr && m_attackType == kFireAttack &&
        agent::DistanceSq(own.m_pos, m_pEnemy->m_pos) > datos->m_fRngDis3 * datos->m_fRngDis3)
    {
        m_pEnemy = nullptr;
        m_attackType = kNoAttack;
        OrderHalt(own);
    }
    if (nearest != nullptr)
        return true;
    bool moved = false;
    if (m_pEnemy == nullptr && !defended.empty() &&
        agent::DistanceSq(own.m_pos, mean) > kEscortDistance * kEscortDistance)
    {
        // At a mean heading of 0 the sine is 0 and the cosine 1, so the point lies 1500 units
        // lower in y, behind the troops.
        const TVector2 behind{mean.x - kEscortDistance * std::sin(meanAngle),
                              mean.y - kEscortDistance * std::cos(meanAngle)};
        OrderMoveAndFace(own, agent::Snap(own, behind), true, meanAngle);
        moved = true;
    }
    if (m_pEnemy != nullptr || contact)
        return true;
    // Fire of opportunity, tried when no move was just ordered, since an attack order would
    // override it. The state stays as it is, so the escort goes on.
    if (!moved && agent::HasAction(own, agent::kMayFire) && m_anyEnemyInFireRange)
    {
        SAI_Resource* enemy = Nearest(own.m_enemiesInRange, own.m_pos);
        if (enemy != nullptr &&
            agent::DistanceSq(own.m_pos, enemy->m_pos) <= datos->m_fRngDis3 * datos->m_fRngDis3)
        {
            m_pEnemy = enemy;
            m_attackType = kFireAttack;
            LaunchAttack();
        }
    }
    // Last resort: the escort is itself attacked and still has no target. An attacker whose action
    // is 3 is answered by fire if that is allowed, any other by closing in, and here the state
    // does change to attacking.
    if (!own.m_attackers.empty() && m_pEnemy == nullptr)
    {
        SAI_Resource* attacker = Nearest(own.m_attackers, own.m_pos);
        m_pEnemy = attacker;
        m_attackType = agent::Action(*attacker) == 3 && agent::HasAction(own, agent::kMayFire) ? kFireAttack
                                                                                               : kCloseAttack;
        LaunchAttack();
        state = attackState;
    }
    return true;
}

// The numbers match the class that the infantry and cavalry constructors set, 0 and 1. An unknown
// class gives null, which the caller has to check.
std::unique_ptr<CAI_Troop> MakeTroopAgent(uint32_t clase)
{
    switch (clase)
    {
    case 0:
        return std::make_unique<CAI_Infantry>();
    case 1:
        return std::make_unique<CAI_Cavalry>();
    case 2:
        return std::make_unique<CAI_Artillery>();
    default:
        return nullptr;
    }
}
} // namespace game

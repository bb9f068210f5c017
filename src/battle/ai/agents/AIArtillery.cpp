// The artillery agent: fires only at what it reaches from where it stands, spares its own men, and looks for
// a new firing position near the enemy when nothing is in reach.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/agents/AgentTerms.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// Drives one artillery resource as a small state machine, with Update running the handler for
// m_state. IdleFighting chooses between firing, moving and standing by, Firing picks and keeps a
// target, and Moving looks for a place to fire from and orders the march. They rest on InRange,
// which tells whether a shot can reach, and FriendlyFire, which weighs enemies hit against own men
// hit. ArtScore ranks targets with both, and FindFiringPosition tests points with both.
// m_bValidPos means that a march to m_posToGo has been ordered and is not yet finished.
constexpr float kTooClose = 1750.0f;
constexpr float kStepBack = 2500.0f;
constexpr float kSearchRadius = 2000.0f;
constexpr float kSearchSpread = 250.0f;
// The search draws directions up to 75 degrees to either side, an arc of 150 in all.
constexpr float kHalfArc = 75.0f * std::numbers::pi_v<float> / 180.0f;
constexpr float kLineWidth = 16.666666f;
constexpr float kImpactRadius = 100.0f;
// Compared with a squared distance, so the battery has arrived once it is within 50 units.
constexpr float kArrivedSq = 2500.0f;
constexpr int32_t kAttempts = 5;
/// Draws that fall too near the previous point are drawn again; this many end the attempt's draws.
constexpr int kMaxDraws = 1000;

using agent::Engaged;
using agent::Length;

/// Soldiers of the resources other than `skip` near the line of fire, the impact and the bounce.
uint32_t CountOnLine(const std::vector<std::unique_ptr<SAI_Resource>>& side, const SAI_Resource* skip,
                     const TVector2& from, const TVector2& impact, const TVector2& bounce)
{
    // The areas are counted one by one and overlap, so a soldier close to both the line and the
    // impact counts more than once.
    uint32_t count = 0;
    for (const auto& resource : side)
        if (resource.get() != skip)
            count += resource->CountSoldiersNearSegment(from, impact, kLineWidth) +
                     resource->CountSoldiersNear(impact, kImpactRadius) +
                     resource->CountSoldiersNear(bounce, kImpactRadius);
    return count;
}

uint32_t CountNear(const std::vector<std::unique_ptr<SAI_Resource>>& side, const TVector2& point)
{
    uint32_t count = 0;
    for (const auto& resource : side)
        count += resource->CountSoldiersNear(point, kImpactRadius);
    return count;
}
} // namespace

CAI_Artillery::CAI_Artillery()
{
    m_claseTropa = 2;
}

CAI_Artillery::~CAI_Artillery() = default;

bool CAI_Artillery::Init(SAI_Resource* pResource, CAI_Combat* pCombat)
{
    m_state = AST_IDLE;
    m_bValidPos = false;
    m_posToGo = {};
    const bool ok = CAI_Troop::Init(pResource, pCombat);
    // Set again so that the value holds whatever the base Init does to it.
    m_claseTropa = 2;
    m_tuning = {};
    if (const svcDatosAIBatalla* tuning = agent::Tuning())
    {
        const auto& t = tuning->COMBAT_ENEMY_SELECTION_ARTILLERY;
        m_tuning = {t.ENEMY_CHANGE_PUNISHMENT_COEF, t.DAMAGE_COEF,           t.POTENTIAL_ENEMY_DAMAGE_COEF,
                    t.RECEIVING_ENEMY_DAMAGE_COEF,  t.REMAINING_ENEMY_LIFE,  t.OBUS_BUILDINGS_BONUS,
                    t.MAX_FRIENDLY_FIRE_PERCENTAGE, t.MAX_FRIEND_UNITS_DIED, t.ARTILLERY_DANGER_BONUS_COEF,
                    t.MOVE_PUNISHMENT_COEF};
    }
    m_bTuning = true;
    return ok;
}

bool CAI_Artillery::Release()
{
    m_state = AST_IDLE;
    m_bValidPos = false;
    m_posToGo = {};
    m_bTuning = false;
    return CAI_Troop::Release();
}

bool CAI_Artillery::Update()
{
    if (!BeginUpdate())
        return false;
    switch (m_state)
    {
    case AST_IDLE:
        return true;
    case AST_IDLE_FIGHTING:
        return IdleFighting();
    case AST_FIRING:
        return Firing();
    case AST_MOVING:
        return Moving();
    default:
        return false;
    }
}

void CAI_Artillery::ForgetResource(SAI_Resource* pResource)
{
    ForgetTarget(pResource, AST_FIRING);
}

bool CAI_Artillery::IsFighting() const
{
    return m_state == AST_FIRING;
}

void CAI_Artillery::DrawDebug() {}

void CAI_Artillery::FireOrder()
{
    const CTropaBase* tropa = Tropa();
    if (m_pEnemy == nullptr || tropa == nullptr)
        return;
    m_attackType = kFireAttack;
    const sMsg msg = sMsg::Make(kMsgAtacarTropa, m_pEnemy->m_idTropa);
    SendMsg(tropa->m_svcDatosTropa.m_Nombre, &msg);
}

// The enemy must be at least kTooClose away, pass artilleryCanHit and lie within reach. A cannon's
// reach is EffectiveMaxRange where it stands, but r3 * 1.25 from another point: with r3 at 4000
// that is 5000, the distance its bounce covers in FriendlyFire.
bool CAI_Artillery::InRange(const TVector2& from, const SAI_Resource& enemy) const
{
    const CTropaBase* tropa = Tropa();
    if (tropa == nullptr)
        return false;
    const float d2 = agent::DistanceSq(from, enemy.m_pos);
    if (d2 < kTooClose * kTooClose)
        return false;
    if (!AgentTerms().artilleryCanHit(from, *m_pResource, enemy))
        return false;
    const float r3 = tropa->m_svcDatosTropa.m_fRngDis3;
    float reach = r3;
    if (agent::IsCannon(*m_pResource))
    {
        // Exact comparison is enough, because the standing point arrives as a copy of m_pos and is
        // not computed.
        const bool fromHere = from.x == m_pResource->m_pos.x && from.y == m_pResource->m_pos.y;
        reach = fromHere ? EffectiveMaxRange(*tropa, enemy.m_pos) : r3 * 1.25f;
    }
    return d2 <= reach * reach;
}

// Returns -1 when too many own men would be hit, otherwise a value from 0 to 1 that is full at 15
// enemies. The friends must pass both a fixed limit and a share of the enemies, rounded down. With
// a share of 0.25 and 10 enemies, 2 friends are allowed and give 0.67, while 3 give -1. Nobody hit
// on either side gives 0, which is not a refusal.
float CAI_Artillery::FriendlyFire(const SAI_Resource& enemy, const TVector2& from) const
{
    const CTropaBase* tropa = Tropa();
    if (tropa == nullptr)
        return -1.0f;
    uint32_t friends = 0;
    uint32_t enemies = 0;
    if (agent::IsCannon(*m_pResource))
    {
        const TVector2 line = enemy.m_pos - from;
        const float length = Length(line);
        const float r3 = tropa->m_svcDatosTropa.m_fRngDis3;
        // A target on the firing point itself: the shot lands where it is fired.
        const TVector2 impact = length > r3 && length > 0.0f ? from + line * (r3 / length) : enemy.m_pos;
        // The shot comes down at r3 at the latest and bounces a quarter further. With r3 at 4000
        // and a target 4800 away, the impact lies at 4000 and the bounce at 5000.
        const TVector2 bounce = impact + (impact - from) * 0.25f;
        friends = CountOnLine(agent::OwnResources(), m_pResource, from, impact, bounce);
        enemies = CountOnLine(agent::EnemyResources(), m_pResource, from, impact, bounce);
    }
    else
    {
        friends = CountNear(agent::OwnResources(), enemy.m_pos);
        enemies = CountNear(agent::EnemyResources(), enemy.m_pos);
    }
    if (static_cast<int64_t>(friends) > m_tuning.MAX_FRIEND_UNITS_DIED)
        return -1.0f;
    const auto allowed =
        static_cast<int64_t>(m_tuning.MAX_FRIENDLY_FIRE_PERCENTAGE * static_cast<float>(enemies));
    if (allowed >= static_cast<int64_t>(friends))
        return std::min(static_cast<float>(enemies) / 15.0f, 1.0f);
    return -1.0f;
}

// An enemy out of reach scores -1000 and one refused by FriendlyFire -100, the bound that
// ChooseTarget hands to BestAbove. The rest get a weighted sum of damage done, threat, remaining
// life and damage received.
float CAI_Artillery::ArtScore(const SAI_Resource& enemy) const
{
    const SAI_Resource& own = *m_pResource;
    const SAI_AgentTerms& terms = AgentTerms();
    if (!InRange(own.m_pos, enemy))
        return -1000.0f;
    float a = FriendlyFire(enemy, own.m_pos);
    if (a < 0.0f)
        return -100.0f;
    a *= m_tuning.DAMAGE_COEF;
    if (agent::InsideBuilding(enemy) && !agent::IsCannon(own))
        a *= m_tuning.OBUS_BUILDINGS_BONUS;
    float p = terms.potentialEnemyDamage(enemy) * m_tuning.POTENTIAL_ENEMY_DAMAGE_COEF;
    if (agent::IsArtillery(enemy))
        p *= m_tuning.ARTILLERY_DANGER_BONUS_COEF;
    float s = terms.remainingLife(enemy) * m_tuning.REMAINING_ENEMY_LIFE + p + a +
              terms.receivingDamageTerm(own, enemy) * m_tuning.RECEIVING_ENEMY_DAMAGE_COEF;
    // The penalty falls on enemies other than the current target, so among near equals the present
    // one tends to stay.
    if (&enemy != m_pEnemy)
        s = agent::SwitchPenaltyScaled(s, m_tuning.ENEMY_CHANGE_PUNISHMENT_COEF);
    return s;
}

// Falls back from enemies in range to own attackers and then to those attacking the combat group,
// going on only when a list is empty. The dead are removed after that choice, so a list of dead
// enemies alone does not lead on to the next.
SAI_Resource* CAI_Artillery::ChooseTarget() const
{
    const SAI_Resource& own = *m_pResource;
    // A copy, because RemoveDead edits the list and the resource's own must stay as it is.
    std::vector<SAI_Resource*> candidates = own.m_enemiesInRange;
    if (candidates.empty())
        candidates = own.m_attackers;
    if (candidates.empty() && m_pCombat != nullptr)
        candidates = m_pCombat->m_AttackingEnemies;
    agent::RemoveDead(candidates);
    return agent::BestAbove(candidates, -100.0f, [this](const SAI_Resource& e) { return ArtScore(e); });
}

// Only reach from the present position decides on firing here. Friendly fire is weighed later in
// Firing, which turns to moving when no target is left, enemies are about and the combat is
// engaged.
int32_t CAI_Artillery::ChooseState()
{
    const SAI_Resource& own = *m_pResource;
    for (const SAI_Resource* enemy : own.m_enemiesInRange)
        if (InRange(own.m_pos, *enemy))
            return AST_FIRING;
    if (agent::NothingAbout(own, m_pCombat))
        return AST_IDLE_FIGHTING;
    if (!Engaged(m_pCombat))
        return AST_IDLE_FIGHTING;
    // Moving gives no march order until m_uEndDummyTimeTick has passed.
    StartDummyTime();
    return AST_MOVING;
}

bool CAI_Artillery::IdleFighting()
{
    m_state = ChooseState();
    bool result = true;
    if (m_state == AST_FIRING)
        result = Firing();
    else if (m_state == AST_MOVING)
        result = Moving();
    // Tested after the handlers, because Firing and Moving may themselves have fallen back to this
    // state in the same update.
    if (m_state == AST_IDLE_FIGHTING)
        GoToIdlePoint();
    return result;
}

bool CAI_Artillery::Firing()
{
    SAI_Resource& own = *m_pResource;
    if (agent::InMeleeContact(own))
    {
        m_state = AST_IDLE_FIGHTING;
        return true;
    }
    SAI_Resource* target = ChooseTarget();
    if (target != m_pEnemy)
    {
        m_pEnemy = target;
        if (target != nullptr)
            FireOrder();
    }
    // No target is acceptable from here. Both branches halt the troop, but only an engaged combat
    // with enemies about sends it to look for another position.
    if (m_pEnemy == nullptr)
    {
        const bool enemiesAbout =
            !own.m_enemiesInRange.empty() || (m_pCombat != nullptr && !m_pCombat->m_AttackingEnemies.empty());
        m_attackType = kNoAttack;
        if (enemiesAbout && Engaged(m_pCombat))
        {
            m_state = AST_MOVING;
            StartDummyTime();
            OrderHalt(own);
            // Makes Moving search afresh instead of heading for an old point.
            m_bValidPos = false;
        }
        else
        {
            m_state = AST_IDLE_FIGHTING;
            OrderHalt(own);
        }
        return true;
    }
    // Repeats the order when the target is unchanged but the troop is not attacking. Moving
    // depends on this: it sets m_pEnemy and the state without sending an order.
    if (!agent::IsAttacking(own))
        FireOrder();
    return true;
}

// Searches for a point while none is under way, orders the march once the waiting time is over,
// and watches for targets on the road. Every way out that is neither marching nor firing goes
// through idle(), so the next update chooses the state anew.
bool CAI_Artillery::Moving()
{
    SAI_Resource& own = *m_pResource;
    const auto idle = [this]
    {
        m_state = AST_IDLE_FIGHTING;
        return true;
    };
    if (agent::InMeleeContact(own))
    {
        m_bValidPos = false;
        return idle();
    }
    bool found = false;
    if (!m_bValidPos && m_pCombat != nullptr)
    {
        const std::vector<SAI_Resource*>& pool =
            m_pCombat->m_detectedEnemy.empty() ? m_pCombat->m_AttackingEnemies : m_pCombat->m_detectedEnemy;
        const SAI_Resource* nearest = nullptr;
        float nearestSq = 0.0f;
        for (const SAI_Resource* enemy : pool)
        {
            const float d2 = agent::DistanceSq(enemy->m_pos, own.m_pos);
            if (nearest == nullptr || d2 < nearestSq)
            {
                nearest = enemy;
                nearestSq = d2;
            }
        }
        TVector2 point;
        if (nearest != nullptr && FindFiringPosition(*nearest, m_pCombat->m_detectedEnemy, kAttempts, point))
        {
            m_posToGo = point;
            found = true;
        }
    }
    const bool moving = agent::Action(own) == 2;
    if (!found && !moving && !m_bValidPos)
        return idle();
    // Also covers a troop that has stopped short of its point: m_bValidPos is still true, and the
    // move is ordered again.
    if ((found || !moving) && agent::Now() > m_uEndDummyTimeTick)
    {
        // The snapped point is stored, so the arrival test below measures against the place
        // actually ordered.
        m_posToGo = agent::Snap(own, m_posToGo);
        m_bValidPos = true;
        OrderMove(own, m_posToGo, false);
    }
    if (m_bValidPos)
    {
        if (agent::DistanceSq(own.m_pos, m_posToGo) < kArrivedSq)
            m_bValidPos = false;
        else
        {
            // A target met on the way ends the march; Firing sends the order at the next update.
            if (SAI_Resource* target = ChooseTarget())
            {
                m_pEnemy = target;
                m_bValidPos = false;
                m_attackType = kFireAttack;
                m_state = AST_FIRING;
            }
            return true;
        }
    }
    return idle();
}

// Tries a base point on the line between target and battery, then up to `attempts` drawn points
// around it. On failure `point` still holds the base, which Moving ignores.
bool CAI_Artillery::FindFiringPosition(const SAI_Resource& target,
                                       const std::vector<SAI_Resource*>& candidates, int32_t attempts,
                                       TVector2& point) const
{
    const CTropaBase* tropa = Tropa();
    const TVector2 battery = m_pResource->m_pos;
    const TVector2 aim = target.m_pos;
    const float d2 = agent::DistanceSq(battery, aim);
    const float r3 = tropa != nullptr ? tropa->m_svcDatosTropa.m_fRngDis3 : 0.0f;
    const TVector2 away = battery - aim;
    const float d = std::sqrt(d2);
    // The base keeps a workable distance from the target. A battery 1000 away is set back to 2500,
    // one 6000 away with r3 at 4000 is brought in to 4000, and one in between keeps its place.
    TVector2 base = battery;
    if (d2 < kTooClose * kTooClose)
    {
        if (d > 0.0f)
            base = aim + away * (kStepBack / d);
    }
    else if (d2 > r3 * r3)
        base = aim + away * (r3 / d);
    point = base;
    if (InRange(base, target) && FriendlyFire(target, base) > 0.0f)
        return true;

    // The arc is centred on the way from the base to the battery. If they coincide it points at
    // the target, and if that coincides too, along +y.
    TVector2 u = battery - base;
    if (Length(u) == 0.0f)
        u = aim - base;
    const float ul = Length(u);
    u = ul > 0.0f ? u * (1.0f / ul) : TVector2{0.0f, 1.0f};
    TVector2 previous = base;
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        // Starting on the previous point makes the distance 0, so at least one draw takes place.
        // After kMaxDraws the last draw is used, however near it is.
        TVector2 candidate = previous;
        for (int draw = 0;
             draw < kMaxDraws && agent::DistanceSq(candidate, previous) < kSearchSpread * kSearchSpread;
             ++draw)
        {
            const float r = kSearchRadius * RandomFloat();
            const float s = RandomFloat();
            // The halves of s cover the two sides: 0.75 gives 37.5 degrees one way and 0.25 gives
            // 37.5 the other.
            const float angle = s > 0.5f ? (s - 0.5f) * 2.0f * kHalfArc : -s * 2.0f * kHalfArc;
            const float c = std::cos(angle);
            const float n = std::sin(angle);
            candidate = base + TVector2{u.x * c - u.y * n, u.x * n + u.y * c} * r;
        }
        if (InRange(candidate, target) && FriendlyFire(target, candidate) >= 0.0f)
        {
            point = candidate;
            return true;
        }
        for (const SAI_Resource* other : candidates)
        {
            if (other == &target || agent::DistanceSq(other->m_pos, candidate) > r3 * r3)
                continue;
            if (InRange(candidate, target) && FriendlyFire(*other, candidate) > 0.0f)
            {
                point = candidate;
                return true;
            }
        }
        // Only successive points are kept kSearchSpread apart; a later one may fall close to an
        // earlier one.
        previous = candidate;
    }
    point = base;
    return false;
}
} // namespace game

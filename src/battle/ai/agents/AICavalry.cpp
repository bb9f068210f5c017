// The cavalry agent: charges (or fires, when it may), weighing how well a charge would go; escorts.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/agents/AgentTerms.h"
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"

namespace game
{
namespace
{
// Floor for ChooseTarget: the refusals of -1000 and -3000 that the score methods return lie below
// it, so a refused enemy can't become the best.
constexpr float kNoScore = -999.0f;
// Squared, so it compares directly with DistanceSq: arrival means within 100 units.
constexpr float kCavalryArrivedSq = 100.0f * 100.0f;

using agent::Engaged;
} // namespace

CAI_Cavalry::CAI_Cavalry()
{
    m_claseTropa = 1;
}

CAI_Cavalry::~CAI_Cavalry() = default;

bool CAI_Cavalry::Init(SAI_Resource* pResource, CAI_Combat* pCombat)
{
    m_state = CST_IDLE;
    m_defendedTroops.clear();
    m_bExclusiveMovement = false;
    m_bTryOnlyTroopsAboveThreshold = true;
    m_posToGo = {};
    const bool ok = CAI_Troop::Init(pResource, pCombat);
    // Releasing sets the class to 4, so an agent initialised again has to get its kind back here.
    m_claseTropa = 1;
    m_tuning = {};
    if (const svcDatosAIBatalla* tuning = agent::Tuning())
    {
        const auto& t = tuning->COMBAT_ENEMY_SELECTION_CAVALRY;
        // Filled by position: the order must match the member order of m_tuning, or coefficients
        // silently change places.
        m_tuning = {t.ENEMY_CHANGE_PUNISHMENT_COEF,
                    t.DAMAGE_COEF,
                    t.REMAINING_ENEMY_LIFE_COEF,
                    t.TROOP_ALREADY_BEING_ATTACKED_COEF,
                    t.DISTANCE_COEF,
                    t.CONGLOMERATION_COEF,
                    t.ARTILLERY_DANGER_BONUS,
                    t.SHOOTER_ENEMY_DANGER_COEF,
                    t.MIN_THRESHOLD};
    }
    m_bTuning = true;
    return ok;
}

bool CAI_Cavalry::Release()
{
    m_state = CST_IDLE;
    m_defendedTroops.clear();
    m_bExclusiveMovement = false;
    m_bTryOnlyTroopsAboveThreshold = true;
    m_posToGo = {};
    m_bTuning = false;
    return CAI_Troop::Release();
}

bool CAI_Cavalry::Update()
{
    if (!BeginUpdate())
        return false;
    if (m_state == CST_IDLE)
        return true;
    if (m_state == CST_IDLE_FIGHTING)
        return IdleFighting();
    // The range test relies on the numeric order of the states, with CST_IDLE lowest and
    // CST_ATTACKING highest.
    if (m_state < CST_IDLE || m_state > CST_ATTACKING)
        return false;
    return RunState();
}

// Runs one step of the current state. The default returns true so that IdleFighting can call it
// even when ChooseState found nothing to do.
bool CAI_Cavalry::RunState()
{
    switch (m_state)
    {
    case CST_DEFENDING:
        return Defending();
    case CST_MOVING:
        return Moving();
    case CST_ATTACKING:
        return Attacking();
    default:
        return true;
    }
}

// The target and the escort list hold plain pointers, so both must let go of the resource here.
void CAI_Cavalry::ForgetResource(SAI_Resource* pResource)
{
    ForgetTarget(pResource, CST_ATTACKING);
    std::erase(m_defendedTroops, pResource);
}

bool CAI_Cavalry::IsFighting() const
{
    return m_state == CST_ATTACKING;
}

// Escort duty outranks fighting. Outside an engaged combat, an enemy in fire range is enough to
// attack; inside one, the attack also starts the reaction delay that Attacking waits out.
int32_t CAI_Cavalry::ChooseState()
{
    const SAI_Resource& own = *m_pResource;
    if (!m_defendedTroops.empty())
        return CST_DEFENDING;
    if (!Engaged(m_pCombat))
        return m_anyEnemyInFireRange ? CST_ATTACKING : CST_IDLE_FIGHTING;
    if (agent::NothingAbout(own, m_pCombat))
        return CST_IDLE_FIGHTING;
    StartDummyTime();
    return CST_ATTACKING;
}

// The chosen state runs within the same update. If its step falls back to idle fighting, as
// Attacking does when it finds no target, the battalion is sent to the idle point at once.
bool CAI_Cavalry::IdleFighting()
{
    m_state = ChooseState();
    const bool result = RunState();
    if (m_state == CST_IDLE_FIGHTING)
        GoToIdlePoint();
    return result;
}

bool CAI_Cavalry::Defending()
{
    return Defend(m_defendedTroops, m_state, CST_ATTACKING, true);
}

bool CAI_Cavalry::Moving()
{
    SAI_Resource& own = *m_pResource;
    // An exclusive movement ignores enemies on the way. Otherwise a possible target merely changes
    // the state; Attacking makes its own choice on the next update.
    if (!m_bExclusiveMovement && ChooseTarget().m_pTarget != nullptr)
    {
        m_state = CST_ATTACKING;
        return true;
    }
    if (agent::DistanceSq(own.m_pos, m_posToGo) < kCavalryArrivedSq)
    {
        m_state = CST_IDLE_FIGHTING;
        return true;
    }
    // A battalion already heading for exactly this point gets no second order, which keeps the
    // route from being ordered anew on each update.
    if (agent::IsMoving(own) && m_destinationPos.m_pos.x == m_posToGo.x &&
        m_destinationPos.m_pos.y == m_posToGo.y)
        return true;
    // The adjusted point is stored back because the test above compares it with the end of the
    // route actually ordered.
    m_posToGo = agent::Snap(own, m_posToGo);
    OrderMove(own, m_posToGo, true);
    return true;
}

// The order of the tests matters: melee contact comes before the reaction delay, so a battalion
// already struck takes on its opponent without waiting, and a new choice of target comes last.
bool CAI_Cavalry::Attacking()
{
    SAI_Resource& own = *m_pResource;
    // Giving up a target is a normal outcome, so it returns true and leaves the next update to
    // choose a state afresh.
    const auto drop = [this]
    {
        m_attackType = kNoAttack;
        m_pEnemy = nullptr;
        m_state = CST_IDLE_FIGHTING;
        return true;
    };
    if (agent::InMeleeContact(own))
    {
        // In contact the battalion's own data say whom it fights; the agent follows that instead
        // of scoring enemies.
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
    if (m_pEnemy != nullptr)
    {
        const svcDatosTropa* target = agent::Datos(*m_pEnemy);
        if (target == nullptr || target->m_VidaActual <= 0)
            return drop();
        if (agent::PostedAndEngaged(own))
            return true;
        // The target is scored again on each update; the change penalty in the scores keeps the
        // agent from flitting between near equals.
        const SAI_TargetChoice choice = ChooseTarget();
        m_attackType = choice.m_type;
        if (choice.m_pTarget == m_pEnemy)
        {
            const uint32_t action = agent::Action(own);
            const bool firing = action == 3 || action == 8;
            // Actions 3 and 8 count as firing. Fire already under way at the same target needs no
            // new order, but a switch to close combat does.
            if (firing && m_attackType != kCloseAttack)
                return true;
            if (m_attackType == kNoAttack)
                m_attackType = firing ? kFireAttack : kCloseAttack;
        }
        else
        {
            if (choice.m_pTarget == nullptr)
                return drop();
            m_pEnemy = choice.m_pTarget;
        }
    }
    else
    {
        const SAI_TargetChoice choice = ChooseTarget();
        if (choice.m_pTarget == nullptr)
            return drop();
        m_pEnemy = choice.m_pTarget;
        m_attackType = choice.m_type;
    }
    // A refused order, for example when the action needed isn't allowed, drops the target rather
    // than leaving it without an attack.
    if (LaunchAttack())
        return true;
    return drop();
}

SAI_TargetChoice CAI_Cavalry::ChooseTarget() const
{
    const SAI_Resource& own = *m_pResource;
    // A copy, so adding attackers and removing the dead leaves the resource's own sensing list as
    // it was.
    std::vector<SAI_Resource*> candidates = own.m_enemiesInRange;
    for (SAI_Resource* attacker : own.m_attackers)
        if (!agent::Contains(candidates, attacker))
            candidates.push_back(attacker);
    bool fromGroup = false;
    // The group's enemies stand in when the battalion neither senses nor suffers any; fromGroup
    // then lets them past the threshold.
    if (candidates.empty() && m_pCombat != nullptr)
    {
        candidates = m_pCombat->m_AttackingEnemies;
        fromGroup = true;
    }
    agent::RemoveDead(candidates);
    const bool mayFire = agent::HasAction(own, agent::kMayFire);
    const bool engaged = Engaged(m_pCombat);
    const svcDatosTropa* datos = agent::Datos(own);
    // Without battalion data the charge distance is zero, so nearness can't excuse a low score.
    const float chargeSq = datos != nullptr ? datos->m_fRngCar * datos->m_fRngCar : 0.0f;
    SAI_TargetChoice best;
    float bestScore = kNoScore;
    for (SAI_Resource* candidate : candidates)
    {
        int32_t type = kCloseAttack;
        const float score = mayFire ? ShooterScore(*candidate, type) : ChargeScore(*candidate);
        // On equal scores the earlier candidate stays.
        if (score <= bestScore)
            continue;
        // Any one of these lets a candidate in despite a score at or below the threshold. The
        // melee test asks for less than 2.5 times our strength: with 40 of our own the limit is
        // 100, so an enemy of 90 passes.
        const bool accepted =
            !m_bTryOnlyTroopsAboveThreshold || score > m_tuning.MIN_THRESHOLD || mayFire ||
            agent::DistanceSq(own.m_pos, candidate->m_pos) < chargeSq ||
            (m_pCombat != nullptr && agent::Contains(m_pCombat->m_AttackingEnemies, candidate)) ||
            own.m_fightPower.m_melee * 2.5f > candidate->m_fightPower.m_melee || fromGroup || engaged;
        if (!accepted)
            continue;
        // Raised by accepted candidates alone, so a rejected high score can't hide an acceptable
        // lower one.
        bestScore = score;
        best.m_pTarget = candidate;
        best.m_type = type;
    }
    return best;
}

float CAI_Cavalry::ShooterScore(const SAI_Resource& enemy, int32_t& type) const
{
    const SAI_Resource& own = *m_pResource;
    const SAI_AgentTerms& terms = AgentTerms();
    const svcDatosTropa* datos = agent::Datos(own);
    type = kFireAttack;
    float reach = datos->m_fRngDis3;
    // Fire gives way to a charge unless the enemy is a square of 13 or more living soldiers, and
    // then if we are outgunned or clearly stronger in melee: own 100 against 60 gives 70 > 60, so
    // charge.
    if ((!agent::InSquare(enemy) || agent::LivingSoldiers(enemy) < 13) &&
        (own.m_fightPower.m_distance < enemy.m_fightPower.m_distance ||
         0.7f * own.m_fightPower.m_melee > enemy.m_fightPower.m_melee))
    {
        type = kCloseAttack;
        reach = datos->m_fRngDet * 1.25f;
    }
    // Refused when three things hold together: beyond reach, no fire band from the enemy to us,
    // and no engaged combat.
    if (agent::DistanceSq(own.m_pos, enemy.m_pos) > reach * reach && agent::FireBand(enemy, own) == -1 &&
        !Engaged(m_pCombat))
        return -1000.0f;
    float s = terms.damageEstimate(own, enemy, static_cast<uint32_t>(type)) * m_tuning.DAMAGE_COEF;
    if (type == kCloseAttack)
        s += terms.distanceTerm(own, enemy) * m_tuning.DISTANCE_COEF +
             terms.conglomerationTerm(own, enemy) * m_tuning.CONGLOMERATION_COEF;
    else
        s += terms.potentialEnemyDamage(enemy) * m_tuning.SHOOTER_ENEMY_DANGER_COEF;
    s += terms.remainingLife(enemy) * m_tuning.REMAINING_ENEMY_LIFE_COEF +
         terms.alreadyAttackedTerm(own, enemy) * m_tuning.TROOP_ALREADY_BEING_ATTACKED_COEF;
    if (agent::IsArtillery(enemy))
        s *= m_tuning.ARTILLERY_DANGER_BONUS;
    // With no current target each candidate takes the penalty, so none is favoured by it.
    if (&enemy != m_pEnemy)
        s = agent::SwitchPenaltyDivided(s, m_tuning.ENEMY_CHANGE_PUNISHMENT_COEF);
    return s;
}

float CAI_Cavalry::ChargeScore(const SAI_Resource& enemy) const
{
    const SAI_Resource& own = *m_pResource;
    const SAI_AgentTerms& terms = AgentTerms();
    const svcDatosTropa* datos = agent::Datos(own);
    // A building of a category other than 2 or 3 rules its occupants out of a charge altogether.
    if (agent::InsideBuilding(enemy))
    {
        const uint32_t category = agent::BuildingCategoryOf(enemy);
        if (category != 2 && category != 3)
            return -3000.0f;
    }
    // A square of 13 or more costs 500 points but isn't a refusal: if the other terms come to 0,
    // -500 still beats the floor of -999.
    const float a = agent::InSquare(enemy) && agent::LivingSoldiers(enemy) > 12 ? -500.0f : 0.0f;
    // The route is asked for last: it is the dear part, and only a far target outside the fight needs it.
    const float far = datos->m_fRngDet * 1.25f;
    if (!Engaged(m_pCombat) && agent::FireBand(enemy, own) == -1 && PathLengthTo(enemy.m_pos) > far)
        return -1000.0f;
    float s = terms.damageEstimate(own, enemy, 1) * m_tuning.DAMAGE_COEF + a +
              terms.distanceTerm(own, enemy) * m_tuning.DISTANCE_COEF +
              terms.remainingLife(enemy) * m_tuning.REMAINING_ENEMY_LIFE_COEF +
              terms.alreadyAttackedTerm(own, enemy) * m_tuning.TROOP_ALREADY_BEING_ATTACKED_COEF +
              terms.conglomerationTerm(own, enemy) * m_tuning.CONGLOMERATION_COEF;
    if (agent::IsArtillery(enemy))
        s *= m_tuning.ARTILLERY_DANGER_BONUS;
    if (&enemy != m_pEnemy)
        s = agent::SwitchPenaltyScaled(s, m_tuning.ENEMY_CHANGE_PUNISHMENT_COEF);
    return s;
}
} // namespace game

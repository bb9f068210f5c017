// How a side's character is drawn, weighed by the battle's state each step, and spread as influence.
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/mode/referee/CondicionesVictoria.h"
#include "platform/CrtRand.h"

namespace game
{
namespace
{
/// The enemy's share of both sides' fight power; an even 0.5 while neither side has any on the field.
float EnemyShare(const CAI_Player& player)
{
    // Index 0 is the side's own power and index 1 the enemy's: 300 against 100 gives 100 / 400 =
    // 0.25.
    const float total = player.m_fFP[0] + player.m_fFP[1];
    return total > 0.0f ? player.m_fFP[1] / total : 0.5f;
}

/// The share of the side's victory-condition groups that are fulfilled; 0 for a side without any.
float FulfilledShare(const svcCondicionesVictoria* victory, uint32_t side)
{
    if (victory == nullptr)
        return 0.0f;
    const int32_t groups = victory->CountObjectives(side);
    return groups > 0 ? static_cast<float>(victory->CountMetObjectives(side)) / static_cast<float>(groups)
                      : 0.0f;
}

// Gives the index the victory conditions use: 1 for the attacker, 0 for the defender.
uint32_t SideOf(const CAI_Player& player)
{
    return player.m_atacante ? 1u : 0u;
}

const svcDatosAIBatalla::SCharacterCoefs& Coefs(const SAI_Context& context)
{
    // Static, so that the returned reference stays valid when there is no tuning data.
    static const svcDatosAIBatalla::SCharacterCoefs kNone{};
    return context.tuning != nullptr ? context.tuning->CHARACTER_COEFS : kNone;
}
} // namespace

void SAI_Character::Randomise()
{
    // The protect hint beats both signs of attack. An offensive side draws aggressiveness from 0.5
    // to 1 and attachment from 0.1 to 0.5, and side 0 the other way round. Side 1 with the protect
    // hint is neither, so it draws both from 0.1 to 1.
    const bool offensive = (m_bando == 1 || m_bAttack) && !m_bProtect;
    for (int i = 0; i < 2; ++i)
    {
        float low = 0.1f;
        float high = 1.0f;
        if (offensive)
        {
            low = i == 0 ? 0.5f : 0.1f;
            high = i == 0 ? 1.0f : 0.5f;
        }
        else if (m_bando == 0)
        {
            low = i == 0 ? 0.1f : 0.5f;
            high = i == 0 ? 0.5f : 1.0f;
        }
        const int r = platform::CrtRand();
        // A draw of 0 gives low and the highest draw gives high; halfway through 0.5 to 1 gives
        // 0.75.
        const float value =
            low + static_cast<float>(r) * (high - low) / static_cast<float>(platform::kCrtRandMax);
        m_fdata[i] = value;
        m_fOriginalData[i] = value;
        // Maps the draw to 0 to 4; dividing by the maximum plus one keeps 5 out of reach. It is
        // drawn in both passes and the second result stays, so the character takes four numbers
        // from the sequence, and their order decides its values.
        m_formation = platform::CrtRand() * 5 / (platform::kCrtRandMax + 1);
    }
}

void SAI_Character::Init()
{
    Randomise();
    const SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr && context->player != nullptr)
    {
        const float m = EnemyShare(*context->player);
        const float o = FulfilledShare(context->victoryConditions, SideOf(*context->player));
        const auto& k = Coefs(*context);
        // A weak enemy feeds aggressiveness and a strong one attachment: with m = 0.25 the power
        // term is 0.75 * KPOWER here and 0.25 * KPOWER on the next line.
        m_fdata[0] = k.KBASE * m_fdata[0] + k.KPOWER * (1.0f - m) + k.KOBJECTIVES * (1.0f - o);
        m_fdata[1] = k.KBASE * m_fdata[1] + k.KPOWER * m + k.KOBJECTIVES * o;
    }
    // Update does nothing until this is set, so Init has to come first. It is set even without a
    // player, when the drawn values stand unweighed.
    m_ok = true;
}

void SAI_Character::Update()
{
    if (!m_ok)
        return;
    m_fLastData[0] = m_fdata[0];
    m_fLastData[1] = m_fdata[1];
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->player == nullptr)
        return;
    const uint32_t own = SideOf(*context->player);
    const uint32_t other = OtherSide(own);
    const svcCondicionesVictoria* victory = context->victoryConditions;

    uint32_t winner = svcCondicionesVictoria::kNadie;
    // The own side is asked first, so it counts as the winner if both sides report that they are
    // winning.
    if (victory != nullptr && victory->IsWinning(own))
        winner = own;
    else if (victory != nullptr && victory->IsWinning(other))
        winner = other;
    if (winner == svcCondicionesVictoria::kNadie)
        m_fdata[0] = m_fOriginalData[0];
    else
    {
        // A countdown of no length has nothing elapsed.
        const float x = victory->m_uTicsTotal != 0 ? static_cast<float>(victory->m_uTicsElapsed) /
                                                         static_cast<float>(victory->m_uTicsTotal)
                                                   : 0.0f;
        // The winner is a side index, so m_bando must use the same 0 and 1 as SideOf for this
        // comparison to hold.
        const bool weWin = static_cast<int32_t>(winner) == m_bando;
        // x is the elapsed part of the victory countdown. A winning side grows more careful and a
        // losing one bolder as it runs: at x = 0.25 the winner takes 0.75 of its drawn
        // aggressiveness and 1.25 of its attachment, the loser 1.25 and 0.75.
        m_fdata[0] = (weWin ? 1.0f - x : 1.0f + x) * m_fOriginalData[0];
        m_fdata[1] = (weWin ? 1.0f + x : 1.0f - x) * m_fOriginalData[1];
    }

    const float m = EnemyShare(*context->player);
    const float o = FulfilledShare(victory, own);
    const auto& k = Coefs(*context);
    m_fdata[0] = k.KBASE * m_fdata[0] + k.KPOWER * (1.0f - m) + k.KOBJECTIVES * o;
    m_fdata[1] = k.KBASE * m_fdata[1] + k.KPOWER * m + k.KOBJECTIVES * (1.0f - o);
    // Comes last because the points take their place and radius from the values just computed.
    RebuildInfluencePoints();
}

void SAI_Character::RebuildInfluencePoints()
{
    // Cleared before the checks, so without a player the list is empty rather than left over from
    // an earlier step.
    m_InfluencePoints.clear();
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->player == nullptr)
        return;
    const std::vector<CAI_Interes*> interests = context->player->GetInterests();
    const CAI_ResourceManager* resources = context->resourceManager;
    const svcDatosAIBatalla* tuning = context->tuning;
    const float maxRadius = tuning != nullptr ? tuning->INFLUENCE_RADIUS.MAX_INFLUENCE_RADIUS : 0.0f;
    const float zeroRadius = tuning != nullptr ? tuning->INFLUENCE_RADIUS.ZERO_INFLUENCE_RADIUS : 0.0f;
    const float objectiveShare = tuning != nullptr ? tuning->INFLUENCE_DISTRIBUTION.OBJETIVOS_MAPA : 0.0f;
    const float armyShare = tuning != nullptr ? tuning->INFLUENCE_DISTRIBUTION.EJERCITOS_ENEMIGOS : 0.0f;

    // The first pass counts the map objectives in n and adds up the power of the enemy groups
    // behind the interests. Both totals must be complete before the second pass divides by them.
    size_t n = 0;
    SAI_FightPower enemy;
    for (const CAI_Interes* interest : interests)
    {
        if (interest->m_type == TI_OBJETIVO_MAPA)
            ++n;
        else if (interest->m_type == TI_EJERCITO_ENEMIGO && resources != nullptr)
            if (const CAI_EnemyGroup* group = resources->FindEnemyGroup(interest->m_data.m_idElement))
                enemy.Add(group->m_fightPower);
    }
    SAI_FightPower own;
    if (resources != nullptr)
        for (const std::unique_ptr<CAI_Group>& group : resources->m_groups)
            own.Add(group->m_fightPower);

    for (const CAI_Interes* interest : interests)
    {
        // n is at least 1 here, since this interest was counted in the first pass. A share of 0.6
        // over three objectives gives each 0.2.
        if (interest->m_type == TI_OBJETIVO_MAPA)
            m_InfluencePoints.push_back(
                {interest->m_pos, {maxRadius, zeroRadius}, objectiveShare / static_cast<float>(n)});
        if (interest->m_type != TI_EJERCITO_ENEMIGO || resources == nullptr)
            continue;
        const CAI_EnemyGroup* target = resources->FindEnemyGroup(interest->m_data.m_idElement);
        const float a = m_fdata[0];
        for (const std::unique_ptr<CAI_Group>& group : resources->m_groups)
        {
            // A share of a zero total is no influence.
            float f = 0.0f;
            // The target's share of the enemy power times the group's share of the own power: 200
            // of 400 and 100 of 400 give 0.5 * 0.25 = 0.125. A target group that is no longer
            // found gives 0.
            if (target != nullptr && enemy.m_global != 0.0f && own.m_global != 0.0f)
                f = target->m_fightPower.m_global / enemy.m_global / own.m_global *
                    group->m_fightPower.m_global;
            // Without map objectives there is nothing to share the influence with, so the armies
            // keep their full weight.
            if (n > 0)
                f *= armyShare;
            SAI_InfluencePoint point;
            // The point lies on the line from the own group to the enemy, further along the more
            // aggressive the side is: a = 0.25 puts it a quarter of the way. a is not clamped, so
            // above 1 it lies beyond the enemy.
            point.center = {(1.0f - a) * group->m_center.x + a * interest->m_pos.x,
                            (1.0f - a) * group->m_center.y + a * interest->m_pos.y};
            // Attachment scales the reach: 0.5 leaves the tuned radii as they are and 1 doubles
            // them.
            point.radius = {2.0f * m_fdata[1] * maxRadius, 2.0f * m_fdata[1] * zeroRadius};
            point.intensity = f;
            m_InfluencePoints.push_back(point);
        }
    }
}
} // namespace game

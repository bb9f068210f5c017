// svcModeloCombate: the rule that turns one troop's attack on another into damage points, and the charge and
// melee casualties built on it.
#include "battle/map/Construccion.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{
/// The base damage of a range drawn with a precision: the maximum when the draw is within the precision,
/// else falling toward the minimum as the draw passes it. One draw.
int64_t DrawBase(int32_t minimum, int32_t maximum, uint32_t precision)
{
    // With minimum 200, maximum 600 and precision 60, a draw of 80 lies 20 past the precision out
    // of a possible 40. The share is 0.5, the drop 200 and the base 400. A draw of 100 gives the
    // minimum.
    const int r = RandomRange(0, 100);
    if (static_cast<uint32_t>(r) <= precision)
        return maximum;
    // The draw is above the precision here, so the unsigned subtraction cannot wrap. A precision
    // of 100 has already returned the maximum, which keeps the divisor from being zero.
    const float share =
        static_cast<float>(static_cast<uint32_t>(r) - precision) / static_cast<float>(100 - precision);
    const auto drop =
        static_cast<int64_t>(share * static_cast<float>(static_cast<int64_t>(maximum) - minimum));
    return std::max<int64_t>(static_cast<int64_t>(maximum) - drop, minimum);
}

/// The fraction of a band crossed; a band of no width counts as crossed by nothing.
float BandFraction(float distance, float nearEdge, float farEdge)
{
    // A distance of 150 in a band from 100 to 300 gives 0.25.
    return farEdge > nearEdge ? (distance - nearEdge) / (farEdge - nearEdge) : 0.0f;
}

float Height(const game::ICombatWorld& world, game::svcDatosTropa& troop)
{
    // The height is kept in the troop's own record, which is why the troop is passed as non-const.
    // Once the flag is set the stored value is used even if m_Pos changes, so whatever moves a
    // troop has to clear the flag.
    if (!troop.m_bHeightValid)
    {
        troop.m_Height = world.GetGroundHeight(troop.m_Pos);
        troop.m_bHeightValid = true;
    }
    return troop.m_Height;
}

/// A ratio of two strengths; nothing against something reads the curve at its far end.
float Ratio(float numerator, float denominator)
{
    // FLT_MAX lies past the last point of a curve, where the response is flat. Zero against zero
    // takes this path too.
    return denominator > 0.0f ? numerator / denominator : FLT_MAX;
}
} // namespace

const game::ICombatWorld& svcModeloCombate::World() const
{
    // The empty world stands in for a missing one, so the rules can call it without testing for
    // null.
    return m_pWorld != nullptr ? *m_pWorld : game::NoCombatWorld();
}

TResultadoAtaque svcModeloCombate::ResolveAttack(game::svcDatosTropa& attacker, game::svcDatosTropa& target,
                                                 int32_t kind, int32_t n, game::TListaCobertura* coverage,
                                                 const int32_t* percent) const
{
    // Each kind fills the same terms: a randomly drawn base, an attack and a defence percentage,
    // and for fire a factor that starts at 100. The terms are combined once at the end. Every
    // early return hands back zero damage and band -1.
    TResultadoAtaque result;
    result.m_Tipo = kind;
    // Emptied before any early return, so a caller that reuses its list never reads entries from
    // an earlier attack.
    if (coverage != nullptr)
        coverage->clear();
    if (kind < 0 || kind > 2)
        return result;
    const game::ICombatWorld& world = World();
    const TModifFormacion& attackRow =
        *GetModifierRow(attacker.m_EstadoFormacion, attacker.m_ClaseTropa, attacker.m_Rango);
    const TModifFormacion& defenceRow =
        *GetModifierRow(target.m_EstadoFormacion, target.m_ClaseTropa, target.m_Rango);
    int64_t base = 0;
    int64_t attack = 0;
    int64_t defence = 0;
    int64_t factor = 100;
    int32_t band = -1;
    int32_t side = 2;

    if (kind == 0)
    {
        // The root is needed because the band fraction works on lengths. Each band includes its
        // far edge, so a distance equal to r1 is still band 0.
        const float distance = std::sqrt(game::FireDistanceSq(world, attacker, target));
        const float r1 = attacker.m_fRngDis1;
        const float r2 = attacker.m_fRngDis2;
        const float r3 = attacker.m_fRngDis3;
        float fraction = 0.0f;
        if (distance <= r1)
        {
            band = 0;
            fraction = BandFraction(distance, 0.0f, r1);
        }
        else if (distance <= r2)
        {
            band = 1;
            fraction = BandFraction(distance, r1, r2);
        }
        else if (distance <= r3)
        {
            band = 2;
            fraction = BandFraction(distance, r2, r3);
        }
        else
        {
            // Out of range ends the attack before DrawBase, so no random number is used.
            return result;
        }
        const uint32_t precisions[] = {attacker.m_uPrecDis1, attacker.m_uPrecDis2, attacker.m_uPrecDis3};
        // A negative n is raised to 0 first; cast directly to unsigned it would become a huge
        // count.
        const TDescDanTropa& row =
            GetDamageRow(attacker.m_ClaseTropa, static_cast<uint32_t>(std::max(n, 0)), attacker.m_Rango);
        if (band == 0)
        {
            base = DrawBase(row.m_DisRng[0].m_Min, row.m_DisRng[0].m_Max, precisions[0]);
        }
        else
        {
            // From the band's own range at its near edge toward the closer band's range at its far edge.
            const TDescDanTropa::TRango& own = row.m_DisRng[band];
            const TDescDanTropa::TRango& closer = row.m_DisRng[band - 1];
            const float maximum =
                static_cast<float>(own.m_Max) + static_cast<float>(closer.m_Max - own.m_Max) * fraction;
            const float minimum =
                static_cast<float>(own.m_Min) + static_cast<float>(closer.m_Min - own.m_Min) * fraction;
            base = DrawBase(static_cast<int32_t>(minimum), static_cast<int32_t>(maximum), precisions[band]);
        }
        attack = static_cast<int64_t>(attackRow.m_DanDis) + attacker.m_uModDanDis;
        defence = static_cast<int64_t>(defenceRow.m_ResDis) + target.m_uResDis;

        // Cover of a building.
        if (game::IsGarrisoned(target))
            if (const game::TModulo* modulo = world.FindModulo(target.m_idEdificio, target.m_idModulo))
            {
                // This side reaches the result only while the target's formation state has a bit
                // of 0x410. Otherwise the flank test further down replaces it with the side of the
                // troop itself.
                side = static_cast<int32_t>(game::BuildingSideOf(*modulo, attacker.m_Pos.pos));
                const game::SPostedStateView* posted = world.GetStateAction(target) == game::kAccionApostada
                                                           ? world.GetPostedState(target)
                                                           : nullptr;
                // Only 0 and 1 index the two flank masks. The default -1 is turned away here,
                // before the cast to size_t would make it a huge index.
                if (posted != nullptr && (posted->m_IdxUbicsSet == 0 || posted->m_IdxUbicsSet == 1))
                {
                    const uint32_t open = modulo->m_InfoFlancos[static_cast<size_t>(posted->m_IdxUbicsSet)];
                    // Side 0 tests bit 0x80, side 1 0x100, side 2 0x200 and side 3 0x400. When the
                    // bit is clear, half the shield is taken off as a percentage: a shield of 60
                    // turns a base of 500 into 350. When it is set, the base stays whole.
                    if ((open & (0x80u << side)) == 0)
                        base -= static_cast<int64_t>(modulo->m_Escudo / 2) * base / 100;
                }
            }
    }
    else if (kind == 1)
    {
        const TDescDanTropa& row =
            GetDamageRow(attacker.m_ClaseTropa, static_cast<uint32_t>(std::max(n, 0)), attacker.m_Rango);
        base = DrawBase(row.m_Car.m_Min, row.m_Car.m_Max, attacker.m_uPrecCar);
        attack = static_cast<int64_t>(attackRow.m_DanCar) + attacker.m_uModDanCar;
        defence = static_cast<int64_t>(defenceRow.m_ResCar) + target.m_uResCar;
    }
    else
    {
        // Artillery fights with its crew's range, chosen by troop type and rank, so n does not
        // affect the base drawn; it still sets the cap at the end. Other classes look up their row
        // by n.
        const bool artillery = attacker.m_ClaseTropa == 2;
        const TDescDanTropa::TRango range =
            artillery
                ? TDescDanTropa::TRango{GetArtilleryInfo(attacker.m_TipoTropa, attacker.m_Rango).m_Cue.m_Min,
                                        GetArtilleryInfo(attacker.m_TipoTropa, attacker.m_Rango).m_Cue.m_Max}
                : GetDamageRow(attacker.m_ClaseTropa, static_cast<uint32_t>(std::max(n, 0)), attacker.m_Rango)
                      .m_Cue;
        base = DrawBase(range.m_Min, range.m_Max, attacker.m_uPrecCue);
        attack = static_cast<int64_t>(attackRow.m_DanCue) + attacker.m_uModDanCue;
        defence = static_cast<int64_t>(defenceRow.m_ResCue) + target.m_uResCue;
    }

    // Flanks and rear; a square (or state 0x400) shows no flank.
    if (kind != 2 && (target.m_EstadoFormacion & 0x410u) == 0)
    {
        side = static_cast<int32_t>(world.SideOf(target, attacker.m_Pos.pos));
        // A flank halves the defence, 40 becoming 20. From the rear the defence is replaced
        // outright by -90, which raises the damage: 500 points become 950.
        if (side == 0 || side == 1)
            defence /= 2;
        else if (side == 3)
            defence = -90;
    }

    if (kind == 0)
    {
        // Fire into a melee strikes friend and foe alike.
        const uint32_t action = world.GetStateAction(target);
        if (action == game::kAccionMelee)
        {
            const game::SMeleeStateView* melee = world.GetMeleeState(target);
            // The factor changes only when the target is fighting somebody other than the shooter.
            if (melee != nullptr && melee->m_SubCase == 3 && melee->m_TargetID != attacker.m_uIDTropa &&
                melee->m_Combat != nullptr)
            {
                const auto defenders = static_cast<float>(melee->m_Combat->m_UnidadesDefensores.size());
                const auto attackers = static_cast<float>(melee->m_Combat->m_UnidadesAtacantes.size());
                // The ratio is the shooter's enemies over its own side, with side 1 matched to the
                // attackers' list. With 40 attackers and 20 defenders, side 1 reads the curve at
                // 0.5 and the other side at 2.
                const float ratio =
                    attacker.m_TipoBando == 1 ? Ratio(defenders, attackers) : Ratio(attackers, defenders);
                // The curve's value becomes a percentage that replaces the starting 100: 0.5 gives
                // 50. The reductions below multiply what is left.
                factor = static_cast<int64_t>(m_CurvaDisparoEnMelee.Evaluate(ratio) * 100.0f);
            }
        }
        else if (action == game::kAccionApostada)
        {
            const game::SPostedStateView* posted = world.GetPostedState(target);
            // No head count is taken for a fight inside a building; the curve is read as for equal
            // numbers.
            if (posted != nullptr && posted->m_bInnerMelee)
                factor = static_cast<int64_t>(m_CurvaDisparoEnMelee.Evaluate(1.0f) * 100.0f);
        }

        // Friends in the way, unless the shot plunges from more than 15 degrees above.
        const float dx = target.m_Pos.pos.x - attacker.m_Pos.pos.x;
        // The y of a ground position is the world's z; height comes from Height instead.
        const float dz = target.m_Pos.pos.y - attacker.m_Pos.pos.y;
        // The angle is negative when the shooter stands higher. From 30 above at a distance of 100
        // it is about -16.7 degrees and friends are ignored; from 20 above it is about -11.3 and
        // they count.
        const float angle =
            std::atan2(Height(world, target) - Height(world, attacker), std::sqrt(dx * dx + dz * dz)) *
            180.0f / std::numbers::pi_v<float>;
        if (angle >= -15.0f)
        {
            // One friend leaves 50 percent and two leave 25. From the third on, the 25 shrinks by
            // a tenth per extra troop: three leave 22 and four leave 20. The floor of 1 is reached
            // at twelve, so this step alone never brings the percentage to zero.
            const auto k = static_cast<int64_t>(game::CountTroopsInLineOfFire(world, attacker, target));
            if (k == 1)
                factor = factor * 50 / 100;
            else if (k == 2)
                factor = factor * 25 / 100;
            else if (k >= 3)
                factor = factor *
                         std::max<int64_t>(1, (100 - std::min<int64_t>(100, (k - 2) * 10)) * 25 / 100) / 100;
            result.m_TropasEnMedio = static_cast<int32_t>(k);
        }

        if (coverage != nullptr)
        {
            // Only troops of the target's own side count as cover, and the dead or those in melee
            // with the target are skipped.
            game::FireCoverage(world, attacker, target, *coverage, target.m_TipoBando, true);
            if (!coverage->empty())
            {
                // The target is the last entry if any of it still shows, because the troops
                // covering it are listed first. Its visible share scales the damage, and it is
                // removed so that the caller keeps only the troops in front with their shares.
                // Another troop in last place means the target is wholly hidden.
                if (coverage->back().m_pTropa == &target)
                {
                    factor = factor * coverage->back().m_Porcentaje / 100;
                    coverage->pop_back();
                }
                else
                {
                    factor = 0;
                }
            }
        }
    }

    // The lower limit leaves at least a tenth of the base, and the upper limit on defence lets at
    // least a tenth of the strengthened damage through.
    attack = std::clamp<int64_t>(attack, -90, 1000);
    defence = std::clamp<int64_t>(defence, -90, 90);
    // A null percent applies the attack in full; 30 on a factor of 50 leaves 15.
    if (percent != nullptr)
        factor = *percent * factor / 100;
    // Base 400 with attack 25 gives 500; defence 20 takes off 100, and a factor of 50 leaves 200.
    // Multiplying before dividing keeps small percentages from being lost to integer division.
    const int64_t b = base + base * attack / 100;
    const int64_t damage = (b - b * defence / 100) * factor / 100;
    // The cap is 100 points for each of the n soldiers, so 200 points from a single soldier become
    // 100. The product is taken in 64 bits, and a negative n caps the damage at 0.
    result.m_Dano =
        static_cast<int32_t>(std::clamp<int64_t>(damage, 0, std::max<int64_t>(0, int64_t{n} * 100)));
    result.m_Lado = side;
    result.m_Banda = band;
    return result;
}

int32_t svcModeloCombate::ChargeDamage(game::svcDatosTropa& target, game::svcDatosTropa& attacker) const
{
    // Uses the length of the soldier list, whereas MeleeCasualties uses m_UnidadesVivas. Note that
    // this method takes the target first and ResolveAttack the attacker first.
    const auto n = static_cast<int32_t>(attacker.m_Unidades.size());
    // A hundred points make one casualty and the remainder is dropped: 250 points give 2.
    return ResolveAttack(attacker, target, 1, n).m_Dano / 100;
}

int32_t svcModeloCombate::MeleeCasualties(game::svcDatosTropa& attacker, game::svcDatosTropa& target,
                                          int32_t& accumulator, const SMeleeCombat* melee) const
{
    const game::ICombatWorld& world = World();
    // ResolveAttack's cap applies only here; fatigue and the numbers curve act on the capped value
    // and may lift it above the cap.
    int64_t damage = ResolveAttack(attacker, target, 2, attacker.m_UnidadesVivas).m_Dano;
    // The value is added as a percentage, so it takes a negative m_fPenalizacionMelee to lower the
    // damage: -50 turns 200 into 100.
    if (world.IsFatigued(attacker))
        damage += static_cast<int64_t>(static_cast<float>(damage) * attacker.m_fPenalizacionMelee * 0.01f);
    if (melee != nullptr)
    {
        // Each troop adds between 0 and 1: ten living soldiers count 0.5, and twenty or more count
        // 1. An id that finds no troop adds nothing.
        const auto strength = [&world](const std::vector<uint32_t>& ids)
        {
            float sum = 0.0f;
            for (uint32_t id : ids)
                if (const game::svcDatosTropa* troop = world.FindTropa(id))
                    sum += 0.05f * static_cast<float>(std::clamp(troop->m_UnidadesVivas, 0, 20));
            return sum;
        };
        const float attacking = strength(melee->m_TropaIDAtacantes);
        const float defending = strength(melee->m_TropaIDDefensores);
        // The striking troop's side is always on top, side 1 being read as the attackers.
        // Strengths of 2 against 1 give side 1 a ratio of 2 and the other side 0.5.
        const float ratio =
            attacker.m_TipoBando == 1 ? Ratio(attacking, defending) : Ratio(defending, attacking);
        damage = static_cast<int64_t>(m_CurvaMeleeNumeros.Evaluate(ratio) * static_cast<float>(damage));
    }
    // Negative damage would give a negative remainder and eat into the caller's accumulator.
    damage = std::max<int64_t>(damage, 0);
    auto killed = static_cast<int32_t>(damage / 100);
    // The caller keeps the accumulator between calls so that small damage adds up. With 50 stored,
    // 270 points kill 2 and leave 120, which becomes a third casualty and 20 carried over. Started
    // within 0 to 99 it stays there, as one call adds at most 99.
    accumulator += static_cast<int32_t>(damage % 100);
    if (accumulator >= 100)
    {
        accumulator -= 100;
        ++killed;
    }
    return killed;
}

#include "platform/Safeguards.h"

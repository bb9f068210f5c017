// Fight power and its scales. The combat model's numbers come from data files: resistances of 100 % and more,
// reload 0 and models without firing troops must not turn a fire value infinite or negative.
#include "battle/ai/power/FightPowerScales.h"

#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"

#include <algorithm>

namespace
{
// Turns troop attributes into raw strengths and divides them by reference maxima, so that
// strengths of different kinds become comparable. ComputeFightPowerScales comes first: one pass
// over infantry and cavalry descriptors finds the longest ranges and the shortest reload, and a
// second feeds these to FireValue to find the maxima. ComputeTroopFightPower then builds the same
// raw figures from a battalion's current data and scales them. Both use FireValue, so a change to
// its formula moves the raw figure and its maximum together.
constexpr uint32_t kPowerAccionDisparar = 0x40;
constexpr uint32_t kAccionCuerpo = 0x80;
constexpr uint32_t kAccionCargar = 0x100;
constexpr uint32_t kPowerAccionApostar = 0x800;
constexpr uint32_t kPowerClaseArtilleria = 2;
// Equals the initial m_ShortestReload in the header; the two must stay equal, since FireValue
// takes a value still this high to mean that no firing troop was found.
constexpr float kSinRecarga = 1000000.0f;
// Keeps the divisor in FireValue at 0.01 or more; at 100 it would be zero, above that negative.
constexpr uint32_t kMaxResistencia = 99;
constexpr uint32_t kSoldadosInfanteria = 60;
constexpr uint32_t kSoldadosCaballeria = 36;

/// What the fire value reads, from a battalion or from a descriptor.
struct SFireInputs
{
    // Borrowed array of three ranges, which must outlive the FireValue call.
    const float* ranges = nullptr;
    uint32_t precision[3] = {0, 0, 0};
    float reload = 0.0f; ///< logic steps
    uint32_t damageModifier = 0;
    uint32_t resistance = 0;
    float soldiers = 0.0f;
};

float Percent(uint32_t value)
{
    return static_cast<float>(value) * 0.01f;
}

float FireValue(const SFireInputs& in, const TDescDanTropa* row, const game::SAI_FightPowerScales& scales)
{
    // Only artillery arrives without a row. Returning the maximum makes Scaled answer 1, or 0 when
    // no infantry or cavalry gave a maximum.
    if (row == nullptr)
        return scales.m_MaxDistance;
    float sum = 0.0f;
    for (uint32_t k = 0; k < 3; ++k)
    {
        const float precision = Percent(in.precision[k]);
        const auto& band = row->m_DisRng[k];
        // Precision moves the expected damage from the middle of the band towards its maximum:
        // with 10 to 20 and precision 40 it is 15 * 0.6 + 20 * 0.4 = 17.
        const float expected = static_cast<float>(band.m_Min + band.m_Max) * 0.5f * (1.0f - precision) +
                               precision * static_cast<float>(band.m_Max);
        const float longest = scales.m_LongestRange[k];
        // Range costs at most a quarter: half the longest range gives 0.875, range 0 gives 0.75.
        // Without a longest range the factor is neutral, which also avoids dividing by zero.
        const float rangeFactor = longest > 0.0f ? 1.0f - (1.0f - in.ranges[k] / longest) * 0.25f : 1.0f;
        sum += rangeFactor * expected;
    }
    const bool hasReference = scales.m_ShortestReload < kSinRecarga;
    // A reload twice the shortest gives 1 - 0.5 * 0.75 = 0.625, and very slow ones approach 0.25.
    // Reload 0 skips the division and counts as neutral.
    const float reloadFactor =
        in.reload > 0.0f && hasReference ? 1.0f - (1.0f - scales.m_ShortestReload / in.reload) * 0.75f : 1.0f;
    const float resistance = Percent(std::min(in.resistance, kMaxResistencia));
    // Resistance divides, so 50 doubles the value. The constant factor at the end is also in the
    // maximum, so it cancels when Scaled divides the two.
    return reloadFactor * sum * (1.0f + Percent(in.damageModifier)) / (1.0f - resistance) * in.soldiers *
           0.016666668f;
}

SFireInputs DescriptorInputs(const TDescTropa& desc)
{
    SFireInputs in;
    in.ranges = desc.m_fRngDis;
    std::copy(std::begin(desc.m_uPrecDis), std::end(desc.m_uPrecDis), in.precision);
    // The descriptor's reload has to be converted to steps here, the unit of m_ShortestReload.
    in.reload = static_cast<float>(CTropaBase::GetReloadSteps(desc.m_uTieRec));
    in.damageModifier = desc.m_uModDanDis;
    in.resistance = desc.m_uResDis;
    in.soldiers = static_cast<float>(desc.m_uUnidades);
    return in;
}

/// A raw value against its maximum; with no maximum any strength at all counts as the strongest.
float Scaled(float raw, float maximum)
{
    // A maximum stays exactly 0 when no descriptor has that strength, so the comparison needs no
    // tolerance.
    if (maximum == 0.0f)
        return raw != 0.0f ? 1.0f : 0.0f;
    return raw / maximum;
}

// Raises the maxima for one class at one level; `soldiers` picks the damage row. It needs the
// finished longest ranges and shortest reload, because FireValue reads both.
void RaiseMaxima(const svcModeloCombate& model, uint32_t clase, uint32_t columns, uint32_t soldiers,
                 uint32_t level, game::SAI_FightPowerScales& scales)
{
    const TDescDanTropa& row = model.GetDamageRow(clase, soldiers, level);
    for (uint32_t column = 0; column < columns; ++column)
    {
        const TDescTropa& desc = model.GetTroopDesc(svcModeloCombate::TypeFlagOfColumn(clase, column), level);
        const uint32_t flags = desc.m_uFlagsAccionesDisponibles;
        const float melee = (flags & kAccionCuerpo) != 0
                                ? static_cast<float>(desc.m_uPrecCue) * static_cast<float>(row.m_Cue.m_Max)
                                : 0.0f;
        const float charge = (flags & kAccionCargar) != 0
                                 ? static_cast<float>(desc.m_uPrecCar) * static_cast<float>(row.m_Car.m_Max)
                                 : 0.0f;
        const float distance =
            (flags & kPowerAccionDisparar) != 0 ? FireValue(DescriptorInputs(desc), &row, scales) : 0.0f;
        const float post = (flags & kPowerAccionApostar) != 0 ? static_cast<float>(desc.m_uUnidades) : 0.0f;
        scales.m_MaxMelee = std::max(scales.m_MaxMelee, melee);
        scales.m_MaxCharge = std::max(scales.m_MaxCharge, charge);
        scales.m_MaxDistance = std::max(scales.m_MaxDistance, distance);
        scales.m_MaxPost = std::max(scales.m_MaxPost, post);
    }
}
} // namespace

void game::ComputeFightPowerScales(const svcModeloCombate& model, SAI_FightPowerScales& scales)
{
    // Later steps only raise the maxima and lower the reload, so values left from an earlier model
    // would otherwise survive.
    scales = SAI_FightPowerScales{};
    // The range pass reads six cavalry columns, the maxima pass seven.
    for (uint32_t level = 0; level < svcModeloCombate::kNiveles; ++level)
        for (const uint32_t clase : {0u, 1u})
            for (uint32_t column = 0; column < 6; ++column)
            {
                const TDescTropa& desc =
                    model.GetTroopDesc(svcModeloCombate::TypeFlagOfColumn(clase, column), level);
                // A troop that cannot fire must not set the reference range or reload for those
                // that can.
                if ((desc.m_uFlagsAccionesDisponibles & kPowerAccionDisparar) == 0)
                    continue;
                for (uint32_t k = 0; k < 3; ++k)
                    scales.m_LongestRange[k] = std::max(scales.m_LongestRange[k], desc.m_fRngDis[k]);
                scales.m_ShortestReload = std::min(
                    scales.m_ShortestReload, static_cast<float>(CTropaBase::GetReloadSteps(desc.m_uTieRec)));
            }
    // Starts only after the range pass has covered all levels; otherwise early levels would be
    // measured against incomplete references.
    for (uint32_t level = 0; level < svcModeloCombate::kNiveles; ++level)
    {
        RaiseMaxima(model, 0, svcModeloCombate::kColumnasInf, kSoldadosInfanteria, level, scales);
        RaiseMaxima(model, 1, svcModeloCombate::kColumnasCab, kSoldadosCaballeria, level, scales);
        // Artillery's fire value is the maximum itself: nothing to raise.
    }
}

game::SAI_FightPower game::ComputeTroopFightPower(const svcDatosTropa& troop, const svcModeloCombate& model,
                                                  const SAI_FightPowerScales& scales)
{
    SAI_FightPower power;
    // Also keeps a negative count from becoming a huge unsigned number in the cast below.
    if (troop.m_UnidadesVivas <= 0)
        return power;
    const bool artillery = troop.m_ClaseTropa == kPowerClaseArtilleria;
    const uint32_t soldiers = static_cast<uint32_t>(troop.m_UnidadesVivas);
    // The row is looked up for the living soldiers, so losses can change the damage figures as
    // well as the head count.
    const TDescDanTropa* row =
        artillery ? nullptr : &model.GetDamageRow(troop.m_ClaseTropa, soldiers, troop.m_Rango);
    const uint32_t flags = troop.m_uFlagsAccionesDisponiblesOrig;

    float melee = 0.0f;
    float charge = 0.0f;
    float distance = 0.0f;
    float post = 0.0f;
    if (row != nullptr && (flags & kAccionCuerpo) != 0)
        melee = static_cast<float>(troop.m_uPrecCue) * static_cast<float>(row->m_Cue.m_Max);
    if (row != nullptr && (flags & kAccionCargar) != 0)
        charge = static_cast<float>(troop.m_uPrecCar) * static_cast<float>(row->m_Car.m_Max);
    // Artillery enters whatever its action flags say; its null row makes FireValue return the
    // maximum.
    if (artillery || (flags & kPowerAccionDisparar) != 0)
    {
        const float ranges[3] = {troop.m_fRngDis1, troop.m_fRngDis2, troop.m_fRngDis3};
        SFireInputs in;
        in.ranges = ranges;
        in.precision[0] = troop.m_uPrecDis1;
        in.precision[1] = troop.m_uPrecDis2;
        in.precision[2] = troop.m_uPrecDis3;
        // Taken as it stands, without the GetReloadSteps conversion that descriptors go through.
        in.reload = static_cast<float>(troop.m_uTieRec);
        in.damageModifier = troop.m_uModDanDis;
        in.resistance = troop.m_uResDis;
        in.soldiers = static_cast<float>(soldiers);
        distance = FireValue(in, row, scales);
    }
    if ((flags & kPowerAccionApostar) != 0)
        post = static_cast<float>(soldiers);

    // Nothing caps the results at 1: a battalion whose attributes exceed the descriptors' can
    // score higher.
    power.m_melee = Scaled(melee, scales.m_MaxMelee);
    power.m_charge = Scaled(charge, scales.m_MaxCharge);
    power.m_distance = Scaled(distance, scales.m_MaxDistance);
    power.m_post = Scaled(post, scales.m_MaxPost);
    power.UpdateGlobal();
    return power;
}

#include "platform/Safeguards.h"

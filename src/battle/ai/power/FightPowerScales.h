// Fight power of a battalion: its melee, charge, ranged and garrison strength scaled against the strongest
// full-strength troops of the battle's combat model. Each battle AI keeps its own scales.
#pragma once

#include "battle/troops/common/FightPower.h"

#include <cstdint>

class svcModeloCombate;
struct TDescDanTropa;

namespace game
{
class svcDatosTropa;

/// The reference maxima and the longest ranges and shortest reload among the troops that fire at range.
struct SAI_FightPowerScales
{
    float m_MaxMelee = 0.0f;
    float m_MaxCharge = 0.0f;
    float m_MaxDistance = 0.0f;
    float m_MaxPost = 0.0f;
    float m_LongestRange[3] = {0.0f, 0.0f, 0.0f};
    float m_ShortestReload = 1000000.0f; ///< logic steps
};

/// Recomputes the scales from the model's descriptors and damage rows.
void ComputeFightPowerScales(const svcModeloCombate& model, SAI_FightPowerScales& scales);
/// The battalion's record against the scales; a zero record without living soldiers.
SAI_FightPower ComputeTroopFightPower(const svcDatosTropa& troop, const svcModeloCombate& model,
                                      const SAI_FightPowerScales& scales);
} // namespace game

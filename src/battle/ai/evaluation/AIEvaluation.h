// The battle AI's small numeric judgements of a pair of its troop records (its own troop and an enemy): each
// a factor between 0 and 1 that the AI weighs with its tuning coefficients; and the searches by position.
// They read the current AI context: its own resources and its enemy resources.
//
// What a resource gives here: its troop and position, its global fight power as the weight, its fight
// power's distance part as the ranged value, its enemies in range as the list of entries; its fight power's
// melee part is its first support value and its distance part the second, taken when its available actions
// hold bit 0x40 (it may fire). The own records that share its combat group are its group.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
struct SAI_Resource;

inline constexpr uint32_t kAIFlagApoyoDistancia = 0x40;

/// 1 for an artillery target; else the expected damage (ranged for mode 2, melee otherwise) / 1500, at
/// most 1.
float AIFactorDamage(const SAI_Resource& self, const SAI_Resource& target, uint32_t mode);
/// The damage self's troop would deal: artillery by the distance, others by the combat rule against the
/// target and every troop of another side in the line of fire; 0 without soldiers or combat model.
int32_t AIExpectedDamage(const SAI_Resource& self, const SAI_Resource& target, int32_t kind);
/// The target's enemies in range times its global fight power over a divisor fixed at the first evaluation
/// with enemies: 7.5 above 4 enemy resources, else 1.5 per resource. 0 while there is no enemy resource.
float AIFactorTargetValue(const SAI_Resource& target);
/// Forgets the fixed divisor (between tests).
void ResetTargetValueDivisor();
float GetTargetValueDivisor();
float AIFactorStrength(const SAI_Resource& target);
/// 1 nearer than 0.2 R, 0 beyond 1.25 R, linear between; R the second record's detection range.
float AIFactorRange(const SAI_Resource& first, const SAI_Resource& second);
float AIFactorEngagement(const SAI_Resource& self, const SAI_Resource& target);
float AIFactorSupport(const SAI_Resource& self, const SAI_Resource& target);
float AIFactorCrowding(const SAI_Resource& self, const SAI_Resource& target);

/// The nearest record to the position, the first of equally near ones; null for an empty list.
const SAI_Resource* FindNearestRecord(const TVector2& position,
                                      const std::vector<const SAI_Resource*>& records);
/// The enemy resource whose troop's footprint the segment from the record to the position crosses first;
/// null when none does.
const SAI_Resource* FindBlockingEnemy(const SAI_Resource& from, const TVector2& to, float margin);
} // namespace game

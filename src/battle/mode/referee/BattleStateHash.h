// A fingerprint of a land battle's state, logged so that two runs of one battle can be compared line by line.
#pragma once

#include <cstdint>

namespace game
{
class ICombatWorld;

/// CRC-32 of every battalion's identifier, position, heading, living soldiers and life, in the troop
/// manager's order, then of the game's random generator.
uint32_t BattleStateHash(const ICombatWorld& world);
} // namespace game

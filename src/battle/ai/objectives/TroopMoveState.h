// What the battle AI's objectives and sub-groups read of a battalion's movement from its troop AI.
#pragma once

#include <cstdint>

namespace game
{
struct SAI_Resource;

/// The battalion is on an ordinary march to a destination: a go-to state (current or nested) that is neither
/// an attack move nor a charge. False without a battalion or troop AI.
bool IsGoingToDestination(const SAI_Resource& resource);
/// The action of the battalion's current troop state; 0 (halted) without a battalion.
uint32_t TroopAction(const SAI_Resource& resource);
} // namespace game

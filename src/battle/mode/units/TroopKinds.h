// The factory keys of the battalion, soldier and troop AI kinds.
#pragma once

/// Registers every battalion, soldier and troop AI kind under its keys.
void RegisterTroopKindCreators();
/// Registers only the troop AI kinds.
void RegisterTroopAIKindCreators();

// What the attacking and pass-holding objectives share: the context's services, locating points for a
// group, the per-sector cost table of their route planning, and how an objective lets a vanished troop go.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CAI_Objective;
class CAI_ResourceManager;
class CNavMap;
struct SAI_Resource;
class svcDatosAIBatalla;

/// Route queries of the objectives keep this far from walls.
inline constexpr float kObjectiveQueryTolerance = 2.0f;

CAI_ResourceManager* CurrentResourceManager();
CNavMap* CurrentNavMap();
/// The current player's tuning; null outside a player's step or before it is loaded.
const svcDatosAIBatalla* CurrentTuning();
/// Logic steps a second.
uint32_t LogicStepsPerSecond();
/// The battle's difficulty (0 easy, 1 medium, 2 hard); 0 without battle data.
uint32_t CurrentDifficulty();

/// The point located on the navigation map with the mask; unlocated (no sector) without a map.
TPosMundo LocateForGroup(const TVector2& point, uint32_t mask);
/// The point placed on the AI graph's ground with the mask: located, then moved onto passable ground.
TPosMundo PlaceOnGraph(const TVector2& point, uint32_t mask);

/// One 0 per navigation sector, indexed by the sector's position in the map (CNavMap::IndexOf).
std::vector<float> ZeroSectorCosts();

/// The shared answer of the objective kinds to a vanished resource: the combat group forgets it, and a
/// controlled group left without troops is deleted by the resource manager.
void ForgetInCombatAndGroup(CAI_Objective& objective, SAI_Resource* pResource);
} // namespace game

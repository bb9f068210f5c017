// A troop as the rectangle its formation covers on the ground: its corners and long axis, the overlap of two
// of them, the search for a free spot, the fire distance between troops (garrisons included), the friends
// in a shooter's line of fire and the share of a target that each troop in between hides.
#pragma once

#include "battle/movement/combat/ModeloCombate.h"
#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace game
{
class ICombatWorld;
class svcDatosTropa;

/// Front-left, front-right, back-right, back-left.
using TFootprint = std::array<TVector2, 4>;

/// The distance corners of two footprints move toward their centres before the overlap test.
inline constexpr float kFootprintShrink = 250.0f;

/// Frontage W and depth D of the troop's current formation: (separation - 1) x count.
float FootprintWidth(const svcDatosTropa& troop);
float FootprintDepth(const svcDatosTropa& troop);
/// The footprint with P at the middle of its front edge, or at its centre when centred.
void FormationFootprint(const TVector2& position, float heading, const svcDatosTropa& troop, bool centred,
                        TFootprint& out);
/// At m_Center when centred, else at m_Pos, with m_Ang.
void TroopFootprint(const svcDatosTropa& troop, TFootprint& out, bool centred);
/// Three points on the line through m_Center along the footprint's longer side: one end, the centre, the
/// other end.
void FormationLongAxis(const svcDatosTropa& troop, std::array<TVector2, 3>& out);
/// False unless both hold four points; each is first shrunk by kFootprintShrink toward its centre.
bool FootprintsOverlap(std::span<const TVector2> a, std::span<const TVector2> b);
/// Whether the troop placed with its front centre at the position and heading overlaps the other troop's
/// footprint at its m_Pos, both shrunk by the given distance.
bool FootprintOverlapsTroop(const svcDatosTropa& troop, const TVector2& position, float heading,
                            const svcDatosTropa& other, float shrink);
/// The first other troop that is not dead, not posted and not moving whose footprint overlaps the troop's
/// placed at the position and heading (restricted to the listed ids when given); null when none.
svcDatosTropa* FindOverlappingTroop(const ICombatWorld& world, const TVector2& position, float heading,
                                    const svcDatosTropa& troop, const std::vector<uint32_t>* ids = nullptr);
/// A nearby position where the troop overlaps nobody and stands within one usable sector (and, extended,
/// inside one of its side's own zones when it has any). False when none was found, or, unless extended,
/// when the troop overlaps nobody where it stands.
bool FindFreeSpot(const ICombatWorld& world, const svcDatosTropa& troop, TVector2& out, bool extended,
                  bool depthOffset);
/// Squared fire distance: between positions, or from a garrison's module less its extra range.
float FireDistanceSq(const ICombatWorld& world, const svcDatosTropa& a, const svcDatosTropa& b);
/// 0, 1 or 2 by a's range bands; -1 beyond its third.
int32_t FireRangeBand(const ICombatWorld& world, const svcDatosTropa& a, const svcDatosTropa& b);
/// The troops of the shooter's side standing in its line of fire toward the target, in the troop manager's
/// order. Always true.
bool TroopsInLineOfFire(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                        std::vector<svcDatosTropa*>& out);
/// The shooter's own position and heading; true.
bool FiringPosition(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                    TVector2& position, float& heading, bool& flag);
/// What share of the target each troop between it and the shooter hides (side filter 3: any side); the
/// target's pair, when some of it stays visible, comes last.
void FireCoverage(const ICombatWorld& world, const svcDatosTropa& shooter, const svcDatosTropa& target,
                  TListaCobertura& out, uint32_t sideFilter, bool skip);
} // namespace game

// Free functions over battalions shared by the troop states, the battle AI, the HUD, the battle mode and the
// scripts: message senders, ground heights, range bands and arcs, sides of attack, banner icons and the
// operations over every battalion of the battle.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CTropaBase;
class CUnidadBase;

namespace game
{
class CConstruccion;
class CNavMap;
class IGroundSource;
class CGrxTroopFlag;
class svcDatosTropa;
class svcDatosUnidad;
struct TModulo;
} // namespace game

// Message senders (to the battalion's name).
void SendGoToMsg(const CTropaBase& tropa, const TVector2& point, const StrHandle& sender, bool hasHeading,
                 float heading);
void SendMoveFaceMsg(const CTropaBase& tropa, const TVector2& point, float heading, bool run,
                     const StrHandle& sender);
/// The module's position travels as x, z and its sector's identifier.
void SendAttackBuildingMsg(const CTropaBase& tropa, uint32_t building, uint32_t module,
                           const game::TPosMundo& modulePosition, const StrHandle& sender, bool assault);

// Ground and distance.
/// The terrain at (x, z), raised by the sector's own floor (bridges, building floors); 0 without ground.
float GetGroundHeight(const game::IGroundSource* ground, const game::TPosMundo& position);
/// The point's sector found on the navigation map whatever its terrain, then GetGroundHeight.
float GetGroundHeightAt(const game::IGroundSource* ground, const game::CNavMap* navMap,
                        const TVector2& point);
/// The battalion's m_Pos with the ground height under it, computed on first use and kept in its record.
TVector3 TroopGroundPosition(CTropaBase& tropa);
/// The terrain height field alone.
float GetTerrainHeight(const game::IGroundSource* ground, const TVector2& point);
float SquaredDistance(const TVector2& a, const TVector2& b);
float SquaredDistanceTo(const CTropaBase& tropa, const TVector2& point);
bool IsWithinDistance(const CTropaBase& tropa, const TVector2& point, float r);
/// The dot product of (p - vertex) and (q - vertex) is not positive.
bool IsBehindVertex(const TVector2& p, const TVector2& vertex, const TVector2& q);
/// Hundredths of a soldier rounded up to soldiers.
int32_t LifeToSoldiers(int32_t life);

// Ranges.
/// The band (0 to 2, -1 beyond the third range) and the fraction of the way through it.
std::pair<int32_t, float> RangeBand(float r1, float r2, float r3, float d);
std::pair<int32_t, float> RangeBandOf(const CTropaBase& tropa, float squaredDistance);
int32_t RangeBandOfSquared(const CTropaBase& tropa, float d2);
int32_t RangeBandTo(const CTropaBase& tropa, const TVector2& point);
/// The third range, grown by height for the three long-range troop types.
float EffectiveMaxRange(const CTropaBase& tropa, const TVector2& target);
bool IsInEffectiveRange(const CTropaBase& tropa, const TVector2& point);
float BaseMaxRange(const CTropaBase& tropa);
bool IsNear1750(const CTropaBase& tropa, const TVector2& point);
bool IsBeyondMaxRange(const CTropaBase& tropa, const TVector2& point);
/// The bearing to the point within m_Ang +- the half angle (0.785 with useDefault).
bool IsInFiringArc(const CTropaBase& tropa, const TVector2& point, float halfAngle, bool useDefault);
bool IsTroopInFiringArc(const CTropaBase& tropa, const CTropaBase& other, float halfAngle, bool useDefault);

// Sides of attack: 2 front, 3 rear, 0 and 1 the flanks.
int32_t SideOfAttack(const CTropaBase& tropa, const TVector2& point);
int32_t SideOfAttackFrom(const CTropaBase& tropa, const CTropaBase& attacker);
int32_t SideOfAttackOnBuilding(const CTropaBase& tropa, const CTropaBase& attacker);

// Buildings.
/// The module the battalion garrisons and its building; null when it garrisons none.
const game::TModulo* GetBuildingModule(const CTropaBase& tropa, const game::CConstruccion** building);
/// The squared gap between the battalion (or its own module) and the module, radii taken off.
float GapToModule(const CTropaBase& tropa, const game::TModulo& module);

// Lookups and tests.
CUnidadBase* FindUnidad(uint32_t id);
bool IsTroopDeadOrEmpty(const CTropaBase& tropa);
bool IsTroopBusyFiring(const CTropaBase& tropa);
/// 0 a front slot, 1 a rear one, 2 any other.
int32_t SoldierSlotClass(const game::svcDatosUnidad& soldier);
/// Outside deployment mode: defensive battalions hold their ground with few automatisms.
void ApplyAutomatismDefaults(game::svcDatosTropa& datos);

// Every battalion of the battle, in creation order.
/// The first other battalion whose footprint overlaps the battalion's placed at the point and heading.
CTropaBase* FindOverlappingTroop(const TVector2& point, float heading, const CTropaBase& tropa,
                                 std::span<const uint32_t> skip);
CTropaBase* FindTroopOverlapping(const CTropaBase& tropa);
void CelebrateSide(uint32_t side);
int32_t CountSoldiersOfSide(uint32_t side);
void StopArtilleryFire();
void SetAutomatismsEnabled(bool on);
void SetDeploymentMode(bool on);
uint32_t FindTutorialTroop(uint32_t kind);
/// The mean centre of the battalions; (0, 0) for an empty list or when none is found.
TVector2 ComputeTroopsCentroid(std::span<const uint32_t> troops);
float MeanHeading(std::span<const uint32_t> troops);

// Banner.
void RefreshBannerIcons(const CTropaBase& tropa, game::CGrxTroopFlag* banner);

// Tables.
/// Linear interpolation in (x, y) pairs sorted by x, clamped at both ends; 0 for an empty table.
float InterpolateTable(std::span<const TVector2> table, float value);

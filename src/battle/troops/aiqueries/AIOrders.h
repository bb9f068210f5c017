// The computer battle player's order senders: each turns one order into the troop message a human's order
// produces, and MoveResourceTo moves or places one battalion.
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <span>

namespace game
{
struct SAI_Resource;
struct TModulo;

// Each sender answers false and sends nothing for a resource without a battalion.
/// False, nothing sent, when the square is not available.
bool OrderFormSquare(const SAI_Resource& resource);
bool OrderFormColumn(const SAI_Resource& resource);
/// The deepest line the battalion may take; nothing sent when it may take none.
bool OrderFormLine(const SAI_Resource& resource);
bool OrderHalt(const SAI_Resource& resource);
bool OrderMove(const SAI_Resource& resource, const TVector2& point, bool run);
bool OrderMoveAndFace(const SAI_Resource& resource, const TVector2& point, bool run, float heading);
/// Artillery only.
bool OrderAttackModule(const SAI_Resource& resource, const TModulo& module);

/// Values of OrderAttack's kind, as the battle AI's agents keep them.
inline constexpr int32_t kAttackMelee = 1;
inline constexpr int32_t kAttackByFire = 2;
inline constexpr int32_t kAttackCharge = 3;
inline constexpr int32_t kAttackPoint = 4;
inline constexpr int32_t kAttackModule = 5;
/// The target record is read for kinds 1 to 3, the point for kind 4, the building and module for kind 5.
/// With run set the order is followed by the order to run.
bool OrderAttack(const SAI_Resource& resource, const SAI_Resource* target, int32_t kind, bool run,
                 const TPosMundo& point, uint32_t building, uint32_t module);

/// Placing directly puts the battalion at the point at once; otherwise it marches there running.
void MoveResourceTo(bool placeDirectly, const TVector2& point, const SAI_Resource& resource, float heading);

/// Where a layout puts one battalion.
struct DeployPlacement
{
    SAI_Resource* resource = nullptr;
    float x = 0.0f;
    float z = 0.0f;
};
/// Each placement in order: battalions that may fire take their deepest line first when asked, then
/// MoveResourceTo.
void SendGroupToPositions(std::span<const DeployPlacement> placements, float heading, bool placeDirectly,
                          bool formLines);
} // namespace game

// The attack line-up of the attacking objectives: rows with the guns in the middle, foot beside them and
// horse outside, padded with spacers, as a group formation template that a group movement applies at once.
#pragma once

#include "battle/ai/groups/GroupTemplate.h"

#include <cstdint>
#include <vector>

class CMotorGrupo;

namespace game
{
/// What one slot of an attack row holds.
enum class ELineUpSlot : uint8_t
{
    Gun,
    Foot,
    Horse,
    WideGap,
    NarrowGap,
};

/// Slot widths and the foot's formation of one line-up.
struct SLineUpStyle
{
    float troopWidth = 0.0f;  ///< guns, foot, horse and wide gaps
    float narrowWidth = 0.0f; ///< narrow gaps
    uint32_t footFormation = 8;
    float footMargin = 0.0f; ///< left and right of every foot slot
};

/// Bounds of the slots in a row: every row then places at least one troop, and a radius of no limit
/// (the tuning's default) asks for no endless row.
inline constexpr uint32_t kMinLineUpSlots = 4;
inline constexpr uint32_t kMaxLineUpSlots = 64;
/// Gap before and after every row.
inline constexpr float kLineUpRowGap = 50.0f;

/// Slots of a row for a radius and a troop width: the whole part of the quotient, computed in double and
/// clamped to the bounds above (a width of 0 or a quotient that is no number gives the smallest row).
uint32_t LineUpSlotsPerRow(float radius, float troopWidth);

/// The rows, left to right, for the guns, foot and horse to place with that many slots a row. Each row takes
/// up to two horse and two foot, then guns; a single free slot becomes two narrow gaps, an odd number of
/// free slots adds two narrow gaps; the free slots then take more horse and foot once, and what remains are
/// wide gaps.
std::vector<std::vector<ELineUpSlot>> AttackLineRows(uint32_t guns, uint32_t foot, uint32_t horse,
                                                     uint32_t slots);

/// The template of the rows: guns and horse in column (bit 8), foot in the style's formation.
SGroupTemplate LineUpTemplate(const std::vector<std::vector<ELineUpSlot>>& rows, const SLineUpStyle& style);

/// Guns, foot and horse of the movement's battalions.
void CountLineUpTroops(const CMotorGrupo& movement, uint32_t& guns, uint32_t& foot, uint32_t& horse);

/// Lays the movement's battalions out with the template at once; false, and nothing changed, when a
/// battalion gets no station or the movement has no battalions.
bool ApplyLineUp(CMotorGrupo& movement, const SGroupTemplate& lineUp);
} // namespace game

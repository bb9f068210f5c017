// What the conquest-zone objective's state machine and its deployment share: the class filters that leave
// out troops locked in melee, the ground height, the province test and the approach's escort split.
#pragma once

#include "core/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
struct SAI_Resource;

/// m_vLastEnemyPos before any deployment.
inline constexpr float kNoEnemyPos = 3.4028235e38f;

inline float CZDistanceSq(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

/// The troops of that class (0 infantry, 1 cavalry, 2 artillery) in list order, without those in melee
/// contact.
void TroopsOfClass(const std::vector<SAI_Resource*>& list, uint32_t clase, std::vector<SAI_Resource*>& out);
inline void InfantryOf(const std::vector<SAI_Resource*>& list, std::vector<SAI_Resource*>& out)
{
    TroopsOfClass(list, 0, out);
}
inline void CavalryOf(const std::vector<SAI_Resource*>& list, std::vector<SAI_Resource*>& out)
{
    TroopsOfClass(list, 1, out);
}
inline void ArtilleryOf(const std::vector<SAI_Resource*>& list, std::vector<SAI_Resource*>& out)
{
    TroopsOfClass(list, 2, out);
}
/// The troop stands in a building module.
bool InBuilding(const SAI_Resource& resource);
/// Empties an infantry or cavalry agent's defended troops.
void ClearDefendedTroops(SAI_Resource& resource);
/// The defended troops of an infantry or cavalry agent; null for any other agent.
std::vector<SAI_Resource*>* DefendedTroops(SAI_Resource& resource);
/// The terrain height field of the current player's battlefield; 0 without one.
float TerrainHeightAt(const TVector2& point);
/// The battle is fought in the province of that definition key.
bool IsBattleProvince(const char* key);

/// How many infantry and cavalry escort the guns on the approach.
struct EscortSplit
{
    size_t infantry = 0;
    size_t cavalry = 0;
};
EscortSplit SplitEscorts(size_t artillery, size_t infantry, size_t cavalry);
} // namespace game

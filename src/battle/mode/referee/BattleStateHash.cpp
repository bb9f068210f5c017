/*
 * Flattens the battle into a byte buffer and runs zlib's CRC-32 over it. The troop walk ends at
 * identifier 0, and both Put overloads append four bytes per value. Field order is part of the
 * result, so hashes compare only between builds that write the same fields in the same order.
 */
#include "battle/mode/referee/BattleStateHash.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/troops/data/DatosTropa.h"
#include "core/runtime/Random.h"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace game
{
namespace
{
/// Values in a fixed little-endian layout, so the fingerprint does not depend on the machine.
void Put(std::vector<unsigned char>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void Put(std::vector<unsigned char>& bytes, float value)
{
    // The bit pattern is hashed, not a rounded value, so the smallest drift in a position shows
    // up.
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    Put(bytes, bits);
}
} // namespace

uint32_t BattleStateHash(const ICombatWorld& world)
{
    std::vector<unsigned char> bytes;
    for (uint32_t id = world.GetFirstTropaId(); id != 0; id = world.GetNextTropaId(id))
        if (const svcDatosTropa* troop = world.FindTropa(id))
        {
            Put(bytes, id);
            Put(bytes, troop->m_Pos.pos.x);
            Put(bytes, troop->m_Pos.pos.y);
            Put(bytes, troop->m_Ang);
            Put(bytes, static_cast<uint32_t>(troop->m_UnidadesVivas));
            Put(bytes, static_cast<uint32_t>(troop->m_VidaActual));
        }
    Put(bytes, RandomGetSeed());
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}
} // namespace game

// Terrain kind indexes and names.
#include "battle/movement/navigation/TerrainKinds.h"

#include <bit>

namespace game
{
namespace
{
// Translates between terrain bits, indexes and data-file names. The names stand in bit order, so
// the name at index i belongs to bit 1 << i; a kind added or moved in the enum must be added or
// moved here too.
constexpr std::string_view kNames[kTerrainKindCount] = {
    "TT_TERRENO_ARIDO",
    "TT_ZONA_VERDE",
    "TT_CAMINO",
    "TT_NIEVE_NO_PROFUNDA",
    "TT_TERRENO_HELADO",
    "TT_BARRIZAL",
    "TT_NIEVE_PROFUNDA",
    "TT_TERRENO_CULTIVADO",
    "TT_TERRENO_ELEVADO",
    "TT_TRIGALES",
    "TT_RIO_POCO_PROFUNDO",
    "TT_RIO_PROFUNDO",
    "TT_BARRANCO",
    "TT_PANTANO",
    "TT_CIENAGA",
    "TT_HIERBAS_ALTAS",
    "TT_BOSQUE",
    "TT_INTERIOR",
    "TT_PASO_ESTRECHO",
    "TT_OBSTACULO",
};
} // namespace

int32_t TerrainKindIndex(uint32_t terrain)
{
    if (terrain == 0)
        return 1;
    if (!std::has_single_bit(terrain) || terrain > TT_OBSTACULO)
        return -1;
    // The index is the number of zero bits below the one set: 0x10000 gives 16, TT_BOSQUE.
    return std::countr_zero(terrain);
}

std::string_view TerrainKindName(uint32_t index)
{
    return index < kTerrainKindCount ? kNames[index] : std::string_view();
}

int32_t TerrainKindFromName(std::string_view name)
{
    for (uint32_t i = 0; i < kTerrainKindCount; ++i)
        if (kNames[i] == name)
            return static_cast<int32_t>(i);
    return -1;
}
} // namespace game

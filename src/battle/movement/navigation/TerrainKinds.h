// The battlefield's terrain kinds: one bit each in a sector's terrain word, their names in data files, and
// the passability masks of the troop classes.
#pragma once

#include <cstdint>
#include <string_view>

namespace game
{
enum ETerrainKind : uint32_t
{
    TT_TERRENO_ARIDO = 0x1,
    TT_ZONA_VERDE = 0x2,
    TT_CAMINO = 0x4,
    TT_NIEVE_NO_PROFUNDA = 0x8,
    TT_TERRENO_HELADO = 0x10,
    TT_BARRIZAL = 0x20,
    TT_NIEVE_PROFUNDA = 0x40,
    TT_TERRENO_CULTIVADO = 0x80,
    TT_TERRENO_ELEVADO = 0x100,
    TT_TRIGALES = 0x200,
    TT_RIO_POCO_PROFUNDO = 0x400,
    TT_RIO_PROFUNDO = 0x800,
    TT_BARRANCO = 0x1000,
    TT_PANTANO = 0x2000,
    TT_CIENAGA = 0x4000,
    TT_HIERBAS_ALTAS = 0x8000,
    TT_BOSQUE = 0x10000,
    TT_INTERIOR = 0x20000,
    TT_PASO_ESTRECHO = 0x40000,
    TT_OBSTACULO = 0x80000,
};

inline constexpr uint32_t kTerrainKindCount = 20;

// Passability masks: the terrain bits a mover may enter. Obstacles block through the walkable flag.
inline constexpr uint32_t MASK_ANY = 0xFFFFF;
inline constexpr uint32_t MASK_INFANTRY_CAVALRY = 0xDE7FF;
inline constexpr uint32_t MASK_ARTILLERY = 0xDE3FF;

/// The index of the kind whose bit is the only one set; 1 (TT_ZONA_VERDE) for 0; -1 for several bits or a
/// bit above TT_OBSTACULO.
int32_t TerrainKindIndex(uint32_t terrain);

/// The name of the kind at an index ("TT_BOSQUE"); empty past the last kind.
std::string_view TerrainKindName(uint32_t index);

/// The index of the kind with exactly this name (case-sensitive), or -1.
int32_t TerrainKindFromName(std::string_view name);
} // namespace game

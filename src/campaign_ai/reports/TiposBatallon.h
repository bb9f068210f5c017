// kTiposBatallon: the fixed order of the battalion-kind flags that indexes the military report's arrays.
#pragma once

#include <cstdint>

constexpr uint32_t kNumTiposBatallon = 22;
constexpr uint32_t kNumTiposBarco = 3;

/// Index 0 is 0x10, not 0x1; the flags are those of the troop definitions.
constexpr uint32_t kTiposBatallon[kNumTiposBatallon] = {
    0x10,     0x1,      0x2,    0x4,    0x8,    0x20,   0x80,    0x100,   0x200,   0x400,   0x800,
    0x400000, 0x800000, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000,
};

/// The index of a battalion-kind flag in kTiposBatallon; -1 when the flag is not in the table.
constexpr int32_t GetIndiceTipoBatallon(uint32_t dwFlag)
{
    for (uint32_t i = 0; i < kNumTiposBatallon; ++i)
        if (kTiposBatallon[i] == dwFlag)
            return static_cast<int32_t>(i);
    return -1;
}

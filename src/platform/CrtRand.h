// The C runtime's rand()/srand() as the Windows runtime computes them: the game relies on the 15-bit range
// and on the same sequence on every machine, so the host's rand() is never used.
#pragma once

#include <cstdint>

namespace platform
{
/// One step of the runtime's linear congruential generator.
constexpr uint32_t CrtLcgStep(uint32_t state)
{
    return state * 214013u + 2531011u;
}

/// The 15-bit value a state yields.
constexpr int CrtLcgValue(uint32_t state)
{
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

inline constexpr int kCrtRandMax = 0x7FFF;

/// Next value in 0..32767 of this thread's sequence; each thread starts from state 1.
int CrtRand();

/// Seeds this thread's sequence.
void CrtSrand(uint32_t seed);

/// This thread's whole generator state: seeding with it continues the sequence where it stands.
uint32_t CrtGetState();
} // namespace platform

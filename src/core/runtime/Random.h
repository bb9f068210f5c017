// The game's seeded pseudo-random generator; peers that seed alike and draw alike stay in step.
#pragma once

#include <cstdint>

class CRandom
{
public:
    explicit CRandom(uint32_t seed = 0) : m_uSeed(seed) {}

    bool SetSeed(uint32_t seed);
    uint32_t GetSeed() const { return m_uSeed; }

    /// A value in 0..32767.
    int Next();

    /// Polar method; two draws per attempt. The second value of the pair goes to *second when given.
    float Gaussian(float mean, float deviation, float* second = nullptr);

private:
    uint32_t m_uSeed; ///< the generator's whole state
};

/// Fixed start-up seed, the same on every machine and every run.
inline constexpr uint32_t kRandomStartupSeed = 0x1F2E3D4Cu;

// The one global generator of all game logic (main thread only).
void RandomSetSeed(uint32_t seed);
uint32_t RandomGetSeed();
/// A float in 0.0..1.0, both ends included.
float RandomFloat();
/// An integer in min..max (min <= max); never more than 32767 above min.
int RandomRange(int min, int max);
float RandomGaussian(float mean, float deviation, float* second = nullptr);
CRandom& GetRandom();

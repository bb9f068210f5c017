// One-dimensional value noise: a hashed lattice smoothed over its neighbours and summed over octaves.
#pragma once

#include <cstdint>

/// Noise at lattice point n, averaged with its two neighbours (weights 1/2, 1/4, 1/4); within [-1, 1].
float NoiseSmooth1D(int32_t n);

struct Noise1D
{
    float m_fPersistence = 0.25f; ///< weight factor from one layer to the next
    int32_t m_iOctaves = 4;       ///< layers summed: one fewer than this
    float m_fAmplitude = 1.0f;
    float m_fFrequency = 0.001f;

    /// Back to the defaults above.
    void Init();
    void SetScale(float amplitude, float frequency);
    /// The sum of the layers at x, times the amplitude; 0 with fewer than two octaves.
    float Get(float x) const;
};

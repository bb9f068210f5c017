// Lattice value noise and its layered sum.
#include "core/math/Noise.h"

#include <cmath>

namespace
{
float LatticeNoise(uint32_t k)
{
    const uint32_t mixed = (k << 13) ^ k;
    const uint32_t hashed = (mixed * (mixed * mixed * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
    return 1.0f - static_cast<float>(hashed) / 1073741824.0f;
}

/// Truncation towards zero as the x86 conversion does it: values outside the 32-bit range and NaN give the
/// "integer indefinite" value INT32_MIN instead of undefined behaviour.
int32_t TruncateToInt(float f)
{
    if (!(f >= -2147483648.0f && f < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(f);
}
} // namespace

float NoiseSmooth1D(int32_t n)
{
    // Neighbours wrap around in 32 bits, as the hash itself does.
    const uint32_t k = static_cast<uint32_t>(n);
    return LatticeNoise(k) / 2.0f + LatticeNoise(k - 1u) / 4.0f + LatticeNoise(k + 1u) / 4.0f;
}

void Noise1D::Init()
{
    *this = Noise1D{};
}

void Noise1D::SetScale(float amplitude, float frequency)
{
    m_fAmplitude = amplitude;
    m_fFrequency = frequency;
}

float Noise1D::Get(float x) const
{
    if (m_iOctaves < 2)
        return 0.0f;
    const float v = x * m_fFrequency;
    float sum = 0.0f;
    float multiplier = 1.0f;
    float weight = 1.0f;
    for (int32_t layer = 1; layer < m_iOctaves; ++layer)
    {
        const float f = v * multiplier;
        const int32_t g = TruncateToInt(f);
        const float a = NoiseSmooth1D(g);
        const float b = NoiseSmooth1D(static_cast<int32_t>(static_cast<uint32_t>(g) + 1u));
        sum += (a + (b - a) * (f - static_cast<float>(g))) * weight;
        multiplier *= 2.0f;
        weight *= m_fPersistence;
    }
    return sum * m_fAmplitude;
}

#include "platform/Safeguards.h"

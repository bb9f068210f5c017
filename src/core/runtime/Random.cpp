// The game's linear congruential generator and its global instance.
#include "core/runtime/Random.h"

#include "platform/CrtRand.h"

#include <cmath>

bool CRandom::SetSeed(uint32_t seed)
{
    m_uSeed = seed;
    return true;
}

// Steps the state first and derives the value from the new state, so restoring a seed read with
// GetSeed repeats the draws that followed it.
int CRandom::Next()
{
    m_uSeed = platform::CrtLcgStep(m_uSeed);
    return platform::CrtLcgValue(m_uSeed);
}

float CRandom::Gaussian(float mean, float deviation, float* second)
{
    // Maps a draw of 0..32767 onto -1..1.
    constexpr float kScale = 2.0f / 32767.0f;
    float u = 0.0f;
    float v = 0.0f;
    float r = 0.0f;
    do
    {
        u = static_cast<float>(Next()) * kScale - 1.0f;
        v = static_cast<float>(Next()) * kScale - 1.0f;
        // Points outside the unit circle are redrawn, and 0 would break the logarithm and the
        // division. The number of draws therefore varies, and peers must make the same calls to
        // stay in step.
        r = v * v + u * u;
    } while (r >= 1.0f || r == 0.0f);
    const float factor = std::sqrt(-2.0f * std::log(r) / r) * deviation;
    if (second)
        *second = u * factor + mean;
    return v * factor + mean;
}

namespace
{
CRandom g_random(kRandomStartupSeed);
} // namespace

CRandom& GetRandom()
{
    return g_random;
}

void RandomSetSeed(uint32_t seed)
{
    g_random.SetSeed(seed);
}

uint32_t RandomGetSeed()
{
    return g_random.GetSeed();
}

float RandomFloat()
{
    return static_cast<float>(g_random.Next()) * (1.0f / 32767.0f);
}

// Unsigned arithmetic avoids signed overflow. For -3..3 the span is 7, so a draw of 10 gives
// offset 3 and result 0. Equal bounds still use up one draw.
int RandomRange(int min, int max)
{
    const uint32_t span = static_cast<uint32_t>(max) - static_cast<uint32_t>(min) + 1u;
    const uint32_t draw = static_cast<uint32_t>(g_random.Next());
    // span wraps to 0 only for the full 32-bit range, where every draw fits.
    const uint32_t offset = span == 0 ? draw : draw % span;
    return static_cast<int>(static_cast<uint32_t>(min) + offset);
}

float RandomGaussian(float mean, float deviation, float* second)
{
    return g_random.Gaussian(mean, deviation, second);
}

#include "platform/Safeguards.h"

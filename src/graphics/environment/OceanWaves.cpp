// The wave field: its random generator, its spectrum, its evolution in time and its transforms.
#include "graphics/environment/OceanWaves.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Models a random sea on a 64 x 64 grid of wave numbers and turns it into a patch of heights,
// slopes and sideways displacements for a given time. Setup draws the starting amplitudes from a
// seeded generator, weighted by the wind spectrum, and tabulates wave frequencies and inverse
// lengths. Evolve computes the amplitudes for the requested time straight from those tables, so
// times may come in any order. Transform then overwrites the same grids with their inverse
// transforms, so it needs a fresh Evolve before it.
constexpr float kGravity = 9.81f;
// Floor for the wave number (0, 0), whose length is zero: the divisions stay finite and that wave
// ends up with zero amplitude.
constexpr float kMinWaveNumber = 1e-8f;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

constexpr std::array<uint8_t, 64> BitReversedIndices()
{
    std::array<uint8_t, 64> table{};
    for (uint32_t i = 0; i < 64; ++i)
    {
        // The six index bits are mirrored: 1 (000001) becomes 32 (100000), and 6 (000110) becomes
        // 24 (011000).
        uint32_t j = 0;
        for (uint32_t bit = 0; bit < 6; ++bit)
            j |= ((i >> bit) & 1u) << (5 - bit);
        table[i] = static_cast<uint8_t>(j);
    }
    return table;
}
constexpr std::array<uint8_t, 64> kBitReversed = BitReversedIndices();
} // namespace

void CMersenneTwister::Seed(uint32_t uSeed)
{
    // An odd first word times an odd factor stays odd, so no state word is zero. Seeds 4356 and
    // 4357 give the same sequence.
    m_auState[0] = uSeed | 1u;
    for (uint32_t i = 1; i < 624; ++i)
        m_auState[i] = m_auState[i - 1] * 69069u;
    m_uIndex = 624;
}

void CMersenneTwister::Regenerate()
{
    constexpr uint32_t kUpper = 0x80000000u, kLower = 0x7FFFFFFFu, kMatrix = 0x9908B0DFu;
    for (uint32_t i = 0; i < 624; ++i)
    {
        const uint32_t y = (m_auState[i] & kUpper) | (m_auState[(i + 1) % 624] & kLower);
        // Works in place: from i = 227 on, the word 397 places ahead wraps round to one already
        // renewed in this pass.
        m_auState[i] = m_auState[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) != 0 ? kMatrix : 0u);
    }
    m_uIndex = 0;
}

uint32_t CMersenneTwister::Next()
{
    if (m_uIndex >= 624)
        Regenerate();
    uint32_t y = m_auState[m_uIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

float CMersenneTwister::Uniform()
{
    return static_cast<float>(static_cast<double>(Next()) / 4294967296.0 * 2.0 - 1.0);
}

float PolarNormal(float fMean, float fDeviation, float (*pfnUniform)(void*), void* pSource)
{
    float u = 0.0f, s = 0.0f;
    // s of exactly 0 has no defined result (0 x infinity): it is drawn again, as s of 1 or more is.
    do
    {
        // Two statements fix the order of the draws. Inside one expression it would be
        // unspecified, and the same seed could give different seas.
        u = pfnUniform(pSource);
        const float v = pfnUniform(pSource);
        s = u * u + v * v;
    } while (s >= 1.0f || s == 0.0f);
    // With u = v = 0.5, s is 0.5 and the root about 1.665, so the result is the mean plus 0.833
    // deviations.
    return fMean + fDeviation * u * std::sqrt(-2.0f * std::log(s) / s);
}

float CMersenneTwister::Normal(float fMean, float fDeviation)
{
    return PolarNormal(
        fMean, fDeviation, [](void* p) { return static_cast<CMersenneTwister*>(p)->Uniform(); }, this);
}

void Fft64(int iDirection, float* pRe, float* pIm)
{
    constexpr uint32_t kPoints = 64, kStages = 6;
    for (uint32_t i = 0; i < kPoints; ++i)
    {
        const uint32_t j = kBitReversed[i];
        // Swaps a pair once, from its lower index; without the test the second visit would undo
        // the swap.
        if (j > i)
        {
            std::swap(pRe[i], pRe[j]);
            std::swap(pIm[i], pIm[j]);
        }
    }
    // Cosine and sine of the stage's twiddle step, starting at half a turn and halved after each
    // stage: (-1, 0), then (0, 1), then (0.707, 0.707).
    float c = -1.0f, s = 0.0f;
    uint32_t span = 1;
    for (uint32_t stage = 0; stage < kStages; ++stage)
    {
        const uint32_t half = span;
        span <<= 1;
        float wr = 1.0f, wi = 0.0f;
        for (uint32_t j = 0; j < half; ++j)
        {
            for (uint32_t i = j; i < kPoints; i += span)
            {
                const uint32_t k = i + half;
                const float tr = wr * pRe[k] - wi * pIm[k];
                const float ti = wr * pIm[k] + wi * pRe[k];
                // The difference is written first because it still needs the old value at i.
                pRe[k] = pRe[i] - tr;
                pIm[k] = pIm[i] - ti;
                pRe[i] += tr;
                pIm[i] += ti;
            }
            const float next = wr * c - wi * s;
            wi = wr * s + wi * c;
            wr = next;
        }
        // The half-angle sine must come before c is overwritten, as both formulas use the old
        // cosine. Direction 1 turns the other way through the negated sine.
        s = std::sqrt((1.0f - c) * 0.5f);
        if (iDirection == 1)
            s = -s;
        c = std::sqrt((1.0f + c) * 0.5f);
    }
    if (iDirection == 1)
    {
        for (uint32_t i = 0; i < kPoints; ++i)
        {
            pRe[i] /= 64.0f;
            pIm[i] /= 64.0f;
        }
    }
}

void Fft64x64(int iDirection, SOceanComplex* pGrid)
{
    // Fft64 wants separate real and imaginary arrays, so each row and column is copied out and
    // back. Direction 1 divides by 64 in both passes, 4096 in total.
    float re[kOceanGrid], im[kOceanGrid];
    for (uint32_t row = 0; row < kOceanGrid; ++row)
    {
        SOceanComplex* p = pGrid + row * kOceanGrid;
        for (uint32_t i = 0; i < kOceanGrid; ++i)
        {
            re[i] = p[i].re;
            im[i] = p[i].im;
        }
        Fft64(iDirection, re, im);
        for (uint32_t i = 0; i < kOceanGrid; ++i)
            p[i] = {re[i], im[i]};
    }
    for (uint32_t column = 0; column < kOceanGrid; ++column)
    {
        for (uint32_t i = 0; i < kOceanGrid; ++i)
        {
            re[i] = pGrid[i * kOceanGrid + column].re;
            im[i] = pGrid[i * kOceanGrid + column].im;
        }
        Fft64(iDirection, re, im);
        for (uint32_t i = 0; i < kOceanGrid; ++i)
            pGrid[i * kOceanGrid + column] = {re[i], im[i]};
    }
}

COceanWaves::COceanWaves()
{
    Setup(kOceanDefaultSeed, kOceanDefaultWindAngle, kOceanDefaultWindSpeed, kOceanDefaultAmplitude,
          kOceanDefaultExponent, kOceanDefaultChoppiness, kOceanDefaultSmallWaves);
}

float COceanWaves::PhillipsSpectrum(float kx, float kz) const
{
    const float k = std::max(std::sqrt(kx * kx + kz * kz), kMinWaveNumber);
    const float d = (kx / k) * m_fWindX + (kz / k) * m_fWindZ;
    // d is the cosine between wave and wind. With exponent 2, waves along and against the wind
    // count equally and those across it get nothing. A negative d with a fractional exponent gives
    // NaN, which fails the test below and becomes 0.
    const float directional = m_fExponent == 2.0f ? d * d : std::pow(d, m_fExponent);
    const float kL = k * m_fLargestWave;
    const float kl = k * m_fSmallCutOff;
    // The first exponential term damps long waves, the second short ones. With the defaults, wave
    // (0, 1) has k = 6.283 and kL = 1.64, giving 300 x 0.689 / 1558.5, about 0.133.
    const float value = m_fAmplitude * directional * std::exp(-1.0f / (kL * kL) - kl * kl) / (k * k * k * k);
    // A fractional or odd exponent gives waves against the wind no real amplitude: they get none.
    return value > 0.0f ? value : 0.0f;
}

void COceanWaves::Setup(uint32_t uSeed, float fWindAngle, float fWindSpeed, float fAmplitude, float fExponent,
                        float fChoppiness, float fSmallWaveFactor)
{
    m_fWindX = std::cos(fWindAngle);
    m_fWindZ = std::sin(fWindAngle);
    m_fWindSpeed = fWindSpeed;
    m_fAmplitude = fAmplitude;
    m_fExponent = fExponent;
    m_fChoppiness = fChoppiness;
    m_fSmallWaveFactor = fSmallWaveFactor;
    m_fLargestWave = fWindSpeed * fWindSpeed * 0.101936795f;
    m_fSmallCutOff = m_fLargestWave * fSmallWaveFactor;

    CMersenneTwister random(uSeed);
    // Runs to 32 inclusive, 65 x 65 entries, because HeightAt also reads the opposite wave and
    // that of -32 is 32.
    for (int nz = -32; nz <= 32; ++nz)
    {
        for (int nx = -32; nx <= 32; ++nx)
        {
            // Both numbers are drawn even where the amplitude is zero; skipping draws or
            // reordering the loops would change the sea a seed produces.
            const float g1 = random.Normal(0.0f, 1.0f);
            const float g2 = random.Normal(0.0f, 1.0f);
            const float m = std::sqrt(PhillipsSpectrum(kTwoPi * static_cast<float>(nx),
                                                       kTwoPi * static_cast<float>(nz))) *
                            0.70710677f;
            m_aH0[static_cast<uint32_t>(nz + 32) * kOceanSpectrumSide + static_cast<uint32_t>(nx + 32)] = {
                g2 * m, g1 * m};
        }
    }
    for (int nz = -32; nz < 32; ++nz)
    {
        for (int nx = -32; nx < 32; ++nx)
        {
            const float kx = kTwoPi * static_cast<float>(nx), kz = kTwoPi * static_cast<float>(nz);
            const float k = std::sqrt(kx * kx + kz * kz);
            const uint32_t i = GridIndex(nx, nz);
            m_afInverseLength[i] = 1.0f / std::max(k, kMinWaveNumber);
            // Uses the length without the floor, so the zero wave stands still. Wave (0, 1) gets
            // sqrt(9.81 x 6.283), about 7.85 radians per second.
            m_afOmega[i] = std::sqrt(kGravity * k);
        }
    }
}

SOceanComplex COceanWaves::HeightAt(int nx, int nz, float fSeconds) const
{
    // Adds this wave turned forward by omega t to the conjugate of the opposite wave turned back.
    // Opposite waves within -31 to 31 are therefore conjugates of each other, which is what makes
    // a transformed height real.
    const uint32_t i = GridIndex(nx, nz);
    const SOceanComplex& a = Spectrum(nx, nz);
    const SOceanComplex& b = Spectrum(-nx, -nz);
    const float c = std::cos(m_afOmega[i] * fSeconds);
    const float s = std::sin(m_afOmega[i] * fSeconds);
    return {(a.re + b.re) * c - (a.im + b.im) * s, (a.im - b.im) * c + (a.re - b.re) * s};
}

void COceanWaves::Evolve(float fSeconds)
{
    for (int nz = -32; nz < 32; ++nz)
    {
        const float kz = kTwoPi * static_cast<float>(nz);
        for (int nx = -32; nx < 32; ++nx)
        {
            const float kx = kTwoPi * static_cast<float>(nx);
            const uint32_t i = GridIndex(nx, nz);
            const SOceanComplex h = HeightAt(nx, nz, fSeconds);
            const float hr = h.re, hi = h.im;
            m_aHeight[i] = h;
            // Two real fields share one complex grid: i times kx h for the x slope, plus i times
            // the same for z. One transform then yields x in re and z in im. The displacement is
            // packed likewise with the opposite sign and unit direction; choppiness is not applied
            // here.
            m_aSlope[i] = {-kx * hi - kz * hr, kx * hr - kz * hi};
            const float r = m_afInverseLength[i];
            m_aDisplacement[i] = {kx * r * hi + kz * r * hr, kz * r * hi - kx * r * hr};
        }
    }
}

void COceanWaves::Transform()
{
    Fft64x64(-1, m_aHeight);
    Fft64x64(-1, m_aSlope);
    Fft64x64(-1, m_aDisplacement);
}

void COceanWaves::Step(float fSeconds)
{
    Evolve(fSeconds);
    Transform();
}

void COceanWaves::StepHeights(float fSeconds)
{
    for (int nz = -32; nz < 32; ++nz)
        for (int nx = -32; nx < 32; ++nx)
            m_aHeight[GridIndex(nx, nz)] = HeightAt(nx, nz, fSeconds);
    // Transform is not used here: it would put the finished slope and displacement grids through
    // the inverse a second time.
    Fft64x64(-1, m_aHeight);
}
} // namespace game

// The statistical wave field of the open sea: a wind-shaped spectrum on a 64 x 64 grid of wave numbers,
// advanced in time and turned into a periodic patch of heights, slopes and choppy displacements.
#pragma once

#include <cstdint>

namespace game
{
/// Marsaglia's polar method over a source of uniform numbers in [-1, 1): pairs are drawn until their s lies
/// strictly between 0 and 1; only the first of the pair is used.
float PolarNormal(float fMean, float fDeviation, float (*pfnUniform)(void*), void* pSource);

/// MT19937 with the seeding the spectrum was tuned with (word 0 = seed | 1, then x 69069).
class CMersenneTwister
{
public:
    explicit CMersenneTwister(uint32_t uSeed = 4357) { Seed(uSeed); }
    void Seed(uint32_t uSeed);
    uint32_t Next();
    /// Uniform in [-1, 1).
    float Uniform();
    /// Marsaglia's polar method; only the first of the pair is used.
    float Normal(float fMean, float fDeviation);

private:
    void Regenerate();
    uint32_t m_auState[624] = {};
    uint32_t m_uIndex = 624;
};

inline constexpr uint32_t kOceanGrid = 64;
inline constexpr uint32_t kOceanCells = kOceanGrid * kOceanGrid;
inline constexpr uint32_t kOceanSpectrumSide = kOceanGrid + 1;

struct SOceanComplex
{
    float re = 0.0f;
    float im = 0.0f;
};

/// The radix-2 transform of 64 points in place: direction 1 forward (divided by 64), -1 inverse (unscaled).
void Fft64(int iDirection, float* pRe, float* pIm);
/// Rows of 64-point transforms, then columns, over one 64 x 64 grid.
void Fft64x64(int iDirection, SOceanComplex* pGrid);

class COceanWaves
{
public:
    /// Set up at once with the defaults.
    COceanWaves();

    void Setup(uint32_t uSeed, float fWindAngle, float fWindSpeed, float fAmplitude, float fExponent,
               float fChoppiness, float fSmallWaveFactor);
    /// Evolve then Transform.
    void Step(float fSeconds);
    /// The heights alone of Step, a third of its work; slopes and displacements keep what they were.
    void StepHeights(float fSeconds);
    void Evolve(float fSeconds);
    void Transform();
    float PhillipsSpectrum(float kx, float kz) const;

    /// Index of the wave number (nx, nz), each in [-32, 31], in the 64 x 64 grids.
    static uint32_t GridIndex(int nx, int nz)
    {
        return static_cast<uint32_t>(nz & 63) * kOceanGrid + static_cast<uint32_t>(nx & 63);
    }
    /// The initial spectrum of (nx, nz), each in [-32, 32].
    const SOceanComplex& Spectrum(int nx, int nz) const
    {
        return m_aH0[static_cast<uint32_t>(nz + 32) * kOceanSpectrumSide + static_cast<uint32_t>(nx + 32)];
    }
    /// Grid cell (row, column) of the patch: height in re; x slope in re, z slope in im; x and z
    /// displacement in re and im.
    const SOceanComplex* Heights() const { return m_aHeight; }
    const SOceanComplex* Slopes() const { return m_aSlope; }
    const SOceanComplex* Displacements() const { return m_aDisplacement; }
    float Choppiness() const { return m_fChoppiness; }

private:
    /// The height of wave number (nx, nz) at the time, before the transform.
    SOceanComplex HeightAt(int nx, int nz, float fSeconds) const;

    SOceanComplex m_aH0[kOceanSpectrumSide * kOceanSpectrumSide];
    SOceanComplex m_aHeight[kOceanCells];
    SOceanComplex m_aSlope[kOceanCells];
    SOceanComplex m_aDisplacement[kOceanCells];
    float m_afOmega[kOceanCells] = {};
    float m_afInverseLength[kOceanCells] = {};
    float m_fWindX = 0.0f;
    float m_fWindZ = 0.0f;
    float m_fWindSpeed = 0.0f;
    float m_fLargestWave = 0.0f;
    float m_fSmallCutOff = 0.0f;
    float m_fAmplitude = 0.0f;
    float m_fExponent = 0.0f;
    float m_fChoppiness = 0.0f;
    float m_fSmallWaveFactor = 0.0f;
};

inline constexpr uint32_t kOceanDefaultSeed = 4357;
inline constexpr float kOceanDefaultWindAngle = 1.5707964f;
inline constexpr float kOceanDefaultWindSpeed = 1.6f;
inline constexpr float kOceanDefaultAmplitude = 300.0f;
inline constexpr float kOceanDefaultExponent = 2.0f;
inline constexpr float kOceanDefaultChoppiness = 0.012f;
inline constexpr float kOceanDefaultSmallWaves = 5e-05f;
} // namespace game

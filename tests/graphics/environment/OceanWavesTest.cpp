// The wave field: its generator against the standard MT19937, its transforms' direction and scaling, the
// spectrum's special wave numbers and the same field for the same seed.
#include "graphics/environment/OceanWaves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <vector>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

TEST(OceanWavesTest, TheGeneratorRegeneratesAndTempersAsTheStandardOne)
{
    // The standard engine takes its state as text: the 624 words seeded our way, then the index.
    std::ostringstream state;
    uint32_t word = 4357u | 1u;
    for (int i = 0; i < 624; ++i, word *= 69069u)
        state << word << ' ';
    state << 624;
    std::mt19937 reference;
    std::istringstream(state.str()) >> reference;
    CMersenneTwister random(4357);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(random.Next(), reference()) << "draw " << i;
}

TEST(OceanWavesTest, ANormalDrawWithSZeroDrawsAgain)
{
    // Both uniforms 0 give s = 0, for which the formula is 0 times infinity.
    struct SSource
    {
        std::vector<float> values;
        size_t next = 0;
    } source{{0.0f, 0.0f, 0.5f, 0.0f}};
    const float g = PolarNormal(
        0.0f, 1.0f,
        [](void* p)
        {
            auto* s = static_cast<SSource*>(p);
            return s->values[s->next++];
        },
        &source);
    EXPECT_EQ(source.next, 4u);
    EXPECT_FLOAT_EQ(g, 0.5f * std::sqrt(-2.0f * std::log(0.25f) / 0.25f));
}

std::vector<std::complex<float>> Transform64(int iDirection, std::vector<std::complex<float>> in)
{
    float re[64], im[64];
    for (int i = 0; i < 64; ++i)
    {
        re[i] = in[i].real();
        im[i] = in[i].imag();
    }
    Fft64(iDirection, re, im);
    for (int i = 0; i < 64; ++i)
        in[i] = {re[i], im[i]};
    return in;
}

TEST(OceanWavesTest, TheInverseTransformIsUnscaledAndTurnsForwards)
{
    std::vector<std::complex<float>> delta(64);
    delta[0] = 1.0f;
    for (const auto& value : Transform64(-1, delta))
        EXPECT_NEAR(std::abs(value - std::complex<float>(1.0f, 0.0f)), 0.0f, 1e-6f);

    // Wave number 3 comes back as exp(+i 2 pi 3 x / 64): the inverse direction turns anticlockwise.
    std::vector<std::complex<float>> wave(64);
    wave[3] = 1.0f;
    const auto back = Transform64(-1, wave);
    for (int x = 0; x < 64; ++x)
        EXPECT_NEAR(std::abs(back[x] - std::polar(1.0f, kTwoPi * 3.0f * static_cast<float>(x) / 64.0f)), 0.0f,
                    1e-5f)
            << x;

    // The forward transform divides by 64 and undoes the inverse.
    const auto forward = Transform64(1, back);
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR(std::abs(forward[k] - wave[k]), 0.0f, 1e-5f) << k;
}

TEST(OceanWavesTest, TheGridTransformRunsAlongRowsAndColumns)
{
    // Element (row 1, column 2) is the wave number nz = 1, nx = 2.
    std::vector<SOceanComplex> grid(kOceanCells);
    grid[1 * 64 + 2] = {1.0f, 0.0f};
    Fft64x64(-1, grid.data());
    for (int row : {0, 5, 63})
        for (int column : {0, 7, 40})
        {
            const std::complex<float> expected =
                std::polar(1.0f, kTwoPi * static_cast<float>(2 * column + row) / 64.0f);
            const SOceanComplex& value = grid[row * 64 + column];
            EXPECT_NEAR(value.re, expected.real(), 1e-5f) << row << ", " << column;
            EXPECT_NEAR(value.im, expected.imag(), 1e-5f) << row << ", " << column;
        }
}

TEST(OceanWavesTest, TheSpectrumFollowsTheWindAndVanishesAtWaveNumberZero)
{
    auto waves = std::make_unique<COceanWaves>();
    waves->Setup(kOceanDefaultSeed, 0.0f, 12.0f, 250.0f, 2.0f, 0.012f, 0.00005f);
    EXPECT_EQ(waves->PhillipsSpectrum(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(waves->Spectrum(0, 0).re, 0.0f);
    EXPECT_EQ(waves->Spectrum(0, 0).im, 0.0f);
    // With exponent 2 waves across the wind have none, against it as much as with it.
    EXPECT_EQ(waves->PhillipsSpectrum(0.0f, kTwoPi), 0.0f);
    EXPECT_GT(waves->PhillipsSpectrum(kTwoPi, 0.0f), 0.0f);
    EXPECT_EQ(waves->PhillipsSpectrum(-kTwoPi, 0.0f), waves->PhillipsSpectrum(kTwoPi, 0.0f));

    // A fractional exponent has no real power against the wind: those waves get none rather than NaN.
    waves->Setup(kOceanDefaultSeed, 0.0f, 12.0f, 250.0f, 1.5f, 0.012f, 0.00005f);
    EXPECT_EQ(waves->PhillipsSpectrum(-kTwoPi, 0.0f), 0.0f);
    waves->Step(2.5f);
    for (uint32_t i = 0; i < kOceanCells; ++i)
    {
        ASSERT_TRUE(std::isfinite(waves->Heights()[i].re)) << i;
        ASSERT_TRUE(std::isfinite(waves->Displacements()[i].re)) << i;
        ASSERT_TRUE(std::isfinite(waves->Slopes()[i].im)) << i;
    }
}

TEST(OceanWavesTest, WaveNumberZeroStaysStillAndFinite)
{
    auto waves = std::make_unique<COceanWaves>();
    waves->Evolve(3.0f);
    // Index 0 is n = (0, 0) before the transform.
    EXPECT_EQ(waves->Heights()[0].re, 0.0f);
    EXPECT_EQ(waves->Displacements()[0].re, 0.0f);
    EXPECT_EQ(waves->Displacements()[0].im, 0.0f);
    EXPECT_EQ(waves->Slopes()[0].re, 0.0f);
}

TEST(OceanWavesTest, OneSeedGivesOneField)
{
    auto a = std::make_unique<COceanWaves>();
    auto b = std::make_unique<COceanWaves>();
    b->Setup(kOceanDefaultSeed, kOceanDefaultWindAngle, kOceanDefaultWindSpeed, kOceanDefaultAmplitude,
             kOceanDefaultExponent, kOceanDefaultChoppiness, kOceanDefaultSmallWaves);
    a->Step(1.25f);
    b->Step(1.25f);
    EXPECT_EQ(std::memcmp(a->Heights(), b->Heights(), sizeof(SOceanComplex) * kOceanCells), 0);
    EXPECT_EQ(std::memcmp(a->Slopes(), b->Slopes(), sizeof(SOceanComplex) * kOceanCells), 0);
    EXPECT_EQ(std::memcmp(a->Displacements(), b->Displacements(), sizeof(SOceanComplex) * kOceanCells), 0);

    // The heights alone come out as the whole step's.
    auto c = std::make_unique<COceanWaves>();
    c->StepHeights(1.25f);
    EXPECT_EQ(std::memcmp(a->Heights(), c->Heights(), sizeof(SOceanComplex) * kOceanCells), 0);

    b->Setup(4358, kOceanDefaultWindAngle, kOceanDefaultWindSpeed, kOceanDefaultAmplitude,
             kOceanDefaultExponent, kOceanDefaultChoppiness, kOceanDefaultSmallWaves);
    b->Step(1.25f);
    EXPECT_NE(std::memcmp(a->Heights(), b->Heights(), sizeof(SOceanComplex) * kOceanCells), 0);
}

TEST(OceanWavesTest, TheFieldIsRealAndMoves)
{
    // h0(k) and conj(h0(-k)) make the heights real but for the unpaired highest wave numbers, which are
    // small.
    auto waves = std::make_unique<COceanWaves>();
    waves->Step(0.5f);
    float largest = 0.0f, imaginary = 0.0f;
    std::vector<SOceanComplex> first(waves->Heights(), waves->Heights() + kOceanCells);
    for (uint32_t i = 0; i < kOceanCells; ++i)
    {
        largest = std::max(largest, std::fabs(first[i].re));
        imaginary = std::max(imaginary, std::fabs(first[i].im));
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LT(imaginary, largest * 0.02f);
    waves->Step(1.5f);
    EXPECT_NE(std::memcmp(first.data(), waves->Heights(), sizeof(SOceanComplex) * kOceanCells), 0);
}
} // namespace
} // namespace game

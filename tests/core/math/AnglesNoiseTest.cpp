// Angle wrapping, short-way differences, sector tests and value noise.
#include "core/math/Angles.h"
#include "core/math/Noise.h"

#include "MathExpect.h"

#include <cmath>

TEST(Angles, WrapTwoPiStaysInsideTheRange)
{
    EXPECT_FLOAT_EQ(AngleWrap2Pi(-kHalfPi), 3.0f * kHalfPi);
    EXPECT_FLOAT_EQ(AngleWrap2Pi(7.0f), 7.0f - kTwoPi);
    EXPECT_EQ(AngleWrap2Pi(0.0f), 0.0f);
    EXPECT_EQ(AngleWrap2Pi(kTwoPi), 0.0f);
    EXPECT_EQ(AngleWrap2Pi(-kTwoPi), 0.0f);
    EXPECT_FLOAT_EQ(AngleWrap2Pi(-3.0f * kTwoPi - 1.0f), kTwoPi - 1.0f);
    // A remainder too small to survive adding 2π would land on 2π itself.
    const float tiny = AngleWrap2Pi(-1e-9f);
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, kTwoPi);
}

TEST(Angles, DifferenceTakesTheShortWay)
{
    const struct
    {
        float a, b, expected;
    } cases[] = {
        {0.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, -1.0f},
        {0.1f, kTwoPi - 0.1f, -0.2f}, // across 0, backwards
        {kTwoPi - 0.1f, 0.1f, 0.2f},  // across 0, forwards
        {0.0f, kPi, kPi},             // exactly π stays
        {-3.0f, 3.0f, 6.0f - kTwoPi},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(AngleDifference(c.a, c.b), c.expected, 1e-5f) << c.a << " -> " << c.b;

    EXPECT_VEC3_NEAR(AngleDifference3({0.0f, 0.1f, 6.0f}, {1.0f, kTwoPi, 0.5f}), 1.0f, kTwoPi - 0.1f - kTwoPi,
                     0.5f - 6.0f + kTwoPi);
}

TEST(Angles, IsAngleBetweenSweepsTowardsGrowingHeadings)
{
    const struct
    {
        float a, b, c;
        bool expected;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, true},
        {0.0f, 1.0f, 1.5f, false},
        {0.0f, 1.0f, -0.5f, false},
        {0.0f, 1.0f, 0.0f, true}, // ends included
        {0.0f, 1.0f, 1.0f, true},
        // From 315 to 45 degrees: the short sector through 0.
        {7.0f * kPi / 4.0f, kPi / 4.0f, 0.1f, true},
        {7.0f * kPi / 4.0f, kPi / 4.0f, kPi, false},
        // From 1 back to 0: the long way round, through π.
        {1.0f, 0.0f, 0.5f, false},
        {1.0f, 0.0f, kPi, true},
        {1.0f, 0.0f, -0.5f, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAngleBetween(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
}

TEST(Noise, SmoothedLatticeValues)
{
    // Worked out by hand from the hash in 32-bit integers and single-precision floats.
    EXPECT_FLOAT_EQ(NoiseSmooth1D(0), 0.02754281461238861f);
    EXPECT_FLOAT_EQ(NoiseSmooth1D(1), -0.11022606492042542f);
    EXPECT_FLOAT_EQ(NoiseSmooth1D(1000), 0.10310569405555725f);
    EXPECT_FLOAT_EQ(NoiseSmooth1D(-5), -0.05847372114658356f);
    for (int n = -2000; n < 2000; n += 7)
    {
        const float v = NoiseSmooth1D(n);
        ASSERT_GE(v, -1.0f);
        ASSERT_LE(v, 1.0f);
    }
    // The neighbours of the extreme lattice points wrap around instead of overflowing.
    EXPECT_TRUE(std::isfinite(NoiseSmooth1D(INT32_MAX)));
    EXPECT_TRUE(std::isfinite(NoiseSmooth1D(INT32_MIN)));
}

TEST(Noise, LayersSumToTheExpectedValue)
{
    Noise1D noise;
    EXPECT_EQ(noise.m_fPersistence, 0.25f);
    EXPECT_EQ(noise.m_iOctaves, 4);
    EXPECT_EQ(noise.m_fAmplitude, 1.0f);
    EXPECT_EQ(noise.m_fFrequency, 0.001f);

    // At 0 every layer samples lattice point 0: three layers weighted 1, 1/4, 1/16.
    const float s0 = NoiseSmooth1D(0);
    EXPECT_FLOAT_EQ(noise.Get(0.0f), s0 + s0 * 0.25f + s0 * 0.0625f);

    // Two octaves give one layer, interpolated between lattice points 0 and 1.
    noise.m_iOctaves = 2;
    noise.SetScale(3.0f, 1.0f);
    const float s1 = NoiseSmooth1D(1);
    EXPECT_FLOAT_EQ(noise.Get(0.25f), (s0 + (s1 - s0) * 0.25f) * 3.0f);

    noise.m_iOctaves = 1;
    EXPECT_EQ(noise.Get(0.25f), 0.0f);

    // Beyond the 32-bit range the lattice index saturates rather than overflowing.
    noise.m_iOctaves = 3;
    EXPECT_TRUE(std::isfinite(noise.Get(1e30f)));

    noise.Init();
    EXPECT_EQ(noise.m_iOctaves, 4);
    EXPECT_EQ(noise.m_fFrequency, 0.001f);
}

// The game's generator: its sequence, ranges and Gaussian draws.
#include "core/runtime/Random.h"

#include <gtest/gtest.h>

#include <cmath>

// Pins the generator's exact sequence and checks that the free functions draw from one shared
// state that advances just as a CRandom object does. Tests of the free functions seed that state
// first, because it carries over from one test to the next. Several compare the seed afterwards,
// which shows whether a call consumed draws.
TEST(Random, FromStateZeroTheFirstDrawIs38)
{
    CRandom random(0);
    EXPECT_EQ(random.Next(), 38);
    EXPECT_EQ(random.GetSeed(), 2531011u);
}

TEST(Random, RangeConsumesOneDrawAndStaysInsideTheRange)
{
    RandomSetSeed(7);
    EXPECT_EQ(RandomRange(5, 5), 5);
    CRandom shadow(7);
    shadow.Next();
    EXPECT_EQ(RandomGetSeed(), shadow.GetSeed());

    for (int i = 0; i < 2000; ++i)
    {
        const int value = RandomRange(0, 99999);
        ASSERT_GE(value, 0);
        // A single draw never exceeds 32767, so a range as wide as 0 to 99999 is not covered in
        // full.
        ASSERT_LE(value, 32767);
    }
    EXPECT_EQ(RandomRange(-3, -3), -3);
}

TEST(Random, FloatCoversBothEnds)
{
    CRandom probe(0);
    bool sawZero = false;
    bool sawOne = false;
    // Search the state space for seeds giving the extremes, then check RandomFloat maps them exactly.
    for (uint32_t seed = 0; seed < 2000000 && !(sawZero && sawOne); ++seed)
    {
        probe.SetSeed(seed);
        const int value = probe.Next();
        if ((value == 0 && !sawZero) || (value == 32767 && !sawOne))
        {
            RandomSetSeed(seed);
            const float f = RandomFloat();
            (value == 0 ? sawZero : sawOne) = true;
            EXPECT_EQ(f, value == 0 ? 0.0f : 1.0f);
        }
    }
    EXPECT_TRUE(sawZero && sawOne);
}

TEST(Random, GaussianWithZeroDeviationReturnsTheMean)
{
    RandomSetSeed(99);
    float second = 0.0f;
    EXPECT_EQ(RandomGaussian(3.5f, 0.0f, &second), 3.5f);
    EXPECT_EQ(second, 3.5f);
    // The seed moves even when the deviation is zero, so such a call still shifts the later
    // sequence.
    EXPECT_NE(RandomGetSeed(), 99u);
}

TEST(Random, GeneratorsSeededAlikeStayInStep)
{
    CRandom a(1234);
    CRandom b(1234);
    for (int i = 0; i < 100; ++i)
    {
        float sa = 0.0f;
        float sb = 0.0f;
        ASSERT_EQ(a.Gaussian(0.0f, 1.0f, &sa), b.Gaussian(0.0f, 1.0f, &sb));
        ASSERT_EQ(sa, sb);
        // Comparing a plain draw as well shows that both generators consumed equally many draws
        // for the pair.
        ASSERT_EQ(a.Next(), b.Next());
    }
}

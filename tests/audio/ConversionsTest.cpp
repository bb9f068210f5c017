// The conversions applied when a command reaches a buffer, and the random start offset.
#include "audio/Sound.h"

#include <gtest/gtest.h>

namespace
{
// Pins the number conversions of the sound code with exact expected values. Volume and random
// start offset are table-driven: each row carries its input, its result and a name, and one
// parameterised test runs over every row. Pan, frequency and the string checksum have few cases
// and are checked in plain tests.
struct SVolumeCase
{
    const char* pszName;
    float fVolume;
    int32_t iHundredths;
};

// Lets gtest print a failing row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const SVolumeCase& c)
{
    return out << c.pszName;
}

class VolumeTest : public testing::TestWithParam<SVolumeCase>
{
};

TEST_P(VolumeTest, BecomesHundredthsOfADecibel)
{
    EXPECT_EQ(VolumeToHundredthsDb(GetParam().fVolume), GetParam().iHundredths);
}

// Half volume is 2000 * log10(0.5) = -602.06, cut to -602. The tiny value would come to -12000 and
// is held at the floor of -10000, which also stands in for zero and negative volumes, where no
// logarithm exists.
INSTANTIATE_TEST_SUITE_P(Sound, VolumeTest,
                         testing::Values(SVolumeCase{"Zero", 0.0f, -10000}, SVolumeCase{"Half", 0.5f, -602},
                                         SVolumeCase{"Full", 1.0f, 0}, SVolumeCase{"AboveFull", 2.0f, 0},
                                         SVolumeCase{"Tiny", 1e-6f, -10000},
                                         SVolumeCase{"Negative", -1.0f, -10000}),
                         [](const testing::TestParamInfo<SVolumeCase>& param)
                         { return param.param.pszName; });

TEST(SoundConversions, PanAndFrequencyAreTruncated)
{
    EXPECT_EQ(PanToDirectSound(-1.0f), -10000);
    EXPECT_EQ(PanToDirectSound(1.0f), 10000);
    EXPECT_EQ(PanToDirectSound(0.33333f), 3333);
    EXPECT_EQ(FrequencyToDirectSound(1.0f, 22050), 22050u);
    EXPECT_EQ(FrequencyToDirectSound(1.5f, 44100), 66150u);
    // 0.33333 * 44100 is 14699.85, so rounding instead of truncating would give 14700.
    EXPECT_EQ(FrequencyToDirectSound(0.33333f, 44100), 14699u);
}

struct SOffsetCase
{
    const char* pszName;
    int32_t iRand;
    uint32_t uSize;
    uint32_t uOffset;
};

std::ostream& operator<<(std::ostream& out, const SOffsetCase& c)
{
    return out << c.pszName;
}

class RandomStartTest : public testing::TestWithParam<SOffsetCase>
{
};

TEST_P(RandomStartTest, IsAMultipleOfFourInsideTheSample)
{
    EXPECT_EQ(RandomStartOffset(GetParam().iRand, GetParam().uSize), GetParam().uOffset);
}

// The offset is rand * size / 32767, rounded down to a multiple of four. At 32767 that reaches the
// size itself, so 200000 is held to the last block at 199996. The large case needs a product wider
// than 32 bits: 4294967280 * 32766 / 32767 gives 4294836204, which is 0xFFFDFFEC.
INSTANTIATE_TEST_SUITE_P(
    Sound, RandomStartTest,
    testing::Values(SOffsetCase{"Zero", 0, 200000, 0}, SOffsetCase{"Middle", 16384, 200000, 100000},
                    SOffsetCase{"MaximumUsesTheLastBlock", 32767, 200000, 199996},
                    SOffsetCase{"MaximumOnASizeOfTwoBytesPastABlock", 32767, 1002, 1000},
                    SOffsetCase{"LargeSampleDoesNotOverflow", 32766, 0xFFFFFFF0u, 0xFFFDFFECu},
                    SOffsetCase{"TinySample", 32767, 2, 0}),
    [](const testing::TestParamInfo<SOffsetCase>& param) { return param.param.pszName; });

TEST(SoundConversions, StringCrc32IsTheStandardCrcOfTheBytes)
{
    // This is the published check value of CRC-32 for these nine digits.
    EXPECT_EQ(StringCrc32("123456789"), 0xCBF43926u);
    EXPECT_NE(StringCrc32("Sonidos/a.wav"), StringCrc32("sonidos/a.wav"));
}
} // namespace

// Radians converted into 32-bit headings.
#include "battle/movement/navigation/Angle32.h"

#include <gtest/gtest.h>

#include <limits>

using namespace game;

namespace
{
// A row holds a heading in radians and the signed 32-bit value it must become; the parameterised
// test feeds each row through both the constructor and SetRadians.
struct SAngleCase
{
    const char* name;
    float radians;
    int32_t expected;
};

class Angle32Test : public ::testing::TestWithParam<SAngleCase>
{
};
} // namespace

TEST_P(Angle32Test, TruncatesTowardZeroAndKeepsTheLow32Bits)
{
    const SAngleCase& c = GetParam();
    EXPECT_EQ(Angle32(c.radians).Get(), c.expected);
    // Starting from one radian shows that SetRadians replaces the old heading instead of adding to
    // it.
    Angle32 angle(1.0f);
    EXPECT_EQ(angle.SetRadians(c.radians), c.expected);
    EXPECT_EQ(angle.Get(), c.expected);
}

// A full turn is 2^32 units. Four radians truncate to 2734261102, and less 2^32 that is
// -1560706194; wrapping before truncating would give -1560706193.
INSTANTIATE_TEST_SUITE_P(
    Headings, Angle32Test,
    ::testing::Values(SAngleCase{"Zero", 0.0f, 0}, SAngleCase{"One", 1.0f, 683565275},
                      SAngleCase{"MinusOne", -1.0f, -683565275},
                      SAngleCase{"FloatNearestHalfPi", 1.57079637f, 1073741853},
                      SAngleCase{"Four", 4.0f, -1560706194}, SAngleCase{"MinusFour", -4.0f, 1560706194},
                      SAngleCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
                      SAngleCase{"Infinite", std::numeric_limits<float>::infinity(), 0},
                      SAngleCase{"PastSixtyFourBits", 1e30f, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Angle32SumTest, SumsWrapRoundTheCircle)
{
    const Angle32 threeQuarters(4.71238898f);
    // Unsigned doubling wraps modulo 2^32, so two three-quarter turns leave about half a turn.
    EXPECT_EQ((threeQuarters + threeQuarters).Get(),
              static_cast<int32_t>(2u * static_cast<uint32_t>(threeQuarters.Get())));
    EXPECT_EQ((Angle32(1.0f) - Angle32(1.0f)).Get(), 0);
}

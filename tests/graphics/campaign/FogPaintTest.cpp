// The fog's clearing rule at single points, and the repaint that skips far points against every point
// visited for every texel.
#include "graphics/campaign/FogPaint.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Points around a texel at the origin, the rule's three values and the alpha expected there.
struct SAlphaCase
{
    const char* name;
    std::vector<SFogPoint> points;
    float fD1;
    float fD2;
    float fSat;
    uint8_t expected;
};

std::ostream& operator<<(std::ostream& out, const SAlphaCase& c)
{
    return out << c.name;
}

class FogAlphaTest : public ::testing::TestWithParam<SAlphaCase>
{
};

TEST_P(FogAlphaTest, FollowsTheClearingRule)
{
    const SAlphaCase& c = GetParam();
    SFogRule rule;
    rule.SetDistances(c.fD1, c.fD2, c.fSat);
    EXPECT_EQ(FogAlphaAt(0.0f, 0.0f, c.points.data(), c.points.size(), rule), c.expected);
}

// A point clears fully up to D1 and fades to nothing at D2; the sum is divided by the saturation
// and the alpha cut to a whole number. One near point of 2 gives 255 * 0.5 = 127, a point half way
// 255 * 0.75 = 191. If D2 is not above D1, the fade becomes a hard edge at D1.
INSTANTIATE_TEST_SUITE_P(
    Cases, FogAlphaTest,
    ::testing::Values(SAlphaCase{"OneNearPoint", {{1.0f, 0.0f}}, 2.0f, 6.0f, 2.0f, 127},
                      SAlphaCase{"TwoNearPointsSaturate", {{1.0f, 0.0f}, {0.0f, -1.0f}}, 2.0f, 6.0f, 2.0f, 0},
                      SAlphaCase{"HalfWay", {{0.0f, 4.0f}}, 2.0f, 6.0f, 2.0f, 191},
                      SAlphaCase{"BeyondD2", {{6.0f, 0.0f}}, 2.0f, 6.0f, 2.0f, 255},
                      SAlphaCase{"NoPoints", {}, 2.0f, 6.0f, 2.0f, 255},
                      SAlphaCase{"D2NotAboveD1Within", {{2.0f, 0.0f}}, 3.0f, 1.0f, 2.0f, 127},
                      SAlphaCase{"D2NotAboveD1Beyond", {{3.5f, 0.0f}}, 3.0f, 1.0f, 2.0f, 255},
                      SAlphaCase{"SatZeroIsClear", {}, 2.0f, 6.0f, 0.0f, 0}),
    CaseName<SAlphaCase>);

TEST(FogPaintTest, SkippingFarPointsGivesEveryAlphaOfTheFullLoopWithRowZeroAtMaximumZ)
{
    SFogRule rule;
    rule.SetDistances(20.0f, 60.0f, 1.7f);
    rule.fMinX = -200.0f;
    rule.fMinZ = 50.0f;
    rule.fWidth = 1000.0f;
    rule.fDepth = 700.0f;
    std::vector<SFogPoint> points;
    // A fixed seed and unsigned arithmetic that wraps give the same points on each run and
    // platform.
    uint32_t uSeed = 12345;
    for (int k = 0; k < 60; ++k)
    {
        uSeed = uSeed * 1103515245u + 12345u;
        // Points lie up to 150 outside the fog's area, farther than D2 = 60, so some of them reach
        // no texel while others clear the border from outside.
        const float x = rule.fMinX - 150.0f + static_cast<float>((uSeed >> 8) % 1300u);
        uSeed = uSeed * 1103515245u + 12345u;
        const float z = rule.fMinZ - 150.0f + static_cast<float>((uSeed >> 8) % 1000u);
        points.push_back({x, z});
    }
    const uint32_t width = 67; // not a whole number of blocks
    const uint32_t height = 45;
    // Twelve spare bytes a row make the pitch 280 instead of 268, so a painter that steps by width
    // * 4 would put its rows in the wrong place.
    const uint32_t pitch = width * 4 + 12;
    std::vector<uint8_t> bits(static_cast<size_t>(pitch) * height, 0);
    PaintFog(bits.data(), pitch, width, height, points, rule);
    uint32_t uCleared = 0;
    for (uint32_t i = 0; i < height; ++i)
        for (uint32_t j = 0; j < width; ++j)
        {
            const uint8_t expected = FogAlphaAt(FogTexelX(j, width, rule), FogTexelZ(i, height, rule),
                                                points.data(), points.size(), rule);
            uint32_t texel = 0;
            // Here i counts up from the smallest z while the bitmap begins at the largest, so i =
            // 0 is read from bitmap row 44.
            std::memcpy(&texel, bits.data() + static_cast<size_t>(height - 1 - i) * pitch + j * 4, 4);
            // The alpha is in the top byte and the colour must stay white, whether the texel is
            // cleared or not.
            ASSERT_EQ(texel, (static_cast<uint32_t>(expected) << 24) | 0xFFFFFFu) << i << "," << j;
            uCleared += expected < 255 ? 1 : 0;
        }
    // The layout must exercise both near and far points.
    EXPECT_GT(uCleared, 0u);
    EXPECT_LT(uCleared, width * height);
}
} // namespace
} // namespace game

// The order of display modes: size, then format, then refresh rate; and a whole list sorted with qsort.
#include "render/device/DisplayModeCompare.h"

#include "platform/d3d9/D3D9Types.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Checks the display mode comparison pair by pair, then as the callback of a real sort. Mode
// builds the records, each case is compared in both directions, and the sort test mixes sizes,
// formats and rates in one list.
D3DDISPLAYMODE Mode(UINT w, UINT h, UINT hz, int32_t format)
{
    // The cast lets a case pass a negative format such as -1, which shows that formats compare as
    // signed numbers.
    return {w, h, hz, static_cast<D3DFORMAT>(format)};
}

struct CompareCase
{
    const char* name;
    D3DDISPLAYMODE a;
    D3DDISPLAYMODE b;
    int32_t expected;
};

class DisplayModeOrder : public ::testing::TestWithParam<CompareCase>
{
};

TEST_P(DisplayModeOrder, AnswersAtTheFirstKeyThatDiffers)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(DisplayModeCompare(&c.a, &c.b), c.expected);
    // Swapping the records must flip the sign; a sort relies on this for a consistent order.
    EXPECT_EQ(DisplayModeCompare(&c.b, &c.a), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayModeOrder,
    ::testing::Values(
        CompareCase{"SmallerSizeFirstWhateverFormatAndRate", Mode(800, 600, 85, 23), Mode(1024, 768, 60, 22), -1},
        CompareCase{"HeightAfterWidth", Mode(1024, 600, 60, 22), Mode(1024, 768, 60, 22), -1},
        CompareCase{"FormatBeforeRefresh", Mode(1024, 768, 85, 22), Mode(1024, 768, 60, 23), -1},
        CompareCase{"RefreshLast", Mode(1024, 768, 60, 22), Mode(1024, 768, 75, 22), -1},
        CompareCase{"EqualRecords", Mode(1024, 768, 60, 22), Mode(1024, 768, 60, 22), 0},
        CompareCase{"WidthIsUnsigned", Mode(0x80000000u, 600, 60, 22), Mode(800, 600, 60, 22), 1},
        CompareCase{"FormatIsSigned", Mode(800, 600, 60, -1), Mode(800, 600, 60, 22), -1}),
    CaseName<CompareCase>);

TEST(DisplayModeCompare, SortsAListWithTheCRuntimeSort)
{
    std::vector<D3DDISPLAYMODE> modes = {Mode(1024, 768, 75, 22), Mode(800, 600, 60, 23), Mode(1024, 768, 60, 23),
                                         Mode(1024, 768, 60, 22), Mode(800, 600, 85, 22)};
    std::qsort(modes.data(), modes.size(), sizeof(D3DDISPLAYMODE),
               [](const void* a, const void* b) { return static_cast<int>(DisplayModeCompare(a, b)); });
    // At 800 by 600, format 22 at 85 Hz goes before format 23 at 60 Hz, since the rate counts
    // last.
    const std::vector<D3DDISPLAYMODE> expected = {Mode(800, 600, 85, 22), Mode(800, 600, 60, 23),
                                                  Mode(1024, 768, 60, 22), Mode(1024, 768, 75, 22),
                                                  Mode(1024, 768, 60, 23)};
    ASSERT_EQ(modes.size(), expected.size());
    // A result of 0 means that size, format and rate all match, so it serves as the equality test.
    for (size_t i = 0; i < modes.size(); ++i)
        EXPECT_EQ(DisplayModeCompare(&modes[i], &expected[i]), 0) << i;
    static_assert(sizeof(D3DDISPLAYMODE) == 16);
}
} // namespace

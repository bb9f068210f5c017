// The percentage bar: lengths for values, the vertical bar's fixed bottom, the maximum, and bad maxima.
#include "../../UIFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"

#include <cstdint>
#include <limits>
#include <string>

using PercentBar = CUIC_BarraPorcentaje;

// Drives the bar from a text block: a row supplies the block and a value, BarPicture builds the
// control and sets the value, and the row's numbers are what its size, place and picture must then
// be. The single-case tests below reuse the same calls for what a table cannot show, such as two
// changes in a row. The null objects behind the sprites record what they were told, so the picture
// is checked through State() and not by drawing.
struct SBarLengthCase
{
    const char* pszCase;
    const char* pszBlock;
    uint32_t uValue;
    int32_t iWidth;
    int32_t iHeight;
    int32_t iY;    ///< of the bar picture
    int32_t iVTop; ///< top texel row shown
};

class PercentageBarLengthTest : public UIFixture, public ::testing::WithParamInterface<SBarLengthCase>
{
};

// Length is full length times value over maximum, and blocks without .MAX_VALUE have a maximum of
// 100: 200 * 50 / 100 = 100. The vertical row has 60 * 1 / 3 = 20, so the bar starts at 100 + 60 -
// 20 = 140 and its texture at row 40, which keeps the bottom at 160 and hides the upper part of
// the picture.
TEST_P(PercentageBarLengthTest, BarPicture)
{
    const SBarLengthCase& c = GetParam();
    // Starts as false so that the assertion passes only when Make reports a successful start.
    bool bStarted = false;
    PercentBar* pBar = Make<PercentBar>("UIC_BARRAPORCENTAJE", c.pszBlock, &bStarted);
    ASSERT_TRUE(bStarted);
    EXPECT_EQ(pBar->GetValue(), pBar->GetMaxValue()); // a new bar is full
    pBar->SetValue(c.uValue);
    EXPECT_EQ(pBar->GetWidth(), c.iWidth);
    EXPECT_EQ(pBar->GetHeight(), c.iHeight);
    EXPECT_EQ(pBar->GetY(), c.iY);
    const SNullObjectState* pState = State(pBar->GetBar()->GetSprite());
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->uv.top, c.iVTop);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PercentageBarLengthTest,
    ::testing::Values(
        SBarLengthCase{"HalfOfAHundredIsHalfTheWidth", ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10", 50,
                       100, 10, 0, 0},
        SBarLengthCase{"AboveTheMaximumIsFull", ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10", 150, 200,
                       10, 0, 0},
        SBarLengthCase{"Empty", ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10", 0, 0, 10, 0, 0},
        SBarLengthCase{
            "VerticalKeepsItsBottom",
            ".FORMATO \"VERTICAL\" .SUPERIOR [ .FILE \"pic.png\" ] .Y 100 .SX 8 .SY 60 .MAX_VALUE 3", 1, 8,
            20, 140, 40},
        SBarLengthCase{"MaximumZeroIsAnEmptyBar",
                       ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10 .MAX_VALUE 0", 7, 0, 10, 0, 0}),
    SCaseNameFromPsz());

using PercentageBarTest = UIFixture;

// The block's .PRIORITY goes to the background and the bar takes the next one, 4 and 5 here. Only
// the bar follows the value: 50 * 10 / 100 = 5, while the background stays at 50.
TEST_F(PercentageBarTest, BackgroundSitsBelowTheBar)
{
    PercentBar* pBar = Make<PercentBar>(
        "UIC_BARRAPORCENTAJE",
        ".FONDO [ .FILE \"pic.png\" .U 3 ] .SUPERIOR [ .FILE \"pic.png\" ] .SX 50 .SY 5 .PRIORITY 4");
    ASSERT_TRUE(pBar->IsInit());
    ASSERT_NE(pBar->GetBackground(), nullptr);
    EXPECT_EQ(State(pBar->GetBackground()->GetSprite())->uPriority, 4);
    EXPECT_EQ(State(pBar->GetBar()->GetSprite())->uPriority, 5);
    pBar->SetValue(10);
    EXPECT_EQ(pBar->GetBackground()->GetWidth(), 50);
    EXPECT_EQ(pBar->GetWidth(), 5);
}

TEST_F(PercentageBarTest, MaximumChangesRescaleAndClamp)
{
    PercentBar* pBar =
        Make<PercentBar>("UIC_BARRAPORCENTAJE", ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10");
    pBar->SetValue(80);
    pBar->SetMaxValue(100); // the same maximum changes nothing
    EXPECT_EQ(pBar->GetWidth(), 160);
    // The value 80 no longer fits, so it is cut to 40, and 40 of 40 fills the bar.
    pBar->SetMaxValue(40);
    EXPECT_EQ(pBar->GetValue(), 40u);
    EXPECT_EQ(pBar->GetWidth(), 200);
    pBar->SetMaxValue(0);
    EXPECT_EQ(pBar->GetWidth(), 0);
}

// Both ends would wrap in 32 bits: 10 plus 4294967295 gives 9, and 3 minus 5 gives 4294967294.
TEST_F(PercentageBarTest, IncreaseSaturatesAndDecreaseStopsAtZero)
{
    PercentBar* pBar =
        Make<PercentBar>("UIC_BARRAPORCENTAJE", ".SUPERIOR [ .FILE \"pic.png\" ] .SX 200 .SY 10");
    // The maximum has to be raised first, or the value would be held at 100 and the addition would
    // never come near the 32-bit limit.
    pBar->SetMaxValue(std::numeric_limits<uint32_t>::max());
    pBar->SetValue(10);
    pBar->Increase(std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(pBar->GetValue(), std::numeric_limits<uint32_t>::max());
    pBar->SetValue(3);
    pBar->Decrease(5);
    EXPECT_EQ(pBar->GetValue(), 0u);
}

TEST_F(PercentageBarTest, ABarWithoutItsPictureFails)
{
    // Starts as true, the reverse of the length test, so a Make that left the flag alone would be
    // noticed.
    bool bStarted = true;
    Make<PercentBar>("UIC_BARRAPORCENTAJE", ".SUPERIOR [ .FILE \"missing.png\" ] .SX 20 .SY 10", &bStarted);
    EXPECT_FALSE(bStarted);
}

// The chart: the series kept sorted, its screen points with scale, pan and moves, and the segments clipped at
// the rectangle's top and bottom and handed to the frame's 2-D lines.
#include "../WidgetFixture.h"
#include "render/frame/ThickLines2D.h"
#include "support/CaseNames.h"
#include "ui/widgets/panels/UIC_FuncionGrafica.h"

#include <string>
#include <vector>

namespace
{
using Chart = CUIC_FuncionGrafica;

/// Rectangle (100, 100) to (300, 200), 10 pixels per unit of x and 2 per unit of y, red, 3 pixels thick.
const char* const kChartBlock =
    ".RECUADRO_PINTADO [ .X1 100 .Y1 100 .X2 300 .Y2 200 ] .RELACION_PINTADO [ .X 10.0 "
    ".Y 2.0 ] .COLOR [ .R 255 .G 0 .B 0 ] .THICKNESS 3.0";

// A copy of a line's two ends in screen pixels, which stays valid after the shared line list is
// cleared.
struct SSegment
{
    float ax, ay, bx, by;
};

// The chart adds its segments to a line list shared by the whole process, so the fixture empties
// it before and after each test; otherwise lines left by one test would be counted in the next.
class ChartFixture : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ClearThickLines2D();
    }
    void TearDown() override
    {
        ClearThickLines2D();
        WidgetFixture::TearDown();
    }

    Chart* MakeChart(const std::string& block = kChartBlock)
    {
        Chart* pChart = Make<Chart>("UIC_FUNCIONGRAFICA", block);
        // The null check lets the caller's ASSERT_NE report a failed creation instead of crashing
        // here.
        if (pChart != nullptr)
            pChart->SetActive(true);
        return pChart;
    }

    /// The segments of one step, emptied afterwards.
    static std::vector<SSegment> DrawnOnce(Chart* pChart)
    {
        ClearThickLines2D();
        // Calls the chart directly, not through the tree, so the list holds the lines of this one
        // update.
        pChart->Update();
        std::vector<SSegment> segments;
        for (const SThickLine2D& line : GetThickLines2D())
            segments.push_back({line.a.x, line.a.y, line.b.x, line.b.y});
        ClearThickLines2D();
        return segments;
    }
};

void ExpectSegments(const std::vector<SSegment>& actual, const std::vector<SSegment>& expected)
{
    // Stops before the loop indexes past the shorter list. The comparison goes by position, so the
    // order of segments and of their ends matters.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR(actual[i].ax, expected[i].ax, 1e-3f) << i;
        EXPECT_NEAR(actual[i].ay, expected[i].ay, 1e-3f) << i;
        EXPECT_NEAR(actual[i].bx, expected[i].bx, 1e-3f) << i;
        EXPECT_NEAR(actual[i].by, expected[i].by, 1e-3f) << i;
    }
}

// Values are in chart units and the expected ends in screen pixels.
struct SClipCase
{
    const char* pszCase;
    std::vector<TValorXY> values;
    std::vector<SSegment> expected; ///< upper end first
};

class ChartClipTest : public ChartFixture, public ::testing::WithParamInterface<SClipCase>
{
};

TEST_P(ChartClipTest, SegmentsInTheBand)
{
    const SClipCase& c = GetParam();
    Chart* pChart = MakeChart();
    ASSERT_NE(pChart, nullptr);
    // With this block x becomes 100 + 10x and y becomes 200 - 2y, so the value (0, 10) lands at
    // (100, 180).
    pChart->SetValues(c.values);
    ExpectSegments(DrawnOnce(pChart), c.expected);
}

// CutAtTheBottom runs from (100, 180) to (110, 280) and meets y = 200 a fifth of the way, at x =
// 102. CutAtBothEdges runs from (100, 80) to (110, 220) and loses a seventh of its length at each
// end, 10/7 pixels of x.
INSTANTIATE_TEST_SUITE_P(
    Values, ChartClipTest,
    ::testing::Values(
        SClipCase{"Inside", {{0, 10}, {1, 20}}, {{110, 160, 100, 180}}},
        SClipCase{"CutAtTheBottom", {{0, 10}, {1, -40}}, {{100, 180, 102, 200}}},
        SClipCase{"CutAtBothEdges", {{0, 60}, {1, -10}}, {{100 + 10.0f / 7, 100, 110 - 10.0f / 7, 200}}},
        SClipCase{"AboveTheTop", {{0, 60}, {1, 70}, {2, 80}}, {}},
        SClipCase{"BelowTheBottom", {{0, -10}, {1, -20}}, {}},
        SClipCase{"RepeatedValuesDrawNoZeroLengthQuad",
                  {{0, 10}, {0, 10}, {1, 10}, {1, 10}},
                  {{100, 180, 110, 180}}},
        SClipCase{"EdgesLeftAndRightDoNotClip", {{-5, 10}, {30, 10}}, {{50, 180, 400, 180}}},
        SClipCase{"OneValue", {{0, 10}}, {}}),
    SCaseNameFromPsz());

using ChartTest = ChartFixture;

TEST_F(ChartTest, ValuesAreSortedStablyAndDrawnLeftToRight)
{
    Chart* pChart = MakeChart();
    ASSERT_NE(pChart, nullptr);
    // Two values share x = 1, and (1, 0) must stay ahead of (1, 10). Swapping them would change
    // the segments, not just the order of the values.
    pChart->SetValues({{2, 10}, {1, 0}, {0, 0}, {1, 10}});
    const std::vector<TValorXY>& values = pChart->GetValues();
    ASSERT_EQ(values.size(), 4u);
    const int32_t expected[4][2] = {{0, 0}, {1, 0}, {1, 10}, {2, 10}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(values[i].x, expected[i][0]);
        EXPECT_EQ(values[i].y, expected[i][1]);
    }
    // The two values at x = 1 give a vertical segment, listed from its upper end; level segments
    // run left to right.
    ExpectSegments(DrawnOnce(pChart), {{100, 200, 110, 200}, {110, 180, 110, 200}, {110, 180, 120, 180}});
    // Bound once and read twice: empty after DrawnOnce, then filled by the next Update.
    const std::vector<SThickLine2D>& lines = GetThickLines2D();
    EXPECT_TRUE(lines.empty());
    pChart->Update();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].uColour, 0xFFFF0000u);
    EXPECT_FLOAT_EQ(lines[0].fThickness, 3.0f);
}

TEST_F(ChartTest, PanningAndMovingShiftThePointsOnly)
{
    Chart* pChart = MakeChart();
    ASSERT_NE(pChart, nullptr);
    pChart->SetValues({{0, 10}, {3, 20}});
    // One unit of pan is 10 pixels, so the points move from 100 and 130 to 110 and 140 while the
    // stored values stay as they were.
    pChart->SetInitPosX(pChart->GetInitPosX() + 1);
    EXPECT_FLOAT_EQ(pChart->GetPoints()[0].x, 110.0f);
    EXPECT_FLOAT_EQ(pChart->GetPoints()[1].x, 140.0f);
    EXPECT_EQ(pChart->GetValues()[1].x, 3);
    // Each call adds to the position, so two calls move the rectangle by (20, 10), and the first
    // point goes from (110, 180) to (130, 190).
    pChart->SetPosition(10, 5);
    pChart->SetPosition(10, 5);
    EXPECT_EQ(pChart->GetRect()[0], 120);
    EXPECT_EQ(pChart->GetRect()[1], 110);
    EXPECT_EQ(pChart->GetRect()[2], 320);
    EXPECT_EQ(pChart->GetRect()[3], 210);
    EXPECT_FLOAT_EQ(pChart->GetPoints()[0].x, 130.0f);
    EXPECT_FLOAT_EQ(pChart->GetPoints()[0].y, 190.0f);
}

TEST_F(ChartTest, OnlyAnActiveRunningChartDraws)
{
    Chart* pChart = MakeChart();
    ASSERT_NE(pChart, nullptr);
    pChart->SetValues({{0, 10}, {1, 20}});
    pChart->SetActive(false);
    EXPECT_TRUE(DrawnOnce(pChart).empty());
    pChart->SetActive(true);
    pChart->Suspend();
    EXPECT_TRUE(DrawnOnce(pChart).empty());
    pChart->Resume();
    // Drawn by the tree's walk, once per step.
    Step();
    EXPECT_EQ(GetThickLines2D().size(), 1u);
}

TEST_F(ChartTest, DefaultsAreTheWholeScreenInYellow)
{
    Chart* pChart = MakeChart(".INIT_Y 0");
    ASSERT_NE(pChart, nullptr);
    pChart->SetValues({{0, 0}, {1, 1}});
    EXPECT_EQ(pChart->GetRect()[2], 1024);
    // Without a rectangle or scale, the value 1 lies one pixel above the bottom edge at 768.
    EXPECT_FLOAT_EQ(pChart->GetPoints()[1].y, 767.0f);
    pChart->Update();
    ASSERT_EQ(GetThickLines2D().size(), 1u);
    EXPECT_EQ(GetThickLines2D()[0].uColour, 0xFFFFFF00u);
    EXPECT_FLOAT_EQ(GetThickLines2D()[0].fThickness, 1.0f);
}
} // namespace

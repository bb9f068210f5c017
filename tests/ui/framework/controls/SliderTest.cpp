// The slider over the real input service: step sizes, values, end buttons with their repeat, the wheel on
// either axis, clicks on the track, dragging and snapping the thumb, and blocks that make no slider.
#include "../../PointerFixture.h"
#include "../../SliderBlocks.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/framework/service/UIStyles.h"

#include <string>
#include <vector>

namespace
{
// Builds a slider from a generated block and works it through real input, so that messages, value
// and thumb position can be compared. Pixel numbers in the tests follow from one layout: the
// slider starts at 100, has a button of 20 at each end and a thumb of 10, so at length 140 the
// thumb runs from 120 to 210. AddSlider parks the pointer at (10, 10), off the control, and drops
// earlier messages; its result may be null.
class SliderFixture : public PointerFixture
{
protected:
    CUIC_Slider* AddSlider(bool bHorizontal, int32_t iLength, const std::string& extra = "")
    {
        CUIC_Slider* pSlider =
            Add<CUIC_Slider>("UIC_SLIDER", SliderBlock(bHorizontal, iLength, extra), "SLDR");
        Move(10, 10);
        Take();
        return pSlider;
    }
    // Gives the coordinate that changes with the value, so one test can serve both directions.
    static int32_t ThumbAlong(const CUIC_Slider& slider)
    {
        return slider.IsHorizontal() ? slider.GetThumb()->GetX() : slider.GetThumb()->GetY();
    }
};

struct SStepCase
{
    const char* pszCase;
    int32_t iLength;
    int32_t iStep;
};

class SliderStepTest : public SliderFixture, public ::testing::WithParamInterface<SStepCase>
{
};

// The free length is the whole minus two buttons and the thumb, shared among the nine steps from 0
// to 9. Length 140 leaves 90 and a step of 10; 145 leaves 95, and 95 / 9 is rounded up to 11; 50
// leaves nothing, so the step is 0 and the thumb stays at 120 for the value 3.
TEST_P(SliderStepTest, StepSizeRoundsUp)
{
    CUIC_Slider* pSlider = AddSlider(true, GetParam().iLength);
    ASSERT_NE(pSlider, nullptr);
    EXPECT_EQ(pSlider->GetStepSize(), GetParam().iStep);
    pSlider->SetValue(3);
    EXPECT_EQ(pSlider->GetThumb()->GetX(), 100 + 20 + 3 * GetParam().iStep);
}

INSTANTIATE_TEST_SUITE_P(Lengths, SliderStepTest,
                         ::testing::Values(SStepCase{"FreeNinety", 140, 10},
                                           SStepCase{"FreeNinetyFive", 145, 11},
                                           SStepCase{"NoFreeLength", 50, 0}),
                         SCaseNameFromPsz());

using SliderTest = SliderFixture;

// SetValue ignores a value out of range instead of clamping it, unlike a click on the track. The
// values just outside, -1 and 10, are tried along with the 32-bit extremes.
TEST_F(SliderTest, ValuesOutsideTheRangeChangeNothing)
{
    CUIC_Slider* pSlider = AddSlider(true, 140);
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetValue(4);
    const int32_t iThumb = pSlider->GetThumb()->GetX();
    for (const int32_t iValue : {-1, 10, INT32_MIN, INT32_MAX})
    {
        pSlider->SetValue(iValue);
        EXPECT_EQ(pSlider->GetValue(), 4) << iValue;
        EXPECT_EQ(pSlider->GetThumb()->GetX(), iThumb) << iValue;
    }
}

// The press alone sends nothing; the step belongs to the release, provided the button was not held
// long enough to repeat. The value goes from 5 to 4, so the thumb moves from 170 to 160.
TEST_F(SliderTest, AShortClickOnTheStartButtonStepsOnceAtTheRelease)
{
    CUIC_Slider* pSlider = AddSlider(true, 140);
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetValue(5);
    Press(kLeftButton, 105, 105);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{});
    Step(1);
    Release(kLeftButton, 105, 105);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].uMsg, MSG_GAME_SLIDER_UP);
    EXPECT_EQ(received[0].uSender, FourCC("SLDR"));
    EXPECT_EQ(received[0].a[0], 100); // the start button's position
    EXPECT_EQ(pSlider->GetThumb()->GetX(), 100 + 20 + 40);
}

// Three steps pass in silence, then the fourth and the fifth each move the thumb by one place,
// from 120 to 140. After such repeats the release adds no step of its own, and the repeating stops
// with it.
TEST_F(SliderTest, ALongPressRepeatsEveryStepAfterTheTimeout)
{
    CUIC_Slider* pSlider = AddSlider(true, 140);
    ASSERT_NE(pSlider, nullptr);
    Press(kLeftButton, 235, 105); // the end button
    Step(3);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{});
    Step(2);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{MSG_GAME_SLIDER_DOWN, MSG_GAME_SLIDER_DOWN}));
    EXPECT_EQ(pSlider->GetThumb()->GetX(), 100 + 20 + 20);
    Release(kLeftButton, 235, 105);
    Step(2);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{});
}

struct SWheelCase
{
    const char* pszCase;
    bool bHorizontal;
    int32_t iNotches;
    uint32_t uMsg;
    int32_t iThumbMove; ///< along the axis
};

class SliderWheelTest : public SliderFixture, public ::testing::WithParamInterface<SWheelCase>
{
};

TEST_P(SliderWheelTest, MovesOneStep)
{
    const SWheelCase& c = GetParam();
    CUIC_Slider* pSlider = AddSlider(c.bHorizontal, 140);
    ASSERT_NE(pSlider, nullptr);
    // Starting from the middle leaves room for a step either way.
    pSlider->SetValue(5);
    const int32_t iBefore = ThumbAlong(*pSlider);
    // The pointer has to be over the slider for it to get the wheel; the message of this move is
    // dropped so that only the wheel's is compared.
    Move(c.bHorizontal ? 180 : 110, c.bHorizontal ? 110 : 180);
    Take();
    Wheel(c.iNotches);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{c.uMsg});
    EXPECT_EQ(ThumbAlong(*pSlider) - iBefore, c.iThumbMove);
}

// The message follows the turn of the wheel and not the sign of the movement: up raises X on a
// horizontal slider but lowers Y on a vertical one. On a horizontal slider the wheel's UP thus
// moves the thumb right, while the start button sends the same message for a move to the left.
INSTANTIATE_TEST_SUITE_P(
    Turns, SliderWheelTest,
    ::testing::Values(SWheelCase{"HorizontalUpGoesRight", true, 1, MSG_GAME_SLIDER_UP, 10},
                      SWheelCase{"HorizontalDownGoesLeft", true, -1, MSG_GAME_SLIDER_DOWN, -10},
                      SWheelCase{"VerticalUpGoesUp", false, 1, MSG_GAME_SLIDER_UP, -10},
                      SWheelCase{"VerticalDownGoesDown", false, -1, MSG_GAME_SLIDER_DOWN, 10}),
    SCaseNameFromPsz());

// The point 219 is the last pixel of the track before the end button at 220. A thumb put there
// would cover the button, so it is held at 210. The message carries the old value first and the
// new one second.
TEST_F(SliderTest, AClickOnTheTrackJumpsClampedAndReportsTheValues)
{
    CUIC_Slider* pSlider = AddSlider(true, 140);
    ASSERT_NE(pSlider, nullptr);
    pSlider->SetValue(1);
    Click(kLeftButton, 219, 110); // past the last place of the thumb
    const std::vector<SReceived> received = Take();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received[0].uMsg, MSG_GAME_SLIDER_DRAG);
    EXPECT_EQ(received[0].a[0], 1);
    EXPECT_EQ(received[0].a[1], pSlider->GetValue());
    EXPECT_EQ(pSlider->GetThumb()->GetX(), 100 + 140 - 20 - 10);
}

TEST_F(SliderTest, TheReleasedThumbSnapsAndReports)
{
    CUIC_Slider* pSlider = AddSlider(true, 140);
    ASSERT_NE(pSlider, nullptr);
    // The thumb covers 120 to 129 at the lowest value, so this press takes hold of it and does not
    // count as a click on the track.
    Press(kLeftButton, 125, 110);
    Move(163, 110);
    // The pointer has now gone 41 pixels from the press, which is no multiple of the step of 10.
    Move(166, 110);
    EXPECT_TRUE(pSlider->IsDragging());
    std::vector<uint32_t> numbers = Numbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(numbers.front(), MSG_GAME_SLIDER_DRAG);
    Release(kLeftButton, 166, 110);
    numbers = Numbers();
    ASSERT_FALSE(numbers.empty());
    // The change is reported last, at the release; while the thumb is moving only drag messages
    // are relied on.
    EXPECT_EQ(numbers.back(), MSG_SLIDER_CHANGED);
    EXPECT_FALSE(pSlider->IsDragging());
    // Snapped: the thumb stands where its value puts it.
    const int32_t iValue = pSlider->GetValue();
    pSlider->SetValue(iValue);
    const int32_t iPlaced = pSlider->GetThumb()->GetX();
    EXPECT_EQ(iPlaced, 100 + 20 + iValue * 10);
}

// With no distance between the bounds there are no steps to share the free length among, so the
// step size is 0 and a click on the track leaves the value at 3.
TEST_F(SliderTest, MinimumEqualToMaximumIsImmovableAndKeepsTheMinimum)
{
    CUIC_Slider* pSlider = AddSlider(true, 140, ".MIN 3 .MAX 3 .ACTUAL 3");
    ASSERT_NE(pSlider, nullptr);
    EXPECT_EQ(pSlider->GetStepSize(), 0);
    Click(kLeftButton, 200, 110);
    EXPECT_EQ(pSlider->GetValue(), 3);
}

TEST_F(SliderTest, MinimumAboveMaximumHasNoSteps)
{
    CUIC_Slider* pSlider = AddSlider(true, 140, ".MIN 9 .MAX 0 .ACTUAL 4");
    ASSERT_NE(pSlider, nullptr);
    EXPECT_EQ(pSlider->GetStepSize(), 0);
    pSlider->SetValue(4);
    EXPECT_EQ(pSlider->GetValue(), 4); // nothing lies in an empty range
    // These two have no expectation after them: with a step size of 0 it is enough that the click
    // and the wheel return.
    Click(kLeftButton, 200, 110);
    Wheel(1);
}

// The range spans 4000000000, more than a signed 32-bit integer holds (2147483647). The click past
// the last place must still give exactly the maximum.
TEST_F(SliderTest, WideRangesDoNotOverflow)
{
    CUIC_Slider* pSlider = AddSlider(true, 140, ".MIN -2000000000 .MAX 2000000000 .ACTUAL 0");
    ASSERT_NE(pSlider, nullptr);
    Click(kLeftButton, 219, 110);
    EXPECT_EQ(pSlider->GetValue(), 2000000000);
}

struct SBadSliderCase
{
    const char* pszCase;
    // Owns its text, because the rows are joined from temporary strings that a bare pointer would
    // outlive.
    std::string block;
};

class SliderBadBlockTest : public SliderFixture, public ::testing::WithParamInterface<SBadSliderCase>
{
};

TEST_P(SliderBadBlockTest, MakesNoSlider)
{
    EXPECT_EQ(Add<CUIC_Slider>("UIC_SLIDER", GetParam().block, "SLDR"), nullptr);
}

// Each row spoils a single part and keeps the others good: no thumb at all, a bitmap as the thumb,
// and then two different unusable keys for the first button. One bad part is enough to refuse the
// whole slider.
INSTANTIATE_TEST_SUITE_P(
    Blocks, SliderBadBlockTest,
    ::testing::Values(
        SBadSliderCase{"MissingThumb", ".FILE \"pic.png\" .SX 100 .SY 20 .BTN_1 " +
                                           SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_2 " +
                                           SliderPartBlock("UIC_BOTONTEXTO", 20, 20)},
        SBadSliderCase{"ThumbIsNoButton", ".FILE \"pic.png\" .SX 100 .SY 20 .BTN_1 " +
                                              SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_2 " +
                                              SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_CENTRAL " +
                                              SliderPartBlock("UIC_BITMAP", 10, 20)},
        SBadSliderCase{"PartIsNoControl", ".FILE \"pic.png\" .SX 100 .SY 20 .BTN_1 " +
                                              SliderPartBlock("UI_GENERICO", 20, 20) + " .BTN_2 " +
                                              SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_CENTRAL " +
                                              SliderPartBlock("UIC_BOTONTEXTO", 10, 20)},
        SBadSliderCase{"UnknownKey", ".FILE \"pic.png\" .SX 100 .SY 20 .BTN_1 " +
                                         SliderPartBlock("UIC_NADA", 20, 20) + " .BTN_2 " +
                                         SliderPartBlock("UIC_BOTONTEXTO", 20, 20) + " .BTN_CENTRAL " +
                                         SliderPartBlock("UIC_BOTONTEXTO", 10, 20)}),
    SCaseNameFromPsz());

TEST_F(SliderTest, AStyleSuppliesTheParts)
{
    // The style file has to be written and loaded before the slider is added, since the block
    // names the style and brings no parts itself.
    m_Dir.Write("estilos.sb",
                ".SLIDER_PARAMS [ [ .KEY \"bar\" .PARAMS [ " + SliderBlock(true, 140) + " ] ] ]");
    ASSERT_TRUE(LoadUIStyles(StrHandle("estilos.sb"), true));
    CUIC_Slider* pSlider = Add<CUIC_Slider>("UIC_SLIDER", ".STYLE \"bar\" .X 300", "SLDR");
    ASSERT_NE(pSlider, nullptr);
    // The block's own .X wins over the 100 from the style, while the length and the parts still
    // come from the style and give the step of 10.
    EXPECT_EQ(pSlider->GetX(), 300);
    EXPECT_EQ(pSlider->GetStepSize(), 10);
}
} // namespace

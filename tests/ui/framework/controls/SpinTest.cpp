// Spins over the real input service: clicks, held buttons and their repeat pace, typed values, bounds and
// the blocks that make no spin.
#include "../../PointerFixture.h"
#include "app/input/InputManager.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Spin.h"

#include <SDL.h>

namespace
{
/// The box at (100, 100) of 60 by 20, "+" at (170, 100) and "-" at (180, 100), each 8 by 16.
std::string SpinBlock(const std::string& extra)
{
    // Child positions count from the spin's own corner, so .X 70 lands at 170 on the screen. The
    // extra keys come first and belong to the spin itself, not to a child.
    return extra + " .X 100 .Y 100 .EDIT [ .X 0 .Y 0 .SX 60 .SY 20 .SIMPLE TRUE ] "
                   ".BTN_UP [ .TEXT \"+\" .X 70 .Y 0 ] .BTN_DOWN [ .TEXT \"-\" .X 80 .Y 0 ]";
}
} // namespace

class SpinFixture : public PointerFixture
{
protected:
    // The pointer is parked away from the buttons and earlier messages are dropped, so tests count
    // only their own. Null is passed on to the caller when the block makes no spin.
    CUIC_Spin* AddSpin(const std::string& extra)
    {
        auto* pSpin = Add<CUIC_Spin>("UIC_SPIN", SpinBlock(extra), "SPIN");
        Move(10, 10);
        Take();
        return pSpin;
    }
    // Reads the text in the box and not the number behind it, so a test can tell whether the two
    // agree.
    std::u16string Shown(CUIC_Spin* pSpin) { return pSpin->GetEditBox()->GetEditText(); }
};

// Up takes the value from 0 to 5 and down takes it back to 0, one increment per click. Each click
// sends a single message 41 from the spin; the buttons' own messages do not get out.
TEST_F(SpinFixture, AShortClickStepsOnceAndReportsAChange)
{
    CUIC_Spin* pSpin = AddSpin(".INCREMENTO 5");
    ASSERT_NE(pSpin, nullptr);
    EXPECT_EQ(Shown(pSpin), u"0");
    Move(172, 105);
    Click(kLeftButton, 172, 105);
    EXPECT_EQ(pSpin->GetValue(), 5);
    EXPECT_EQ(Shown(pSpin), u"5");
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].uMsg, 41u);
    EXPECT_EQ(received[0].uSender, FourCC("SPIN"));
    Move(182, 105);
    Click(kLeftButton, 182, 105);
    EXPECT_EQ(pSpin->GetValue(), 0);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{41});
}

struct SRepeatCase
{
    const char* pszCase;
    int32_t iTimeOut;
    uint32_t uSteps;
    int32_t iExpected; ///< the value after the release
};

class SpinRepeat : public SpinFixture, public ::testing::WithParamInterface<SRepeatCase>
{
};

// The value after the release is the repeats plus one, because the release over the button steps
// too. However many repeats there were, message 41 comes once. The maximum of 1000 keeps the bound
// from cutting the count short.
TEST_P(SpinRepeat, AHeldButtonRepeatsAtItsPace)
{
    CUIC_Spin* pSpin = AddSpin(".MAX 1000 .TIMEOUT " + std::to_string(GetParam().iTimeOut));
    ASSERT_NE(pSpin, nullptr);
    Move(172, 105);
    Press(kLeftButton, 172, 105);
    Step(GetParam().uSteps);
    Release(kLeftButton, 172, 105);
    EXPECT_EQ(pSpin->GetValue(), GetParam().iExpected);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{41});
}

// The timeout is not simply the number of steps between repeats. With 0 or 3 each step repeats, so
// 4 steps give 4 + 1 = 5. With 8 there are two repeats in 16 steps, yet 10 needs only 12 steps for
// two, one every sixth.
INSTANTIATE_TEST_SUITE_P(Spin, SpinRepeat,
                         ::testing::Values(SRepeatCase{"Timeout4For10Steps", 4, 10, 3},
                                           SRepeatCase{"Timeout3EveryStep", 3, 5, 6},
                                           SRepeatCase{"Timeout0EveryStep", 0, 4, 5},
                                           SRepeatCase{"Timeout8Every8th", 8, 16, 3},
                                           SRepeatCase{"Timeout10Every6th", 10, 12, 3}),
                         SCaseNameFromPsz());

// Message 41 is sent although the value stays at 3, so a receiver should compare values if it
// needs to know about a real change.
TEST_F(SpinFixture, AtTheMaximumAClickStillReports)
{
    CUIC_Spin* pSpin = AddSpin(".MAX 3 .ACTUAL 3");
    ASSERT_NE(pSpin, nullptr);
    Move(172, 105);
    Click(kLeftButton, 172, 105);
    EXPECT_EQ(pSpin->GetValue(), 3);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{41});
}

// Lifting the button elsewhere cancels the step that the release would have made, but the message
// is still sent.
TEST_F(SpinFixture, AReleaseOutsideStepsNothing)
{
    CUIC_Spin* pSpin = AddSpin("");
    ASSERT_NE(pSpin, nullptr);
    Move(172, 105);
    Press(kLeftButton, 172, 105);
    Move(400, 400);
    Release(kLeftButton, 400, 400);
    EXPECT_EQ(pSpin->GetValue(), 0);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{41});
}

TEST_F(SpinFixture, TypedValuesAreSaturatedThenClamped)
{
    CUIC_Spin* pSpin = AddSpin(".MIN -5");
    ASSERT_NE(pSpin, nullptr);
    // Typing appends to the shown value, so each entry starts from an empty box.
    const auto type = [this, pSpin](std::u16string_view text)
    {
        pSpin->GetEditBox()->ClearText();
        Click(kLeftButton, 110, 110);
        // Characters go in as text input, apart from key events; only Return below is a key, and
        // it makes the spin take over the typed text.
        for (char16_t c : text)
            GetInputManager().InputOnChar(c);
        Key(true, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
    };
    // The default maximum is 99, and the box is rewritten with the clamped number, so value and
    // text agree again.
    type(u"150");
    EXPECT_EQ(pSpin->GetValue(), 99);
    EXPECT_EQ(Shown(pSpin), u"99");
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{41});
    // SetValue clamps to the nearer bound, here -5, where the slider's would ignore the call.
    pSpin->SetValue(-100);
    EXPECT_EQ(Shown(pSpin), u"-5");
    type(u"x7");
    EXPECT_EQ(pSpin->GetValue(), 7);
}

// Reading stops at the first character that is no digit, and text without a number gives 0.
// Numbers too large stick at the 32-bit limits; 2147483648 is the first one above. The lowest
// value is written as a subtraction because its digits alone do not fit an int.
TEST(SpinParse, ReadsSignAndDigitsSaturating)
{
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"-12abc"), -12);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"+7"), 7);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u""), 0);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"abc"), 0);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"99999999999999999999"), 2147483647);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"-99999999999999999999"), -2147483647 - 1);
    EXPECT_EQ(CUIC_Spin::ParseNumber(u"2147483648"), 2147483647);
}

// The bounds are applied when the value changes and not at creation. Three idle steps leave 500
// alone; the click makes 501 of it, which is cut to 99.
TEST_F(SpinFixture, AStartValueOutsideTheBoundsShowsUntilTheFirstChange)
{
    CUIC_Spin* pSpin = AddSpin(".ACTUAL 500");
    ASSERT_NE(pSpin, nullptr);
    EXPECT_EQ(Shown(pSpin), u"500");
    Step(3);
    EXPECT_EQ(pSpin->GetValue(), 500);
    Move(172, 105);
    Click(kLeftButton, 172, 105);
    EXPECT_EQ(pSpin->GetValue(), 99);
}

// The spin passes its focus on to a child: the edit box by default, which starts editing as soon
// as the spin has the focus. Choosing the up button ends the editing, and losing the focus leaves
// no child chosen.
TEST_F(SpinFixture, TheFocusGoesToTheEditBoxFirstThenToTheChildAsked)
{
    CUIC_Spin* pSpin = AddSpin("");
    ASSERT_NE(pSpin, nullptr);
    CFocusKeys& keys = pSpin->GetFocusKeys();
    keys.SetInGestorFocus(true);
    EXPECT_TRUE(pSpin->GetEditBox()->GetFocusKeys().m_bInGestorFocus);
    keys.SetHaveFocus(true);
    EXPECT_TRUE(pSpin->GetEditBox()->IsEditing());
    pSpin->FocusChild(CUIC_Spin::CHILD_UP);
    EXPECT_FALSE(pSpin->GetEditBox()->IsEditing());
    EXPECT_EQ(pSpin->GetFocusChild(), pSpin->GetUpButton());
    keys.SetHaveFocus(false);
    EXPECT_EQ(pSpin->GetFocusChild(), nullptr);
}

// The first three blocks each lack one child, and the last has an edit box that cannot be made.
// The closing check wants an empty scene, so children built before the failure must be gone as
// well.
TEST_F(SpinFixture, MissingOrBadChildBlocksMakeNoSpin)
{
    for (const char* pszBlock :
         {".EDIT [ .SX 10 .SY 10 ] .BTN_UP [ .TEXT \"+\" ]",
          ".EDIT [ .SX 10 .SY 10 ] .BTN_DOWN [ .TEXT \"-\" ]",
          ".BTN_UP [ .TEXT \"+\" ] .BTN_DOWN [ .TEXT \"-\" ]",
          ".EDIT [ .CURSOR [ .X 1 ] ] .BTN_UP [ .TEXT \"+\" ] .BTN_DOWN [ .TEXT \"-\" ]"})
    {
        EXPECT_EQ(Add<CUIC_Spin>("UIC_SPIN", pszBlock), nullptr) << pszBlock;
    }
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 0u);
}

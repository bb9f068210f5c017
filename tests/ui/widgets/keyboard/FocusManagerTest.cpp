// The focus manager over the real input service: next and previous keys skipping disabled controls and
// wrapping, a manager without keys, clicks, the change-state key, a check-box group as one focus stop,
// and starts that fail.
#include "../KeyboardFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"
#include "ui/widgets/keyboard/UIC_GestorFocus.h"

#include <vector>

namespace
{
/// Tab moves on, F3 moves back, F2 asks for a change of state.
std::string FocusKeys(const std::string& extra)
{
    // The extra text lands inside .TECLAS, which is where .GESTION_CIRCULAR is read from. The
    // manager wraps unless that key says FALSE.
    return ".TECLAS [ .TECLA_SIGUIENTE_FOCO [ .TECLA \"KEY_TAB\" .EVENTOS [ \"KEYS\" ] ] "
           ".TECLA_ANTERIOR_FOCO [ .TECLA \"KEY_F3\" .EVENTOS [ \"KEYS\" ] ] "
           ".TECLA_CAMBIO_ESTADO [ .TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ] ] " +
           extra + " ]";
}

/// Three buttons 'C__1' to 'C__3' down the screen at (100, 100), (100, 140), (100, 180).
std::string ThreeButtons()
{
    // Holds the controls and no keys, so it can be joined to FocusKeys() or used alone for a
    // manager without a keyboard.
    std::string block = ".CONTROLES [ ";
    for (int i = 0; i < 3; ++i)
        block += "[ .TIPO \"UIC_BOTONTEXTO\" .ID 'C__" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(100, 100 + 40 * i) + " ] ] ";
    return block + "]";
}
} // namespace

class FocusManagerFixture : public KeyboardFixture
{
protected:
    CUIC_GestorFocus* AddFocus(const std::string& block)
    {
        auto* pFocus = Add<CUIC_GestorFocus>("UIC_GESTORFOCUS", block, "FOCO");
        Forget();
        return pFocus;
    }
    /// The indexes of the controls that hold the focus.
    static std::vector<uint32_t> Focused(const CUIC_GestorFocus* pFocus)
    {
        // Collects every holder instead of stopping at the first, so a control that kept its flag
        // after the focus moved on shows up as a second index. GetFocusIndex() alone would not
        // reveal that.
        std::vector<uint32_t> focused;
        for (uint32_t i = 0; i < pFocus->GetControls().size(); ++i)
            if (pFocus->GetControls()[i]->GetFocusKeys().m_bHaveFocus)
                focused.push_back(i);
        return focused;
    }
};

// One key press: the control to suspend, the index that has the focus before the key, the key, and
// the index expected after it.
struct SFocusMoveCase
{
    const char* pszCase;
    const char* pszKeysExtra;
    int iSuspended; ///< -1 for none
    uint32_t uStart;
    SKey key;
    uint32_t uFocus;
};

class FocusMoveTest : public FocusManagerFixture, public ::testing::WithParamInterface<SFocusMoveCase>
{
};

TEST_P(FocusMoveTest, KeysSkipDisabledControlsAndWrapWhenCircular)
{
    const SFocusMoveCase& c = GetParam();
    CUIC_GestorFocus* pFocus = AddFocus(FocusKeys(c.pszKeysExtra) + ThreeButtons());
    ASSERT_NE(pFocus, nullptr);
    // Starting already gives the focus to the first control, before any key or click.
    EXPECT_EQ(Focused(pFocus), std::vector<uint32_t>{0});
    if (c.iSuspended >= 0)
        pFocus->GetControls()[static_cast<size_t>(c.iSuspended)]->Suspend();
    // The start index is set after the suspension, so the key press is the only move made with the
    // final set of enabled controls.
    pFocus->SetFocusIndex(c.uStart);
    Tap(c.key);
    EXPECT_EQ(pFocus->GetFocusIndex(), c.uFocus);
    // The index and the controls' own flags are checked separately, since both must move together.
    EXPECT_EQ(Focused(pFocus), std::vector<uint32_t>{c.uFocus});
    EXPECT_TRUE(Only(MSG_GAME_CONTROL_FOCUS_NEXT).empty()) << "focus moves stay in the manager";
}

// With three controls, Tab from 2 wraps to 0, and F3 from 0 wraps to 2. Suspended controls are
// passed over in the same walk: F3 from 0 with 2 suspended goes on to 1. Without wrapping, a move
// past either end leaves the focus where it was.
INSTANTIATE_TEST_SUITE_P(
    Moves, FocusMoveTest,
    ::testing::Values(SFocusMoveCase{"NextWrapsByDefault", "", -1, 2, kTab, 0},
                      SFocusMoveCase{"NextStaysWithoutWrapping", ".GESTION_CIRCULAR FALSE", -1, 2, kTab, 2},
                      SFocusMoveCase{"NextSkipsASuspendedControl", "", 1, 0, kTab, 2},
                      SFocusMoveCase{"PreviousWraps", "", -1, 0, kF3, 2},
                      SFocusMoveCase{"PreviousSkipsAndWraps", "", 2, 0, kF3, 1},
                      SFocusMoveCase{"PreviousStaysWithoutWrapping", ".GESTION_CIRCULAR FALSE", -1, 0, kF3,
                                     0},
                      SFocusMoveCase{"NextWithEveryOtherSuspendedStays", "", 1, 2, kTab, 0}),
    SCaseNameFromPsz());

TEST_F(FocusManagerFixture, WithoutKeysOnlyClicksMoveTheFocusAndTheClickStillCounts)
{
    CUIC_GestorFocus* pFocus = AddFocus(ThreeButtons());
    ASSERT_NE(pFocus, nullptr);
    // Without .TECLAS there is no next key and no wrapping, unlike a manager that has keys, where
    // wrapping is the default.
    EXPECT_FALSE(pFocus->IsCircular());
    EXPECT_EQ(pFocus->GetKeyNext(), nullptr);
    Tap(kTab);
    EXPECT_EQ(pFocus->GetFocusIndex(), 0u);
    Move(110, 185);
    // The third button covers (100, 180) to (164, 200), so this point hits it. The click moves the
    // focus and still reaches the button, which sends its own release.
    Click(kLeftButton, 110, 185);
    EXPECT_EQ(pFocus->GetFocusIndex(), 2u);
    EXPECT_EQ(Focused(pFocus), std::vector<uint32_t>{2});
    const std::vector<SReceived> releases = Only(MSG_GAME_BUTTON_RELEASE);
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_EQ(releases[0].uSender, FourCC("C__3"));
}

TEST_F(FocusManagerFixture, TheChangeStateKeyReachesTheScreenWithTheFocusedId)
{
    CUIC_GestorFocus* pFocus = AddFocus(FocusKeys("") + ThreeButtons());
    ASSERT_NE(pFocus, nullptr);
    Tap(kTab);
    Tap(kF2);
    const std::vector<SReceived> changes = Only(MSG_GAME_CONTROL_FOCUS_CHANGE_STATE);
    ASSERT_EQ(changes.size(), 1u);
    // The sender is the focused control and not the manager 'FOCO', so the screen can tell which
    // control to change. The request itself does not move the focus.
    EXPECT_EQ(changes[0].uSender, FourCC("C__2"));
    EXPECT_EQ(pFocus->GetFocusIndex(), 1u);
}

TEST_F(FocusManagerFixture, ACheckBoxGroupKeepsTheNextKeyUntilItsLastEnabledBox)
{
    // The group's own next key is F5, which the test never presses, so each step between its boxes
    // comes from the focus manager's Tab.
    std::string group = "[ .TIPO \"UIC_GESTORCHECKBOX\" .ID 'GCHK' .PARAMS [ .X 300 .Y 100 "
                        ".TECLAS [ .TECLA_SIGUIENTE \"KEY_F5\" .TECLA_CLICK \"KEY_SPACE\" ] .CHECKBOXES [ ";
    // The boxes stand at x 300 and y 100, 130, 160 and 190.
    for (int i = 0; i < 4; ++i)
        group += "[ .ID 'CB_" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(0, 30 * i, ".COMPORTAMIENTO \"FIJO\"") + " ] ] ";
    group += "] ] ]";
    CUIC_GestorFocus* pFocus =
        AddFocus(FocusKeys("") + ".CONTROLES [ [ .TIPO \"UIC_BOTONTEXTO\" .ID 'C__1' .PARAMS [ " +
                 ButtonParams(100, 100) + " ] ] " + group +
                 " [ .TIPO \"UIC_BOTONTEXTO\" .ID 'C__3' .PARAMS [ " + ButtonParams(100, 180) + " ] ] ]");
    ASSERT_NE(pFocus, nullptr);
    auto* pGroup = dynamic_cast<CUIC_GestorCheckBox*>(pFocus->GetControl(FourCC("GCHK")));
    ASSERT_NE(pGroup, nullptr);
    // Suspending the fourth box makes 'CB_3' the last enabled one, so the focus must leave the
    // group from there and not from the end of the list.
    pGroup->SuspendById(FourCC("CB_4"));
    Tap(kTab);
    EXPECT_EQ(pFocus->GetFocusIndex(), 1u);
    EXPECT_EQ(pGroup->GetFocusBox(), pGroup->GetBox(FourCC("CB_1")));
    // The manager's index stays at 1 while the group uses up the key and moves its inner focus
    // from 'CB_1' to 'CB_2'.
    Tap(kTab);
    EXPECT_EQ(pGroup->GetFocusBox(), pGroup->GetBox(FourCC("CB_2")));
    EXPECT_TRUE(pGroup->GetBox(FourCC("CB_2"))->GetFocusKeys().m_bHaveFocus);
    EXPECT_FALSE(pGroup->GetBox(FourCC("CB_1"))->GetFocusKeys().m_bHaveFocus);
    // The group's click key toggles the focused box.
    Forget();
    // The click key works here because the group holds the focus. The push is sent by the group,
    // with the box's id in the first argument.
    Tap(kSpace);
    EXPECT_TRUE(pGroup->IsChecked(FourCC("CB_2")));
    const std::vector<SReceived> pushed = Only(MSG_GAME_CHECKBOX_PUSHED);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ(pushed[0].uSender, FourCC("GCHK"));
    EXPECT_EQ(static_cast<uint32_t>(pushed[0].a[0]), FourCC("CB_2"));
    Tap(kTab);
    EXPECT_EQ(pGroup->GetFocusBox(), pGroup->GetBox(FourCC("CB_3")));
    EXPECT_EQ(pFocus->GetFocusIndex(), 1u);
    // The last enabled box passes the focus on, without wrapping inside the group.
    Tap(kTab);
    // Leaving the group must also clear the flag of its box, or two controls would answer to the
    // keyboard.
    EXPECT_EQ(pFocus->GetFocusIndex(), 2u);
    EXPECT_EQ(Focused(pFocus), std::vector<uint32_t>{2});
    EXPECT_FALSE(pGroup->GetBox(FourCC("CB_3"))->GetFocusKeys().m_bHaveFocus);
    // Clicking a box of the group from outside gives the group the focus on that box.
    Move(330, 170);
    // The point (330, 170) lies in 'CB_3', which covers y 160 to 180. One click returns the focus
    // to the group, puts it on that box instead of the first, and moves the choice from 'CB_2'.
    Click(kLeftButton, 330, 170);
    EXPECT_EQ(pFocus->GetFocusIndex(), 1u);
    EXPECT_EQ(pGroup->GetFocusBox(), pGroup->GetBox(FourCC("CB_3")));
    EXPECT_TRUE(pGroup->IsChecked(FourCC("CB_3")));
    EXPECT_FALSE(pGroup->IsChecked(FourCC("CB_2")));
}

struct SFocusFailureCase
{
    const char* pszCase;
    std::string block;
};

class FocusManagerStartTest : public FocusManagerFixture,
                              public ::testing::WithParamInterface<SFocusFailureCase>
{
};

TEST_P(FocusManagerStartTest, FailsWithNothingLeftBehind)
{
    EXPECT_EQ(Add<CUIC>("UIC_GESTORFOCUS", GetParam().block, "FOCO"), nullptr);
    ExpectNothingLeft();
}

// Here a missing .CONTROLES fails just as an empty list does. The third case swaps the 14
// characters of the first "UIC_BOTONTEXTO" for "UIC_CHECKBOX", so only 'C__1' changes type; its
// block gives no toggle behaviour, so it does not start and takes the whole manager down with it.
INSTANTIATE_TEST_SUITE_P(
    Failures, FocusManagerStartTest,
    ::testing::Values(
        SFocusFailureCase{"NoControls", FocusKeys("")},
        SFocusFailureCase{"AnEmptyList", FocusKeys("") + ".CONTROLES [ ]"},
        SFocusFailureCase{"AControlThatDoesNotStart",
                          ThreeButtons().replace(ThreeButtons().find("UIC_BOTONTEXTO"), 14, "UIC_CHECKBOX")},
        SFocusFailureCase{"AKeyThatIsNoKey",
                          ".TECLAS [ .TECLA_SIGUIENTE_FOCO [ .TECLA \"NADA\" ] ] " + ThreeButtons()}),
    SCaseNameFromPsz());

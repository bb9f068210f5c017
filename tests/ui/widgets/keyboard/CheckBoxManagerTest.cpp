// The check-box group over the real input service: clicking with and without an empty choice, activation,
// the operations screens call, disabling the checked box, moving the group, and starts that fail.
#include "../KeyboardFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include <vector>

namespace
{
/// Three boxes 'CB_1' to 'CB_3' placed 30 pixels apart from the group's (100, 100).
std::string GroupBlock(const std::string& extra)
{
    // The extra keys go after the box list, at the group's own level, so a test can pass .TECLAS
    // or a flag there without touching the boxes.
    std::string block = ".X 100 .Y 100 .CHECKBOXES [ ";
    // Box positions are relative to the group: the second box, at (0, 30), ends up at (100, 130)
    // on the screen. The "FIJO" behaviour is required, since a group whose box lacks it does not
    // start.
    for (int i = 0; i < 3; ++i)
        block += "[ .ID 'CB_" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(0, 30 * i, ".COMPORTAMIENTO \"FIJO\"") + " ] ] ";
    return block + "] " + extra;
}
} // namespace

class CheckBoxGroupFixture : public KeyboardFixture
{
protected:
    CUIC_GestorCheckBox* AddGroup(const std::string& extra)
    {
        auto* pGroup = Add<CUIC_GestorCheckBox>("UIC_GESTORCHECKBOX", GroupBlock(extra), "GCHK");
        // Drops the messages and sounds that starting caused, so a test sees just what its own
        // actions produce. A failed start still returns null here, so each caller asserts the
        // pointer first.
        Forget();
        return pGroup;
    }
    static std::vector<bool> Checked(const CUIC_GestorCheckBox* pGroup)
    {
        // The flags follow the order of GetBoxes(), so index 0 is 'CB_1' and a whole state can be
        // compared with one literal.
        std::vector<bool> checked;
        for (const CUIC_CheckBox* pBox : pGroup->GetBoxes())
            checked.push_back(pBox->IsChecked());
        return checked;
    }
    /// Clicks the box of the index in the middle.
    void ClickBox(int iIndex)
    {
        // Each box is 64 by 20, so the point falls inside it: index 2 covers y 160 to 180 and is
        // clicked at (130, 170). This holds only while the group stands at its configured (100,
        // 100).
        Move(130, 110 + 30 * iIndex);
        Click(kLeftButton, 130, 110 + 30 * iIndex);
    }
    /// The boxes named by the 95s received, in order; every one came from the group.
    std::vector<uint32_t> Pushed()
    {
        std::vector<uint32_t> boxes;
        // Take() empties the record, so a second call returns only later pushes. The sender is
        // checked before the filter, which means a message of another kind from a box itself also
        // fails the test.
        for (const SReceived& received : Take())
        {
            EXPECT_EQ(received.uSender, FourCC("GCHK"));
            if (received.uMsg == MSG_GAME_CHECKBOX_PUSHED)
                boxes.push_back(static_cast<uint32_t>(received.a[0]));
        }
        return boxes;
    }
};

// One run of clicks: the box indexes to click in order, then the expected final state, the box id
// reported for each click and the number of click sounds.
struct SClickCase
{
    const char* pszCase;
    const char* pszExtra;
    std::vector<int> clicks;
    std::vector<bool> checked;
    std::vector<uint32_t> pushed;
    size_t uClickSounds;
};

class CheckBoxGroupClickTest : public CheckBoxGroupFixture, public ::testing::WithParamInterface<SClickCase>
{
};

TEST_P(CheckBoxGroupClickTest, OneChoiceAtMostAndEveryPushReported)
{
    const SClickCase& c = GetParam();
    CUIC_GestorCheckBox* pGroup = AddGroup(c.pszExtra);
    ASSERT_NE(pGroup, nullptr);
    // Every case relies on this start: with the first box already checked, a click on index 0
    // tries to uncheck it, while a click on another index moves the choice.
    ASSERT_EQ(Checked(pGroup), (std::vector<bool>{true, false, false})) << "activation checks the first";
    for (const int iBox : c.clicks)
        ClickBox(iBox);
    EXPECT_EQ(Checked(pGroup), c.checked);
    EXPECT_EQ(Pushed(), c.pushed);
    // Counts only the exact entry "play CLICK", so other recorded sounds, such as the highlight
    // one, do not disturb the total.
    size_t uClicks = 0;
    for (const std::string& sound : m_Sound.Take())
        uClicks += sound == "play CLICK" ? 1 : 0;
    EXPECT_EQ(uClicks, c.uClickSounds);
    // Derives the expected box from the flags: {false, false, true} gives offset 2 and so
    // GetBoxes()[2], while no true flag means that GetChecked() must return null.
    const auto it = std::find(c.checked.begin(), c.checked.end(), true);
    EXPECT_EQ(pGroup->GetChecked(), it == c.checked.end()
                                        ? nullptr
                                        : pGroup->GetBoxes()[static_cast<size_t>(it - c.checked.begin())]);
}

// A push is reported even when the state does not change: without an empty choice, clicking the
// checked box keeps it checked, yet sends 'CB_1' and plays one sound. The click that really
// unchecks it plays none.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CheckBoxGroupClickTest,
    ::testing::Values(
        SClickCase{
            "TheCheckedBoxUnchecksWithAnEmptyChoice", "", {0}, {false, false, false}, {FourCC("CB_1")}, 0},
        SClickCase{"TheCheckedBoxStaysWithoutAnEmptyChoice",
                   ".PERMITE_NINGUNA_ACTIVACION FALSE",
                   {0},
                   {true, false, false},
                   {FourCC("CB_1")},
                   1},
        SClickCase{"AnotherBoxTakesTheChoice", "", {2}, {false, false, true}, {FourCC("CB_3")}, 1},
        SClickCase{"AnotherBoxTakesTheChoiceWithoutAnEmptyChoice",
                   ".PERMITE_NINGUNA_ACTIVACION FALSE",
                   {1, 2},
                   {false, false, true},
                   {FourCC("CB_2"), FourCC("CB_3")},
                   2}),
    SCaseNameFromPsz());

TEST_F(CheckBoxGroupFixture, ActivationChecksNothingWhenAskedNotToAndEmptyIsAllowed)
{
    CUIC_GestorCheckBox* pGroup = AddGroup(".SELECT_FIRST_ON_ACTIVE FALSE");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{false, false, false}));
    // The current box and the checked box are separate: the first box is current although nothing
    // is checked.
    EXPECT_EQ(pGroup->GetActual(), pGroup->GetBoxes()[0]);
    // Without an empty choice the flag is forced.
    CUIC_GestorCheckBox* pForced = Add<CUIC_GestorCheckBox>(
        "UIC_GESTORCHECKBOX", GroupBlock(".SELECT_FIRST_ON_ACTIVE FALSE .PERMITE_NINGUNA_ACTIVACION FALSE"),
        "GCH2");
    ASSERT_NE(pForced, nullptr);
    EXPECT_EQ(Checked(pForced), (std::vector<bool>{true, false, false}));
}

TEST_F(CheckBoxGroupFixture, CheckMovesTheChoiceSilentlyWithoutMessages)
{
    CUIC_GestorCheckBox* pGroup = AddGroup("");
    ASSERT_NE(pGroup, nullptr);
    // Check() also makes the box current, so keyboard movement would go on from 'CB_2'.
    pGroup->Check(FourCC("CB_2"), false);
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(pGroup->GetActual(), pGroup->GetBox(FourCC("CB_2")));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(m_Sound.Take().empty());
    // An unknown id must leave the present choice alone instead of clearing it, and asking about
    // such an id answers false.
    pGroup->Check(FourCC("NONE"), true);
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(pGroup->IsChecked(FourCC("CB_2")));
    EXPECT_FALSE(pGroup->IsChecked(FourCC("NONE")));
}

TEST_F(CheckBoxGroupFixture, DisablingTheCheckedBoxLeavesNoChoiceUntilResumedOrEnabled)
{
    // Each pass needs a fresh group, because resuming and enabling are two ways out of the same
    // state and lead to different boxes.
    for (const bool bByResume : {true, false})
    {
        CUIC_GestorCheckBox* pGroup = Add<CUIC_GestorCheckBox>(
            "UIC_GESTORCHECKBOX", GroupBlock(".PERMITE_NINGUNA_ACTIVACION FALSE"), "GCHK");
        ASSERT_NE(pGroup, nullptr);
        pGroup->DisableById(FourCC("CB_1"));
        EXPECT_TRUE(pGroup->GetBox(FourCC("CB_1"))->IsSuspended());
        // Disabling overrides the ban on an empty choice: no box is checked for now, and only the
        // current box moves on to 'CB_2'.
        EXPECT_EQ(pGroup->GetChecked(), nullptr);
        EXPECT_EQ(pGroup->GetActual(), pGroup->GetBox(FourCC("CB_2")));
        if (bByResume)
        {
            // 'CB_1' is still disabled, so resuming checks the current box, 'CB_2'.
            pGroup->Resume();
            EXPECT_EQ(Checked(pGroup), (std::vector<bool>{false, true, false}));
        }
        else
        {
            // Enabling by id makes that box current and checks it, taking the place of 'CB_2'.
            pGroup->EnableById(FourCC("CB_1"));
            EXPECT_EQ(Checked(pGroup), (std::vector<bool>{true, false, false}));
            EXPECT_EQ(pGroup->GetActual(), pGroup->GetBox(FourCC("CB_1")));
        }
        // The group is killed and the tree updated before the next pass adds another one under the
        // same id.
        pGroup->Kill();
        m_pTree->UpdateAll();
    }
}

TEST_F(CheckBoxGroupFixture, DisablingEveryBoxSuspendsTheGroupAndEnablingOneResumesIt)
{
    CUIC_GestorCheckBox* pGroup = AddGroup("");
    ASSERT_NE(pGroup, nullptr);
    // The checked box is left for last, which shows that the group keeps running while a single
    // box is enabled.
    pGroup->DisableById(FourCC("CB_2"));
    pGroup->DisableById(FourCC("CB_3"));
    EXPECT_FALSE(pGroup->IsSuspended());
    pGroup->DisableById(FourCC("CB_1"));
    EXPECT_TRUE(pGroup->IsSuspended());
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{false, false, false}));
    pGroup->EnableById(FourCC("CB_3"));
    EXPECT_FALSE(pGroup->IsSuspended());
}

TEST_F(CheckBoxGroupFixture, SetPositionMovesByTheDistanceFromTheConfiguredPlaceEachTime)
{
    CUIC_GestorCheckBox* pGroup = AddGroup("");
    ASSERT_NE(pGroup, nullptr);
    ASSERT_EQ(pGroup->GetBoxes()[1]->GetX(), 100);
    ASSERT_EQ(pGroup->GetBoxes()[1]->GetY(), 130);
    // The shift is the target minus the configured place, (150, 120) - (100, 100) = (50, 20), and
    // it is added to where the boxes stand now. The second box goes from (100, 130) to (150, 150),
    // and the same call again takes it to (200, 170). The group's own position stays at (100,
    // 100), so repeated calls add up.
    pGroup->SetPosition(150, 120);
    EXPECT_EQ(pGroup->GetBoxes()[1]->GetX(), 150);
    EXPECT_EQ(pGroup->GetBoxes()[1]->GetY(), 150);
    pGroup->SetPosition(150, 120);
    EXPECT_EQ(pGroup->GetBoxes()[1]->GetX(), 200);
    EXPECT_EQ(pGroup->GetBoxes()[1]->GetY(), 170);
    EXPECT_EQ(pGroup->GetX(), 100);
    EXPECT_EQ(pGroup->GetY(), 100);
}

TEST_F(CheckBoxGroupFixture, TheNextKeyMovesTheCurrentBoxAndWrapsWhenCircular)
{
    CUIC_GestorCheckBox* pGroup =
        AddGroup(".TECLAS [ .TECLA_SIGUIENTE \"KEY_F3\" .TECLA_CLICK \"KEY_SPACE\" .GESTION_CIRCULAR TRUE ]");
    ASSERT_NE(pGroup, nullptr);
    pGroup->SuspendById(FourCC("CB_2"));
    // The key passes over the suspended 'CB_2' and lands on 'CB_3'; the second press finds no box
    // after it and wraps to 'CB_1'.
    Tap(kF3);
    EXPECT_EQ(pGroup->GetActual(), pGroup->GetBox(FourCC("CB_3")));
    Tap(kF3);
    EXPECT_EQ(pGroup->GetActual(), pGroup->GetBox(FourCC("CB_1")));
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{true, false, false})) << "the choice does not move";
    // Outside a focus manager the group never has the focus, so the click key toggles nothing.
    Tap(kSpace);
    EXPECT_EQ(Checked(pGroup), (std::vector<bool>{true, false, false}));
}

struct SGroupFailureCase
{
    const char* pszCase;
    std::string block;
};

class CheckBoxGroupStartTest : public CheckBoxGroupFixture,
                               public ::testing::WithParamInterface<SGroupFailureCase>
{
};

TEST_P(CheckBoxGroupStartTest, FailsWithNothingLeftBehind)
{
    EXPECT_EQ(Add<CUIC>("UIC_GESTORCHECKBOX", GetParam().block, "GCHK"), nullptr);
    ExpectNothingLeft();
}

// An empty .CHECKBOXES list is an error, whereas leaving the key out is accepted. In the last case
// the boxes are valid and only the key name is wrong, so the boxes must not outlive the failure.
INSTANTIATE_TEST_SUITE_P(
    Failures, CheckBoxGroupStartTest,
    ::testing::Values(SGroupFailureCase{"AnEmptyList", ".CHECKBOXES [ ]"},
                      SGroupFailureCase{"ABoxThatIsNoToggle", ".CHECKBOXES [ [ .ID 'CB_1' .PARAMS [ " +
                                                                  ButtonParams(0, 0) + " ] ] ]"},
                      SGroupFailureCase{
                          "AKeyNameThatIsNoKey",
                          GroupBlock(".TECLAS [ .TECLA_SIGUIENTE \"KEY_F3\" .TECLA_CLICK \"NADA\" ]")}),
    SCaseNameFromPsz());

TEST_F(CheckBoxGroupFixture, AGroupWithoutBoxesStarts)
{
    auto* pGroup = Add<CUIC_GestorCheckBox>("UIC_GESTORCHECKBOX", ".X 5", "GCHK");
    ASSERT_NE(pGroup, nullptr);
    // With no boxes there is no current box and no next one, so callers of both methods must
    // expect null.
    EXPECT_EQ(pGroup->GetActual(), nullptr);
    EXPECT_EQ(pGroup->FindNextEnabled(), nullptr);
}

// Edit boxes over the real input service: characters by mode, width and length limits, the shown text,
// focus and text-change messages, SIMPLE commits and Escape, key repeat and the caret's blinking.
#include "../../PointerFixture.h"
#include "app/input/InputManager.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_EditBox.h"

#include <SDL.h>

#include <string>
#include <vector>

// Drives edit boxes with clicks, characters and key events, then compares the edited text, the
// drawn text, the caret sprite and the messages sent. Characters go in through InputOnChar, while
// Return, Escape and Backspace go in as keys, and both reach the box that is editing, so a test
// clicks a box or gives it the focus before typing. Messages pile up until Take or Numbers reads
// and empties them, so a check sees what came since the last read. Here 103 marks the start of
// editing, 104 its end, 106 a change during it and 105 a changed text reported at its end.
class EditBoxFixture : public PointerFixture
{
protected:
    /// A SIMPLE box at (100, 100) of 200 by 30, already editing after a click; the extra keys come first
    /// and so win over those defaults.
    CUIC_EditBox* AddEditing(const std::string& extra)
    {
        auto* pBox =
            Add<CUIC_EditBox>("UIC_EDITBOX", extra + " .X 100 .Y 100 .SX 200 .SY 30 .SIMPLE TRUE", "EDIT");
        // ASSERT macros need a void function, so a failed Add is passed on as null and the calling
        // test asserts on it.
        if (pBox != nullptr)
        {
            Click(kLeftButton, 150, 110);
            // Drops the 103 of the click, so a test's own messages start at index 0.
            Take();
        }
        return pBox;
    }
    void Type(const std::u16string& text)
    {
        for (char16_t c : text)
            GetInputManager().InputOnChar(c);
    }
    // Leaves the key down: a test that steps afterwards gets key repeat until it calls ReleaseKey.
    void PressKey(int scancode, int keycode) { Key(true, scancode, keycode, KMOD_NONE); }
    void ReleaseKey(int scancode, int keycode) { Key(false, scancode, keycode, KMOD_NONE); }
    // Reads the text handed to drawing, which differs from GetEditText for a password (stars) and
    // for an empty box (one space).
    std::u16string Shown(CUIC_EditBox* pBox) { return StrHandleGetWString(pBox->GetTextInfo().hText.Id()); }
};

struct SCharCase
{
    const char* pszCase;
    const char* pszKeys;
    // 32 bits wide, so a case can send codes that char16_t cannot hold, such as 0x10041.
    std::vector<uint32_t> typed;
    std::u16string expected;
};

class EditBoxChars : public EditBoxFixture, public ::testing::WithParamInterface<SCharCase>
{
};

TEST_P(EditBoxChars, KeepsTheAcceptedCharacters)
{
    CUIC_EditBox* pBox = AddEditing(GetParam().pszKeys);
    ASSERT_NE(pBox, nullptr);
    ASSERT_TRUE(pBox->IsEditing());
    // Sends the codes directly, since Type would cut them to 16 bits and turn 0x10041 into 0x41,
    // an accepted 'A'.
    for (uint32_t c : GetParam().typed)
        GetInputManager().InputOnChar(c);
    EXPECT_EQ(pBox->GetEditText(), GetParam().expected);
}

// Widens each UTF-16 unit to one code; surrogate pairs are not joined.
std::vector<uint32_t> Chars(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

// Text must stay narrower than .SX less 30, at 8 pixels a character: with .SX 100 the limit is 70,
// so 8 characters (64) fit and a ninth (72) does not. In NumericUpToMax the default maximum of 20
// decides, because 21 digits would take 168 of the 170 pixels. The 3000 wide box has room for all
// 300 characters, which leaves the cap of 255 to stop them. The vector of 300 needs parentheses,
// as braces would make a list of two elements.
INSTANTIATE_TEST_SUITE_P(
    EditBox, EditBoxChars,
    ::testing::Values(
        SCharCase{"NumericTakesDigits", ".NUMERIC TRUE", Chars(u"a1b2-3"), u"123"},
        SCharCase{"NumericUpToMax", ".NUMERIC TRUE", Chars(u"1234567890123456789012345"),
                  u"12345678901234567890"},
        SCharCase{"FilenameRefusesItsEight", ".FILENAME TRUE", Chars(u"a\"*/:<>?\\b"), u"ab"},
        SCharCase{"FilenameRefusesALeadingSpace", ".FILENAME TRUE", Chars(u" a b"), u"a b"},
        SCharCase{"SimpleFilenameSet", ".SIMPLE_FILENAME TRUE", Chars(u" a.b(c)@_"), u"ab(c)@_"},
        SCharCase{"DefaultSetRefusesControlAndWideCodes",
                  "",
                  {0x07, 0x0D, 0x7F + 1, 0x81, 0x8D, 0xD800, 0xDFFF, 0xFFFF, 0x10041, 0x7E, 0xE9, 0xFF},
                  u"\u0081\u008D~\u00E9\u00FF"},
        SCharCase{"NarrowerThanTheBoxLessThirty", ".SX 100", Chars(u"abcdefghijkl"), u"abcdefgh"},
        SCharCase{"MaxAbove255Is255", ".SX 3000 .MAX 1000", std::vector<uint32_t>(300, u'x'),
                  std::u16string(255, u'x')}),
    SCaseNameFromPsz());

TEST_F(EditBoxFixture, ShownTextPasswordsAndTheEmptyBox)
{
    CUIC_EditBox* pBox = AddEditing(".PASSWORD TRUE");
    ASSERT_NE(pBox, nullptr);
    EXPECT_EQ(Shown(pBox), u" ");
    // The text starts 15 pixels in; a space is 8 wide and the caret 3 further.
    EXPECT_EQ(State(pBox->GetCursor()->GetSprite())->iX, 100 + 15 + 8 + 3);
    EXPECT_EQ(State(pBox->GetCursor()->GetSprite())->iHeight, 16);
    Type(u"abc");
    EXPECT_EQ(Shown(pBox), u"***");
    EXPECT_EQ(pBox->GetEditText(), u"abc");
    // The caret follows the stars, not the letters: three of them take 24 pixels, which puts it at
    // 142.
    EXPECT_EQ(State(pBox->GetCursor()->GetSprite())->iX, 100 + 15 + 24 + 3);
}

// 105 depends on a changed text: the first visit types nothing and ends with 104 alone, the second
// types "a" and gives 103, 106, 104, 105.
TEST_F(EditBoxFixture, LeavingUnchangedSendsNoTextChange)
{
    CUIC_EditBox* pBox =
        Add<CUIC_EditBox>("UIC_EDITBOX", ".X 100 .Y 100 .SX 200 .SY 30 .SIMPLE TRUE", "EDIT");
    ASSERT_NE(pBox, nullptr);
    Click(kLeftButton, 150, 110);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{103});
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{104});
    EXPECT_FALSE(pBox->IsEditing());
    Click(kLeftButton, 150, 110);
    Type(u"a");
    // Return was not released since the first visit, yet this second key-down still ends the
    // editing.
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[1].uMsg, 106u);
    EXPECT_EQ(received[3].uMsg, 105u);
    // 0 marks an ending by the user; the forced end in a later test carries 1.
    EXPECT_EQ(received[3].a[0], 0);
    EXPECT_EQ(received[3].uSender, FourCC("EDIT"));
    EXPECT_EQ(pBox->GetCommittedText(), u"a");
}

TEST_F(EditBoxFixture, EscapeRestoresTheCommittedText)
{
    CUIC_EditBox* pBox = AddEditing("");
    ASSERT_NE(pBox, nullptr);
    Type(u"ab");
    // Commits "ab", which is the text Escape must bring back once "cd" has been added.
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    Click(kLeftButton, 150, 110);
    Type(u"cd");
    Take();
    PressKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    const std::vector<SReceived> received = Take();
    // Only the first two messages are fixed: the restored text is announced (106) before the
    // editing ends (104).
    ASSERT_GE(received.size(), 2u);
    EXPECT_EQ(received[0].uMsg, 106u);
    EXPECT_EQ(received[0].a[0], 1);
    EXPECT_EQ(received[1].uMsg, 104u);
    EXPECT_EQ(pBox->GetEditText(), u"ab");
    EXPECT_EQ(Shown(pBox), u"ab");
    EXPECT_FALSE(pBox->IsEditing());
}

TEST_F(EditBoxFixture, ClickingASecondBoxTakesTheKeyboardFromTheFirst)
{
    auto* pFirst = Add<CUIC_EditBox>("UIC_EDITBOX", ".X 100 .Y 100 .SX 200 .SY 30 .SIMPLE TRUE", "EDT1");
    auto* pSecond = Add<CUIC_EditBox>("UIC_EDITBOX", ".X 100 .Y 200 .SX 200 .SY 30 .SIMPLE TRUE", "EDT2");
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    Click(kLeftButton, 150, 110);
    Type(u"ab");
    // Removes the 103 and the 106s of the first box, leaving only what the change of box sends.
    Take();
    Click(kLeftButton, 150, 210);
    // The first box ends its editing as if left: 104, and 105 for its changed text, before the second's 103.
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].uMsg, 104u);
    EXPECT_EQ(received[0].uSender, FourCC("EDT1"));
    EXPECT_EQ(received[1].uMsg, 105u);
    EXPECT_EQ(received[1].uSender, FourCC("EDT1"));
    EXPECT_EQ(received[2].uMsg, 103u);
    EXPECT_EQ(received[2].uSender, FourCC("EDT2"));
    EXPECT_FALSE(pFirst->IsEditing());
    EXPECT_FALSE(State(pFirst->GetCursor()->GetSprite())->bActive);
    // Characters and keys must both go to the second box: "cd" less one Backspace leaves "c"
    // there, and "ab" stays untouched.
    Type(u"cd");
    PressKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    EXPECT_EQ(pFirst->GetEditText(), u"ab");
    EXPECT_EQ(pSecond->GetEditText(), u"c");
    // And back: the first box takes the keyboard again and keeps its text.
    Click(kLeftButton, 150, 110);
    Type(u"e");
    EXPECT_FALSE(pSecond->IsEditing());
    EXPECT_EQ(pFirst->GetEditText(), u"abe");
    EXPECT_EQ(pSecond->GetEditText(), u"c");
}

// Without SIMPLE, the box gets its focus through CFocusKeys instead of a click. Nothing is typed,
// yet the forced end sends 105, unlike a SIMPLE box left unchanged, and no 104 comes.
TEST_F(EditBoxFixture, AForcedEndThroughTheChangeStateKeySendsAChange)
{
    CUIC_EditBox* pBox = Add<CUIC_EditBox>("UIC_EDITBOX", ".X 100 .Y 100 .SX 200 .SY 30", "EDIT");
    auto* pKey = Add<CUIC_Tecla>("UIC_TECLA", ".TECLA \"KEY_F2\" .EVENTOS [ \"KEYS\" ]", "CHST");
    ASSERT_NE(pBox, nullptr);
    ASSERT_NE(pKey, nullptr);
    CFocusKeys& keys = pBox->GetFocusKeys();
    keys.SetInGestorFocus(true);
    keys.SetKeyChangeState(pKey);
    keys.SetHaveFocus(true);
    EXPECT_TRUE(pBox->IsEditing());
    EXPECT_EQ(Numbers(), std::vector<uint32_t>{103});
    Key(true, SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE);
    Key(false, SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE);
    const std::vector<SReceived> received = Take();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].uMsg, 47u);
    EXPECT_EQ(received[1].uMsg, 105u);
    EXPECT_EQ(received[1].a[0], 1);
    EXPECT_FALSE(pBox->IsEditing());
    EXPECT_FALSE(keys.m_bHaveFocus);
}

// The key-down deletes at once (10 to 9), five steps pass without effect, the sixth deletes (8)
// and two more take one each (6). This matches the record's defaults of 5 ticks before repeating
// and 0 between repeats.
TEST_F(EditBoxFixture, AHeldBackspaceRepeatsOnTheSixthStepThenEveryStep)
{
    CUIC_EditBox* pBox = AddEditing("");
    ASSERT_NE(pBox, nullptr);
    Type(u"abcdefghij");
    PressKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    EXPECT_EQ(pBox->GetEditText().size(), 9u);
    Step(5);
    EXPECT_EQ(pBox->GetEditText().size(), 9u);
    Step(1);
    EXPECT_EQ(pBox->GetEditText().size(), 8u);
    Step(2);
    EXPECT_EQ(pBox->GetEditText().size(), 6u);
    ReleaseKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    Step(10);
    EXPECT_EQ(pBox->GetEditText().size(), 6u);
}

TEST_F(EditBoxFixture, TheCaretBlinksEightOnEightOff)
{
    CUIC_EditBox* pBox = AddEditing("");
    ASSERT_NE(pBox, nullptr);
    std::string pattern;
    for (int i = 0; i < 34; ++i)
    {
        Step(1);
        // Sampled after each step: 34 steps cover two full cycles of 16 and the first two steps of
        // a third.
        pattern += State(pBox->GetCursor()->GetSprite())->bActive ? '1' : '0';
    }
    EXPECT_EQ(pattern, "0000000011111111000000001111111100");
    PressKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    EXPECT_FALSE(State(pBox->GetCursor()->GetSprite())->bActive);
}

TEST_F(EditBoxFixture, SetTextKeepsAtMost255Characters)
{
    CUIC_EditBox* pBox = AddEditing("");
    ASSERT_NE(pBox, nullptr);
    // Text set by code passes neither the typing maximum of 20 nor the width limit, so only the
    // cap of 255 cuts the 400 characters.
    pBox->SetTextHandle(StrHandle(std::u16string_view(std::u16string(400, u'z'))));
    EXPECT_EQ(pBox->GetEditText().size(), 255u);
    pBox->SetNumber(-42);
    EXPECT_EQ(pBox->GetEditText(), u"-42");
    pBox->ClearText();
    EXPECT_EQ(Shown(pBox), u" ");
}

TEST_F(EditBoxFixture, ABoxWithoutItsCaretPictureDoesNotStart)
{
    // Must come before Add, which looks for the caret picture while building the box.
    m_Textures.m_Sizes.erase("Game/UI/Comun/DummyCursor.tga");
    EXPECT_EQ(Add<CUIC_EditBox>("UIC_EDITBOX", ".X 100 .Y 100 .SX 200 .SY 30", "EDIT"), nullptr);
    // The failed box must leave none of its parts behind in the scene.
    EXPECT_EQ(m_pScene->GetLiveObjects().size(), 0u);
}

TEST(EditBoxRecord, FreshRecordDefaults)
{
    // There is no fixture here, so the test sets up the string table itself. The inner braces
    // destroy the record and its string handles before the table is shut down.
    StrHandleTableInit();
    {
        const CUIC_EditBox::sUICEditBoxInitParams record;
        EXPECT_EQ(record.iMaxText, 20);
        EXPECT_EQ(record.uTicksToBeginRepeat, 5u);
        EXPECT_EQ(record.uTicksToRepeat, 0u);
        EXPECT_EQ(record.GetKind(), 8u);
        EXPECT_STREQ(record.cursorInitParams.hFileName.Text(), "Game/UI/Comun/DummyCursor.tga");
        EXPECT_EQ(record.teclaInitParams.GetKind(), 18u);
    }
    StrHandleTableShutdown();
}

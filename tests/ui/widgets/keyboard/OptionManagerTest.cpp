// The option list and grid managers over the real input service: the highlight's moves by key, circular
// or not, the keyboard click, the pointer, reactivation, the navigation table and its gaps, and starts
// that fail with nothing left behind.
#include "../KeyboardFixture.h"
#include "support/CaseNames.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"

#include <vector>

namespace
{
/// Three entries 'OP_1' to 'OP_3' down the screen at (100, 100), (100, 140), (100, 180).
std::string ListBlock(const std::string& extraKeys, const std::string& extraOptions = "")
{
    std::string block = ".OPCIONES [ ";
    for (int i = 0; i < 3; ++i)
        block += "[ .TIPO_OPCION \"UIC_BOTONTEXTO\" .ID 'OP_" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(100, 100 + 40 * i) + " ] ] ";
    // Extra entries land after the three standard ones and extra keys inside .TECLAS, so a failing
    // entry is reached only after good ones have been listed.
    block += extraOptions +
             " ] .TECLAS [ .TECLA_SUBIR \"KEY_UP\" .TECLA_BAJAR \"KEY_DOWN\" "
             ".TECLA_CLICK \"KEY_RETURN\" " +
             extraKeys + " ]";
    return block;
}

/// Four entries in two rows: 'G__1' (100, 100), 'G__2' (200, 100), 'G__3' (100, 140), 'G__4' (200, 140);
/// the table goes round the square, except that nothing lies right of 'G__2'.
std::string GridBlock()
{
    std::string block = ".OPCIONES [ ";
    // The column is i % 2 and the row i / 2: i = 3 gives (200, 140), the place of 'G__4'.
    for (int i = 0; i < 4; ++i)
        block += "[ .TIPO_OPCION \"UIC_BOTONTEXTO\" .ID 'G__" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(100 + 100 * (i % 2), 100 + 40 * (i / 2)) + " ] ] ";
    // The rows of .NAVEGACION stand in the order of the entries, so the second row holds the
    // neighbours of 'G__2'. A direction left out of a row is a gap, and its arrow leaves the
    // highlight where it is.
    block += " ] .TECLAS [ .TECLA_SUBIR \"KEY_UP\" .TECLA_BAJAR \"KEY_DOWN\" .TECLA_CLICK \"KEY_RETURN\" "
             ".TECLA_DERECHA \"KEY_RIGHT\" .TECLA_IZQUIERDA \"KEY_LEFT\" ] "
             ".NAVEGACION [ [ .RIGHT 'G__2' .DOWN 'G__3' ] [ .LEFT 'G__1' .DOWN 'G__4' ] "
             "[ .UP 'G__1' .RIGHT 'G__4' ] [ .UP 'G__2' .LEFT 'G__3' ] ]";
    return block;
}
} // namespace

class OptionManagerFixture : public KeyboardFixture
{
protected:
    CUIC_GestorOpciones* AddList(const std::string& extraKeys)
    {
        // The start's own messages and sounds are dropped here, so that the tests count just what
        // their input causes. The result is null when the manager does not start.
        auto* pList = Add<CUIC_GestorOpciones>("UIC_GESTOROPCIONES", ListBlock(extraKeys), "GOPC");
        Forget();
        return pList;
    }
    CUIC_GestorOpcionesGrid* AddGrid()
    {
        auto* pGrid = Add<CUIC_GestorOpcionesGrid>("UIC_GESTOROPCIONESGRID", GridBlock(), "GRID");
        Forget();
        return pGrid;
    }
    static uint32_t CurrentId(const CUIC_GestorOpciones* pManager)
    {
        // With no current entry the result is 0, so a comparison with an expected id fails instead
        // of reading through null.
        return pManager->GetCurrent() != nullptr ? pManager->GetCurrent()->m_uFliID : 0;
    }
    /// The looks of every entry, in order.
    static std::vector<uint32_t> Looks(const CUIC_GestorOpciones* pManager)
    {
        std::vector<uint32_t> looks;
        for (const CUIC_Boton* pEntry : pManager->GetOptions())
            looks.push_back(Look(pEntry));
        return looks;
    }
};

// The keys are tapped in order from the first entry. uHoverSounds counts the moves that really
// happen, which is how a press that stays at an end is told from one that moves.
struct SListEndCase
{
    const char* pszCase;
    bool bCircular;
    std::vector<SKey> keys;
    uint32_t uCurrent;
    size_t uHoverSounds;
};

class OptionListEndTest : public OptionManagerFixture, public ::testing::WithParamInterface<SListEndCase>
{
};

TEST_P(OptionListEndTest, TheHighlightStopsOrWrapsAtTheEnds)
{
    const SListEndCase& c = GetParam();
    CUIC_GestorOpciones* pList = AddList(c.bCircular ? ".GESTION_CIRCULAR TRUE" : "");
    ASSERT_NE(pList, nullptr);
    // The first entry is highlighted by the start alone, before any key.
    EXPECT_EQ(Looks(pList), (std::vector<uint32_t>{kHighlighted, kReleased, kReleased}));
    for (const SKey key : c.keys)
        Tap(key);
    EXPECT_EQ(CurrentId(pList), c.uCurrent);
    std::vector<uint32_t> expected(3, kReleased);
    // The low byte of the id is its last character, so 'OP_3' gives '3' - '1' = 2, the third
    // entry. A case whose id ends in anything but 1 to 3 would write outside the vector.
    expected[(c.uCurrent & 0xFF) - '1'] = kHighlighted;
    EXPECT_EQ(Looks(pList), expected);
    // A press that moves nothing is silent: three downs make 2 sounds when the list stops at
    // 'OP_3' and 3 when it wraps.
    EXPECT_EQ(m_Sound.Take(), std::vector<std::string>(c.uHoverSounds, "play HOVER"));
    // The arrows' key-downs stay in the manager; their key-ups go on.
    EXPECT_EQ(Numbers(), std::vector<uint32_t>(c.keys.size(), MSG_KEY_UP));
}

// Circular, three downs go 'OP_1', 'OP_2', 'OP_3' and back to 'OP_1'; without wrapping the third
// one stays at 'OP_3'.
INSTANTIATE_TEST_SUITE_P(
    Ends, OptionListEndTest,
    ::testing::Values(SListEndCase{"DownPastTheLastStays", false, {kDown, kDown, kDown}, FourCC("OP_3"), 2},
                      SListEndCase{
                          "DownPastTheLastWrapsWhenCircular", true, {kDown, kDown, kDown}, FourCC("OP_1"), 3},
                      SListEndCase{"UpFromTheFirstStays", false, {kUp}, FourCC("OP_1"), 0},
                      SListEndCase{"UpFromTheFirstWrapsWhenCircular", true, {kUp}, FourCC("OP_3"), 1},
                      SListEndCase{"DownThenUpComesBack", false, {kDown, kUp}, FourCC("OP_1"), 2}),
    SCaseNameFromPsz());

TEST_F(OptionManagerFixture, TheClickKeySendsOneReleaseWithTheCurrentEntrysId)
{
    CUIC_GestorOpciones* pList = AddList("");
    ASSERT_NE(pList, nullptr);
    Tap(kDown);
    // The tap left a hover sound and a key-up behind; both must go before the click is counted.
    Forget();
    Down(kReturn);
    EXPECT_TRUE(Take().empty()) << "the key-down stays in the manager";
    EXPECT_EQ(Look(pList->GetControl(FourCC("OP_2"))), kPressed);
    Up(kReturn);
    const std::vector<SReceived> received = Take();
    // Exactly one message means that the key-up is turned into the button release and is not
    // passed on as well, unlike the key-ups of the arrows.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].uMsg, static_cast<uint32_t>(MSG_GAME_BUTTON_RELEASE));
    EXPECT_EQ(received[0].uSender, FourCC("OP_2"));
    // The release carries the code of the key that caused it in its first parameter.
    EXPECT_EQ(received[0].a[0], SDLK_RETURN);
    EXPECT_EQ(m_Sound.Take(), std::vector<std::string>{"play CLICK"});
    // After the release the entry goes back to highlighted, not released, since it is still the
    // current one.
    EXPECT_EQ(Looks(pList), (std::vector<uint32_t>{kReleased, kHighlighted, kReleased}));
}

TEST_F(OptionManagerFixture, ThePointerMovesTheHighlightAndLeavingKeepsIt)
{
    CUIC_GestorOpciones* pList = AddList("");
    ASSERT_NE(pList, nullptr);
    // The first point lies on 'OP_1', which starts at (100, 100); the second lies left of and
    // above all the entries.
    Move(110, 105);
    Move(20, 20);
    EXPECT_EQ(CurrentId(pList), FourCC("OP_1"));
    EXPECT_EQ(Looks(pList), (std::vector<uint32_t>{kHighlighted, kReleased, kReleased}));
    Move(110, 185);
    EXPECT_EQ(CurrentId(pList), FourCC("OP_3"));
    EXPECT_EQ(Looks(pList), (std::vector<uint32_t>{kReleased, kReleased, kHighlighted}));
    // The entries' own messages reach the screen with their ids.
    std::vector<std::pair<uint32_t, uint32_t>> selections;
    for (const SReceived& received : Take())
        if (received.uMsg == MSG_GAME_BUTTON_SELECT || received.uMsg == MSG_GAME_BUTTON_NO_SELECT)
            selections.emplace_back(received.uMsg, received.uSender);
    // 'OP_1' reports twice, once when the pointer enters and once when it leaves, although the
    // highlight stays on it. 'OP_3' reports once because the pointer is still there.
    EXPECT_EQ(selections, (std::vector<std::pair<uint32_t, uint32_t>>{
                              {21, FourCC("OP_1")}, {22, FourCC("OP_1")}, {21, FourCC("OP_3")}}));
}

TEST_F(OptionManagerFixture, ReactivationMakesTheFirstEntryCurrent)
{
    CUIC_GestorOpciones* pList = AddList("");
    ASSERT_NE(pList, nullptr);
    Tap(kDown);
    Tap(kDown);
    ASSERT_EQ(CurrentId(pList), FourCC("OP_3"));
    pList->SetActive(false);
    // Had the key been heard, the highlight would have gone from 'OP_3' up to 'OP_2'.
    Tap(kUp);
    EXPECT_EQ(CurrentId(pList), FourCC("OP_3")) << "an inactive manager hears no keys";
    // The place held before is not restored: activation starts again from the first entry and the
    // looks follow.
    pList->SetActive(true);
    EXPECT_EQ(CurrentId(pList), FourCC("OP_1"));
    EXPECT_EQ(Looks(pList), (std::vector<uint32_t>{kHighlighted, kReleased, kReleased}));
}

TEST_F(OptionManagerFixture, ASuspendedManagerHearsNoKeysAndResumingHighlightsAgain)
{
    CUIC_GestorOpcionesGrid* pGrid = AddGrid();
    ASSERT_NE(pGrid, nullptr);
    pGrid->Suspend();
    // If the keys were heard, right and then down would lead to 'G__4', so staying at 'G__1' shows
    // that both were ignored.
    Tap(kRight);
    Tap(kDown);
    EXPECT_EQ(CurrentId(pGrid), FourCC("G__1"));
    pGrid->Resume();
    EXPECT_EQ(Look(pGrid->GetCurrent()), kHighlighted);
    // A move after resuming shows that the keys are heard again, not merely that the look was
    // redrawn.
    Tap(kRight);
    EXPECT_EQ(CurrentId(pGrid), FourCC("G__2"));
}

struct SGridCase
{
    const char* pszCase;
    std::vector<SKey> keys;
    uint32_t uCurrent;
};

class OptionGridTest : public OptionManagerFixture, public ::testing::WithParamInterface<SGridCase>
{
};

TEST_P(OptionGridTest, ArrowsFollowTheTableAndTheirKeyDownsGoOn)
{
    CUIC_GestorOpcionesGrid* pGrid = AddGrid();
    ASSERT_NE(pGrid, nullptr);
    for (const SKey key : GetParam().keys)
        Tap(key);
    EXPECT_EQ(CurrentId(pGrid), GetParam().uCurrent);
    // Counting the highlighted entries catches an old one that kept its look after a move, which
    // checking the current entry alone would miss.
    uint32_t uHighlighted = 0;
    for (const CUIC_Boton* pEntry : pGrid->GetOptions())
        uHighlighted += Look(pEntry) == kHighlighted ? 1 : 0;
    EXPECT_EQ(uHighlighted, 1u);
    EXPECT_EQ(Look(pGrid->GetCurrent()), kHighlighted);
    // A grid passes on both messages of each tap, while the list keeps the arrows' key-downs. This
    // holds for arrows that meet a gap too: two taps that move nothing still give four messages.
    std::vector<uint32_t> expected;
    for (size_t i = 0; i < GetParam().keys.size(); ++i)
        expected.insert(expected.end(), {MSG_KEY_DOWN, MSG_KEY_UP});
    EXPECT_EQ(Numbers(), expected);
}

// Round the square the highlight goes from 'G__1' down to 'G__3', right to 'G__4', up to 'G__2'
// and left to 'G__1'. Two rights stop at 'G__2' because its row has no .RIGHT.
INSTANTIATE_TEST_SUITE_P(
    Moves, OptionGridTest,
    ::testing::Values(SGridCase{"RightThenDown", {kRight, kDown}, FourCC("G__4")},
                      SGridCase{"RoundTheSquare", {kDown, kRight, kUp, kLeft}, FourCC("G__1")},
                      SGridCase{"NothingRightOfTheSecond", {kRight, kRight}, FourCC("G__2")},
                      SGridCase{"NothingAboveTheFirst", {kUp, kLeft}, FourCC("G__1")}),
    SCaseNameFromPsz());

TEST_F(OptionManagerFixture, FocusingTheCurrentOptionClearsItsPressedLookAndKeepsIt)
{
    CUIC_GestorOpcionesGrid* pGrid = AddGrid();
    ASSERT_NE(pGrid, nullptr);
    CUIC_Boton* pFirst = pGrid->GetCurrent();
    pFirst->Press(false);
    ASSERT_EQ(Look(pFirst), kPressed);
    // The target is already current, yet the call must still do its work: returning early for an
    // unchanged entry would leave the pressed look in place.
    pGrid->FocusOption(pFirst);
    EXPECT_EQ(pGrid->GetCurrent(), pFirst);
    EXPECT_FALSE(pFirst->IsPressed());
    EXPECT_EQ(Look(pFirst), kHighlighted);
    EXPECT_EQ(m_Sound.Take(), std::vector<std::string>{"play HOVER"});
}

TEST_F(OptionManagerFixture, FocusingAnotherOptionTouchesOnlyTheTwo)
{
    CUIC_GestorOpcionesGrid* pGrid = AddGrid();
    ASSERT_NE(pGrid, nullptr);
    CUIC_Boton* pFourth = pGrid->GetControl(FourCC("G__4"));
    // 'G__3' is neither the old current entry nor the target. Its pressed look must survive, which
    // a focus that reset every entry would break.
    pGrid->GetControl(FourCC("G__3"))->Press(false);
    pGrid->FocusOption(pFourth);
    EXPECT_EQ(pGrid->GetCurrent(), pFourth);
    EXPECT_EQ(Looks(pGrid), (std::vector<uint32_t>{kReleased, kReleased, kPressed, kHighlighted}));
}

TEST_F(OptionManagerFixture, FocusingWithoutACurrentOptionMakesTheTargetCurrent)
{
    // The grid comes straight from the factory and is never started, so it has no entries and no
    // current one. The button is a child of the screen and not one of the grid's options.
    auto* pGrid =
        dynamic_cast<CUIC_GestorOpcionesGrid*>(CObjectFactory::Create("UIC_GESTOROPCIONESGRID", nullptr));
    ASSERT_NE(pGrid, nullptr);
    auto* pButton = Add<CUIC_BotonTexto>("UIC_BOTONTEXTO", ButtonParams(300, 300), "LONE");
    ASSERT_NE(pButton, nullptr);
    pGrid->FocusOption(pButton);
    EXPECT_EQ(pGrid->GetCurrent(), pButton);
    EXPECT_EQ(Look(pButton), kHighlighted);
    // The grid was made without a parent, so the test ends it itself.
    pGrid->Kill();
}

// pszKey names the control type to create, because the cases cover both the list and the grid.
struct SStartFailureCase
{
    const char* pszCase;
    const char* pszKey;
    std::string block;
};

class OptionManagerStartTest : public OptionManagerFixture,
                               public ::testing::WithParamInterface<SStartFailureCase>
{
};

TEST_P(OptionManagerStartTest, FailsWithNothingLeftBehind)
{
    // The type asked for is the common base, so one test body serves both managers and a null
    // result means a failed start rather than a wrong type.
    EXPECT_EQ(Add<CUIC>(GetParam().pszKey, GetParam().block, "GOPC"), nullptr);
    ExpectNothingLeft();
}

// Each edited block finds a position in one copy of the text and changes another, equal copy. The
// lengths must match the text: .TECLA_CLICK has 12 characters, the space 1 and the quoted
// KEY_RETURN 12, together 25; the left key's 28 include the space after it.
INSTANTIATE_TEST_SUITE_P(
    Failures, OptionManagerStartTest,
    ::testing::Values(
        SStartFailureCase{
            "NoOptions", "UIC_GESTOROPCIONES",
            ".TECLAS [ .TECLA_SUBIR \"KEY_UP\" .TECLA_BAJAR \"KEY_DOWN\" .TECLA_CLICK \"KEY_RETURN\" ]"},
        SStartFailureCase{"AKeyNameThatIsNoKey", "UIC_GESTOROPCIONES",
                          ListBlock("").replace(ListBlock("").find("KEY_RETURN"), 10, "KEY_NONE")},
        SStartFailureCase{"NoClickKey", "UIC_GESTOROPCIONES",
                          ListBlock("").replace(ListBlock("").find(".TECLA_CLICK"), 25, "")},
        // Entries are driven as buttons: a text would be misused.
        SStartFailureCase{"AnEntryThatIsNoButton", "UIC_GESTOROPCIONES",
                          ListBlock("", "[ .TIPO_OPCION \"UIC_TEXT\" .ID 'TEXT' .PARAMS [ .TEXT \"x\" ] ]")},
        SStartFailureCase{
            "AnEntryThatDoesNotStart", "UIC_GESTOROPCIONES",
            ListBlock("", "[ .TIPO_OPCION \"UIC_CHECKBOX\" .ID 'CHEK' .PARAMS [ .TEXT \"x\" ] ]")},
        SStartFailureCase{"AGridWithoutItsLeftKey", "UIC_GESTOROPCIONESGRID",
                          GridBlock().replace(GridBlock().find(".TECLA_IZQUIERDA"), 28, "")}),
    SCaseNameFromPsz());

TEST_F(OptionManagerFixture, WithCheckOneEntryLatchesAtATimeAndIsReportedByTheManager)
{
    std::string block = ".CHECK TRUE .OPCIONES [ ";
    for (int i = 0; i < 3; ++i)
        block += "[ .TIPO_OPCION \"UIC_BOTONTEXTO\" .ID 'OP_" + std::to_string(i + 1) + "' .PARAMS [ " +
                 ButtonParams(100, 100 + 40 * i, ".COMPORTAMIENTO \"FIJO\"") + " ] ] ";
    block += " ] .TECLAS [ .TECLA_SUBIR \"KEY_UP\" .TECLA_BAJAR \"KEY_DOWN\" .TECLA_CLICK \"KEY_RETURN\" ]";
    auto* pList = Add<CUIC_GestorOpciones>("UIC_GESTOROPCIONES", block, "GOPC");
    ASSERT_NE(pList, nullptr);
    Forget();
    // Each call empties the record, so it reports just the checks since the last call, and the
    // other messages are thrown away. The manager is the sender and the entry's id is the first
    // parameter.
    const auto Checks = [this]
    {
        std::vector<uint32_t> out;
        for (const SReceived& r : Take())
            if (r.uMsg == MSG_GAME_CHECKBOX_PUSHED)
            {
                EXPECT_EQ(r.uSender, FourCC("GOPC"));
                out.push_back(static_cast<uint32_t>(r.a[0]));
            }
        return out;
    };
    // The point lies on 'OP_2', which starts at (100, 140).
    Click(kLeftButton, 110, 145);
    EXPECT_EQ(Checks(), (std::vector<uint32_t>{FourCC("OP_2")}));
    EXPECT_EQ(pList->GetCheckedOption(), pList->GetControl(FourCC("OP_2")));
    Click(kLeftButton, 110, 105);
    // Checking 'OP_1' also releases 'OP_2', but only the clicked entry is reported.
    EXPECT_EQ(Checks(), (std::vector<uint32_t>{FourCC("OP_1")}));
    EXPECT_FALSE(pList->GetControl(FourCC("OP_2"))->IsPressed()) << "one at a time";
    // Moving the highlight leaves the checked entry checked; a second click unchecks it.
    Tap(kDown);
    Tap(kDown);
    EXPECT_EQ(pList->GetCheckedOption(), pList->GetControl(FourCC("OP_1")));
    Click(kLeftButton, 110, 105);
    // Unchecking sends the same report as checking, so GetCheckedOption is what tells the two
    // apart.
    EXPECT_EQ(Checks(), (std::vector<uint32_t>{FourCC("OP_1")}));
    EXPECT_EQ(pList->GetCheckedOption(), nullptr);
    pList->SelectOption(FourCC("OP_3"), false);
    EXPECT_EQ(pList->GetCheckedOption(), pList->GetControl(FourCC("OP_3")));
    EXPECT_TRUE(Checks().empty()) << "selecting by code reports nothing";
    // Disabling an entry suspends its control, and enabling all entries resumes it; the checked
    // entry is handled apart from this.
    pList->DisableOption(FourCC("OP_2"));
    EXPECT_TRUE(pList->GetControl(FourCC("OP_2"))->IsSuspended());
    pList->UncheckAllOptions();
    pList->EnableAllOptions();
    EXPECT_EQ(pList->GetCheckedOption(), nullptr);
    EXPECT_FALSE(pList->GetControl(FourCC("OP_2"))->IsSuspended());
    // A right release on an entry comes from the manager, naming the entry.
    sUIMsg derecho;
    derecho.uMsg = MSG_MOUSE_R_RELEASE;
    derecho.uSender = FourCC("OP_3");
    // The message is handed in directly, as if 'OP_3' had sent it. The manager puts its own id in
    // as sender and moves the entry's id to the first parameter.
    pList->OnChildMessage(derecho);
    const std::vector<SReceived> recibidos = Take();
    // One message in all also shows that disabling, unchecking and enabling since the last look
    // sent nothing.
    ASSERT_EQ(recibidos.size(), 1u);
    EXPECT_EQ(recibidos[0].uSender, FourCC("GOPC"));
    EXPECT_EQ(recibidos[0].a[0], static_cast<int32_t>(FourCC("OP_3")));
}

// The main menu screen over a small page set: the quick-battle page's redirection, the message box's
// accept, the game list's rows and their mirrored selection; and the quick-game and tutorial choices.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "frontend/menu/CreditsRoller.h"
#include "frontend/menu/DlgPartidaRapida.h"
#include "frontend/menu/DlgTutoriales.h"
#include "frontend/menu/MenuControls.h"
#include "frontend/menu/UIMainMenu.h"
#include "MainMenuInterface.h"
#include "net/InfoServidor.h"
#include "support/NetGameFixture.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_GestorMenus.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <array>
#include <fstream>

namespace
{
// Sends the main menu screen the messages its controls would send and checks where it leads, what
// it shows and what it stores; a quick-game dialog, a tutorial dialog and a credits roller are
// tested singly on the same fixture. The screen is loaded from the definitions in kDefs, under a
// holder that must already carry the start-up data. Results are read from the page stack, the list
// columns, the shared start-up data, and the messages kept by the owner or by a recording
// receiver. The roller is handed its times directly, so no real time passes.
class CServiceHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands for the owner of the interface and keeps a copy of each message the screen sends up, in
// order.
class COwner final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override { m_Messages.push_back(msg); }
    std::vector<sUIMsg> m_Messages;
};

// Receiver for controls made outside the screen. It keeps whole messages, because the tests check
// the kind as well as the sender.
class CRecorderControl final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Messages.push_back(msg); }
    std::vector<sUIMsg> m_Messages;
};

// Packs four characters into an id with the first in the highest byte, matching FourCC: "L_GN"
// gives 0x4C5F474E. It serves ids held in variables. The string must have at least four
// characters, since no length is checked.
uint32_t IdOf(const char* pszId)
{
    uint32_t uCode = 0;
    for (int i = 0; i < 4; ++i)
        uCode = (uCode << 8) | static_cast<unsigned char>(pszId[i]);
    return uCode;
}

// Returns a message for the caller to keep in a variable, because OnChildMessage takes a non-const
// reference and cannot accept a temporary.
sUIMsg MenuMsg(uint32_t uMsg, uint32_t uSender, uint32_t uParam1 = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uParam1;
    return msg;
}

// The lists share one position and so overlap. Tests therefore address a column by its id and
// never by where it lies on the screen.
std::string List(const char* pszId)
{
    return std::string("[ .TIPO \"UIC_LISTBOXTEXT\" .ID '") + pszId +
           "' .PARAMS [ .X 100 .Y 100 .SX 200 .SY 300 ] ]";
}

// Four pages: 'M__1' leads to 'M_SS' by its button, 'M_SS' has no links of its own, 'M_CA' leads
// back, since menu id 0 means the previous page, and 'M_JO' holds the columns of the game list.
const std::string kDefs = R"([ .NAME "MENU" .PROC "UI_MAIN_MENU" .PARAMS [ .CONTROLES [
    [ .TIPO "UIC_MESSAGEBOX" .ID 'MSGB' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ] ] ]
    [ .TIPO "UIC_GESTORMENUS" .ID 'GMEN' .PARAMS [ .MENUS [
        [ .ID 'M__1' .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BQCK' .PARAMS [ .FILE "pic.png" ] ] ]
          .ENLACES [ [ .CONTROL_ID 'BQCK' .MENU_ID 'M_SS' ] ] ]
        [ .ID 'M_SS' .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'PSS_' .PARAMS [ .FILE "pic.png" ] ] ] ]
        [ .ID 'M_CA' .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BBAK' .PARAMS [ .FILE "pic.png" ] ] ]
          .ENLACES [ [ .CONTROL_ID 'BBAK' .MENU_ID 0 ] ] ]
        [ .ID 'M_JO' .CONTROLES [ )" +
                          List("L_PN") + List("L_GN") + List("L__P") + List("L_PW") + List("LPNG") +
                          R"( ] ]
    ] ] ]
] ] ])";

class MainMenuScreenTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        RegisterMainMenuControls();
        // The screen is loaded and made through this service, so it must exist before
        // MakeMainMenuInterface asks for it.
        ASSERT_NE(CreateControlInterfaces(nullptr), nullptr);
        m_pHolder = CreateProcOf<CServiceHolder>(nullptr);
        // Attached before the screen is made under the same holder, so that its pages can find it.
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pMenu = MakeMainMenuInterface(m_Dir.Path(), kDefs, m_Owner, m_pHolder);
        ASSERT_NE(m_pMenu, nullptr);
        ASSERT_NE(m_pMenu->GetGestorMenus(), nullptr);
    }
    // Dereferences without a check: SetUp has asserted both pointers, and a fatal failure there
    // keeps the test body from running.
    CUIC_GestorMenus& Menus() { return *m_pMenu->GetGestorMenus(); }
    // Goes to the page manager, not to the screen, because the manager follows the links of the
    // current page.
    void Release(uint32_t uControl)
    {
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_RELEASE;
        msg.uSender = uControl;
        Menus().OnChildMessage(msg);
    }
    // Null when the id is not found or is not a text list.
    CUIC_ListBoxText* Column(const char* pszId) const
    {
        return dynamic_cast<CUIC_ListBoxText*>(m_pMenu->GetPageControl(IdOf(pszId)));
    }
    // Reads a column from top to bottom. A missing column gives an empty vector, so the comparison
    // fails and the test does not crash.
    std::vector<std::string> Texts(const char* pszId) const
    {
        std::vector<std::string> texts;
        const CUIC_ListBoxText* pList = Column(pszId);
        for (int32_t i = 0; pList != nullptr && i < pList->GetLineCount(); ++i)
            texts.push_back(static_cast<const iListBoxText*>(pList->GetItem(i))->hText.Text());
        return texts;
    }

    svcDatosArranque m_Arranque;
    // Its address is given to the interface, so it lives in the fixture and not in a test.
    COwner m_Owner;
    CProc* m_pHolder = nullptr;
    CUIMainMenu* m_pMenu = nullptr;
};

TEST_F(MainMenuScreenTest, NavalQuickBattlePassesOnToTheFleetPageAndBackSkipsIt)
{
    m_Arranque.m_SPartidaRapida.TipoBatalla = 2;
    Release(FourCC("BQCK"));
    EXPECT_EQ(Menus().GetCurrentMenu(), FourCC("M_CA"));
    EXPECT_EQ(m_pMenu->GetMenuActual(), FourCC("M_CA"));
    // The link led to 'M_SS', which passed on at once to 'M_CA'. Only 'M__1' is on the stack, so
    // going back does not land on 'M_SS', which would pass on again.
    EXPECT_EQ(Menus().GetStack(), std::vector<uint32_t>{FourCC("M__1")});
    Release(FourCC("BBAK"));
    EXPECT_EQ(Menus().GetCurrentMenu(), FourCC("M__1"));

    // A land battle chosen for the own side stays on the page; an unknown type drops the local flag.
    m_Arranque.m_SPartidaRapida.TipoBatalla = 1;
    Release(FourCC("BQCK"));
    EXPECT_EQ(Menus().GetCurrentMenu(), FourCC("M_SS"));
    Release(0);
    // Returns to 'M__1', the only page with the 'BQCK' button, before the next case.
    Menus().ChangeMenu(0);
    m_Arranque.m_SPartidaRapida.TipoBatalla = 0;
    m_Arranque.m_SPartidaRapida.bSeleccionLocal = true;
    Release(FourCC("BQCK"));
    EXPECT_EQ(Menus().GetCurrentMenu(), FourCC("M_SS"));
    EXPECT_FALSE(m_Arranque.m_SPartidaRapida.bSeleccionLocal);
}

TEST_F(MainMenuScreenTest, InANetworkGameTheQuickBattlePageLeadsWhereItsLinksSay)
{
    // A game of one peer is enough to count as a network game. It is made current only around the
    // press.
    CNetGameFixture session(1);
    ASSERT_TRUE(session.IsReady());
    session.MakeCurrent(0);
    // The same battle type that leads on to 'M_CA' outside a network game.
    m_Arranque.m_SPartidaRapida.TipoBatalla = 2;
    m_Arranque.m_SPartidaRapida.bSeleccionLocal = true;
    Release(FourCC("BQCK"));
    // The session is a local object, so it must stop being current before it is destroyed.
    session.ClearCurrent();
    EXPECT_EQ(Menus().GetCurrentMenu(), FourCC("M_SS")) << "no pass to the fleet page";
    EXPECT_TRUE(m_Arranque.m_SPartidaRapida.bSeleccionLocal);
}

TEST_F(MainMenuScreenTest, MessageBoxAcceptReachesTheProcAsItsKind)
{
    m_pMenu->ShowMenuMessageBox(StrHandle("BODY"), StrHandle("CAPTION"), 7);
    EXPECT_EQ(m_pMenu->GetTipoBox(), 7u);
    // Showing the box may already have sent messages; only the answer to the close is counted.
    m_Owner.m_Messages.clear();
    sUIMsg close;
    close.uMsg = MSG_GAME_CLOSE_DIALOGO;
    close.uSender = FourCC("MSGB");
    close.Param(1) = 128;
    m_pMenu->OnUIMessage(close);
    ASSERT_EQ(m_Owner.m_Messages.size(), 1u);
    EXPECT_EQ(m_Owner.m_Messages[0].uMsg, static_cast<uint32_t>(MSG_MESSAGEBOX_ACCEPT));
    // The owner gets the box's kind as the sender in place of 'MSGB', and can so tell which
    // question was accepted.
    EXPECT_EQ(m_Owner.m_Messages[0].uSender, 7u);
}

TEST_F(MainMenuScreenTest, GameListRowsAndTheirMirroredSelection)
{
    Menus().ChangeMenu(FourCC("M_JO"));
    ASSERT_EQ(m_pMenu->GetMenuActual(), FourCC("M_JO"));
    // The names carry percent signs, which must come out unchanged. A limit of 0 is shown in
    // words: 3 players of 0 give "3/sin lim.", while 3 of 8 give "3/8".
    SInfoServidor open{1, "Ana %s", "Sin %d limite", 3, 0, false, 40};
    SInfoServidor closed{2, "Bo", "Ocho", 3, 8, true, 120};
    m_pMenu->AddGameRow(open);
    m_pMenu->AddGameRow(closed);
    // The same server added again makes a row of its own; rows are not merged by their contents.
    m_pMenu->AddGameRow(closed);
    EXPECT_EQ(Texts("L_PN"), (std::vector<std::string>{"Ana %s", "Bo", "Bo"})) << "names are never formats";
    EXPECT_EQ(Texts("L__P"), (std::vector<std::string>{"3/sin lim.", "3/8", "3/8"}));
    EXPECT_EQ(Texts("L_PW"), (std::vector<std::string>{"NO", "YES", "YES"}));
    EXPECT_EQ(Texts("LPNG"), (std::vector<std::string>{"40", "120", "120"}));
    closed.m_dwPing = 90;
    closed.m_numPlayers = 4;
    // Rows are addressed by index: row 1 changes to "4/8" and 90, although row 2 was made from the
    // same server.
    m_pMenu->UpdateGameRow(1, closed);
    EXPECT_EQ(Texts("L__P")[1], "4/8");
    EXPECT_EQ(Texts("LPNG")[1], "90");

    // A click on the second line of the game-name column selects that line in every column but the pings.
    CUIC_ListBoxText* pNames = Column("L_GN");
    // The height is found by asking the list, so the test does not depend on margins or line
    // height. The bound ends the search if the second line is never met, and the assert after the
    // loop reports it.
    const int32_t iX = pNames->GetX() + 5;
    int32_t iY = 0;
    while (iY < 768 && pNames->LineAt(iX, iY) != 1)
        ++iY;
    ASSERT_LT(iY, 768);
    sUIMsg click;
    click.uMsg = MSG_MOUSE_L_CLICK;
    click.uSender = FourCC("L_GN");
    click.Param(1) = static_cast<uint32_t>(iX);
    click.Param(2) = static_cast<uint32_t>(iY);
    pNames->OnChildMessage(click);
    EXPECT_EQ(m_pMenu->GetGameSelected(), 1);
    for (const char* pszColumn : {"L_PN", "L_GN", "L__P", "L_PW"})
        EXPECT_EQ(Column(pszColumn)->GetSelected(), 1) << pszColumn;
    // The ping column takes no part in the mirroring, so it still has no selection.
    EXPECT_EQ(Column("LPNG")->GetSelected(), -1);

    // Removed from the bottom up: row 2 lies below the selected row 1 and leaves it alone, while
    // removing row 1 itself clears the selection.
    m_pMenu->RemoveGameRow(2);
    EXPECT_EQ(m_pMenu->GetGameSelected(), 1) << "another row removed";
    m_pMenu->RemoveGameRow(1);
    EXPECT_EQ(m_pMenu->GetGameSelected(), -1);
    EXPECT_EQ(Texts("L_GN"), std::vector<std::string>{"Sin %d limite"});
}

using MenuDialogTest = MainMenuScreenTest;

TEST_F(MenuDialogTest, QuickGameChoiceSetsTheBattleTypeAndContinueFollowsIt)
{
    auto* pReceiver = static_cast<CRecorderControl*>(CreateProcOf<CRecorderControl>(m_pHolder));
    auto* pDialog =
        dynamic_cast<CUIC_DlgPartidaRapida*>(CObjectFactory::Create("UIC_DLGPARTIDARAPIDA", m_pHolder));
    ASSERT_NE(pDialog, nullptr);
    pDialog->m_uFliID = FourCC("DLPR");
    pDialog->SetReceiverControl(pReceiver);
    ASSERT_TRUE(pDialog->Start(ParseSbText(R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ])")));
    pDialog->SetActive(true);
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.TipoBatalla, 1u) << "land battle by default";

    sUIMsg naval = MenuMsg(MSG_GAME_CHECKBOX_PUSHED, FourCC("G_CB"), FourCC("CBBM"));
    pDialog->OnChildMessage(naval);
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.TipoBatalla, 2u);
    // 'CBXX' is no option of the dialog, so the earlier choice must stand.
    sUIMsg other = MenuMsg(MSG_GAME_CHECKBOX_PUSHED, FourCC("G_CB"), FourCC("CBXX"));
    pDialog->OnChildMessage(other);
    EXPECT_EQ(pDialog->GetCheckBoxPulsado(), FourCC("CBBM"));
    EXPECT_TRUE(pReceiver->m_Messages.empty()) << "option pushes stay in the dialog";

    sUIMsg next = MenuMsg(MSG_GAME_BUTTON_RELEASE, FourCC("OPCO"));
    pDialog->OnChildMessage(next);
    ASSERT_EQ(pReceiver->m_Messages.size(), 1u);
    // Continue is not passed on under its own id: the receiver hears the chosen option as the
    // sender, so the choice itself decides where the menu goes.
    EXPECT_EQ(pReceiver->m_Messages[0].uSender, FourCC("CBBM"));
    sUIMsg back = MenuMsg(MSG_GAME_BUTTON_RELEASE, FourCC("OPVO"));
    pDialog->OnChildMessage(back);
    // Going back withdraws the choice made here, from 2 to 0, and is passed on under its own id.
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.TipoBatalla, 0u);
    ASSERT_EQ(pReceiver->m_Messages.size(), 2u);
    EXPECT_EQ(pReceiver->m_Messages[1].uSender, FourCC("OPVO"));
}

TEST_F(MenuDialogTest, TutorialButtonsChooseOneAtATimeOrAll)
{
    // The "%s" is only a mark that the loop replaces as text; no formatting function reads this
    // string.
    const char* const kButton = R"([ .TIPO "UIC_BOTONTEXTO" .ID '%s' .PARAMS [ .TEXT "T" .X 10 .Y 10 ] ])";
    std::string controls;
    for (const char* pszId : {"BTBA", "BTNA", "BTGE", "B_JT", "OTUC"})
    {
        std::string button = kButton;
        button.replace(button.find("%s"), 2, pszId);
        controls += button;
    }
    auto* pDialog = dynamic_cast<CUIC_DlgTutoriales*>(CObjectFactory::Create("UIC_DLGTUTORIALES", m_pHolder));
    ASSERT_NE(pDialog, nullptr);
    ASSERT_TRUE(pDialog->Start(
        ParseSbText(R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .CONTROLES [ )" + controls + " ]")));
    pDialog->SetActive(true);
    // The cast is not checked, so the helper may be given only ids of buttons that the dialog has.
    const auto pressed = [pDialog](const char* pszId)
    { return dynamic_cast<CUIC_Boton*>(pDialog->GetControl(IdOf(pszId)))->IsPressed(); };

    sUIMsg land = MenuMsg(MSG_GAME_BUTTON_RELEASE, FourCC("BTBA"));
    pDialog->OnChildMessage(land);
    // The flags are bits: 1 for 'BTBA', 2 for 'BTNA' and 4 for 'BTGE'.
    EXPECT_EQ(pDialog->GetFlagTutoriales(), 1u);
    EXPECT_TRUE(pressed("BTBA"));
    sUIMsg naval = MenuMsg(MSG_GAME_BUTTON_RELEASE, FourCC("BTNA"));
    pDialog->OnChildMessage(naval);
    // The new choice replaces the old one; had the bits been combined, the result would be 3.
    EXPECT_EQ(pDialog->GetFlagTutoriales(), 2u) << "one tutorial at a time";
    EXPECT_FALSE(pressed("BTBA"));
    pDialog->OnChildMessage(naval);
    EXPECT_EQ(pDialog->GetFlagTutoriales(), 0u) << "a second press clears it";
    EXPECT_FALSE(pressed("BTNA"));
    sUIMsg all = MenuMsg(MSG_GAME_BUTTON_RELEASE, FourCC("B_JT"));
    pDialog->OnChildMessage(all);
    // 7 is 1 + 2 + 4, the three tutorials together.
    EXPECT_EQ(pDialog->GetFlagTutoriales(), 7u);
    for (const char* pszId : {"BTBA", "BTNA", "BTGE"})
        EXPECT_TRUE(pressed(pszId)) << pszId;

    // Flags shown as they are: the continue button lives with any bit, the three buttons with their own.
    const struct
    {
        uint32_t uFlags;
        bool bContinue;
        // 6 is 2 + 4, so the last two buttons show. 8 belongs to none of the three, yet it is not
        // zero, so continue stays available while no button is shown pressed.
        std::array<bool, 3> shown;
    } cases[] = {{0, false, {false, false, false}}, {6, true, {false, true, true}}, {8, true, {false, false, false}}};
    for (const auto& c : cases)
    {
        pDialog->ShowSelection(c.uFlags, false);
        EXPECT_EQ(pDialog->GetControl(IdOf("OTUC"))->IsSuspended(), !c.bContinue) << c.uFlags;
        EXPECT_EQ((std::array<bool, 3>{pressed("BTBA"), pressed("BTNA"), pressed("BTGE")}), c.shown) << c.uFlags;
    }
}
// The header scale doubles the fixed font's 16 pixels to 32, while the empty body format leaves it
// at 16.
const char* const kFormats = R"(.HEADER_FORMAT [ .SCALE 2.0 ] .BODY_FORMAT [ ])";

TEST_F(MenuDialogTest, CreditsRollerNeedsBothFormats)
{
    // Starts as true, so the first false can only have been written by Make.
    bool bStarted = true;
    Make<CUIC_CreditsRoller>("UIC_CREDITSROLLER", R"(.BODY_FORMAT [ ])", &bStarted);
    EXPECT_FALSE(bStarted) << "no HEADER_FORMAT";
    Make<CUIC_CreditsRoller>("UIC_CREDITSROLLER", R"(.HEADER_FORMAT [ ])", &bStarted);
    EXPECT_FALSE(bStarted) << "no BODY_FORMAT";
}

TEST_F(MenuDialogTest, CreditsRollFromBelowTheAreaByTheClockAndReportEachPass)
{
    auto* pReceiver = static_cast<CRecorderControl*>(CreateProcOf<CRecorderControl>(m_pHolder));
    auto* pRoller = dynamic_cast<CUIC_CreditsRoller*>(CObjectFactory::Create("UIC_CREDITSROLLER", m_pHolder));
    ASSERT_NE(pRoller, nullptr);
    pRoller->m_uFliID = FourCC("ROLL");
    pRoller->SetReceiverControl(pReceiver);
    // Lines of the fixed font: 16 pixels (32 at the header's scale), 8 pixels a character.
    ASSERT_TRUE(pRoller->Start(ParseSbText(std::string(kFormats) +
                                           R"( .SY 200 .ROLL_SPEED 100
        .CREDITS_LIST [ [ .HEADER "Title" ] [ .GAP 0 ] [ .BODY "Body line" ] ])")));
    // The gap counts as a line, so the body text has index 2.
    ASSERT_EQ(pRoller->GetLineCount(), 3u);
    EXPECT_EQ(pRoller->GetArea().left, 512);
    EXPECT_EQ(pRoller->GetLineY(0), 200) << "just below the area";
    // Each line starts below the one before it by that line's height plus 3: 200, then 235, then
    // 270.
    EXPECT_EQ(pRoller->GetLineY(1), 200 + 32 + 3);
    EXPECT_EQ(pRoller->GetLineY(2), 200 + 32 + 3 + 32 + 3) << "a blank line in the header's font";
    // "Body line" has 9 characters of 8 pixels, 72 in all, so half of it, 36, lies left of 512.
    EXPECT_EQ(pRoller->GetLineX(2), 512 - 36) << "centred on the area's left edge";

    pRoller->SetActive(true);
    EXPECT_TRUE(pRoller->IsLineShown(0));
    EXPECT_FALSE(pRoller->IsLineShown(2)) << "below the area until the roll brings it in";
    pRoller->Roll(1000);
    EXPECT_EQ(pRoller->GetLineY(0), 200) << "the first step only measures";
    // 500 ms after the first call, at 100 pixels a second, lifts the lines by 50, from 200 to 150.
    pRoller->Roll(1500);
    EXPECT_EQ(pRoller->GetLineY(0), 150);
    // A pause while inactive does not make the roll jump.
    pRoller->SetActive(false);
    // Called while inactive, this time must not count: after activation the roll at 10000 measures
    // afresh, and the one at 10100 moves the lines by just 10.
    pRoller->Roll(9000);
    pRoller->SetActive(true);
    EXPECT_EQ(pRoller->GetLineY(0), 200) << "activation lays the lines out again";
    pRoller->Roll(10000);
    pRoller->Roll(10100);
    EXPECT_EQ(pRoller->GetLineY(0), 190);
    EXPECT_TRUE(pRoller->IsLineShown(0));

    // The last line leaves the top after (200 + 70 + 16) pixels in all: one report, and the roll starts over.
    uint32_t uNow = 10100;
    int iReports = 0;
    // The last line's bottom starts at 286 and has moved 10, so 276 pixels remain. At 10 a step
    // that takes 28 steps; the limit of 60 only keeps a roll that never ends from hanging the
    // test.
    for (int i = 0; i < 60; ++i)
    {
        uNow += 100;
        pRoller->Roll(uNow);
        iReports = static_cast<int>(pReceiver->m_Messages.size());
        // Stops at the first report, before a second pass could add another.
        if (iReports > 0)
            break;
    }
    ASSERT_EQ(iReports, 1);
    EXPECT_EQ(pReceiver->m_Messages[0].uMsg, static_cast<uint32_t>(MSG_VIDEO_END));
    EXPECT_EQ(pReceiver->m_Messages[0].uSender, FourCC("ROLL"));
    // The step that reports also lays the lines out again below the area.
    EXPECT_EQ(pRoller->GetLineY(0), 200);
    pRoller->Roll(uNow + 100);
    EXPECT_EQ(pReceiver->m_Messages.size(), 1u) << "once per pass";
}
} // namespace

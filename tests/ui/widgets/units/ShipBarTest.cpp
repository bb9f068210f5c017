// The naval HUD's ship selector, control bar and orders panel, under a fake naval screen that turns their
// button and slider messages into selector (67) and order (68) messages: the rows of ship buttons, the
// ships left out, the order buttons' states, the messages the screen receives, and the blocks refused.
#include "../ShipBlocks.h"
#include "../WidgetFixture.h"
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "defs/DefsTestSupport.h"
#include "support/CaseNames.h"
#include "support/FakeEstadoJuego.h"
#include "support/FakeShips.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"
#include "ui/widgets/units/UIC_ShipInfo.h"

#include <bit>
#include <cctype>
#include <string>
#include <vector>

namespace
{
// Tests here build a ship bar under CNavalScreen, call its methods or hand messages straight to
// its parts with Send, and then compare the controls' states and the screen's log. SetUp fills the
// definitions, button styles and campaign state that the bar draws on when it is populated.
// PopulatedBar gives the usual start, with all eight ships on player 1's side; tests that need
// another fleet call MakeBar and Populate themselves. Actions such as selecting a ship send
// messages too, so many tests empty the log with TakeLog just before the step they check.
constexpr uint32_t kSelector = FourCC("SLBA");

// Packs the first four characters with the first in the highest byte, so "BLCN" gives 0x424C434E.
// It lets a test take its control codes from a table of strings at run time. The length is not
// checked: the text must have at least four characters.
uint32_t Code(const char* pszCode)
{
    uint32_t uCode = 0;
    for (int i = 0; i < 4; ++i)
        uCode = (uCode << 8) | static_cast<unsigned char>(pszCode[i]);
    return uCode;
}

// Makes log lines readable: a value whose four characters are all capital letters is written as
// its code, any other as a decimal number. The selector's id comes out as "SLBA", while a ship id
// of 3 or a coordinate of 610 stays a number.
std::string Word(uint32_t uValue)
{
    const std::string code = FourCCToString(uValue);
    for (const char c : code)
        if (!std::isupper(static_cast<unsigned char>(c)))
            return std::to_string(uValue);
    return code;
}

/// A tutorial sequence that holds back every message while it runs.
class CBlockingSequence final : public ITutorialSequence
{
public:
    bool IsSequencing() const override { return m_bRunning; }
    void OnUIMessage(const sUIMsg&) override {}
    // Stays true after the run ends, so a message that passes then does so because IsSequencing
    // has turned false.
    bool IsUIMessageBlocked(const sUIMsg&) const override { return true; }
    bool m_bRunning = true;
};

/// The naval screen as the bar's receiver: it offers the ship seam, the campaign state, the ship
/// definitions and the tutorial service, and logs what it receives as "NUMBER SENDER P1 P2" after turning
/// button messages of the panel and the selector, and the slider's, into order and selector messages.
class CNavalScreen final : public CUIC
{
public:
    CNavalScreen(IShipSource* pShips, svcEstadoJuego* pEstado, svcDefBarcos* pDefs,
                 svcGestorVentanaTutorial* pTutorial)
        : CUIC(nullptr)
    {
        // Registered in the constructor, before a bar can be made under the screen, since the bar
        // is given no pointers to these objects itself. They remain members of the fixture.
        GetTree()->AddService<IShipSource>(pShips);
        GetTree()->AddService<svcEstadoJuego>(pEstado);
        GetTree()->AddService<svcDefBarcos>(pDefs);
        GetTree()->AddService<svcGestorVentanaTutorial>(pTutorial);
    }
    void OnChildMessage(sUIMsg& msg) override
    {
        // Only the copy is changed, so the sender gets its message back as it sent it.
        sUIMsg received = msg;
        const bool bButton = msg.uMsg == MSG_GAME_BUTTON_DOWN || msg.uMsg == MSG_GAME_BUTTON_RELEASE;
        // Button messages are turned according to their sender, slider messages whoever sent them.
        // The slider test is a range, so it counts on MSG_GAME_SLIDER_UP being the lowest of those
        // codes and MSG_GAME_SLIDER_DRAG the highest.
        if (bButton && msg.uSender == CUIC_PanelOrdenesBarcos::kIDPanel)
            received.uMsg = CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED;
        else if (bButton && msg.uSender == kSelector)
            received.uMsg = 67;
        else if (msg.uMsg >= MSG_GAME_SLIDER_UP && msg.uMsg <= MSG_GAME_SLIDER_DRAG)
            received.uMsg = CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED;
        // The whole message is kept as well because the log line leaves out Param(3), where the
        // range slider's fraction travels.
        m_Messages.push_back(received);
        // A release of the grape shot button, for example, reads "68 POBA METR 0": the turned
        // message number, the sender, Param(1) as a code where it is one, and Param(2) always as a
        // number.
        m_Log.push_back(std::to_string(received.uMsg) + " " + Word(received.uSender) + " " +
                        Word(received.Param(1)) + " " + std::to_string(received.Param(2)));
    }
    std::vector<sUIMsg> m_Messages;
    std::vector<std::string> m_Log;
};

class ShipBarTest : public WidgetFixture
{
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadConverterEntries(m_Converter, {{DEFCTX_PAISES, 1, "FRANCIA"},
                                                       {DEFCTX_BARCOS, 1, "FRAGATA"},
                                                       {DEFCTX_BARCOS, 2, "NAVIO"},
                                                       {DEFCTX_BARCOS, 3, "BERGANTIN"}}));
        ASSERT_TRUE(LoadPayload(m_DefBarcos,
                                [](CDefWriter& writer)
                                {
                                    writer.WriteU32(3);
                                    for (uint32_t uIdx = 1; uIdx <= 3; ++uIdx)
                                    {
                                        sDefBarco def;
                                        def.uIdxIDThis = uIdx;
                                        def.hName = StrHandle("N");
                                        def.hDesc = StrHandle("D");
                                        def.uIdxPais = 1;
                                        def.Write(writer);
                                    }
                                }));
        // Only frigates and ships of the line have a button style.
        ASSERT_TRUE(LoadStyleTable(ParseSbText("[ .KEY \"FRANCIA_FRAGATA_INFO_TROPA\" .PARAMS [ " +
                                               ship_blocks::ShipButton() +
                                               "] ] [ .KEY \"FRANCIA_NAVIO_INFO_TROPA\" .PARAMS [ " +
                                               ship_blocks::ShipButton() + "] ]"),
                                   UI_STYLE_BTNBARCO));
        // Battle ship i is campaign ship 100 + i. Odd ships get definition 1 and even ones
        // definition 2; 101 to 104 attack and 105 to 108 defend. Player 1, entered below, is the
        // only attacker, so another player number stands for the defence.
        for (uint32_t i = 1; i <= 8; ++i)
        {
            m_Estado.m_Ships[100 + i].uIdxIDDef = i % 2 == 0 ? 2u : 1u;
            (i <= 4 ? m_Estado.m_BarcosAtacantes : m_Estado.m_BarcosDefensores).push_back(100 + i);
        }
        m_Estado.m_JugadoresAtacantes.insert(1);
        m_pScreen = new CNavalScreen(&m_Ships, &m_Estado, &m_DefBarcos, &m_Tutorial);
    }
    void TearDown() override
    {
        // The styles were loaded through a free function and not into a member, so they have to be
        // dropped here rather than go with the fixture.
        ClearUIStyles();
        WidgetFixture::TearDown();
    }

    // Creates the bar under the screen and starts it, but neither activates nor populates it.
    // Without pStarted a failed start fails the test; with it the result is only handed back, for
    // tests that expect a refusal. The skip text names the key to leave out of the block.
    CUIC_BarraControlBarcos* MakeBar(int iMaxBarcos, bool* pStarted = nullptr, const std::string& skip = "")
    {
        auto* pBar = dynamic_cast<CUIC_BarraControlBarcos*>(
            CreateControlUnder(StrHandle("UIC_BARRACONTROLBARCOS"), m_pScreen, FourCC("BARC")));
        EXPECT_NE(pBar, nullptr);
        const bool bStarted = pBar->Start(ParseSbText(ship_blocks::ControlBar(iMaxBarcos, skip)));
        if (pStarted != nullptr)
            *pStarted = bStarted;
        else
            EXPECT_TRUE(bStarted);
        return pBar;
    }
    /// Every ship on the attacking side, which the player 1 commands.
    CUIC_BarraControlBarcos* PopulatedBar(int iMaxBarcos)
    {
        // Replaces whatever attackers a test has set, so a test with its own list must not come
        // through here. The ids run downwards on purpose of the order check: the buttons are
        // expected in ascending battle ids all the same.
        m_Estado.m_BarcosAtacantes = {108, 107, 106, 105, 104, 103, 102, 101};
        CUIC_BarraControlBarcos* pBar = MakeBar(iMaxBarcos);
        pBar->SetActive(true);
        pBar->Populate(1);
        return pBar;
    }
    static std::vector<uint32_t> Ids(const CUIC_SelectorBarcos& selector)
    {
        // GetShipIdAt gives 0 past the last button, which ends the loop; 0 can therefore not be
        // the id of a ship.
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; selector.GetShipIdAt(i) != 0; ++i)
            ids.push_back(selector.GetShipIdAt(i));
        return ids;
    }
    // Calls the receiver's handler directly, as if the control named by uFrom had sent the
    // message. The default parameters are easy to recognise in the log: a 700 in the last place
    // means that Param(2) went through unchanged.
    void Send(CUIC* pTo, uint32_t uMsg, uint32_t uFrom, uint32_t uP1 = 500, uint32_t uP2 = 700)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uFrom;
        msg.Param(1) = uP1;
        msg.Param(2) = uP2;
        pTo->OnChildMessage(msg);
    }
    // Swapping with an empty list both returns the lines and clears the log, so the next call sees
    // only what came later. m_Messages is not touched and keeps growing until a test clears it.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> log;
        log.swap(m_pScreen->m_Log);
        return log;
    }

    CFakeShipSource m_Ships{8};
    CFakeEstadoJuego m_Estado;
    // Declared before m_DefBarcos, which is given its address, so that it is also destroyed after
    // it.
    svcIdxDefsConverter m_Converter;
    svcDefBarcos m_DefBarcos{&m_Converter};
    svcGestorVentanaTutorial m_Tutorial;
    CNavalScreen* m_pScreen = nullptr;
};

// The first row takes half the maximum, rounded down, and the second takes all the rest without a
// limit of its own. With a maximum of 6 and eight ships that is 3 and 5; with a maximum of 1 the
// half is 0 and the whole fleet stands in the second row.
struct SRows
{
    int iMaxBarcos;
    uint32_t uFirstRow; ///< buttons in the first row
    const char* pszCase;
};

class ShipRowsTest : public ShipBarTest, public ::testing::WithParamInterface<SRows>
{
};

TEST_P(ShipRowsTest, FillsHalfTheMaximumInTheFirstRowAndTheRestInTheSecond)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(GetParam().iMaxBarcos);
    const std::vector<CUIC_BotonInfoBarco*>& buttons = pBar->GetSelector()->GetButtons();
    ASSERT_EQ(buttons.size(), 8u);
    // Buttons stand side by side with a gap of 4 between them, so this is the distance from one
    // left edge to the next.
    const int32_t iStep = buttons.front()->GetWidth() + 4;
    int32_t iRow1 = 0;
    int32_t iRow2 = 0;
    for (uint32_t i = 0; i < buttons.size(); ++i)
    {
        const bool bFirst = i < GetParam().uFirstRow;
        // A reference to the counter of the button's own row, so the increment below moves that
        // row on and leaves the other alone. For a maximum of 6, button 3 is the first to use
        // iRow2 and is back at x 10.
        int32_t& iColumn = bFirst ? iRow1 : iRow2;
        EXPECT_EQ(buttons[i]->GetX(), 10 + iStep * iColumn++) << i;
        EXPECT_EQ(buttons[i]->GetY(), bFirst ? 610 : 690) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Maxima, ShipRowsTest,
                         ::testing::Values(SRows{6, 3, "SixWithEightShips"}, SRows{1, 0, "OneWithEightShips"},
                                           SRows{16, 8, "SixteenWithEightShips"}),
                         SCaseNameFromPsz());

TEST_F(ShipBarTest, ButtonsFollowTheBattleIdsAndShowTheShip)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    const CUIC_SelectorBarcos& selector = *pBar->GetSelector();
    // The attackers were listed from 108 down to 101, so this order comes from the bar and not
    // from the list.
    EXPECT_EQ(Ids(selector), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(selector.GetShipIdAt(8), 0u) << "at the count";
    EXPECT_EQ(pBar->GetShipIdAt(2), 3u);

    const CUIC_BotonInfoBarco* pButton = selector.FindButton(3);
    ASSERT_NE(pButton, nullptr);
    EXPECT_EQ(pButton->GetEstrellas().size(), 3u) << "crew type 2 plus one";
    EXPECT_EQ(pButton->GetBarraCasco()->GetValue(), 80u);
    EXPECT_EQ(pButton->GetBarraVelamen()->GetValue(), 25u);
    EXPECT_EQ(pButton->GetBarraTripulacion()->GetValue(), 50u);
    EXPECT_EQ(pButton->GetBarraVelocidad()->GetValue(), 75u);
    EXPECT_EQ(pButton->GetBarrasRecarga()->GetBarra(1)->GetValue(), 50u);
    EXPECT_TRUE(pButton->IsActive());
}

TEST_F(ShipBarTest, ADefenderGetsTheDefendingShips)
{
    CUIC_BarraControlBarcos* pBar = MakeBar(6);
    // Player 2 is not among the attacking players, which is enough to get the defenders' list,
    // here still the 105 to 108 from SetUp.
    pBar->Populate(2);
    EXPECT_EQ(Ids(*pBar->GetSelector()), (std::vector<uint32_t>{5, 6, 7, 8}));
    EXPECT_EQ(pBar->GetSelector()->GetIDJugador(), 2u);
}

TEST_F(ShipBarTest, ShipsOutOfPlayOrWithoutAStyleLeaveNoGap)
{
    // Both changes come before the bar is populated, because that is when ships are left out. Ship
    // 2 is out of play, and campaign ship 104 is battle ship 4.
    m_Ships.Find(2)->uFueraJuego[2] = 1;
    m_Estado.m_Ships[104].uIdxIDDef = 3; // no style for its kind
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    const std::vector<CUIC_BotonInfoBarco*>& buttons = pBar->GetSelector()->GetButtons();
    EXPECT_EQ(Ids(*pBar->GetSelector()), (std::vector<uint32_t>{1, 3, 5, 6, 7, 8}));
    // Rows are counted over the buttons made, not over ship ids. Half of 6 puts ships 1, 3 and 5
    // in the first row, so ship 3 is in its second column and ship 6, at index 3, opens the second
    // row.
    const int32_t iStep = buttons.front()->GetWidth() + 4;
    EXPECT_EQ(buttons[1]->GetX(), 10 + iStep);
    EXPECT_EQ(buttons[3]->GetX(), 10) << "the second row starts after three";
}

TEST_F(ShipBarTest, AddingAndRemovingKeepTheOrderAndTheRows)
{
    // Ship 2 is missing from the list so that it can be added in the middle. A maximum of 4 puts
    // two buttons in each of the rows once it is there.
    m_Estado.m_BarcosAtacantes = {101, 103, 104};
    CUIC_BarraControlBarcos* pBar = MakeBar(4);
    pBar->Populate(1);
    CUIC_SelectorBarcos& selector = *pBar->GetSelector();
    selector.AddShip(2);
    // Adding a ship that already has a button changes nothing; the list below holds 2 once, and in
    // its sorted place.
    selector.AddShip(2);
    EXPECT_EQ(Ids(selector), (std::vector<uint32_t>{1, 2, 3, 4}));

    pBar->RemoveShip(4);
    EXPECT_EQ(Ids(selector), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(selector.FindButton(3)->GetX(), 10) << "removing the last one moves nothing";
    EXPECT_EQ(selector.FindButton(3)->GetY(), 690);
    // Ships 2 and 3 are left, and both now fit in the first row. Ship 3 therefore moves up from
    // the start of the second row to the second column of the first.
    pBar->RemoveShip(1);
    const int32_t iStep = selector.FindButton(2)->GetWidth() + 4;
    EXPECT_EQ(selector.FindButton(2)->GetX(), 10);
    EXPECT_EQ(selector.FindButton(3)->GetX(), 10 + iStep);
    EXPECT_EQ(selector.FindButton(3)->GetY(), 610);
}

// A button the bar drops is hidden at once: under a suspended screen (the battle's last frame, when the
// pause menu's Retreat rebuilds the bar) nothing would take a killed button off.
TEST_F(ShipBarTest, ButtonsRebuiltOrRemovedAreHiddenAtOnce)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CUIC_SelectorBarcos& selector = *pBar->GetSelector();
    // A copy, since Populate replaces the selector's own list. The old buttons can still be read
    // below only because the tree is not updated in between: a killed control is freed by the next
    // walk.
    const std::vector<CUIC_BotonInfoBarco*> before = selector.GetButtons();
    pBar->Populate(1);
    for (const CUIC_BotonInfoBarco* pOld : before)
        EXPECT_FALSE(pOld->IsActive()) << pOld->m_uFliID;
    for (const CUIC_BotonInfoBarco* pNew : selector.GetButtons())
        EXPECT_TRUE(pNew->IsActive()) << pNew->m_uFliID;

    const CUIC_BotonInfoBarco* pRemoved = selector.FindButton(3);
    ASSERT_NE(pRemoved, nullptr);
    pBar->RemoveShip(3);
    EXPECT_FALSE(pRemoved->IsActive());
    EXPECT_FALSE(pRemoved->GetBarraCasco()->IsActive()) << "its parts go with it";
}

TEST_F(ShipBarTest, TheSelectorPassesItsButtonsMessagesUnderItsOwnId)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CUIC_SelectorBarcos* pSelector = pBar->GetSelector();
    // Eight messages go in and six come out. The five button messages from select to release
    // arrive with the ship id 3 in Param(1) in place of the 40 sent, while the one logged as 2
    // keeps its 40; all of them carry the selector's id as sender.
    for (const uint32_t uMsg : std::initializer_list<uint32_t>{
             MSG_GAME_BUTTON_SELECT, MSG_GAME_BUTTON_NO_SELECT, MSG_GAME_BUTTON_DBCLICK, MSG_GAME_BUTTON_DOWN,
             MSG_GAME_BUTTON_RELEASE, uint32_t{MSG_MOUSE_ENTER}, uint32_t{MSG_MOUSE_MOVE},
             MSG_GAME_BUTTON_RELEASE_OUT})
        Send(pSelector, uMsg, 3, 40, 50);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"21 SLBA 3 50", "22 SLBA 3 50", "23 SLBA 3 50",
                                                   "67 SLBA 3 50", "67 SLBA 3 50", "2 SLBA 40 50"}));
}

TEST_F(ShipBarTest, SelectingAShipPressesItsButtonAndShowsItsAnchorProgress)
{
    // Set before the ship is selected, because selecting it is what brings the value to the
    // panel's anchor bar, as 40 out of 100.
    m_Ships.Find(2)->fAncla = 0.4f;
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    TakeLog();
    pBar->SelectShip(2);
    EXPECT_TRUE(pBar->GetSelector()->FindButton(2)->IsPressed());
    CUIC_PanelOrdenesBarcos& panel = *pBar->GetPanel();
    EXPECT_TRUE(panel.IsBarcoSelected());
    EXPECT_EQ(panel.GetBarraAncla()->GetValue(), 40u);
    EXPECT_TRUE(panel.GetBarraAncla()->IsActive());
    // Selecting a ship also reports follow and board as off.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA FOLL 0", "68 POBA ABOR 0"}));

    // Ship 2 is the selected one, so progress reported for ship 3 must leave the bar at 40.
    pBar->SetAnchorProgress(3, 0.9f);
    EXPECT_EQ(panel.GetBarraAncla()->GetValue(), 40u) << "another ship's progress";
    pBar->SetBroadsideBlink(2, true, true);
    EXPECT_TRUE(panel.FindButton(FourCC("ESTR"))->IsBlinking());
    // Deselecting has to undo the blinking too, or the broadside of a ship no longer shown would
    // go on flashing.
    pBar->DeselectShip(2);
    EXPECT_FALSE(pBar->GetSelector()->FindButton(2)->IsPressed());
    EXPECT_FALSE(panel.IsBarcoSelected());
    EXPECT_FALSE(panel.FindButton(FourCC("ESTR"))->IsBlinking());
}

TEST_F(ShipBarTest, NoOrdersHideOrDisableEveryOrderControl)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    pBar->SelectShip(1);
    CUIC_PanelOrdenesBarcos& panel = *pBar->GetPanel();
    // Everything is switched on first, the port automatic fire included, so that taking the orders
    // away has something to undo.
    pBar->SetAvailableOrders(0x77FF);
    pBar->SetAutoFire(false, true);
    pBar->SetAvailableOrders(0);
    for (const char* pszCode : {"BLCN", "METR", "FUEG", "BABO", "ESTR", "FOLL", "ABOR", "STOP"})
        EXPECT_TRUE(panel.FindButton(Code(pszCode))->IsSuspended()) << pszCode;
    // Two different results are expected: the order buttons and the range slider are suspended,
    // while the automatic fire toggle and the anchor bar become inactive.
    EXPECT_TRUE(panel.GetAmplitudRango()->IsSuspended());
    EXPECT_FALSE(panel.FindButton(FourCC("ABAB"))->IsActive());
    EXPECT_FALSE(panel.GetBarraAncla()->IsActive());

    // This is 0x77FF without the bits 0x601C, and still all eight buttons and the slider come
    // back, so none of those bits is needed for them.
    pBar->SetAvailableOrders(0x17E3);
    for (const char* pszCode : {"BLCN", "METR", "FUEG", "BABO", "ESTR", "FOLL", "ABOR", "STOP"})
        EXPECT_FALSE(panel.FindButton(Code(pszCode))->IsSuspended()) << pszCode;
    EXPECT_FALSE(panel.GetAmplitudRango()->IsSuspended());
}

TEST_F(ShipBarTest, RightClickingABroadsideSwitchesItsAutomaticFireOnAndAClickOff)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    pBar->SelectShip(1);
    pBar->SetAvailableOrders(0x77FF);
    CUIC_PanelOrdenesBarcos* pPanel = pBar->GetPanel();
    CUIC_BotonIntermitente* pAuto = pPanel->FindButton(FourCC("AEST"));
    EXPECT_FALSE(pAuto->IsActive());
    TakeLog();

    Send(pPanel, MSG_MOUSE_R_RELEASE, FourCC("ESTR"));
    EXPECT_TRUE(pAuto->IsActive());
    EXPECT_TRUE(pAuto->IsPressed());
    // A right click on an ammunition button has no automatic fire to switch, so the log holds the
    // one line from the broadside.
    Send(pPanel, MSG_MOUSE_R_RELEASE, FourCC("BLCN"));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA AEST 1"}));

    // The toggle takes itself away again and reports 0, and the plain starboard button is active
    // afterwards. The port toggle must not be affected by any of this.
    Send(pPanel, MSG_GAME_BUTTON_RELEASE, FourCC("AEST"));
    EXPECT_FALSE(pAuto->IsActive());
    EXPECT_TRUE(pPanel->FindButton(FourCC("ESTR"))->IsActive());
    EXPECT_FALSE(pPanel->FindButton(FourCC("ABAB"))->IsActive());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA AEST 0"}));
}

TEST_F(ShipBarTest, ClickingAnotherAmmunitionMakesItTheAttackType)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    pBar->SelectShip(1);
    pBar->SetAvailableOrders(0x77FF);
    // Presses round shot, so the click on grape shot below has a pressed button to release.
    pBar->SetAttackType(0);
    CUIC_PanelOrdenesBarcos* pPanel = pBar->GetPanel();
    CUIC_BotonIntermitente* pBala = pPanel->FindButton(FourCC("BLCN"));
    CUIC_BotonIntermitente* pMetralla = pPanel->FindButton(FourCC("METR"));
    EXPECT_TRUE(pBala->IsPressed());
    TakeLog();

    // A latching button toggles on the click and reports the release with its new state.
    for (CUIC_BotonIntermitente* pButton : {pMetralla, pMetralla})
    {
        Send(pButton, MSG_MOUSE_L_CLICK, pButton->m_uFliID, 0, 0);
        Send(pButton, MSG_MOUSE_L_RELEASE, pButton->m_uFliID, 0, 0);
    }
    // The second click would unlatch the button by itself; the panel has to keep it pressed, or no
    // ammunition would be chosen.
    EXPECT_EQ(pPanel->GetTipoAtaquePulsado(), pMetralla);
    EXPECT_TRUE(pMetralla->IsPressed());
    EXPECT_FALSE(pBala->IsPressed());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA METR 0"})) << "the second click sends nothing";
}

TEST_F(ShipBarTest, FollowAndBoardToggleOnlyWithAShipSelected)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CUIC_PanelOrdenesBarcos* pPanel = pBar->GetPanel();
    TakeLog();
    // With no ship selected the release still reaches the screen, with its Param(2) of 6
    // unchanged, but the button does not latch.
    Send(pPanel, MSG_GAME_BUTTON_RELEASE, FourCC("FOLL"), 5, 6);
    Send(pPanel, MSG_GAME_BUTTON_RELEASE, FourCC("ABOR"), 5, 6);
    EXPECT_FALSE(pPanel->GetSeguir()->IsPressed());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA FOLL 6", "68 POBA ABOR 6"}));

    pBar->SelectShip(1);
    pBar->SetAvailableOrders(0x77FF);
    TakeLog();
    // With a ship selected Param(2) carries the button's new state instead of the 700 sent: 1
    // after the first release and 0 after the second.
    Send(pPanel, MSG_GAME_BUTTON_RELEASE, FourCC("FOLL"));
    EXPECT_TRUE(pPanel->GetSeguir()->IsPressed());
    Send(pPanel, MSG_GAME_BUTTON_RELEASE, FourCC("FOLL"));
    EXPECT_FALSE(pPanel->GetSeguir()->IsPressed());
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA FOLL 1", "68 POBA FOLL 0"}));
    // Reports board as off although it was not on before.
    pBar->CancelBoarding();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA ABOR 0"}));
}

struct SHover
{
    uint32_t uMsg;
    const char* pszFrom;
    int32_t iMouseX; ///< where the pointer is when a leave arrives
    // Empty when the screen must receive nothing.
    const char* pszLog;
    const char* pszCase;
};

class ShipHoverTest : public ShipBarTest, public ::testing::WithParamInterface<SHover>
{
};

TEST_P(ShipHoverTest, NamesTheBroadsideWhoseConeTheScreenShows)
{
    const SHover& c = GetParam();
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    TakeLog();
    // The pointer is placed before the message is sent, because on a leave its position, and not
    // the message's parameters, decides between inside and outside: 660 lies in the panel and 10
    // does not.
    m_Input.m_Mouse[0] = c.iMouseX;
    m_Input.m_Mouse[1] = 700;
    Send(pBar->GetPanel(), c.uMsg, Code(c.pszFrom), 610, 700);
    const std::vector<std::string> expected =
        *c.pszLog != '\0' ? std::vector<std::string>{c.pszLog} : std::vector<std::string>{};
    EXPECT_EQ(TakeLog(), expected);
}

// The automatic toggles AEST and ABAB are reported as the broadside they belong to, ESTR and BABO,
// with 1 on entering and 0 on leaving. A leave that ends outside the panel names the panel as
// sender; one that stays inside keeps the button as sender. Controls without a cone keep their
// parameters, as the 700 after FOLL shows.
INSTANTIATE_TEST_SUITE_P(
    Broadsides, ShipHoverTest,
    ::testing::Values(SHover{MSG_GAME_BUTTON_SELECT, "BABO", 610, "21 POBA BABO 1", "PortCone"},
                      SHover{MSG_GAME_BUTTON_SELECT, "AEST", 610, "21 POBA ESTR 1", "StarboardToggleCone"},
                      SHover{MSG_GAME_BUTTON_SELECT, "BLCN", 610, "21 POBA 610 700", "AmmunitionNoCone"},
                      SHover{MSG_GAME_BUTTON_NO_SELECT, "ESTR", 660, "22 ESTR ESTR 0", "LeaveInsidePanel"},
                      SHover{MSG_GAME_BUTTON_NO_SELECT, "ESTR", 10, "22 POBA ESTR 0", "LeaveOutsidePanel"},
                      SHover{MSG_GAME_BUTTON_NO_SELECT, "ABAB", 10, "22 POBA BABO 0",
                             "PortToggleLeaveOutside"},
                      SHover{MSG_GAME_BUTTON_NO_SELECT, "FOLL", 660, "22 FOLL FOLL 700", "FollowLeave"},
                      SHover{MSG_GAME_BUTTON_DOWN, "BLCN", 660, "", "PressesAreDropped"}),
    SCaseNameFromPsz());

TEST_F(ShipBarTest, TheRangeSliderSendsItsFractionAndNothingForAnEmptyRange)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CUIC_PanelOrdenesBarcos* pPanel = pBar->GetPanel();
    CUIC_Slider* pSlider = pPanel->GetAmplitudRango();
    // Half of the slider's span of nine is 4.5, which it holds as 4, so the fraction sent back is
    // 4/9 and not 0.5.
    pBar->SetRangeFraction(0.5f);
    EXPECT_EQ(pSlider->GetValue(), 4);
    // TakeLog would empty only the text log, and this test counts the stored messages.
    m_pScreen->m_Messages.clear();
    Send(pPanel, MSG_GAME_SLIDER_DRAG, FourCC("ARMA"));
    // Equal ends leave a span of zero, for which the fraction must be 0 and not the result of a
    // division by zero.
    pSlider->SetRange(5, 5);
    Send(pPanel, MSG_GAME_SLIDER_UP, FourCC("ARMA"));
    // A slider message that names an ammunition button is dropped, so three sends give two
    // messages.
    Send(pPanel, MSG_GAME_SLIDER_UP, FourCC("BLCN"));
    ASSERT_EQ(m_pScreen->m_Messages.size(), 2u);
    EXPECT_EQ(m_pScreen->m_Messages[0].uMsg, 68u);
    EXPECT_EQ(m_pScreen->m_Messages[0].Param(1), FourCC("ARMA"));
    // The fraction travels as the bits of a float in an integer parameter, so it has to be cast
    // back bit by bit and not converted.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(m_pScreen->m_Messages[0].Param(3)), 4.0f / 9.0f);
    EXPECT_EQ(std::bit_cast<float>(m_pScreen->m_Messages[1].Param(3)), 0.0f);
}

TEST_F(ShipBarTest, AnchoringPressesStopAndMovesTheAnchorBar)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CUIC_PanelOrdenesBarcos& panel = *pBar->GetPanel();
    pBar->SelectShip(1);
    pBar->SetAvailableOrders(0x01);
    pBar->SetAnchored(true);
    EXPECT_FALSE(panel.GetParar()->IsPressed()) << "stop alone is not enough";
    // SetAnchored is called again after the orders change, because the earlier call left the
    // button unpressed.
    pBar->SetAvailableOrders(0x77FF);
    pBar->SetAnchored(true);
    EXPECT_TRUE(panel.GetParar()->IsPressed());
    // The anchor bar has two places, one for each state: x 720 while anchored and x 120 when not.
    EXPECT_EQ(panel.GetBarraAncla()->GetX(), 720);
    EXPECT_EQ(panel.GetBarraAncla()->GetY(), 640);
    pBar->SetAnchored(false);
    EXPECT_FALSE(panel.GetParar()->IsPressed());
    EXPECT_EQ(panel.GetBarraAncla()->GetX(), 120);
}

TEST_F(ShipBarTest, TheBarStaysSuspendedWhileTheBattleIsPaused)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    pBar->Suspend();
    // The bar asks the ship source whether the battle is paused when it is resumed, so the flag
    // has to be set before Resume. A refused Resume leaves the panel suspended too, and the same
    // call works once the flag is cleared.
    m_Ships.m_bPausa = true;
    pBar->Resume();
    EXPECT_TRUE(pBar->IsSuspended());
    EXPECT_TRUE(pBar->GetPanel()->IsSuspended());
    m_Ships.m_bPausa = false;
    pBar->Resume();
    EXPECT_FALSE(pBar->IsSuspended());
    EXPECT_FALSE(pBar->GetSelector()->FindButton(1)->IsSuspended());
}

TEST_F(ShipBarTest, ARunningTutorialFilterDropsThePanelsMessages)
{
    CUIC_BarraControlBarcos* pBar = PopulatedBar(6);
    CBlockingSequence sequence;
    m_Tutorial.m_pLuaManagerTutorial = &sequence;
    TakeLog();
    Send(pBar->GetPanel(), MSG_GAME_BUTTON_RELEASE, FourCC("STOP"));
    EXPECT_TRUE(TakeLog().empty());
    sequence.m_bRunning = false;
    // The same message as before, so the only difference is that the sequence no longer runs.
    Send(pBar->GetPanel(), MSG_GAME_BUTTON_RELEASE, FourCC("STOP"));
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"68 POBA STOP 700"}));
    // The sequence is a local that ends with this test while the service lives on in the fixture,
    // so the pointer must not be left behind.
    m_Tutorial.m_pLuaManagerTutorial = nullptr;
}

struct SMissing
{
    // Key of the entry that is left out of an otherwise full block.
    const char* pszSkip;
    const char* pszCase;
};

class ShipBarRefusedTest : public ShipBarTest, public ::testing::WithParamInterface<SMissing>
{
};

TEST_P(ShipBarRefusedTest, FailsStartWithNothingHalfBuilt)
{
    // Counted after SetUp, so the screen is already in it and only what MakeBar adds can show up
    // later.
    const uint32_t uProcs = m_pTree->GetProcCount();
    // Starts as true, so the test cannot pass on a value that was never written.
    bool bStarted = true;
    MakeBar(6, &bStarted, GetParam().pszSkip);
    EXPECT_FALSE(bStarted);
    // Children killed by the failed start are freed here; counting before this step could still
    // include them.
    m_pTree->UpdateAll();
    // The one proc more is the bar itself, which a failed start does not remove.
    EXPECT_EQ(m_pTree->GetProcCount(), uProcs + 1);
}

INSTANTIATE_TEST_SUITE_P(Blocks, ShipBarRefusedTest,
                         ::testing::Values(SMissing{".ZONA", "Zone"}, SMissing{".SELECTOR", "Selector"},
                                           SMissing{".PANEL_ORDENES", "Panel"},
                                           SMissing{".SEPARADOR", "SelectorSeparator"}),
                         SCaseNameFromPsz());

class ShipPanelRefusedTest : public ShipBarTest, public ::testing::WithParamInterface<SMissing>
{
};

TEST_P(ShipPanelRefusedTest, FailsStartWithNothingHalfBuilt)
{
    const uint32_t uProcs = m_pTree->GetProcCount();
    bool bStarted = true;
    // Made without a bar around it, so the refusal comes from the panel's own Start. The count
    // follows the same rule as for the bar: only the panel may remain.
    auto* pPanel = Make<CUIC_PanelOrdenesBarcos>("UIC_PANELORDENESBARCOS",
                                                 ship_blocks::Panel(GetParam().pszSkip), &bStarted);
    ASSERT_NE(pPanel, nullptr);
    EXPECT_FALSE(bStarted);
    m_pTree->UpdateAll();
    EXPECT_EQ(m_pTree->GetProcCount(), uProcs + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, ShipPanelRefusedTest,
    ::testing::Values(SMissing{".TIPO_ATAQUE", "AttackTypes"}, SMissing{".ACCION_ATAQUE", "Broadsides"},
                      SMissing{".ACCION_PARAR", "Stop"}, SMissing{".ACCION_SEGUIR", "Follow"},
                      SMissing{".ACCION_ABORDAR", "Board"}, SMissing{".ACCION_AMPLITUD_RANGO", "Range"}),
    SCaseNameFromPsz());

TEST_F(ShipBarTest, APanelNeedsItsAnchorBarBlockAndARelativeGroupItsOffset)
{
    // The first of two equal keys counts.
    const std::string withoutAnchorBar = ".ACCION_PARAR [ .ID 'STOP' .PARAMS " +
                                         ship_blocks::Blinking(0, 0, "MANUAL") + "] " + ship_blocks::Panel();
    // Put in front of a complete panel, this group hides the valid one of the same name, so the
    // block lacks nothing but the detail under test. Here that is the offset; in the text above it
    // is the anchor bar's block.
    const std::string withoutOffset = ".TIPO_ATAQUE [ .BOTONES [ [ .ID 'BLCN' .PARAMS " +
                                      ship_blocks::Blinking(0, 0, "FIJO") + "] ] ] " + ship_blocks::Panel();
    for (const std::string& block : {withoutAnchorBar, withoutOffset})
    {
        bool bStarted = true;
        ASSERT_NE(Make<CUIC_PanelOrdenesBarcos>("UIC_PANELORDENESBARCOS", block, &bStarted), nullptr);
        // The first 40 characters include the key of the group put in front, which tells the two
        // blocks apart in a failure.
        EXPECT_FALSE(bStarted) << block.substr(0, 40);
    }
}
} // namespace

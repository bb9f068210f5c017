// The lobby pages over the loopback transport: the create page keeps what was typed and hosts, the LAN page
// lists the sessions it finds and joins the chosen one.
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "frontend/lobby/DlgMultijugadorCrear.h"
#include "frontend/lobby/DlgMultiplayerJoinCreate.h"
#include "frontend/lobby/DlgSeleccionPartidaLAN.h"
#include "frontend/lobby/LobbyText.h"
#include "frontend/menu/MenuControls.h"
#include "net/NetPeer.h"
#include "core/runtime/GameTimer.h"
#include "platform/Clock.h"
#include "platform/ComTypes.h"
#include "platform/dplay/DPlay8.h"
#include "platform/dplay/LoopbackNetwork.h"
#include "ui/framework/controls/UIC_EditBox.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <memory>

namespace
{
// Drives three lobby pages without a real window or network: each page is made by the object
// factory from a text block, started, activated, and then handed the messages its controls would
// send. What a page did is read from the start-up data it shares with the fixture, from the
// current CNetPeer, and from a receiver that stands in for the menu. A second peer on the same
// loopback network plays the remote host, and it must be hosting before a page searches. Both
// sides initialise with the one application GUID below, and the peer under test is initialised
// before its page is made.
constexpr platform::GUID kLobbyApp = {0x51A0C3E2, 0x1B7D, 0x4C55, {0x9E, 0x02, 0x6A, 0x31, 0x88, 0x4F, 0xD0, 0x17}};

// Gives the tests a plain parent process: the start-up data service hangs on it, and the receiver
// and the pages are created under it.
class CLobbyHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Keeps just the sender of each message, in order of arrival. Comparing the whole vector with one
// id therefore proves that exactly one message was passed on.
class CLobbyReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// Builds the block of one edit box, 20 high. Callers on the same page space them by iY, 30 apart
// in the blocks here, so boxes do not overlap.
std::string Edit(const char* pszId, int32_t iY)
{
    return std::string("[ .TIPO \"UIC_EDITBOX\" .ID '") + pszId + "' .PARAMS [ .X 10 .Y " + std::to_string(iY) +
           " .SX 100 .SY 20 .SIMPLE TRUE .CURSOR [ .FILE \"pic.png\" .SX 2 .SY 16 ] ] ]";
}

// Holds only the tail of a message box block. Its last bracket closes the one the caller opens
// before .TIPO, so it must follow an unfinished "[ .TIPO ... .ID '...' " and end that control.
const std::string kErrorBox =
    R"(.PARAMS [ .FONDO [ .FILE "pic.png" .SX 200 .SY 100 ] .TEXT [ .CENTER [ .YTOPMARGEN 40 ] ]
                 .ICON_CENTER_X 150 .ICON_CENTER_Y 30
                 .MB_BUTTONS [ .FONDO [ .SX 50 .SY 20 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] ])";

class LobbyPagesTest : public UIFixture
{
protected:
    // The peer is created last, once the loopback backend is selected and its network reset, so
    // that a test starts with no session from the one before.
    void SetUp() override
    {
        UIFixture::SetUp();
        // The control blocks here name this one picture, so a single registered size serves them.
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        RegisterMainMenuControls();
        platform::DirectPlay8SelectBackend("loopback");
        platform::DirectPlay8LoopbackReset();
        m_pHolder = CreateProcOf<CLobbyHolder>(nullptr);
        // The page works on the fixture's own m_Arranque, so a test can both seed it and read back
        // what the page stored.
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pReceiver = static_cast<CLobbyReceiver*>(CreateProcOf<CLobbyReceiver>(m_pHolder));
        m_pPeer = std::make_unique<CNetPeer>();
        // Only the pointer is handed over; m_pPeer keeps the ownership.
        SetCurrentNetPeer(m_pPeer.get());
    }
    void TearDown() override
    {
        // The UI goes first, while the peer and the start-up data it may still use exist.
        UIFixture::TearDown();
        // Cleared before the peer is destroyed, or the current peer would dangle.
        SetCurrentNetPeer(nullptr);
        m_pPeer.reset();
        m_pOther.reset();
        platform::DirectPlay8LoopbackReset();
        // The selection outlives the fixture, so it is put back for later tests in the same
        // process.
        platform::DirectPlay8SelectBackend("enet");
    }
    // Makes a page by factory key and starts it, but leaves it inactive: the caller calls
    // SetActive when its data is ready. Null means an unknown key, a class other than T, or a
    // failed Start, so callers assert on the result.
    template <class T> T* Page(const char* key, const std::string& controls, const std::string& extra = "")
    {
        auto* pPage = dynamic_cast<T*>(CObjectFactory::Create(key, m_pHolder));
        if (pPage == nullptr)
            return nullptr;
        pPage->SetReceiverControl(m_pReceiver);
        // The extra text goes after the bracket that closes .CONTROLES, so it holds keys of the
        // page itself, such as ".TIME_SEG_BETWEEN_ENUM 5".
        const std::string block = R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .CONTROLES [ )" + controls + " ] " + extra;
        return pPage->Start(ParseSbText(block)) ? pPage : nullptr;
    }
    // Sets the text directly and sends the page no message. Where the page must react at once, the
    // test follows with Press and an edit box message. The assert leaves only this helper, not the
    // calling test.
    static void Type(CUIC_Dialogo& page, uint32_t uId, const char* pszText)
    {
        auto* pBox = dynamic_cast<CUIC_EditBox*>(page.GetControl(uId));
        ASSERT_NE(pBox, nullptr) << uId;
        pBox->SetTextHandle(StrHandle(pszText));
    }
    // Calls the page's handler as if the control had spoken. The control need not exist: 'OMCR' is
    // pressed on the create page although its block defines no such button. No parameter is set,
    // so messages that need one are built by hand.
    static void Press(CUIC_Dialogo& page, uint32_t uId, uint32_t uMsg = MSG_GAME_BUTTON_RELEASE)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uId;
        page.OnChildMessage(msg);
    }
    /// Another machine hosts "Duelo" for three players.
    uint32_t HostElsewhere()
    {
        // Kept in a member because the session must outlive this call.
        m_pOther = std::make_unique<CNetPeer>();
        // EXPECT is used because a fatal assert cannot stand in a function that returns a value.
        EXPECT_TRUE(m_pOther->Init(kLobbyApp, 0));
        EXPECT_TRUE(m_pOther->Host(StrHandle("Duelo"), StrHandle(), 3));
        // Port 0 was asked for, so the port is read back here for the joining peer's Init.
        return m_pOther->GetLocalPort();
    }

    // Outlives the pages, which hold it as a service until TearDown has removed them.
    svcDatosArranque m_Arranque;
    // This and the receiver are plain pointers to objects of the UI tree; the fixture does not
    // delete them.
    CProc* m_pHolder = nullptr;
    CLobbyReceiver* m_pReceiver = nullptr;
    std::unique_ptr<CNetPeer> m_pPeer;
    // Stays null in tests that do not call HostElsewhere.
    std::unique_ptr<CNetPeer> m_pOther;
};

// The spin starts at 3 within 2 to 4, which is where the three players expected below come from.
// This string must stay after kErrorBox, since globals of one source file are initialised in the
// order they are written.
const std::string kCreateControls = Edit("EBNI", 10) + Edit("EBNP", 40) + Edit("EBPA", 70) +
                                    R"( [ .TIPO "UIC_SPIN" .ID 'SPNJ' .PARAMS [ .MIN 2 .MAX 4 .ACTUAL 3 .X 10 .Y 100
                                          .EDIT [ .X 0 .Y 0 .SX 60 .SY 20 .SIMPLE TRUE .CURSOR [ .FILE "pic.png" .SX 2 .SY 16 ] ]
                                          .BTN_UP [ .TEXT "+" .X 70 .Y 0 ] .BTN_DOWN [ .TEXT "-" .X 80 .Y 0 ] ] ]
                                        [ .TIPO "UIC_MESSAGEBOX" .ID 'MNPC' )" +
                                    kErrorBox;
} // namespace

TEST_F(LobbyPagesTest, TheCreatePageKeepsWhatWasTypedAndHostsOnlyWithBothNames)
{
    ASSERT_TRUE(m_pPeer->Init(kLobbyApp, 0));
    auto* pPage = Page<CUIC_DlgMultijugadorCrear>("UIC_DLGMULTIJUGADORCREAR", kCreateControls);
    ASSERT_NE(pPage, nullptr);
    CUIC* pError = pPage->GetControl(FourCC("MNPC"));
    ASSERT_NE(pError, nullptr);
    pPage->SetActive(true);
    EXPECT_FALSE(pError->IsActive());

    // The game name 'EBNP' is left empty, so the first press has a player name and a password but
    // must still be refused.
    Type(*pPage, FourCC("EBNI"), "Ana");
    Type(*pPage, FourCC("EBPA"), "clave");
    Press(*pPage, FourCC("OMCR"));
    EXPECT_TRUE(pError->IsActive()) << "no game name";
    EXPECT_FALSE(m_pPeer->IsInSession());
    EXPECT_TRUE(m_pReceiver->m_Senders.empty());
    EXPECT_STREQ(m_Arranque.hNombreJugadorRed.Text(), "Ana") << "kept even when nothing is hosted";
    EXPECT_STREQ(m_Arranque.hPasswordPartidaRed.Text(), "clave");
    EXPECT_EQ(m_Arranque.uMaxJugadoresRed, 3u);
    // Tells the page that its error box closed; the page must not take this for its own closing.
    Press(*pPage, FourCC("MNPC"), MSG_GAME_CLOSE_DIALOGO);
    EXPECT_TRUE(pPage->IsActive()) << "closing the error box leaves the page";
    // Drops whatever the close passed on, so that the final comparison sees only the hosting
    // press.
    m_pReceiver->m_Senders.clear();

    pPage->SetActive(false);
    pPage->SetActive(true);
    EXPECT_FALSE(pError->IsActive()) << "hidden again on activation";
    // The player name is not typed again: hosting now succeeds only if "Ana" survived the page
    // being switched off and on.
    Type(*pPage, FourCC("EBNP"), "Duelo");
    Type(*pPage, FourCC("EBPA"), "");
    Press(*pPage, FourCC("OMCR"));
    EXPECT_FALSE(pError->IsActive());
    EXPECT_TRUE(m_pPeer->IsInSession());
    EXPECT_TRUE(m_pPeer->IsHost());
    EXPECT_EQ(m_pPeer->GetMaxPlayers(), 3u);
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("OMCR")})) << "forwarded to the menu";
    m_pPeer->Close();
}

TEST_F(LobbyPagesTest, TheLanPageListsSessionsAndJoinsTheChosenOneOnceANameIsGiven)
{
    // Hosting comes before activation because the page's list is checked straight after SetActive,
    // with no Update between.
    const uint32_t uPort = HostElsewhere();
    ASSERT_TRUE(m_pPeer->Init(kLobbyApp, uPort));
    const std::string controls =
        R"([ .TIPO "UIC_LISTBOXTEXT" .ID 'LIST' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 100 .SLIDER_VERTICAL [ )" +
        SliderBlock(false, 100) + " ] ] ] " + Edit("NICK", 150) + Edit("PASS", 180) +
        R"( [ .TIPO "UIC_BOTONTEXTO" .ID 'OMLC' .PARAMS [ .TEXT "Join" .FONDO [ .X 10 .Y 210 .SX 50 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ]
            [ .TIPO "UIC_MESSAGEBOX" .ID 'MNPU' )" +
        kErrorBox;
    auto* pPage = Page<CUIC_DlgSeleccionPartidaLAN>("UIC_DLGSELECCIONPARTIDALAN", controls);
    ASSERT_NE(pPage, nullptr);
    pPage->SetActive(true);
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(pPage->GetControl(FourCC("LIST")));
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pPage->GetSesiones().size(), 1u);
    const auto* pLine = dynamic_cast<const iListBoxText*>(pList->GetItem(0));
    ASSERT_NE(pLine, nullptr);
    // Only the host is in the session, so the 3 is the player limit given to Host, not the number
    // present.
    EXPECT_STREQ(pLine->hText.Text(), "Duelo (3)");

    // The line is selected in the list first, because the message sent next carries no index for
    // the page to use.
    pList->Select(0);
    Press(*pPage, FourCC("LIST"), CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    EXPECT_EQ(m_Arranque.un.m_SUnirseLAN.iNumSesion, 0);
    EXPECT_STREQ(m_Arranque.un.m_SUnirseLAN.hszNombreSesionLAN.Text(), "Duelo");
    CUIC* pJoin = pPage->GetControl(FourCC("OMLC"));
    ASSERT_NE(pJoin, nullptr);
    EXPECT_TRUE(pJoin->IsSuspended()) << "no player name yet";
    Type(*pPage, FourCC("NICK"), "Bea");
    // Type told the page nothing, so this message is what makes it copy the name and release the
    // join button.
    Press(*pPage, FourCC("NICK"), MSG_EDITBOX_TEXT_CHANGED_CHAR);
    // This page stores the name in hNombreJugador, while the create page uses hNombreJugadorRed.
    EXPECT_STREQ(m_Arranque.hNombreJugador.Text(), "Bea");
    EXPECT_FALSE(pJoin->IsSuspended());

    m_pReceiver->m_Senders.clear();
    Press(*pPage, FourCC("OMLC"));
    EXPECT_TRUE(m_pPeer->IsInSession());
    // In a session without being its host: the page joined "Duelo" and did not open a game of its
    // own.
    EXPECT_FALSE(m_pPeer->IsHost());
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("OMLC")}));
    m_pPeer->Close();
    m_pOther->Close();
}

namespace
{
// Builds a group of two option boxes that starts with neither chosen. The test that hosts for two
// players depends on that, so the two activation keys matter.
std::string CheckGroup(const char* pszId, const char* pszFirst, const char* pszSecond, int32_t iY)
{
    std::string block = std::string("[ .TIPO \"UIC_GESTORCHECKBOX\" .ID '") + pszId + "' .PARAMS [ .X 250 .Y " +
                        std::to_string(iY) + " .PERMITE_NINGUNA_ACTIVACION TRUE .SELECT_FIRST_ON_ACTIVE FALSE .CHECKBOXES [ ";
    // Places the boxes at 0 and 30; at 24 high they leave a gap of 6.
    int32_t iBox = 0;
    for (const char* pszBox : {pszFirst, pszSecond})
        block += std::string("[ .ID '") + pszBox + R"(' .PARAMS [ .TEXT "o" .COMPORTAMIENTO "FIJO" .FONDO [ .X 0 .Y )" +
                 std::to_string(30 * iBox++) + R"( .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] )";
    // Closes .CHECKBOXES, .PARAMS and the control, in that order.
    return block + "] ] ]";
}

// Builds a button in the column at x 300; only its height on the page varies.
std::string TextButton(const char* pszId, int32_t iY)
{
    return std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId + R"(' .PARAMS [ .TEXT "b" .FONDO [ .X 300 .Y )" +
           std::to_string(iY) + R"( .SX 50 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ])";
}

/// The join-or-create page with its list, both option groups, the four edit boxes, the name box and the three
/// buttons; the error box is the common one, absent here, so only the page's own error flag shows.
const std::string kJoinCreateControls =
    R"([ .TIPO "UIC_LISTBOXTEXT" .ID 'LBPA' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 100 .SLIDER_VERTICAL [ )" +
    SliderBlock(false, 100) + " ] ] ] " + CheckGroup("GCB1", "MJCL", "MJCI", 10) +
    CheckGroup("GCB2", "MJC3", "MJC4", 80) + Edit("EBIP", 120) + Edit("EBGN", 150) + Edit("EBPC", 180) +
    Edit("EBPJ", 210) +
    R"( [ .TIPO "UIC_DIALOGO" .ID 'LOGI' .PARAMS [ .FONDO [ .FILE "pic.png" .X 0 .Y 240 .SX 120 .SY 40 ]
          .CONTROLES [ )" +
    Edit("EBLO", 5) + " ] ] ] " + TextButton("MJCC", 10) + TextButton("MJCJ", 40) + TextButton("MJCS", 70);

/// Time for the game clock the page reads.
class CJoinCreateClock
{
public:
    /// The game clock's time base read, then time moved on: 0 means "not yet" to the page.
    CJoinCreateClock()
    {
        // The fake clock is already installed here, as members are built before this body runs, so
        // the timer starts afresh on fake time.
        ResetGameTimer();
        // Called for its effect only: the first read fixes the time base at the clock's 1000.
        // Without it the advance below would not count, and the page would still read 0.
        GetGameTimer().GetTimeMs();
        m_Clock.Advance(1000);
    }
    // Drops the timer while the fake clock still exists, so that no later test inherits a time
    // base taken from it.
    ~CJoinCreateClock() { ResetGameTimer(); }
    // A copy's m_Scoped would not belong to the copy's own clock.
    CJoinCreateClock(const CJoinCreateClock&) = delete;
    CJoinCreateClock& operator=(const CJoinCreateClock&) = delete;
    void Advance(uint32_t uMs) { m_Clock.Advance(uMs); }

private:
    // Must stay above m_Scoped, which refers to it: built first, destroyed last.
    platform::FakeClock m_Clock{1000};
    platform::ScopedClock m_Scoped{m_Clock};
};
} // namespace

TEST_F(LobbyPagesTest, TheJoinOrCreatePageChecksTheAddressOnlyInAddressModeAndShowsOneErrorAtATime)
{
    ASSERT_TRUE(m_pPeer->Init(kLobbyApp, 0));
    auto* pPage = Page<CUIC_DlgMultiplayerJoinCreate>("UIC_DLGMULTIPLAYERJOINCREATE", kJoinCreateControls);
    ASSERT_NE(pPage, nullptr);
    pPage->SetActive(true);
    EXPECT_TRUE(pPage->IsLAN());
    const auto* pLogin = dynamic_cast<const CUIC_Dialogo*>(pPage->GetControl(FourCC("LOGI")));
    ASSERT_NE(pLogin, nullptr);
    // The name box lives in the nested dialog 'LOGI', so it is looked up there and not on the
    // page.
    auto* pNombre = dynamic_cast<CUIC_EditBox*>(pLogin->GetControl(FourCC("EBLO")));
    ASSERT_NE(pNombre, nullptr);
    EXPECT_STREQ(EditBoxText(pNombre).Text(), "Player") << "no name yet";

    // Built by hand because Press sets no parameter: the sender is the group, and Param(1) names
    // the box pushed in it.
    sUIMsg modo;
    modo.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    modo.uSender = FourCC("GCB1");
    modo.Param(1) = FourCC("MJCI");
    pPage->OnChildMessage(modo);
    EXPECT_FALSE(pPage->IsLAN());
    struct SCase
    {
        const char* pszAddress;
        bool bAccepted;
    };
    // The longest valid address has 15 characters. "1.2.3." lacks its fourth part and
    // "255.255.255.2555" has a fourth part out of range. The refused ones come after accepted
    // ones, so they also prove that a pending search is dropped.
    for (const SCase& c : {SCase{"1.2.3.4", true}, SCase{"255.255.255.255", true}, SCase{"1.2.3.", false},
                           SCase{"255.255.255.2555", false}})
    {
        Type(*pPage, FourCC("EBIP"), c.pszAddress);
        Press(*pPage, FourCC("EBIP"), MSG_EDITBOX_TEXT_CHANGED); // lifts a halt
        Press(*pPage, FourCC("MJCS"));
        EXPECT_EQ(pPage->IsEnumPending(), c.bAccepted) << c.pszAddress;
        EXPECT_EQ(pPage->IsEnumHalted(), !c.bAccepted) << c.pszAddress;
        EXPECT_EQ(pPage->IsErrorShown(), !c.bAccepted) << c.pszAddress;
        // Sent in the accepted cases too, where no error is up; the page must stay open either
        // way.
        Press(*pPage, FourCC("MBER"), MSG_GAME_CLOSE_DIALOGO);
        EXPECT_FALSE(pPage->IsErrorShown());
        EXPECT_TRUE(pPage->IsActive()) << "the error box's close is the page's own";
    }

    // A create without a game name, then a join with nothing chosen: one error box, the second dropped.
    m_Arranque.hNombreJugadorRed = StrHandle("Ana");
    Press(*pPage, FourCC("MJCC"));
    EXPECT_TRUE(pPage->IsErrorShown());
    // No close was sent since the failed create, so its error is still up when the join fails in
    // turn.
    Press(*pPage, FourCC("MJCJ"));
    EXPECT_TRUE(pPage->IsErrorShown());
    EXPECT_FALSE(m_pPeer->IsInSession());
    EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "nothing forwarded";

    // The name box closed empty keeps the default name.
    pNombre->SetTextHandle(StrHandle(""));
    // "Ana" was stored until now, so finding "Player" afterwards proves that the close wrote the
    // default over it.
    Press(*pPage, FourCC("LOGI"), MSG_GAME_CLOSE_DIALOGO);
    EXPECT_STREQ(m_Arranque.hNombreJugadorRed.Text(), "Player");
    EXPECT_TRUE(pPage->IsActive());
}

TEST_F(LobbyPagesTest, TheDefaultPlayerNameGivesWayToTheOneTypedButAStoredNameDoesNot)
{
    ASSERT_TRUE(m_pPeer->Init(kLobbyApp, 0));
    auto* pPage = Page<CUIC_DlgMultiplayerJoinCreate>("UIC_DLGMULTIPLAYERJOINCREATE", kJoinCreateControls);
    ASSERT_NE(pPage, nullptr);
    // One round of editing on the same page, which is activated anew for each case.
    struct SCase
    {
        const char* pszStored; ///< the name kept from before
        const char* pszShown;  ///< the box once editing has begun and the first keys have come
        const char* pszName;   ///< what the box holds after the page's update
    };
    // With nothing stored the box offers "Player", and that prefix is cut once editing begins:
    // "PlayerBruno" becomes "Bruno" and a bare "Player" becomes empty. With "Ana" stored, "AnaB"
    // is the player's own text and stays whole.
    for (const SCase& c : {SCase{"", "PlayerBruno", "Bruno"}, SCase{"", "Player", ""}, SCase{"Ana", "AnaB", "AnaB"}})
    {
        // Stored before activation, so that the page finds it when it opens.
        m_Arranque.hNombreJugadorRed = StrHandle(c.pszStored);
        pPage->SetActive(true);
        auto* pNombre = dynamic_cast<CUIC_EditBox*>(
            dynamic_cast<const CUIC_Dialogo*>(pPage->GetControl(FourCC("LOGI")))->GetControl(FourCC("EBLO")));
        ASSERT_NE(pNombre, nullptr);
        // One update runs with the box unfocused, and the next with the focus and the new text in
        // place.
        pPage->Update();
        pNombre->SetFocus(true, false);
        pNombre->SetTextHandle(StrHandle(c.pszShown));
        pPage->Update();
        EXPECT_STREQ(EditBoxText(pNombre).Text(), c.pszName) << c.pszStored << " " << c.pszShown;
        // Focus and activation are undone so that the next case starts from a closed page.
        pNombre->SetFocus(false, false);
        pPage->SetActive(false);
    }
}

TEST_F(LobbyPagesTest, TheJoinOrCreatePageRefreshesOnItsIntervalAndJoinsOrHostsForTwoByDefault)
{
    // Comes before the page is made and activated, so that its interval is measured on fake time
    // from the start.
    CJoinCreateClock reloj;
    const uint32_t uPort = HostElsewhere();
    ASSERT_TRUE(m_pPeer->Init(kLobbyApp, uPort));
    auto* pPage = Page<CUIC_DlgMultiplayerJoinCreate>("UIC_DLGMULTIPLAYERJOINCREATE",
                                                      kJoinCreateControls, ".TIME_SEG_BETWEEN_ENUM 5");
    ASSERT_NE(pPage, nullptr);
    // The key is in seconds, the getter in milliseconds.
    EXPECT_EQ(pPage->GetEnumInterval(), 5000u);
    m_Arranque.hNombreJugadorRed = StrHandle("Bea");
    pPage->SetActive(true);
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(pPage->GetControl(FourCC("LBPA")));
    ASSERT_NE(pList, nullptr);
    pPage->Update();
    // Exactly 5000 ms is not enough: the interval must be exceeded, so the search falls due at
    // 5001.
    reloj.Advance(5000);
    pPage->Update();
    EXPECT_FALSE(pPage->IsEnumPending()) << "one whole interval after activation, not at once";
    reloj.Advance(1);
    pPage->Update();
    EXPECT_TRUE(pPage->IsEnumPending());
    ASSERT_EQ(pList->GetLineCount(), 1) << "the searching line shows for a frame before the search";
    // This update carries out the search and replaces the searching line, so the count stays at 1
    // and only the text tells the two apart.
    pPage->Update();
    EXPECT_FALSE(pPage->IsEnumPending());
    ASSERT_EQ(pList->GetLineCount(), 1);
    const auto* pLine = dynamic_cast<const iListBoxText*>(pList->GetItem(0));
    ASSERT_NE(pLine, nullptr);
    // This list shows the bare name, without the "(3)" that the LAN page adds.
    EXPECT_STREQ(pLine->hText.Text(), "Duelo");

    CUIC* pJoin = pPage->GetControl(FourCC("MJCJ"));
    CUIC* pCreate = pPage->GetControl(FourCC("MJCC"));
    ASSERT_NE(pJoin, nullptr);
    ASSERT_NE(pCreate, nullptr);
    EXPECT_TRUE(pJoin->IsSuspended()) << "no line chosen";
    EXPECT_TRUE(pCreate->IsSuspended()) << "no game name";
    pList->Select(0);
    Type(*pPage, FourCC("EBGN"), "Otra");
    // Neither the selection nor the typed name was announced to the page; its update looks at both
    // and releases the buttons.
    pPage->Update();
    EXPECT_FALSE(pJoin->IsSuspended());
    EXPECT_FALSE(pCreate->IsSuspended());

    m_pReceiver->m_Senders.clear();
    Press(*pPage, FourCC("MJCJ"));
    EXPECT_TRUE(m_pPeer->IsInSession());
    EXPECT_FALSE(m_pPeer->IsHost());
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("MJCJ")}));
    m_pPeer->Close();

    // Neither three nor four chosen: a game of two, hosted by a machine of its own port.
    m_pOther->Close();
    CNetPeer anfitrion;
    ASSERT_TRUE(anfitrion.Init(kLobbyApp, 0));
    // The page is not made again: it works with whichever peer is current when the button is
    // pressed. "Otra" is still in the name box, so this create has a name.
    SetCurrentNetPeer(&anfitrion);
    Press(*pPage, FourCC("MJCC"));
    EXPECT_TRUE(anfitrion.IsHost());
    EXPECT_EQ(anfitrion.GetMaxPlayers(), 2u);
    EXPECT_FALSE(pPage->IsErrorShown());
    anfitrion.Close();
    // The local peer is about to go out of scope, so the current pointer must leave it first.
    SetCurrentNetPeer(m_pPeer.get());
}

// The network game configuration page: its value buttons held to their ranges, the auto-repeat of a held
// button, and three peers of one loopback game on which the players' pages follow the host's settings, take
// nothing malformed or foreign, and go on when the host does.
#include "../ui/SliderBlocks.h"
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/MapDefs.h"
#include "frontend/lobby/DlgMultiConfig.h"
#include "frontend/menu/MenuControls.h"
#include "platform/Clock.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
using SRed = svcDatosArranque::SPartidaRed;
constexpr uint32_t kLIST = FourCC("LIST");

// A bare parent process. The services are hung on it and the receiver and page are created beneath
// it, so each page sees the settings of its own holder.
class CNetConfigHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands in for the control that owns the page. An empty list means the page dealt with the
// message itself; an entry means it passed the message up.
class CNetConfigReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

// Builds the text the page is started from: one list, twelve buttons and five empty value texts.
// Host and player pages share every control and differ only in the leading .SERVER key.
std::string NetConfigPage(bool bServer)
{
    std::string controls =
        R"([ .TIPO "UIC_LISTBOXTEXT" .ID 'LIST' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 100 .SLIDER_VERTICAL [ )" +
        SliderBlock(false, 100) + " ] ] ] ";
    int32_t iX = 0;
    // The position is raised inside the expression, so the first button stands at 22 and the
    // twelfth at 264. At 20 wide they leave gaps of 2 and end at 284, within the 400 of the
    // background.
    for (const char* pszId : {"AADD", "ASUB", "DADD", "DSUB", "TADD", "TSUB", "VADD", "VSUB", "BADD", "BSUB",
                              "OMCC", "OMCX"})
        controls += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                    R"(' .PARAMS [ .TEXT "b" .FONDO [ .X )" + std::to_string(iX += 22) + R"( .Y 200 .SX 20 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ] )";
    for (const char* pszText : {"ATAV", "DEFV", "TIEV", "VICV", "BATV"})
        controls += std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszText + "' .PARAMS [ .TEXT \"\" ] ] ";
    return std::string(bServer ? ".SERVER 1 " : "") + R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .CONTROLES [ )" +
           controls + " ]";
}

// Holds what the page tests share. A test on the page alone leaves m_pGame null; a test with
// several peers creates it and makes a peer current before touching that peer's page.
class NetworkConfigPage : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        RegisterMainMenuControls();
        m_pCampaign = std::make_unique<CSampleCampaign>();
    }
    // Takes things down in reverse order of dependence: the processes first, since they hold raw
    // pointers into the campaign's definitions, then the network game, the campaign and at last
    // the base fixture.
    void TearDown() override
    {
        m_pTree->KillAll();
        if (m_pGame != nullptr)
        {
            // The current peer belongs to the game, so it is cleared before the game is destroyed.
            m_pGame->ClearCurrent();
            m_pGame.reset();
        }
        m_pCampaign.reset();
        UIFixture::TearDown();
    }
    // Creates a holder with its services, then a receiver and a page below it, and starts and
    // activates the page. The receiver comes back through the reference. The result is null if the
    // factory does not yield this page type, so callers assert on it before use.
    CUIC_DlgMultiConfig* MakePage(svcDatosArranque& arranque, CNetConfigReceiver*& pReceiver, bool bServer)
    {
        CProc* pHolder = CreateProcOf<CNetConfigHolder>(nullptr);
        m_pTree->AddServiceTo<svcDatosArranque>(pHolder, &arranque);
        // The definitions are handed out as const while the service tree takes a plain pointer,
        // hence the casts. The campaign keeps ownership.
        m_pTree->AddServiceTo<svcDefPaises>(pHolder, const_cast<svcDefPaises*>(&m_pCampaign->m_Defs.GetDefPaises()));
        m_pTree->AddServiceTo<svcDefProvincias>(pHolder,
                                                const_cast<svcDefProvincias*>(&m_pCampaign->m_Defs.GetDefProvincias()));
        pReceiver = static_cast<CNetConfigReceiver*>(CreateProcOf<CNetConfigReceiver>(pHolder));
        auto* pPage = dynamic_cast<CUIC_DlgMultiConfig*>(CObjectFactory::Create("UIC_DLGMULTICONFIGPARTIDA", pHolder));
        EXPECT_NE(pPage, nullptr);
        if (pPage == nullptr)
            return nullptr;
        pPage->SetReceiverControl(pReceiver);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // pointer. A failed start is therefore recorded here and the page is still returned.
        EXPECT_TRUE(pPage->Start(ParseSbText(NetConfigPage(bServer))));
        pPage->SetActive(true);
        return pPage;
    }
    // Calls the page's handler directly, as if the child control with this id had spoken. No
    // pointer input is simulated, and without a third argument the message is a completed press.
    static void Send(CUIC_DlgMultiConfig& page, uint32_t uSender, uint32_t uMsg = MSG_GAME_BUTTON_RELEASE)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        page.OnChildMessage(msg);
    }
    // Gives -2 when the control is missing or is not a list box, a value that cannot be mistaken
    // for a line index.
    static int32_t Selected(const CUIC_DlgMultiConfig& page)
    {
        const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(page.GetControl(kLIST));
        return pList != nullptr ? pList->GetSelected() : -2;
    }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    std::unique_ptr<CNetGameFixture> m_pGame;
};

} // namespace

TEST_F(NetworkConfigPage, ValueButtonsStepWithinTheirRanges)
{
    // The pointer to member lets one loop run over different fields: each case names the button,
    // the field it moves, the starting value, the number of presses and the value expected at the
    // end.
    struct SCase
    {
        uint32_t uButton;
        uint32_t SRed::*pField;
        uint32_t uFrom;
        int iPresses;
        uint32_t uTo;
    };
    // Credits move by 1000 and stop at the limits: 98500 goes to 99500, then to 100000, and the
    // third press changes nothing. Down from 1500 a whole step would give 500, so the value is
    // held at 1000. Time stops at 300 and 14400, and victory at 0 and 2, without wrapping round.
    const std::vector<SCase> cases = {
        {FourCC("AADD"), &SRed::uCreditosAtacante, 98500, 3, 100000}, {FourCC("ASUB"), &SRed::uCreditosAtacante, 3000, 5, 1000},
        {FourCC("DADD"), &SRed::uCreditosDefensor, 10000, 2, 12000},  {FourCC("DSUB"), &SRed::uCreditosDefensor, 1500, 1, 1000},
        {FourCC("TADD"), &SRed::uTiempoBatalla, 14100, 2, 14400},     {FourCC("TSUB"), &SRed::uTiempoBatalla, 900, 5, 300},
        {FourCC("VADD"), &SRed::uTipoVictoria, 1, 4, 2},              {FourCC("VSUB"), &SRed::uTipoVictoria, 1, 4, 0},
    };
    svcDatosArranque arranque;
    CNetConfigReceiver* pReceiver = nullptr;
    CUIC_DlgMultiConfig* pPage = MakePage(arranque, pReceiver, true);
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(arranque.m_SPartidaRed.uTipoBatalla, 1u) << "a land battle on this page";
    for (const SCase& c : cases)
    {
        // The start value is written straight into the shared settings, so the page has to step
        // from that field and not from a copy of its own.
        arranque.m_SPartidaRed.*(c.pField) = c.uFrom;
        for (int n = 0; n < c.iPresses; ++n)
            Send(*pPage, c.uButton);
        EXPECT_EQ(arranque.m_SPartidaRed.*(c.pField), c.uTo) << c.uButton;
    }
    EXPECT_TRUE(pReceiver->m_Senders.empty()) << "value buttons are not passed on";
}

TEST_F(NetworkConfigPage, AHeldButtonRepeatsAfterItsDelayUntilLetGo)
{
    // The clock moves only when the test sets it, which makes the limits of the repeat exact. It
    // is declared before the scope that installs it, so it outlives that scope.
    platform::FakeClock clock(5000);
    platform::ScopedClock scope(clock);
    svcDatosArranque arranque;
    CNetConfigReceiver* pReceiver = nullptr;
    CUIC_DlgMultiConfig* pPage = MakePage(arranque, pReceiver, true);
    ASSERT_NE(pPage, nullptr);
    uint32_t& uCredits = arranque.m_SPartidaRed.uCreditosAtacante;
    // The press is taken at time 5000. It does not step by itself: the credits are still 10000 at
    // 5100.
    Send(*pPage, FourCC("AADD"), MSG_GAME_BUTTON_DOWN);
    // The first step comes 850 after the press, at 5850, and the following ones 100 apart, at 5950
    // and 6050. The entries at 5849 and 5949 pin each limit from the side just before it.
    const std::vector<std::pair<uint32_t, uint32_t>> timeline = {
        {5100, 10000}, {5849, 10000}, {5850, 11000}, {5949, 11000}, {5950, 12000}, {6050, 13000}};
    for (const auto& [uAt, uExpected] : timeline)
    {
        clock.Set(uAt);
        pPage->Update();
        EXPECT_EQ(uCredits, uExpected) << "at " << uAt;
    }
    // This message ends the hold. The clock then runs 950 past the last step, enough for several
    // more, and the credits stay at 13000.
    Send(*pPage, FourCC("AADD"), MSG_GAME_BUTTON_NO_SELECT);
    clock.Set(7000);
    pPage->Update();
    EXPECT_EQ(uCredits, 13000u) << "let go";
    // Held for 2000, far longer than the 850 the credits needed. Victory stays at 1 although 2 is
    // allowed, so it is not the upper limit that stops it.
    Send(*pPage, FourCC("VADD"), MSG_GAME_BUTTON_DOWN);
    clock.Set(9000);
    pPage->Update();
    EXPECT_EQ(arranque.m_SPartidaRed.uTipoVictoria, 1u) << "the victory button does not repeat";
}

TEST_F(NetworkConfigPage, PlayersFollowTheHostTakeNothingForeignAndGoOnWithIt)
{
    constexpr uint32_t kPeers = 3;
    m_pGame = std::make_unique<CNetGameFixture>(kPeers, 0, false);
    ASSERT_TRUE(m_pGame->IsReady());
    // Each peer has settings of its own, so equal values on two peers must have travelled over the
    // loopback network.
    std::array<svcDatosArranque, kPeers> arranque;
    std::array<CNetConfigReceiver*, kPeers> receivers{};
    std::array<CUIC_DlgMultiConfig*, kPeers> pages{};
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        // Network calls act for the current peer, so every page is created, and later updated,
        // with its own peer current.
        m_pGame->MakeCurrent(i);
        pages[i] = MakePage(arranque[i], receivers[i], i == 0);
        ASSERT_NE(pages[i], nullptr);
    }
    // Several frames are run so that messages already sent have arrived before the expectations
    // read the settings.
    const auto frames = [&] {
        for (int f = 0; f < 4; ++f)
            m_pGame->BeginFrame();
    };
    const auto update = [&] {
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            m_pGame->MakeCurrent(i);
            pages[i]->Update();
        }
    };
    m_pGame->MakeCurrent(0);
    // One press each on the host: credits go from 10000 to 11000, victory from 1 to 0 and the time
    // down to 3300. The players' pages are not touched.
    Send(*pages[0], FourCC("AADD"));
    Send(*pages[0], FourCC("VSUB"));
    Send(*pages[0], FourCC("TSUB"));
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(pages[0]->GetControl(kLIST));
    ASSERT_NE(pList, nullptr);
    ASSERT_GE(pList->GetLineCount(), 2);
    pList->Select(1);
    Send(*pages[0], kLIST, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    frames();
    const sPaisProv chosen = pages[0]->GetPaisProvSel();
    // The host's choice is the yardstick for all peers below, so it must first be a real province
    // and not zero.
    EXPECT_NE(chosen.m_Prov, 0u);
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        const SRed& red = arranque[i].m_SPartidaRed;
        EXPECT_EQ(red.uCreditosAtacante, 11000u) << i;
        EXPECT_EQ(red.uTipoVictoria, 0u) << i;
        EXPECT_EQ(red.uTiempoBatalla, 3300u) << i;
        EXPECT_EQ(red.uIdxProvincia, chosen.m_Prov) << i;
        EXPECT_EQ(red.uIdxPais, chosen.m_Pais) << i;
        EXPECT_EQ(Selected(*pages[i]), 1) << i;
        EXPECT_EQ(m_pCampaign->m_Defs.GetDefProvincias().GetDef(red.uIdxProvincia)->ubicacion,
                  sDefProvincia::UBICACION_TIERRA);
    }
    EXPECT_TRUE(pages[1]->GetControl(kLIST)->IsSuspended()) << "a player's list only shows the host's choice";
    EXPECT_TRUE(pages[2]->GetControl(FourCC("AADD"))->IsSuspended());

    // Words: attacker and defender credits, time, victory, kind, country, province.
    const auto payload = [](std::array<uint32_t, 7> w) {
        std::vector<uint8_t> bytes;
        // Writes each word with its lowest byte first: 5000, or 0x1388, becomes 88 13 00 00. Seven
        // words make 28 bytes.
        for (uint32_t v : w)
            for (int b = 0; b < 4; ++b)
                bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
        return bytes;
    };
    // Sound in every word, yet different from what the host has set: credits of 5000 against 11000
    // and a time of 1200 against 3300. If a forged message were taken, the checks below would show
    // it.
    const std::array<uint32_t, 7> good = {5000, 6000, 1200, 1, 1, chosen.m_Pais, chosen.m_Prov};
    struct SForged
    {
        const char* pszCase;
        uint32_t uFrom;
        std::vector<uint8_t> bytes;
    };
    // Senders are numbered from 1, so 1 is the host and 2 the first player. This first case has
    // sound contents and only the wrong sender; the others name the host and spoil the contents.
    std::vector<SForged> forged = {{"FromAPlayer", 2, payload(good)}};
    // Copies the sound words and replaces one, so each case can be refused for that word alone.
    const auto with = [&](size_t w, uint32_t v) {
        std::array<uint32_t, 7> words = good;
        words[w] = v;
        return payload(words);
    };
    forged.push_back({"CreditsBelowTheLeast", 1, with(0, 999)});
    forged.push_back({"CreditsAboveTheMost", 1, with(1, 100001)});
    forged.push_back({"ATimeOfTwentyHours", 1, with(2, 72000)});
    forged.push_back({"AFourthVictory", 1, with(3, 3)});
    forged.push_back({"AThirdKind", 1, with(4, 3)});
    forged.push_back({"AProvinceOfAnotherCountry", 1, with(5, chosen.m_Pais + 1)});
    forged.push_back({"AProvinceNotListed", 1, with(6, 999)});
    std::vector<uint8_t> shortOne = payload(good);
    shortOne.pop_back();
    forged.push_back({"OneByteShort", 1, shortOne});
    for (const SForged& f : forged)
    {
        SNetMessage msg;
        // The message is built by hand because the host's own buttons keep their values in range
        // and could not produce these.
        ASSERT_TRUE(msg.Set(1, CUIC_DlgMultiConfig::SUB_AJUSTES, f.bytes.data(), static_cast<uint32_t>(f.bytes.size()), 0));
        ASSERT_TRUE(m_pGame->Deliver(msg, f.uFrom, CNetPeer::kTodos)) << f.pszCase;
        frames();
        for (uint32_t i = 1; i < kPeers; ++i)
        {
            EXPECT_EQ(arranque[i].m_SPartidaRed.uCreditosAtacante, 11000u) << f.pszCase << " on peer " << i;
            EXPECT_EQ(arranque[i].m_SPartidaRed.uTiempoBatalla, 3300u) << f.pszCase;
            EXPECT_EQ(arranque[i].m_SPartidaRed.uIdxProvincia, chosen.m_Prov) << f.pszCase;
        }
    }
    // A request to go on carries no data. It names peer 3, a player, as its sender, so the others
    // must ignore it.
    SNetMessage goOn;
    ASSERT_TRUE(goOn.Set(1, CUIC_DlgMultiConfig::SUB_SEGUIR, nullptr, 0, 0));
    ASSERT_TRUE(m_pGame->Deliver(goOn, 3, CNetPeer::kTodos));
    frames();
    EXPECT_FALSE(pages[1]->IsAvanzarASiguiente()) << "only the host says when to go on";

    m_pGame->MakeCurrent(0);
    // Now the host itself goes on. The frames carry the word to the players, and after the updates
    // every receiver, the host's included, has the button as its last sender.
    Send(*pages[0], FourCC("OMCC"));
    frames();
    update();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        // Asserted rather than expected, because back() on an empty vector is undefined.
        ASSERT_FALSE(receivers[i]->m_Senders.empty()) << i;
        EXPECT_EQ(receivers[i]->m_Senders.back(), FourCC("OMCC")) << i;
    }
}

TEST_F(NetworkConfigPage, APlayerWhoJoinsLaterReceivesTheSettingsAtOnce)
{
    m_pGame = std::make_unique<CNetGameFixture>(2, 3, false);
    ASSERT_TRUE(m_pGame->IsReady());
    // Room for three from the start, though only two pages exist until the late peer has joined;
    // the third pointer stays null until then.
    std::array<svcDatosArranque, 3> arranque;
    std::array<CNetConfigReceiver*, 3> receivers{};
    std::array<CUIC_DlgMultiConfig*, 3> pages{};
    const auto frames = [&] {
        for (int f = 0; f < 4; ++f)
            m_pGame->BeginFrame();
    };
    for (uint32_t i = 0; i < 2; ++i)
    {
        m_pGame->MakeCurrent(i);
        pages[i] = MakePage(arranque[i], receivers[i], i == 0);
        ASSERT_NE(pages[i], nullptr);
    }
    m_pGame->MakeCurrent(0);
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(pages[0]->GetControl(kLIST));
    ASSERT_NE(pList, nullptr);
    pList->Select(1);
    Send(*pages[0], kLIST, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    Send(*pages[0], FourCC("AADD"));
    Send(*pages[0], FourCC("TSUB"));
    frames();
    // Proves that the settings went out before the third peer exists, so a failure further down
    // concerns the newcomer alone.
    ASSERT_EQ(arranque[1].m_SPartidaRed.uCreditosAtacante, 11000u);

    // The host presses nothing after this point. The newcomer missed the earlier messages, so its
    // values can only come from settings sent because it joined.
    ASSERT_TRUE(m_pGame->JoinLate());
    m_pGame->MakeCurrent(2);
    pages[2] = MakePage(arranque[2], receivers[2], false);
    ASSERT_NE(pages[2], nullptr);
    frames();
    const SRed& late = arranque[2].m_SPartidaRed;
    EXPECT_EQ(late.uCreditosAtacante, 11000u);
    EXPECT_EQ(late.uTiempoBatalla, 3300u);
    EXPECT_EQ(late.uIdxProvincia, arranque[0].m_SPartidaRed.uIdxProvincia);
    EXPECT_EQ(late.uIdxPais, arranque[0].m_SPartidaRed.uIdxPais);
    EXPECT_EQ(Selected(*pages[2]), 1) << "the newcomer's list shows the host's choice";
}

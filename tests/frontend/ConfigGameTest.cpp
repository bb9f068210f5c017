// The game configuration page of a network battle on three peers of one loopback game: the players' pages
// follow the host's kind, line, credits and victory, malformed or foreign settings change nothing, and the
// host's start writes the same set-up on every peer and names the next page.
#include "../ui/SliderBlocks.h"
#include "LobbyPeers.h"
#include "frontend/lobby/DlgMultiplayerConfigGame.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/windows/UIC_ListBoxText.h"
#include "ui/framework/controls/UIC_Text.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace
{
using CPage = CUIC_DlgMultiplayerConfigGame;
// Runs the configuration page on the peers of one loopback game and checks that they agree. The
// pages are built from the same control block; a test acts on page 0, the host's, and then reads
// the other pages, the start-up data and the receivers. Forge delivers raw messages with a chosen
// subtype, payload and sender, for input the controls would not produce. Changed settings can be
// read on the players' pages directly after Act, while the effects of a start and the state of the
// start button are read after UpdatePages.
constexpr uint32_t kLBES = FourCC("LBES");

std::string Box(const char* pszId, int32_t iX, int32_t iY)
{
    return std::string("[ .ID '") + pszId + R"(' .PARAMS [ .TEXT "o" .COMPORTAMIENTO "FIJO" .FONDO [ .X )" +
           std::to_string(iX) + " .Y " + std::to_string(iY) +
           R"( .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] )";
}

// Assembles the controls the page works with, as one string of entries that the caller closes with
// a bracket. The ids must match those the tests send and read.
std::string ConfigControls()
{
    std::string controls =
        R"([ .TIPO "UIC_LISTBOXTEXT" .ID 'LBES' .PARAMS [ .X 10 .Y 10 .SX 200 .SY 100 .SLIDER_VERTICAL [ )" +
        SliderBlock(false, 100) + " ] ] ] ";
    controls += R"([ .TIPO "UIC_GESTORCHECKBOX" .ID 'GCB1' .PARAMS [ .X 250 .Y 10 .PERMITE_NINGUNA_ACTIVACION FALSE
        .SELECT_FIRST_ON_ACTIVE FALSE .CHECKBOXES [ )" +
                Box("MCGT", 0, 0) + Box("MCGN", 0, 30) + Box("MCGH", 0, 60) + "] ] ] ";
    controls += R"([ .TIPO "UIC_CHECKBOX" .ID 'CBVT' .PARAMS [ .TEXT "v" .COMPORTAMIENTO "FIJO" .FONDO [ .X 250
        .Y 120 .SX 24 .SY 24 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ] ] )";
    int32_t iX = 0;
    // iX grows inside the expression, so the 20-wide buttons stand at 22, 44, 66 and 88 with a gap
    // of 2 between them.
    for (const char* pszId : {"MCGP", "MCGL", "MCGK", "MCGX"})
        controls += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                    R"(' .PARAMS [ .TEXT "b" .FONDO [ .X )" + std::to_string(iX += 22) + R"( .Y 200 .SX 20 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ] )";
    // The texts start empty, so whatever a test reads from them was written by the page.
    for (const char* pszText : {"WTB1", "WTB2", "WTES", "WTOB", "WTOA", "WTOD", "WTMO"})
        controls += std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszText + "' .PARAMS [ .TEXT \"\" ] ] ";
    return controls;
}

// Index 0 is the host, and Forge counts players from 1: page 0 belongs to player 1 and page 2 to
// player 3.
class ConfigGamePages : public LobbyPeers<CUIC_DlgMultiplayerConfigGame>
{
protected:
    void SetUp() override
    {
        LobbyPeers::SetUp();
        MakePages("UIC_DLGMULTIPLAYERCONFIGGAME", R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ]
                .IMG [ .FILE "pic.png" .X 5 .Y 5 .SX 128 .SY 128 ] .CONTROLES [ )" +
                                                     ConfigControls() + " ]");
    }
    // Changes the selection first and then tells the page, which takes the line from the list. A
    // failed assertion here leaves only this helper, and the calling test goes on.
    void SelectLine(uint32_t i, int32_t iLine)
    {
        auto* pList = dynamic_cast<CUIC_ListBoxText*>(m_Pages[i]->GetControl(kLBES));
        ASSERT_NE(pList, nullptr);
        pList->Select(iLine);
        Act(i, kLBES, CUIC_ListBox::MSG_GAME_LISTBOX_LINE_SELECT);
    }
    // A missing list gives -2, which no test expects as a line, so it cannot pass for a selection.
    static int32_t Selected(const CPage& page)
    {
        const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(page.GetControl(kLBES));
        return pList != nullptr ? pList->GetSelected() : -2;
    }
    // A missing control and a null text both read as an empty string, which keeps a null pointer
    // out of the std::string.
    static std::string Text(const CPage& page, uint32_t uId)
    {
        const auto* pText = dynamic_cast<const CUIC_Text*>(page.GetControl(uId));
        return pText != nullptr && pText->GetTextInfo().hText.Text() != nullptr ? pText->GetTextInfo().hText.Text() : "";
    }
    // The definition is dereferenced without a check, so the index must name a known province; the
    // tests pass those the page lists.
    const sDefProvincia& Provincia(uint32_t uIdx) const
    {
        return *m_pCampaign->m_Defs.GetDefProvincias().GetDef(uIdx);
    }

};

} // namespace

TEST_F(ConfigGamePages, PlayersFollowTheHostAndTheStartWritesTheSameSetUpEverywhere)
{
    const std::vector<CPage::SEntradaEscenario>& land = m_Pages[0]->GetEntradas();
    ASSERT_GE(land.size(), 2u);
    for (const CPage::SEntradaEscenario& entry : land)
        EXPECT_EQ(Provincia(entry.uIdxProvincia).ubicacion, sDefProvincia::UBICACION_TIERRA);
    EXPECT_EQ(Selected(*m_Pages[2]), 0) << "the first line is chosen at once";

    Act(0, FourCC("GCB1"), MSG_GAME_BUTTON_RELEASE, FourCC("MCGN"));
    EXPECT_EQ(m_Pages[2]->GetTipo(), CPage::TIPO_NAVAL);
    ASSERT_FALSE(m_Pages[2]->GetEntradas().empty()) << "the seas the countries start with: Britain's Channel";
    for (const CPage::SEntradaEscenario& entry : m_Pages[2]->GetEntradas())
        EXPECT_EQ(Provincia(entry.uIdxProvincia).ubicacion, sDefProvincia::UBICACION_MAR);
    Act(0, FourCC("GCB1"), MSG_GAME_BUTTON_RELEASE, FourCC("MCGT"));
    // A copy, unlike the reference above, so that the comparison with chosen[1] after the start
    // does not depend on what the page does with its own list.
    const std::vector<CPage::SEntradaEscenario> chosen = m_Pages[0]->GetEntradas();
    SelectLine(0, 1);
    Act(0, FourCC("MCGL")); // already at the lowest credits
    // From credits index 0 the presses give 1, 2 and 2 again. Index 2 is the amount shown as 50000
    // and written for both sides at the start.
    for (int n = 0; n < 3; ++n)
        Act(0, FourCC("MCGP")); // the third press stays at the highest
    auto* pVictory = dynamic_cast<CUIC_CheckBox*>(m_Pages[0]->GetControl(FourCC("CBVT")));
    ASSERT_NE(pVictory, nullptr);
    pVictory->SetChecked(false);
    Act(0, FourCC("CBVT"));
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_EQ(m_Pages[i]->GetTipo(), CPage::TIPO_TIERRA) << i;
        EXPECT_EQ(m_Pages[i]->GetIdxCreditos(), 2u) << i;
        EXPECT_FALSE(m_Pages[i]->IsVictoriaTotal()) << i;
        EXPECT_EQ(Selected(*m_Pages[i]), 1) << i;
        // The line break belongs to the text the page writes, so the comparison includes it.
        EXPECT_EQ(Text(*m_Pages[i], FourCC("WTMO")), "50000\n") << i;
    }
    EXPECT_FALSE(m_Pages[1]->GetControl(FourCC("MCGK"))->IsActive()) << "no start on a player's page";

    // The start button is suspended or released during the page update, so its state is read after
    // one.
    UpdatePages();
    CUIC* pStart = m_Pages[0]->GetControl(FourCC("MCGK"));
    EXPECT_FALSE(pStart->IsSuspended()) << "three players and a province";
    Act(0, FourCC("MCGK"));
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        const svcDatosArranque::SPartidaRed& red = m_Arranque[i].m_SPartidaRed;
        EXPECT_TRUE(m_Pages[i]->IsInicioRecibido()) << i;
        EXPECT_EQ(red.uCreditosAtacante, 50000u) << i;
        EXPECT_EQ(red.uCreditosDefensor, 50000u) << i;
        EXPECT_EQ(red.uTiempoBatalla, 100000u) << i;
        // The cleared victory box is stored as type 2, and a battle on land as battle type 1.
        EXPECT_EQ(red.uTipoVictoria, 2u) << i;
        EXPECT_EQ(red.uTipoBatalla, 1u) << i;
        EXPECT_EQ(red.uIdxPais, chosen[1].uIdxPais) << i;
        EXPECT_EQ(red.uIdxProvincia, chosen[1].uIdxProvincia) << i;
        EXPECT_FALSE(red.bBatallaHistoricaRed) << i;
        // Asserted before back() is called, which has no meaning on an empty vector.
        ASSERT_FALSE(m_pReceivers[i]->m_Senders.empty());
        EXPECT_EQ(m_pReceivers[i]->m_Senders.back(), FourCC("MCGC")) << i;
    }
}

// The next page depends on where the chosen province lies as well as on the kind: a historical
// battle at sea stores battle type 2 and ends with MCHN, where the land battle above ends with
// MCGC.
TEST_F(ConfigGamePages, AHistoricalBattleAtSeaLeadsToTheNavalSidePage)
{
    Act(0, FourCC("GCB1"), MSG_GAME_BUTTON_RELEASE, FourCC("MCGH"));
    const std::vector<CPage::SEntradaEscenario>& lines = m_Pages[1]->GetEntradas();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(m_Pages[1]->GetTipo(), CPage::TIPO_HISTORICA);
    // Stays at -1 if no line qualifies; otherwise the loop leaves the last line whose province is
    // not on land.
    int32_t iSea = -1;
    for (size_t l = 0; l < lines.size(); ++l)
    {
        // In the historical list the country of a line is the one its province belongs to.
        EXPECT_EQ(lines[l].uIdxPais, m_pCampaign->m_Defs.GetDefPaises().GetPaisDeProvincia(lines[l].uIdxProvincia));
        if (Provincia(lines[l].uIdxProvincia).ubicacion != sDefProvincia::UBICACION_TIERRA)
            iSea = static_cast<int32_t>(l);
    }
    ASSERT_GE(iSea, 0) << "the sample lists a battle at sea";
    SelectLine(0, iSea);
    EXPECT_EQ(Selected(*m_Pages[2]), iSea);
    Act(0, FourCC("MCGK"));
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_TRUE(m_Arranque[i].m_SPartidaRed.bBatallaHistoricaRed) << i;
        EXPECT_EQ(m_Arranque[i].m_SPartidaRed.uTipoBatalla, 2u) << i;
        EXPECT_EQ(m_pReceivers[i]->m_Senders.back(), FourCC("MCHN")) << i;
    }
}

TEST_F(ConfigGamePages, MalformedOrForeignSettingsChangeNothing)
{
    // One message the pages must ignore. Subtype 2 carries settings and subtype 3 the start;
    // sender 1 is the host, so the cases sent by 2 and 3 fail on the sender and the others on
    // their content.
    struct SForged
    {
        const char* pszCase;
        uint32_t uFrom;
        uint8_t uSubtype;
        std::vector<uint8_t> payload;
    };
    // credits index, kind, line, victory, padding
    const std::vector<SForged> forged = {
        {"SettingsFromAPlayer", 2, 2, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"AStartFromAPlayer", 3, 3, {}},
        {"OneByteShort", 1, 2, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"AFourthCreditsStep", 1, 2, {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"AFourthKind", 1, 2, {2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
        {"ALineBeyondTheList", 1, 2, {2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"AVictoryFlagOfTwo", 1, 2, {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"AStartWithAPayload", 1, 3, {1}},
    };
    // Counted before anything is forged, so that a list refilled by a rejected message would show
    // up as a different size.
    const size_t uLines = m_Pages[1]->GetEntradas().size();
    for (const SForged& f : forged)
    {
        // The settings are 16 bytes: three 32-bit numbers, low byte first, then the victory flag
        // and three bytes of padding. The line bytes 0, 1, 0, 0 therefore mean 256. The settings
        // cases ask for credits or a line other than the starting 0, so one that slipped through
        // would be noticed.
        Forge(f.uSubtype, f.payload, f.uFrom);
        UpdatePages();
        for (uint32_t i = 1; i < kPeers; ++i)
        {
            EXPECT_EQ(m_Pages[i]->GetTipo(), CPage::TIPO_TIERRA) << f.pszCase << " on peer " << i;
            EXPECT_EQ(m_Pages[i]->GetIdxCreditos(), 0u) << f.pszCase;
            EXPECT_EQ(m_Pages[i]->GetEntradas().size(), uLines) << f.pszCase;
            EXPECT_EQ(Selected(*m_Pages[i]), 0) << f.pszCase;
            EXPECT_TRUE(m_Pages[i]->IsVictoriaTotal()) << f.pszCase;
            EXPECT_FALSE(m_Pages[i]->IsInicioRecibido()) << f.pszCase;
        }
    }
    // The same settings, well formed and from the host, are taken.
    const std::vector<uint8_t> good = {2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    Forge(2, good, 1);
    EXPECT_EQ(m_Pages[2]->GetIdxCreditos(), 2u);
    EXPECT_EQ(Selected(*m_Pages[2]), 1);
    EXPECT_FALSE(m_Pages[2]->IsVictoriaTotal());
}

TEST_F(ConfigGamePages, ForcesBeforeTheStartAndASecondStartAreDroppedWithOneLineAPeer)
{
    const LogCapture log;
    // Counts the captured lines containing the text at the moment of the call, so the same
    // question can be asked before and after a step.
    const auto lines = [&log](std::string_view text)
    {
        return static_cast<uint32_t>(std::count_if(log.Lines().begin(), log.Lines().end(),
                                                   [text](const std::string& line)
                                                   { return line.find(text) != std::string::npos; }));
    };
    // A purchase relay and a player's final army, twice each: one line for each sender on every peer.
    for (int n = 0; n < 2; ++n)
    {
        // Without a target the relay reaches each peer; the army on the next line is addressed to
        // player 1 alone. With three peers that makes 3 + 1 = 4 lines, where logging each repeat
        // would give 8.
        Forge(12, {0, 0, 0, 0, 0}, 1);
        Forge(23, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 2, 1);
    }
    EXPECT_EQ(lines("forces before the configuration"), kPeers + 1) << "the request reaches the host alone";
    EXPECT_EQ(lines("message 1/12 from player 1"), kPeers);
    EXPECT_EQ(lines("message 1/23 from player 2"), 1u);
    EXPECT_FALSE(m_Pages[1]->IsInicioRecibido());

    Act(0, FourCC("MCGK"));
    UpdatePages();
    EXPECT_EQ(lines("a second start"), 0u);
    // The real start has already been taken, so these three are repeats, and each peer reports
    // only the first of them.
    for (int n = 0; n < 3; ++n)
        Forge(3, {}, 1);
    EXPECT_EQ(lines("a second start"), kPeers);
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(m_Pages[i]->IsInicioRecibido()) << i;
}

TEST_F(ConfigGamePages, TheStartWaitsForASecondPlayerAndAProvince)
{
    UpdatePages();
    CUIC* pStart = m_Pages[0]->GetControl(FourCC("MCGK"));
    ASSERT_NE(pStart, nullptr);
    EXPECT_FALSE(pStart->IsSuspended());
    auto* pList = dynamic_cast<CUIC_ListBoxText*>(m_Pages[0]->GetControl(kLBES));
    pList->RemoveAll();
    UpdatePages();
    EXPECT_TRUE(pStart->IsSuspended()) << "no line selected";
    // Act delivers the press although the button is suspended, so the page itself has to refuse a
    // start with no line selected.
    Act(0, FourCC("MCGK"));
    UpdatePages();
    EXPECT_FALSE(m_Pages[1]->IsInicioRecibido()) << "a start without a battlefield is not sent";
    // With both players gone, Frames lets the host notice it. Choosing the naval kind then fills
    // the emptied list again, so the missing opponents are the one reason left for the suspended
    // button.
    m_pGame->GetPeer(1).Close();
    m_pGame->GetPeer(2).Close();
    Frames();
    Act(0, FourCC("GCB1"), MSG_GAME_BUTTON_RELEASE, FourCC("MCGN"));
    UpdatePages();
    EXPECT_TRUE(pStart->IsSuspended()) << "the host alone";
}

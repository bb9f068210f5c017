// The side selection page of a custom network battle: the sides as announcements change them, and three pages
// on three peers of one loopback game that end with the same sides, each peer's own side and nation written
// for the battle, and announcements honoured only from the host.
#include "../ui/SliderBlocks.h"
#include "LobbyPeers.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "frontend/lobby/BandosRed.h"
#include "frontend/lobby/DlgMultiplayerSelectBando.h"
#include "frontend/menu/MenuControls.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/windows/UIC_ListBoxText.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The tags match the control ids that SidePageControls writes into the page text, so a tag changed
// here must change there too. The tests join a side by clicking its list.
constexpr uint32_t kSideLBAT = FourCC("LBAT");
constexpr uint32_t kSideLBDF = FourCC("LBDF");
constexpr uint8_t kAta = CBandosRed::kAtacante;
constexpr uint8_t kDef = CBandosRed::kDefensor;

// One announcement applied to a CBandosRed, with the answer it should give. Fields an operation
// does not use are left at 0: 'U' reads player and side, 'N' side and nation, 'S' just the player,
// and 'L' all three.
struct SPaso
{
    char cOp; ///< 'U' join, 'N' nation, 'L' ready, 'S' leave
    uint32_t uJugador;
    uint8_t uBando;
    uint32_t uNacion;
    // The expected return value: true when the announcement changed something, false when it was
    // ignored.
    bool bCambia;
};

// A run of announcements from a fresh CBandosRed and the state it must end in. The lists are
// compared as vectors, so the order of players matters: the cases expect the order of joining, and
// a leaver closes the gap, as {1, 2, 3} without 2 gives {1, 3}.
struct SCasoBandos
{
    const char* pszCaso;
    std::vector<SPaso> pasos;
    std::vector<uint32_t> atacantes;
    std::vector<uint32_t> defensores;
    std::vector<uint32_t> listos;
    std::array<uint32_t, 2> naciones; ///< defenders', attackers'
};

class BandosRedCases : public ::testing::TestWithParam<SCasoBandos>
{
};

// Each step's answer is checked as it happens and the whole state once at the end. A wrong return
// value and a wrong final list therefore show up separately.
TEST_P(BandosRedCases, AnnouncementsChangeTheSidesAsTheyShould)
{
    CBandosRed bandos;
    for (const SPaso& paso : GetParam().pasos)
    {
        bool bCambia = false;
        switch (paso.cOp)
        {
        case 'U':
            bCambia = bandos.Unirse(paso.uJugador, paso.uBando);
            break;
        case 'N':
            bCambia = bandos.CambiarNacion(paso.uBando, paso.uNacion);
            break;
        case 'L':
            bCambia = bandos.Listo(paso.uJugador, paso.uBando, paso.uNacion);
            break;
        // Every letter other than 'U', 'N' and 'L' lands here, so a mistyped operation in a case
        // would run as a leave.
        default:
            bCambia = bandos.Salir(paso.uJugador);
            break;
        }
        // A failed expectation does not end the test, so the later steps still run. The message
        // names the operation and player to tell the steps of one case apart.
        EXPECT_EQ(bCambia, paso.bCambia) << paso.cOp << " " << paso.uJugador;
    }
    EXPECT_EQ(bandos.Jugadores(kAta), GetParam().atacantes);
    EXPECT_EQ(bandos.Jugadores(kDef), GetParam().defensores);
    EXPECT_EQ(bandos.Listos(), GetParam().listos);
    // Index 0 holds the defenders' nation and index 1 the attackers', so the starting {4, 0} reads
    // as defenders 4, attackers 0.
    EXPECT_EQ(bandos.Nacion(kDef), GetParam().naciones[0]);
    EXPECT_EQ(bandos.Nacion(kAta), GetParam().naciones[1]);
}

// In the nation change case all three players are ready as {1, 2, 3}. Announcing nation 0 for the
// attackers, which they already have, still answers true and drops 1 and 2, leaving {3}. In the
// stale readiness case the attackers move to nation 1 first, so player 1's readiness for nation 0
// answers false and the ready list stays empty.
INSTANTIATE_TEST_SUITE_P(
    SideSelection, BandosRedCases,
    ::testing::Values(SCasoBandos{"SidesStartWithAustriaAndFrance", {}, {}, {}, {}, {4, 0}},
                      SCasoBandos{"TheDefendersAskingForAustriaAreIgnored",
                                  {{'N', 0, kDef, 0, false}, {'N', 0, kDef, 2, true}},
                                  {},
                                  {},
                                  {},
                                  {2, 0}},
                      SCasoBandos{"ANationChangeClearsTheSidesReadinessEvenForTheSameNation",
                                  {{'U', 1, kAta, 0, true},
                                   {'U', 2, kAta, 0, true},
                                   {'U', 3, kDef, 0, true},
                                   {'L', 1, kAta, 0, true},
                                   {'L', 2, kAta, 0, true},
                                   {'L', 3, kDef, 4, true},
                                   {'N', 0, kAta, 0, true}},
                                  {1, 2},
                                  {3},
                                  {3},
                                  {4, 0}},
                      SCasoBandos{
                          "ReadinessForANationThatChangedMeanwhileIsIgnored",
                          {{'U', 1, kAta, 0, true}, {'N', 0, kAta, 1, true}, {'L', 1, kAta, 0, false}},
                          {1},
                          {},
                          {},
                          {4, 1}},
                      SCasoBandos{"ReadinessCountsOnlyForThePlayersOwnSideAndOnce",
                                  {{'U', 1, kAta, 0, true},
                                   {'L', 1, kDef, 4, false},
                                   {'L', 2, kAta, 0, false},
                                   {'L', 1, kAta, 0, true},
                                   {'L', 1, kAta, 0, false}},
                                  {1},
                                  {},
                                  {1},
                                  {4, 0}},
                      SCasoBandos{"SwitchingSidesLeavesTheOldListAndLosesReadiness",
                                  {{'U', 1, kAta, 0, true},
                                   {'U', 2, kAta, 0, true},
                                   {'L', 1, kAta, 0, true},
                                   {'U', 1, kDef, 0, true},
                                   {'U', 1, kDef, 0, false}},
                                  {2},
                                  {1},
                                  {},
                                  {4, 0}},
                      SCasoBandos{"ALeaverGoesFromEveryList",
                                  {{'U', 1, kAta, 0, true},
                                   {'U', 2, kAta, 0, true},
                                   {'U', 3, kAta, 0, true},
                                   {'L', 2, kAta, 0, true},
                                   {'S', 2, 0, 0, true},
                                   {'S', 2, 0, 0, false}},
                                  {1, 3},
                                  {},
                                  {},
                                  {4, 0}},
                      SCasoBandos{"OutOfRangeSidesAndNationsChangeNothing",
                                  {{'U', 1, 2, 0, false}, {'N', 0, 2, 1, false}, {'N', 0, kAta, 5, false}},
                                  {},
                                  {},
                                  {},
                                  {4, 0}}),
    [](const ::testing::TestParamInfo<SCasoBandos>& info) { return std::string(info.param.pszCaso); });

// PuedeEmpezar is given the number of players that must be ready. Both of its conditions are
// tested apart: first a missing player with both sides manned, then everyone ready with one side
// empty.
TEST(BandosRed, TheStartNeedsEveryPlayerReadyAndBothSidesManned)
{
    CBandosRed bandos;
    bandos.Unirse(1, kAta);
    bandos.Unirse(2, kAta);
    bandos.Unirse(3, kDef);
    bandos.Listo(1, kAta, 0);
    bandos.Listo(3, kDef, 4);
    EXPECT_FALSE(bandos.PuedeEmpezar(3)) << "two of three ready";
    bandos.Listo(2, kAta, 0);
    EXPECT_TRUE(bandos.PuedeEmpezar(3));
    // Switching sides loses readiness, so player 3 has to announce it again for the attackers'
    // nation. With all three ready, the empty defending side is the one reason left for the
    // refusal.
    bandos.Unirse(3, kAta);
    bandos.Listo(3, kAta, 0);
    EXPECT_FALSE(bandos.PuedeEmpezar(3)) << "nobody defends";
}

// Builds the definition text of one 20 by 20 button. Its three states share one picture, as the
// tests look at the button's state and not at its drawing.
std::string SideButton(const char* pszId, int32_t iX, int32_t iY)
{
    return std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId + R"(' .PARAMS [ .TEXT "b" .FONDO [ .X )" +
           std::to_string(iX) + " .Y " + std::to_string(iY) + R"( .SX 20 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ])";
}

// Puts together the controls the page looks up by id. The ids must stay as the page and the tests
// use them, while the positions are only there to make valid definitions.
std::string SidePageControls()
{
    std::string controls;
    // Both lists get the same rectangle. That does no harm, because the tests address a control by
    // its id and not by a point on the screen.
    for (const char* pszList : {"LBAT", "LBDF"})
        controls += std::string("[ .TIPO \"UIC_LISTBOXTEXT\" .ID '") + pszList +
                    "' .PARAMS [ .X 10 .Y 10 .SX 100 .SY 100 .SLIDER_VERTICAL [ " + SliderBlock(false, 100) + " ] ] ] ";
    // The step is added before use, so the first button sits at 22 and each one starts 2 units
    // after the end of the one before.
    int32_t iX = 0;
    for (const char* pszId : {"BAUS", "BRUS", "BPRU", "BGRB", "BFRA", "BAU1", "BAU2", "BFR1", "BFR2", "IAT1",
                              "IAT2", "IAT3", "IAT4", "IDF1", "IDF2", "MSBR", "MSBK", "MSBX"})
        controls += SideButton(pszId, iX += 22, 200) + " ";
    for (const char* pszText : {"WIMA", "WIMD", "WTES", "WTB1"})
        controls += std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszText + "' .PARAMS [ .TEXT \"\" ] ] ";
    return controls;
}

// Gives every peer its own selection page on the shared loopback game. Peers count from 0 and
// players from 1, so peer 0 is player 1, the host.
class SideSelectionPages : public LobbyPeers<CUIC_DlgMultiplayerSelectBando>
{
protected:
    void SetUp() override
    {
        LobbyPeers::SetUp();
        // The size of the fallback map picture is registered before the pages are made. Its path
        // is the page's .RUTA "min/" followed by the default file name.
        m_Textures.m_Sizes["min/default.tga"] = {128, 128};
        MakePages("UIC_DLGMULTIPLAYERSELECTBANDO", R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .RUTA "min/"
                .IMG [ .FILE "pic.png" .X 5 .Y 5 .SX 128 .SY 128 ] .CONTROLES [ )" +
                                                      SidePageControls() + " ]");
    }
    // Reads back the names a list shows, in their order. An id that is not a text list gives an
    // empty vector, and an item of another type gives "?", so a mismatch fails a comparison
    // instead of crashing the test.
    static std::vector<std::string> Lines(const CUIC_Dialogo& page, uint32_t uList)
    {
        std::vector<std::string> lines;
        const auto* pList = dynamic_cast<const CUIC_ListBoxText*>(page.GetControl(uList));
        for (int32_t l = 0; pList != nullptr && l < pList->GetLineCount(); ++l)
        {
            const auto* pItem = dynamic_cast<const iListBoxText*>(pList->GetItem(l));
            lines.push_back(pItem != nullptr ? pItem->hText.Text() : "?");
        }
        return lines;
    }
    // Looks the nation up by its campaign name, so the expectations do not depend on the order of
    // the campaign's definitions.
    uint32_t Jugador(const char* pszPais) const { return m_pCampaign->Idx(pszPais, DEFCTX_ALL); }

};

} // namespace

// Peers 1 and 2 attack and peer 0 defends, so players 2 and 3 stand against player 1. Prussia then
// gives the defenders nation 2, and Russia gives the attackers nation 1.
TEST_F(SideSelectionPages, ThreePeersEndWithTheSameSidesAndEachWritesItsOwn)
{
    Act(1, kSideLBAT, MSG_MOUSE_L_CLICK);
    Act(2, kSideLBAT, MSG_MOUSE_L_CLICK);
    Act(0, kSideLBDF, MSG_MOUSE_L_CLICK);
    Act(0, FourCC("BAUS")); // the attackers play Austria: ignored
    Act(0, FourCC("BPRU"));
    Act(1, FourCC("BRUS"));
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        // Each page keeps its own CBandosRed. The same values are checked on all peers, since
        // agreement between these copies is what the announcements must achieve.
        const CBandosRed& bandos = m_Pages[i]->GetBandos();
        EXPECT_EQ(bandos.Jugadores(kAta), (std::vector<uint32_t>{2, 3})) << i;
        EXPECT_EQ(bandos.Jugadores(kDef), (std::vector<uint32_t>{1})) << i;
        EXPECT_EQ(bandos.Nacion(kAta), 1u) << i;
        EXPECT_EQ(bandos.Nacion(kDef), 2u) << i;
        EXPECT_EQ(Lines(*m_Pages[i], kSideLBAT), (std::vector<std::string>{"Bea", "Cai"})) << i;
        EXPECT_EQ(Lines(*m_Pages[i], kSideLBDF), (std::vector<std::string>{"Ana"})) << i;
        EXPECT_EQ(m_pGame->GetLockstep(i).GetPlayerSide(3), kAta) << "the side table follows, on peer " << i;
        EXPECT_EQ(m_pGame->GetLockstep(i).GetPlayerSide(1), kDef) << i;
        EXPECT_EQ(m_Pages[i]->GetTexturaMapa(), "min/default.tga") << "no picture of its own";
    }
    EXPECT_EQ(m_Pages[1]->GetBandoLocal(), kAta);
    EXPECT_EQ(m_Pages[0]->GetBandoLocal(), kDef);
    CUIC* pStart = m_Pages[0]->GetControl(FourCC("MSBK"));
    ASSERT_NE(pStart, nullptr);
    // Two of the three players declare themselves ready. The pages are updated before the check,
    // so that the start button reflects the new state.
    Act(0, FourCC("MSBR"));
    Act(1, FourCC("MSBR"));
    UpdatePages();
    EXPECT_TRUE(pStart->IsSuspended()) << "two of three ready";
    EXPECT_FALSE(m_Pages[1]->GetControl(FourCC("MSBK"))->IsActive()) << "hidden on a player's page";
    // The slots follow the attackers' list: IAT1 is Bea, who is ready and so shown pressed, and
    // IAT2 is Cai, who is not. IAT3 has no player and is inactive.
    CUIC* pSlot = m_Pages[2]->GetControl(FourCC("IAT1"));
    EXPECT_TRUE(dynamic_cast<CUIC_Boton*>(pSlot)->IsPressed()) << "Bea is ready";
    EXPECT_FALSE(dynamic_cast<CUIC_Boton*>(m_Pages[2]->GetControl(FourCC("IAT2")))->IsPressed());
    EXPECT_FALSE(m_Pages[2]->GetControl(FourCC("IAT3"))->IsActive()) << "no third attacker";
    Act(2, FourCC("MSBR"));
    UpdatePages();
    EXPECT_FALSE(pStart->IsSuspended());
    Act(0, FourCC("MSBK"));
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_TRUE(m_Pages[i]->IsInicioRecibido()) << i;
        // The last notification each page sent to its receiver is compared, so earlier ones do not
        // matter.
        EXPECT_EQ(m_pReceivers[i]->m_Senders.back(), FourCC("MSBA")) << i;
    }
    // The host wrote a defender with Prussia, from nation 2, for army and fleet alike. Peer 2
    // wrote an attacker with Russia, from nation 1.
    EXPECT_FALSE(m_Arranque[0].m_SPartidaRed.ejercitoPropio.bAtacante);
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.ejercitoPropio.uIdxJugador, Jugador("JUG_PRUSIA"));
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.flotaPropia.uIdxJugador, Jugador("JUG_PRUSIA"));
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoPropio.bAtacante);
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.flotaPropia.bAtacante);
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoPropio.uIdxJugador, Jugador("JUG_RUSIA"));
}

TEST_F(SideSelectionPages, OnlyTheHostsWellFormedAnnouncementsCount)
{
    // A message injected as if sent by player uFrom, with its subtype and raw payload.
    struct SForja
    {
        const char* pszCaso;
        uint32_t uFrom;
        uint8_t uSubtipo;
        std::vector<uint8_t> carga;
    };
    // The cases sent as player 1 come from the host and must fail on their content alone: a
    // payload that is too short, a side or a nation out of range. The others come from players.
    const std::vector<SForja> forjas = {
        {"AJoinAnnouncedByAPlayer", 2, 6, {2, 0, 0, 0, 1}},
        {"ANationAnnouncedByAPlayer", 3, 7, {3, 0, 0, 0, 1, 2, 0, 0, 0}},
        {"AStartByAPlayer", 2, 3, {}},
        {"AJoinOneByteShort", 1, 6, {2, 0, 0, 0}},
        {"AJoinForAThirdSide", 1, 6, {2, 0, 0, 0, 2}},
        {"ANationBeyondTheFive", 1, 7, {1, 0, 0, 0, 1, 5, 0, 0, 0}},
        {"ARequestOneByteLong", 2, 9, {1, 0}},
        {"ANationRequestForNationNine", 2, 10, {1, 9, 0, 0, 0}},
    };
    // All forgeries run against the same three pages without a reset, so each must leave the
    // starting state untouched for the next one to be judged fairly.
    for (const SForja& forja : forjas)
    {
        Forge(forja.uSubtipo, forja.carga, forja.uFrom);
        UpdatePages();
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            const CBandosRed& bandos = m_Pages[i]->GetBandos();
            EXPECT_TRUE(bandos.Jugadores(kAta).empty() && bandos.Jugadores(kDef).empty())
                << forja.pszCaso << " on peer " << i;
            EXPECT_EQ(bandos.Nacion(kAta), 0u) << forja.pszCaso;
            EXPECT_FALSE(m_Pages[i]->IsInicioRecibido()) << forja.pszCaso;
        }
    }
}

TEST_F(SideSelectionPages, ALeavingPlayerDisappearsFromTheSideEverywhere)
{
    Act(1, kSideLBAT, MSG_MOUSE_L_CLICK);
    Act(2, kSideLBAT, MSG_MOUSE_L_CLICK);
    Act(1, FourCC("MSBR"));
    m_pGame->GetPeer(1).Close();
    // Running frames lets the closed connection reach the remaining peers before their pages are
    // read.
    Frames();
    // Peer 1 is left out because it is the one that closed its connection.
    for (uint32_t i : {0u, 2u})
    {
        EXPECT_EQ(m_Pages[i]->GetBandos().Jugadores(kAta), (std::vector<uint32_t>{3})) << i;
        // Bea was the only ready player, so an empty list shows that her readiness went with her.
        EXPECT_TRUE(m_Pages[i]->GetBandos().Listos().empty()) << i;
        EXPECT_EQ(Lines(*m_Pages[i], kSideLBAT), (std::vector<std::string>{"Cai"})) << i;
    }
}

// The readiness page's players, empires and sides as the host's relays change them.
#include "frontend/lobby/EjercitosRed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// One relay and the answer it should get. The operation decides which fields count: 'B' uses them
// all, 'I' just the side and the empire, 'L' and 'Q' just the player; the rest are fillers.
struct SPasoEjercitos
{
    char cOp; ///< 'B' side, 'I' empire, 'L' ready, 'Q' leaves the session
    uint32_t uJugador;
    bool bAtacante;
    uint32_t uImperio;
    // The value the call should return. Quitar returns nothing and the test puts true in its
    // place, so a 'Q' step must say true.
    bool bCambia;
};

// A sequence of steps and the state they should leave. The ids of a side are listed in the order
// in which its players joined, and the ready ones with the defenders first.
struct SCasoEjercitos
{
    const char* pszCaso;
    std::vector<SPasoEjercitos> pasos;
    std::vector<uint32_t> defensores;
    std::vector<uint32_t> atacantes;
    std::vector<uint32_t> imperios; ///< the empire of every player listed, in the order of the sides
    std::vector<uint32_t> listos;
};

class EjercitosRedCases : public ::testing::TestWithParam<SCasoEjercitos>
{
};

TEST_P(EjercitosRedCases, RelaysChangeThePlayersAsTheyShould)
{
    CEjercitosRed ejercitos;
    // The steps share one object, so each starts from what the earlier ones left, a refused one
    // included.
    for (const SPasoEjercitos& paso : GetParam().pasos)
    {
        bool bCambia = false;
        switch (paso.cOp)
        {
        case 'B':
            bCambia = ejercitos.Bando(paso.uJugador, paso.bAtacante, paso.uImperio);
            break;
        case 'I':
            bCambia = ejercitos.Imperio(paso.bAtacante, paso.uImperio);
            break;
        case 'L':
            bCambia = ejercitos.Listo(paso.uJugador);
            break;
        default:
            ejercitos.Quitar(paso.uJugador);
            bCambia = true;
            break;
        }
        EXPECT_EQ(bCambia, paso.bCambia) << paso.cOp << " " << paso.uJugador;
    }
    EXPECT_EQ(ejercitos.Lado(false), GetParam().defensores);
    EXPECT_EQ(ejercitos.Lado(true), GetParam().atacantes);
    std::vector<uint32_t> imperios;
    std::vector<uint32_t> listos;
    // Defenders come first, so an expected {4, 0} means a defender with empire 4 and an attacker
    // with empire 0. The ids come straight from Lado, so Jugador finds each of them.
    for (bool bAtacante : {false, true})
        for (uint32_t uId : ejercitos.Lado(bAtacante))
        {
            imperios.push_back(ejercitos.Jugador(uId)->uImperio);
            if (ejercitos.Jugador(uId)->bListo)
                listos.push_back(uId);
        }
    EXPECT_EQ(imperios, GetParam().imperios);
    EXPECT_EQ(listos, GetParam().listos);
}

// A 'B' step reads: player, attacking or not, empire asked for, expected answer. In the first case
// player 1 takes the attack with empire 0, player 2 asks for 3 but gets the side's 0, and player 3
// finds both places taken. In the refused change of side, player 1 leaves the attack for a full
// defence: he loses his old place as well, so his next 'L' returns false. The case names become
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Readiness, EjercitosRedCases,
    ::testing::Values(
        SCasoEjercitos{"AThirdPlayerOnAFullSideStaysOnNone",
                       {{'B', 1, true, 0, true}, {'B', 2, true, 3, true}, {'B', 3, true, 1, false}},
                       {},
                       {1, 2},
                       {0, 0},
                       {}},
        SCasoEjercitos{"AnEmptySideRefusesAnEmpireAFirstPlayerPlays",
                       {{'B', 1, true, 0, true}, {'B', 2, false, 0, false}, {'B', 2, false, 4, true}},
                       {2},
                       {1},
                       {4, 0},
                       {}},
        SCasoEjercitos{"AJoiningPlayerTakesTheSidesEmpire",
                       {{'B', 1, false, 3, true}, {'B', 2, false, 1, true}},
                       {1, 2},
                       {},
                       {3, 3},
                       {}},
        SCasoEjercitos{"AnEmpireChangeClearsTheSidesReadinessAndNotTheOthers",
                       {{'B', 1, false, 3, true},
                        {'B', 2, false, 3, true},
                        {'B', 3, true, 1, true},
                        {'L', 1, false, 0, true},
                        {'L', 2, false, 0, true},
                        {'L', 3, false, 0, true},
                        {'I', 0, false, 4, true}},
                       {1, 2},
                       {3},
                       {4, 4, 1},
                       {3}},
        SCasoEjercitos{"AnEmpireTheOtherSideLeadsWithIsIgnored",
                       {{'B', 1, false, 3, true}, {'B', 3, true, 1, true}, {'L', 1, false, 0, true},
                        {'I', 0, false, 1, false}},
                       {1},
                       {3},
                       {3, 1},
                       {1}},
        SCasoEjercitos{"ARefusedChangeOfSideLeavesThePlayerOnNoneAndNotReady",
                       {{'B', 1, true, 0, true},
                        {'B', 2, false, 4, true},
                        {'B', 3, false, 4, true},
                        {'L', 1, false, 0, true},
                        {'B', 1, false, 0, false},
                        {'L', 1, false, 0, false}},
                       {2, 3},
                       {},
                       {4, 4},
                       {}},
        SCasoEjercitos{"ALeaverGoesAndTheOthersKeepTheirOrder",
                       {{'B', 1, true, 0, true}, {'B', 2, true, 0, true}, {'B', 3, false, 4, true},
                        {'Q', 1, false, 0, true}},
                       {3},
                       {2},
                       {4, 0},
                       {}}),
    [](const ::testing::TestParamInfo<SCasoEjercitos>& info) { return std::string(info.param.pszCaso); });

TEST(EjercitosRed, TheStartNeedsEverybodyReadyAndBothSidesManned)
{
    CEjercitosRed ejercitos;
    const std::vector<uint32_t> sesion = {1, 2, 3};
    // Makes the three players known without giving them a side, so that player 3 can be the one
    // who holds up the start.
    for (uint32_t uId : sesion)
        ejercitos.Asegurar(uId);
    ejercitos.Bando(1, true, 0);
    ejercitos.Bando(2, true, 0);
    for (uint32_t uId : {1u, 2u})
        ejercitos.Listo(uId);
    EXPECT_FALSE(ejercitos.TodosListos(sesion)) << "the third player is on no side";
    ejercitos.Bando(3, true, 0);
    ejercitos.Listo(3);
    EXPECT_FALSE(ejercitos.TodosListos(sesion)) << "a full side refused him";
    ejercitos.Bando(3, false, 4);
    ejercitos.Listo(3);
    EXPECT_TRUE(ejercitos.TodosListos(sesion));
    // Here the only player is ready, so what refuses the start is the empty defending side. Bando
    // takes him in without a call to Asegurar.
    CEjercitosRed solo;
    solo.Bando(1, true, 0);
    solo.Listo(1);
    EXPECT_FALSE(solo.TodosListos({1})) << "one player alone";
}
} // namespace

// Three readiness pages on three peers of one loopback game.
#include "LobbyPeers.h"
#include "core/runtime/GameTimer.h"
#include "frontend/lobby/DlgSeleccionEjercitosMultiplayer.h"
#include "platform/Clock.h"
#include "support/LogCapture.h"
#include "ui/framework/windows/UIC_VisorMatrizCtrls.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include <algorithm>


namespace
{
using CReadyPage = CUIC_DlgSeleccionEjercitosMultiplayer;

std::string ReadyPage()
{
    const std::string pic = R"([ .FILE "pic.png" .SX 20 .SY 20 ])";
    // Two rows and one column: one cell for each of the two players a side can hold.
    const std::string grid = R"([ .MATRIZ [ .FILAS 2 .COLUMNAS 1 ] .DRAW_PARAMS [ .X 0 .Y 0 .OBJ_WIDTH 20 .OBJ_HEIGHT 20 ] ])";
    // The list of controls stays empty because the tests send the buttons' messages to the page
    // themselves. The flags stand in the order of the empire numbers: the tests expect 1 for
    // Prussia and 2 for France.
    return R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .VISORES [ .BANDERAS_IMPERIOS [ .HUNGRIA )" + pic +
           " .PRUSIA " + pic + " .FRANCIA " + pic + " .RUSIA " + pic + " .INGLATERRA " + pic +
           " ] .GRAFICOS_ESTADO [ .NOT_READY " + pic + " .READY " + pic +
           R"( ] .TEXTOS [ .TEXT "" ] .DEFENSORES [ .VISOR_ESTADO )" + grid + " .VISOR_JUGADORES " + grid +
           " ] .ATACANTES [ .VISOR_ESTADO " + grid + " .VISOR_JUGADORES " + grid + " ] ] .CONTROLES [ ]";
}

// Runs one page per peer over a single loopback game. Peers count from 0 and players from 1, so
// Act(2, ...) is a press by Cai, who is player 3 in the lists.
class ReadinessPages : public LobbyPeers<CUIC_DlgSeleccionEjercitosMultiplayer>
{
protected:
    void SetUp() override
    {
        LobbyPeers::SetUp();
        MakePages("UIC_DLGSELECCIONEJERCITOSMULTIPLAYER", ReadyPage());
        for (uint32_t i = 0; i < kPeers; ++i)
            Act(i, 0, MSG_GESTOR_MENUS_NEW_MENU);
    }
    // The array reference admits just ids of four characters plus the terminator. The box travels
    // as the parameter of a message from GCBM.
    void Empire(uint32_t i, const char (&id)[5]) { Act(i, FourCC("GCBM"), MSG_GAME_CHECKBOX_PUSHED, FourCC(id)); }
    // The start data hold the index of a player definition and not that of a country, so the
    // expected value is found by the country governed. No match gives 0.
    uint32_t PlayerGoverning(const char* pszPais) const
    {
        const uint32_t uPais = m_pCampaign->Idx(pszPais, DEFCTX_ALL);
        uint32_t uFound = 0;
        for (const auto& pDef : m_pCampaign->m_Defs.GetDefJugadores().GetDefs())
            if (pDef->uIdxIDPaisGobernado == uPais)
                uFound = pDef->uIdxIDThis;
        return uFound;
    }
    bool SawGoOn(uint32_t i) const
    {
        const std::vector<uint32_t>& senders = m_pReceivers[i]->m_Senders;
        return std::find(senders.begin(), senders.end(), FourCC("GOCE")) != senders.end();
    }

};
} // namespace

TEST_F(ReadinessPages, ThreePeersEndWithTheSameSidesAndGoOnWhenAllAreReady)
{
    Act(1, FourCC("MPAT"));        // Bea attacks for Hungary
    Empire(2, "MPRU");             // on no side yet: nothing is sent
    Act(2, FourCC("MPAT"));        // Cai joins the attackers and takes their empire
    Act(0, FourCC("MPDE"));        // Ana may not lead the defenders with Hungary
    Empire(0, "MPPR");
    Act(0, FourCC("MPDE"));
    Empire(1, "MPFR");             // the attackers become French
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        // Each peer keeps its own copy of the sides, so agreement has to be checked on all three
        // pages.
        const CEjercitosRed& e = m_Pages[i]->GetEjercitos();
        EXPECT_EQ(e.Lado(true), (std::vector<uint32_t>{2, 3})) << i;
        EXPECT_EQ(e.Lado(false), (std::vector<uint32_t>{1})) << i;
        // Cai's push of MPRU came before he had a side and left no trace: he got Hungary on
        // joining and turned French with the rest of his side.
        EXPECT_EQ(e.Jugador(3)->uImperio, 2u) << i;
        EXPECT_EQ(e.Jugador(1)->uImperio, 1u) << i;
        EXPECT_EQ(m_Pages[i]->GetColumna(true, 1)->GetCount(), 2u) << i;
        EXPECT_EQ(m_Pages[i]->GetColumna(false, 0)->GetCount(), 1u) << i;
        EXPECT_EQ(m_pGame->GetLockstep(i).GetPlayerSide(3), 1u) << "the side table follows, on peer " << i;
    }
    Act(0, FourCC("SERD"));
    Act(1, FourCC("SERD"));
    EXPECT_FALSE(SawGoOn(0)) << "two of three ready";
    Act(2, FourCC("SERD"));
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(SawGoOn(i)) << i;
    // Each peer's start data describe its own player: peer 0 is Ana, defending with Prussia, and
    // peer 2 is Cai, attacking with France.
    EXPECT_FALSE(m_Arranque[0].m_SPartidaRed.ejercitoPropio.bAtacante);
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.ejercitoPropio.uIdxJugador, PlayerGoverning("PRUSIA"));
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoPropio.bAtacante);
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoPropio.uIdxJugador, PlayerGoverning("FRANCIA"));
}

TEST_F(ReadinessPages, OnlyTheHostsRelaysCountAndARequestActsForItsSender)
{
    struct SForged
    {
        const char* pszCase;
        uint32_t uFrom;
        // Ten bytes: one for the action, four for the player and four for the empire, both with
        // the low byte first, and one for the side.
        std::vector<uint8_t> payload; ///< action, player, empire, attacker
    };
    // Each entry is a side relay for player 2 with one thing wrong. The first comes from player 2
    // and not from player 1, the host; the others do come from the host but carry an unknown
    // action, empire 5 where 0 to 4 exist, a side other than 0 or 1, or nine bytes where ten are
    // due.
    const std::vector<SForged> forged = {
        {"ASideRelayFromAPlayer", 2, {2, 2, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"AnActionSeven", 1, {7, 2, 0, 0, 0, 0, 0, 0, 0, 1}},
        {"ASixthEmpire", 1, {2, 2, 0, 0, 0, 5, 0, 0, 0, 1}},
        {"AThirdSide", 1, {2, 2, 0, 0, 0, 0, 0, 0, 0, 2}},
        {"OneByteShort", 1, {2, 2, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const SForged& f : forged)
    {
        Forge(CReadyPage::kSubtipo, f.payload, f.uFrom);
        for (uint32_t i = 0; i < kPeers; ++i)
            EXPECT_TRUE(m_Pages[i]->GetEjercitos().Lado(true).empty()) << f.pszCase << " on peer " << i;
    }
    // Cai asks for a side in Bea's name: the host relays it for Cai.
    const std::vector<uint8_t> request = {5, 2, 0, 0, 0, 0, 0, 0, 0, 1};
    // The payload names player 2 but the message comes from 3, and 3 is who ends up on the side.
    Forge(CReadyPage::kSubtipo, request, 3, 1);
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_EQ(m_Pages[i]->GetEjercitos().Lado(true), (std::vector<uint32_t>{3})) << i;
}

TEST_F(ReadinessPages, AReadinessBeforeASideIsDroppedWithOneLineAPeer)
{
    const LogCapture log;
    const auto said = [&log]
    {
        return std::count_if(log.Lines().begin(), log.Lines().end(), [](const std::string& line)
                             { return line.find("a readiness of player 3, who has taken no side") != std::string::npos; });
    };
    // Cai asks to be ready twice before taking a side: the host relays it, and every peer drops it.
    const std::vector<uint8_t> ready = {4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Forge(CReadyPage::kSubtipo, ready, 3, 1);
    Forge(CReadyPage::kSubtipo, ready, 3, 1);
    // Two requests dropped on three peers could make six lines; three are expected, because a peer
    // reports the player once and drops the repeat in silence.
    EXPECT_EQ(said(), kPeers);
    Act(2, FourCC("MPAT"));
    Forge(CReadyPage::kSubtipo, ready, 3, 1);
    EXPECT_EQ(said(), kPeers) << "once on a side, the readiness counts";
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(m_Pages[i]->GetEjercitos().Jugador(3)->bListo) << i;
}

TEST_F(ReadinessPages, ALeavingPlayerDisappearsFromBothColumns)
{
    Act(1, FourCC("MPAT"));
    Empire(2, "MPRU");
    Act(2, FourCC("MPDE"));
    Act(0, FourCC("MPAT"));
    // The order is that of joining, not of the ids: Bea took the side before Ana did.
    ASSERT_EQ(m_Pages[0]->GetEjercitos().Lado(true), (std::vector<uint32_t>{2, 1}));
    sUIMsg gone;
    gone.uMsg = CUIC_ListaJugRed::MSG_NET_GAME_LISTA_USUARIOS_CHANGED;
    gone.uSender = FourCC("SEUS");
    gone.Param(1) = 2;
    gone.Param(2) = 0;
    // The page is called directly and all peers live in one process, so peer 0 has to be made
    // current first. The other pages hear nothing of this message, and just page 0 is checked.
    m_pGame->MakeCurrent(0);
    m_Pages[0]->OnChildMessage(gone);
    EXPECT_EQ(m_Pages[0]->GetEjercitos().Lado(true), (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_Pages[0]->GetEjercitos().Lado(false), (std::vector<uint32_t>{3}));
    EXPECT_EQ(m_Pages[0]->GetColumna(true, 0)->GetCount(), 1u);
    EXPECT_EQ(m_Pages[0]->GetColumna(true, 1)->GetCount(), 1u);
    EXPECT_EQ(m_Pages[0]->GetEjercitos().Jugador(2), nullptr);
}

TEST_F(ReadinessPages, ALostConnectionLeavesThePageAfterASecondOfGameTimeWhileFramesGoOn)
{
    platform::FakeClock clock{1000};
    platform::ScopedClock scoped{clock};
    // The reset comes after the fake clock is in place, so that the timer counts from its 1000 and
    // not from real time.
    ResetGameTimer();
    GetGameTimer().GetTimeMs();
    const auto left = [&](uint32_t i) {
        const std::vector<uint32_t>& senders = m_pReceivers[i]->m_Senders;
        return std::find(senders.begin(), senders.end(), FourCC("SE_X")) != senders.end();
    };
    UpdatePages();
    m_pGame->GetPeer(0).Close();
    ASSERT_TRUE(m_pGame->Settle());
    Frames();
    // The steps add up to 0, 500 and 999 ms, all short of the second. The single millisecond after
    // the loop reaches 1000, and the update that follows makes the pages leave.
    for (const uint32_t uMs : {0u, 500u, 499u})
    {
        clock.Advance(uMs);
        UpdatePages();
        for (uint32_t i = 0; i < kPeers; ++i)
            EXPECT_FALSE(left(i)) << "peer " << i << " after " << uMs;
    }
    clock.Advance(1);
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_FALSE(m_pGame->GetPeer(i).IsInSession()) << i;
        EXPECT_TRUE(left(i)) << i;
    }
    // The game timer is shared, so it is reset once more to keep the fake time out of later tests.
    ResetGameTimer();
}

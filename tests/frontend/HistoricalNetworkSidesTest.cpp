// The historical side page over the network, on three peers of one loopback game: every peer keeps the same
// participants with their sides and readiness, the host's start follows them, a returning page hears
// everybody again, a leaver goes, and the battle starts everywhere only on the host's word.
#include "LobbyPeers.h"
#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/setup/DlgSeleccionBandoHistorica.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CSidesPage = CUIC_DlgSeleccionBandoHistorica;
using SParticipante = CSidesPage::SParticipante;

// Builds the page's parameter block as text: one label, TABL, plus five buttons stamped from the
// same template. The buttons share one rectangle, which does no harm because the tests press them
// by id and not by position.
std::string NetworkSidesPage()
{
    std::string controls;
    for (const char* pszId : {"BTUA", "BTUD", "MREA", "SBHK", "COEL"})
        controls += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                    R"(' .PARAMS [ .TEXT "b" .FONDO [ .X 10 .Y 200 .SX 20 .SY 20
              .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] .SELECCIONADO [ .FILE "pic.png" ] ] ] ] )";
    // The .CONTROLES list opened here stays open across the concatenation and is closed by the
    // final bracket, so further controls have to be added before it.
    return R"(.MODO_FUNCIONAMIENTO 1 .BITMAP_READY "pic.png" .FONDO [ .FILE "pic.png" .SX 400 .SY 300 ]
              .CONTROLES [ [ .TIPO "UIC_TEXT" .ID 'TABL' .PARAMS [ .TEXT " " ] ] )" +
           controls + " ]";
}

class HistoricalNetworkSides : public LobbyPeers<CSidesPage>
{
protected:
    // The order matters: the base builds the peers, then each peer's start data gets its province,
    // and the pages are made after that. The closing Frames() lets the peers exchange their first
    // messages, so a test finds three participants on each page from its first line.
    void SetUp() override
    {
        LobbyPeers::SetUp();
        for (svcDatosArranque& arranque : m_Arranque)
            arranque.m_SPartidaRed.uIdxProvincia = m_pCampaign->Idx("BOHEMIA", DEFCTX_PROVINCIAS);
        MakePages("UIC_DLGSELECCIONBANDOHISTORICA", NetworkSidesPage());
        Frames();
    }
    // Gives one peer's holder the troop and ship definitions and a launcher of its own. The
    // campaign must exist by then, and uPeer is the slot Launched() later reads.
    void AddServices(CProc& holder, uint32_t uPeer) override
    {
        CCampaignDefs& defs = m_pCampaign->m_Defs;
        m_pTree->AddServiceTo<svcDefTropas>(&holder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
        m_pTree->AddServiceTo<svcDefBarcos>(&holder, const_cast<svcDefBarcos*>(&defs.GetDefBarcos()));
        // Without a campaign state the launch goes no further than noting the mode it was asked from.
        m_Lanzadores[uPeer] = std::make_unique<svcLanzadorPartidaRapida>(svcLanzadorPartidaRapida::SServicios{});
        // The tree receives a raw pointer; the launcher itself is owned by m_Lanzadores.
        m_pTree->AddServiceTo<svcLanzadorPartidaRapida>(&holder, m_Lanzadores[uPeer].get());
    }
    /// A peer's participants as "id:side:ready", by id: peers hear of each other in their own order.
    std::vector<std::string> Participants(uint32_t i) const
    {
        std::vector<std::string> out;
        for (const SParticipante& p : m_Pages[i]->GetParticipantes())
            out.push_back(std::to_string(p.uIDJugador) + ":" + std::to_string(p.iBando) + ":" +
                          std::to_string(p.bListo));
        // Sorting as text is enough while the ids have one digit. With ids from 10 up, "10:..."
        // would come before "2:..." and the expected lists would have to follow that order.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Peer 0 is the host. Its start button is suspended until the start is allowed, so the
    // button's state is what gets tested.
    bool HostMayStart() const { return !m_Pages[0]->GetControl(FourCC("SBHK"))->IsSuspended(); }
    // The launcher notes the mode it was asked from, so finding MENU there shows that the launch
    // was reached on this peer.
    bool Launched(uint32_t i) const { return m_Lanzadores[i]->GetActualMode() == FourCC("MENU"); }

    std::array<std::unique_ptr<svcLanzadorPartidaRapida>, kPeers> m_Lanzadores;
};
} // namespace

// Peer index and player id differ by one: index 2 is player 3. In the strings side 1 attacks and
// side 0 defends, so "3:0:1" is player 3, defending and ready.
TEST_F(HistoricalNetworkSides, EveryPeerKeepsTheSameParticipantsAndTheHostStartsWhenBothSidesAreReady)
{
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_EQ(Participants(i), (std::vector<std::string>{"1:1:0", "2:1:0", "3:1:0"})) << "all attack, on " << i;
    // Player 3 changes side before anybody is ready, which leaves two attackers against one
    // defender.
    Act(2, FourCC("BTUD"));
    for (uint32_t i : {0u, 1u, 2u})
        Act(i, FourCC("MREA"));
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_EQ(Participants(i), (std::vector<std::string>{"1:1:1", "2:1:1", "3:0:1"})) << i;
        EXPECT_EQ(m_pGame->GetLockstep(i).GetPlayerSide(3), 0u) << "the side table follows, on peer " << i;
        EXPECT_EQ(m_pGame->GetLockstep(i).GetPlayerSide(1), 1u) << i;
    }
    EXPECT_TRUE(HostMayStart());
    EXPECT_TRUE(m_Pages[1]->GetControl(FourCC("SBHK"))->IsSuspended()) << "only the host starts";
    EXPECT_FALSE(m_Arranque[2].m_SPartidaRed.ejercitoPropio.bAtacante) << "the defender's own army defends";
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoRival.bAtacante);

    // Ready twice withdraws readiness, and the start with it.
    Act(1, FourCC("MREA"));
    // The list is sorted by id, so entry 1 is player 2, the one who pressed.
    EXPECT_EQ(Participants(0)[1], "2:1:0");
    EXPECT_FALSE(HostMayStart());
    Act(1, FourCC("MREA"));
    ASSERT_TRUE(HostMayStart());

    // One press on the host must launch on the three peers, so the start travels over the network
    // like the sides do.
    Act(0, FourCC("SBHK"));
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(Launched(i)) << i;
}

TEST_F(HistoricalNetworkSides, AReturningPageHearsEverybodyAgainAndALeaverGoes)
{
    // Player 2 leaves the default side and becomes ready before the other page closes. The
    // returning page must then show "2:0:1", which it could not reach from defaults alone, as
    // those would give "2:1:0".
    Act(1, FourCC("BTUD"));
    Act(1, FourCC("MREA"));
    // The page is switched directly here and not through Act(), so its peer is made current first.
    m_pGame->MakeCurrent(2);
    m_Pages[2]->SetActive(false);
    m_Pages[2]->SetActive(true);
    Frames();
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_EQ(Participants(i), (std::vector<std::string>{"1:1:0", "2:0:1", "3:1:0"}))
            << "the same players on every peer, on " << i;
    ASSERT_EQ(Participants(2).size(), 3u);

    Act(0, FourCC("MREA"));
    EXPECT_FALSE(HostMayStart()) << "the third player is not ready";
    // Closing the peer removes player 3, the one still not ready. An attacker and a defender
    // remain, both ready, so the start opens without another press.
    m_pGame->GetPeer(2).Close();
    Frames();
    EXPECT_EQ(Participants(0), (std::vector<std::string>{"1:1:1", "2:0:1"}));
    EXPECT_TRUE(HostMayStart()) << "the rest are ready on two manned sides";
}

TEST_F(HistoricalNetworkSides, OnlyTheHostStartsAndMalformedMessagesChangeNothing)
{
    // One snapshot serves for the whole table, because no forged message may change anything on
    // any peer.
    const std::vector<std::string> before = Participants(0);
    struct SForged
    {
        const char* pszCase;
        uint8_t uSubtype;
        std::vector<uint8_t> payload;
    };
    // The start is well formed and wrong only in its sender. The others break the payload rule of
    // one byte holding 0 or 1: {2} is out of range, {1, 0} begins with a valid side but is too
    // long, and an empty readiness has no value.
    const std::vector<SForged> forged = {
        {"AStartFromAPlayer", CSidesPage::SUB_EMPEZAR, {}},
        {"ASideOfTwo", CSidesPage::SUB_BANDO, {2}},
        {"ASideOfTwoBytes", CSidesPage::SUB_BANDO, {1, 0}},
        {"AReadinessOfTwo", CSidesPage::SUB_LISTO, {2}},
        {"AnEmptyReadiness", CSidesPage::SUB_LISTO, {}},
    };
    for (const SForged& f : forged)
    {
        Forge(f.uSubtype, f.payload, 2);
        // The check runs after each message, so a failure names the case that caused it.
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            EXPECT_EQ(Participants(i), before) << f.pszCase << " on peer " << i;
            EXPECT_FALSE(Launched(i)) << f.pszCase << " on peer " << i;
        }
    }
}

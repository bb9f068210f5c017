// The fleet selection page of a network battle on three peers of one loopback game: Ana hosts and attacks with
// Bea for France, Cai defends for Britain. Ships come on the host's echo to their requester, six at most; the
// final fleets cross once everybody is ready; a final fleet past six ships or of another country is dropped.
#include "LobbyPeers.h"
#include "campaign/defs/BarcoDefs.h"
#include "frontend/setup/DlgSelectNavyMultiplayer.h"
#include "frontend/setup/SeleccionRed.h"
#include "net/NetMessage.h"

#include <string>
#include <vector>

namespace
{
using CNavyPage = CUIC_DlgSelectNavyMultiplayer;
namespace red = seleccion_red;

// Joins the shared ship page keys and grid with the bitmaps of both countries and the 'SNR_'
// button by which a player reports being ready.
std::string NetworkNavyPage()
{
    return ShipPageKeys() + R"( .FILE_BITMAPS_FRANCIA "pic.png" .FILE_BITMAPS_GRANB "pic.png" .CONTROLES [ )" +
           kShipGrid + R"( [ .TIPO "UIC_BOTONTEXTO" .ID 'SNR_' .PARAMS [ .TEXT "OK" ] ] ])";
}

// Sets up two French attackers, peers 0 and 1, and one British defender, peer 2. Each has its own
// settings and page, and the base class supplies the game and the campaign.
class NetworkNavySelection : public LobbyPeers<CNavyPage>
{
protected:
    void SetUp() override
    {
        LobbyPeers::SetUp();
        const char* const kJugadores[kPeers] = {"JUG_FRANCIA", "JUG_FRANCIA", "JUG_GRAN_BRETANYA"};
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            // Sides are set by peer number, which counts from 1, while the arrays count from 0.
            // Side 1 attacks and side 0 defends. All of this is filled in before the pages are
            // made, as they start from these settings.
            m_pGame->SetSide(i + 1, i < 2 ? 1 : 0);
            svcDatosArranque::SPartidaRed& red = m_Arranque[i].m_SPartidaRed;
            red.uCreditosAtacante = 100000;
            red.flotaPropia.uIdxJugador = m_pCampaign->Idx(kJugadores[i], DEFCTX_JUGADORES);
            red.flotaPropia.bAtacante = i < 2;
        }
        MakePages("UIC_DLGSELECTNAVYMULTIPLAYER", NetworkNavyPage());
        Frames();
    }
    void AddServices(CProc& holder, uint32_t /*uPeer*/) override
    {
        m_pTree->AddServiceTo<svcDefBarcos>(&holder, const_cast<svcDefBarcos*>(&m_pCampaign->m_Defs.GetDefBarcos()));
    }
    size_t Ships(uint32_t i) const { return m_Pages[i]->GetCompras().size(); }
    // Lays out a final fleet by hand: the side in byte 0, the player in bytes 1 to 4, the number
    // of ships in bytes 5 to 8, then eight bytes per ship holding its index and a 1. One zero byte
    // closes it, so one ship takes 18 bytes and seven take 66.
    static std::vector<uint8_t> FinalFleet(uint8_t uLado, uint32_t uJugador, const std::vector<uint32_t>& barcos)
    {
        std::vector<uint8_t> payload(9 + 8 * barcos.size() + 1, 0);
        payload[0] = uLado;
        NetStoreU32(payload.data() + 1, uJugador);
        NetStoreU32(payload.data() + 5, static_cast<uint32_t>(barcos.size()));
        for (size_t i = 0; i < barcos.size(); ++i)
        {
            NetStoreU32(payload.data() + 9 + 8 * i, barcos[i]);
            NetStoreU32(payload.data() + 13 + 8 * i, 1);
        }
        return payload;
    }
};
} // namespace

TEST_F(NetworkNavySelection, ShipsComeOnTheEchoAndTheFinalFleetsCrossOnceEverybodyIsReady)
{
    Act(1, FourCC("BFRA"));
    EXPECT_EQ(Ships(1), 1u);
    EXPECT_EQ(Ships(0), 0u) << "the ally does not apply another's purchase";
    // Seven presses leave six ships: the last one meets the limit. The same button gives this peer
    // British frigates, as the final fleets below show.
    for (int i = 0; i < 7; ++i)
        Act(2, FourCC("BFRA"));
    EXPECT_EQ(Ships(2), CUIC_DlgSelectNavy::kMaxBarcos);
    Act(0, FourCC("BNAV"));
    Act(0, FourCC("MTE1"));
    EXPECT_TRUE(m_Pages[0]->HasTechnology());

    for (uint32_t i = 0; i < kPeers; ++i)
        Act(i, FourCC("SNR_"));
    // Being ready and sending the fleets are separate exchanges, so pages and frames take turns
    // until the fleets have crossed.
    UpdatePages();
    Frames();
    Frames();
    UpdatePages();
    const uint32_t uFragataGb = m_pCampaign->Barco("FRAGATA", "GRAN_BRETANYA");
    for (uint32_t i : {0u, 1u})
    {
        const svcDatosArranque::TConfigNavy& rival = m_Arranque[i].m_SPartidaRed.flotaRival;
        // The whole list is compared, so the number of ships and the class of each must both have
        // arrived intact.
        EXPECT_EQ(rival.flotas, std::vector<uint32_t>(6, uFragataGb)) << i;
        EXPECT_FALSE(rival.bAtacante);
        EXPECT_TRUE(m_Pages[i]->GetEstado().bLanzada) << i;
    }
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.flotaPropia.flotas, std::vector<uint32_t>(6, uFragataGb));
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.flotaRival.bAtacante);
    EXPECT_TRUE(m_Pages[2]->GetEstado().bLanzada);
}

TEST_F(NetworkNavySelection, FinalFleetsPastSixShipsOrOfAnotherCountryAreDropped)
{
    const uint32_t uBretanya = m_pCampaign->Idx("JUG_GRAN_BRETANYA", DEFCTX_JUGADORES);
    const uint32_t uFragataGb = m_pCampaign->Barco("FRAGATA", "GRAN_BRETANYA");
    const uint32_t uFragataFr = m_pCampaign->Barco("FRAGATA", "FRANCIA");
    // Three fleets, each wrong in one way: seven ships of the right country, a French frigate
    // under the British player, and an index that belongs to no ship.
    for (const std::vector<uint32_t>& barcos :
         {std::vector<uint32_t>(7, uFragataGb), std::vector<uint32_t>{uFragataFr}, std::vector<uint32_t>{99999}})
    {
        // Sent in the host's name, so the sender gives no ground for refusal and the contents
        // alone decide.
        Forge(red::SUB_FINAL, FinalFleet(0, uBretanya, barcos), 1);
        EXPECT_FALSE(m_Pages[0]->GetEstado().bFuerzaRival) << barcos.size() << " ships";
    }
    Forge(red::SUB_COMPRA + 8, {0, 3, 0, 0, 0}, 3, 1);
    EXPECT_EQ(Ships(2), 0u) << "a class past the ship of the line";
    // Before the host said everybody is ready a sound fleet stays with the host; as the host relays it, it
    // is taken.
    Forge(red::SUB_FINAL + 8, FinalFleet(0, uBretanya, {uFragataGb}), 3, 1);
    // The fleet is the same in both messages. Coming from peer 3 in the form with 8 added it
    // changes nothing yet; coming from peer 1 in the plain form it becomes the rival's fleet.
    EXPECT_FALSE(m_Pages[0]->GetEstado().bFuerzaRival);
    Forge(red::SUB_FINAL, FinalFleet(0, uBretanya, {uFragataGb}), 1);
    EXPECT_TRUE(m_Pages[0]->GetEstado().bFuerzaRival);
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.flotaRival.flotas, std::vector<uint32_t>{uFragataGb});
}

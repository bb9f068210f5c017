// The lobby's fleet and army pages on three peers of one loopback game: Ana hosts and attacks with Bea for
// France, Cai defends for Britain. Ships come back from the host to their buyer only, six at most, and a
// removed slot closes up; the final fleets cross and the battle starts two updates after both are known;
// forged messages change nothing. The army page only keeps its templates and leaves the session.
#include "LobbyPeers.h"
#include "campaign/defs/BarcoDefs.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/DlgMultiplayerSelectArmy.h"
#include "frontend/lobby/DlgMultiplayerSelectNavy.h"
#include "frontend/setup/SeleccionRed.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
using CFleetPage = CUIC_DlgMultiplayerSelectNavy;
namespace red = seleccion_red;

// Builds the page definition around six ship slots, BCC1 to BCC6, the waiting message MBWA and the
// button MSNR that sends the final fleet. The slot ids count from 1, while the page's ship list
// counts from 0.
std::string FleetPageDef()
{
    std::string slots;
    for (int i = 1; i <= 6; ++i)
        slots += "[ .TIPO \"UIC_BOTONTEXTO\" .ID 'BCC" + std::to_string(i) + R"(' .PARAMS [ .TEXT "x" ] ] )";
    return ShipPageKeys() + " .CONTROLES [ " + kShipGrid +
           R"( [ .TIPO "UIC_TEXT" .ID 'MBWA' .PARAMS [ .TEXT " " ] ]
               [ .TIPO "UIC_BOTONTEXTO" .ID 'MSNR' .PARAMS [ .TEXT "OK" ] ] )" +
           slots + " ]";
}

// Fixture for the fleet page. Peers are numbered from 1 in the game and from 0 in the arrays here:
// Ana is 0, Bea 1 and Cai 2.
class LobbyFleetPage : public LobbyPeers<CFleetPage>
{
protected:
    void SetUp() override
    {
        // Has to come first: the game and the campaign used below belong to the base fixture.
        LobbyPeers::SetUp();
        const char* const kJugadores[kPeers] = {"JUG_FRANCIA", "JUG_FRANCIA", "JUG_GRAN_BRETANYA"};
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            // Peers 1 and 2 get side 1, the attackers, and peer 3 gets side 0. The bAtacante mark
            // below must agree with this.
            m_pGame->SetSide(i + 1, i < 2 ? 1 : 0);
            svcDatosArranque::SPartidaRed& red = m_Arranque[i].m_SPartidaRed;
            red.uCreditosAtacante = 100000;
            red.flotaPropia.uIdxJugador = m_pCampaign->Idx(kJugadores[i], DEFCTX_JUGADORES);
            red.flotaPropia.bAtacante = i < 2;
        }
        // Registers four picture sizes, for example "Game/UI/Red/BarcosFranciaMenu.tga". The files
        // say "Inglaterra" where the definitions say GRAN_BRETANYA.
        for (const char* pszPais : {"Francia", "Inglaterra"})
            for (const char* pszFin : {"Menu.tga", ".tga"})
                m_Textures.m_Sizes[std::string("Game/UI/Red/Barcos") + pszPais + pszFin] = {256, 256};
        // The pages are made only now, so that each finds its side, its player and the picture
        // sizes in place when it starts.
        MakePages("UIC_DLGMULTIPLAYERSELECTNAVY", FleetPageDef());
        Frames();
        m_uFragataFr = m_pCampaign->Barco("FRAGATA", "FRANCIA");
        m_uFragataGb = m_pCampaign->Barco("FRAGATA", "GRAN_BRETANYA");
    }
    void AddServices(CProc& holder, uint32_t uPeer) override
    {
        // The sample hands out its definitions as const while the service is registered through a
        // non-const pointer, hence the cast.
        m_pTree->AddServiceTo<svcDefBarcos>(&holder,
                                            const_cast<svcDefBarcos*>(&m_pCampaign->m_Defs.GetDefBarcos()));
        // One launcher for each peer, with an empty service table. The tests need no battle from
        // it, just the mode that tells whether the page called Launch.
        m_Lanzadores[uPeer] =
            std::make_unique<svcLanzadorPartidaRapida>(svcLanzadorPartidaRapida::SServicios{});
        m_pTree->AddServiceTo<svcLanzadorPartidaRapida>(&holder, m_Lanzadores[uPeer].get());
    }
    size_t Ships(uint32_t i) const { return m_Pages[i]->GetBarcos().size(); }
    // Ship classes in fleet order. Going by the purchases below, BCOR gives class 0, BFRA class 1
    // and BNAV class 2.
    std::vector<uint32_t> Classes(uint32_t i) const
    {
        std::vector<uint32_t> out;
        for (const auto& pBarco : m_Pages[i]->GetBarcos())
            out.push_back(pBarco->uClase);
        return out;
    }
    bool SlotActive(uint32_t i, uint32_t uSlot) const
    {
        return m_Pages[i]->GetControl(selection::NumberedId("BCC", uSlot))->IsActive();
    }
    bool Launched(uint32_t i) const { return m_Lanzadores[i]->GetActualMode() == FourCC("MENU"); }
    // Builds the payload of a final fleet: the side in byte 0, the player index in bytes 1 to 4,
    // the ship count in bytes 5 to 8, then four bytes for each ship. Two ships make 17 bytes.
    static std::vector<uint8_t> FinalFleet(uint8_t uLado, uint32_t uJugador,
                                           const std::vector<uint32_t>& barcos)
    {
        std::vector<uint8_t> payload(9 + 4 * barcos.size(), 0);
        payload[0] = uLado;
        NetStoreU32(payload.data() + 1, uJugador);
        NetStoreU32(payload.data() + 5, static_cast<uint32_t>(barcos.size()));
        for (size_t i = 0; i < barcos.size(); ++i)
            NetStoreU32(payload.data() + 9 + 4 * i, barcos[i]);
        return payload;
    }

    std::array<std::unique_ptr<svcLanzadorPartidaRapida>, kPeers> m_Lanzadores;
    uint32_t m_uFragataFr = 0;
    uint32_t m_uFragataGb = 0;
};
} // namespace

TEST_F(LobbyFleetPage, ShipsComeBackToTheirBuyerSixAtMostAndARemovedSlotClosesUp)
{
    // The press is delivered by hand, without Act, to look at the page between the request and the
    // host's answer. Peer 1 must be made current first because the page sends from within this
    // call.
    m_pGame->MakeCurrent(1);
    sUIMsg press;
    press.uMsg = MSG_GAME_BUTTON_RELEASE;
    press.uSender = FourCC("BCOR");
    m_Pages[1]->OnChildMessage(press);
    EXPECT_EQ(Ships(1), 0u) << "nothing before the host's relay";
    Frames();
    EXPECT_EQ(Classes(1), std::vector<uint32_t>{0});
    EXPECT_EQ(Ships(0), 0u) << "the ally does not apply another's buy";
    EXPECT_EQ(Ships(2), 0u);
    // Six more presses after the corvette, seven in all. The first five fill the fleet up to six
    // ships and the last one finds it full.
    for (uint32_t uBoton :
         {FourCC("BFRA"), FourCC("BNAV"), FourCC("BFRA"), FourCC("BFRA"), FourCC("BFRA"), FourCC("BFRA")})
        Act(1, uBoton);
    EXPECT_EQ(Classes(1), (std::vector<uint32_t>{0, 1, 2, 1, 1, 1})) << "the seventh buy is ignored";
    for (uint32_t uSlot = 1; uSlot <= 6; ++uSlot)
        EXPECT_TRUE(SlotActive(1, uSlot)) << uSlot;

    // From 0,1,2,1,1,1 the first press leaves 1,2,1,1,1. The next two take the fourth ship each
    // time and leave 1,2,1. The last press of BCC4 then points past the end and removes nothing.
    Act(1, FourCC("BCC1"));
    Act(1, FourCC("BCC4"));
    Act(1, FourCC("BCC4"));
    Act(1, FourCC("BCC4"));
    EXPECT_EQ(Classes(1), (std::vector<uint32_t>{1, 2, 1})) << "the former slots 1 and 2 became 0 and 1";
    EXPECT_TRUE(SlotActive(1, 3));
    EXPECT_FALSE(SlotActive(1, 4));
    // Remembered before the press on an empty slot, so that a refund without a ship would show.
    const int32_t iLeft = m_Pages[1]->GetCreditosRestantes();
    Act(1, FourCC("BCC6"));
    EXPECT_EQ(Ships(1), 3u) << "a slot past the ships is ignored";
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), iLeft);
}

TEST_F(LobbyFleetPage, FinalFleetsCrossAndTheBattleStartsTwoUpdatesAfterBothAreKnown)
{
    // One frigate for Ana and two for Cai, so the two final fleets differ in length as well as in
    // ship definition.
    Act(0, FourCC("BFRA"));
    Act(2, FourCC("BFRA"));
    Act(2, FourCC("BFRA"));
    Act(2, FourCC("MSNR"));
    EXPECT_TRUE(m_Pages[2]->IsOwnFleetStored());
    EXPECT_EQ(m_Pages[2]->GetCuentaAtras(), CFleetPage::kCuentaAtras);
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.flotaPropia.flotas,
              (std::vector<uint32_t>{m_uFragataGb, m_uFragataGb}));
    EXPECT_TRUE(m_Arranque[2].m_bPartidaRed);
    EXPECT_TRUE(m_Pages[2]->GetControl(FourCC("MBWA"))->IsActive()) << "the waiting message";
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.flotaRival.flotas,
              (std::vector<uint32_t>{m_uFragataGb, m_uFragataGb}));
    EXPECT_FALSE(m_Arranque[0].m_SPartidaRed.flotaRival.bAtacante);
    // An update with just the own fleet stored must leave the countdown at its starting value.
    UpdatePages();
    EXPECT_EQ(m_Pages[2]->GetCuentaAtras(), CFleetPage::kCuentaAtras)
        << "the countdown waits for the other fleet";
    EXPECT_TRUE(m_Pages[2]->GetControl(FourCC("MSNR"))->IsSuspended()) << "a stored fleet is not sent again";

    // A second final fleet from the same player goes no further than the host.
    Forge(red::SUB_FINAL + 8,
          FinalFleet(0, m_pCampaign->Idx("JUG_GRAN_BRETANYA", DEFCTX_JUGADORES), {m_uFragataGb}), 3, 1);
    // The repeated message named one frigate, so a host that accepted it would now hold one
    // instead of two.
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.flotaRival.flotas,
              (std::vector<uint32_t>{m_uFragataGb, m_uFragataGb}));

    // Ana's fleet is enough for the attacking side: Bea never confirms one, and the countdown
    // still begins.
    Act(0, FourCC("MSNR"));
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.flotaRival.flotas, std::vector<uint32_t>{m_uFragataFr});
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.flotaRival.bAtacante);
    // The first update after both fleets are known only counts down; the second one launches.
    UpdatePages();
    EXPECT_FALSE(Launched(2)) << "not at once";
    UpdatePages();
    EXPECT_TRUE(Launched(0));
    EXPECT_TRUE(Launched(2));
}

TEST_F(LobbyFleetPage, ForgedAndMalformedMessagesChangeNothing)
{
    const uint32_t uBretanya = m_pCampaign->Idx("JUG_GRAN_BRETANYA", DEFCTX_JUGADORES);
    // A buy is five bytes: the side, then the ship class as four bytes. This one is class 1 for
    // side 0, which is Cai's own side, so each case below differs from a valid message in some
    // other way.
    std::vector<uint8_t> compra(5, 0);
    NetStoreU32(compra.data() + 1, 1);
    std::vector<uint8_t> compraAtacante = compra;
    compraAtacante[0] = 1;
    struct SForged
    {
        const char* pszCase;
        uint8_t uSubtype;
        std::vector<uint8_t> payload;
        uint32_t uTo;
    };
    // A subtype plus 8 is a player's request to the host, peer 1. Without the 8 it is the host's
    // relay, which a player has no right to send. The other rows break one rule each: side,
    // length, ship limit, nationality or count.
    const std::vector<SForged> forged = {
        {"ARelayFromAPlayer", red::SUB_COMPRA, compra, CNetPeer::kTodos},
        {"AFinalFleetFromAPlayer", red::SUB_FINAL, FinalFleet(0, uBretanya, {m_uFragataGb}),
         CNetPeer::kTodos},
        {"ABuyForTheOtherSide", red::SUB_COMPRA + 8, compraAtacante, 1},
        {"ALongBuy", red::SUB_COMPRA + 8, {0, 1, 0, 0, 0, 0}, 1},
        {"SevenShips", red::SUB_FINAL + 8, FinalFleet(0, uBretanya, std::vector<uint32_t>(7, m_uFragataGb)),
         1},
        {"AForeignShip", red::SUB_FINAL + 8, FinalFleet(0, uBretanya, {m_uFragataFr}), 1},
        {"ACountPastThePayload", red::SUB_FINAL + 8,
         [this, uBretanya]
         {
             std::vector<uint8_t> p = FinalFleet(0, uBretanya, {m_uFragataGb});
             // The count now says two ships while the payload still holds one, so reading by the
             // count alone would run past its end.
             NetStoreU32(p.data() + 5, 2);
             return p;
         }(),
         1},
    };
    for (const SForged& f : forged)
    {
        Forge(f.uSubtype, f.payload, 3, f.uTo);
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            // Checked on all three peers after each message, so a failure names both the case and
            // the peer that accepted it.
            EXPECT_EQ(Ships(i), 0u) << f.pszCase << " on " << i;
            EXPECT_FALSE(m_Pages[i]->IsOpponentReceived()) << f.pszCase << " on " << i;
            EXPECT_FALSE(m_Pages[i]->IsOwnFleetStored()) << f.pszCase << " on " << i;
        }
    }
    // None of them used up Cai's one final fleet: his honest one still reaches everybody.
    Act(2, FourCC("BFRA"));
    Act(2, FourCC("MSNR"));
    // Stops before Cai, the last peer: his fleet is the rival's for Ana and Bea but not for
    // himself.
    for (uint32_t i = 0; i < kPeers - 1; ++i)
        EXPECT_EQ(m_Arranque[i].m_SPartidaRed.flotaRival.flotas, std::vector<uint32_t>{m_uFragataGb}) << i;
    EXPECT_TRUE(m_Pages[2]->IsOwnFleetStored());
}

namespace
{
// The placement is passed in as text so that a test can leave parts of it out. An empty cavalry
// block is still a valid list, whereas bCaballeria = false removes the block altogether.
std::string LobbyArmyPageDef(const std::string& placement, bool bCaballeria = true)
{
    const std::string button = R"( [ .TEXT "T" .FONDO [ .SX 40 .SY 40 .SOLTADO [ .FILE "pic.png" ] ] ] )";
    return R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] )" + placement + " .INFANTERIA [ .MILICIA" + button +
           ".INFANTERIA" + button + " ] .ARTILLERIA [ .CANON" + button + " ]" +
           (bCaballeria ? " .CABALLERIA [ ]" : "") +
           R"( .CONTROLES [ [ .TIPO "UIC_BOTONTEXTO" .ID 'MSAK' .PARAMS [ .TEXT "k" ] ] ])";
}

class LobbyArmyPage : public LobbyPeers<CUIC_DlgMultiplayerSelectArmy>
{
};
} // namespace

TEST_F(LobbyArmyPage, KeepsItsTemplatesOffersNoPurchaseAndLeavesTheSession)
{
    // Set before MakePages, because the page takes its player index from the block; it is read
    // back below.
    m_Arranque[1].m_SPartidaRed.ejercitoPropio.uIdxJugador = 4;
    MakePages("UIC_DLGMULTIPLAYERSELECTARMY",
              LobbyArmyPageDef(".POSICIONAMIENTO_TROPAS [ .X 100 .Y 50 .SX 60 ]"));
    const auto& infanteria = m_Pages[1]->GetTemplates(CUIC_DlgMultiplayerSelectArmy::FILA_INFANTERIA);
    ASSERT_EQ(infanteria.size(), 2u);
    EXPECT_EQ(infanteria[1].hClave, StrHandle("INFANTERIA"));
    // Templates in a row are one width apart: the second stands at 100 + 1 * 60 = 160, and Y stays
    // at 50.
    EXPECT_EQ(infanteria[1].params.iX, 160);
    EXPECT_EQ(infanteria[1].params.iY, 50);
    EXPECT_EQ(m_Pages[1]->GetTemplates(CUIC_DlgMultiplayerSelectArmy::FILA_ARTILLERIA).size(), 1u);
    EXPECT_EQ(m_Pages[1]->GetIdxJugador(), 4u);
    UpdatePages();
    // The button is suspended after an update, which is how the page offers no purchase.
    EXPECT_TRUE(m_Pages[1]->GetControl(FourCC("MSAK"))->IsSuspended());

    // Leaving does two things: the peer drops out of the session, and the page passes MSAX on to
    // its receiver.
    Act(1, FourCC("MSAX"));
    EXPECT_FALSE(m_pGame->GetPeer(1).IsInSession());
    ASSERT_FALSE(m_pReceivers[1]->m_Senders.empty());
    EXPECT_EQ(m_pReceivers[1]->m_Senders.back(), FourCC("MSAX"));

    // Every list and the whole placement are needed.
    for (const std::string& def :
         {LobbyArmyPageDef(".POSICIONAMIENTO_TROPAS [ .X 100 .Y 50 ]"), LobbyArmyPageDef(""),
          LobbyArmyPageDef(".POSICIONAMIENTO_TROPAS [ .X 1 .Y 2 .SX 3 ]", false)})
    {
        // Each faulty page is created directly, not through MakePages, so the result of Start can
        // be checked. The definitions lack the width, the whole placement and the cavalry list in
        // turn; the last has a complete placement, so only the missing list can make it fail.
        CProc* pHolder = CreateProcOf<CLobbyPageHolder>(nullptr);
        auto* pPage = dynamic_cast<CUIC_DlgMultiplayerSelectArmy*>(
            CObjectFactory::Create("UIC_DLGMULTIPLAYERSELECTARMY", pHolder));
        ASSERT_NE(pPage, nullptr);
        EXPECT_FALSE(pPage->Start(ParseSbText(def))) << def;
    }
}

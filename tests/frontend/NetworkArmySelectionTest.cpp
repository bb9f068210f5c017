// The army selection page of a network battle on three peers of one loopback game: Ana hosts and attacks with
// Bea for France, Cai defends for Austria. Purchases change only on the host's echo and only for their
// requester; readiness comes and goes; the host's word makes every player send his final army once and the
// battle starts once both armies are known; forged and malformed messages change nothing.
#include "LobbyPeers.h"
#include "campaign/defs/TropaDefs.h"
#include "frontend/setup/DlgSelectArmyMultiplayer.h"
#include "frontend/setup/SeleccionRed.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/service/UIStyles.h"

#include <string>
#include <vector>

namespace
{
using CArmyPage = CUIC_DlgSelectArmyMultiplayer;
namespace red = seleccion_red;

// Writes the definitions of n check boxes numbered from 1: "EXP" with 5 gives EXP1 to EXP5. An id
// has four characters, so the prefix needs three and n must stay below 10.
std::string ArmyPageBoxes(const char* pszPrefix, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i)
        out += std::string(R"([ .TIPO "UIC_CHECKBOX" .ID ')") + pszPrefix + std::to_string(i) +
               R"(' .PARAMS [ .TEXT " " .COMPORTAMIENTO "FIJO" ] ] )";
    return out;
}

// The page definition all three peers load. The tests rely on its numbers: a level costs 100
// percent of the troop's price, the first technology costs 300, and the grid of 3 by 6 has 18
// slots. The ids are the ones the tests send or look up.
std::string NetworkArmyPage()
{
    // .CONTROLES is left open at the end of the raw string, so that the numbered boxes join the
    // same list. The last " ]" closes it.
    return std::string(R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .COSTE_UPGRADE_EXPERIENCIA 100
        .COSTE_TECNOLOGIA_1 300 .CONTROLES [
        [ .TIPO "UIC_VISORMATRIZCTRLS" .ID 'VMTR' .PARAMS [ .MATRIZ [ .FILAS 3 .COLUMNAS 6 ]
            .DRAW_PARAMS [ .X 10 .Y 200 .OBJ_WIDTH 20 .OBJ_HEIGHT 20 .CELL_XSPACE 2 .CELL_YSPACE 2 ] ] ]
        [ .TIPO "UIC_LISTAJUGRED" .ID 'LJRE' .PARAMS [ .FONDO [ .FILE "pic.png" .SX 200 .SY 200 ]
            .CONTROLES [ [ .TIPO "UIC_LISTBOXTEXT" .ID 'USER' .PARAMS [ .X 10 .Y 10 .SX 100 .SY 100 ] ] ] ] ]
        [ .TIPO "UIC_TEXT" .ID 'WTMO' .PARAMS [ .TEXT " " ] ]
        [ .TIPO "UIC_BOTONTEXTO" .ID 'MSAR' .PARAMS [ .TEXT "OK" ] ] )") +
           ArmyPageBoxes("EXP", 5) + ArmyPageBoxes("MTE", 5) + ArmyPageBoxes("RDY", 4) + " ]";
}

// Mind the two numberings. Pages, start data and Act go by peer index from 0, while sides,
// readiness and the sender and target of a forged message go by player id from 1. Cai is therefore
// index 2 and player 3.
class NetworkArmySelection : public LobbyPeers<CArmyPage>
{
protected:
    void SetUp() override
    {
        // The base comes first, because the game, the campaign and the start data used below are
        // its members.
        LobbyPeers::SetUp();
        // Button bitmaps, released and pressed, for the one troop the tests buy in each of the two
        // countries. They are loaded before the pages are made.
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "FRANCIA_MILICIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 20 .SY 20 ] ]
            [ .KEY "FRANCIA_MILICIA_BTN_PULSADO" .PARAMS [ .FILE "pic.png" .SX 20 .SY 20 ] ]
            [ .KEY "AUSTRIA_MILICIA_BTN_SOLTADO" .PARAMS [ .FILE "pic.png" .SX 20 .SY 20 ] ]
            [ .KEY "AUSTRIA_MILICIA_BTN_PULSADO" .PARAMS [ .FILE "pic.png" .SX 20 .SY 20 ] ])"),
                                   UI_STYLE_BITMAP));
        const char* const kJugadores[kPeers] = {"JUG_FRANCIA", "JUG_FRANCIA", "JUG_AUSTRIA"};
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            // Players 1 and 2 go to side 1 and player 3 to side 0. The bAtacante flag below must
            // agree with this, as the side byte of a message uses the same values.
            m_pGame->SetSide(i + 1, i < 2 ? 1 : 0);
            svcDatosArranque::SPartidaRed& red = m_Arranque[i].m_SPartidaRed;
            red.uCreditosAtacante = 1000;
            red.ejercitoPropio.uIdxJugador = m_pCampaign->Idx(kJugadores[i], DEFCTX_JUGADORES);
            red.ejercitoPropio.bAtacante = i < 2;
        }
        // Made last, so that the pages are built over finished sides, credits and players.
        MakePages("UIC_DLGSELECTARMYMULTIPLAYER", NetworkArmyPage());
        Frames();
        m_uMiliciaFr = m_pCampaign->Tropa("MILICIA", "FRANCIA");
        m_uMiliciaAu = m_pCampaign->Tropa("MILICIA", "AUSTRIA");
    }
    // Adds the troop definitions to a peer's holder. The campaign keeps owning them and all peers
    // share the same ones.
    void AddServices(CProc& holder, uint32_t /*uPeer*/) override
    {
        m_pTree->AddServiceTo<svcDefTropas>(&holder,
                                            const_cast<svcDefTropas*>(&m_pCampaign->m_Defs.GetDefTropas()));
    }
    // Counts what page i itself has bought. It is not a total for the side, so two allies can
    // differ.
    size_t Bought(uint32_t i) const { return m_Pages[i]->GetCompras().size(); }
    // Gives the icon id that a right click on the grid must carry to remove this purchase. The
    // slot is not checked, so ask after the purchase has come back from the host.
    uint32_t IconOf(uint32_t i, size_t uSlot) const { return m_Pages[i]->GetCompras()[uSlot]->uIdIcono; }
    // Asks page i's own copy of the ready list about a player id, so a test can see whether the
    // news reached that peer.
    bool Ready(uint32_t i, uint32_t uId) const { return red::IsIn(m_Pages[i]->GetEstado().listos, uId); }
    bool MarkerChecked(uint32_t i, uint32_t uMarker) const
    {
        // A missing control, or one that is not a check box, gives null and reads as unchecked. A
        // check for false alone would therefore not prove that the box exists.
        const auto* pBox =
            dynamic_cast<const CUIC_CheckBox*>(m_Pages[i]->GetControl(selection::NumberedId("RDY", uMarker)));
        return pBox != nullptr && pBox->IsChecked();
    }
    /// A final army: side, player, count, the pairs and the five technology bytes.
    std::vector<uint8_t> Final(uint8_t uLado, uint32_t uJugador, uint32_t uCount,
                               const std::vector<uint32_t>& pares, uint8_t uTec = 0) const
    {
        // The buffer is first filled with uTec, and the writes below cover all but the last five
        // bytes, which keep it as the technologies. One pair of troop and level gives 9 + 8 + 5 =
        // 22 bytes.
        std::vector<uint8_t> payload(9 + 4 * pares.size() + 5, uTec);
        payload[0] = uLado;
        NetStoreU32(payload.data() + 1, uJugador);
        // The count comes from the caller and not from pares, so that a test can make the two
        // disagree.
        NetStoreU32(payload.data() + 5, uCount);
        for (size_t i = 0; i < pares.size(); ++i)
            NetStoreU32(payload.data() + 9 + 4 * i, pares[i]);
        return payload;
    }
    // Builds a side byte followed by a four-byte value. A size of 5 is the well-formed message,
    // and 4 cuts off the value's last byte.
    static std::vector<uint8_t> SideAnd(uint8_t uLado, uint32_t uValue, size_t uSize)
    {
        std::vector<uint8_t> payload(5, 0);
        payload[0] = uLado;
        NetStoreU32(payload.data() + 1, uValue);
        // The resize has to follow the write: storing four bytes at offset 1 needs all five,
        // whatever size is asked for.
        payload.resize(uSize);
        return payload;
    }

    uint32_t m_uMiliciaFr = 0;
    uint32_t m_uMiliciaAu = 0;
};
} // namespace

TEST_F(NetworkArmySelection, PurchasesChangeOnlyOnTheHostsEchoAndOnlyForTheirRequester)
{
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), 1000) << "the network game's credits";
    // Sent by hand and not through Act, so that the test can look at the page after the press and
    // before any frame has carried the request to the host.
    m_pGame->MakeCurrent(1);
    sUIMsg buy;
    buy.uMsg = MSG_GAME_BUTTON_RELEASE;
    // For a purchase the message's sender is the troop's own index, not a four-character id.
    buy.uSender = m_uMiliciaFr;
    m_Pages[1]->OnChildMessage(buy);
    EXPECT_EQ(Bought(1), 0u) << "nothing before the echo";
    Frames();
    EXPECT_EQ(Bought(1), 1u);
    EXPECT_EQ(Bought(0), 0u) << "the ally on the same side does not apply it";
    EXPECT_EQ(Bought(2), 0u);
    // One militia costs 50, so 1000 becomes 950.
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), 950);

    // The host's own request travels the same road.
    Act(0, m_uMiliciaFr);
    Act(2, m_uMiliciaAu);
    EXPECT_EQ(Bought(0), 1u);
    EXPECT_EQ(Bought(1), 1u);
    EXPECT_EQ(Bought(2), 1u);

    // Experience (one level costs 100% of 50), a technology, then removal.
    Act(1, selection::NumberedId("EXP", 3));
    EXPECT_EQ(m_Pages[1]->GetCompras()[0]->uNivel, 3u);
    // The battalion came in at level 1, so level 3 is two steps of 50 each: 950 - 100 = 850.
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), 850);
    Act(1, FourCC("MTE1"));
    EXPECT_TRUE(m_Pages[1]->HasTechnology(0));
    EXPECT_FALSE(m_Pages[0]->HasTechnology(0));
    // The first technology costs 300: 850 - 300 = 550. The ally's page does not get it, just as
    // with the battalions.
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), 550);
    // A second press on the same box gives the technology back, and its 300 credits with it.
    Act(1, FourCC("MTE1"));
    EXPECT_FALSE(m_Pages[1]->HasTechnology(0));
    Act(1, FourCC("VMTR"), MSG_GAME_VISOR_MATRIZ_RCLICK, IconOf(1, 0));
    EXPECT_EQ(Bought(1), 0u);
    EXPECT_EQ(Bought(0), 1u);
    // Removal refunds the levels as well as the troop: 550 + 300 for the technology + 50 + 100 for
    // two levels = 1000.
    EXPECT_EQ(m_Pages[1]->GetCreditosRestantes(), 1000);
}

TEST_F(NetworkArmySelection, ReadinessComesAndGoesAndEveryoneReadyStartsTheBattleOnce)
{
    Act(0, m_uMiliciaFr);
    Act(1, m_uMiliciaFr);
    Act(1, m_uMiliciaFr);
    Act(2, m_uMiliciaAu);
    Act(0, FourCC("MSAR"));
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(Ready(i, 1)) << i;
    // The ready list changes when the message arrives. The marker boxes are read after an update
    // of the pages.
    UpdatePages();
    EXPECT_TRUE(MarkerChecked(0, 1)) << "the first player of the list is ready";
    EXPECT_FALSE(MarkerChecked(0, 2));
    // Any change withdraws readiness.
    Act(0, FourCC("VMTR"), MSG_GAME_VISOR_MATRIZ_RCLICK, IconOf(0, 0));
    Frames();
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_FALSE(Ready(i, 1)) << i;
    // Ana buys back the battalion she has just removed, so that all three players get ready with
    // an army.
    Act(0, m_uMiliciaFr);

    for (uint32_t i = 0; i < kPeers; ++i)
        Act(i, FourCC("MSAR"));
    // This update lets the host see that all are ready and say so. The two rounds of frames after
    // it carry that word out, and the final armies to the host and back.
    UpdatePages();
    Frames();
    Frames();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_TRUE(m_Pages[i]->GetEstado().bFuerzaEnviada) << i;
        EXPECT_TRUE(m_Pages[i]->GetEstado().bFuerzaPropia) << i;
        EXPECT_TRUE(m_Pages[i]->GetEstado().bFuerzaRival) << i;
        EXPECT_TRUE(m_Arranque[i].m_bPartidaRed) << i;
        // Both armies are known here, but the pages have not been updated since they arrived, and
        // it is the update that starts the battle.
        EXPECT_FALSE(m_Pages[i]->GetEstado().bLanzada) << i;
    }
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoPropio.batallones, std::vector<uint32_t>{m_uMiliciaAu});
    const svcDatosArranque::TConfigArmy& rival = m_Arranque[1].m_SPartidaRed.ejercitoRival;
    EXPECT_EQ(rival.batallones, std::vector<uint32_t>{m_uMiliciaAu});
    // A battalion bought without raising its experience is sent as level 1.
    EXPECT_EQ(rival.experiencia, std::vector<uint32_t>{1});
    EXPECT_FALSE(rival.bAtacante);
    EXPECT_EQ(rival.uIdxJugador, m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES));
    const svcDatosArranque::TConfigArmy& ataque = m_Arranque[2].m_SPartidaRed.ejercitoRival;
    EXPECT_TRUE(ataque.bAtacante);
    // Ana bought one battalion and Bea two, and both send an army for the attackers. The test asks
    // for a non-empty one and does not fix whose it is.
    EXPECT_FALSE(ataque.batallones.empty());
    // A second final army from the same player goes no further than the host.
    Forge(red::SUB_FINAL + 8,
          Final(0, m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES), 1, {m_uMiliciaAu, 4}), 3, 1);
    // The second army carried level 4, so a page that had taken it would show 4 here instead of 1.
    EXPECT_EQ(m_Arranque[1].m_SPartidaRed.ejercitoRival.experiencia, std::vector<uint32_t>{1});
    // Purchases after the final army change nothing, and the battle starts once.
    Act(2, m_uMiliciaAu);
    EXPECT_EQ(Bought(2), 1u);
    UpdatePages();
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
        EXPECT_TRUE(m_Pages[i]->GetEstado().bLanzada) << i;
    // Once the battle has been started, the ready button no longer takes presses.
    EXPECT_TRUE(m_Pages[1]->GetControl(FourCC("MSAR"))->IsSuspended());
}

TEST_F(NetworkArmySelection, ForgedAndMalformedMessagesChangeNothing)
{
    const uint32_t uAustria = m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
    const uint32_t uFrancia = m_pCampaign->Idx("JUG_FRANCIA", DEFCTX_JUGADORES);
    // The payload is a player id in the first four bytes and the ready state in the byte at offset
    // 4.
    std::vector<uint8_t> listoAjeno(red::kTamListo, 0);
    NetStoreU32(listoAjeno.data(), 1); // Cai says Ana is ready
    listoAjeno[4] = 1;
    // The copy names Cai himself, so the sender is right and the state of 2 is what is wrong with
    // it.
    std::vector<uint8_t> listoPropio = listoAjeno;
    NetStoreU32(listoPropio.data(), 3);
    listoPropio[4] = 2;
    // A subtype plus 8 is a player's request to the host, and the bare subtype is the host's relay
    // to the others. Rows that end in 1 speak as the host, so that the pages' own checks are
    // tested and not just the check of the sender.
    struct SForged
    {
        const char* pszCase;
        uint8_t uSubtype;
        std::vector<uint8_t> payload;
        uint32_t uTo;
        uint32_t uFrom = 3; ///< Cai; 1, the host, for a relay every page reads
    };
    // The rows differ from a sound message in what their names say. In ACountPastThePayload the
    // count of 2 needs 16 bytes of pairs and there are 8. NineteenBattalions brings 38 values,
    // which are 19 full pairs, so its count does match its length.
    const std::vector<SForged> forged = {
        {"ARelayFromAPlayer", red::SUB_COMPRA, SideAnd(1, m_uMiliciaFr, 5), CNetPeer::kTodos},
        {"AnAllReadyFromAPlayer", red::SUB_TODOS_LISTOS, {}, CNetPeer::kTodos},
        {"AFinalArmyFromAPlayer", red::SUB_FINAL, Final(0, uAustria, 1, {m_uMiliciaAu, 1}), CNetPeer::kTodos},
        {"ABuyForTheOtherSide", red::SUB_COMPRA + 8, SideAnd(1, m_uMiliciaFr, 5), 1},
        {"ABuyOfSideTwo", red::SUB_COMPRA + 8, SideAnd(2, m_uMiliciaAu, 5), 1},
        {"AShortBuy", red::SUB_COMPRA + 8, SideAnd(0, m_uMiliciaAu, 4), 1},
        {"ALongClear", red::SUB_VACIAR + 8, {0, 0}, 1},
        {"ReadinessForAnother", red::SUB_LISTO + 8, listoAjeno, 1},
        {"ReadinessOfTwo", red::SUB_LISTO + 8, listoPropio, 1},
        {"ADefenderSendingTheAttackersArmy", red::SUB_FINAL + 8, Final(1, uFrancia, 1, {m_uMiliciaFr, 1}), 1},
        // Before the host said everybody is ready even a sound final army stays with the host: it would
        // launch the host's battle before the honest one arrives.
        {"AnEarlyFinalArmy", red::SUB_FINAL + 8, Final(0, uAustria, 1, {m_uMiliciaAu, 1}), 1},
        // Final armies as the host relays them, which every page checks before taking.
        {"ACountPastThePayload", red::SUB_FINAL, Final(0, uAustria, 2, {m_uMiliciaAu, 1}), CNetPeer::kTodos,
         1},
        {"NineteenBattalions", red::SUB_FINAL, Final(0, uAustria, 19, std::vector<uint32_t>(38, 1)),
         CNetPeer::kTodos, 1},
        {"ATroopOfAnotherCountry", red::SUB_FINAL, Final(0, uAustria, 1, {m_uMiliciaFr, 1}), CNetPeer::kTodos,
         1},
        {"ALevelOfSix", red::SUB_FINAL, Final(0, uAustria, 1, {m_uMiliciaAu, 6}), CNetPeer::kTodos, 1},
        {"ATechnologyByteOfTwo", red::SUB_FINAL, Final(0, uAustria, 1, {m_uMiliciaAu, 1}, 2),
         CNetPeer::kTodos, 1},
        {"AnUnknownPlayer", red::SUB_FINAL, Final(0, 99999, 1, {m_uMiliciaAu, 1}), CNetPeer::kTodos, 1},
    };
    // The cases run one after another in the same game with no reset, so a message that did change
    // something would also fail the rows after it. The update gives a page the chance to act on
    // what it received.
    for (const SForged& f : forged)
    {
        Forge(f.uSubtype, f.payload, f.uFrom, f.uTo);
        UpdatePages();
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            EXPECT_EQ(Bought(i), 0u) << f.pszCase << " on " << i;
            EXPECT_TRUE(m_Pages[i]->GetEstado().listos.empty()) << f.pszCase << " on " << i;
            EXPECT_FALSE(m_Pages[i]->GetEstado().bFuerzaEnviada) << f.pszCase << " on " << i;
            EXPECT_FALSE(m_Pages[i]->GetEstado().bFuerzaRival) << f.pszCase << " on " << i;
            EXPECT_FALSE(m_Pages[i]->GetEstado().bFuerzaPropia) << f.pszCase << " on " << i;
        }
    }
    // The sound final army of the same shape, as the host relays it, is taken.
    Forge(red::SUB_FINAL, Final(0, uAustria, 1, {m_uMiliciaAu, 2}), 1);
    // This is the control case: it uses the same builder, subtype and sender as the refused
    // relays, so those were refused for their content. Its level of 2 is within range and can be
    // recognised in the next check.
    EXPECT_TRUE(m_Pages[0]->GetEstado().bFuerzaRival);
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.ejercitoRival.experiencia, std::vector<uint32_t>{2});
}

TEST_F(NetworkArmySelection, AMalformedFinalArmyAfterEveryoneIsReadyLeavesItsSenderHisHonestOne)
{
    const uint32_t uAustria = m_pCampaign->Idx("JUG_AUSTRIA", DEFCTX_JUGADORES);
    Act(0, m_uMiliciaFr);
    Act(1, m_uMiliciaFr);
    Act(2, m_uMiliciaAu);
    for (uint32_t i = 0; i < kPeers; ++i)
        Act(i, FourCC("MSAR"));
    // The host says everybody is ready; before Cai's page hears it, a broken final army of his and one naming
    // a French troop reach the host.
    UpdatePages();
    // The first army counts two battalions and brings one pair, and the second gives Austria a
    // French troop. The host takes one final army from a player, so a refused one must not use up
    // Cai's turn.
    for (const std::vector<uint8_t>& payload :
         {Final(0, uAustria, 2, {m_uMiliciaAu, 1}), Final(0, uAustria, 1, {m_uMiliciaFr, 1})})
    {
        // Delivered directly with no frames in between, so that both armies are waiting at the
        // host before Cai's page can answer with its own.
        SNetMessage msg;
        ASSERT_TRUE(msg.Set(1, red::SUB_FINAL + 8, payload.data(), static_cast<uint32_t>(payload.size()), 0));
        ASSERT_TRUE(m_pGame->Deliver(msg, 3, 1));
    }
    // As in the readiness test, two rounds are run for the word and the armies to travel, and the
    // update after them starts the battle.
    Frames();
    Frames();
    UpdatePages();
    for (uint32_t i = 0; i < kPeers; ++i)
    {
        EXPECT_TRUE(m_Pages[i]->GetEstado().bFuerzaPropia) << i;
        EXPECT_TRUE(m_Pages[i]->GetEstado().bFuerzaRival) << i;
        EXPECT_TRUE(m_Pages[i]->GetEstado().bLanzada) << i;
    }
    // Neither bad army left a trace: there is one battalion, and it is the Austrian one Cai
    // bought.
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.ejercitoRival.batallones, std::vector<uint32_t>{m_uMiliciaAu})
        << "Cai's honest army";
}

TEST_F(NetworkArmySelection, ALostConnectionFreezesThePageAndBackLeaves)
{
    // Closes Cai's end of the connection alone. The frames let his page find that out, and the
    // update is run before his controls are checked.
    m_pGame->GetPeer(2).Close();
    Frames();
    UpdatePages();
    EXPECT_TRUE(m_Pages[2]->GetEstado().bConexionPerdida);
    EXPECT_TRUE(m_Pages[2]->GetControl(FourCC("MSAR"))->IsSuspended());
    EXPECT_TRUE(m_Pages[2]->GetControl(FourCC("MTE1"))->IsSuspended());
    // Bea still has her connection to the host, so another player's loss does not freeze her page.
    EXPECT_FALSE(m_Pages[1]->GetEstado().bConexionPerdida);

    // Bea's page was not frozen, so this is the ordinary way out: it takes her peer out of the
    // session and tells the menu.
    Act(1, FourCC("MSAX"));
    EXPECT_FALSE(m_pGame->GetPeer(1).IsInSession());
    // This has to stop the test on failure, because back() on an empty list is undefined.
    ASSERT_FALSE(m_pReceivers[1]->m_Senders.empty());
    EXPECT_EQ(m_pReceivers[1]->m_Senders.back(), FourCC("MSAE")) << "the menu hears the leave";
}

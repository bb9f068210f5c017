// The army purchase screen over the network, on three peers of one loopback game: Ana hosts and attacks with
// Bea, Cai defends. Purchases go through the host and reach the buyer's side only; each side's accept makes
// its players send their final armies; forged relays and bad final armies change nothing.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "frontend/setup/ConfigurationScreens.h"
#include "net/NetMessage.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"

#include <array>
#include <memory>
#include <vector>

namespace
{
using CScreen = CUIConfigurarEjercito;

class CScreenHolder final : public CProc
{
public:
    using CProc::CProc;
};

/// The screen finds its services while the proc that holds it is made, as the main menu's do.
class CScreenProc final : public CProc
{
public:
    explicit CScreenProc(CProc* pParent) : CProc(pParent)
    {
        if (const CProcTree* pTree = GetTree())
            m_Screen.FindServices(*pTree);
    }
    CScreen m_Screen;
};

class NetworkArmyPurchase : public UIFixture
{
protected:
    static constexpr uint32_t kPeers = 3;

    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        m_pGame = std::make_unique<CNetGameFixture>(kPeers, 0, false);
        ASSERT_TRUE(m_pGame->IsReady());
        m_pGame->SetSide(1, 1);
        m_pGame->SetSide(2, 1);
        m_pGame->SetSide(3, 0);
        CCampaignDefs& defs = m_pCampaign->m_Defs;
        const std::array<const char*, kPeers> jugadores = {"JUG_FRANCIA", "JUG_FRANCIA", "JUG_AUSTRIA"};
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            m_pGame->MakeCurrent(i);
            CProc* pHolder = CreateProcOf<CScreenHolder>(nullptr);
            svcDatosArranque::TConfigArmy& propio = m_Arranque[i].m_SPartidaRed.ejercitoPropio;
            propio.uIdxJugador = m_pCampaign->Idx(jugadores[i], DEFCTX_JUGADORES);
            propio.bAtacante = i < 2;
            m_Arranque[i].m_SPartidaRed.uCreditosAtacante = 1000;
            m_pTree->AddServiceTo<svcDatosArranque>(pHolder, &m_Arranque[i]);
            m_pTree->AddServiceTo<svcDefJugadores>(pHolder, &defs.GetDefJugadores());
            m_pTree->AddServiceTo<svcDefTropas>(pHolder, const_cast<svcDefTropas*>(&defs.GetDefTropas()));
            m_pTree->AddServiceTo<svcIdxDefsConverter>(
                pHolder, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
            m_Screens[i] = &static_cast<CScreenProc*>(CreateProcOf<CScreenProc>(pHolder))->m_Screen;
            m_Screens[i]->Setup(nullptr, nullptr);
        }
        m_uMiliciaFr = m_pCampaign->Tropa("MILICIA", "FRANCIA");
        m_uMiliciaAu = m_pCampaign->Tropa("MILICIA", "AUSTRIA");
    }
    void TearDown() override
    {
        m_pTree->KillAll();
        m_pGame->ClearCurrent();
        m_pGame.reset();
        m_pCampaign.reset();
        UIFixture::TearDown();
    }
    /// Enough frames for a request, the host's relay and the final armies it sets off.
    void Frames()
    {
        for (int f = 0; f < 8; ++f)
            m_pGame->BeginFrame();
    }
    /// Peer i's screen hears a button go down.
    void Down(uint32_t i, uint32_t uControl, bool bFrames = true)
    {
        m_pGame->MakeCurrent(i);
        sUIMsg msg;
        msg.uMsg = MSG_GAME_BUTTON_DOWN;
        msg.uSender = uControl;
        m_Screens[i]->OnMessage(msg);
        if (bFrames)
            Frames();
    }
    void Buy(uint32_t i)
    {
        Down(i, FourCC("BA01"));
        Down(i, FourCC("OCOM"));
    }
    static std::vector<uint8_t> Final(uint32_t uJugador, uint8_t uLado, uint32_t uCount,
                                      const std::vector<uint32_t>& tropas)
    {
        std::vector<uint8_t> payload(13 + 4 * tropas.size());
        NetStoreU32(payload.data(), CScreen::MSG_FINAL);
        NetStoreU32(payload.data() + 4, uJugador);
        payload[8] = uLado;
        NetStoreU32(payload.data() + 9, uCount);
        for (size_t i = 0; i < tropas.size(); ++i)
            NetStoreU32(payload.data() + 13 + 4 * i, tropas[i]);
        return payload;
    }
    void Forge(const std::vector<uint8_t>& payload, uint32_t uFrom, uint32_t uTo = CNetPeer::kTodos)
    {
        SNetMessage msg;
        ASSERT_TRUE(msg.Set(1, CScreen::kSubtipo, payload.data(), static_cast<uint32_t>(payload.size()), 0));
        ASSERT_TRUE(m_pGame->Deliver(msg, uFrom, uTo));
        Frames();
    }
    uint32_t Units(uint32_t i) const { return static_cast<uint32_t>(m_Screens[i]->Contenido().size()); }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    std::unique_ptr<CNetGameFixture> m_pGame;
    std::array<svcDatosArranque, kPeers> m_Arranque;
    std::array<CScreen*, kPeers> m_Screens{};
    uint32_t m_uMiliciaFr = 0;
    uint32_t m_uMiliciaAu = 0;
};

TEST_F(NetworkArmyPurchase, PurchasesComeBackFromTheHostToTheBuyersSideOnly)
{
    EXPECT_EQ(m_Screens[1]->GetCreditos(), 1000u);
    EXPECT_FALSE(m_Screens[1]->IsMsgRemotoRecv());
    // Bea's press changes nothing until the host's relay comes back.
    Down(1, FourCC("BA01"));
    Down(1, FourCC("OCOM"), false);
    EXPECT_EQ(Units(1), 0u);
    Frames();
    EXPECT_EQ(m_Screens[0]->Contenido(), std::vector<uint32_t>{m_uMiliciaFr});
    EXPECT_EQ(m_Screens[1]->Contenido(), std::vector<uint32_t>{m_uMiliciaFr});
    EXPECT_EQ(m_Screens[1]->GetCreditos(), 950u);
    EXPECT_EQ(Units(2), 0u);

    Buy(2);
    EXPECT_EQ(m_Screens[2]->Contenido(), std::vector<uint32_t>{m_uMiliciaAu});
    EXPECT_EQ(Units(0), 1u);

    // Ana sells from the shared slot: both attackers lose the battalion.
    Down(0, FourCC("BB01"));
    EXPECT_EQ(Units(0), 0u);
    EXPECT_EQ(Units(1), 0u);
    EXPECT_EQ(m_Screens[1]->GetCreditos(), 1000u);
    EXPECT_EQ(Units(2), 1u);

    // The army other players take is as large as the side can buy, even with credits left.
    Down(0, FourCC("BA01"));
    for (int i = 0; i < 19; ++i)
        Down(0, FourCC("OCOM"));
    EXPECT_EQ(Units(0), CScreen::kMaxBatallonesRed);
    EXPECT_EQ(Units(1), CScreen::kMaxBatallonesRed);
    EXPECT_EQ(m_Screens[0]->GetCreditos(), 1000u - 50 * CScreen::kMaxBatallonesRed);
}

TEST_F(NetworkArmyPurchase, EachSidesAcceptSendsItsArmiesAndTheCountdownWaitsForTheOtherSide)
{
    Buy(0);
    Buy(1);
    Buy(2);
    Down(2, FourCC("O_CC"));
    // The defender's army is everywhere; the defender waits for the attackers'.
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoPropio.batallones, std::vector<uint32_t>{m_uMiliciaAu});
    for (uint32_t i : {0u, 1u})
    {
        EXPECT_EQ(m_Arranque[i].m_SPartidaRed.ejercitoRival.batallones, std::vector<uint32_t>{m_uMiliciaAu});
        EXPECT_FALSE(m_Arranque[i].m_SPartidaRed.ejercitoRival.bAtacante);
        EXPECT_TRUE(m_Screens[i]->IsMsgRemotoRecv());
        EXPECT_EQ(m_Screens[i]->GetTicksLoading(), 0u);
    }
    EXPECT_EQ(m_Screens[2]->GetTicksLoading(), 20u);
    EXPECT_FALSE(m_Screens[2]->IsMsgRemotoRecv());
    m_Screens[2]->UpdateLoading();
    EXPECT_EQ(m_Screens[2]->GetTicksLoading(), 20u);

    // Bea's accept makes both attackers store and send the shared army.
    Down(1, FourCC("O_CC"));
    const std::vector<uint32_t> ataque = {m_uMiliciaFr, m_uMiliciaFr};
    for (uint32_t i : {0u, 1u})
    {
        EXPECT_EQ(m_Arranque[i].m_SPartidaRed.ejercitoPropio.batallones, ataque);
        EXPECT_EQ(m_Screens[i]->GetTicksLoading(), 20u);
    }
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoRival.batallones, ataque);
    EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoRival.bAtacante);
    EXPECT_TRUE(m_Screens[2]->IsMsgRemotoRecv());
    m_Screens[2]->UpdateLoading();
    EXPECT_EQ(m_Screens[2]->GetTicksLoading(), 19u);

    // A second accept while loading stores nothing over the sent army.
    Down(0, FourCC("O_CC"));
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoRival.batallones, ataque);
    EXPECT_EQ(m_Arranque[0].m_SPartidaRed.ejercitoPropio.batallones, ataque);
}

TEST_F(NetworkArmyPurchase, ForgedRelaysAndRequestsForAnotherSideChangeNothing)
{
    std::vector<uint8_t> compra(9);
    NetStoreU32(compra.data(), CScreen::MSG_COMPRA);
    compra[4] = 1;
    NetStoreU32(compra.data() + 5, m_uMiliciaFr);
    // A relay from a player who is not the host.
    Forge(compra, 2);
    EXPECT_EQ(Units(0), 0u);
    EXPECT_EQ(Units(1), 0u);
    // Cai asks to buy for the attackers.
    NetStoreU32(compra.data(), CScreen::MSG_PIDE_COMPRA);
    Forge(compra, 3, 1);
    EXPECT_EQ(Units(0), 0u);
    // Too short, too long, a side byte out of range, an unknown troop.
    std::vector<uint8_t> corta(compra.begin(), compra.end() - 1);
    std::vector<uint8_t> larga = compra;
    larga.push_back(0);
    std::vector<uint8_t> lado = compra;
    lado[4] = 2;
    std::vector<uint8_t> tropa = compra;
    NetStoreU32(tropa.data() + 5, 0xFFFFu);
    for (const auto* pPayload : {&corta, &larga, &lado, &tropa})
        Forge(*pPayload, 2, 1);
    EXPECT_EQ(Units(0), 0u);
    EXPECT_EQ(Units(1), 0u);
    // The same request, well formed from Bea, is relayed.
    Forge(compra, 2, 1);
    EXPECT_EQ(Units(1), 1u);
}

TEST_F(NetworkArmyPurchase, BadFinalArmiesAreDropped)
{
    const uint32_t uFrancia = m_pCampaign->Idx("JUG_FRANCIA", DEFCTX_JUGADORES);
    const std::vector<uint32_t> dos = {m_uMiliciaFr, m_uMiliciaFr};
    struct SCase
    {
        const char* pszWhat;
        std::vector<uint8_t> payload;
        uint32_t uFrom;
    };
    const std::vector<SCase> cases = {
        {"count beyond the indexes", Final(uFrancia, 1, 3, dos), 2},
        {"count short of the indexes", Final(uFrancia, 1, 1, dos), 2},
        {"more than 18 battalions", Final(uFrancia, 1, 19, std::vector<uint32_t>(19, m_uMiliciaFr)), 2},
        {"a troop of another country", Final(uFrancia, 1, 2, {m_uMiliciaFr, m_uMiliciaAu}), 2},
        {"an unknown troop", Final(uFrancia, 1, 1, {0xFFFFu}), 2},
        {"an unknown player", Final(0xFFFFu, 1, 2, dos), 2},
        {"a side its sender does not play", Final(uFrancia, 0, 2, dos), 2},
        {"a side byte out of range", Final(uFrancia, 2, 2, dos), 2},
        {"cut before the count", std::vector<uint8_t>(12, 0), 2},
    };
    for (const SCase& c : cases)
    {
        Forge(c.payload, c.uFrom, 3);
        EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoRival.batallones.empty()) << c.pszWhat;
        EXPECT_TRUE(m_Arranque[2].m_SPartidaRed.ejercitoPropio.batallones.empty()) << c.pszWhat;
        EXPECT_FALSE(m_Screens[2]->IsMsgRemotoRecv()) << c.pszWhat;
    }
    // The player's own army coming back from the network is ignored.
    Forge(Final(uFrancia, 1, 2, dos), 1, 1);
    EXPECT_TRUE(m_Arranque[0].m_SPartidaRed.ejercitoPropio.batallones.empty());
    // The well-formed army of the other side is taken.
    Forge(Final(uFrancia, 1, 2, dos), 2, 3);
    EXPECT_EQ(m_Arranque[2].m_SPartidaRed.ejercitoRival.batallones, dos);
    EXPECT_TRUE(m_Screens[2]->IsMsgRemotoRecv());
}
} // namespace

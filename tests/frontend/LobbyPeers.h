// Lobby pages on three peers of one loopback game over the sample campaign: one page a peer, each under its
// own holder with its own start-up data, and a receiver that records what the page passes on to the menu.
#pragma once

#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "frontend/menu/MenuControls.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

/// The ship pages' background, three ship buttons and six ship pictures, all of "pic.png", and their grid 'VIBA'.
inline std::string ShipPageKeys()
{
    const std::string button = R"( [ .TEXT "B" .FONDO [ .SX 40 .SY 40 .SOLTADO [ .FILE "pic.png" ] ] ] )";
    const std::string icon = R"( [ .FILE "pic.png" .SX 40 .SY 40 ] )";
    return R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .BOTON_CORBETA)" + button + ".BOTON_FRAGATA" + button +
           ".BOTON_NAVIO" + button + ".BITMAP_CORBETA" + icon + ".BITMAP_CORBETA_SEL" + icon + ".BITMAP_FRAGATA" +
           icon + ".BITMAP_FRAGATA_SEL" + icon + ".BITMAP_NAVIO" + icon + ".BITMAP_NAVIO_SEL" + icon;
}
inline const char* const kShipGrid = R"([ .TIPO "UIC_VISORMATRIZCTRLS" .ID 'VIBA' .PARAMS [ .MATRIZ [ .FILAS 1
    .COLUMNAS 6 ] .DRAW_PARAMS [ .X 10 .Y 200 .OBJ_WIDTH 20 .OBJ_HEIGHT 20 .CELL_XSPACE 2 .CELL_YSPACE 2 ] ] ])";

class CLobbyPageHolder final : public CProc
{
public:
    using CProc::CProc;
};

class CLobbyPageReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override { m_Senders.push_back(msg.uSender); }
    std::vector<uint32_t> m_Senders;
};

template <class TPage> class LobbyPeers : public UIFixture
{
protected:
    static constexpr uint32_t kPeers = 3;

    void SetUp() override
    {
        UIFixture::SetUp();
        m_Textures.m_Sizes["pic.png"] = {400, 300};
        RegisterMainMenuControls();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        m_pGame = std::make_unique<CNetGameFixture>(kPeers, 0, false);
        ASSERT_TRUE(m_pGame->IsReady());
    }
    /// Peer i's page of the factory key, started from the definition and made active; players are named
    /// Ana, Bea and Cai.
    void MakePages(const char* pszKey, const std::string& definition)
    {
        static const char* const kNames[] = {"Ana", "Bea", "Cai"};
        CCampaignDefs& defs = m_pCampaign->m_Defs;
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            m_pGame->MakeCurrent(i);
            GetNetPeer()->SetPlayerName(StrHandle(kNames[i]));
            CProc* pHolder = CreateProcOf<CLobbyPageHolder>(nullptr);
            m_Arranque[i].m_SPartidaRed.uTipoBatalla = 1;
            m_pTree->AddServiceTo<svcDatosArranque>(pHolder, &m_Arranque[i]);
            m_pTree->AddServiceTo<svcDefPaises>(pHolder, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
            m_pTree->AddServiceTo<svcDefProvincias>(pHolder, const_cast<svcDefProvincias*>(&defs.GetDefProvincias()));
            m_pTree->AddServiceTo<svcDefJugadores>(pHolder, &defs.GetDefJugadores());
            m_pTree->AddServiceTo<svcIdxDefsConverter>(pHolder,
                                                       const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
            AddServices(*pHolder, i);
            m_pReceivers[i] = static_cast<CLobbyPageReceiver*>(CreateProcOf<CLobbyPageReceiver>(pHolder));
            auto* pPage = dynamic_cast<TPage*>(CObjectFactory::Create(pszKey, pHolder));
            ASSERT_NE(pPage, nullptr);
            pPage->SetReceiverControl(m_pReceivers[i]);
            ASSERT_TRUE(pPage->Start(ParseSbText(definition)));
            pPage->SetActive(true);
            m_Pages[i] = pPage;
        }
    }
    /// Services a page finds when it is made, beyond the campaign's definitions and the start-up data.
    virtual void AddServices(CProc& /*holder*/, uint32_t /*uPeer*/) {}
    void TearDown() override
    {
        m_pTree->KillAll();
        m_pGame->ClearCurrent();
        m_pGame.reset();
        m_pCampaign.reset();
        UIFixture::TearDown();
    }
    /// Peer i's page hears a message from one of its controls; then frames run until the requests and the
    /// host's answers have reached every page.
    void Act(uint32_t i, uint32_t uSender, uint32_t uMsg = MSG_GAME_BUTTON_RELEASE, uint32_t uParam = 0)
    {
        m_pGame->MakeCurrent(i);
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = uParam;
        m_Pages[i]->OnChildMessage(msg);
        Frames();
    }
    void Frames()
    {
        for (int f = 0; f < 4; ++f)
            m_pGame->BeginFrame();
    }
    void UpdatePages()
    {
        for (uint32_t i = 0; i < kPeers; ++i)
        {
            m_pGame->MakeCurrent(i);
            m_Pages[i]->Update();
        }
    }
    /// Every peer sees the forged message of channel 1 from player `uFrom`.
    void Forge(uint8_t uSubtype, const std::vector<uint8_t>& payload, uint32_t uFrom, uint32_t uTo = CNetPeer::kTodos)
    {
        SNetMessage msg;
        ASSERT_TRUE(msg.Set(1, uSubtype, payload.data(), static_cast<uint32_t>(payload.size()), 0));
        ASSERT_TRUE(m_pGame->Deliver(msg, uFrom, uTo));
        Frames();
    }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    std::unique_ptr<CNetGameFixture> m_pGame;
    std::array<svcDatosArranque, kPeers> m_Arranque;
    std::array<CLobbyPageReceiver*, kPeers> m_pReceivers{};
    std::array<TPage*, kPeers> m_Pages{};
};

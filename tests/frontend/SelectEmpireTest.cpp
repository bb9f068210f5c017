// The empire choice over the sample campaign: ratings and bar widths, the difficulty buttons, each mode's
// accept and the own empire put out of reach in the opponent's pass.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "frontend/menu/DlgSelectEmpire.h"
#include "frontend/menu/MenuControls.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <algorithm>
#include <memory>

namespace
{
class CEmpireHolder final : public CProc
{
public:
    using CProc::CProc;
};

class CEmpireReceiver final : public CUIC
{
public:
    using CUIC::CUIC;
    void OnChildMessage(sUIMsg& msg) override
    {
        m_Senders.push_back(msg.uSender), m_Params.push_back(msg.Param(1));
    }
    std::vector<uint32_t> m_Senders;
    std::vector<uint32_t> m_Params;
};

sUIMsg EmpireMsg(uint32_t uMsg, uint32_t uSender)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    return msg;
}

class SelectEmpireTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        RegisterMainMenuControls();
        ASSERT_TRUE(LoadStyleTable(ParseSbText(R"(
            [ .KEY "JUG_DEFAULT_BANDERA_FONDO" .PARAMS [ .FILE "pic.png" .SX 60 .SY 40 ] ]
            [ .KEY "JUG_DEFAULT_BANDERA_SEL" .PARAMS [ .FILE "pic.png" .SX 60 .SY 40 ] ]
            [ .KEY "JUG_DEFAULT_BANDERA_INFO" .PARAMS [ .FILE "pic.png" .SX 120 .SY 80 ] ]
            [ .KEY "ESTRELLAS_DEFAULT" .PARAMS [ .FILE "pic.png" .SX 10 .SY 10 ] ]
            [ .KEY "ESTRELLAS_3" .PARAMS [ .FILE "pic.png" .SX 30 .SY 10 ] ])"),
                                   UI_STYLE_BITMAP));
        m_pHolder = CreateProcOf<CEmpireHolder>(nullptr);
        const CCampaignDefs& defs = m_pCampaign->m_Defs;
        m_pTree->AddServiceTo<svcDatosArranque>(m_pHolder, &m_Arranque);
        m_pTree->AddServiceTo<svcDefJugadores>(m_pHolder,
                                               const_cast<svcDefJugadores*>(&defs.GetDefJugadores()));
        m_pTree->AddServiceTo<svcDefPaises>(m_pHolder, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
        m_pTree->AddServiceTo<svcDefProvincias>(m_pHolder,
                                                const_cast<svcDefProvincias*>(&defs.GetDefProvincias()));
        m_pTree->AddServiceTo<svcIdxDefsConverter>(
            m_pHolder, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        m_pReceiver = static_cast<CEmpireReceiver*>(CreateProcOf<CEmpireReceiver>(m_pHolder));
    }
    void TearDown() override
    {
        UIFixture::TearDown();
        m_pCampaign.reset();
    }
    CUIC_DlgSelectEmpire* Make(uint32_t uMode)
    {
        auto* pDialog =
            dynamic_cast<CUIC_DlgSelectEmpire*>(CObjectFactory::Create("UIC_DLGSELECTEMPIRE", m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->SetReceiverControl(m_pReceiver);
        const std::string block =
            R"(.FONDO [ .FILE "pic.png" .SX 600 .SY 500 ] .BANDERA_X 20 .BANDERA_Y 40
            .SEPARACION_BANDERAS 50 .MODO_FUNCIONAMIENTO )" +
            std::to_string(uMode) +
            R"( .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BMBD' .PARAMS [ .FILE "pic.png" .X 300 .Y 300 .SX 200 .SY 12 ] ] ])";
        return pDialog->Start(ParseSbText(block)) ? pDialog : nullptr;
    }
    uint32_t Jugador(const char* pszKey) const { return m_pCampaign->Idx(pszKey, DEFCTX_JUGADORES); }
    void Press(CUIC_DlgSelectEmpire& dialog, const char* pszButton, int iTimes = 1)
    {
        for (int i = 0; i < iTimes; ++i)
        {
            sUIMsg msg = EmpireMsg(MSG_GAME_BUTTON_RELEASE, (static_cast<uint32_t>(pszButton[0]) << 24) |
                                                                (static_cast<uint32_t>(pszButton[1]) << 16) |
                                                                (static_cast<uint32_t>(pszButton[2]) << 8) |
                                                                static_cast<uint32_t>(pszButton[3]));
            dialog.OnChildMessage(msg);
        }
    }

    std::unique_ptr<CSampleCampaign> m_pCampaign;
    svcDatosArranque m_Arranque;
    CProc* m_pHolder = nullptr;
    CEmpireReceiver* m_pReceiver = nullptr;
};
} // namespace

TEST(SelectEmpireRules, RatingsAndBarWidthsScaleToTheMaximum)
{
    EXPECT_EQ(CUIC_DlgSelectEmpire::Rating(100, 100), 3u);
    EXPECT_EQ(CUIC_DlgSelectEmpire::Rating(99, 100), 2u);
    EXPECT_EQ(CUIC_DlgSelectEmpire::Rating(50, 100), 1u);
    EXPECT_EQ(CUIC_DlgSelectEmpire::Rating(0, 0), 0u) << "a maximum of 0 rates 0";
    EXPECT_EQ(CUIC_DlgSelectEmpire::BarWidth(50, 100, 200), 100);
    EXPECT_EQ(CUIC_DlgSelectEmpire::BarWidth(7, 0, 200), 0);
}

TEST_F(SelectEmpireTest, OneRecordPerPlayerWithTheRichestRatedThreeStars)
{
    CUIC_DlgSelectEmpire* pDialog = Make(0);
    ASSERT_NE(pDialog, nullptr);
    const auto& infos = pDialog->GetInfoImperios();
    ASSERT_EQ(infos.size(), m_pCampaign->m_Defs.GetDefJugadores().GetCount());
    const auto richest = std::max_element(infos.begin(), infos.end(),
                                          [](const auto& a, const auto& b) { return a.nDinero < b.nDinero; });
    EXPECT_EQ(richest->hEstrellas[0], StrHandle("ESTRELLAS_3"));
    for (const auto& info : infos)
    {
        if (info.nDinero < richest->nDinero)
            EXPECT_EQ(info.hEstrellas[0], StrHandle("ESTRELLAS_DEFAULT")) << "no style for fewer stars";
        ASSERT_NE(info.pZSAreaImperio, nullptr);
        EXPECT_EQ(info.pZSAreaImperio->GetWidth(), 60) << "the zone covers the flag";
    }
    // Activation selects the second row's empire; its money sets the bar.
    pDialog->SetActive(true);
    EXPECT_EQ(pDialog->GetImperioSeleccionado(), infos[1].uIdImperio);
    auto* pBar = dynamic_cast<CUIC_Bitmap*>(pDialog->GetControl(FourCC("BMBD")));
    ASSERT_NE(pBar, nullptr);
    EXPECT_EQ(pBar->GetWidth(), CUIC_DlgSelectEmpire::BarWidth(infos[1].nDinero, richest->nDinero, 200));
}

TEST_F(SelectEmpireTest, CampaignAcceptSendsTheEmpireThenTheRelease)
{
    CUIC_DlgSelectEmpire* pDialog = Make(0);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    sUIMsg click = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_PRUSIA"));
    pDialog->OnChildMessage(click);
    EXPECT_EQ(pDialog->GetImperioSeleccionado(), Jugador("JUG_PRUSIA"));
    m_pReceiver->m_Senders.clear();
    m_pReceiver->m_Params.clear();
    Press(*pDialog, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("MSIX"), FourCC("SIK_")}));
    EXPECT_EQ(m_pReceiver->m_Params[0], Jugador("JUG_PRUSIA"));
}

TEST_F(SelectEmpireTest, QuickBattleSidesAndTheDifficulty)
{
    m_Arranque.m_SPartidaRapida.TipoBatalla = 1;
    m_Arranque.m_SConfigCampana.Dif = 0;
    CUIC_DlgSelectEmpire* pOwn = Make(1);
    ASSERT_NE(pOwn, nullptr);
    pOwn->SetActive(false); // the stored difficulty
    pOwn->SetActive(true);
    Press(*pOwn, "BTDE", 3);
    EXPECT_EQ(pOwn->GetDificultad(), 2u) << "stops at hard";
    Press(*pOwn, "BTIZ", 3);
    EXPECT_EQ(pOwn->GetDificultad(), 0u) << "stops at easy";
    Press(*pOwn, "BTDE");
    sUIMsg click = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_FRANCIA"));
    pOwn->OnChildMessage(click);
    m_pReceiver->m_Senders.clear();
    Press(*pOwn, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders.front(), FourCC("SET1"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador, Jugador("JUG_FRANCIA"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localNavy.uIdxJugador, Jugador("JUG_FRANCIA"));
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Dif, 1u);
    pOwn->SetActive(false);
    m_Arranque.m_SConfigCampana.Dif = 2;
    pOwn->SetActive(false);
    EXPECT_EQ(pOwn->GetDificultad(), 2u) << "re-showing takes the stored difficulty";

    // The opponent's pass: the own empire's zone is out of reach; the choice goes to the computer's side.
    CUIC_DlgSelectEmpire* pOpponent = Make(2);
    ASSERT_NE(pOpponent, nullptr);
    pOpponent->SetActive(true);
    EXPECT_EQ(pOpponent->GetImperioSeleccionado(), 0u) << "no default in the opponent's pass";
    for (const auto& info : pOpponent->GetInfoImperios())
        if (info.uIdImperio == Jugador("JUG_FRANCIA"))
            EXPECT_EQ(info.pZSAreaImperio->GetX(), 8000);
    sUIMsg austria = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_AUSTRIA"));
    pOpponent->OnChildMessage(austria);
    m_pReceiver->m_Senders.clear();
    Press(*pOpponent, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders.front(), FourCC("SET2"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.CPUArmy.uIdxJugador, Jugador("JUG_AUSTRIA"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador, Jugador("JUG_FRANCIA"));
}

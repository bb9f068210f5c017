// The empire choice over the sample campaign: ratings and bar widths, the difficulty buttons, each mode's
// accept and the own empire put out of reach in the opponent's pass.
#include "../ui/UIFixture.h"
#include "app/services/DatosArranque.h"
#include "frontend/menu/DlgSelectEmpire.h"
#include "frontend/menu/MenuControls.h"
#include "support/NetGameFixture.h"
#include "support/SampleCampaign.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <algorithm>
#include <memory>

namespace
{
// Drives the two empire-choosing dialogs by handing messages straight to their OnChildMessage and
// reading back the state that results. The fixture registers the sample campaign's definitions and
// one svcDatosArranque on a holder process, creates each dialog under that holder and gives it a
// receiver that records what the dialog passes on. Quick-battle choices also land in m_Arranque,
// which dialogs of one test share, so an opponent's pass depends on what was stored there before
// it. The list dialog's fixture derives from the first one and reuses its services and receiver.
class CEmpireHolder final : public CProc
{
public:
    using CProc::CProc;
};

// Stands in for the dialog's owner. The two vectors grow together, so entry i of m_Params belongs
// to the sender at entry i of m_Senders, and comparing whole vectors also checks the order of
// sending.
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

// The services hold plain pointers into m_pCampaign and to m_Arranque, so both have to outlive the
// UI tree that uses them.
class SelectEmpireTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        m_pCampaign = std::make_unique<CSampleCampaign>();
        RegisterMainMenuControls();
        // Only the default and the three-star styles are loaded. A rating of 1 or 2 therefore has
        // no style of its own, which lets a test see the fallback. The 60-wide flag styles also
        // give the width expected of the click zones.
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
        // The campaign hands out its definitions as const, while the service registration takes a
        // non-const pointer, hence the casts here and below.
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
        // The tree goes down first because its services still point into the campaign; the reverse
        // order would leave them dangling during teardown.
        UIFixture::TearDown();
        m_pCampaign.reset();
    }
    // Gives nullptr when the factory makes no such dialog or Start rejects the block, so callers
    // assert before using it. The tests use mode 0 for the campaign, 1 for the own side of a quick
    // battle and 2 for the opponent. The dialog is returned before any activation.
    CUIC_DlgSelectEmpire* Make(uint32_t uMode)
    {
        auto* pDialog =
            dynamic_cast<CUIC_DlgSelectEmpire*>(CObjectFactory::Create("UIC_DLGSELECTEMPIRE", m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->SetReceiverControl(m_pReceiver);
        // The BMBD bitmap starts 200 wide. That is the full width from which the money bar is
        // scaled, and the activation test passes the same 200 to BarWidth.
        const std::string block =
            R"(.FONDO [ .FILE "pic.png" .SX 600 .SY 500 ] .BANDERA_X 20 .BANDERA_Y 40
            .SEPARACION_BANDERAS 50 .MODO_FUNCIONAMIENTO )" +
            std::to_string(uMode) +
            R"( .CONTROLES [ [ .TIPO "UIC_BITMAP" .ID 'BMBD' .PARAMS [ .FILE "pic.png" .X 300 .Y 300 .SX 200 .SY 12 ] ] ])";
        return pDialog->Start(ParseSbText(block)) ? pDialog : nullptr;
    }
    uint32_t Jugador(const char* pszKey) const { return m_pCampaign->Idx(pszKey, DEFCTX_JUGADORES); }
    // Packs the first four characters into the sender id, the first one in the top byte: "SIK_"
    // becomes 0x53494B5F, the same value as FourCC("SIK_"). The string needs at least four plain
    // ASCII characters.
    void Press(CUIC_DlgSelectEmpire& dialog, const char* pszButton, int iTimes = 1)
    {
        for (int i = 0; i < iTimes; ++i)
        {
            // The handler takes the message by non-const reference, so each press gets a fresh one
            // and no change carries over to the next.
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

// The expected ratings fit three times the value over the maximum, rounded down: 99 of 100 gives
// 2.97 and so 2, 50 of 100 gives 1.5 and so 1. Only the maximum itself reaches 3. A bar for 50 of
// 100 in a width of 200 is 100, and a zero maximum must yield 0 instead of a division by zero.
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
    // Picks the first record with the greatest nDinero. The size check above has to come first,
    // since dereferencing the result needs a list that is not empty.
    const auto richest = std::max_element(infos.begin(), infos.end(),
                                          [](const auto& a, const auto& b) { return a.nDinero < b.nDinero; });
    EXPECT_EQ(richest->hEstrellas[0], StrHandle("ESTRELLAS_3"));
    for (const auto& info : infos)
    {
        // The strict comparison skips the richest record and any that ties with it, as those earn
        // the full three stars too.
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
    // The expected width is computed with the dialog's own static rule, so the check follows
    // whatever money the sample campaign holds.
    EXPECT_EQ(pBar->GetWidth(), CUIC_DlgSelectEmpire::BarWidth(infos[1].nDinero, richest->nDinero, 200));
}

TEST_F(SelectEmpireTest, CampaignAcceptSendsTheEmpireThenTheRelease)
{
    CUIC_DlgSelectEmpire* pDialog = Make(0);
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // The click zone of an empire sends the empire's player index as its sender id, so a click can
    // be made up from the index alone.
    sUIMsg click = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_PRUSIA"));
    pDialog->OnChildMessage(click);
    EXPECT_EQ(pDialog->GetImperioSeleccionado(), Jugador("JUG_PRUSIA"));
    // Drops whatever activation and the click may have passed on, leaving just the messages caused
    // by the accept button.
    m_pReceiver->m_Senders.clear();
    m_pReceiver->m_Params.clear();
    Press(*pDialog, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("MSIX"), FourCC("SIK_")}));
    // Entry 0 is the MSIX message, which carries the chosen empire in its first parameter. It has
    // to arrive before the button release, so that the receiver knows the empire when it handles
    // the accept.
    EXPECT_EQ(m_pReceiver->m_Params[0], Jugador("JUG_PRUSIA"));
}

// Plays both passes of a quick battle on the same start data. The second half works only because
// the first half's accept stored France as the local player.
TEST_F(SelectEmpireTest, QuickBattleSidesAndTheDifficulty)
{
    m_Arranque.m_SPartidaRapida.TipoBatalla = 1;
    m_Arranque.m_SConfigCampana.Dif = 0;
    CUIC_DlgSelectEmpire* pOwn = Make(1);
    ASSERT_NE(pOwn, nullptr);
    pOwn->SetActive(false); // the stored difficulty
    pOwn->SetActive(true);
    // From the stored 0 the three presses give 1, 2 and again 2; the three presses back give 1, 0
    // and again 0.
    Press(*pOwn, "BTDE", 3);
    EXPECT_EQ(pOwn->GetDificultad(), 2u) << "stops at hard";
    Press(*pOwn, "BTIZ", 3);
    EXPECT_EQ(pOwn->GetDificultad(), 0u) << "stops at easy";
    // One step up from 0, so that the accept below has a difficulty of 1 to store, different from
    // the 0 it started with.
    Press(*pOwn, "BTDE");
    sUIMsg click = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_FRANCIA"));
    pOwn->OnChildMessage(click);
    m_pReceiver->m_Senders.clear();
    Press(*pOwn, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders.front(), FourCC("SET1"));
    // The own choice is written to the army and the navy alike, although just one battle type is
    // set.
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador, Jugador("JUG_FRANCIA"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localNavy.uIdxJugador, Jugador("JUG_FRANCIA"));
    EXPECT_EQ(m_Arranque.m_SConfigCampana.Dif, 1u);
    pOwn->SetActive(false);
    // Changes the stored value behind the dialog's back. Only a SetActive(false) follows, so the 2
    // read next was taken over in that call and not by an activation.
    m_Arranque.m_SConfigCampana.Dif = 2;
    pOwn->SetActive(false);
    EXPECT_EQ(pOwn->GetDificultad(), 2u) << "re-showing takes the stored difficulty";

    // The opponent's pass: the own empire's zone is out of reach; the choice goes to the computer's side.
    CUIC_DlgSelectEmpire* pOpponent = Make(2);
    ASSERT_NE(pOpponent, nullptr);
    pOpponent->SetActive(true);
    // Index 0 means that no empire is selected.
    EXPECT_EQ(pOpponent->GetImperioSeleccionado(), 0u) << "no default in the opponent's pass";
    for (const auto& info : pOpponent->GetInfoImperios())
        if (info.uIdImperio == Jugador("JUG_FRANCIA"))
            EXPECT_EQ(info.pZSAreaImperio->GetX(), 8000);
    // A click on any other empire still works in this pass. Accepting it must fill the computer's
    // side and leave the local France as it was.
    sUIMsg austria = EmpireMsg(MSG_MOUSE_L_CLICK, Jugador("JUG_AUSTRIA"));
    pOpponent->OnChildMessage(austria);
    m_pReceiver->m_Senders.clear();
    Press(*pOpponent, "SIK_");
    EXPECT_EQ(m_pReceiver->m_Senders.front(), FourCC("SET2"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.CPUArmy.uIdxJugador, Jugador("JUG_AUSTRIA"));
    EXPECT_EQ(m_Arranque.m_SPartidaRapida.localArmy.uIdxJugador, Jugador("JUG_FRANCIA"));
}

#include "frontend/menu/DlgSeleccionImperios.h"

namespace
{
// Inherits the campaign, services and receiver, and adds what the list dialog needs: a larger
// control block and messages with two parameters.
class SeleccionImperiosTest : public SelectEmpireTest
{
protected:
    // The block ends inside an open .TECLAS list, so extra must begin with keys of that list or
    // with the "]" that closes it. Text after that bracket, such as .BARINFO, belongs to the
    // dialog itself. Gives nullptr on failure, like Make.
    CUIC_DlgSeleccionImperios* MakeList(const std::string& extra)
    {
        std::string controls;
        // The five numbered buttons are the options of the list. SIOK accepts, O2_X is passed on
        // to the receiver and OTRO is an id the dialog does not pass on.
        for (const char* pszId : {"O2_1", "O2_2", "O2_3", "O2_4", "O2_5", "SIOK", "O2_X", "OTRO"})
            controls += std::string("[ .TIPO \"UIC_BOTONTEXTO\" .ID '") + pszId +
                        "' .PARAMS [ .TEXT \"T\" .X 10 .Y 10 ] ]";
        for (const char* pszId : {"SITF", "SITI", "SITR", "SITH", "SITP"})
            controls += std::string("[ .TIPO \"UIC_TEXT\" .ID '") + pszId + "' .PARAMS [ .TEXT \"N\" ] ]";
        auto* pDialog = dynamic_cast<CUIC_DlgSeleccionImperios*>(
            CObjectFactory::Create("UIC_DLGSELECCIONIMPERIOS", m_pHolder));
        if (pDialog == nullptr)
            return nullptr;
        pDialog->SetReceiverControl(m_pReceiver);
        const std::string block =
            R"(.FONDO [ .FILE "pic.png" .SX 600 .SY 500 ] .CONTROLES [ )" + controls +
            R"( ] .TECLAS [ .TECLA_SUBIR "KEY_UP" .TECLA_BAJAR "KEY_DOWN" .TECLA_CLICK "KEY_RETURN" )" +
            extra;
        return pDialog->Start(ParseSbText(block)) ? pDialog : nullptr;
    }
    // Fills parameters 1 and 3 and leaves the second as the message was constructed. For a menu
    // change the third one carries the page the list was entered from.
    static void Send(CUIC_DlgSeleccionImperios& dialog, uint32_t uMsg, uint32_t uSender, uint32_t uP1 = 0,
                     uint32_t uP3 = 0)
    {
        sUIMsg msg = EmpireMsg(uMsg, uSender);
        msg.Param(1) = uP1;
        msg.Param(3) = uP3;
        dialog.OnChildMessage(msg);
    }
    // Dereferences the highlighted option unchecked, so the dialog must have one; the tests
    // activate it first.
    static uint32_t Act(const CUIC_DlgSeleccionImperios& dialog) { return dialog.GetActOpcion()->m_uFliID; }
};
} // namespace

// The steps show the order on screen from top to bottom: O2_4, O2_5, O2_1, O2_3, O2_2, with O2_1
// highlighted at the start. Without the circular key the ends hold, so another K_DN on O2_2 stays
// there. With it, K_DN on O2_2 goes to O2_4 and K_UP from there returns to O2_2.
TEST_F(SeleccionImperiosTest, KeysWalkTheListAndWrapOnlyInCircularMode)
{
    struct Case
    {
        const char* pszExtra;
        // The steps build on each other: each expected option is reached from the one before it,
        // so a step cannot be moved or removed alone.
        std::vector<std::pair<uint32_t, uint32_t>> steps; ///< key, option highlighted after it
    } const cases[] = {
        {"]",
         {{FourCC("K_DN"), FourCC("O2_3")},
          {FourCC("K_DN"), FourCC("O2_2")},
          {FourCC("K_DN"), FourCC("O2_2")},
          {FourCC("K_UP"), FourCC("O2_3")},
          {FourCC("K_UP"), FourCC("O2_1")},
          {FourCC("K_UP"), FourCC("O2_5")},
          {FourCC("K_UP"), FourCC("O2_4")},
          {FourCC("K_UP"), FourCC("O2_4")}}},
        {".GESTION_CIRCULAR TRUE ]",
         {{FourCC("K_DN"), FourCC("O2_3")},
          {FourCC("K_DN"), FourCC("O2_2")},
          {FourCC("K_DN"), FourCC("O2_4")},
          {FourCC("K_UP"), FourCC("O2_2")}}},
    };
    for (const Case& c : cases)
    {
        // Each case needs a new dialog, because its steps count from the initial highlight and not
        // from where the last case ended.
        CUIC_DlgSeleccionImperios* pDialog = MakeList(c.pszExtra);
        ASSERT_NE(pDialog, nullptr) << c.pszExtra;
        pDialog->SetActive(true);
        for (const auto& [uKey, uExpected] : c.steps)
        {
            // A key message names the key in its sender field, where the button messages name a
            // control.
            Send(*pDialog, MSG_KEY_DOWN, uKey);
            EXPECT_EQ(Act(*pDialog), uExpected) << c.pszExtra;
        }
        EXPECT_TRUE(m_pReceiver->m_Senders.empty()) << "key steps stay in the dialog";
    }
}

TEST_F(SeleccionImperiosTest, AcceptIdsByMenuTypeAndWhatReachesTheReceiver)
{
    CUIC_DlgSeleccionImperios* pDialog =
        MakeList(".GESTION_CIRCULAR FALSE ] .BARINFO [ .FRANCIA [ .C 40 ] ]");
    ASSERT_NE(pDialog, nullptr);
    EXPECT_EQ(pDialog->GetBarInfo(2).uComercio, 40u);
    // The block for this power sets just .C, so its other values keep the default of 100.
    EXPECT_EQ(pDialog->GetBarInfo(2).uMilitar, 100u);
    EXPECT_EQ(pDialog->GetBarInfo(0).uComercio, 100u) << "a power without its block";
    pDialog->SetActive(true);
    // In menu type 0 the accept button is not passed on under its own id; the receiver gets the id
    // of the current option, O2_1.
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, FourCC("SIOK"));
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, FourCC("OTRO"));
    Send(*pDialog, MSG_GAME_BUTTON_RELEASE, FourCC("O2_X"));
    EXPECT_EQ(m_pReceiver->m_Senders, (std::vector<uint32_t>{FourCC("O2_1"), FourCC("O2_X")}));

    // Entered from the quick game's page: the quick-battle ids; the click key on the pressed option accepts.
    m_Arranque.m_SPartidaRapida.TipoBatalla = 1;
    Send(*pDialog, MSG_GESTOR_MENUS_NEW_MENU, 0, FourCC("MPSE"), FourCC("M_PR"));
    EXPECT_EQ(pDialog->GetTipoMenu(), 1u);
    m_pReceiver->m_Senders.clear();
    // Down and select on an option reach the receiver under the option's plain id. Return then
    // accepts the pressed option as O24T, while the double click accepts O2_1 at once as O21T. The
    // T forms belong to menu type 1; the same option was sent as plain O2_1 in type 0.
    Send(*pDialog, MSG_GAME_BUTTON_DOWN, FourCC("O2_4"));
    Send(*pDialog, MSG_GAME_BUTTON_SELECT, FourCC("O2_4"));
    Send(*pDialog, MSG_KEY_DOWN, FourCC("K_RT"));
    Send(*pDialog, MSG_GAME_BUTTON_DBCLICK, FourCC("O2_1"));
    EXPECT_EQ(m_pReceiver->m_Senders,
              (std::vector<uint32_t>{FourCC("O2_4"), FourCC("O2_4"), FourCC("O24T"), FourCC("O21T")}));
    Send(*pDialog, MSG_GESTOR_MENUS_EXIT_MENU, 0, FourCC("M_PR"));
    EXPECT_EQ(pDialog->GetTipoMenu(), 0u);
}

TEST_F(SeleccionImperiosTest, TheOpponentsPassStopsTheOwnEmpire)
{
    CUIC_DlgSeleccionImperios* pDialog = MakeList("]");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    // A reference into the fixture's start data, so the changes made through it are what the
    // dialog reads from its service.
    svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    pr.bSeleccionLocal = true;
    pr.localArmy.uIdxJugador = Jugador("JUG_FRANCIA");
    // The pass depends on the stored state: the local choice is already marked as made and names
    // France, so coming in from M_SS means that the opponent is chosen now.
    Send(*pDialog, MSG_GESTOR_MENUS_NEW_MENU, 0, FourCC("MPSE"), FourCC("M_SS"));
    EXPECT_EQ(pDialog->GetContext(), static_cast<uint32_t>(CUIC_DlgSeleccionImperios::CONTEXT_OPPONENT));
    ASSERT_NE(pDialog->GetBotonStop(), nullptr);
    EXPECT_EQ(pDialog->GetBotonStop()->m_uFliID, FourCC("O2_1"));
    EXPECT_EQ(pDialog->GetOpcionPulsada()->m_uFliID, FourCC("O2_3"))
        << "France pressed: one step down, Russia";

    // With the computer's empire known, that one is shown and pressed.
    pr.CPUArmy.uIdxJugador = Jugador("JUG_AUSTRIA");
    // The pressed option is worked out on entering the menu, so the dialog has to leave and enter
    // again before the new computer's empire shows.
    Send(*pDialog, MSG_GESTOR_MENUS_EXIT_MENU, 0, FourCC("M_SS"));
    Send(*pDialog, MSG_GESTOR_MENUS_NEW_MENU, 0, FourCC("MPSE"), FourCC("M_SS"));
    EXPECT_EQ(Act(*pDialog), FourCC("O2_4"));
    EXPECT_EQ(pDialog->GetOpcionPulsada()->m_uFliID, FourCC("O2_4"));
}

// Uses the same start data and the same menu message as the opponent's pass; the current network
// session is the one difference, and it must win over the stored local choice.
TEST_F(SeleccionImperiosTest, InANetworkGameTheListChoosesTheOwnEmpireWithoutTheOpponentsPass)
{
    CNetGameFixture session(1);
    ASSERT_TRUE(session.IsReady());
    CUIC_DlgSeleccionImperios* pDialog = MakeList("]");
    ASSERT_NE(pDialog, nullptr);
    pDialog->SetActive(true);
    svcDatosArranque::SPartidaRapida& pr = m_Arranque.m_SPartidaRapida;
    pr.bSeleccionLocal = true;
    pr.localArmy.uIdxJugador = Jugador("JUG_FRANCIA");
    // The session is current only while the message is handled. No assertion stands between the
    // two calls, since a failing ASSERT returns from the test and would leave the session current
    // for later ones. The context is read afterwards, so it must have been fixed on entry.
    session.MakeCurrent(0);
    Send(*pDialog, MSG_GESTOR_MENUS_NEW_MENU, 0, FourCC("MPSE"), FourCC("M_SS"));
    session.ClearCurrent();
    EXPECT_EQ(pDialog->GetContext(), static_cast<uint32_t>(CUIC_DlgSeleccionImperios::CONTEXT_NETWORK));
    EXPECT_EQ(pDialog->GetBotonStop(), nullptr) << "every power can be chosen";
}

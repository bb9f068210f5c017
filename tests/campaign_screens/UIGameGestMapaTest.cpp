// The campaign map screen: its colours, the messages it takes only in turn, the scroll count, the next-turn
// button, the message-box queue with its answers and sounds, hiding the controls, the cheat that restarts
// the tutorial, the charts refreshed every step, the controls it skips when the definition lacks them, and
// the map mode and statistics buttons.
#include "campaign_screens/map/UIGameGestMapa.h"
#include "../ui/FakeSound.h"
#include "../ui/UIFixture.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_screens/CampaignScreens.h"
#include "campaign_screens/dialogs/production/UIC_DlgProduccion.h"
#include "campaign_screens/panels/UIC_BtnNextTurn.h"
#include "support/FakeCampaignEngine.h"
#include "support/LogCapture.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
class CMapaPantallaEstado final : public svcEstadoJuego
{
public:
    using svcEstadoJuego::GetBarco;
    // Declaring this overload would hide the base's other GetBarco overloads, so the using line
    // above brings them back into scope. The answer is null for any id: no ship exists in these
    // tests.
    const TBarco* GetBarco(uint32_t) const override { return nullptr; }
    uint32_t GetCheats() const override { return m_dwCheats; }
    void SetCheats(uint32_t dwCheats) override { m_dwCheats = dwCheats; }
    bool GetShowCtrls() const override { return m_bShowCtrls; }
    void SetShowCtrls(bool bShow) override { m_bShowCtrls = bShow; }
    // Cheat bits as the screen reads and writes them. A test sets them directly, runs a step and
    // reads back what is left.
    uint32_t m_dwCheats = 0;
    // Starts true, so a screen opens with its bar unless a test clears the flag before opening it.
    bool m_bShowCtrls = true;
};

// Adds nothing to the map service: the map mode the tests set is kept by the base class.
class CMapaPantallaMapa final : public svcMapaGestion
{
};

// Owner handed to the screen's Open. It copies whatever the screen passes on, so a test tells a
// forwarded message from a consumed one by looking at this list.
class CMapaPantallaOyente final : public IUIOwner
{
public:
    void OnUIMessage(sUIMsg& msg) override { m_Msgs.push_back(msg); }
    std::vector<sUIMsg> m_Msgs;
};

const char* const kMapaCaja =
    R"(.FONDO [ .FILE "pic.png" .SX 400 .SY 300 ] .TEXT [ .CENTER [ .YTOPMARGEN 110 ] ]
    .MB_BUTTONS [ .FONDO [ .SX 101 .SY 32 .SOLTADO [ .FILE "pic.png" ] .PULSADO [ .FILE "pic.png" ] ] ])";

// Builds the whole screen definition around the caller's .UI_DATA. The map zone ends at 700 and
// the bar zone runs from there to 767, figures the hiding test relies on. Controls such as 'PRIQ'
// and 'PMGT' are left out on purpose, since other tests check how the screen copes without them.
std::string MapaPantalla(const std::string& uiData)
{
    // Each literal ends inside an open .PARAMS block and the next one closes it, so a change to
    // one piece must keep the brackets of its neighbours matched.
    return std::string(R"(.CONTROLES [
        [ .TIPO "UIC_ZONASENSIBLE" .ID 'ZMAP' .PARAMS [ .RECT [ 0 0 1023 700 ] ] ]
        [ .TIPO "UIC_ZONASENSIBLE" .ID 'ZMID' .PARAMS [ .RECT [ 0 700 1023 767 ] ] ]
        [ .TIPO "UIC_ZONASENSIBLE" .ID 'ZDER' .PARAMS [ .RECT [ 1020 0 1023 767 ] ] ]
        [ .TIPO "UIC_BOTONTEXTO" .ID 'BESC' .PARAMS [ .TEXT "Esc" ] ]
        [ .TIPO "UIC_BOTONTEXTO" .ID 'PMGD' .PARAMS [ .TEXT "Dip" ] ]
        [ .TIPO "UIC_BTNNEXTTURN" .ID 'BPTU' .PARAMS [ .TEXT "Fin" .MESES [ [ .NOMBRE "ENERO" .DIAS 2 ] ] ] ]
        [ .TIPO "UIC_MESSAGEBOX" .ID 'CMBG' .PARAMS [ )") +
           kMapaCaja + R"( ] ]
        [ .TIPO "UIC_MESSAGEBOX" .ID 'CMBX' .PARAMS [ )" +
           kMapaCaja + R"( ] ] ]
        .UI_DATA [ )" +
           uiData + " ]";
}

class UIGameGestMapaTest : public UIFixture
{
protected:
    // The creators must be registered before a test asks the factory for the screen, and the
    // services must hang on the holder before the screen is created under it.
    void SetUp() override
    {
        UIFixture::SetUp();
        RegisterCampaignScreenCreators();
        // The ports are read, changed in one field and written back, which keeps what the base
        // fixture put in the others.
        SUIPorts ports = GetUIPorts();
        ports.pSound = &m_Sound;
        SetUIPorts(ports);
        m_pHolder = new CMapaPantallaHolder(nullptr);
        m_pTree->AddServiceTo<svcEstadoJuego>(m_pHolder, &m_Estado);
        m_pTree->AddServiceTo<svcMapaGestion>(m_pHolder, &m_Mapa);
        // Tests start in map mode 0; those that need the statistics mode switch to 2 themselves.
        m_Mapa.SetMapMode(0);
    }
    // The recording sound is a member of the fixture and dies with it, so the port is cleared
    // first and no pointer to it stays behind in the shared ports.
    void TearDown() override
    {
        SUIPorts ports = GetUIPorts();
        ports.pSound = nullptr;
        SetUIPorts(ports);
        UIFixture::TearDown();
    }
    // Creates the screen through the factory, as a child of the holder, and opens it with the test
    // definition. The result is null when the key gives no object or one of another type, so
    // callers assert on it before use.
    CUIGameGestMapa* Abrir(const std::string& uiData = "")
    {
        auto* pPantalla =
            dynamic_cast<CUIGameGestMapa*>(CObjectFactory::Create(CUIGameGestMapa::kFactoryKey, m_pHolder));
        if (pPantalla == nullptr)
            return nullptr;
        // A failed Open is recorded as a test failure but does not stop the test, and the screen
        // is still returned.
        EXPECT_TRUE(pPantalla->Open(StrHandle(CUIGameGestMapa::kNombreInterfaz), &m_Oyente, 1,
                                    ParseSbText(MapaPantalla(uiData))));
        return pPantalla;
    }
    // Calls the screen's handler directly, without a queue, so its effects can be checked on the
    // next line. Parameters other than the first keep the message's defaults.
    static void Enviar(CUIGameGestMapa* pPantalla, uint32_t uSender, uint32_t uMsg, uint32_t uP1 = 0)
    {
        sUIMsg msg;
        msg.uMsg = uMsg;
        msg.uSender = uSender;
        msg.Param(1) = uP1;
        pPantalla->OnUIMessage(msg);
    }
    // Turns the recorded messages into "sender number" strings in arrival order: a button release
    // from 'BESC' reads "BESC 25". Parameters are left out, so tests that care about them read the
    // messages themselves.
    std::vector<std::string> Reenviados() const
    {
        std::vector<std::string> out;
        for (const sUIMsg& msg : m_Oyente.m_Msgs)
            out.push_back(FourCCToString(msg.uSender) + " " + std::to_string(msg.uMsg));
        return out;
    }

    // A bare process that carries the services and acts as parent of the screens. SetUp can name
    // it above this point because member function bodies see the complete class.
    class CMapaPantallaHolder final : public CProc
    {
    public:
        explicit CMapaPantallaHolder(CProc* pParent) : CProc(pParent) {}
    };

    // The lambda hands the recorder the fixture's clock, so sound times follow the time the test
    // sets.
    CRecordingSound m_Sound{[this] { return m_iNow; }};
    CMapaPantallaEstado m_Estado;
    CMapaPantallaMapa m_Mapa;
    CMapaPantallaOyente m_Oyente;
    CMapaPantallaHolder* m_pHolder = nullptr;
};

TEST_F(UIGameGestMapaTest, AMissingColourRepeatsTheOneBefore)
{
    // Two of the friendship colours are given, each with a gap after it. The second definition
    // also lacks .G and has components out of range: 300 becomes 255, -4 becomes 0 and the missing
    // green counts as 0, which gives 0xFF0000.
    CUIGameGestMapa* pPantalla = Abrir(R"(.COLOR_AMISTAD_ALTA [ .R 1 .G 2 .B 3 ]
        .COLOR_AMISTAD_BAJA [ .R 300 .B -4 ] .COLOR_PROTECCION_MUTUA [ .G 16 ])");
    ASSERT_NE(pPantalla, nullptr);
    EXPECT_EQ(pPantalla->GetColoresAmistad(),
              (std::vector<uint32_t>{0, 0x010203, 0x010203, 0xFF0000, 0xFF0000}))
        << "a missing first key is 0; components clamped to a byte";
    // The carry does not stop at the end of a list. These two have no keys and take the last
    // friendship colour; the first mutual protection colour then breaks the chain with green 16,
    // or 0x001000, which runs on through the seven political systems.
    EXPECT_EQ(pPantalla->GetColoresPermisosPaso(), (std::vector<uint32_t>{0xFF0000, 0xFF0000}));
    EXPECT_EQ(pPantalla->GetColoresProteccionMutua(), (std::vector<uint32_t>{0x001000, 0x001000}));
    EXPECT_EQ(pPantalla->GetColoresSistemasPoliticos(), std::vector<uint32_t>(7, 0x001000));
}

TEST_F(UIGameGestMapaTest, TakesMessagesOnlyInTurnAndCountsScrollInputs)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    // A button and a key are both tried before the turn starts. The key must neither reach the
    // owner nor touch the scroll count, or the view would begin the turn already moving.
    Enviar(pPantalla, FourCC("BESC"), MSG_GAME_BUTTON_RELEASE);
    Enviar(pPantalla, FourCC("T__U"), MSG_KEY_DOWN);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty()) << "outside the player's turn";
    EXPECT_EQ(pPantalla->GetInfoMapMov().uScroll, 0u);

    pPantalla->IniciarTurno();
    ASSERT_TRUE(pPantalla->IsInTurn());
    Enviar(pPantalla, FourCC("T__U"), MSG_KEY_DOWN);
    EXPECT_EQ(pPantalla->GetInfoMapMov().uScroll, 1u);
    // One press is followed by three releases. The count goes from 1 to 0 and must stay there; as
    // an unsigned value it would otherwise wrap to a huge number and the map would keep scrolling.
    for (int i = 0; i < 3; ++i)
        Enviar(pPantalla, FourCC("T__U"), MSG_KEY_UP);
    EXPECT_EQ(pPantalla->GetInfoMapMov().uScroll, 0u) << "never below 0";
    Enviar(pPantalla, FourCC("ZDER"), MSG_MOUSE_ENTER);
    EXPECT_EQ(pPantalla->GetInfoMapMov().uScroll, 0u) << "edge zones act only full screen";
    // A drag with the middle button both switches on the strafe flag and is forwarded, as the list
    // below shows.
    Enviar(pPantalla, FourCC("ZMAP"), MSG_MOUSE_M_DRAG);
    EXPECT_TRUE(pPantalla->GetInfoMapMov().bStrafe);
    Enviar(pPantalla, FourCC("BESC"), MSG_GAME_BUTTON_RELEASE);
    Enviar(pPantalla, FourCC("ZMID"), MSG_MOUSE_MOVE);
    Enviar(pPantalla, FourCC("PMGH"), MSG_GAME_BUTTON_RELEASE);
    // The edge zone's mouse enter and the bar zone's mouse move are missing from this list: the
    // screen keeps them. 'PMGH' is forwarded although the definition has no such control, so a
    // missing sender alone does not block a message.
    EXPECT_EQ(Reenviados(), (std::vector<std::string>{"T__U 17", "T__U 18", "T__U 18", "T__U 18", "ZMAP 11",
                                                      "BESC 25", "PMGH 25"}))
        << "what the screen does not consume goes on unchanged";

    // The list is emptied first so that the check after the turn ends sees new messages alone.
    // Ending the turn closes the gate again for a button that was forwarded a moment ago.
    m_Oyente.m_Msgs.clear();
    pPantalla->FinTurno();
    Enviar(pPantalla, FourCC("BESC"), MSG_GAME_BUTTON_RELEASE);
    EXPECT_TRUE(m_Oyente.m_Msgs.empty());
}

TEST_F(UIGameGestMapaTest, NextTurnStopsTheViewAdvancesTheCalendarAndForwards)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    pPantalla->IniciarTurno();
    // Holds a scroll key down so that the count is 1 when the button is pressed; the later check
    // for 0 then proves that the button stopped the view.
    Enviar(pPantalla, FourCC("T__U"), MSG_KEY_DOWN);
    // Drops the forwarded key press, leaving just what the next-turn button causes.
    m_Oyente.m_Msgs.clear();
    Enviar(pPantalla, FourCC("BPTU"), MSG_GAME_BUTTON_RELEASE);
    // The order matters: a message in the name of the map zone goes out first, and the button's
    // own release follows it.
    EXPECT_EQ(Reenviados(), (std::vector<std::string>{"ZMAP 10", "BPTU 25"}));
    EXPECT_EQ(pPantalla->GetInfoMapMov().uScroll, 0u);
    EXPECT_EQ(pPantalla->GetDragAgrup().tipo, 2u);
    auto* pBoton = dynamic_cast<CUIC_BtnNextTurn*>(pPantalla->GetControl(FourCC("BPTU")));
    ASSERT_NE(pBoton, nullptr);
    // The test calendar has a single month of two days, so the day can move to 1 without running
    // past the month's end.
    EXPECT_EQ(pBoton->GetGestorMeses().uDiaActual, 1u);
    ASSERT_FALSE(m_Sound.m_Calls.empty());
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXUI_NEXT_TURN");
}

TEST_F(UIGameGestMapaTest, QueuedBoxesShowByPriorityAndAnswerWithTheirOwnParameters)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    pPantalla->IniciarTurno();
    // The first pair is written with its full type so that the list's type can be deduced; the
    // shorter pairs follow it. The lowest priority is pushed first, which shows that a box already
    // on screen is not replaced by a more urgent one.
    for (const auto& [iPrioridad, uParam] : {std::pair<int32_t, uint32_t>{1, 10}, {3, 30}, {3, 31}})
    {
        CUIGameGestMapa::sMsgBoxStackInfo info;
        info.prioridad = iPrioridad;
        // The kind picks the control: 1 is shown in 'CMBG' and 2 in 'CMBX', which is why the
        // answers below come from those senders.
        info.tipo = iPrioridad == 1 ? 1 : 2;
        info.tipoNotificacion = iPrioridad == 1 ? 83 : 2;
        info.hText = StrHandle("texto");
        info.uParam1 = uParam;
        // The sixth parameter is the first plus 100, so an answer that mixed the values of two
        // boxes would be noticed.
        info.uParam6 = uParam + 100;
        pPantalla->PushMsgBox(info);
    }
    EXPECT_TRUE(pPantalla->HayMsgBoxVisible());
    EXPECT_TRUE(pPantalla->GetControl(FourCC("CMBG"))->IsActive()) << "the first pushed is shown at once";
    // Three were pushed and one is on screen, so two remain. The stack holds waiting boxes and not
    // the visible one.
    EXPECT_EQ(pPantalla->GetMsgBoxState().msgBoxStack.size(), 2u);
    EXPECT_EQ(m_Sound.m_Calls, (std::vector<std::string>{"play S_FXPERDIDA_PROVINCIA",
                                                         "play S_FXOTROS_UPDATE_PANEL_RECURSOS"}));
    EXPECT_TRUE(pPantalla->GetControl(FourCC("BPTU"))->IsSuspended()) << "the panels hide under a box";

    std::vector<uint32_t> respuestas;
    // Answers the boxes in the order they should appear. Each close both sends the answer of the
    // visible box and brings up the next, so a wrong order would show in the parameters collected
    // here.
    for (uint32_t uId : {FourCC("CMBG"), FourCC("CMBX"), FourCC("CMBX")})
    {
        sUIMsg cerrar;
        cerrar.uMsg = MSG_GAME_CLOSE_DIALOGO;
        cerrar.uSender = uId;
        cerrar.Param(1) = 128;
        // Has a bit above the low byte set, so the answer shows whether the screen cuts the value:
        // 0x1FF must come out as 0xFF.
        cerrar.Param(2) = 0x1FF;
        pPantalla->OnUIMessage(cerrar);
        ASSERT_FALSE(m_Oyente.m_Msgs.empty());
        const sUIMsg& r = m_Oyente.m_Msgs.back();
        EXPECT_EQ(r.uSender, uId);
        EXPECT_EQ(r.Param(1), 128u);
        EXPECT_EQ(r.Param(2), 0xFFu) << "the low byte";
        // The box's own parameters come back three places further on: uParam1 as Param(4) and
        // uParam6 as Param(9). For the second box these are 30 and 130.
        EXPECT_EQ(r.Param(9), r.Param(4) + 100);
        respuestas.push_back(r.Param(4));
    }
    EXPECT_EQ(respuestas, (std::vector<uint32_t>{10, 30, 31})) << "higher first, equal ones in arrival order";
    EXPECT_EQ(m_Sound.m_Calls.back(), "play S_FXCONSTRUCCION_EDIFICIO");
    EXPECT_FALSE(pPantalla->GetMsgBoxState().actMsgBox.bMsgBoxActive);
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BPTU"))->IsSuspended())
        << "the panels come back with no box left";
    EXPECT_TRUE(pPantalla->GetControl(FourCC("PMGD"))->IsSuspended()) << "no player in play: no diplomacy";
}

// A window opened over the map suspends the screen: the box still waiting is hidden, boxes pushed meanwhile
// wait, and both come back in order when the screen resumes.
TEST_F(UIGameGestMapaTest, AWindowOverTheScreenHidesItsBoxAndHoldsNewOnesUntilItResumes)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    pPantalla->IniciarTurno();
    // Pushes a box with priority and notification type left at their defaults, so the order in
    // this test depends on arrival alone.
    auto empujar = [pPantalla](int32_t iTipo, uint32_t uParam)
    {
        CUIGameGestMapa::sMsgBoxStackInfo info;
        info.tipo = iTipo;
        info.hText = StrHandle("texto");
        info.uParam1 = uParam;
        pPantalla->PushMsgBox(info);
    };
    auto responder = [this, pPantalla](uint32_t uId)
    {
        // As the box's own button does: it closes, then tells the screen.
        pPantalla->GetControl(uId)->SetActive(false);
        sUIMsg cerrar;
        cerrar.uMsg = MSG_GAME_CLOSE_DIALOGO;
        cerrar.uSender = uId;
        cerrar.Param(1) = 128;
        pPantalla->OnUIMessage(cerrar);
        // Gives the first parameter of the box just answered, or 0 if nothing was ever forwarded.
        // The list is not emptied between calls, so the boxes use different values (10, 20, 30)
        // and an old answer cannot pass for a new one.
        return m_Oyente.m_Msgs.empty() ? 0u : m_Oyente.m_Msgs.back().Param(4);
    };
    CUIC* pCMBG = pPantalla->GetControl(FourCC("CMBG"));
    CUIC* pCMBX = pPantalla->GetControl(FourCC("CMBX"));
    empujar(1, 10);
    ASSERT_TRUE(pCMBG->IsActive());

    // Suspending hides the box without answering it: it stays the current one and returns on
    // resume.
    pPantalla->Suspend();
    EXPECT_FALSE(pCMBG->IsActive()) << "the waiting box lies not over the window";
    empujar(2, 20);
    EXPECT_FALSE(pCMBX->IsActive()) << "a box pushed under the window waits";
    pPantalla->Resume();
    EXPECT_TRUE(pCMBG->IsActive());
    // Resuming must bring back the hidden box alone. The one pushed meanwhile stays queued until
    // the first is answered.
    EXPECT_FALSE(pCMBX->IsActive());
    EXPECT_EQ(responder(FourCC("CMBG")), 10u);
    EXPECT_TRUE(pCMBX->IsActive());
    EXPECT_EQ(responder(FourCC("CMBX")), 20u);

    // With no box shown, one pushed under the window shows as the screen resumes.
    pPantalla->Suspend();
    empujar(1, 30);
    // A queued box does not count as visible, even when nothing else is on screen.
    EXPECT_FALSE(pPantalla->HayMsgBoxVisible());
    pPantalla->Resume();
    EXPECT_TRUE(pCMBG->IsActive());
    EXPECT_EQ(responder(FourCC("CMBG")), 30u);
}

TEST_F(UIGameGestMapaTest, HidingTheControlsExtendsTheMapUnderTheBar)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    auto* pMapa = dynamic_cast<CUIC_ZonaSensible*>(pPantalla->GetControl(FourCC("ZMAP")));
    ASSERT_NE(pMapa, nullptr);
    pPantalla->MostrarControles(false);
    // The map zone's bottom moves from 700 to 767, the bottom of the bar zone, so the strip the
    // bar leaves free belongs to the map.
    EXPECT_EQ(pMapa->GetRect().bottom, 767);
    EXPECT_FALSE(m_Estado.m_bShowCtrls);
    EXPECT_FALSE(pPantalla->ControlesVisibles());
    EXPECT_FALSE(pPantalla->GetControl(FourCC("BPTU"))->IsActive());
    pPantalla->MostrarControles(true);
    // Showing the controls again must restore the defined rectangle exactly; the top is checked
    // too, because the zone has to be stretched and not moved.
    EXPECT_EQ(pMapa->GetRect().bottom, 700);
    EXPECT_EQ(pMapa->GetRect().top, 0);
    EXPECT_TRUE(m_Estado.m_bShowCtrls);

    // Clears the flag in the state before a second screen is created, so the stretched map can
    // come just from reading the state on opening.
    m_Estado.m_bShowCtrls = false;
    CUIGameGestMapa* pOtra = Abrir();
    ASSERT_NE(pOtra, nullptr);
    auto* pOtroMapa = dynamic_cast<CUIC_ZonaSensible*>(pOtra->GetControl(FourCC("ZMAP")));
    ASSERT_NE(pOtroMapa, nullptr);
    EXPECT_EQ(pOtroMapa->GetRect().bottom, 767) << "the state's flag is applied when the screen opens";
}

TEST_F(UIGameGestMapaTest, TheTutorialCheatIsClearedAndAbsentControlsAreLogged)
{
    // Must exist before the screen opens, since the lines about absent controls are written while
    // it opens.
    LogCapture log;
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    EXPECT_TRUE(log.Contains("'PRIQ' absent"));
    EXPECT_FALSE(log.Contains("'BPTU' absent"));
    // Carries the tutorial bit 0x2000 together with 0x100 and 0x1. One step must clear the first
    // and leave the others: 0x2101 becomes 0x101.
    m_Estado.m_dwCheats = 0x2101;
    CFakeCampaignEngine engine;
    Plugins().pCampaignEngine = &engine;
    pPantalla->Update();
    // The engine is a local object, so the shared pointer is reset as soon as the step has run and
    // cannot outlive it.
    Plugins().pCampaignEngine = nullptr;
    EXPECT_EQ(m_Estado.m_dwCheats, 0x101u);
    EXPECT_EQ(engine.m_uRefrescosBarras, 0u) << "the turn driver writes the charts' labels, once a step";
    // Without a turn in progress the screen would drop the next two messages anyway, and the check
    // below would prove nothing.
    pPantalla->IniciarTurno();
    Enviar(pPantalla, FourCC("PMGT"), MSG_GAME_BUTTON_RELEASE);
    Enviar(pPantalla, FourCC("PCON"), 78, FourCC("DPED"));
    EXPECT_TRUE(m_Oyente.m_Msgs.empty()) << "absent or unbuilt targets consume their messages";
}
} // namespace

namespace
{
TEST_F(UIGameGestMapaTest, ModeButtonsForwardAndStatisticsApplyOnlyInTheirMode)
{
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    pPantalla->IniciarTurno();
    m_Sound.m_Calls.clear();
    // The map is still in mode 0 here, so a choice in the statistics group must leave the current
    // statistic at 0.
    Enviar(pPantalla, FourCC("GBME"), MSG_GAME_CHECKBOX_PUSHED, FourCC("BEGI"));
    EXPECT_EQ(pPantalla->GetEstadisticaActual(), 0u) << "a statistic outside the statistics mode does nothing";

    // Pairs of map mode and pushed option with the sound expected. 'BECO' appears under both modes
    // and must sound the same in each.
    const struct
    {
        int32_t iModo;
        uint32_t uOpcion;
        const char* pszSonido;
    } casos[] = {{0, FourCC("BMBC"), "play S_FXUI_CHECKBUTTON"},
                 {0, FourCC("BECO"), "play S_FXUI_MAPA_COMERCIAL"},
                 {2, FourCC("BMPM"), "play S_FXUI_MAPA_MILITAR"},
                 {2, FourCC("BECO"), "play S_FXUI_MAPA_COMERCIAL"}};
    for (const auto& caso : casos)
    {
        // Sets the mode in the service before the push, because the screen is to react to the mode
        // in force. The recorded messages are cleared so that each case expects exactly one.
        m_Mapa.SetMapMode(caso.iModo);
        m_Oyente.m_Msgs.clear();
        Enviar(pPantalla, FourCC("GBMO"), MSG_GAME_CHECKBOX_PUSHED, caso.uOpcion);
        EXPECT_EQ(Reenviados(), (std::vector<std::string>{"GBMO 95"})) << FourCCToString(caso.uOpcion);
        ASSERT_FALSE(m_Sound.m_Calls.empty());
        EXPECT_EQ(m_Sound.m_Calls.back(), caso.pszSonido);
    }

    // Both sides are told: the service holds the mode, while the call on the screen makes it
    // choose its first statistic.
    m_Mapa.SetMapMode(2);
    pPantalla->SetMapMode(2);
    EXPECT_EQ(pPantalla->GetEstadisticaActual(), FourCC("BEAR")) << "the statistics mode starts with stocks";
    Enviar(pPantalla, FourCC("GBME"), MSG_GAME_CHECKBOX_PUSHED, FourCC("BEER"));
    EXPECT_EQ(pPantalla->GetEstadisticaActual(), FourCC("BEER"));
    // Press and release are sent as a pair, and the last forwarded message must be the release.
    Enviar(pPantalla, FourCC("ZMAP"), MSG_MOUSE_L_CLICK);
    Enviar(pPantalla, FourCC("ZMAP"), MSG_MOUSE_L_RELEASE);
    EXPECT_EQ(Reenviados().back(), "ZMAP 6") << "a click is ignored, its release forwarded";
    EXPECT_EQ(pPantalla->GetContexto(), 6) << "no province under the pointer without a camera";
}
} // namespace

namespace
{
/// A production dialog that only notes what the screen asks of it.
class CDlgProduccionAnotada final : public CUIC_DlgProduccion
{
public:
    explicit CDlgProduccionAnotada(CProc* pParent) : CUIC_DlgProduccion(pParent) {}
    // Accepts any definition without reading it, so the test can add the dialog with a minimal
    // one.
    bool Start(const CSBNode&) override { return true; }
    // Notes the producer and the player it was opened for, then becomes active. The second step
    // matters: the screen refreshes the dialog only while it is open.
    void Abrir(uint32_t uIDProductor, uint32_t uIDJugador) override
    {
        m_Notas.push_back("abrir " + std::to_string(uIDProductor) + " " + std::to_string(uIDJugador));
        SetActive(true);
    }
    // From here on the answers are empty or zero. They satisfy the base's interface and leave no
    // note, so the list holds nothing but opening and refilling.
    bool PuedeProducir(uint32_t, uint32_t) const override { return false; }
    void RellenarProducibles() override { m_Notas.emplace_back("producibles"); }
    void RellenarCola() override { m_Notas.emplace_back("cola"); }
    uint32_t GetMsgProducir() const override { return 0; }
    uint32_t GetMsgCancelar() const override { return 0; }
    std::string GetTextoNombre(int32_t, uint32_t) const override { return {}; }
    std::string GetTextoDescripcion(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::string GetTextoDinero(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::string GetTextoComida(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::string GetTextoMatPrimas(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::string GetTextoPoblacion(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::string GetTextoTurnos(int32_t, uint32_t, uint32_t) const override { return {}; }
    std::vector<std::string> m_Notas;
};

TEST_F(UIGameGestMapaTest, TheConstructionPanelOpensTheProductionDialogAndOrdersRefreshIt)
{
    // Puts the noting dialog behind the factory key before AddControl asks for it; the cast below
    // fails if another class was created.
    ASSERT_TRUE(CObjectFactory::RegisterCreator("UIC_DLGPRODUCCIONEFECTIVOS", &CreateProcOf<CDlgProduccionAnotada>));
    CUIGameGestMapa* pPantalla = Abrir();
    ASSERT_NE(pPantalla, nullptr);
    auto* pDlg = dynamic_cast<CDlgProduccionAnotada*>(
        pPantalla->AddControl(StrHandle("UIC_DLGPRODUCCIONEFECTIVOS"), FourCC("DPTR"), ParseSbText(".X 0")));
    ASSERT_NE(pDlg, nullptr);
    pPantalla->IniciarTurno();
    // The dialog exists but has not been opened, so a change in the troop queue must not reach it.
    pPantalla->OnProduccionEfectivos();
    EXPECT_TRUE(pDlg->m_Notas.empty()) << "a closed dialog is not refilled";

    sUIMsg msg;
    // The construction panel asks for a dialog by its id in the first parameter and gives the
    // producer, here 12, in the second.
    msg.uMsg = 78;
    msg.uSender = FourCC("PCON");
    msg.Param(1) = FourCC("DPTR");
    msg.Param(2) = 12;
    pPantalla->OnUIMessage(msg);
    pPantalla->OnProduccionEfectivos();
    // A change in the building queue must leave the troop dialog alone. That makes two notes in
    // total, the opening and one refill of the queue.
    pPantalla->OnProduccionEdificios();
    EXPECT_EQ(pDlg->m_Notas, (std::vector<std::string>{"abrir 12 " + std::to_string(pPantalla->GetJugador()), "cola"}))
        << "only the dialog of the queue that changed";
    // The factory is shared by the whole program, so the key is not left pointing at this test's
    // dialog.
    CObjectFactory::RegisterCreator("UIC_DLGPRODUCCIONEFECTIVOS", nullptr);
}
} // namespace

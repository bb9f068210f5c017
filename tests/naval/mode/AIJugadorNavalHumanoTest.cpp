// The human naval player over the duel fixture (Alfa attacks for the human, Beta defends for the computer),
// started by the players proc, driven with injected input: selection, steering by a right drag, the order
// buttons, the scripts' messages, the start window and the verdict.
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/ai/BarcoStateAbordaje.h"
#include "naval/ai/NavalDueloFixture.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/NavalHumanoFixture.h"

#include "app/input/InputEvents.h"
#include "app/procs/GestorModos.h"
#include "app/services/DatosArranque.h"
#include "app/services/GestorEstadisticasNaval.h"
#include "battle/mode/battlefield/Narrador.h"
#include "core/runtime/FourCC.h"
#include "naval/ai/DirectorFlota.h"
#include "ui/framework/service/UIMsg.h"
#include "ui/widgets/units/UIC_BarraControlBarcos.h"

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using AIJugadorNavalHumanoTest = NavalHumanoFixture;

// Runs two starts. The first checks which windows open, that the player is set up once, and that
// accepting the start window sets the battle running. The second refuses the HUD and expects the
// whole start to fail, seen as a null from Jugadores().
TEST_F(AIJugadorNavalHumanoTest, StartsWithTheHudAndTheStartWindowAndFailsWithoutTheHud)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    EXPECT_EQ(humano.GetKind(), CAIJugadorNavalBase::kHumano);
    // The list is compared whole, so it fixes the order as well: the HUD opens before the start
    // window, and nothing else opens with them.
    EXPECT_EQ(humano.m_Ventanas,
              (std::vector<std::string>{std::string("+") + CAIJugadorNavalHumano::kUIHud,
                                        std::string("+") + CAIJugadorNavalHumano::kUIInicio}));
    // The players proc has already initialised this player during its Start, so this call is the
    // second one although the test makes it first.
    EXPECT_FALSE(humano.Init(kAtacante, ParseSbText(".X 0"))) << "a second Init is refused";

    // The start window's accept button closes it; the battle then runs.
    humano.VentanaCerrada(FourCC("VINI"), 128);
    // An id of 0 means that the window is no longer open. The tests below read the HUD, menu and
    // result window ids in the same way.
    EXPECT_EQ(humano.GetIdUIStartDlg(), 0u);
    EXPECT_EQ(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning);
    m_pTree->KillProc(pProc);

    // The flag is static because the player does not exist yet: Jugadores() creates it and runs
    // its start in one call, leaving no instance to set a member on beforehand.
    CHumanoSinVentanas::s_bSinHud = true;
    EXPECT_EQ(Jugadores(), nullptr);
}

// Selection is checked from three sides: the group's contents, the orders that a listener hears,
// and the ship's own selected flag. All three have to agree, both when a ship is taken and when a
// message takes it away.
TEST_F(AIJugadorNavalHumanoTest, SelectsOwnShipsOnlyAndLosesThemWhenAdriftOrCaptured)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    // Bound once and read after each change below, so this relies on GetGroup giving the live
    // group and not a copy.
    const auto& sel = humano.GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion);

    std::vector<uint32_t> oidas;
    humano.GetGestorGrupos().SetEscucha([&oidas](const sMsg& orden) { oidas.push_back(orden.m_uMsg); });
    humano.SeleccionarSolo(kB);
    EXPECT_TRUE(sel.empty()) << "the other side's ship";
    // Drops whatever the refused attempt on Beta may have sent, so that the comparison below
    // counts Alfa's selection alone.
    oidas.clear();
    humano.SeleccionarSolo(kA);
    EXPECT_EQ(sel, std::vector<uint32_t>{kA});
    // Whoever listens to the player's orders hears the selection's two, once each: the old one let go, the
    // ship taken.
    EXPECT_EQ(oidas, (std::vector<uint32_t>{CBarcoAI::kOrdenDeseleccionar, CBarcoAI::kOrdenSeleccionar}));
    EXPECT_TRUE(AI(m_pA).IsSelected());
    EXPECT_TRUE(humano.GetSelectionCanMove());

    // Either message, with the ship's id as its first parameter, must empty the selection. Alfa is
    // selected again on each pass because the previous message has just removed it.
    for (uint32_t uMsg : {12u, 14u})
    {
        humano.SeleccionarSolo(kA);
        const sMsg aviso = sMsg::Make(uMsg, kA, 1);
        // Sent to the player's registered name and not through a method call, which is the route
        // that ships and scripts use to reach it.
        SendMsg(StrHandle(CAIJugadorNavalHumano::kNombreReceptor), &aviso);
        EXPECT_TRUE(sel.empty()) << "message " << uMsg;
        EXPECT_FALSE(AI(m_pA).IsSelected());
    }
    m_pTree->KillProc(pProc);
}

// A drag is measured from the selected ship to the pointer. Its direction gives the heading, 0
// along +y and a quarter turn along +x, and its length divided by 15000 gives the sails, so 7500
// units order 0.5. The order takes effect on release.
TEST_F(AIJugadorNavalHumanoTest, RightDragSteersTheSelectionWithSpeedFromItsLength)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    // Kept so that a drag with nothing selected can be shown to leave the sails as they were.
    const float fVelasAntes = m_pA->GetMovimiento().GetMotor()->GetVelas();
    humano.ArrastreDerecho({45000.0f, 30000.0f});
    humano.SoltarDerecho();
    EXPECT_FLOAT_EQ(m_pA->GetMovimiento().GetMotor()->GetVelas(), fVelasAntes) << "nothing selected";

    humano.SeleccionarSolo(kA);
    // Read once for every drag: no step runs in this test, so the ship does not move away from the
    // position that the expected headings and lengths are worked out from.
    const TVector2 pos = AI(m_pA).GetPosicion();
    struct Caso
    {
        TVector2 delta;
        float fRumbo;
        float fVelas;
    };
    // Speeds below full: a drag of 7500 orders half speed.
    for (const Caso& c : {Caso{{7500.0f, 0.0f}, 3.14159265f / 2.0f, 0.5f}, Caso{{0.0f, 7500.0f}, 0.0f, 0.5f}})
    {
        // Two moves before the release, first to the halfway point. The arrow must show the full
        // offset from the ship: in the first case 7500 in x, not the 3750 between the two pointer
        // positions.
        humano.ArrastreDerecho({pos.x + c.delta.x / 2.0f, pos.y + c.delta.y / 2.0f});
        humano.ArrastreDerecho({pos.x + c.delta.x, pos.y + c.delta.y});
        // The tolerance is loose because the arrow is a difference of coordinates in the tens of
        // thousands, where a float resolves only a few thousandths of a unit.
        EXPECT_NEAR(humano.GetArrowDir().x, c.delta.x, 1e-2f);
        humano.SoltarDerecho();
        EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), c.fRumbo, 1e-4f);
        EXPECT_NEAR(m_pA->GetMovimiento().GetMotor()->GetVelas(), c.fVelas, 1e-4f);
    }
    humano.ArrastreDerecho({pos.x + 15000.0f, pos.y});
    humano.SoltarDerecho();
    EXPECT_NEAR(m_pA->GetMovimiento().GetMotor()->GetVelas(), 1.0f, 1e-4f) << "15000 units is full speed";
    // A script steers the selection the same way.
    const sMsg script = sMsg::Make(27, MsgParamFromFloat(0.0f), MsgParamFromFloat(0.25f));
    SendMsg(StrHandle(CAIJugadorNavalHumano::kNombreReceptor), &script);
    EXPECT_NEAR(AI(m_pA).GetRumboOrdenado(), 0.0f, 1e-4f);
    EXPECT_NEAR(m_pA->GetMovimiento().GetMotor()->GetVelas(), 0.25f, 1e-4f);
    m_pTree->KillProc(pProc);
}

// The buttons are identified by four-letter codes and carry a value, 1.0 for one that is pressed
// in. Follow and board exclude each other, and STOP lets go of the board button as well as working
// the anchor.
TEST_F(AIJugadorNavalHumanoTest, OrderButtonsReleaseTheFollowAndBoardButtons)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    humano.SeleccionarSolo(kA);

    humano.BotonOrden(FourCC("FOLL"), 1.0f);
    EXPECT_TRUE(humano.GetFollowMode());
    humano.BotonOrden(FourCC("ABOR"), 1.0f);
    EXPECT_FALSE(humano.GetFollowMode()) << "another button releases follow";
    EXPECT_TRUE(humano.GetAtackMode());
    // Only a change of the anchor's state is checked, so the test does not depend on whether the
    // ship starts anchored.
    const int32_t iAncla = m_pA->GetDatos().m_EstadoAncla;
    humano.BotonOrden(FourCC("STOP"), 0.0f);
    EXPECT_FALSE(humano.GetAtackMode());
    EXPECT_NE(m_pA->GetDatos().m_EstadoAncla, iAncla) << "STOP toggles the anchor";
    humano.BotonOrden(FourCC("ABAB"), 1.0f);
    // ABAB switches on the selection's autofire at index 0; AEST, in the test of the HUD's
    // messages, does it at index 1.
    EXPECT_TRUE(humano.GetGestorGrupos().GetAutofire(CGestorGruposBase::kGrupoSeleccion, 0));
    m_pTree->KillProc(pProc);
}

// The human holds the attacker's side, so a win by kAtacante is verdict 1 and a win by kDefensor
// is 2, or 3 when the human withdrew beforehand. EndBattle is called directly, without waiting for
// the proc to settle the battle.
TEST_F(AIJugadorNavalHumanoTest, VerdictOfTheResultWindow)
{
    struct Caso
    {
        uint32_t uGanador;
        bool bRetirada;
        int32_t iVeredicto;
    };
    for (const Caso& c : {Caso{kAtacante, false, 1}, Caso{kDefensor, false, 2}, Caso{kDefensor, true, 3}})
    {
        CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
        ASSERT_NE(pProc, nullptr);
        CHumanoSinVentanas& humano = Humano(pProc);
        // The start window's other result: 128 accepts the battle, 129 withdraws from it.
        if (c.bRetirada)
            humano.VentanaCerrada(FourCC("VINI"), 129);
        humano.EndBattle(c.uGanador);
        EXPECT_EQ(humano.GetVeredicto(), c.iVeredicto) << c.uGanador << " " << c.bRetirada;
        EXPECT_EQ(humano.GetGanador(), c.uGanador);
        // The result window takes the HUD's place: one id goes to 0 while the other becomes valid.
        EXPECT_EQ(humano.GetIdUIHud(), 0u);
        EXPECT_NE(humano.GetIdUIResulBtl(), 0u);
        EXPECT_EQ(humano.m_Ventanas.back(), std::string("+") + CAIJugadorNavalHumano::kUIResultado);
        // Closing the result window is what moves the proc on to kClosing; until then the battle
        // waits for the player.
        humano.VentanaCerrada(FourCC("VRES"), 128);
        EXPECT_EQ(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kClosing);
        m_pTree->KillProc(pProc);
    }
}
} // namespace

namespace
{
// The codes, as the cases below show: 0 for no ship and no selection, 1 for no ship with a
// selection, 2 for an own ship, 3 for an own ship already selected, 4 for one to ignore, 5 for an
// enemy that can be boarded and 6 for one that cannot be boarded now.
TEST_F(AIJugadorNavalHumanoTest, HoverStatesAndClicksWithTheBoardButton)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    EXPECT_EQ(humano.EstadoHover(0), 0);
    EXPECT_EQ(humano.EstadoHover(kA), 2);
    EXPECT_EQ(humano.EstadoHover(kB), 6) << "nothing selected to board with";
    EXPECT_EQ(humano.EstadoHover(0x42000099u), 4) << "no such ship";

    humano.Clic(kA);
    EXPECT_EQ(humano.EstadoHover(kA), 3);
    EXPECT_EQ(humano.EstadoHover(0), 1);
    // Boarding depends on the target's last speed, written here directly: 100 is refused and 0 is
    // accepted, with Alfa selected both times.
    AI(m_pB).GetDatosAI().m_uLastVelocidad = 100;
    EXPECT_EQ(humano.EstadoHover(kB), 6) << "too fast to board";
    AI(m_pB).GetDatosAI().m_uLastVelocidad = 0;
    EXPECT_EQ(humano.EstadoHover(kB), 5);

    // With the board button down a click on the boardable ship boards it; without it nothing happens.
    Colocar(m_pB, {29700.0f, 30000.0f});
    humano.Clic(kB);
    // The cast gives null unless Alfa's current state is the boarding one, so this shows that the
    // click gave no boarding order.
    EXPECT_EQ(dynamic_cast<BarcoState_Abordaje*>(AI(m_pA).GetState()), nullptr);
    humano.BotonOrden(FourCC("ABOR"), 1.0f);
    humano.Clic(kB);
    EXPECT_NE(dynamic_cast<BarcoState_Abordaje*>(AI(m_pA).GetState()), nullptr);

    // Captured outranks boardable: the same ship, still slow and with Alfa still selected, would
    // otherwise give 5.
    m_pB->GetDatos().m_bCapturado = true;
    EXPECT_EQ(humano.EstadoHover(kB), 4) << "a captured ship is ignored";
    m_pTree->KillProc(pProc);
}

// The escape key toggles the menu and the pause together. Of the two buttons, EMOV closes the menu
// and leaves the battle going, while EMOX closes it, lifts the pause and moves the proc to
// kWithdrawal.
TEST_F(AIJugadorNavalHumanoTest, EscapeMenuPausesAndItsButtonsCloseItOrWithdraw)
{
    CBattlePause& pausa = m_pLogica->GetPause();
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);

    humano.TeclaEscape();
    EXPECT_NE(humano.GetIdUIGameMenu(), 0u);
    EXPECT_TRUE(pausa.IsPaused());
    humano.TeclaEscape();
    EXPECT_EQ(humano.GetIdUIGameMenu(), 0u);
    EXPECT_FALSE(pausa.IsPaused());

    humano.BotonMenu(FourCC("OPNA"));
    humano.BotonMenu(FourCC("EMOV"));
    EXPECT_EQ(humano.GetIdUIGameMenu(), 0u);
    EXPECT_NE(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kWithdrawal);
    humano.BotonMenu(FourCC("OPNA"));
    humano.BotonMenu(FourCC("EMOX"));
    EXPECT_EQ(humano.GetIdUIGameMenu(), 0u);
    // A paused proc stops counting its steps, as AIJugadoresNavalTest checks, so a pause left on
    // here could hold up the end of the battle.
    EXPECT_FALSE(pausa.IsPaused());
    EXPECT_EQ(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kWithdrawal);
    m_pTree->KillProc(pProc);
}
} // namespace

namespace
{
// Builds a message as a window would send it. Param counts from 1, and parameters that are not
// given are 0.
sUIMsg Ui(uint32_t uMsg, uint32_t uSender, uint32_t uP1 = 0, uint32_t uP2 = 0)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = uSender;
    msg.Param(1) = uP1;
    msg.Param(2) = uP2;
    return msg;
}

// The same actions as in the tests above, but arriving through OnUIMessage: an order button
// carries its code in the first parameter and its value in the second, and a closed window gives
// its own code as sender and its result first.
TEST_F(AIJugadorNavalHumanoTest, MessagesOfTheHudAndItsWindowsReachThePlayer)
{
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    const CBattlePause& pausa = m_pLogica->GetPause();
    humano.SeleccionarSolo(kA);

    // The second parameter is a raw 32-bit word. AEST is sent the integer 1, while AMRA below is
    // sent the bits of a float.
    sUIMsg msg = Ui(CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED,
                    CUIC_PanelOrdenesBarcos::kIDPanel, FourCC("AEST"), 1);
    humano.OnUIMessage(msg);
    EXPECT_TRUE(humano.GetGestorGrupos().GetAutofire(CGestorGruposBase::kGrupoSeleccion, 1));
    msg = Ui(CUIC_PanelOrdenesBarcos::MSG_GAME_PANEL_ORDENES_PRESSED, CUIC_PanelOrdenesBarcos::kIDPanel,
             FourCC("AMRA"), std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()));
    humano.OnUIMessage(msg);
    // A NaN fails every ordered comparison, so a plain clamp to a range would let it through. The
    // stored opening has to stay finite.
    EXPECT_TRUE(std::isfinite(humano.GetGestorGrupos().GetApertura(CGestorGruposBase::kGrupoSeleccion, 0)))
        << "a broken opening is dropped";

    msg = Ui(MSG_KEY_DOWN, FourCC("KEYP"));
    humano.OnUIMessage(msg);
    EXPECT_TRUE(pausa.IsPaused());
    // The same key message a second time lifts the pause, so the key is a toggle.
    humano.OnUIMessage(msg);
    EXPECT_FALSE(pausa.IsPaused());

    msg = Ui(MSG_GAME_CLOSE_DIALOGO, FourCC("VINI"), 128);
    humano.OnUIMessage(msg);
    EXPECT_EQ(humano.GetIdUIStartDlg(), 0u);
    EXPECT_EQ(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning);
    m_pTree->KillProc(pProc);
}
} // namespace

namespace
{
// A tutorial has no accept button to begin the battle, so the player's first Update does it. The
// flag has to be in the service before Jugadores() runs, because the windows are chosen while the
// player starts.
TEST_F(AIJugadorNavalHumanoTest, TutorialBeginsAtTheFirstStepWithoutStartWindowAndScriptsSwitchTheDirector)
{
    svcDatosArranque arranque;
    arranque.m_uFlagTutoriales = svcMapaNaval::kFlagTutorial;
    m_pTree->AddServiceTo<svcDatosArranque>(m_pLogica, &arranque);
    auto* pDirector = new CDirectorFlota(m_pLogica);
    ASSERT_TRUE(pDirector->Start(ParseSbText(".SIN_DEFINICION 0")));
    // Makes sure that the director the map hands out is this one, since the switch is checked on
    // pDirector at the end.
    ASSERT_EQ(m_pLogica->GetMapaNaval().GetDirector(), pDirector);
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    EXPECT_EQ(humano.GetIdUIStartDlg(), 0u);
    EXPECT_EQ(humano.m_Ventanas.size(), 1u) << "the HUD only";
    EXPECT_NE(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning);
    humano.Update();
    EXPECT_EQ(pProc->GetState().state, CAIJugadoresLogicaNavalBaseProc::kRunning);

    // Message 26 switches the director; a parameter of 0 turns it off.
    const sMsg apagar = sMsg::Make(26, 0);
    SendMsg(StrHandle(CAIJugadorNavalHumano::kNombreReceptor), &apagar);
    EXPECT_FALSE(pDirector->IsEnabled());
    m_pTree->KillProc(pProc);
}
} // namespace

namespace
{
// Follows a quick battle from beginning to end: accept, withdraw through the menu, see the
// verdict, close the result window, and only then change from mode NBAT to ENAV.
TEST_F(AIJugadorNavalHumanoTest, AQuickBattleLeftByWithdrawalEndsInTheResultWindowAndThenTheStatistics)
{
    CObjectFactory::RegisterCreator("NAVAL_MODEL_MAIN_UI", &CreateProcOf<CRecordingProc>);
    m_Dir.Write("modos_prueba_naval.sb",
                R"(.MODES [ [ .MODO 'NBAT' .START_PROCS [ [ .NAME "NAVAL_MODEL_MAIN_UI" ] ] ]
                                        [ .MODO 'ENAV' .START_PROCS [ [ .NAME "NAVAL_MODEL_MAIN_UI" ] ] ] ])");
    svcGestorModos modos(nullptr);
    CModoNaval modo;
    svcDatosArranque arranque;
    // This field is what marks the battle as a quick one, and so sends it to the statistics when
    // it closes.
    arranque.m_SPartidaRapida.bSeleccionLocal = true;
    m_pTree->AddServiceTo<svcGestorModos>(m_pLogica, &modos);
    m_pTree->AddServiceTo<IGameMode>(m_pLogica, &modo);
    m_pTree->AddServiceTo<svcDatosArranque>(m_pLogica, &arranque);
    ASSERT_TRUE(modos.Init(StrHandle("modos_prueba_naval.sb"), m_pRoot));
    ASSERT_TRUE(modos.StartMode(FourCC("NBAT"), false));

    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    humano.VentanaCerrada(FourCC("VINI"), 128);
    Pasos(2);
    // The escape menu's withdrawal button.
    humano.TeclaEscape();
    humano.BotonMenu(FourCC("EMOX"));
    // More steps than a withdrawal needs, since AIJugadoresNavalTest sees one settled after a
    // single step. The surplus shows that the proc goes on waiting for the window.
    Pasos(CAIJugadoresLogicaNavalBaseProc::kPasosComprobacion +
          CAIJugadoresLogicaNavalBaseProc::kPasosDecidida);
    ASSERT_NE(humano.GetIdUIResulBtl(), 0u) << "the result window";
    EXPECT_EQ(humano.GetVeredicto(), 3) << "lost by withdrawal";
    EXPECT_FALSE(modos.IsModeRunning(FourCC("ENAV"))) << "until the window is closed";

    humano.VentanaCerrada(FourCC("VRES"), 128);
    // Closing takes five steps: after four the proc is still in kClosing, and the fifth writes the
    // results and leaves.
    Pasos(5);
    EXPECT_TRUE(modos.IsModeRunning(FourCC("ENAV")));
    EXPECT_FALSE(modos.IsModeRunning(FourCC("NBAT")));
    m_pTree->KillProc(pProc);
    // The manager, the mode and the start data are locals registered as services, so the procs are
    // killed while those objects still exist.
    m_pTree->KillAll();
    modos.Clear();
}
} // namespace

namespace
{
TEST_F(AIJugadorNavalHumanoTest, TheNarratorCommentsOnTheFightForThePlayersSideUntilTheVerdict)
{
    // The narrator is one object shared by the whole process, so it is reset before and after the
    // test to keep one battle's ticks and lines out of another.
    CNarrador::ResetForTests(10);
    std::vector<std::string> dichas;
    CNarrador::Get().SetReproductor([&dichas](const char* pszSonido) { dichas.emplace_back(pszSonido); });
    CAIJugadoresLogicaNavalBaseProc* pProc = Jugadores();
    ASSERT_NE(pProc, nullptr);
    CHumanoSinVentanas& humano = Humano(pProc);
    humano.Update();
    humano.Update();
    // Two updates give one tick: the first update does not advance the narrator.
    EXPECT_EQ(CNarrador::Get().GetTicks(), 1u) << "from the second step on";
    // Checked before Beta drifts, so that the strengths the fight is compared with are those of
    // both ships whole.
    EXPECT_TRUE(CNarrador::Get().HasStartingStrengths());
    // The Russian frigate drifts out of the fight: past the opening silence the human's side has all but won.
    m_pB->GetDatos().m_bDeriva = true;
    // Runs until the first tick past the silence. The loop ends only because each pass's Update
    // advances the narrator.
    while (CNarrador::Get().GetTicks() <= CNarrador::Get().GetDuraciones().uSilencioNaval)
        humano.Update();
    // The whole list is compared, so it also proves that nothing was said during the silence.
    EXPECT_EQ(dichas, std::vector<std::string>{"S_NAR_NAVAL_ALMOST_WIN"});

    humano.EndBattle(kAtacante);
    const uint32_t uTicks = CNarrador::Get().GetTicks();
    humano.Update();
    EXPECT_EQ(CNarrador::Get().GetTicks(), uTicks) << "silent once the verdict is shown";
    m_pTree->KillProc(pProc);
    CNarrador::ResetForTests(10);
}
} // namespace

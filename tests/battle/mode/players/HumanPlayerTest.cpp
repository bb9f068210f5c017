// The local human battle player's flow: its interfaces at the start, the deployment and the start of the
// battle, the messages of the victory conditions, the dialogs, the pause, the retreat, the reinforcements
// and the result.
#include "HumanPlayerFixture.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"

#include "app/input/InputEvents.h"
#include "core/text/TextTables.h"

#include "platform/Safeguards.h"

namespace
{
using Humano = CAIJugadorBatallaLocalHumano;

// The empty subclass gives these tests their own suite name while the shared members stay in
// HumanPlayerFixture. Each test drives the player with messages, key events or dialog answers,
// then reads back what was recorded: calls on m_pHud and m_Flujo, the state of m_Condiciones, and
// the player's own m_Log, m_Ventanas and m_Ordenes.
class HumanPlayerTest : public HumanPlayerFixture
{
};

TEST_F(HumanPlayerTest, ALocalBattleRunsTheIntroThenDeploysAndStartsFromTheBox)
{
    CJugadorHumanoPrueba& j = StartPlayer();
    EXPECT_TRUE(j.IsActive());
    EXPECT_TRUE(m_pHud->Called("SetLocalPlayer 1"));
    EXPECT_TRUE(m_pHud->Called("RunIntroScript Game/Escenarios/Muestra/introAtacante.lua"));
    EXPECT_TRUE(m_pHud->Called("TPAU 0"));
    EXPECT_FALSE(m_pHud->m_bDeploying) << "the intro runs first";
    // The vector is compared whole, so the order of opening is part of the check. The indices into
    // m_Ventanas below follow it: 1 is kUICtrlMov and 2 is kUIVentObj.
    EXPECT_EQ(j.OpenNames(), (std::vector<std::string>{Humano::kUIGame, Humano::kUICtrlMov, Humano::kUIVentObj}));
    EXPECT_FALSE(j.m_Ventanas[1].bOculta) << "the camera keys' interface runs below every screen";
    EXPECT_TRUE(j.m_Ventanas[2].bOculta);

    // Message 36 is what moves a local battle from the intro to the deployment; the box and the
    // deploying state both wait for it.
    Message(36); // the HUD relays the skip of the intro
    EXPECT_TRUE(m_pHud->Called("StopIntroScript"));
    EXPECT_TRUE(m_pHud->m_bDeploying);
    ASSERT_TRUE(j.IsOpen(Humano::kUIMBoxDespl));
    EXPECT_EQ(j.m_Log.back(), std::string(Humano::kUIMBoxDespl) + " MBDT LTEXT_UI_BATALLA_MENSAJE_DESPLIEGUE_TROPAS | ");

    Dialog(FourCC("MBDT"), 129);
    EXPECT_TRUE(m_Flujo.m_Calls.empty()) << "only the accepting button starts";
    // Button 128 accepts: the box closes, the deployment ends and the victory timer is enabled
    // with nobody winning. The flow list is compared whole, so a second StartBattle would fail
    // too.
    Dialog(FourCC("MBDT"), 128);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxDespl));
    EXPECT_FALSE(m_pHud->m_bDeploying);
    EXPECT_TRUE(m_Condiciones.m_bTimerEnabled);
    EXPECT_EQ(m_Condiciones.m_GanadorActual, game::svcCondicionesVictoria::kNadie);
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"StartBattle"}));
}

TEST_F(HumanPlayerTest, InANetworkBattleTheBoxDoesNotStartButTheStartButtonDoes)
{
    // Set before StartPlayer because the start itself branches on it: a network battle activates
    // the EJRE button where a local one runs the intro script.
    m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = true;
    CJugadorHumanoPrueba& j = StartPlayer();
    EXPECT_TRUE(m_pHud->Called("EJRE activate"));
    EXPECT_FALSE(m_pHud->Called("RunIntroScript Game/Escenarios/Muestra/introAtacante.lua"));
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxDespl));

    // The network path has three steps: EJRE begins the deployment and opens the box, accepting
    // the box only enables ECRE, and ECRE starts the battle. The deploying state therefore has to
    // outlive the box.
    Dialog(FourCC("EJRE"), 0);
    EXPECT_TRUE(m_pHud->m_bDeploying);
    EXPECT_TRUE(j.IsOpen(Humano::kUIMBoxDespl));
    Dialog(FourCC("MBDT"), 128);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxDespl));
    EXPECT_TRUE(m_pHud->Called("ECRE enable"));
    EXPECT_TRUE(m_Flujo.m_Calls.empty());
    EXPECT_TRUE(m_pHud->m_bDeploying);

    Dialog(FourCC("ECRE"), 0);
    EXPECT_FALSE(m_pHud->m_bDeploying);
    EXPECT_TRUE(m_Condiciones.m_bTimerEnabled);
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"StartBattle"}));
}

TEST_F(HumanPlayerTest, ATutorialOpensNoDeploymentBoxAndAMissingIntroOpensItAtOnce)
{
    m_pDatos->m_uFlagTutoriales = 1;
    StartPlayer();
    EXPECT_FALSE(m_pJugador->IsOpen(Humano::kUIMBoxDespl));
    EXPECT_FALSE(m_pHud->m_bDeploying);
    // Keeps the next check from passing for nothing: any_of over an empty list is false whatever
    // the player did.
    EXPECT_TRUE(m_pHud->m_Calls.size() >= 1);
    // rfind with position 0 can match only at the start, so this is a prefix test that catches the
    // script call with any file name.
    EXPECT_FALSE(std::any_of(m_pHud->m_Calls.begin(), m_pHud->m_Calls.end(),
                             [](const std::string& c) { return c.rfind("RunIntroScript", 0) == 0; }));
    // Calling the pair by hand gives the second half a fresh fixture. gtest still runs its own
    // TearDown at the end, so set-ups and tear-downs stay balanced. Fields have to be set after
    // SetUp and before StartPlayer.
    TearDown();
    SetUp();
    // The HUD still records the request, but the intro does not start, so the player deploys at
    // once without waiting for message 36.
    m_pHud->m_bIntroStarts = false;
    m_pDatos->hIntroAtacante = StrHandle("otra.lua");
    CJugadorHumanoPrueba& j = StartPlayer();
    EXPECT_TRUE(m_pHud->Called("RunIntroScript Game/Escenarios/Muestra/otra.lua"));
    EXPECT_TRUE(m_pHud->m_bDeploying);
    EXPECT_TRUE(j.IsOpen(Humano::kUIMBoxDespl));
}

// One call of IntroFileName and its result; an empty expected string means that the name is
// refused.
struct IntroCase
{
    const char* name;
    const char* path;
    const char* startup;
    bool bAtacante;
    const char* expected;
};

class IntroFile : public ::testing::TestWithParam<IntroCase>
{
};

TEST_P(IntroFile, FollowsTheNameRuleAndStaysInTheDataTree)
{
    const IntroCase& c = GetParam();
    EXPECT_EQ(Humano::IntroFileName(c.path, c.startup, c.bAtacante), c.expected);
}

// An empty name gives the side's default file. A name without a separator is appended to the path,
// with a slash added only if the path lacks one: "Esc/Muestra/" does not end up with two. A name
// containing either kind of slash replaces the path altogether. A ".." component is refused even
// where the result would stay inside, as in "a/../b.lua", while "b..c.lua" passes because its dots
// are only part of a name. Absolute and drive paths are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntroFile,
    ::testing::Values(IntroCase{"AttackerDefault", "Esc/Muestra", "", true, "Esc/Muestra/introAtacante.lua"},
                      IntroCase{"DefenderDefault", "Esc/Muestra/", "", false, "Esc/Muestra/introDefensor.lua"},
                      IntroCase{"PlainNameAppended", "Esc\\Muestra", "mia.lua", true, "Esc\\Muestra/mia.lua"},
                      IntroCase{"FolderReplacesThePath", "Esc/Muestra", "Otro/intro.lua", true, "Otro/intro.lua"},
                      IntroCase{"BackslashFolder", "Esc/Muestra", "Otro\\intro.lua", false, "Otro\\intro.lua"},
                      IntroCase{"ClimbingOutIsRefused", "Esc/Muestra", "../../secreto.lua", true, ""},
                      IntroCase{"ClimbingInsideIsRefused", "Esc", "a/../b.lua", true, ""},
                      IntroCase{"AbsoluteIsRefused", "Esc", "/etc/intro.lua", true, ""},
                      IntroCase{"DriveIsRefused", "Esc", "C:\\intro.lua", true, ""},
                      IntroCase{"DotsInANameAreFine", "Esc", "a/b..c.lua", true, "a/b..c.lua"}),
    CaseName<IntroCase>);

TEST_F(HumanPlayerTest, AnIntroNameLeavingTheDataTreeRunsNothingAndDeploys)
{
    // A refused name must not stall the battle: the start takes the same way out as an intro that
    // cannot run and opens the deployment box at once.
    m_pDatos->hIntroAtacante = StrHandle("../../x.lua");
    CJugadorHumanoPrueba& j = StartPlayer();
    EXPECT_FALSE(std::any_of(m_pHud->m_Calls.begin(), m_pHud->m_Calls.end(),
                             [](const std::string& c) { return c.rfind("RunIntroScript", 0) == 0; }));
    EXPECT_TRUE(j.IsOpen(Humano::kUIMBoxDespl));
}

TEST_F(HumanPlayerTest, ZoneMessagesAreCheckedAndSpeak)
{
    PlayingPlayer();
    // Message 22 carries the index of the area and the side that held it before, with 3 for
    // nobody. There are two areas, so 0 and 1 are the valid indices.
    Message(22, 2, 3); // the index equal to the number of areas
    Message(22, static_cast<MsgParam>(-1), 3);
    EXPECT_TRUE(HudNumbers().empty());
    EXPECT_FALSE(m_pJugador->IsOpen(Humano::kUIMBoxZona));

    // The new owner goes into the area before the message is sent, because the message names only
    // the former one; the player reads the present owner from the area to choose between its own
    // text and the enemy's.
    Area(1).m_Bando = 1; // taken by this player's side from nobody
    Message(22, 1, 3);
    EXPECT_TRUE(m_pJugador->IsOpen(Humano::kUIMBoxZona));
    // Exactly one entry also proves that the two bad indices above left nothing behind.
    ASSERT_EQ(HudNumbers(), (std::vector<uint32_t>{31}));
    EXPECT_EQ(m_pHud->m_MessageTexts.back(), "LTEXT_UI_BATALLA_HE_OCUPADO_ZONA");
    EXPECT_EQ(m_pHud->m_MessageNations.back(), "JUG_FRANCIA");
    Area(0).m_Bando = 0; // taken by the enemy from nobody
    Message(22, 0, 3);
    EXPECT_EQ(m_pHud->m_MessageTexts.back(), "LTEXT_UI_BATALLA_ZONA_OCUPADA");
    Message(22, 0, 3); // no repeat delay for zone lines
    EXPECT_EQ(m_Narrador, (std::vector<std::string>{"S_NAR_BATTLE_OBJ_TAKEN", "S_NAR_BATTLE_ENEMY_OBJ_TAKEN",
                                                    "S_NAR_BATTLE_ENEMY_OBJ_TAKEN"}));
    // With a former owner the narrator may use either line, so the check accepts both rather than
    // depend on the choice.
    Message(22, 0, 1); // held before: either line of the enemy's
    EXPECT_TRUE(m_Narrador.back() == "S_NAR_BATTLE_ENEMY_OBJ_TAKEN" || m_Narrador.back() == "S_NAR_BATTLE_OBJ_LOST");

    // Ending the battle opens the result window; from then on the count of HUD messages must not
    // grow.
    m_pJugador->OnBattleEnd(kAtacante);
    const size_t n = m_pHud->m_Messages.size();
    Message(22, 0, 3);
    EXPECT_EQ(m_pHud->m_Messages.size(), n) << "ignored while the result window is open";
}

struct SideTextCase
{
    // The message sent to the player.
    uint32_t uMsg;
    // The side the local player takes, which decides between the own and the enemy text.
    uint32_t uJugador;
    const char* expected; ///< "" for none
};

TEST_F(HumanPlayerTest, CountdownAndObjectiveMessagesShowOwnOrEnemyTexts)
{
    // Odd numbers from 23 to 27 are about the attacker and even ones from 24 to 28 about the
    // defender. The sudden death messages are shown with an own or an enemy text, but lost
    // objectives are told only to the side that lost them: 28 is silent for the attacker and shown
    // to the defender. 40 shows nothing.
    const SideTextCase cases[] = {
        {23, kAtacante, "LTEXT_OBJETIVOS_MUERTESUBITA_PROPIA"},
        {24, kAtacante, "LTEXT_OBJETIVOS_MUERTESUBITA_ENEMIGO"},
        {25, kDefensor, "LTEXT_OBJETIVOS_MUERTESUBITA_STOP_ENEMIGO"},
        {26, kDefensor, "LTEXT_OBJETIVOS_MUERTESUBITA_STOP_PROPIA"},
        {27, kAtacante, "LTEXT_OBJETIVOS_PERDIDOS"},
        {28, kAtacante, ""},
        {28, kDefensor, "LTEXT_OBJETIVOS_PERDIDOS"},
        {40, kAtacante, ""},
    };
    for (const SideTextCase& c : cases)
    {
        // A fresh fixture for each case, so that index 0 of the recorded texts and nations belongs
        // to this message and not to an earlier one.
        TearDown();
        SetUp();
        StartPlayer(c.uJugador);
        Message(c.uMsg);
        if (c.expected[0] == '\0')
        {
            EXPECT_TRUE(HudNumbers().empty()) << c.uMsg;
            continue;
        }
        ASSERT_EQ(HudNumbers(), (std::vector<uint32_t>{31})) << c.uMsg;
        EXPECT_EQ(m_pHud->m_MessageTexts[0], c.expected) << c.uMsg;
        // The nation of the first player of the side the message is about.
        const bool bAtacante = c.uMsg % 2 == 1;
        // The nation follows the side concerned, not the viewer: 25 % 2 is 1, so the defender sees
        // JUG_FRANCIA beside the enemy text.
        EXPECT_EQ(m_pHud->m_MessageNations[0], bAtacante ? "JUG_FRANCIA" : "JUG_ESPANYA") << c.uMsg;
    }
}

TEST_F(HumanPlayerTest, SelectionAndLocalOrderMessagesAndNothingWhileSuspended)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    // The last argument of message 15 is the mode: 0 adds the troop to the selection and 2 takes
    // it out. Adding 3 and 4 and then removing 4 leaves {3}, which the unknown troop and the
    // unknown mode must not change.
    Message(15, 3, 0);
    Message(15, 4, 0);
    EXPECT_EQ(j.GetGestorGrupos().GetGroupSize(CGestorGruposBase::kGrupoSeleccion), 2u);
    Message(15, 4, 2);
    Message(15, 99, 0); // no such troop
    Message(15, 5, 9);  // no such mode
    EXPECT_EQ(j.GetGestorGrupos().GetGroup(CGestorGruposBase::kGrupoSeleccion), (std::vector<uint32_t>{3}));
    // Message 16 becomes the local order 46. The 7 goes through unchanged, while the 5 arrives as
    // 1.
    Message(16, 7, 5);
    ASSERT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{46}));
    EXPECT_EQ(j.m_Ordenes[0].m_P1, 7u);
    EXPECT_EQ(j.m_Ordenes[0].m_P2, 1u);
    Message(14);
    EXPECT_EQ(j.GetGestorGrupos().GetGroupSize(CGestorGruposBase::kGrupoSeleccion), 0u);

    // A suspended player ignores both kinds of message: the selection stays empty and the only
    // order is the one given before.
    j.Suspend();
    Message(15, 3, 0);
    Message(16, 7, 0);
    EXPECT_EQ(j.GetGestorGrupos().GetGroupSize(CGestorGruposBase::kGrupoSeleccion), 0u);
    EXPECT_EQ(j.m_Ordenes.size(), 1u);
}

TEST_F(HumanPlayerTest, RetreatIsRefusedUnlessTheCampaignOrARunningNetworkGameAllowsIt)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    // With the campaign flag off and no network game, the request ends in HUD message 30 and no
    // box.
    m_Estado.m_Escenario.infoEscenarioBatalla.bRetiradaAtacantePosible = false;
    sUIMsg reti;
    reti.uMsg = MSG_GAME_BUTTON_RELEASE;
    reti.uSender = FourCC("RETI");
    j.OnUIMessage(reti);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxRetirada));
    ASSERT_EQ(HudNumbers(), (std::vector<uint32_t>{30}));
    EXPECT_EQ(m_pHud->m_MessageTexts[0], "LTEXT_UI_RETIRADA_IMPOSIBLE");
    Dialog(FourCC("MBRE"), 128); // an answer to a box that never opened
    EXPECT_TRUE(m_Flujo.m_Calls.empty());

    // The campaign flag is still false here; the network battle with its lockstep running is what
    // lets the box open.
    m_Estado.m_Escenario.infoEscenarioBatalla.bEnRed = true;
    j.m_bLockstep = true;
    j.OnUIMessage(reti);
    ASSERT_TRUE(j.IsOpen(Humano::kUIMBoxRetirada));
    EXPECT_EQ(j.m_Log.back(), std::string(Humano::kUIMBoxRetirada) + " MBRE LTEXT_UI_BATALLA_MENSAJE_RETIRADA | ");
    j.OnUIMessage(reti); // already open: nothing
    // The three interfaces of the start plus one box. A second box for the repeated request would
    // make five.
    EXPECT_EQ(j.OpenNames().size(), 4u);

    // Declining closes the box without retreating. It has to be opened again before the next
    // answer, since an answer without an open box is ignored.
    Dialog(FourCC("MBRE"), 129);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBoxRetirada));
    EXPECT_TRUE(m_Flujo.m_Calls.empty());
    j.OnUIMessage(reti);
    Dialog(FourCC("MBRE"), 128);
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"Retreat 1"}));
}

TEST_F(HumanPlayerTest, TheResultReportsWinRetreatOrLossAndTheTimeLimit)
{
    struct Case
    {
        uint32_t uGanador;
        uint32_t uResultado;
        bool bTiempo;
        const char* expected;
    };
    // The code after VRES is 1 for a win, 2 for a loss and 3 for a retreat, whichever side
    // retreated. The spaces in the strings count, because the log line is compared whole.
    const Case cases[] = {
        {kAtacante, sEscenarioBatalla::RESULTADO_GANA_ATACANTE, false, "VRES 1 "},
        {kDefensor, sEscenarioBatalla::RESULTADO_RETIRADA_ATACANTE, false, "VRES 3 "},
        {kDefensor, sEscenarioBatalla::RESULTADO_RETIRADA_DEFENSOR, false, "VRES 3 "},
        {kDefensor, sEscenarioBatalla::RESULTADO_GANA_DEFENSOR, true, "VRES 2  time"},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        CJugadorHumanoPrueba& j = PlayingPlayer();
        m_Estado.m_Escenario.resultadoBatalla = c.uResultado;
        // The time limit is reported when the timer is counting and the elapsed 100 ticks reach
        // the total of 100. The other cases have the same elapsed ticks but a total of 0 and no
        // counting.
        m_Condiciones.m_bTimerCounting = c.bTiempo;
        m_Condiciones.m_uTicsTotal = c.bTiempo ? 100 : 0;
        m_Condiciones.m_uTicsElapsed = 100;
        j.OnBattleEnd(c.uGanador);
        // The game and camera interfaces have to be gone by the time the exclusive result window
        // is up.
        EXPECT_FALSE(j.IsOpen(Humano::kUIGame));
        EXPECT_FALSE(j.IsOpen(Humano::kUICtrlMov));
        ASSERT_TRUE(j.IsOpen(Humano::kUIResulBtl));
        EXPECT_TRUE(j.m_Ventanas.back().bExclusiva);
        EXPECT_EQ(j.m_Log.back(), std::string(Humano::kUIResulBtl) + " " + c.expected) << c.uResultado;
        Dialog(FourCC("VRES"), 128);
        EXPECT_FALSE(j.IsOpen(Humano::kUIResulBtl));
        EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"EndBattle"}));
    }
}

TEST_F(HumanPlayerTest, DialogResults)
{
    struct Case
    {
        const char* name;
        uint32_t uSender;
        uint32_t uBoton;
        const char* flujo; ///< the flow call expected, "" none
    };
    // DISC, PDRP and SEED cause a retreat with button 0 and without a window having been opened in
    // the test, unlike MBRE, which needs its box open. The other answers must not reach the flow.
    const Case cases[] = {
        {"disconnection", FourCC("DISC"), 0, "Retreat 1"}, {"drop", FourCC("PDRP"), 0, "Retreat 1"},
        {"sync", FourCC("SEED"), 0, "Retreat 1"},          {"zone box", FourCC("MBZO"), 128, ""},
        {"unknown", FourCC("XXXX"), 128, ""},              {"result refused", FourCC("VRES"), 129, ""},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        PlayingPlayer();
        Dialog(c.uSender, c.uBoton);
        // An empty call list is turned into "", so one comparison covers both the cases with a
        // call and those without.
        EXPECT_EQ(m_Flujo.m_Calls.empty() ? std::string() : m_Flujo.m_Calls[0], c.flujo) << c.name;
    }
}

TEST_F(HumanPlayerTest, LeavingATutorialLaunchesAQuickBattleOrEndsIt)
{
    m_pDatos->m_uFlagTutoriales = 1;
    CJugadorHumanoPrueba& j = StartPlayer();
    sUIMsg esc;
    esc.uMsg = MSG_KEY_UP;
    esc.uSender = FourCC("MESC");
    j.OnUIMessage(esc);
    EXPECT_EQ(j.m_Log.back(), "MB ZATU LTEXT_UI_MB_SALIRTUTORIAL_TITLE buttons " + std::to_string(0xC0000004u))
        << "the Yes that leaves the tutorial and the No that stays";
    // In a tutorial the escape key asks about leaving instead of opening the game menu.
    EXPECT_FALSE(j.IsOpen(Humano::kUIGameMenu));
    // 128 keeps the player in the tutorial, so nothing reaches the flow; 130 leaves it.
    Dialog(FourCC("ZATU"), 128);
    EXPECT_TRUE(m_Flujo.m_Calls.empty());
    Dialog(FourCC("ZATU"), 130);
    EXPECT_EQ(m_Flujo.m_Calls, (std::vector<std::string>{"EndBattle"}));
    // The flag is changed without a restart, which shows that it is read when the answer comes.
    // With 3 the answer launches a quick battle, and the flow keeps its single EndBattle from
    // before.
    m_pDatos->m_uFlagTutoriales = 3;
    Dialog(FourCC("ZATU"), 130);
    EXPECT_EQ(j.m_Log.back(), "quick battle");
    EXPECT_EQ(m_Flujo.m_Calls.size(), 1u);
}

TEST_F(HumanPlayerTest, AReinforcementArrivesWithTheCommandersNameAsAnArgument)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    sUIMsg refu;
    refu.uMsg = MSG_GAME_BUTTON_RELEASE;
    refu.uSender = FourCC("BARC");
    // The sender is the bar, BARC; parameter 1 tells which of its buttons was released.
    refu.Param(1) = FourCC("REFU");
    j.OnUIMessage(refu);
    ASSERT_TRUE(j.IsOpen(Humano::kUIVentSelRef));
    EXPECT_TRUE(j.m_Ventanas.back().bExclusiva);
    // Accepting with no army chosen closes the window but gives no order.
    Dialog(FourCC("VREF"), 128); // nothing chosen
    EXPECT_FALSE(j.IsOpen(Humano::kUIVentSelRef));
    EXPECT_TRUE(j.m_Ordenes.empty());

    // The commander's name holds directives: they are text, not a template.
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    // The search path has to be added first, as the table's file is named relative to it.
    ASSERT_TRUE(TextTableInit(1, "texto/DefText.sb"));
    j.m_hMando = StrHandle("Mando %s %d %n");
    j.OnUIMessage(refu);
    // The choice is made while the window is open and read when it is accepted: order 44 then
    // carries the side in m_P1 and the army, 42, in m_P5. The two entries of m_Refuerzo give the
    // "reinforcement of 2" in the log.
    j.m_uEjercitoElegido = 42;
    j.m_Refuerzo = {8, 9};
    Dialog(FourCC("VREF"), 128);
    ASSERT_EQ(j.OrderNumbers(), (std::vector<uint32_t>{44}));
    EXPECT_EQ(j.m_Ordenes[0].m_P1, kAtacante);
    EXPECT_EQ(j.m_Ordenes[0].m_P5, 42u);
    EXPECT_EQ(HudNumbers(), (std::vector<uint32_t>{20}));
    EXPECT_TRUE(j.IsOpen(Humano::kUIMBox));
    EXPECT_NE(std::find(j.m_Log.begin(), j.m_Log.end(), "reinforcement of 2"), j.m_Log.end());
    EXPECT_EQ(j.m_Log.back(), std::string(Humano::kUIMBox) +
                                  " MBXB The army of Mando %s %d %n arrives to reinforce us. | ");
    // The text table and the search paths are global, so both are undone here to keep them from
    // reaching other tests.
    TextTableShutdown();
    UnmountAll();
    Dialog(FourCC("MBXB"), 128);
    EXPECT_FALSE(j.IsOpen(Humano::kUIMBox));
    EXPECT_TRUE(m_pHud->Called("ShowPanels 1"));
}

TEST_F(HumanPlayerTest, PauseKeyAndMenu)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    sUIMsg keyp;
    keyp.uMsg = MSG_KEY_DOWN;
    keyp.uSender = FourCC("KEYP");
    // The same key toggles: the first press pauses and disables BARC, the second resumes and
    // enables it.
    j.OnUIMessage(keyp);
    EXPECT_TRUE(m_Pausa.IsPaused());
    EXPECT_TRUE(m_pHud->Called("TPAU 1"));
    EXPECT_TRUE(m_pHud->Called("BARC disable"));
    j.OnUIMessage(keyp);
    EXPECT_FALSE(m_Pausa.IsPaused());
    EXPECT_TRUE(m_pHud->Called("BARC enable"));

    sUIMsg besc;
    besc.uMsg = MSG_GAME_BUTTON_RELEASE;
    besc.uSender = FourCC("BESC");
    // Opening the menu pauses the battle by itself and closes the popups.
    j.OnUIMessage(besc);
    ASSERT_TRUE(j.IsOpen(Humano::kUIGameMenu));
    EXPECT_TRUE(m_Pausa.IsPaused());
    EXPECT_TRUE(m_pHud->Called("ClosePopups"));
    sUIMsg emox;
    emox.uMsg = MSG_GAME_BUTTON_RELEASE;
    emox.uSender = FourCC("EMOX"); // passes the pause: the menu is open
    // One button does three things: it closes the menu, lifts the pause the menu had set and opens
    // the retreat box.
    j.OnUIMessage(emox);
    EXPECT_FALSE(j.IsOpen(Humano::kUIGameMenu));
    EXPECT_FALSE(m_Pausa.IsPaused());
    EXPECT_TRUE(j.IsOpen(Humano::kUIMBoxRetirada));

    m_pHud->m_bDeploying = true;
    j.OnUIMessage(keyp);
    EXPECT_FALSE(m_Pausa.IsPaused()) << "no pause while deploying";
}

TEST_F(HumanPlayerTest, StopClosesEveryInterfaceAndAFailedRegistrationFails)
{
    CJugadorHumanoPrueba& j = PlayingPlayer();
    j.Stop();
    EXPECT_TRUE(j.OpenNames().empty());
    EXPECT_FALSE(j.IsActive());
    // A second player cannot take the receiver's name: its start fails and closes what it opened.
    CJugadorHumanoPrueba& otro = StartPlayer(kAtacante, false);
    EXPECT_FALSE(otro.IsActive());
    // m_Ventanas keeps closed windows as well. Being non-empty shows that the failed start had
    // opened interfaces, and the empty OpenNames that it closed them again.
    EXPECT_FALSE(otro.m_Ventanas.empty());
    EXPECT_TRUE(otro.OpenNames().empty());
}

TEST_F(HumanPlayerTest, UpdateLetsTheNarratorSpeakOnlyInTheBattle)
{
    CJugadorHumanoPrueba& j = StartPlayer();
    // Annihilation objectives are not set: with no troops nothing holds but the ticks advance.
    m_pHud->m_bIntro = true;
    j.Update();
    EXPECT_EQ(CNarrador::Get().GetTicks(), 1u);
    // While paused, Update must not advance the narrator's ticks, so the count stays at the 1
    // reached by the first call.
    m_Pausa.SetPaused(true);
    j.Update();
    EXPECT_EQ(CNarrador::Get().GetTicks(), 1u);
}
} // namespace

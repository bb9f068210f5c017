// The land battle's script manager and its sequencer: the name taken first, the tutorial troop keys, the
// troop orders, the screen switches, the animations, the battle handlers, relative camera paths, narration
// and the end that gives the battle back, and scripts that call everything with bad arguments.
#include "ScriptManagerFixture.h"
#include "core/procs/SystemRegistry.h"
#include "render/scene/AnimController.h"
#include "support/CaseNames.h"
#include "ui/widgets/scripting/LuaEventoBatalla.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"

extern "C"
{
#include <lua.h>
}

#include <cmath>
#include <numbers>

namespace
{
/// Troops in list order: 7 attacking line infantry (key 0), 8 attacking cavalry (1), 9 defending line
/// infantry, 12 attacking guns (2).
void AddTroops(CFakeBattleWorld& world)
{
    // The IDs differ from the keys on purpose, so a function that passes a key where an ID belongs
    // is caught: key 1 is troop 8, and key 2 is troop 12.
    const struct
    {
        uint32_t uID, uBando, uTipo, uClase;
    } kTroops[] = {{7, 1, 1, 0}, {8, 1, 2, 1}, {9, 0, 1, 0}, {12, 1, 256, 2}};
    for (const auto& t : kTroops)
    {
        SFakeTroop& troop = world.AddTroop(t.uID, 20, t.uClase);
        troop.view.uBando = t.uBando;
        troop.view.uTipo = t.uTipo;
        // Each troop gets its own place, derived from its ID: troop 7 stands at x 700, z 50, which
        // the camera test looks for.
        troop.view.pos[0] = static_cast<float>(t.uID) * 100.0f;
        troop.view.pos[2] = 50.0f;
    }
}

sMsg Event(uint32_t uMsg, MsgParam p1, MsgParam p2 = 0, MsgParam p3 = 0)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    msg.m_P2 = p2;
    msg.m_P3 = p3;
    return msg;
}

sMsg Moved(uint32_t uMsg, uint32_t uTropa, float fX, float fZ)
{
    // The parameters are integers, so the coordinates travel through MsgParamFromFloat. The first
    // parameter is the troop's ID, not its tutorial key.
    return Event(uMsg, uTropa, MsgParamFromFloat(fX), MsgParamFromFloat(fZ));
}
} // namespace

// Puts the four troops into the fake world and gives the sequencer a fake screen. Orders to troops
// are then read from m_World.m_Orders, while screen calls and messages to receivers share m_Log,
// which also shows their order among each other.
class BattleLuaManagerTest : public ScriptManagerFixture
{
protected:
    void SetUp() override
    {
        ScriptManagerFixture::SetUp();
        AddTroops(m_World);
        m_pSequencer = Make<CUI_LUABattleSequencer>("UI_GAME_BATTLE_SEQUENCER");
        ASSERT_NE(m_pSequencer, nullptr);
        m_pSequencer->SetScreen(&m_Screen);
    }
    bool Load(const std::string& text)
    {
        // An empty text is enough for most tests: loading registers the functions, and the calls
        // are then made from Eval.
        Write("s.lua", text);
        return m_pSequencer->InitLua("s.lua");
    }

    CUI_LUABattleSequencer* m_pSequencer = nullptr;
};

TEST_F(BattleLuaManagerTest, InitTakesTheNameFirstAndRegistersNothingWithoutIt)
{
    {
        // Holds the name that the manager needs. The inner block ends its life, so the name is
        // free again for the attempts below.
        CRecordingReceiver other("LUAManagerTutorial", &m_Log);
        ASSERT_TRUE(other.m_bRegistered);
        EXPECT_FALSE(Load("ran = true"));
        // The script didn't run and no function was registered, so a failed start leaves the Lua
        // state as it was.
        EXPECT_EQ(Eval("ran, max, goTropa, comenzar_batalla"), "nil nil nil nil");
    }
    EXPECT_FALSE(m_pSequencer->InitLua("absent.lua"));
    // The name was free this time, but a missing file must leave no functions behind either.
    EXPECT_EQ(Eval("max, goTropa"), "nil nil");
    // Scripts stay in the data tree, named with either separator.
    EXPECT_FALSE(m_pSequencer->InitLua("../s.lua"));
    // Written with a slash and a small t, and asked for with a backslash and other capitals, so
    // neither may matter in the lookup.
    Write("Secuencias/t.lua", "ran = true");
    ASSERT_TRUE(m_pSequencer->InitLua("secuencias\\T.lua"));
    EXPECT_EQ(Eval("ran"), "true");

    ASSERT_TRUE(Load("ran = true"));
    // Scripts use these globals in place of numbers, and the numbers must equal those of the
    // messages sent to the manager, as the handler cases below use them.
    EXPECT_EQ(
        Eval("tipo_mensaje_tropa_movida, tipo_mensaje_orden_mov, tipo_mensaje_orden_apostar, "
             "tipo_mensaje_orden_atacaradist, tipo_mensaje_tropas_seleccionadas, tipo_mensaje_generico"),
        "6 7 8 9 77778 1");
    EXPECT_EQ(Eval("type(max), type(crearCirculo3D), type(estado_defecto_secuencia), type(comenzar_batalla)"),
              "function function function function");
    // The host keeps the counts: a switch takes no argument.
    EXPECT_EQ(Eval("muestra_minimapa(1)"), "error");
    EXPECT_TRUE(m_Log.empty());
    // Events reach the manager under the name.
    Run("on_event('heard', tipo_mensaje_tropas_seleccionadas) heard = function() done = 1 end");
    const sMsg selected = Event(LUA_EVENTO_TROPAS_SELECCIONADAS, 0);
    SendMsg(StrHandle("LUAManagerTutorial"), &selected);
    EXPECT_EQ(Eval("done"), "1");
}

TEST_F(BattleLuaManagerTest, TutorialKeysNameTheFirstTroopThatFits)
{
    const struct
    {
        // An answer of 0 means no troop. Keys 3 and 4 find none among these four, and 5 and
        // 0xFFFFFFFF are not keys at all.
        uint32_t uKey;
        uint32_t uTropa;
    } kCases[] = {{0, 7}, {1, 8}, {2, 12}, {3, 0}, {4, 0}, {10, 7}, {11, 12}, {5, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : kCases)
        EXPECT_EQ(m_World.FindTutorialTroop(c.uKey), c.uTropa) << "key " << c.uKey;
    // Key 10 takes either side: with the attacker gone, the defender.
    m_World.Remove(7);
    EXPECT_EQ(m_World.FindTutorialTroop(10), 9u);
    // Key 0 wants an attacker, so the defending line infantry, troop 9, doesn't take the place of
    // the one removed.
    EXPECT_EQ(m_World.FindTutorialTroop(0), 0u);
}

// One script call and the single order it should leave in the world, as text.
struct SOrderCase
{
    const char* pszCase;
    const char* pszCall;
    const char* pszOrder; ///< "" for none
};

class BattleOrderTest : public BattleLuaManagerTest, public ::testing::WithParamInterface<SOrderCase>
{
};

TEST_P(BattleOrderTest, ReachesTheKeysTroopAsTheScriptMeantIt)
{
    ASSERT_TRUE(Load(""));
    // Bad arguments must end quietly with no order; a Lua error would stop the script that made
    // the call.
    EXPECT_NE(Eval(GetParam().pszCall), "error");
    const std::string expected = GetParam().pszOrder;
    if (expected.empty())
        EXPECT_TRUE(m_World.m_Orders.empty()) << m_World.m_Orders.front();
    else
        EXPECT_EQ(m_World.m_Orders, std::vector<std::string>{expected});
}

// Orders that start with "ai" give the kind, the troop's ID, x, z and whether it runs; kind 13
// adds a heading. Headings go in as degrees and come out as radians: 90 becomes 1.5708. The two
// functions treat text differently: goTropa reads a text coordinate as 0 and still sends the
// order, while teleportTropa sends none for a text x.
INSTANTIATE_TEST_SUITE_P(
    Orders, BattleOrderTest,
    ::testing::Values(
        SOrderCase{"GoWalks", "goTropa(0, 10, 20)", "ai 12 7 10 20 0"},
        SOrderCase{"GoRuns", "goTropa(0, 10, 20, 1)", "ai 12 7 10 20 1"},
        SOrderCase{"GoZeroRunWalks", "goTropa(1, 10, 20, 0)", "ai 12 8 10 20 0"},
        SOrderCase{"GoWithHeading", "goTropa(0, 10, 20, 1, 90)", "ai 13 7 10 20 1 1.5708"},
        SOrderCase{"GoTextHeadingIsZero", "goTropa(0, 10, 20, 1, 'n')", "ai 13 7 10 20 1 0"},
        SOrderCase{"GoTextCoordinatesAreZero", "goTropa(0, 'x', 20)", "ai 12 7 0 20 0"},
        SOrderCase{"GoNoTroop", "goTropa(3, 10, 20)", ""},
        SOrderCase{"GoTextKey", "goTropa('a', 10, 20)", ""}, SOrderCase{"GoTooFew", "goTropa(0, 10)", ""},
        SOrderCase{"TeleportWithHeading", "teleportTropa(0, 10, 20, 180)", "goto 7 10 20 heading 3.1416"},
        SOrderCase{"TeleportWithoutHeading", "teleportTropa(11, 10, 20)", "goto 12 10 20 no-heading"},
        SOrderCase{"TeleportTextHeading", "teleportTropa(0, 10, 20, 'x')", "goto 7 10 20 heading 0"},
        SOrderCase{"TeleportTextX", "teleportTropa(0, 'x', 20)", ""},
        SOrderCase{"TeleportTooFew", "teleportTropa(0, 10)", ""}),
    SCaseNameFromPsz());

TEST_F(BattleLuaManagerTest, SelectionAndCameraFollowTheKeyAndDoNothingWithout)
{
    ASSERT_TRUE(Load(""));
    Receive("AIJugadorBatallaLocalHumano");
    // Key 1 selects troop 8 with message 15. Key 3 has no troop and the third call has no key, so
    // both send nothing. The last call ignores its arguments and sends message 14.
    Eval("selectTropa(1), selectTropa(3), selectTropa(), unselectAllTropas(5, 'x')");
    EXPECT_EQ(m_Log, (std::vector<std::string>{"AIJugadorBatallaLocalHumano 15 8 0 0 0 0",
                                               "AIJugadorBatallaLocalHumano 14 0 0 0 0 0"}));
    Eval("moverCamaraATropa()");
    EXPECT_FALSE(m_pCamera->IsGoTo());
    // A text key is read as 0 here, so the camera goes to troop 7, while a call with no argument
    // does nothing. In goTropa a text key finds no troop.
    Eval("moverCamaraATropa('x')");
    ASSERT_TRUE(m_pCamera->IsGoTo());
    // The camera takes the travel's time from its length.
    const auto& target = m_pCamera->GetGrxCamera()->GetData().goToTarget;
    EXPECT_EQ(target.target.x, 700.0f);
    // The target's second coordinate is the troop's z, 50, not its height.
    EXPECT_EQ(target.target.y, 50.0f);
}

TEST_F(BattleLuaManagerTest, SwitchesReachTheScreenInOrder)
{
    ASSERT_TRUE(Load(""));
    // Each case lists the screen calls in the order they must come. The switches for troop
    // movement and selection are there so that scripts can call them, and they reach nothing on
    // the screen.
    const struct
    {
        const char* pszCall;
        std::vector<std::string> calls;
    } kCases[] = {
        {"oculta_tropas()", {"hide friends", "hide enemies"}},
        {"muestra_tropas()", {"show friends", "show enemies"}},
        {"oculta_tropas_enemigas() muestra_tropas_enemigas()", {"hide enemies", "show enemies"}},
        {"oculta_tropas_amigas() muestra_tropas_amigas()", {"hide friends", "show friends"}},
        {"oculta_ui_batalla() muestra_ui_batalla()", {"hide controls", "show controls"}},
        {"oculta_minimapa() muestra_minimapa()", {"hide minimap", "show minimap"}},
        {"oculta_barra_jugadores() muestra_barra_jugadores()", {"hide players-bar", "show players-bar"}},
        {"activa_movimiento_tropas() desactiva_movimiento_tropas_por_ui() permitirSeleccionTropas(1)", {}},
        {"estado_defecto_secuencia()",
         {"hide side 1", "hide side 0", "hide controls", "hide minimap", "hide players-bar"}},
    };
    for (const auto& c : kCases)
    {
        m_Log.clear();
        // Eval takes an expression and these cases hold whole statements, so they are wrapped in a
        // function that is called on the spot.
        Eval(std::string("(function() ") + c.pszCall + " end)()");
        EXPECT_EQ(m_Log, c.calls) << c.pszCall;
    }
}

TEST_F(BattleLuaManagerTest, CirclesPassToTheScreenWhichKeepsTheFirstOfAnIdentifier)
{
    ASSERT_TRUE(Load(""));
    // The identifier 4.7 is cut to 4, so the second call repeats it and is ignored. The third has
    // too few arguments, the fourth a text where x belongs, and removing the unknown 9 changes
    // nothing.
    Eval("crearCirculo3D(4.7, 10, 20, 300), crearCirculo3D(4, 1, 2, 3), crearCirculo3D(5, 1, 2), "
         "crearCirculo3D(6, 'x', 2, 3), borraCirculo3D(9)");
    ASSERT_EQ(m_Screen.m_Circles.size(), 1u);
    EXPECT_EQ(m_Screen.m_Circles[0].uID, 4u);
    EXPECT_EQ(m_Screen.m_Circles[0].fX, 10.0f);
    EXPECT_EQ(m_Screen.m_Circles[0].fRadius, 300.0f);
    // A text or missing identifier must not be taken for some circle's number; the one circle
    // stays.
    Eval("borraCirculo3D('x'), borraCirculo3D()");
    EXPECT_EQ(m_Screen.m_Circles.size(), 1u);
    Eval("borraCirculo3D(4)");
    EXPECT_TRUE(m_Screen.m_Circles.empty());
}

TEST_F(BattleLuaManagerTest, AnimationsPlayOnTheSidesStoppedTroopsAndAnswerTheLongest)
{
    ASSERT_TRUE(Load(""));
    // The times differ per troop, so the answer shows which of them were counted.
    m_World.Find(7)->fAnimSeconds = 2.5f;
    m_World.Find(8)->fAnimSeconds = 4.0f;
    m_World.Find(8)->view.uAccion = 3; // firing: stopped first
    m_World.Find(9)->fAnimSeconds = 9.0f;
    m_World.Find(12)->fAnimSeconds = 8.0f; // guns never salute
    // Troops 20 and 21 are passed over because of what they are doing. Troop 22 is told to stop
    // but keeps its action, so it gets no animation. Their 20 seconds would show in the answer if
    // one of them were counted.
    const struct
    {
        uint32_t uID;
        uint32_t uAccion;
        bool bKeeps;
    } kSkipped[] = {{20, 7, false}, {21, 4, false}, {22, 2, true}};
    for (const auto& s : kSkipped)
    {
        SFakeTroop& troop = m_World.AddTroop(s.uID, 10);
        troop.view.uBando = 1;
        troop.view.uAccion = s.uAccion;
        troop.bKeepsAction = s.bKeeps;
        troop.fAnimSeconds = 20.0f;
    }
    // The longest of 2.5 and 4.0 is the answer; the guns' 8.0 doesn't count. The second argument,
    // 2.9, is cut to 2. Each troop is put into state 0 before its animation starts.
    EXPECT_EQ(Eval("pone_animacion_tropas_atacantes('saludo', 2.9)"), "4");
    EXPECT_EQ(m_World.m_Orders, (std::vector<std::string>{"state 7 0", "anim 7 saludo 2", "state 8 0",
                                                          "anim 8 saludo 2", "state 22 0"}));
    m_World.m_Orders.clear();
    EXPECT_EQ(Eval("pone_animacion_tropas_defensoras('saludo', 1.7)"), "9");
    // Leaving out the second argument gives 1, the same as the 1.7 cut down above.
    EXPECT_EQ(Eval("pone_animacion_tropas_defensoras('saludo')"), "9");
    EXPECT_EQ(m_World.m_Orders,
              (std::vector<std::string>{"state 9 0", "anim 9 saludo 1", "state 9 0", "anim 9 saludo 1"}));
    m_World.m_Orders.clear();
    // A number is not accepted as an animation's name, so no troop is even stopped.
    EXPECT_EQ(Eval("pone_animacion_tropas_atacantes(3, 1)"), "0");
    EXPECT_EQ(Eval("pone_animacion_tropas_atacantes()"), "0");
    EXPECT_TRUE(m_World.m_Orders.empty());
    // Both sides are told, and the guns too, although they played nothing. Troops 20 to 22, busy
    // with other actions, are not told.
    Eval("anular_animacion_tropas()");
    EXPECT_EQ(m_World.m_Orders,
              (std::vector<std::string>{"stop-anim 7", "stop-anim 8", "stop-anim 9", "stop-anim 12"}));
}

// One handler registration and one message sent to it, with whether the two should match.
struct SHandlerCase
{
    const char* pszCase;
    const char* pszArgs; ///< after the function name
    sMsg msg;
    bool bFires;
    // A handle's number is made when the program runs, so the case keeps the text and the test
    // puts the number into the message.
    const char* pszBuilding = nullptr; ///< when given, its name's handle is the message's second parameter
};

class BattleHandlerTest : public BattleLuaManagerTest, public ::testing::WithParamInterface<SHandlerCase>
{
};

TEST_P(BattleHandlerTest, FiresOnlyForItsMessage)
{
    ASSERT_TRUE(Load("function fired() n = (n or 0) + 1 end"));
    // An empty answer means that the registration returned nothing and raised no error.
    ASSERT_EQ(Eval(std::string("on_event('fired', ") + GetParam().pszArgs + ")"), "");
    ASSERT_EQ(m_pSequencer->GetEventCount(), 1u);
    sMsg msg = GetParam().msg;
    const StrHandle hBuilding(GetParam().pszBuilding);
    // Without a building's name the message keeps its own second parameter, which for moves is the
    // x coordinate.
    if (hBuilding)
        msg.m_P2 = hBuilding.Id();
    SendMsg(StrHandle("LUAManagerTutorial"), &msg);
    EXPECT_EQ(Eval("n"), GetParam().bFires ? "1" : "nil");
    // A handler that fires is removed, so it runs once; one that doesn't match stays and waits.
    EXPECT_EQ(m_pSequencer->GetEventCount(), GetParam().bFires ? 0u : 1u);
}

// Distances must be less than the radius. From (100, 200) to (120, 210) the square is 400 + 100 =
// 500, below 2500, so it fires; exactly 50 away doesn't, and a radius of 0 can't match. A key
// without a troop differs by kind: a finished move then matches nothing, while an order or a
// ranged attack matches any troop. A garrison message with building 0 matches whatever name the
// handler asked for.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BattleHandlerTest,
    ::testing::Values(
        SHandlerCase{"MovedInside", "6, 0, 100, 200, 50", Moved(6, 7, 120.0f, 210.0f), true},
        SHandlerCase{"MovedOnTheCircle", "6, 0, 100, 200, 50", Moved(6, 7, 150.0f, 200.0f), false},
        SHandlerCase{"MovedRadiusZero", "6, 0, 100, 200, 0", Moved(6, 7, 100.0f, 200.0f), false},
        SHandlerCase{"MovedOtherTroop", "6, 0, 100, 200, 50", Moved(6, 8, 100.0f, 200.0f), false},
        SHandlerCase{"MovedKeyWithoutTroop", "6, 3, 100, 200, 50", Moved(6, 0, 100.0f, 200.0f), false},
        // 70000 squared does not fit 32 bits; 30000 away is still inside.
        SHandlerCase{"MovedHugeRadius", "6, 0, 100, 200, 70000", Moved(6, 7, 30100.0f, 200.0f), true},
        SHandlerCase{"OrderForTheTroop", "7, 1, 0, 0, 10", Moved(7, 8, 3.0f, 4.0f), true},
        SHandlerCase{"OrderOutside", "7, 1, 0, 0, 5", Moved(7, 8, 3.0f, 4.0f), false},
        SHandlerCase{"OrderKeyWithoutTroopTakesAny", "7, 4, 0, 0, 10", Moved(7, 9, 1.0f, 1.0f), true},
        SHandlerCase{"FiveTroopOrder", "7, 666, 0, 0, 10", Moved(7, 666, 1.0f, 1.0f), true},
        SHandlerCase{"FiveTroopHandlerIgnoresATroop", "7, 666, 0, 0, 10", Moved(7, 7, 1.0f, 1.0f), false},
        SHandlerCase{"GarrisonNamed", "8, 0, 'GRANJA'", Event(8, 7), true, "GRANJA"},
        SHandlerCase{"GarrisonUnnamedBuilding", "8, 0, 'GRANJA'", Event(8, 7, 0), true},
        SHandlerCase{"GarrisonOtherBuilding", "8, 0, 'GRANJA'", Event(8, 7), false, "MOLINO"},
        SHandlerCase{"GarrisonNumberName", "8, 0, 77", Event(8, 7, 77), true},
        SHandlerCase{"GarrisonOtherTroop", "8, 1, 'GRANJA'", Event(8, 7, 0), false},
        SHandlerCase{"RangedAttack", "9, 2", Event(9, 12), true},
        SHandlerCase{"RangedAttackOtherTroop", "9, 2", Event(9, 7), false},
        SHandlerCase{"RangedAttackAnyTroop", "9, 3", Event(9, 7), true},
        SHandlerCase{"KindIsTheMessageNumber", "9, 2", Event(8, 12), false},
        SHandlerCase{"FiveSelected", "77778", Event(77778, 0), true},
        SHandlerCase{"GenericStillWorks", "tipo_mensaje_generico, 3", Event(1, 3), true}),
    SCaseNameFromPsz());

TEST_F(BattleLuaManagerTest, RelativeCameraPathsStandAtTheNamedPointAndAnswerTheirLength)
{
    // Four keys at 10 frames per second: 0.4 s at speed 1; key 0 at (0, 5, 0).
    ASSERT_TRUE(CGameCameraStage::WriteCameraPath((m_Dir.Path() / "p").string(), 4, 10));
    m_Puntos.Add("Colina", 100.0f, 0.0f, 200.0f);
    m_Puntos.Add("Rio", 300.0f, 0.0f, 0.0f);
    // The quarter turn about X lets the test tell whether turning comes before moving.
    m_Puntos.Add("Puente", 500.0f, 10.0f, 600.0f, std::numbers::pi_v<float> / 2.0f, 0.0f);
    ASSERT_TRUE(Load(""));
    CGrxFreeCamera* pNode = game::GetMainCamera();
    const auto start = [&](const char* pszArgs)
    {
        // Ends the path of the call before, so the flag checked after a refused call can't be left
        // over from an accepted one.
        m_pCamera->StopPath();
        return Eval(std::string("reproduce_camara_relativa(") + pszArgs + ")");
    };

    // Names match without regard to capitals: the point was added as "Colina".
    EXPECT_EQ(start("'p', 'COLINA'"), "0.4");
    EXPECT_TRUE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(pNode->GetReferenceMode(), 2u);
    EXPECT_EQ(pNode->GetController()->GetLoop(), 1u);
    // The world position is worked out here. The first key at (0, 5, 0) plus the point at (100, 0,
    // 200) gives (100, 5, 200).
    pNode->Apply();
    EXPECT_FLOAT_EQ(pNode->GetWorldPosition()->x, 100.0f);
    EXPECT_FLOAT_EQ(pNode->GetWorldPosition()->y, 5.0f);
    EXPECT_FLOAT_EQ(pNode->GetWorldPosition()->z, 200.0f);

    // The third argument asks for repeating and the fourth is the speed. The answer is the time
    // the path takes at that speed: 0.4 / 2 = 0.2.
    EXPECT_EQ(start("'p', 'rio', true, 2"), "0.2");
    EXPECT_NE(pNode->GetController()->GetLoop(), 1u);
    EXPECT_FLOAT_EQ(pNode->GetController()->GetSpeed(), 2.0f);
    // An index when no name matches; the turn about X comes before the move to the point.
    EXPECT_EQ(start("'p', '2'"), "0.4");
    pNode->Apply();
    EXPECT_FLOAT_EQ(pNode->GetWorldPosition()->x, 500.0f);
    EXPECT_NEAR(pNode->GetWorldPosition()->y, 10.0f, 1e-3f);
    // Turned a quarter about X, (0, 5, 0) becomes 5 along z with no height left, so y is the
    // point's own 10. Either direction along z is accepted.
    EXPECT_NEAR(std::fabs(pNode->GetWorldPosition()->z - 600.0f), 5.0f, 1e-3f);

    // With three points, '3' is the first index past the end. Empty, missing, unknown and non-text
    // arguments all answer 0 and leave the camera alone.
    for (const char* pszNothing : {"'p', '-1'", "'p', '3'", "'p', 'nowhere'", "'p', ''", "'', 'rio'", "'p'",
                                   "'p', 1", "3, 'rio'", "'absent', 'rio'"})
    {
        EXPECT_EQ(start(pszNothing), "0") << pszNothing;
        EXPECT_FALSE(m_pCamera->IsNodeFlagSet()) << pszNothing;
    }
    // In Lua 0/0 is not a number and 1/0 is infinite. No usable length can be had by dividing by
    // such speeds or by 0, so the answer is 0.
    for (const char* pszStill : {"'p', 'rio', false, 0", "'p', 'rio', false, 0/0", "'p', 'rio', false, 1/0"})
        EXPECT_EQ(start(pszStill), "0") << pszStill;
}

TEST_F(BattleLuaManagerTest, NarrationReachesTheScreenAsMessage33WithWholeSeconds)
{
    ASSERT_TRUE(Load(""));
    Receive("UIGameBattleMain");
    const StrHandle hText("Forward!");
    // Fractions are cut off, 4.5 to 4. A negative time and one that is not a number become 0, and
    // 1e12 stops at 2147483647, since converting a float that doesn't fit an int is undefined in
    // C++.
    for (const float fSeconds : {4.5f, -3.0f, std::nanf(""), 1e12f})
        m_pSequencer->ShowText(hText, fSeconds);
    const std::string id = std::to_string(hText.Id());
    EXPECT_EQ(m_Log, (std::vector<std::string>{"UIGameBattleMain 33 " + id + " 4294967295 0 0 4",
                                               "UIGameBattleMain 33 " + id + " 4294967295 0 0 0",
                                               "UIGameBattleMain 33 " + id + " 4294967295 0 0 0",
                                               "UIGameBattleMain 33 " + id + " 4294967295 0 0 2147483647"}));
    // A narrated line of the script arrives on the next step.
    m_Log.clear();
    Eval("reproduce_texto('Hold the line')");
    // The script's line is not sent from within the call, so the receiver has nothing new until
    // this step.
    Step();
    // Four messages from the direct calls above plus this one, which is why its text is at index
    // 4.
    ASSERT_EQ(m_Receivers[0]->m_Messages.size(), 5u);
    EXPECT_EQ(m_Receivers[0]->m_P1Texts[4], "Hold the line");
}

TEST_F(BattleLuaManagerTest, StartingTheBattleEndsTheSequenceThenGivesEverythingBack)
{
    ASSERT_TRUE(CGameCameraStage::WriteCameraPath((m_Dir.Path() / "p").string(), 4, 10));
    m_Puntos.Add("Colina", 100.0f, 0.0f, 200.0f);
    // The sequence leaves a timer running, a repeating camera path and everything hidden, so that
    // ending it has something of each kind to give back.
    ASSERT_TRUE(Load("function inicia_secuencia() estado_defecto_secuencia() temporizador(5, 'later') "
                     "reproduce_camara_relativa('p', 'Colina', true) end"));
    Receive("UIGameBattleMain");
    m_pSequencer->StartSequence();
    // Checked before the end is asked for; otherwise the checks for a stopped sequence and a
    // released camera would pass even if nothing had started.
    ASSERT_TRUE(m_pSequencer->IsSequencing());
    ASSERT_TRUE(m_pCamera->IsNodeFlagSet());
    // Drops the hide calls of the script, so the log holds just what the end does.
    m_Log.clear();
    Eval("comenzar_batalla()");
    EXPECT_FALSE(m_pSequencer->IsSequencing());
    EXPECT_FALSE(m_pSequencer->IsTimerSet());
    // The order matters: message 34 comes first, then the screen is restored, and message 35 goes
    // out when everything is visible again.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"UIGameBattleMain 34 0 0 0 0 0", "show enemies",
                                               "show friends", "show minimap", "show controls",
                                               "show players-bar", "UIGameBattleMain 35 0 0 0 0 0"}));
    // Animations are stopped on all troops, though this script started none.
    EXPECT_EQ(m_World.m_Orders,
              (std::vector<std::string>{"stop-anim 7", "stop-anim 8", "stop-anim 9", "stop-anim 12"}));
    EXPECT_FALSE(m_pCamera->IsNodeFlagSet());
    EXPECT_EQ(m_pCamera->GetGrxCamera()->GetMode(), game::IGrxCamera::kModeNormal);
}

TEST_F(BattleLuaManagerTest, FunctionsOfADeadSequencerReachNothingAndFreeTheName)
{
    ASSERT_TRUE(Load(""));
    // The Lua functions stay registered after the sequencer dies, so they must notice that it is
    // gone and not reach through an old pointer.
    m_pTree->KillProc(m_pSequencer);
    Step();
    // Nothing answers: the calls give no results, which Lua reads as nil before the last.
    EXPECT_EQ(Eval("goTropa(0, 1, 2), pone_animacion_tropas_atacantes('a'), comenzar_batalla()"), "nil nil");
    EXPECT_TRUE(m_World.m_Orders.empty());
    EXPECT_TRUE(m_Log.empty());
    // The name can be taken again, which a new sequencer needs for its own start.
    CRecordingReceiver next("LUAManagerTutorial", &m_Log);
    EXPECT_TRUE(next.m_bRegistered);
}

TEST_F(BattleLuaManagerTest, ScreenQueriesFollowTheScreenSet)
{
    // A second sequencer, because the one from the fixture was given its screen during set-up.
    auto* pManager = Make<CUI_LUABattleSequencer>("UI_GAME_BATTLE_SEQUENCER");
    ASSERT_NE(pManager, nullptr);
    EXPECT_EQ(pManager->GetScreen(), nullptr);
    EXPECT_EQ(pManager->GetParentScreen(), nullptr);
    EXPECT_EQ(pManager->GetParentControl(), nullptr);
    CUI screen(nullptr);
    m_Screen.m_pScreen = &screen;
    pManager->SetScreen(&m_Screen);
    EXPECT_EQ(pManager->GetParentScreen(), &screen);
    // Setting a screen gives the manager a parent screen but still no parent control.
    EXPECT_EQ(pManager->GetParentControl(), nullptr);
}

// The campaign map's and the naval battle's script managers: their constants, their functions with the
// names they resolve and the orders they give, the tutorial events' name, and a manager that comes second
// or is gone.
#include "ScriptManagerFixture.h"
#include "support/CaseNames.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"

// Drives the two managers from Lua and checks what comes out the other side. Eval and Run write a
// small script file, the shared script host executes it, and the manager's function it calls
// either acts on the fake campaign map or sends a message to a named object. The tests then
// compare the returned values, as one line of text, with the map's log or the receivers' log. A
// manager has to exist before its functions can be called, and InitLua has to succeed before
// messages sent to "LUAManagerTutorial" reach its script handlers.
class CampaignLuaManagerTest : public ScriptManagerFixture
{
protected:
    // The script file must be written before InitLua loads it. heard() counts its calls in the
    // global n, so a test can tell one delivery from none or several.
    void SetUp() override
    {
        ScriptManagerFixture::SetUp();
        LoadCampaignDefs();
        m_pManager = Make<CUI_LUAGestionManager>("UI_GAME_GESTION_LUA_MANAGER");
        ASSERT_NE(m_pManager, nullptr);
        Write("s.lua", "function heard() n = (n or 0) + 1 end");
        ASSERT_TRUE(m_pManager->InitLua("s.lua"));
    }
    /// The provinces the movement is limited to, in order.
    std::vector<uint32_t> Permitidas()
    {
        std::vector<uint32_t> ids;
        for (const auto* pNode = m_pManager->GetProvinciasPermitidas().GetFirst(); pNode != nullptr;
             pNode = pNode->m_pNext)
            ids.push_back(pNode->m_data);
        return ids;
    }

    CUI_LUAGestionManager* m_pManager = nullptr;
};

TEST_F(CampaignLuaManagerTest, ConstantsReadAsTheScriptsExpect)
{
    // The cases further down rely on these numbers: TAM_EJERCITO is 0 and TAM_FLOTA 1, while a
    // selected army goes out as SMG_TROPA, 2, and a fleet as SMG_FLOTA, 3.
    EXPECT_EQ(
        Eval("SMG_OFICIAL, SMG_TROPA, SMG_FLOTA, SMG_CUARTEL, SMG_PUERTO_MILITAR, SMG_PROVINCIA_MARITIMA, "
             "SMG_ESTANDARTE_INVASION, TAM_EJERCITO, TAM_FLOTA, MIC_CUARTEL, MIC_PUERTO_MILITAR"),
        "2 2 3 8 6 1 12 0 1 4 5");
    EXPECT_EQ(Eval("MSG_GESTION_INICIO_TURNO, MSG_GESTION_DESACUARTELAMIENTO_TROPA, "
                   "MSG_GESTION_END_DROP_AGRUPACION_EN_PROVINCIA, tipo_mensaje_generico"),
              "1 3 6 1");
    // A generic event with its code reaches the script's handler under the tutorial name.
    Run("on_event('heard', tipo_mensaje_generico, MSG_GESTION_START_DRAG_AGRUPACION, 12, SMG_TROPA)");
    // The fields mirror the on_event arguments in order: kind 1, code 4, piece 12, SMG_TROPA as 2.
    // n starts as nil, so "1" means heard ran exactly once.
    sMsg drag;
    drag.m_uMsg = 1;
    drag.m_P1 = 4;
    drag.m_P2 = 12;
    drag.m_P3 = 2;
    SendMsg(StrHandle("LUAManagerTutorial"), &drag);
    EXPECT_EQ(Eval("n"), "1");
}

// One call and its outcome. pszResults is the text Eval builds: "" when nothing is returned,
// "error" when the call raises. orders is compared with the whole map log, so an empty list means
// the map was asked for nothing.
struct SCampaignCase
{
    const char* pszCase;
    const char* pszCall;
    const char* pszResults;
    std::vector<std::string> orders;
};

class CampaignFunctionTest : public CampaignLuaManagerTest,
                             public ::testing::WithParamInterface<SCampaignCase>
{
};

TEST_P(CampaignFunctionTest, ResolvesItsNamesAndGivesItsOrders)
{
    // The key is kind and piece, so army 12 has arrived while fleet 12, with no entry, has not.
    m_Mapa.m_Llegadas[{0, 12}] = true;
    EXPECT_EQ(Eval(GetParam().pszCall), GetParam().pszResults);
    EXPECT_EQ(m_Mapa.m_Log, GetParam().orders);
}

using Orders = std::vector<std::string>;

// Names go through the definitions to the map's ids: 'PARIS' is definition 1, hence province 71
// with owner 9 and barracks 800, and 'JUG_FRANCIA' is definition 3, hence player 41. 'ROMA' and
// 'JUG_NADIE' have no definition, so no order follows. An army belongs to the province's owner and
// skips arguments that are not text: 'INF', 'CAB', 3, 'ART' gives "army 9 71 INF CAB ART". A fleet
// takes its player from the fourth argument instead. Refused pieces return 0 and refused moves "0
// 0 0", whereas a wrong argument count raises an error.
INSTANTIATE_TEST_SUITE_P(
    Functions, CampaignFunctionTest,
    ::testing::Values(
        SCampaignCase{"SelectProvince", "set_provincia_seleccionada('PARIS')", "",
                      Orders{"select-province 71"}},
        SCampaignCase{"SelectNoProvince", "set_provincia_seleccionada('ROMA')", "", Orders{}},
        SCampaignCase{"DestroyFleets", "destruye_elementos(TAM_FLOTA)", "", Orders{"destroy 1"}},
        SCampaignCase{"DestroyOtherKind", "destruye_elementos(2)", "", Orders{}},
        SCampaignCase{"ArmyForTheOwner", "crea_ficha(TAM_EJERCITO, 'PARIS', 'INF', 'CAB', 3, 'ART')", "500",
                      Orders{"army 9 71 INF CAB ART"}},
        SCampaignCase{"FleetForThePlayer", "crea_ficha(TAM_FLOTA, 'LYON', 'FRAGATA', 'JUG_FRANCIA', 'x')",
                      "500", Orders{"fleet 41 72 FRAGATA"}},
        SCampaignCase{"FleetOfNoPlayer", "crea_ficha(TAM_FLOTA, 'LYON', 'FRAGATA', 'JUG_NADIE')", "0",
                      Orders{}},
        SCampaignCase{"FleetWithoutPlayer", "crea_ficha(TAM_FLOTA, 'LYON', 'FRAGATA')", "0", Orders{}},
        SCampaignCase{"PieceOfTwoArguments", "crea_ficha(TAM_EJERCITO, 'PARIS')", "0", Orders{}},
        SCampaignCase{"PieceOfOtherKind", "crea_ficha(2, 'PARIS', 'INF')", "0", Orders{}},
        SCampaignCase{"SelectArmy", "selecciona_ficha(TAM_EJERCITO, 12)", "",
                      Orders{"select 2 12", "clear-contents"}},
        SCampaignCase{"SelectFleet", "selecciona_ficha(TAM_FLOTA, 13)", "",
                      Orders{"select 3 13", "clear-contents"}},
        SCampaignCase{"SelectOtherKindStillClears", "selecciona_ficha(4, 12)", "", Orders{"clear-contents"}},
        SCampaignCase{"SelectBarracks", "selecciona_edificio(MIC_CUARTEL, 'PARIS')", "",
                      Orders{"select 4 800", "contents 71"}},
        SCampaignCase{"SelectMissingPort", "selecciona_edificio(MIC_PUERTO_MILITAR, 'PARIS')", "",
                      Orders{"contents 71"}},
        SCampaignCase{"MovePiece", "mueve_ficha(TAM_FLOTA, 12, 'LYON')", "72 2 3",
                      Orders{"move-piece 1 12 72"}},
        SCampaignCase{"MovePieceTextId", "mueve_ficha(TAM_FLOTA, 'x', 'LYON')", "0 0 0", Orders{}},
        SCampaignCase{"MovePieceNoProvince", "mueve_ficha(TAM_FLOTA, 12, 'ROMA')", "0 0 0", Orders{}},
        SCampaignCase{"ArmyArrived", "ha_terminado_movimiento_ficha(TAM_EJERCITO, 12)", "true", Orders{}},
        SCampaignCase{"FleetNotArrived", "ha_terminado_movimiento_ficha(TAM_FLOTA, 12)", "false", Orders{}},
        SCampaignCase{"OtherKindNeverArrives", "ha_terminado_movimiento_ficha(5, 12)", "false", Orders{}},
        SCampaignCase{"FinishMove", "terminar_movimiento_ficha(0, 12, 1, 2, 3, 'PARIS', 'LYON')", "true",
                      Orders{"move-group 12 71>72 1,2,3"}},
        SCampaignCase{"FinishMoveTextX", "terminar_movimiento_ficha(0, 12, 'x', 2, 3, 'PARIS', 'LYON')",
                      "false", Orders{}},
        SCampaignCase{"WrongCountRefused", "mueve_ficha(TAM_FLOTA, 12)", "error", Orders{}}),
    SCaseNameFromPsz());

// Each call replaces the list. The first one passes a number, a repeated 'PARIS' and the unknown
// 'ROMA', and keeps just 71 and 72; a call without arguments leaves the list empty.
TEST_F(CampaignLuaManagerTest, TheAllowedProvincesAreThoseOfTheLastCall)
{
    Eval("limita_movimiento_a_provincias('PARIS', 3, 'LYON', 'PARIS', 'ROMA')");
    EXPECT_EQ(Permitidas(), (std::vector<uint32_t>{71, 72}));
    Eval("limita_movimiento_a_provincias('LYON')");
    EXPECT_EQ(Permitidas(), std::vector<uint32_t>{72});
    Eval("limita_movimiento_a_provincias()");
    EXPECT_TRUE(Permitidas().empty());
}

TEST_F(CampaignLuaManagerTest, ASecondManagerFailsInitButAnswersAndTheFirstsCallsEndWithIt)
{
    auto* pNaval = Make<CUI_LUANavalManager>("UI_GAME_NAVAL_LUA_MANAGER");
    Write("n.lua", "");
    // The first manager still holds the tutorial name, so InitLua fails here. The naval constants
    // and functions work all the same, as the next checks show.
    EXPECT_FALSE(pNaval->InitLua("n.lua"));
    EXPECT_EQ(Eval("MSG_NAVAL_CAPTURADO, type(stop_barco)"), "4 function");
    Receive("AIJugadorNavalHumano");
    Eval("stop_barco()");
    EXPECT_EQ(m_Log, std::vector<std::string>{"AIJugadorNavalHumano 28 0 0 0 0 0"});
    // The campaign's functions, still bound to the first manager, die with it.
    m_pTree->KillProc(m_pManager);
    Step();
    // The Lua function can still be called, but it returns nothing instead of a piece id such as
    // 500, and the map gets no order. The result is "" and not "error", so a script that calls it
    // late is not interrupted.
    EXPECT_EQ(Eval("crea_ficha(TAM_EJERCITO, 'PARIS', 'INF')"), "");
    EXPECT_TRUE(m_Mapa.m_Log.empty());
    // Its name went with it.
    EXPECT_TRUE(pNaval->InitLua("n.lua"));
}

// pszMessage holds the message number and its parameters as the receiver logs them, without the
// receiver's name, which the test puts in front.
struct SNavalCase
{
    const char* pszCase;
    const char* pszCall;
    const char* pszMessage; ///< "" for none
};

// Built on the plain fixture so that no campaign manager exists and the naval one can take the
// tutorial name.
class NavalFunctionTest : public ScriptManagerFixture, public ::testing::WithParamInterface<SNavalCase>
{
};

TEST_P(NavalFunctionTest, SendsOneOrderToTheHumanNavalPlayer)
{
    // An empty script is enough, since the functions under test come from the manager and not from
    // n.lua.
    auto* pManager = Make<CUI_LUANavalManager>("UI_GAME_NAVAL_LUA_MANAGER");
    Write("n.lua", "");
    ASSERT_TRUE(pManager->InitLua("n.lua"));
    Receive("AIJugadorNavalHumano");
    Eval(GetParam().pszCall);
    const std::string expected = GetParam().pszMessage;
    // An empty expectation needs its own branch: joined to the prefix it would ask for a line
    // holding just the receiver's name.
    if (expected.empty())
        EXPECT_TRUE(m_Log.empty());
    else
        EXPECT_EQ(m_Log, std::vector<std::string>{"AIJugadorNavalHumano " + expected});
}

// An index is cut to a whole number, so 2.9 sends 2. Types are not converted: enable_IA(1) sends
// nothing because 1 is not a boolean, and one text coordinate drops the whole move.
INSTANTIATE_TEST_SUITE_P(Functions, NavalFunctionTest,
                         ::testing::Values(SNavalCase{"SelectTruncates", "select_barco_by_index(2.9)",
                                                      "25 2 0 0 0 0"},
                                           SNavalCase{"SelectText", "select_barco_by_index('a')", ""},
                                           SNavalCase{"AIOn", "enable_IA(true)", "26 1 0 0 0 0"},
                                           SNavalCase{"AIOff", "enable_IA(false)", "26 0 0 0 0 0"},
                                           SNavalCase{"AINumber", "enable_IA(1)", ""},
                                           SNavalCase{"Stop", "stop_barco()", "28 0 0 0 0 0"},
                                           SNavalCase{"Follow", "camera_follow_barco(1)", "29 1 0 0 0 0"},
                                           SNavalCase{"FollowWrongCount", "camera_follow_barco(1, 2)", ""},
                                           SNavalCase{"MoveText", "move_barco(1, 'z')", ""}),
                         SCaseNameFromPsz());

// Unlike the ship index, coordinates keep their fraction and sign. They travel packed in the
// message parameters, so the test unpacks them from the recorded message instead of comparing log
// text.
TEST_F(ScriptManagerFixture, NavalMoveOrdersCarryFloats)
{
    auto* pManager = Make<CUI_LUANavalManager>("UI_GAME_NAVAL_LUA_MANAGER");
    Write("n.lua", "");
    ASSERT_TRUE(pManager->InitLua("n.lua"));
    // The reference stays valid even if more receivers are added, because the fixture's vector
    // holds pointers to them.
    const CRecordingReceiver& player = Receive("AIJugadorNavalHumano");
    Eval("move_barco(1.5, -20)");
    ASSERT_EQ(player.m_Messages.size(), 1u);
    EXPECT_EQ(player.m_Messages[0].m_uMsg, 27u);
    EXPECT_EQ(MsgParamToFloat(player.m_Messages[0].m_P1), 1.5f);
    EXPECT_EQ(MsgParamToFloat(player.m_Messages[0].m_P2), -20.0f);
}

// The screen script managers as the factory builds them: the services they find from the procs above them,
// their screen queries before an owner sets them, and that every system-registry reference goes back
// however they go; every function they add, held to its argument count and called with bad arguments.
#include "ScriptManagerFixture.h"
#include "core/procs/SystemRegistry.h"
#include "ui/widgets/scripting/UI_LUABattleSequencer.h"
#include "ui/widgets/scripting/UI_LUAGestionManager.h"
#include "ui/widgets/scripting/UI_LUANavalManager.h"

// Checks the script managers from two sides: how one lives and goes, and what the functions they
// add do with their arguments. ManagerStateTest makes a single manager under a services proc and
// compares the system registry's reference count before creation with the count after one of three
// endings. AllManagersTest loads one script into all three managers, the battle sequencer first,
// and its tests then reach the bound functions through Lua text. Those tests walk kFunctions, so a
// function left out of that table is not exercised.
extern "C"
{
#include <lua.h>
}

#include <tuple>

namespace
{
// The values index kEnds in ManagerStateName and pick a branch of the switch in the test, so a new
// ending needs an entry in both, with the names in this order.
enum class EManagerEnd
{
    Kill,         ///< killed, freed by the next walk
    DeleteAsProc, ///< destroyed through its proc base
    ParentKilled, ///< freed with the proc above it
};

/// The factory key, whether services are offered, and how the manager goes.
using ManagerStateParam = std::tuple<const char*, bool, EManagerEnd>;

class ManagerStateTest : public ScriptManagerFixture, public ::testing::WithParamInterface<ManagerStateParam>
{
};

TEST_P(ManagerStateTest, FindsItsServicesAndGivesEveryReferenceBack)
{
    const auto& [pszKey, bServices, eEnd] = GetParam();
    CScriptServices* pServices = Services(bServices);
    // Read after the services exist and before the manager does, so a difference is the manager's
    // own doing. The services proc's reference is already inside this number, which is why
    // ParentKilled ends at uRefs - 1.
    const uint32_t uRefs = SystemRegistryGetRefCount(kSystemRegistryCode);
    CProc* pProc = CObjectFactory::Create(pszKey, pServices);
    auto* pManager = dynamic_cast<CUI_LUAManager*>(pProc);
    ASSERT_NE(pManager, nullptr) << pszKey;
    EXPECT_GT(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    EXPECT_EQ(pManager->GetParentControl(), nullptr);
    EXPECT_EQ(pManager->GetParentScreen(), nullptr);
    EXPECT_FALSE(pManager->IsSequencing());
    EXPECT_FALSE(pManager->IsRegistered());
    // The cast gives null for the other two keys, so these checks run for the battle sequencer
    // only.
    if (auto* pBattle = dynamic_cast<CUI_LUABattleSequencer*>(pManager))
    {
        EXPECT_EQ(pBattle->GetScreen(), nullptr);
        EXPECT_EQ(pBattle->GetTroopSource(), bServices ? &m_World : nullptr);
        EXPECT_EQ(pBattle->GetMapPoints(), bServices ? &m_Puntos : nullptr);
        // Unlike the two sources above, the camera is expected whether or not services are
        // offered.
        EXPECT_EQ(pBattle->GetCamera(), m_pCamera);
    }
    if (auto* pGestion = dynamic_cast<CUI_LUAGestionManager*>(pManager))
    {
        EXPECT_EQ(pGestion->GetProvinciasPermitidas().GetCount(), 0u);
    }
    // No script has been loaded or started, so there is no sequence to end; the second call shows
    // that stopping can be repeated in that state.
    pManager->Stop();
    pManager->Stop();

    switch (eEnd)
    {
    case EManagerEnd::Kill:
        m_pTree->KillProc(pProc);
        m_pTree->UpdateAll();
        break;
    case EManagerEnd::DeleteAsProc:
        delete pProc;
        break;
    case EManagerEnd::ParentKilled:
        pServices->m_Camera.Clear();
        // The services proc is freed in this branch, so the fixture's pointer to it is cleared
        // before the kill.
        m_pServices = nullptr;
        m_pTree->KillProc(pServices);
        m_pTree->UpdateAll();
        EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs - 1);
        // The checks after the switch expect the services' own reference to be still held, so this
        // branch must not reach them.
        return;
    }
    // The proc is already freed, so the pointer serves here only as a value to look up.
    EXPECT_EQ(m_pTree->FindNode(pProc), nullptr);
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
}

/// "UI_GAME_BATTLE_SEQUENCER_services_killed" and the like.
struct ManagerStateName
{
    std::string operator()(const ::testing::TestParamInfo<ManagerStateParam>& param) const
    {
        static const char* const kEnds[] = {"killed", "deleted", "with_parent"};
        // Key, services flag and ending together differ for each combination, as gtest requires of
        // the names within a suite.
        return std::string(std::get<0>(param.param)) + (std::get<1>(param.param) ? "_services_" : "_alone_") +
               kEnds[static_cast<int>(std::get<2>(param.param))];
    }
};

// Three keys, two service settings and three endings give 18 cases.
INSTANTIATE_TEST_SUITE_P(
    Managers, ManagerStateTest,
    ::testing::Combine(::testing::Values("UI_GAME_BATTLE_SEQUENCER", "UI_GAME_GESTION_LUA_MANAGER",
                                         "UI_GAME_NAVAL_LUA_MANAGER"),
                       ::testing::Bool(),
                       ::testing::Values(EManagerEnd::Kill, EManagerEnd::DeleteAsProc, EManagerEnd::ParentKilled)),
    ManagerStateName());
} // namespace

namespace
{
/// Every function the three managers add, with the argument count the host holds it to (-1: any).
struct SFunctionCount
{
    const char* pszName;
    // A negative count skips the argument-count check but not the check that the name is bound to
    // a function.
    int iCount;
};

const SFunctionCount kFunctions[] = {
    {"set_provincia_seleccionada", 1},
    {"destruye_elementos", 1},
    {"crea_ficha", -1},
    {"selecciona_ficha", 2},
    {"selecciona_edificio", 2},
    {"limita_movimiento_a_provincias", -1},
    {"mueve_ficha", 3},
    {"ha_terminado_movimiento_ficha", 2},
    {"terminar_movimiento_ficha", 7},
    {"select_barco_by_index", 1},
    {"enable_IA", 1},
    {"move_barco", 2},
    {"stop_barco", 0},
    {"camera_follow_barco", 1},
    {"activa_movimiento_tropas_por_ui", 0},
    {"activa_movimiento_tropas", 0},
    {"desactiva_movimiento_tropas_por_ui", 0},
    {"desactiva_movimiento_tropas", 0},
    {"oculta_tropas", 0},
    {"muestra_tropas", 0},
    {"oculta_tropas_enemigas", 0},
    {"muestra_tropas_enemigas", 0},
    {"oculta_tropas_amigas", 0},
    {"muestra_tropas_amigas", 0},
    {"muestra_ui_batalla", 0},
    {"oculta_ui_batalla", 0},
    {"muestra_minimapa", 0},
    {"oculta_minimapa", 0},
    {"muestra_barra_jugadores", 0},
    {"oculta_barra_jugadores", 0},
    {"pone_animacion_tropas_atacantes", -1},
    {"pone_animacion_tropas_defensoras", -1},
    {"anular_animacion_tropas", 0},
    {"teleportTropa", -1},
    {"moverCamaraATropa", -1},
    {"selectTropa", -1},
    {"unselectAllTropas", -1},
    {"goTropa", -1},
    {"permitirSeleccionTropas", -1},
    {"crearCirculo3D", -1},
    {"borraCirculo3D", -1},
    {"estado_defecto_secuencia", 0},
    {"reproduce_camara_relativa", -1},
    {"comenzar_batalla", 0},
};

/// The battle sequencer holds the tutorial name; the campaign and naval managers, second, still bind theirs.
class AllManagersTest : public ScriptManagerFixture
{
protected:
    void SetUp() override
    {
        ScriptManagerFixture::SetUp();
        LoadCampaignDefs();
        m_World.AddTroop(7, 10).view.uBando = 1;
        Write("s.lua", "function inicia_secuencia() end");
        auto* pSequencer = Make<CUI_LUABattleSequencer>("UI_GAME_BATTLE_SEQUENCER");
        pSequencer->SetScreen(&m_Screen);
        ASSERT_TRUE(pSequencer->InitLua("s.lua"));
        // These two are expected to fail because the sequencer was initialised before them, so the
        // order of the three must stay. Their functions are in Lua all the same, which the tests
        // over kFunctions rely on.
        EXPECT_FALSE(Make<CUI_LUAGestionManager>("UI_GAME_GESTION_LUA_MANAGER")->InitLua("s.lua"));
        EXPECT_FALSE(Make<CUI_LUANavalManager>("UI_GAME_NAVAL_LUA_MANAGER")->InitLua("s.lua"));
        pSequencer->StartSequence();
    }
    // The text starts with a comma because it is pasted after the function's name inside a pcall.
    // Numbers(2) gives ", 0, 1"; Numbers(0) gives an empty text, so the call becomes pcall(name).
    static std::string Numbers(int iCount)
    {
        std::string list;
        for (int i = 0; i < iCount; ++i)
            list += ", " + std::to_string(i);
        return list;
    }
};

TEST_F(AllManagersTest, TheHostHoldsEveryFunctionToItsCount)
{
    for (const SFunctionCount& f : kFunctions)
    {
        const std::string name = f.pszName;
        EXPECT_EQ(Eval("type(" + name + ")"), "function") << name;
        if (f.iCount < 0)
            continue;
        // The outer parentheses cut pcall's results down to the first, the success flag, so no
        // error text or return value reaches Eval. For selecciona_ficha, with a count of 2, the
        // arguments 0, 1 must pass and 0, 1, 2 must raise an error.
        EXPECT_EQ(Eval("(pcall(" + name + Numbers(f.iCount) + "))"), "true") << name;
        EXPECT_EQ(Eval("(pcall(" + name + Numbers(f.iCount + 1) + "))"), "false") << name;
    }
}

struct SBadArgsCase
{
    const char* pszCase;
    // Lua source placed straight after the function in the pcall, so it is either empty or begins
    // with a comma.
    const char* pszArgs;
};

class ManagerBadArgsTest : public AllManagersTest, public ::testing::WithParamInterface<SBadArgsCase>
{
};

TEST_P(ManagerBadArgsTest, EveryFunctionSurvivesTheArgumentsAndLeavesTheStackAsItWas)
{
    // Becomes the inside of a Lua table; the comma left after the last name is legal there.
    std::string names;
    for (const SFunctionCount& f : kFunctions)
        names += std::string("'") + f.pszName + "', ";
    // pcall turns a refused argument into a false result, so the loop goes on to the next name,
    // and all() returns 1 only after it has gone through the whole list.
    Write("all.lua", "names = { " + names +
                         "} function all() for _, name in ipairs(names) do pcall(_G[name]" +
                         GetParam().pszArgs + ") end return 1 end");
    ASSERT_TRUE(m_pHost->ExecuteFile("all.lua", false, true));
    lua_State* pLua = m_pHost->GetLuaState();
    // Taken after the file has run, so only the calls and the steps that follow can change the
    // height.
    const int iTop = lua_gettop(pLua);
    EXPECT_EQ(Eval("all()"), "1");
    Step(3);
    EXPECT_EQ(lua_gettop(pLua), iTop);
}

// Apart from the empty one, each list holds seven values, the largest count in kFunctions. So
// terminar_movimiento_ficha and the functions marked -1 get past the count check, while those
// fixed at fewer are refused; the empty list does the same service for the functions that take
// none. In Lua 0/0 is NaN and 1/0 is infinity, not an error.
INSTANTIATE_TEST_SUITE_P(
    Lists, ManagerBadArgsTest,
    ::testing::Values(SBadArgsCase{"None", ""}, SBadArgsCase{"NaN", ", 0/0, 0/0, 0/0, 0/0, 0/0, 0/0, 0/0"},
                      SBadArgsCase{"Infinities", ", 1/0, -1/0, 1/0, 1/0, -1/0, 'PARIS', 'LYON'"},
                      SBadArgsCase{"Huge", ", 1e308, -1e308, 1e308, 1e308, 1e308, 1e308, 1e308"},
                      SBadArgsCase{"Texts", ", 'a', 'b', 'c', 'd', 'e', 'f', 'g'"},
                      SBadArgsCase{"Mixed", ", 'PARIS', 3, true, {}, nil, 'x', false"},
                      SBadArgsCase{"Negative", ", -1, -2, -3, -4, -5, -6, -7"}),
    [](const ::testing::TestParamInfo<SBadArgsCase>& param) { return std::string(param.param.pszCase); });
} // namespace

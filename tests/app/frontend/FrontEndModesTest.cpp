// The mode root, the campaign loading mode and the sample data's modes.
#include "SampleDataFolder.h"
#include "app/frontend/DefaultGameModeBaseProc.h"
#include "app/frontend/InterfaceDefs.h"
#include "app/plugins/Plugins.h"
#include "app/procs/ModeFixture.h"
#include "core/files/FileSystem.h"

#include <filesystem>

namespace modes_test
{
namespace
{
// Runs game modes on small definition files written for each test, and finally on the sample data.
// A base proc reads the mode list, a mode's root proc reads its start-up file, and the procs named
// there run below that root. The tests then step the proc tree and look at the tree, the pending
// switch, the log and the number of quit requests. The loading mode is followed most closely,
// since it asks for the next mode by itself and must stay put when something it needs is missing.
const uint32_t kGelo = FourCC("GELO");
const uint32_t kPres = FourCC("PRES");

class FrontEndModesTest : public ModeFixture
{
protected:
    void SetUp() override
    {
        ModeFixture::SetUp();
        // GELO is the loading mode and PRES the one it hands over to. NOID leaves out the .ID
        // parameter, and EMPT names a start-up file that is not written here, so a test can supply
        // it or leave it missing.
        Write("modes.sb", R"(.MODES [
            [ .MODO 'GELO' .START_PROCS [ [ .NAME "MODELO_GESTION_BASE_PROC_LOADING" .PARAMS [ .ID 'GELO' .STARTUP "gelo.sb" ] ] ] ]
            [ .MODO 'PRES' .START_PROCS [ [ .NAME "PRESENTACION_BASE_PROC" .PARAMS [ .ID 'PRES' .STARTUP "pres.sb" ] ] ] ]
            [ .MODO 'NOID' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" .PARAMS [ .STARTUP "pres.sb" ] ] ] ]
            [ .MODO 'EMPT' .START_PROCS [ [ .NAME "DEMO_BASE_PROC" .PARAMS [ .ID 'EMPT' .STARTUP "empty.sb" ] ] ] ]
        ])");
        Write(
            "gelo.sb",
            R"(.START_PROCS [ [ .NAME "MODELO_GESTION_MAIN_PROC_LOADING" .PARAMS [ .UI_DEFS "ui.sb" ] ] ])");
        Write("pres.sb", Probe("pres"));
        // Both are static and would otherwise carry their contents from one test into the next.
        g_Loads.clear();
        g_iUnloads = 0;
    }

    // The argument is pasted into the definition as it stands, so it must bring its own single
    // quotes, as in "'PRES'". The start-up proc then starts that mode while the base is being
    // made.
    CGameModeBaseProc* MakeGameIn(const char* firstMode)
    {
        return MakeBase(
            std::string(R"(.DEF_MODOS "modes.sb" .PANTALLA_LOADING [ .DEFS "l.sb" .TICKSTOCHANGE 2 ]
            .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE )") +
            firstMode + " ] ] ]");
    }

    // Static so that the captureless plug-in callbacks below can reach them.
    static inline std::vector<std::string> g_Loads;
    static inline int g_iUnloads = 0;
};

TEST_F(FrontEndModesTest, TheRootPublishesItsModeToTheProcsBelow)
{
    CGameModeBaseProc* pBase = MakeGameIn("'PRES'");
    ASSERT_NE(pBase, nullptr);
    // The mode's root is the newest child of the base, and the procs from its start-up file hang
    // below it.
    const SProcNode* pRootNode = pBase->GetNode()->LastChild();
    auto* pRoot = dynamic_cast<CDefaultGameModeBaseProc*>(pRootNode->pProc);
    ASSERT_NE(pRoot, nullptr);
    EXPECT_EQ(pRoot->GetModeCode(), kPres);
    EXPECT_EQ(pRoot->GetProc(), pRoot);
    const auto* pProbe = dynamic_cast<const CModeProbe*>(pRootNode->FirstChild()->pProc);
    ASSERT_NE(pProbe, nullptr);
    // The probe keeps the mode it found, which must be the interface of this very root and not
    // just some mode.
    EXPECT_EQ(pProbe->m_pMode, static_cast<IGameMode*>(pRoot));

    pRoot->StopOwnMode();
    // The mode counts as stopped at once, while the tree and the node count are checked after the
    // next step.
    EXPECT_FALSE(pBase->GetGestorModos().IsModeRunning(kPres));
    Step();
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC"}));
    EXPECT_EQ(pBase->GetGestorModos().GetNodeCount(), 0u);
}

TEST_F(FrontEndModesTest, ARootWithoutIDStillRunsItsMode)
{
    CGameModeBaseProc* pBase = MakeGameIn("'NOID'");
    ASSERT_NE(pBase, nullptr);
    // Without an ID the root carries code 0, although the mode manager still knows the mode as
    // NOID.
    EXPECT_TRUE(m_Log.Contains("mode 0x00000000: no ID"));
    auto* pRoot = dynamic_cast<CDefaultGameModeBaseProc*>(pBase->GetNode()->LastChild()->pProc);
    ASSERT_NE(pRoot, nullptr);
    pRoot->StopOwnMode();
    EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(FourCC("NOID"))) << "code 0 stops nothing";
}

// One way for a start-up file to leave a mode with nothing to run, with the log text expected for
// it.
struct SEmptyStartupCase
{
    const char* name;
    const char* text; ///< the start-up file; null for none
    const char* complaint;
};

class EmptyStartupTest : public FrontEndModesTest, public ::testing::WithParamInterface<SEmptyStartupCase>
{
};

// A mode whose start-up file gives it nothing to run would idle for ever: its switch fails and the game,
// left without a mode, ends.
TEST_P(EmptyStartupTest, TheModeDoesNotStartAndTheGameEnds)
{
    if (GetParam().text != nullptr)
        Write("empty.sb", GetParam().text);
    // This base gets no start-up proc, so no mode runs until the test starts one itself.
    CGameModeBaseProc* pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
    ASSERT_NE(pBase, nullptr);
    EXPECT_FALSE(pBase->GetGestorModos().StartMode(FourCC("EMPT"), false));
    EXPECT_FALSE(pBase->GetGestorModos().IsModeRunning(FourCC("EMPT")));
    EXPECT_TRUE(
        m_Log.Contains(std::string("mode 'EMPT': the start-up file \"empty.sb\" ") + GetParam().complaint));
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'EMPT' not started"));
    // Exactly one request: the failed start must not ask for the end of the game twice.
    EXPECT_EQ(QuitRequests(), 1);
}

// The log check looks for a part of the message, so some cases give only its beginning. An empty
// file is treated like a missing one, whereas a file that parses but has no usable list gets the
// other complaint. The case names become test names and hence hold only letters.
INSTANTIATE_TEST_SUITE_P(
    Files, EmptyStartupTest,
    ::testing::Values(SEmptyStartupCase{"Missing", nullptr, "could not be read; the mode has nothing to run"},
                      SEmptyStartupCase{"Empty", "", "could not be read; the mode has nothing to run"},
                      SEmptyStartupCase{"Cut", ".START_PROCS [ [ .NAME \"PRESENTACION_MAIN_PROC\"",
                                        "could not be read"},
                      SEmptyStartupCase{"WithoutStartProcs", ".OTRA 1",
                                        "lists no START_PROCS; the mode has nothing to run"},
                      SEmptyStartupCase{"EmptyList", ".START_PROCS [ ]", "lists no START_PROCS"}),
    [](const ::testing::TestParamInfo<SEmptyStartupCase>& param) { return std::string(param.param.name); });

TEST_F(FrontEndModesTest, TheLoadingModeHandsOverToTheModeOfTheLoadingRequest)
{
    CGameModeBaseProc* pBase = MakeGameIn("'GELO'");
    ASSERT_NE(pBase, nullptr);
    EXPECT_TRUE(m_Log.Contains("interface: no interface definitions loader is registered"));
    svcDatosArranque& data = pBase->GetDatosArranque();
    EXPECT_TRUE(data.m_SGameLoading.bLoading);
    // One step is enough for the loading proc to ask for the switch; both modes of the pending
    // request can be read before it is carried out.
    Step();
    EXPECT_EQ(pBase->GetStateInfo().uIDMSrc, kGelo);
    EXPECT_EQ(pBase->GetStateInfo().uIDMDst, kPres) << "a fresh loading request names the presentation";
    // TICKSTOCHANGE is 2, so the switch is counted down over two steps and the new mode starts on
    // the third.
    Step(3);
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "PRESENTACION_BASE_PROC", "pres"}));
    EXPECT_FALSE(data.m_SGameLoading.bLoading) << "the loading proc cleared its mark when it stopped";
}

TEST_F(FrontEndModesTest, TheLoadingModeWaitsWhenTheSavedGameCannotBeLoaded)
{
    CGameModeBaseProc* pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
    // A file name in the request turns the fresh start into the loading of a saved game, for which
    // no game state is registered in this test.
    pBase->GetDatosArranque().m_SGameLoading.hFile = StrHandle("partida1.sav");
    ASSERT_TRUE(pBase->GetGestorModos().StartMode(kGelo, false));
    Step(5);
    EXPECT_TRUE(m_Log.Contains(
        "campaign loading: no campaign game state is registered; \"partida1.sav\" is not loaded"));
    // The idle state shows that no switch was requested: the mode keeps running and does not move
    // on without its game.
    EXPECT_EQ(pBase->GetStateInfo().uActState, CGameModeBaseProc::STATE_IDLE);
    EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kGelo));
}

TEST_F(FrontEndModesTest, TheLoadingModeLoadsItsInterfaceDefinitions)
{
    // The third callback is the unloading one; the first two stay null.
    Plugins().controlInterfaces = {nullptr, nullptr, [] { ++g_iUnloads; }};
    Plugins().pfnLoadInterfaceDefs = [](const StrHandle& hFile)
    {
        g_Loads.push_back(hFile.Text());
        // The name is stored before the size is compared, so the first call succeeds and every
        // later one fails.
        return g_Loads.size() == 1;
    };
    CGameModeBaseProc* pBase = MakeBase(R"(.DEF_MODOS "modes.sb")");
    svcGestorModos& modes = pBase->GetGestorModos();
    EXPECT_TRUE(modes.StartMode(kGelo, false));
    EXPECT_EQ(g_Loads, (std::vector<std::string>{"ui.sb"}));
    // Unloading has already happened once when the first start returns, before any mode was
    // stopped.
    EXPECT_EQ(g_iUnloads, 1);

    // A second load fails: the loading proc goes, the mode stays without it and nothing is requested.
    modes.StopMode(kGelo);
    EXPECT_TRUE(modes.StartMode(kGelo, false));
    EXPECT_TRUE(m_Log.Contains("the interface definitions \"ui.sb\" could not be loaded"));
    Step(3);
    // Only the mode's root is left below the base. StartMode still returned true, so losing the
    // loading proc does not count as a failed start.
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MODELO_GESTION_BASE_PROC_LOADING"}));
    EXPECT_EQ(pBase->GetStateInfo().uActState, CGameModeBaseProc::STATE_IDLE);

    // The start-up file is read anew at each start, so the rewritten text takes effect once the
    // mode is stopped and started again.
    Write("gelo.sb",
          R"(.START_PROCS [ [ .NAME "MODELO_GESTION_MAIN_PROC_LOADING" .PARAMS [ .UI_DEFS 5 ] ] ])");
    modes.StopMode(kGelo);
    EXPECT_TRUE(modes.StartMode(kGelo, false));
    EXPECT_TRUE(m_Log.Contains("campaign loading: UI_DEFS is not a text"));
}

TEST_F(FrontEndModesTest, TheSampleDataSwitchesFromItsFirstModeToTheNext)
{
    // The fixture's own files must go first, or they could answer for names that belong to the
    // sample data.
    UnmountAll();
    AddSearchPath(std::filesystem::path(kSampleDataFolder).lexically_normal().string());
    const CProc* pBase =
        CObjectFactory::CreateStartProcs(ParseSbText(R"(.START_PROCS [ [ .NAME "GAME_MODE_BASE_PROC" .PARAMS [
            .DEF_MODOS "Modos.sb" .PANTALLA_LOADING [ .DEFS "ui/pantalla_loading.sb" .TICKSTOCHANGE 10 ]
            .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE 'GELO' ] ] ] ] ] ])"),
                                         nullptr);
    ASSERT_NE(pBase, nullptr);
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'GELO' started"));
    // The first step makes the request and ten more count it down, which brings the switching
    // message. The new mode starts one step later, so the two checks on PRES pin the exact step.
    Step(11);
    EXPECT_TRUE(m_Log.Contains("game modes: switching from 'GELO' to 'PRES' after 10 steps"));
    EXPECT_FALSE(m_Log.Contains("mode 'PRES' started"));
    Step();
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'PRES' started"));
    EXPECT_TRUE(m_Log.Contains("game modes: mode 'GELO' stopped"));
    // The presentation's start-up file makes its main proc (a probe here).
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "PRESENTACION_BASE_PROC", "probe"}));
    // Going from one mode to the next must not look like a game left without a mode, which would
    // ask to quit.
    EXPECT_EQ(QuitRequests(), 0);
}
} // namespace
} // namespace modes_test

// The game root, the start-up proc and the start of a game from its start file.
#include "app/StartupConfig.h"
#include "app/plugins/ControlInterfaceHooks.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameApp.h"
#include "app/procs/GameBaseProc.h"
#include "app/procs/GameStartupProc.h"
#include "app/procs/ModeStarter.h"
#include "core/files/FileSystem.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/FourCC.h"

#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/SbText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
using Names = std::vector<std::string>;

/// Stands for the game-mode base proc: offers the mode manager to the procs below it and builds its list.
class CFakeModeBase final : public CRecordingProc, public IModeStarter
{
public:
    explicit CFakeModeBase(CProc* pParent) : CRecordingProc(pParent, "modes")
    {
        // Offered from the constructor, so the start-up proc can find the manager while this
        // proc's list is being built, and even when this proc was never started.
        GetTree()->AddService<IModeStarter>(this);
    }
    bool Start(const CSBNode& params) override
    {
        CRecordingProc::Start(params);
        // The result of the list is passed on, so a start-up proc that fails below makes this proc
        // fail as well.
        return CObjectFactory::CreateStartProcs(params, this) != nullptr;
    }
    bool StartMode(uint32_t uModeCode, bool bForce) override
    {
        s_Started.push_back(uModeCode);
        // A first mode has to be asked for without force.
        EXPECT_FALSE(bForce);
        return s_bResult;
    }

    // Static because the factory creates the object and the tests hold no pointer to it. The
    // values outlive a test, so SetUp resets them.
    static inline std::vector<uint32_t> s_Started;
    static inline bool s_bResult = true;
};

// The hooks are captureless functions, so what they read and count has to live outside the
// fixture.
bool g_bLobby = false;
int g_iUnloads = 0;
int g_iDestroys = 0;
bool g_bCreateFails = false;

CProc* CreateFakeInterfaces(CProc* pOwner)
{
    // Null plays the part of interfaces that could not be created.
    return g_bCreateFails ? nullptr : new CRecordingProc(pOwner, "CI");
}

class GameProcsTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        StrHandleTableInit();
        CObjectFactory::ClearCreators();
        RegisterAppProcCreators();
        // Registered after the application's own creators, so that this key builds the fake.
        CObjectFactory::RegisterCreator("GAME_MODE_BASE_PROC", &CreateProcOf<CFakeModeBase>);
        CObjectFactory::RegisterCreator("UIC_PANEL", &CreateProcOf<CRecordingProc>);
        // Reads the flag at each call, so a test can change it after SetUp.
        Plugins().pfnIsLobbyLaunched = [] { return g_bLobby; };
        // The hooks stand in the order create, destroy, unload.
        Plugins().controlInterfaces = {&CreateFakeInterfaces, [] { ++g_iDestroys; }, [] { ++g_iUnloads; }};
        CFakeModeBase::s_Started.clear();
        CFakeModeBase::s_bResult = true;
        g_bLobby = false;
        g_iUnloads = g_iDestroys = 0;
        g_bCreateFails = false;
    }
    // The string table closes last, after the tree and the file cache, so that nothing which may
    // still hold a string handle outlives it.
    void TearDown() override
    {
        ResetPlugins();
        CObjectFactory::ClearCreators();
        ProcTreeFixture::TearDown();
        SBFileCacheClear();
        StrHandleTableShutdown();
    }

    CProc* Build(std::string_view text)
    {
        return CObjectFactory::CreateStartProcs(ParseSbText(text), nullptr);
    }

    /// Names in the tree, the procs of this library shown by their keys.
    Names Tree() const
    {
        Names names;
        CollectProcNames(m_pTree->GetRoot(), names);
        return names;
    }

    LogCapture m_Log;
};

// The start-up proc sits below the mode base proc, whose service it needs. Both start modes are
// given, so the lobby flag alone decides which one is used.
constexpr const char* kProcsGame = R"(
    .START_PROCS [ [ .NAME "GAME_BASE_PROC" .PARAMS [ .START_PROCS [
        [ .NAME "GAME_MODE_BASE_PROC" .PARAMS [ .START_PROCS [
            [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE 'MENU' .NET_START_MODE 'NBAT' ] ] ] ] ] ] ] ] ])";

TEST_F(GameProcsTest, TheStartupProcStartsTheFirstModeAndLeavesAtTheNextWalk)
{
    for (const bool bLobby : {false, true})
    {
        g_bLobby = bLobby;
        // The list is static and would otherwise still hold the mode of the first round.
        CFakeModeBase::s_Started.clear();
        CProc* pRoot = Build(kProcsGame);
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(CFakeModeBase::s_Started,
                  (std::vector<uint32_t>{bLobby ? FourCC("NBAT") : FourCC("MENU")}));
        // The start-up proc is finished by now but stays in the tree until a walk removes it.
        EXPECT_EQ(Tree(), (Names{"GAME_BASE_PROC", "CI", "modes", "GAME_STARTUP_PROC"}));
        m_pTree->UpdateAll();
        EXPECT_EQ(Tree(), (Names{"GAME_BASE_PROC", "CI", "modes"}));
        m_pTree->KillProc(pRoot);
        // The counters run on through both rounds, so the lobby round, which comes second, expects
        // 2.
        EXPECT_EQ(g_iUnloads, bLobby ? 2 : 1);
        EXPECT_EQ(g_iDestroys, bLobby ? 2 : 1);
    }
}

TEST_F(GameProcsTest, TheDemoSwitchStartsTheDemonstrationInPlaceOfTheFirstMode)
{
    struct SCase
    {
        std::vector<const char*> args;
        uint32_t uMode;
    };
    // The switch works with or without a value and in any letter case. A "-demo" that directly
    // follows "-window" does not count, so the third case starts the ordinary first mode.
    for (const SCase& c :
         {SCase{{"corvessa", "-demo", "1"}, FourCC("DEMO")}, SCase{{"corvessa", "-DeMo"}, FourCC("DEMO")},
          SCase{{"corvessa", "-window", "-demo"}, FourCC("MENU")}})
    {
        SCOPED_TRACE(c.args.back());
        GetStartupConfig().SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
        CFakeModeBase::s_Started.clear();
        CProc* pRoot = Build(kProcsGame);
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(CFakeModeBase::s_Started, (std::vector<uint32_t>{c.uMode}));
        m_pTree->KillProc(pRoot);
        m_pTree->UpdateAll();
    }
    // The command line is kept in a global configuration and would otherwise carry over into later
    // tests.
    ResetStartupConfig();
}

// The failure climbs the whole nest: the start-up proc fails, then the list of the mode base proc,
// then the game root, and Build returns null. The tree is empty without a further walk.
TEST_F(GameProcsTest, AFirstModeThatDoesNotStartLeavesNothingHalfBuilt)
{
    CFakeModeBase::s_bResult = false;
    EXPECT_EQ(Build(kProcsGame), nullptr);
    EXPECT_EQ(Tree(), (Names{}));
    EXPECT_EQ(g_iDestroys, 1) << "the game root released its interfaces";
}

TEST_F(GameProcsTest, WithoutStartModeNoModeStartsAndTheStartupProcStillGoes)
{
    CProc* pModes = CObjectFactory::Create("GAME_MODE_BASE_PROC", nullptr);
    CProc* pStartup = CObjectFactory::Create("GAME_STARTUP_PROC", pModes);
    // A network mode alone is not enough when no lobby launched the game. The failed attempt still
    // uses up the one start, so the next call is refused although its parameters are good.
    EXPECT_FALSE(pStartup->Start(ParseSbText(".NET_START_MODE 'NBAT'")));
    EXPECT_FALSE(pStartup->Start(ParseSbText(".START_MODE 'MENU'"))) << "it starts once";
    EXPECT_TRUE(CFakeModeBase::s_Started.empty());
    EXPECT_TRUE(pStartup->IsDead());
    m_pTree->UpdateAll();
    EXPECT_EQ(Tree(), (Names{"modes"}));
}

TEST_F(GameProcsTest, WithoutAModeManagerTheStartupProcFails)
{
    // Created with no parent and no mode base proc in the tree, so there is no manager to find.
    CProc* pStartup = CObjectFactory::Create("GAME_STARTUP_PROC", nullptr);
    EXPECT_FALSE(pStartup->Start(ParseSbText(".START_MODE 'MENU'")));
    EXPECT_TRUE(pStartup->IsDead());
}

TEST_F(GameProcsTest, TheGameRootWithoutInterfacesPutsItsProcsAtTheTop)
{
    Plugins().controlInterfaces = {};
    CProc* pRoot = Build(R"(.START_PROCS [ [ .NAME "GAME_BASE_PROC" .PARAMS [ .START_PROCS [
        [ .NAME "UIC_PANEL" ] ] ] ] ])");
    ASSERT_NE(pRoot, nullptr);
    // The panel was built without a name and shows as "?". No "CI" appears, yet the game root
    // starts and builds its list.
    EXPECT_EQ(Tree(), (Names{"GAME_BASE_PROC", "?"}));
    EXPECT_TRUE(m_Log.Contains("game: no control interfaces are registered"));
}

TEST_F(GameProcsTest, InterfacesThatFailKillTheGameRootButNotItsProcs)
{
    g_bCreateFails = true;
    CProc* pRoot = Build(R"(.START_PROCS [ [ .NAME "GAME_BASE_PROC" .PARAMS [ .START_PROCS [
        [ .NAME "UIC_PANEL" ] ] ] ] ])");
    ASSERT_NE(pRoot, nullptr);
    // Build still returns the game root, but as a dead proc that the next walk removes. The panel
    // outlives it because it was put at the top of the tree; as a child it would have gone with
    // the root.
    EXPECT_TRUE(pRoot->IsDead());
    m_pTree->UpdateAll();
    EXPECT_EQ(Tree(), (Names{"?"}));
}

TEST_F(GameProcsTest, TheGameRootStartsOnceAndNeedsAList)
{
    auto* pRoot = static_cast<CGameBaseProc*>(CObjectFactory::Create("GAME_BASE_PROC", nullptr));
    // Fails for want of a list, but the interfaces are created all the same and the start is used
    // up, so the panel named in the second call is never built.
    EXPECT_FALSE(pRoot->Start(ParseSbText(".OTHER 1")));
    EXPECT_TRUE(pRoot->IsStarted());
    EXPECT_FALSE(pRoot->Start(ParseSbText(R"(.START_PROCS [ [ .NAME "UIC_PANEL" ] ])")));
    EXPECT_EQ(Tree(), (Names{"GAME_BASE_PROC", "CI"}));
    pRoot->Stop();
    // A second stop must not release the interfaces again, so both counters stay at 1.
    pRoot->Stop();
    EXPECT_EQ(g_iUnloads, 1);
    EXPECT_EQ(g_iDestroys, 1);
}

TEST_F(GameProcsTest, LoadGameAppCreatesTheListedProcsAtTheTopInOrder)
{
    const TempDir data;
    data.Write("Game.sb", R"(# start file
        .GAME_APP [ .START_PROCS [
            [ .NAME "UIC_PANEL" .PARAMS [ ] ]
            [ .NAME "GAME_BASE_PROC" .PARAMS [ .START_PROCS [ [ .NAME "UIC_PANEL" ] ] ] ] ] ])");
    data.Write("NoApp.sb", ".OTHER [ ]");
    // One closing bracket short, which makes the file unreadable as a whole.
    data.Write("Broken.sb", ".GAME_APP [ .START_PROCS [ [ .NAME \"UIC_PANEL\" ] ]");
    AddSearchPath(data.Path().string());

    // Only the empty handle gives false here. For a named file the call gives true even when
    // loading failed, and the state tells what happened.
    EXPECT_FALSE(LoadGameApp(StrHandle()));
    const std::pair<const char*, EStartFileState> failures[] = {{"missing.sb", EStartFileState::NotFound},
                                                                {"NoApp.sb", EStartFileState::NoGameApp},
                                                                {"Broken.sb", EStartFileState::Broken}};
    for (const auto& [pszFile, eExpected] : failures)
    {
        // Begins with a value that none of these cases expects, so a state left unwritten fails
        // the check.
        EStartFileState eState = EStartFileState::Loaded;
        EXPECT_TRUE(LoadGameApp(StrHandle(pszFile), &eState)) << pszFile;
        EXPECT_EQ(eState, eExpected) << pszFile;
        EXPECT_EQ(Tree(), (Names{})) << pszFile;
    }
    EStartFileState eState = EStartFileState::NotFound;
    // The file was written as "Game.sb", so this also shows that letter case does not matter when
    // it is looked up.
    EXPECT_TRUE(LoadGameApp(StrHandle("game.sb"), &eState));
    EXPECT_EQ(eState, EStartFileState::Loaded);
    // The first "?" is the panel listed before the game root, the last one is the panel from the
    // game root's own list.
    EXPECT_EQ(Tree(), (Names{"?", "GAME_BASE_PROC", "CI", "?"}));
    // The names alone do not show the nesting. This proves that the panel from the game root's
    // list has no parent proc.
    EXPECT_EQ(m_pTree->GetParentProc(m_pTree->GetRoot().LastChild()->pProc), nullptr);
    // Unmounts the search path before the temporary directory behind it is deleted at the end of
    // the scope.
    UnmountAll();
}
} // namespace

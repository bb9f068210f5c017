// The game-mode base proc: its services, the deferred mode switch and the loading screen.
#include "app/plugins/Plugins.h"
#include "app/procs/ModeFixture.h"

#include "app/procs/ModeServiceGroup.h"

#include <algorithm>

namespace modes_test
{
namespace
{
// Scripts write these codes in single quotes, as 'MENU', so a constant here and the code in a
// script must be spelled alike for a request to find its mode.
const uint32_t kMenu = FourCC("MENU");
const uint32_t kBatl = FourCC("BATL");
const uint32_t kDemo = FourCC("DEMO");

// Walks are counted exactly in these tests. With a countdown of n ticks the switch falls on walk n
// + 1, so a game made with 3 ticks keeps the old mode through Step(3) and changes on the fourth
// walk.
class GameModeBaseProcTest : public ModeFixture
{
protected:
    /// A game in 'MENU' after its first walk, with the journals emptied.
    CGameModeBaseProc* MakeRunningGame(int ticks = 3)
    {
        CGameModeBaseProc* pBase = MakeGame(ticks);
        // The ASSERT macros need a function that returns void, so this helper has to use an
        // EXPECT.
        EXPECT_NE(pBase, nullptr);
        // Procs that died while the game started leave the tree in this walk. It has to come
        // before the journals are emptied, or its own update entries would show up in the tests.
        Step();
        ProcJournal().clear();
        CFakeLoadingControls::Journal().clear();
        return pBase;
    }

    // Compares whole entries, so "stop" alone does not match "stop:menu".
    static bool Has(const std::vector<std::string>& entries, const std::string& entry)
    {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
};

// The second leg starts from the state the first one left, so the loop also shows that a finished
// switch leaves the base proc ready for the next request.
TEST_F(GameModeBaseProcTest, SwitchesBackAndForthAfterTheCountdown)
{
    CGameModeBaseProc* pBase = MakeRunningGame(3);
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MAIN_MENU_BASE_PROC", "menu"}));
    svcGestorModos& modes = pBase->GetGestorModos();

    struct SLeg
    {
        uint32_t uFrom, uTo;
        const char *szOld, *szNew, *szNewRoot;
    };
    for (const SLeg& leg : {SLeg{kMenu, kBatl, "menu", "batl", "MODELO_BATALLA_BASE_PROC"},
                            SLeg{kBatl, kMenu, "batl", "menu", "MAIN_MENU_BASE_PROC"}})
    {
        // A request between two steps shows the loading screen at once.
        EXPECT_TRUE(modes.RequestModeChange(leg.uFrom, leg.uTo));
        EXPECT_TRUE(pBase->IsLoadingScreenShown());
        EXPECT_TRUE(Has(CFakeLoadingControls::Journal(), "active:1"));
        Step(3);
        EXPECT_EQ(Updates(), (Names{leg.szOld, leg.szOld, leg.szOld}))
            << "the old mode runs behind the screen";
        // Emptied here so that the update and stop entries checked below can come from the switch
        // walk alone.
        ProcJournal().clear();
        Step();
        EXPECT_EQ(Updates(), (Names{leg.szNew})) << "the switch step updates the new mode only";
        EXPECT_TRUE(Has(ProcJournal(), std::string("stop:") + leg.szOld));
        EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", leg.szNewRoot, leg.szNew}));
        EXPECT_TRUE(modes.IsModeRunning(leg.uTo));
        EXPECT_FALSE(modes.IsModeRunning(leg.uFrom));
        EXPECT_EQ(modes.GetNodeCount(), 1u) << "the old root removed its node";
        EXPECT_FALSE(pBase->IsLoadingScreenShown());
        EXPECT_EQ(pBase->GetStateInfo().uActState, CGameModeBaseProc::STATE_IDLE);
        ProcJournal().clear();
        CFakeLoadingControls::Journal().clear();
    }
    // A failed start with no mode running asks the game to quit. The change from the old mode to
    // the new one must not be taken for that.
    EXPECT_EQ(QuitRequests(), 0);
}

TEST_F(GameModeBaseProcTest, ASecondRequestDuringTheCountdownStartsItAgain)
{
    CGameModeBaseProc* pBase = MakeRunningGame(3);
    svcGestorModos& modes = pBase->GetGestorModos();
    modes.RequestModeChange(kMenu, kBatl);
    Step(2);
    // The source is still 'MENU': 'BATL' was asked for but has not started.
    modes.RequestModeChange(kMenu, kDemo);
    EXPECT_EQ(pBase->GetStateInfo().uIDMDst, kDemo);
    // Two walks of the first countdown have passed, yet the counter is back at its full value and
    // does not carry on from where it was.
    EXPECT_EQ(pBase->GetStateInfo().uCounter, 3u);
    // Had the first countdown gone on, the switch would have come on the second of these walks,
    // the fourth in all. 'MENU' still running after the third shows that the count began again.
    Step(3);
    EXPECT_TRUE(modes.IsModeRunning(kMenu));
    Step();
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "DEMO_BASE_PROC", "demo"}));
    EXPECT_FALSE(Has(ProcJournal(), "start:batl"));
}

TEST_F(GameModeBaseProcTest, ARequestMadeWhileTheNewModeIsBuiltIsKept)
{
    CGameModeBaseProc* pBase = MakeRunningGame(2);
    // This request comes from inside the start of 'BATL', in the middle of the switch walk, while
    // the base proc is still busy with the first request.
    CModeProbe::OnStart()["batl"] = [](CModeProbe& probe, const CSBNode&)
    { return probe.m_pModes->RequestModeChange(kBatl, kDemo); };
    pBase->GetGestorModos().RequestModeChange(kMenu, kBatl);
    Step(3);
    EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kBatl));
    // Ending the first switch must not put the state back to idle once the new mode is built,
    // because that would wipe out the request made during the build.
    EXPECT_EQ(pBase->GetStateInfo().uActState, CGameModeBaseProc::STATE_COUNTING);
    EXPECT_EQ(pBase->GetStateInfo().uIDMDst, kDemo);
    EXPECT_TRUE(pBase->IsLoadingScreenShown()) << "the second request's screen stays up";
    // The walk that made the request does not count towards its countdown: two ticks and the
    // switch walk make three again.
    Step(3);
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "DEMO_BASE_PROC", "demo"}));
    EXPECT_FALSE(pBase->IsLoadingScreenShown());
}

TEST_F(GameModeBaseProcTest, AModeSwitchingToItselfStartsAgain)
{
    CGameModeBaseProc* pBase = MakeRunningGame(1);
    pBase->GetGestorModos().RequestModeChange(kMenu, kMenu);
    Step(2);
    // One stop and one start show that the mode was really torn down and rebuilt, not left alone
    // because it was already running.
    EXPECT_EQ(Journal("stop"), (Names{"menu"}));
    // The start is journalled as "probe", although the stop entry and the tree show the same kind
    // of proc as "menu".
    EXPECT_EQ(Journal("start"), (Names{"probe"}));
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MAIN_MENU_BASE_PROC", "menu"}));
    EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kMenu));
    EXPECT_EQ(QuitRequests(), 0);
}

TEST_F(GameModeBaseProcTest, EveryCountdownEnds)
{
    struct SCase
    {
        const char* szLoading; ///< the PANTALLA_LOADING block, or empty
        // Walks up to and including the one that switches, so a countdown of 10 ticks gives 11.
        int iStepsToSwitch;
        const char* szLog;
    };
    // Without a loading block, or with 0 ticks, the switch comes on the second walk, just as with
    // 1 tick. An absent, negative or non-numeric tick count falls back to 10, which gives 11
    // walks; the last two are also logged. No value leaves the game waiting for ever.
    const SCase cases[] = {
        {"", 2, nullptr},
        {R"(.PANTALLA_LOADING [ .DEFS "l.sb" .TICKSTOCHANGE 0 ])", 2, nullptr},
        {R"(.PANTALLA_LOADING [ .DEFS "l.sb" ])", 11, nullptr},
        {R"(.PANTALLA_LOADING [ .DEFS "l.sb" .TICKSTOCHANGE -4 ])", 11, "TICKSTOCHANGE -4 is negative"},
        {R"(.PANTALLA_LOADING [ .DEFS "l.sb" .TICKSTOCHANGE "3" ])", 11, "TICKSTOCHANGE is not a number"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.szLoading);
        // The cases share one log, so a message left by an earlier case could satisfy the check
        // below.
        m_Log.Clear();
        // The start text is put together by hand because the loading block itself is what varies
        // here.
        CGameModeBaseProc* pBase =
            MakeBase(std::string(R"(.DEF_MODOS "modes.sb" )") + test.szLoading +
                     R"( .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE 'MENU' ] ] ])");
        ASSERT_NE(pBase, nullptr);
        if (test.szLog != nullptr)
        {
            EXPECT_TRUE(m_Log.Contains(test.szLog));
        }
        pBase->GetGestorModos().RequestModeChange(kMenu, kBatl);
        // Stopping one walk short pins the switch to an exact walk: a countdown that ends too
        // early fails here, one that ends too late fails after the next step.
        Step(test.iStepsToSwitch - 1);
        EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kMenu));
        Step();
        EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kBatl));
        // Removes this game at once, so the next case begins with no base proc in the tree.
        m_pTree->KillProc(pBase);
    }
}

TEST_F(GameModeBaseProcTest, ASwitchThatCannotCompleteKeepsTheModeItHad)
{
    // Has to be written before the game is made, since the script is read when the base proc
    // starts. 'BADK' lists a proc that can be built before one that cannot, so its failure comes
    // when part of the mode already exists.
    Write("modes.sb", R"(.MODES [
        [ .MODO 'MENU' .START_PROCS [ [ .NAME "MAIN_MENU_BASE_PROC" .PARAMS [ .ID 'MENU' .STARTUP "menu.sb" ] ] ] ]
        [ .MODO 'BADK' .START_PROCS [ [ .NAME "PRESENTACION_MAIN_PROC" ] [ .NAME "NO_SUCH_ROOT" ] ] ]
    ])");
    CGameModeBaseProc* pBase = MakeRunningGame(1);
    svcGestorModos& modes = pBase->GetGestorModos();

    // An unknown mode is turned down at the request itself, before the state changes or a loading
    // screen is made.
    EXPECT_FALSE(modes.RequestModeChange(kMenu, FourCC("NONE"))) << "a mode the script lacks is refused";
    EXPECT_EQ(pBase->GetStateInfo().uActState, CGameModeBaseProc::STATE_IDLE);
    EXPECT_TRUE(CFakeLoadingControls::Journal().empty());
    EXPECT_TRUE(m_Log.Contains("'NONE' is not in the modes script"));

    // The request is accepted because the script has this mode. That its procs cannot be built
    // shows only when the switch runs, on the second walk.
    EXPECT_TRUE(modes.RequestModeChange(kMenu, FourCC("BADK")));
    Step(2);
    EXPECT_TRUE(m_Log.Contains("mode 'BADK' not started"));
    EXPECT_TRUE(m_Log.Contains("mode 'MENU' keeps running"));
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC", "MAIN_MENU_BASE_PROC", "menu"})) << "nothing half-built";
    EXPECT_TRUE(modes.IsModeRunning(kMenu));
    EXPECT_FALSE(pBase->IsLoadingScreenShown());
    // 'MENU' survived the failed switch, so there is still a mode to play and no reason to quit.
    EXPECT_EQ(QuitRequests(), 0);
}

TEST_F(GameModeBaseProcTest, ProcsOfAModeFindTheSharedServices)
{
    CProc* pBase = MakeRunningGame();
    auto* pGame = static_cast<CGameModeBaseProc*>(pBase);
    // The mode's root hangs below the base proc, and the probe is the first proc below that root.
    const SProcNode* pProbeNode = pBase->GetNode()->LastChild()->FirstChild();
    const auto* pProbe = dynamic_cast<const CModeProbe*>(pProbeNode->pProc);
    ASSERT_NE(pProbe, nullptr);
    EXPECT_EQ(pProbe->m_pModes, &pGame->GetGestorModos());
    // The manager is offered under two types. The cast makes the comparison use the address of its
    // interface part, which may differ from that of the whole object.
    EXPECT_EQ(pProbe->m_pStarter, static_cast<IModeStarter*>(&pGame->GetGestorModos()));
    EXPECT_EQ(pProbe->m_pData, &pGame->GetDatosArranque());
    EXPECT_EQ(pProbe->m_pStats, &pGame->GetGestorEstadisticas());
    EXPECT_EQ(pProbe->m_pNavalStats, &pGame->GetGestorEstadisticasNaval());
    ASSERT_NE(pProbe->m_pMode, nullptr);
    // Unlike the services above, which belong to the base proc, this one is the root of the
    // probe's own mode.
    EXPECT_EQ(pProbe->m_pMode->GetModeCode(), kMenu);
    EXPECT_TRUE(pGame->GetGestorEstadisticas().IsInit());
    EXPECT_TRUE(pGame->GetGestorEstadisticasNaval().IsInit());
}

// With no service registered, the files those services would need are not asked for either, so a
// start text without them is still accepted.
TEST_F(GameModeBaseProcTest, WithoutAModesScriptTheServicesStartButNoMode)
{
    CGameModeBaseProc* pBase =
        MakeBase(R"(.START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE 'MENU' ] ] ])");
    ASSERT_NE(pBase, nullptr);
    EXPECT_TRUE(pBase->IsStarted());
    EXPECT_EQ(Tree(), (Names{"GAME_MODE_BASE_PROC"}));
    EXPECT_TRUE(pBase->GetGestorEstadisticas().IsInit());
    EXPECT_FALSE(pBase->GetGestorModos().RequestModeChange(0, kMenu));
    // These are the ten slots that have a start step. The campaign game state and the battle
    // command store are created but never started, so no line is expected for them.
    for (const char* line : {"game modes: no camera service is registered; its start is skipped",
                             "game modes: no combat model is registered; its start is skipped",
                             "game modes: no campaign definitions is registered; its start is skipped",
                             "game modes: no campaign calendar is registered; its start is skipped",
                             "game modes: no technology tree is registered; its start is skipped",
                             "game modes: no adjacency tables is registered; its start is skipped",
                             "game modes: no game options is registered; its start is skipped",
                             "game modes: no quick-battle launcher is registered; its start is skipped",
                             "game modes: no common message boxes is registered; its start is skipped",
                             "game modes: no tutorial window is registered; its start is skipped"})
    {
        EXPECT_TRUE(m_Log.Contains(line)) << line;
    }
}

// A loading block has to name its screen file. Without DEFS the whole start fails, although the
// modes script and the first mode are good.
TEST_F(GameModeBaseProcTest, ABaseProcThatCannotStartLeavesNothingAndEndsTheGame)
{
    EXPECT_EQ(MakeBase(R"(.DEF_MODOS "modes.sb" .PANTALLA_LOADING [ .TICKSTOCHANGE 3 ]
                          .START_PROCS [ [ .NAME "GAME_STARTUP_PROC" .PARAMS [ .START_MODE 'MENU' ] ] ])"),
              nullptr);
    EXPECT_TRUE(m_Log.Contains("PANTALLA_LOADING has no DEFS"));
    EXPECT_EQ(Tree(), (Names{}));
    EXPECT_GE(QuitRequests(), 1);
}

// A failed switch can fall back on the mode it had, but a first mode has nothing behind it, so its
// failure ends the game.
TEST_F(GameModeBaseProcTest, AFirstModeThatCannotStartEndsTheGame)
{
    MakeGame(3, "'NONE'");
    EXPECT_TRUE(m_Log.Contains("mode 'NONE' not started: it is not in the modes script"));
    EXPECT_GE(QuitRequests(), 1);
    // The failed game is taken out of the tree by the next walk, so the tree is checked after it.
    Step();
    EXPECT_EQ(Tree(), (Names{}));
}

TEST_F(GameModeBaseProcTest, TheLoadingScreenRecordsItsPictureAndDrivesItsBar)
{
    CGameModeBaseProc* pBase = MakeRunningGame(1);
    pBase->GetGestorModos().RequestModeChange(kMenu, kBatl);
    auto& loading = pBase->GetDatosArranque().m_SGameLoading;
    EXPECT_STREQ(loading.hLoadingPicture.Text(), "loading/cuadro2.tga");
    EXPECT_FALSE(loading.hFile) << "the file to load is not the picture";
    // A copy, because the journal is emptied below before the switch. The order of the first five
    // entries matters: the screen is created and given its layer and picture before it is made
    // active, so it never appears half set up.
    const std::vector<std::string> shown = CFakeLoadingControls::Journal();
    EXPECT_EQ((std::vector<std::string>(shown.begin(), shown.begin() + 5)),
              (std::vector<std::string>{"init", "create:loading.sb", "layer:9", "picture", "active:1"}));
    EXPECT_TRUE(CLoadingProgress::Get().IsActive());
    CFakeLoadingControls::Journal().clear();
    Step(2);
    const std::vector<std::string>& drawn = CFakeLoadingControls::Journal();
    ASSERT_FALSE(drawn.empty());
    // The bar runs from 0 to 200, two units for each percent.
    EXPECT_TRUE(Has(drawn, "bar:0"));
    EXPECT_TRUE(Has(drawn, "bar:200"));
    // The screen is hidden first and reset afterwards, and nothing touches it after that.
    EXPECT_EQ((std::vector<std::string>(drawn.end() - 2, drawn.end())),
              (std::vector<std::string>{"active:0", "reset"}));
    EXPECT_FALSE(CLoadingProgress::Get().IsActive());
}

TEST_F(GameModeBaseProcTest, ALoadingScreenThatCannotBeBuiltDoesNotStopTheSwitch)
{
    // Set before the request, because the screen is built when a change is asked for.
    CFakeLoadingControls::Config().bBuilds = false;
    CGameModeBaseProc* pBase = MakeRunningGame(1);
    // False does not mean here that the request was dropped: the screen failed, but the countdown
    // runs and the switch follows two walks later. A mode that is not in the script also gives
    // false, and then nothing follows.
    EXPECT_FALSE(pBase->GetGestorModos().RequestModeChange(kMenu, kBatl));
    EXPECT_TRUE(m_Log.Contains("the loading screen \"loading.sb\" could not be built"));
    Step(2);
    EXPECT_TRUE(pBase->GetGestorModos().IsModeRunning(kBatl));

    // With no creation hook the request gives the same result as with a failed build, but logs
    // another message.
    Plugins().pfnCreateLoadingScreenControls = nullptr;
    CGameModeBaseProc* pOther = MakeRunningGame(1);
    EXPECT_FALSE(pOther->GetGestorModos().RequestModeChange(kMenu, kBatl));
    EXPECT_TRUE(m_Log.Contains("game modes: no loading screen controls are registered"));
}

/// Registrations for every service slot that record what the base proc does with them.
std::vector<std::string>& ServiceJournal()
{
    // One journal for all the slots, kept for the whole run, so SetUp has to empty it.
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// The hooks are plain functions with no room for extra data, so the slot is a template argument
// and each slot gets its own set of functions that know its name.
template <EModeService E> struct SRecordingService
{
    static std::string Name() { return GetModeServiceName(E); }
    static void* Create()
    {
        ServiceJournal().push_back("create:" + Name());
        // The int is only a token: a non-null pointer that stands for the service and can be freed
        // again.
        return new int(0);
    }
    static bool Start(void*, const StrHandle& hFile)
    {
        // The file is added only when one is given: "start:combat model:mc.sb", but
        // "start:adjacency tables".
        ServiceJournal().push_back("start:" + Name() + (hFile ? std::string(":") + hFile.Text() : ""));
        return true;
    }
    static void Clear(void*) { ServiceJournal().push_back("clear:" + Name()); }
    static void Destroy(void* pService)
    {
        ServiceJournal().push_back("destroy:" + Name());
        // Cast back to the type that Create allocated, since deleting through a void pointer is
        // undefined.
        delete static_cast<int*>(pService);
    }
    static void Register() { Plugins().ModeService(E) = {&Create, &Start, &Clear, &Destroy}; }
};

// The fold registers slots 0 to Count - 1, so a new slot is covered without a change here. The
// lists and totals in the tests below would still have to grow.
template <uint32_t... I> void RegisterRecordingServices(std::integer_sequence<uint32_t, I...>)
{
    (SRecordingService<static_cast<EModeService>(I)>::Register(), ...);
}

class ModeServicesTest : public GameModeBaseProcTest
{
protected:
    void SetUp() override
    {
        GameModeBaseProcTest::SetUp();
        ServiceJournal().clear();
        RegisterRecordingServices(
            std::make_integer_sequence<uint32_t, static_cast<uint32_t>(EModeService::Count)>());
    }

    // Keeps the entries of one kind and cuts the kind off: for "start", the entry "start:combat
    // model:mc.sb" becomes "combat model:mc.sb". The colon is part of the comparison, so a longer
    // word with the same beginning does not match.
    static Names Entries(const std::string& kind)
    {
        Names names;
        for (const std::string& entry : ServiceJournal())
        {
            if (entry.compare(0, kind.size() + 1, kind + ":") == 0)
            {
                names.push_back(entry.substr(kind.size() + 1));
            }
        }
        return names;
    }

    // Six services read a file, and each has its key here. The camera service, adjacency tables,
    // game options and quick-battle launcher start without one.
    static constexpr const char* kFiles =
        R"(.MODELO_COMBATE "mc.sb" .SVC_DEFS "defs.bin" .DEFS_CALENDARIO "cal.sb"
        .SVC_ARBOLTECNOLOGIAS "tec.sb" .COMMON_MESSAGEBOX "mb.sb" .VENTANA_TUTORIAL "tut.sb")";
};

TEST_F(ModeServicesTest, RegisteredServicesAreBuiltStartedClearedAndDestroyedInOrder)
{
    CGameModeBaseProc* pBase = MakeBase(kFiles);
    ASSERT_NE(pBase, nullptr);
    // Creation and start follow different orders: the combat model is created first, but the
    // camera service is started first. All twelve services exist before any of them starts.
    EXPECT_EQ(Entries("create"),
              (Names{"combat model", "campaign definitions", "technology tree", "adjacency tables",
                     "campaign calendar", "common message boxes", "tutorial window", "campaign game state",
                     "camera service", "game options", "quick-battle launcher", "battle command store"}));
    EXPECT_EQ(Entries("start"),
              (Names{"camera service", "combat model:mc.sb", "campaign definitions:defs.bin",
                     "campaign calendar:cal.sb", "technology tree:tec.sb", "adjacency tables", "game options",
                     "quick-battle launcher", "common message boxes:mb.sb", "tutorial window:tut.sb"}));
    EXPECT_NE(pBase->GetModeService(EModeService::GameState), nullptr);
    EXPECT_FALSE(m_Log.Contains("skipped:"));
    m_pTree->KillProc(pBase);
    const Names destroyed = Entries("destroy");
    ASSERT_EQ(destroyed.size(), 12u);
    // Destruction begins with the service created last and ends with the one created first.
    EXPECT_EQ(destroyed.front(), "battle command store");
    EXPECT_EQ(destroyed.back(), "combat model");
    EXPECT_EQ(Entries("clear").size(), 12u) << "each service empties itself once";
}

// A file becomes required once its service is registered. With the slot empty, the same absent key
// just means that the start is skipped.
TEST_F(ModeServicesTest, AMissingFileOfARegisteredServiceStopsTheStart)
{
    EXPECT_EQ(MakeBase(R"(.SVC_DEFS "defs.bin")"), nullptr);
    EXPECT_TRUE(m_Log.Contains("MODELO_COMBATE is missing"));
    EXPECT_EQ(Entries("start"), (Names{"camera service"})) << "the steps after the failure do not run";
    EXPECT_EQ(Entries("clear"), (Names{})) << "a base proc that did not start empties nothing";
    // All twelve were created before the first start step, so all of them have to be freed even
    // though only one was started.
    EXPECT_EQ(Entries("destroy").size(), 12u);
}
} // namespace
} // namespace modes_test

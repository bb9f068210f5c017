// The game run end to end on a data tree of the test's own: start-up and shutdown order, bad input, the frame
// loop's steps and passes, and the ways a run ends.
#include "FakeServices.h"
#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/RegistryKey.h"
#include "platform/registry/Registry.h"
#include "platform/system/DirectXVersion.h"
#include "platform/system/Headless.h"
#include "platform/system/MessageBox.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/RecordingProc.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Runs the whole game from start-up to shutdown against a small data tree in a temporary folder,
// on a clock that moves only when told. The fixture writes the tree and registers two recording
// procs; a test then builds a CGameRun, or calls RunGame, and drives frames by advancing the
// clock. Results are read from three records: log lines, the service journal and the procs' own
// journal. Much of what a run touches is process-wide, so SetUp and TearDown clear it. These
// strings are the default configuration, which single tests overwrite.
constexpr const char* kConfig = R"(
.VENTANA [ .FULLSCREEN FALSE .SX 640 .SY 480 ]
.GAME [ .LANGUAGE 1 .LOGIC_FPS 10 .START_FILE "Game.sb" ]
)";

// Two keys whose classes belong to a subsystem far above the shell stand for the test's procs.
constexpr const char* kProcKeyA = "NAVAL_MODEL_LOGIC_BASE_PROC";
// Both keys must match the names in kGame letter for letter, since that is how the start file's
// entries find the creators.
constexpr const char* kProcKeyB = "NAVAL_MODEL_ELEMENTS_BASE_PROC";

// The order of the entries matters: the procs update as A then B and stop as B then A.
constexpr const char* kGame = R"(
.GAME_APP [ .START_PROCS [
    [ .NAME "NAVAL_MODEL_LOGIC_BASE_PROC" ]
    [ .NAME "NAVAL_MODEL_ELEMENTS_BASE_PROC" ]
] ]
)";

class GameRunTest : public ::testing::Test
{
protected:
    // Leaves a complete tree that starts without complaint, so a test changes only the file it is
    // about.
    void SetUp() override
    {
        // The journal is global and would still hold the entries of the test before.
        ProcJournal().clear();
        SetHeadless(true);
        // Registry keys are written under the temporary folder, so the tests leave the user's own
        // settings alone.
        RegistrySetHiveFolders((m_dir.Path() / "registry").string(), "");
        // Has to happen before Start, which creates the procs named in the start file.
        CObjectFactory::RegisterCreator(
            kProcKeyA, [](CProc* pParent) -> CProc* { return new CRecordingProc(pParent, "A"); });
        CObjectFactory::RegisterCreator(
            kProcKeyB, [](CProc* pParent) -> CProc* { return new CRecordingProc(pParent, "B"); });
        Write("config.sb", kConfig);
        Write("Game.sb", kGame);
        Write("texto/DefText.sb", "[ .FILE \"Common.sb\" ]");
        // The only text folder in the tree; language 1 uses it, and so does the fallback for a
        // language without a folder.
        Write("texto/English/Common.sb", ".ENTRADAS [ [ .LTEXT_OK \"OK\" ] ]");
    }

    // Creators, registry, DirectX version and headless mode outlive the fixture, so they are put
    // back here for the next test.
    void TearDown() override
    {
        CObjectFactory::ClearCreators();
        RegistryReset();
        ResetDirectXVersion();
        ResetHeadless();
    }

    void Write(std::string_view relative, std::string_view text) const
    {
        m_dir.Write("game/" + std::string(relative), text);
    }

    SGameRunOptions Options()
    {
        SGameRunOptions options;
        options.sDataFolder = (m_dir.Path() / "game").string();
        // The run reads time through this pointer into the fixture, so no real time counts and the
        // fixture has to outlive the run.
        options.pClock = &m_clock;
        return options;
    }

    /// Frames of the given lengths on the fake clock.
    void Frames(std::initializer_list<uint32_t> lengthsMs)
    {
        for (const uint32_t ms : lengthsMs)
        {
            // The clock moves before the frame runs, so the frame sees its own length as elapsed
            // time: 100 ms at 10 steps per second is one step.
            m_clock.Advance(ms);
            RunFrame();
        }
    }

    /// The start-up, skip and shutdown lines of the log, in order.
    std::vector<std::string> SequenceLines() const
    {
        // Other log lines are dropped, so an unrelated message does not break the comparisons of
        // order.
        std::vector<std::string> lines;
        for (const std::string& line : m_log.Lines())
            if (line.starts_with("start-up") || line.starts_with("skipped") || line.starts_with("shutdown"))
                lines.push_back(line);
        return lines;
    }

    /// The test procs' journal entries of one kind ("update", "stop"), as proc names.
    static std::vector<std::string> ProcEntries(const std::string& kind)
    {
        // An entry has the form kind, colon, name: from "update:A" the prefix "update:" is cut and
        // "A" remains.
        std::vector<std::string> names;
        for (const std::string& entry : ProcJournal())
            if (entry.starts_with(kind + ":"))
                names.push_back(entry.substr(kind.size() + 1));
        return names;
    }

    static std::vector<std::string> Updates() { return ProcEntries("update"); }

    TempDir m_dir;
    // Starts well away from zero; the expected step counts depend only on the advances.
    FakeClock m_clock{50000};
    LogCapture m_log;
    MessageBoxRecorder m_boxes;
};

// Without services each of their steps still leaves its line in the log, so this list shows the
// full order of start-up.
TEST_F(GameRunTest, StartUpAndShutdownRunInTheirFixedOrder)
{
    {
        CGameRun run(Options());
        ASSERT_TRUE(run.Start(0, nullptr));
        Frames({100, 100, 100});
        // Asked for before Run, and the clock stands still from here, so Run adds no logic step to
        // the three already taken.
        RequestQuit();
        EXPECT_EQ(run.Run(), 0);
        EXPECT_EQ(run.End(), 0);
    }
    // Shutdown is not a plain reversal: the window comes up early, before the texts, yet goes down
    // last of all.
    const std::vector<std::string> expected = {
        "start-up: no member serialiser archive is registered; its step is skipped",
        "start-up: file system (install folder the current folder)",
        "start-up: no UI style tables is registered; its step is skipped",
        "start-up: configuration from config.sb",
        "start-up: no video options is registered; its step is skipped",
        "start-up: window 640x480, windowed",
        "start-up: texts (language 1)",
        "start-up: game clock (10 steps per second)",
        "start-up: update registry",
        "start-up: no renderer is registered; its step is skipped",
        "start-up: no sound device is registered; its step is skipped",
        "start-up: no sound manager is registered; its step is skipped",
        "start-up: no network is registered; its step is skipped",
        "start-up: no scene manager is registered; its step is skipped",
        "start-up: no effects is registered; its step is skipped",
        "start-up: no environment is registered; its step is skipped",
        "start-up: no input is registered; its step is skipped",
        "start-up: no font is registered; its step is skipped",
        "start-up: game started from \"Game.sb\"",
        "shutdown: game stopped",
        "shutdown: update registry",
        "shutdown: game clock",
        "shutdown: texts and key bindings",
        "shutdown: messaging registry",
        "shutdown: file system",
        "shutdown: string handles",
        "shutdown: window",
    };
    EXPECT_EQ(SequenceLines(), expected);
    // Three frames of one step each, and in each step A before B.
    EXPECT_EQ(Updates(), (std::vector<std::string>{"A", "B", "A", "B", "A", "B"}));
    // The procs stop in the reverse of their start order.
    EXPECT_EQ(ProcEntries("stop"), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(GameRunTest, RegisteredServicesComeUpAndGoDownInTheirOrder)
{
    // Declared before the run, so it is destroyed after it and the services are still registered
    // while the run shuts down.
    CFakeServices services;
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    // Take also empties the journal, so the list after End holds the shutdown calls alone.
    EXPECT_EQ(services.m_journal.Take(), (std::vector<std::string>{
                                             "archive set",
                                             "style tables ready",
                                             "video options read",
                                             "texture folder textures",
                                             "renderer start",
                                             "sound enumerate",
                                             "sound device open",
                                             "sound manager start",
                                             "peer init 31237",
                                             "lockstep configure 10",
                                             "scene manager init",
                                             "effects load",
                                             "environment init",
                                             "render world init",
                                             "input init",
                                             "font load FONTS/DEFAULT.FNT",
                                             "video options release",
                                         }));
    // The size comes from kConfig, as the fake video options have nothing stored.
    EXPECT_EQ(services.m_renderer.m_request.iWidth, 640);
    EXPECT_EQ(services.m_renderer.m_request.iHeight, 480);
    EXPECT_FALSE(services.m_renderer.m_request.bFullscreen);
    EXPECT_EQ(run.End(), 0);
    // Mostly the reverse of start-up, but the scene manager goes down before the effects although
    // it also came up before them. The video options are absent because start-up has already
    // released them.
    EXPECT_EQ(services.m_journal.Take(), (std::vector<std::string>{
                                             "font release",
                                             "input shutdown",
                                             "render world shutdown",
                                             "environment shutdown",
                                             "scene manager shutdown",
                                             "effects free",
                                             "lockstep destroy",
                                             "peer destroy",
                                             "sound manager shutdown",
                                             "sound device close",
                                             "renderer shutdown",
                                             "style tables clear",
                                             "archive clear",
                                         }));
}

// A failure does not cut start-up short: the later steps run, and shutdown then covers only what
// came up.
TEST_F(GameRunTest, AFailedStepLetsTheOthersRunAndShutsEverythingDown)
{
    CFakeServices services;
    // Two failures, so the test can tell that the box names the earlier one and not the last.
    services.m_renderer.m_bFails = true;
    services.m_scene.m_bFails = true;
    CGameRun run(Options());
    EXPECT_FALSE(run.Start(0, nullptr));
    const std::vector<std::string> startUp = services.m_journal.Take();
    // The same number of calls as in a start without failures, since the fakes note a call before
    // they refuse it.
    EXPECT_EQ(startUp.size(), 17u) << "every step still ran";
    // Run itself reports no error after a failed start; the failure status comes from End.
    EXPECT_EQ(run.Run(), 0) << "no frame runs";
    EXPECT_EQ(GetFrameCounter(), 0u);
    EXPECT_EQ(run.End(), kStartupFailedExitStatus);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].text, "The game could not start: renderer failed.") << "the first failure";
    const std::vector<std::string> shutdown = services.m_journal.Take();
    EXPECT_EQ(std::count(shutdown.begin(), shutdown.end(), "renderer shutdown"), 0) << "it never came up";
    EXPECT_EQ(std::count(shutdown.begin(), shutdown.end(), "scene manager shutdown"), 0);
    EXPECT_EQ(std::count(shutdown.begin(), shutdown.end(), "font release"), 1);
    // The procs were created and stopped, so even the last step of start-up ran despite the two
    // failures.
    EXPECT_EQ(ProcEntries("stop"), (std::vector<std::string>{"B", "A"})) << "the game ran";
}

TEST_F(GameRunTest, SoundFallsBackToTheSilentDevice)
{
    const struct
    {
        const char* audio;
        bool bDeviceFails;
        // The device calls expected, in order: a real device that fails is followed by the silent
        // one, while disabled audio goes straight to the silent one.
        std::vector<std::string> opens;
    } kCases[] = {
        {".ENABLED TRUE", true, {"sound device open", "sound device open silent"}},
        {".ENABLED FALSE", false, {"sound device open silent"}},
    };
    for (const auto& c : kCases)
    {
        // Adds an AUDIO block to the default configuration, so the rest of the start is unchanged.
        Write("config.sb", std::string(kConfig) + ".AUDIO [ " + c.audio + " .VOLUME 50 ]");
        // Made anew for each case, so neither calls nor flags carry over from the one before.
        CFakeServices services;
        services.m_audio.m_bFails = c.bDeviceFails;
        CGameRun run(Options());
        EXPECT_TRUE(run.Start(0, nullptr)) << c.audio;
        std::vector<std::string> opens;
        for (const std::string& call : services.m_journal.Take())
            if (call.starts_with("sound device open"))
                opens.push_back(call);
        EXPECT_EQ(opens, c.opens) << c.audio;
        // The configured 50 is a percentage and reaches the sound manager as 0.5.
        EXPECT_FLOAT_EQ(services.m_audio.m_fVolume, 0.5f) << "the manager starts all the same";
    }
}

TEST_F(GameRunTest, ASmallConfiguredWindowIsRaisedToTheMinimum)
{
    // Both sides are below their minimum, and each is raised to its own: 100 to 320 and 0 to 200.
    Write("config.sb", ".VENTANA [ .FULLSCREEN FALSE .SX 100 .SY 0 ]");
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_EQ(GetStartupConfig().GetWidth(), 320);
    EXPECT_EQ(GetStartupConfig().GetHeight(), 200);
    EXPECT_EQ(GetClientWidth(), 320);
    EXPECT_EQ(GetClientHeight(), 200);
    EXPECT_TRUE(m_log.Contains("config.sb: window 100x0 raised to 320x200"));
}

TEST_F(GameRunTest, StoredVideoOptionsWinAndTheWindowIsCentredForThem)
{
    CFakeServices services;
    services.m_video.m_bStored = true;
    // Width, height, colour depth and vertical sync; kConfig still says 640x480, so 800x600 can
    // only come from here.
    services.m_video.m_stored = {800, 600, 16, true};
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_EQ(GetClientWidth(), 800);
    EXPECT_EQ(GetClientHeight(), 600);
    RECT rc{};
    ASSERT_TRUE(GetWindowRect(GetMainWindow(), &rc));
    // Half of the space left over goes to each side: on a screen 1024 wide the left edge would be
    // at 112. A position worked out from the configured 640 would fail here.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 800) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 600) / 2);
    EXPECT_EQ(services.m_renderer.m_request.iBpp, 16);
    EXPECT_TRUE(services.m_renderer.m_request.bVSync);
}

TEST_F(GameRunTest, TheRegistryCanNameTheInstallFolder)
{
    const std::string folder = (m_dir.Path() / "game").string();
    {
        CRegistryKey key;
        ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, CStartupConfig::kRegistryKey));
        // The size counts the terminating null, which a registry string is stored with.
        ASSERT_TRUE(key.WriteString("Path", folder.c_str(), static_cast<uint32_t>(folder.size() + 1)));
    }
    SGameRunOptions options = Options();
    options.sDataFolder.clear(); // the test's own folder holds no game
    CGameRun run(options);
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_TRUE(m_log.Contains("start-up: file system (install folder \"" + folder + "\")"));
    // The game runs only if Game.sb was found, so the folder was really used and not merely
    // logged.
    EXPECT_TRUE(IsGameRunning());
}

TEST_F(GameRunTest, AnOldDirectXEndsStartUpWithItsOnlyWarningAndAFailureStatus)
{
    const DirectXVersion version{9, 0, 'b'};
    // One letter below 9.0c, the oldest version that passes.
    SetDirectXVersion(&version);
    const char* const argv[] = {"corvessa"};
    EXPECT_EQ(RunGame(1, argv, Options()), kStartupFailedExitStatus);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    EXPECT_EQ(m_boxes.Boxes()[0].caption, "DirectX ERRONEOUS VERSION");
    EXPECT_EQ(m_boxes.Boxes()[0].text, "DirectX 9.0b installed");
    // The version check comes after the archive step and before the file system, so this line is
    // all the log holds and no shutdown line follows it.
    EXPECT_EQ(SequenceLines(),
              (std::vector<std::string>{
                  "start-up: no member serialiser archive is registered; its step is skipped"}))
        << "nothing came up, so nothing goes down";
    EXPECT_EQ(GetFrameCounter(), 0u);
}

TEST_F(GameRunTest, ShutdownAfterAFailedFileSystemReleasesOnlyWhatItMade)
{
    ASSERT_TRUE(CreateMsgRegistry()); // taken already, so start-up cannot make its own
    CGameRun run(Options());
    EXPECT_FALSE(run.Start(0, nullptr));
    EXPECT_EQ(run.End(), kStartupFailedExitStatus);
    EXPECT_TRUE(m_log.Contains("start-up failed: the messaging registry could not be created"));
    // The file system step fails partway, so only it and the string handles are undone; the
    // window, texts and clock were never made.
    EXPECT_EQ(SequenceLines(),
              (std::vector<std::string>{
                  "start-up: no member serialiser archive is registered; its step is skipped",
                  "start-up failed: the messaging registry could not be created",
                  "shutdown: file system",
                  "shutdown: string handles",
              }));
    EXPECT_TRUE(MsgRegistryExists()) << "not start-up's to destroy";
    // The test made this registry, so the test destroys it; left in place, it would make the next
    // start fail the same way.
    DestroyMsgRegistry();
}

// One damaged or absent file, and what start-up should make of it.
struct SBadInputCase
{
    const char* name;
    const char* file; ///< written over the default tree; null removes it
    const char* contents;
    // False means that Start fails, a box appears and End gives the failure status; true means
    // that the game goes on with only a log line.
    bool bStarts;
    // Part of a log line. For a case that does not start it must begin with "start-up failed: ",
    // because the text of the box is worked out from what follows.
    const char* logLine;
};

// GoogleTest finds this by its name and argument type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const SBadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

// Inherits the fixture, so the default tree is already written when the case replaces or removes
// its one file.
class GameRunBadInputTest : public GameRunTest, public ::testing::WithParamInterface<SBadInputCase>
{
};

TEST_P(GameRunBadInputTest, StartUpEndsOrGoesOnWithOneClearLine)
{
    // Runs once for each case in the list further down.
    const SBadInputCase& c = GetParam();
    if (c.contents == nullptr)
        std::filesystem::remove(m_dir.Path() / "game" / c.file);
    else
        Write(c.file, c.contents);
    CGameRun run(Options());
    EXPECT_EQ(run.Start(0, nullptr), c.bStarts);
    if (c.bStarts)
        Frames({100, 100});
    // A failed start is no success to a script, and a player started from a desktop sees why in a box.
    EXPECT_EQ(run.End(), c.bStarts ? 0 : kStartupFailedExitStatus);
    // The line names the folder the game ran in, where it says "{folder}".
    std::string expected = c.logLine;
    // The 8 is the length of "{folder}". The path is made canonical because the temporary folder
    // may be reached through a link.
    if (const size_t uAt = expected.find("{folder}"); uAt != std::string::npos)
        expected.replace(uAt, 8, std::filesystem::weakly_canonical(m_dir.Path() / "game").string());
    // Counted rather than searched for, so a message logged twice fails as well as one not logged
    // at all.
    size_t uMatches = 0;
    for (const std::string& line : m_log.Lines())
        uMatches += line.find(expected) != std::string::npos ? 1 : 0;
    EXPECT_EQ(uMatches, 1u) << expected;
    if (c.bStarts)
        EXPECT_TRUE(m_boxes.Boxes().empty());
    else
    {
        ASSERT_EQ(m_boxes.Boxes().size(), 1u);
        EXPECT_EQ(m_boxes.Boxes()[0].caption, "Corvessa");
        // The box repeats the reason from the log in a sentence: "start-up failed: config.sb does
        // not parse" becomes "The game could not start: config.sb does not parse."
        EXPECT_EQ(m_boxes.Boxes()[0].text,
                  "The game could not start: " + expected.substr(std::string("start-up failed: ").size()) +
                      ".");
        EXPECT_EQ(m_boxes.Boxes()[0].uType, MB_OK | MB_ICONERROR);
    }
}

TEST_F(GameRunTest, ADataFolderThatCannotBeEnteredFailsWithItsReasonInABox)
{
    SGameRunOptions options = Options();
    options.sDataFolder = (m_dir.Path() / "nowhere").string();
    const char* const argv[] = {"corvessa"};
    EXPECT_EQ(RunGame(1, argv, options), kStartupFailedExitStatus);
    ASSERT_EQ(m_boxes.Boxes().size(), 1u);
    // Only the beginning is compared; the full text is printed when the check fails.
    EXPECT_TRUE(
        m_boxes.Boxes()[0].text.starts_with("The game could not start: cannot run in the data folder"))
        << m_boxes.Boxes()[0].text;
}

// Only a configuration that is absent or does not parse stops the start. A bad start file, an
// unknown proc key or an unusable setting is logged and the run goes on. The last argument names
// each test after its case, so the names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameRunBadInputTest,
    ::testing::Values(
        SBadInputCase{"ConfigMissing", "config.sb", nullptr, false,
                      "start-up failed: config.sb not found in the install folder \"{folder}\""},
        SBadInputCase{"ConfigBroken", "config.sb", ".VENTANA [ .SX 800", false,
                      "start-up failed: config.sb does not parse"},
        SBadInputCase{"StartFileMissing", "Game.sb", nullptr, true,
                      "start file \"Game.sb\": it was not found; the game runs without procs"},
        SBadInputCase{"StartFileBroken", "Game.sb", ".GAME_APP [", true,
                      "start file \"Game.sb\": it does not parse"},
        SBadInputCase{"NoGameApp", "Game.sb", ".START_PROCS [ ]", true,
                      "start file \"Game.sb\": it has no GAME_APP"},
        SBadInputCase{"UnknownProcKey", "Game.sb",
                      ".GAME_APP [ .START_PROCS [ [ .NAME \"NO_SUCH_PROC\" ] ] ]", true,
                      "unknown key \"NO_SUCH_PROC\""},
        SBadInputCase{"LanguageWithoutFolder", "config.sb", ".GAME [ .LANGUAGE 42 ]", true,
                      "config.sb: LANGUAGE 42 has no text folder; using 1"},
        SBadInputCase{"LogicFpsZero", "config.sb", ".GAME [ .LOGIC_FPS 0 ]", true,
                      "config.sb: LOGIC_FPS 0 is no rate; using 10 steps per second"}),
    [](const ::testing::TestParamInfo<SBadInputCase>& param) { return std::string(param.param.name); });

TEST_F(GameRunTest, LogicFpsZeroRunsAtTheBuiltInRate)
{
    // This names no START_FILE, and the logic still steps below, so a start file is used by
    // default; the next test sets it to an empty string to get no game.
    Write("config.sb", ".GAME [ .LOGIC_FPS 0 ]");
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_EQ(GetStartupConfig().GetLogicFps(), 10u);
    EXPECT_EQ(GetGameTimer().GetRate(), 10u);
    Frames({100, 100, 100});
    // 300 ms at the built-in 10 steps per second.
    EXPECT_EQ(GetLogicStepCounter(), 3u);
}

// Frames and logic are separate: without a game the frame counter goes on while the game timer
// never starts.
TEST_F(GameRunTest, AnEmptyStartFileRunsNoGame)
{
    Write("config.sb", ".GAME [ .START_FILE \"\" ]");
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    EXPECT_FALSE(IsGameRunning());
    // Code that walks the tree has to allow for a null root, as here.
    EXPECT_EQ(GetGameRoot(), nullptr);
    Frames({100, 100, 100});
    EXPECT_EQ(GetFrameCounter(), 3u) << "frames run";
    EXPECT_EQ(GetLogicStepCounter(), 0u) << "the logic does not";
    EXPECT_FALSE(GetGameTimer().IsStarted());
    EXPECT_TRUE(Updates().empty());
    EXPECT_TRUE(m_log.Contains("start-up: no start file; no game runs"));
}

TEST_F(GameRunTest, EachLogicStepWalksTheTreeOnce)
{
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    // Zeroed after Start, so the table can give plain running totals.
    SetLogicStepCounter(0);
    // 100: one step; 30 + 80: one step with 10 ms left; a pause of a second: none; 100: one.
    const struct
    {
        uint32_t uMs;
        // The total since the reset, not the steps of this frame: the second 100 ms frame brings
        // it to 2.
        uint32_t uSteps;
    } kFrames[] = {{100, 1}, {100, 2}, {30, 2}, {80, 3}, {1000, 3}, {100, 4}};
    for (const auto& frame : kFrames)
    {
        Frames({frame.uMs});
        EXPECT_EQ(GetLogicStepCounter(), frame.uSteps) << "after a frame of " << frame.uMs << " ms";
        // Two procs, each updated once a step, so after 3 steps there are 6 entries.
        EXPECT_EQ(Updates().size(), 2u * frame.uSteps);
    }
}

TEST_F(GameRunTest, TheLastStepOfAFrameClearsWhatTheFrameDraws)
{
    CFakeServices services;
    // Makes the network fake report a lockstep session while the frame's tick runs.
    services.m_network.m_bLockstepActive = true;
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    // The lockstep's step mode grants the steps: two in this frame.
    GetGameTimer().SetStepMode(true);
    // In step mode the budget allows the steps: the two granted here are both used by the first
    // tick.
    GetGameTimer().AddStepBudget(2);
    // Drops the start-up calls, so the next look shows one tick alone.
    services.m_journal.Take();
    m_clock.Advance(250);
    LogicTick();
    // The two clears stand between the steps, right before the last one. Debug shapes and texts
    // queued by earlier steps are thrown away, and those of the last step are left for the frame
    // to draw.
    EXPECT_EQ(services.m_journal.Take(), (std::vector<std::string>{
                                             "DispatchMessages",
                                             "UpdateLockstep",
                                             "SetDebugRecording",
                                             "TickSoundManager",
                                             "OnLogicTick",
                                             "ClearDebug",
                                             "ClearQueuedTexts",
                                             "SetDebugRecording",
                                             "TickSoundManager",
                                             "OnLogicTick",
                                         }));
    // Long enough for a step at 10 per second, so only the spent budget can hold it back.
    m_clock.Advance(100);
    LogicTick();
    EXPECT_EQ(services.m_journal.Take(), (std::vector<std::string>{"DispatchMessages", "UpdateLockstep"}))
        << "no budget left: no step, and last frame's drawings stay";
}

TEST_F(GameRunTest, AFrameDrawsItsPassesInOrderAndOnlyFlushesWhileMinimised)
{
    CFakeServices services;
    CGameRun run(Options());
    ASSERT_TRUE(run.Start(0, nullptr));
    // These passes run in all three variants below, whether or not anything is drawn after them.
    const std::vector<std::string> prepare = {"DrawBackgroundClear",  "ClearParticleList", "UpdateSkyCamera",
                                              "MakeDrawListsCurrent", "UpdateFrame",       "PrepareWorld"};
    std::vector<std::string> full = prepare;
    // The order is part of the check: opaque passes come before blended ones, and the debug shapes
    // and texts come last, before EndScene.
    full.insert(full.end(), {"BeginScene",       "DrawSkyDome",       "DrawWorldOpaque",  "DrawListsOpaque",
                             "DrawQueue 1",      "DrawTerrainDecals", "DrawBatches",      "DrawTrails",
                             "DrawListsBlended", "DrawQueue 2",       "DrawParticles",    "DrawOcclusion",
                             "DrawViewCones",    "DrawWeather",       "DrawWorldBlended", "FlushDrawLists",
                             "DrawDebug",        "DrawQueuedTexts",   "EndScene",         "Present"});
    std::vector<std::string> flushOnly = prepare;
    // A frame that is not visible still flushes its draw lists, although it never begins a scene.
    flushOnly.push_back("FlushDrawLists");
    std::vector<std::string> failedBegin = prepare;
    // When BeginScene refuses, the frame stops there: no flush, no EndScene and no Present.
    failedBegin.push_back("BeginScene");

    services.m_journal.Take();
    RenderFrame(true);
    EXPECT_EQ(services.m_journal.Take(), full);
    RenderFrame(false);
    EXPECT_EQ(services.m_journal.Take(), flushOnly);
    services.m_renderer.m_bBeginScene = false;
    RenderFrame(true);
    EXPECT_EQ(services.m_journal.Take(), failedBegin);
    // Put back, so the frames run through the loop below can draw again.
    services.m_renderer.m_bBeginScene = true;

    // The loop decides visibility from the window; the logic goes on while minimised.
    ShowWindow(GetMainWindow(), SW_MINIMIZE);
    // A baseline, so the check is on the one step that the 100 ms frame adds.
    const uint32_t uSteps = GetLogicStepCounter();
    Frames({100});
    EXPECT_EQ(GetLogicStepCounter(), uSteps + 1);
    std::vector<std::string> frame = services.m_journal.Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "BeginScene"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "Present"), 0);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "FlushDrawLists"), 1);

    // Proves that drawing comes back once the window is restored.
    ShowWindow(GetMainWindow(), SW_RESTORE);
    Frames({100});
    frame = services.m_journal.Take();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), "Present"), 1);
}

TEST_F(GameRunTest, ARunThatDrawsNothingPreparesAndFlushesEachFrameWithItsLogicUnchanged)
{
    CFakeServices services;
    SGameRunOptions options = Options();
    // The window stays visible in this run, so this option alone keeps the frames from being
    // drawn.
    options.bDrawNothing = true;
    CGameRun run(options);
    ASSERT_TRUE(run.Start(0, nullptr));
    services.m_journal.Take();
    const uint32_t uSteps = GetLogicStepCounter();
    // Taken before the frames, so updates made earlier do not count.
    const size_t uUpdates = Updates().size();
    Frames({100, 100});
    EXPECT_EQ(GetLogicStepCounter(), uSteps + 2);
    // Two frames of one step each, with two procs per step, make 4 updates.
    EXPECT_EQ(Updates().size(), uUpdates + 4) << "both procs step as in a drawn run";
    std::vector<std::string> frames = services.m_journal.Take();
    for (const char* drawn : {"BeginScene", "DrawParticles", "DrawDebug", "EndScene", "Present"})
        EXPECT_EQ(std::count(frames.begin(), frames.end(), drawn), 0) << drawn;
    // Twice means once in each of the two frames.
    for (const char* prepared :
         {"UpdateFrame", "FlushDrawLists", "SetEffectsAnimated off", "RunPreparedVideos"})
        EXPECT_EQ(std::count(frames.begin(), frames.end(), prepared), 2) << prepared;
    // Asks for a visible frame directly, past the loop's own look at the window.
    RenderFrame(true);
    frames = services.m_journal.Take();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "Present"), 0) << "a visible window changes nothing";
}

TEST_F(GameRunTest, ClosingTheWindowOrASignalEndsTheRunAfterThatFrame)
{
    const struct
    {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*request)();
        const char* logLine;
    } kCases[] = {
        {"close", [] { PostMessage(GetMainWindow(), WM_CLOSE, 0, 0); }, nullptr},
        {"SIGINT", [] { std::raise(SIGINT); }, "frame loop: interrupted; quitting"},
        {"SIGTERM", [] { std::raise(SIGTERM); }, "frame loop: interrupted; quitting"},
    };
    for (const auto& c : kCases)
    {
        CFakeServices services;
        // The log is the fixture's and spans the cases; without this, lines of an earlier case
        // could satisfy the checks of a later one.
        m_log.Clear();
        {
            // End is not called here: the run's destructor does the shutdown, which is why the
            // shutdown line is looked for after this block.
            CGameRun run(Options());
            ASSERT_TRUE(run.Start(0, nullptr)) << c.name;
            // Made before Run, so the request is already waiting when the loop starts; it ends the
            // run after a whole frame instead of at once.
            c.request();
            // Gives that one frame exactly one logic step to take.
            m_clock.Advance(100);
            EXPECT_EQ(run.Run(), 0);
            // It reads 1 in each case, so the count starts over with each run.
            EXPECT_EQ(GetFrameCounter(), 1u) << c.name;
            EXPECT_EQ(GetLogicStepCounter(), 1u) << c.name << ": that frame's tick still ran";
            std::vector<std::string> frame = services.m_journal.Take();
            EXPECT_EQ(std::count(frame.begin(), frame.end(), "Present"), 1) << c.name << ": and its render";
        }
        EXPECT_TRUE(m_log.Contains("shutdown: string handles")) << c.name;
        if (c.logLine != nullptr)
        {
            EXPECT_TRUE(m_log.Contains(c.logLine)) << c.name;
        }
    }
}

TEST_F(GameRunTest, AFrameLimitEndsTheRunNormally)
{
    SGameRunOptions options = Options();
    options.uMaxFrames = 3;
    // The arguments do not set the limit of frames; options.uMaxFrames does.
    const char* const argv[] = {"corvessa", "-demo", "3"};
    EXPECT_EQ(RunGame(3, argv, options), 0);
    EXPECT_EQ(GetFrameCounter(), 3u);
    // The program's own name counts as the first argument.
    EXPECT_EQ(GetStartupConfig().GetArgs().size(), 3u);
    EXPECT_TRUE(m_log.Contains("frame loop: 3 frames run; quitting"));
    // RunGame has shut everything down by the time it returns, the window last.
    EXPECT_TRUE(m_log.Contains("shutdown: window"));
}
} // namespace

// The program's entry sequence: configuration, start-up, the frame loop and shutdown, callable as a whole.
#pragma once

#include "app/QuitSignal.h"
#include "app/StartupConfig.h"
#include "platform/Clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct SGameRunOptions
{
    std::string sDataFolder;            ///< the folder the game runs in; empty: the current folder
    platform::IClock* pClock = nullptr; ///< the clock of the run; null: the one installed
    uint32_t uMaxFrames = 0;            ///< quit after this many frames; 0: when the player quits
    bool bPaceWithoutRenderer = false;  ///< rest a little each frame while nothing is presented
    /// Moved one logic step each frame instead of waiting for real time (install it as pClock too).
    platform::FakeClock* pSteppedClock = nullptr;
    bool bDrawNothing = false; ///< nobody sees the frames: prepare and empty them only (SFrameLoopOptions)
    /// Changes to the settings once they are read (SetStartupConfigAdjustment); empty: none.
    std::function<void(CStartupConfig&)> pfnAdjustConfig;
};

/// One run of the game, in parts, so that a caller can also drive the frames itself.
class CGameRun
{
public:
    /// Enters the data folder, installs the clock and the quit signals; the game clock starts afresh.
    explicit CGameRun(const SGameRunOptions& options);
    /// Puts back the folder, the clock and the signal handlers.
    ~CGameRun();
    CGameRun(const CGameRun&) = delete;
    CGameRun& operator=(const CGameRun&) = delete;

    /// The command line into the configuration, then the whole start-up; false when it failed.
    bool Start(int argc, const char* const* argv);
    /// The frame loop, when start-up succeeded; returns its result.
    int Run();
    /// Shutdown and the window's end; returns the exit code: the loop's result, or kStartupFailedExitStatus
    /// after a failed start-up, whose reason it shows in a message box.
    int End();

private:
    std::string m_sPreviousFolder; ///< empty when the folder was not changed
    bool m_bFolderOk = true;
    std::string m_sFolderFailure; ///< why the data folder could not be entered
    std::optional<platform::ScopedClock> m_clock;
    CQuitSignalScope m_signals;
    bool m_bArchiveSet = false;
    bool m_bStartTried = false;
    bool m_bStarted = false;
    bool m_bEnded = false;
    int m_iResult = 0;
};

/// What the program returns when it could not start, so that scripts and launchers see the failure.
inline constexpr int kStartupFailedExitStatus = 1;

/// The whole program: start-up, the frame loop while start-up succeeded, shutdown. Returns the exit code,
/// kStartupFailedExitStatus when start-up failed.
int RunGame(int argc, const char* const* argv, const SGameRunOptions& options);

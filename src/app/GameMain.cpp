// The program's entry sequence.
#include "app/GameMain.h"

#include "app/AppState.h"
#include "app/FrameLoop.h"
#include "app/MainWindow.h"
#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "app/frontend/FrontEndProcs.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameApp.h"
#include "app/procs/GameModeBaseProc.h"
#include "app/procs/GestorModos.h"
#include "app/procs/LoadingScreenProgress.h"
#include "app/services/GestorEstadisticas.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"
#include "platform/Log.h"
#include "platform/system/MessageBox.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
void SetArchiveContext()
{
    if (IArchiveContext* pArchive = Plugins().pArchive)
        pArchive->Set();
    else
        platform::LogLine("start-up: no member serialiser archive is registered; its step is skipped");
}

void ClearArchiveContext()
{
    if (IArchiveContext* pArchive = Plugins().pArchive)
        pArchive->Clear();
}
} // namespace

CGameRun::CGameRun(const SGameRunOptions& options)
{
    if (!options.sDataFolder.empty())
    {
        std::error_code error;
        const std::filesystem::path previous = std::filesystem::current_path(error);
        if (!error)
            std::filesystem::current_path(options.sDataFolder, error);
        if (error)
        {
            m_sFolderFailure =
                "cannot run in the data folder \"" + options.sDataFolder + "\": " + error.message();
            platform::LogLine("start-up failed: " + m_sFolderFailure);
            m_bFolderOk = false;
        }
        else
            m_sPreviousFolder = previous.string();
    }
    if (options.pClock != nullptr)
        m_clock.emplace(*options.pClock);
    // A run starts as the program does when loaded; the game clock reads its time base from this run's clock.
    ResetGameTimer();
    SetLogicStepCounter(0);
    ResetStartupConfig();
    SetStartupConfigAdjustment(options.pfnAdjustConfig);
    AppState() = SAppState{};
    SetFrameLoopOptions(
        {options.uMaxFrames, options.bPaceWithoutRenderer, options.pSteppedClock, options.bDrawNothing});
}

CGameRun::~CGameRun()
{
    End();
    SetFrameLoopOptions({});
    SetStartupConfigAdjustment({});
    m_clock.reset();
    if (!m_sPreviousFolder.empty())
    {
        std::error_code error;
        std::filesystem::current_path(m_sPreviousFolder, error);
    }
}

bool CGameRun::Start(int argc, const char* const* argv)
{
    GetStartupConfig().SetCommandLine(argc, argv);
    m_bStartTried = true;
    if (!m_bFolderOk)
        return false;
    SetArchiveContext();
    m_bArchiveSet = true;
    // The application's own proc classes; the libraries above it register theirs from the program's entry.
    RegisterAppProcCreators();
    RegisterGameModeProcCreators();
    RegisterFrontEndProcCreators();
    // The mode framework reaches back into the shell through these: a game left with no mode ends (a mode
    // that could not start, so the program fails), the loading screen draws frames during a switch, and
    // statistics convert steps with the configured rate.
    SPlugins& plugins = Plugins();
    plugins.pfnRequestQuit = []
    {
        SetExitStatus(1);
        RequestQuit();
    };
    plugins.pfnRenderLoadingFrame = &RenderFrame;
    plugins.pfnLogicFps = []() -> uint32_t { return GetStartupConfig().GetLogicFps(); };
    m_bStarted = InitApp(nullptr, platform::SW_SHOWDEFAULT, kMainWindowClassName, kMainWindowTitle);
    return m_bStarted;
}

int CGameRun::Run()
{
    if (m_bStarted && !m_bEnded)
        m_iResult = RunMainLoop();
    return m_iResult;
}

int CGameRun::End()
{
    if (m_bEnded)
        return m_iResult;
    m_bEnded = true;
    if (m_bFolderOk)
        ShutdownApp();
    if (std::exchange(m_bArchiveSet, false))
        ClearArchiveContext();
    if (GetMainWindow() != nullptr)
        platform::LogLine("shutdown: window");
    DestroyMainWindow();
    platform::WindowBackendShutdown();
    if (m_bStartTried && !m_bStarted)
    {
        m_iResult = kStartupFailedExitStatus;
        // Started from a desktop, the player sees no log: the reason goes into a box as well.
        const std::string why = m_bFolderOk ? AppState().sStartupFailure : m_sFolderFailure;
        if (!why.empty())
            platform::MessageBox(("The game could not start: " + why + ".").c_str(), kMainWindowTitle,
                                 platform::MB_OK | platform::MB_ICONERROR);
    }
    return m_iResult;
}

int RunGame(int argc, const char* const* argv, const SGameRunOptions& options)
{
    CGameRun run(options);
    run.Start(argc, argv);
    run.Run();
    return run.End();
}

#include "platform/Safeguards.h"

// The frame loop and the logic tick: the order of everything that happens in a frame.
#include "app/FrameLoop.h"

#include "app/AppState.h"
#include "app/FpuState.h"
#include "app/FramePacer.h"
#include "app/MainWindow.h"
#include "app/QuitSignal.h"
#include "app/Startup.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ProcTree.h"
#include "core/procs/UpdateRegistry.h"
#include "core/runtime/GameTimer.h"
#include "platform/Clock.h"
#include "platform/Log.h"

#include <chrono>
#include <string>
#include <thread>

namespace
{
SFrameLoopOptions g_options;
CFramePacer g_pacer;

/// Stands in for the display's pacing while nothing is presented.
constexpr std::chrono::milliseconds kRestWithoutRenderer{10};
/// The logic rate a stepped clock assumes when the configuration names none.
constexpr uint32_t kDefaultLogicFps = 10;

/// Frames on real time that somebody sees: they wait for the display.
bool PacedToTheDisplay()
{
    return g_options.pSteppedClock == nullptr && !g_options.bUncapped && Plugins().pRenderer != nullptr &&
           !g_options.bDrawNothing;
}

/// The shortest time from the start of one frame of the loop to the next; zero: the next starts at once.
/// Frames shown on a display start at most at its refresh rate (with vertical synchronisation the device
/// waits as well, and the loop then seldom has to); a stepped clock never waits for real time.
CFramePacer::Clock::duration FramePeriod()
{
    if (PacedToTheDisplay())
        return FramePeriodForRefresh(platform::GetWindowRefreshRate(GetMainWindow()));
    const bool bUnseen = Plugins().pRenderer == nullptr || g_options.bDrawNothing;
    if (bUnseen && g_options.bPaceWithoutRenderer && g_options.pSteppedClock == nullptr)
        return kRestWithoutRenderer;
    return CFramePacer::Clock::duration::zero();
}

bool IsMainWindowVisible()
{
    const platform::HWND hWnd = GetMainWindow();
    if (hWnd == nullptr || platform::IsIconic(hWnd))
        return false;
    // A full-screen window is hidden only by minimising it.
    return IsFullscreen() || platform::IsWindowVisible(hWnd);
}

void RenderPasses(IRendererService& renderer, IEnvironmentService* pEnvironment, ISceneManagerService* pScene,
                  bool bVisible)
{
    if (pEnvironment != nullptr)
        pEnvironment->DrawBackgroundClear();
    renderer.ClearParticleList();
    if (pEnvironment != nullptr)
        pEnvironment->UpdateSkyCamera();
    renderer.MakeDrawListsCurrent();
    if (pScene != nullptr)
        pScene->UpdateFrame();
    renderer.PrepareWorld();
    if (!bVisible)
    {
        renderer.FlushDrawLists();
        return;
    }
    if (!renderer.BeginScene())
        return;
    if (pEnvironment != nullptr)
        pEnvironment->DrawSkyDome();
    renderer.DrawWorldOpaque();
    renderer.DrawListsOpaque();
    renderer.DrawQueue(1);
    renderer.DrawTerrainDecals();
    renderer.DrawBatches();
    if (pScene != nullptr)
        pScene->DrawTrails();
    renderer.DrawListsBlended();
    renderer.DrawQueue(2);
    renderer.DrawParticles();
    renderer.DrawOcclusion();
    if (pScene != nullptr)
        pScene->DrawViewCones();
    if (pEnvironment != nullptr)
        pEnvironment->DrawWeather();
    renderer.DrawWorldBlended();
    renderer.FlushDrawLists();
    renderer.DrawDebug();
    renderer.DrawQueuedTexts();
    renderer.EndScene();
    renderer.Present();
}
} // namespace

void SetFrameLoopOptions(const SFrameLoopOptions& options)
{
    g_options = options;
}

int RunMainLoop()
{
    if (PacedToTheDisplay())
    {
        const uint32_t uHz = platform::GetWindowRefreshRate(GetMainWindow());
        platform::LogLine("frame loop: at most " + std::to_string(uHz != 0 ? uHz : kDefaultRefreshRate) +
                          " frames a second" + (uHz != 0 ? ", the display's refresh" : ""));
    }
    int iResult = 0;
    while (!IsQuitRequested())
        iResult = RunLoopFrame();
    return AppState().iExitStatus != 0 ? AppState().iExitStatus : iResult;
}

int RunLoopFrame()
{
    if (g_options.pSteppedClock != nullptr)
    {
        const uint32_t uFps = GetStartupConfig().GetLogicFps();
        g_options.pSteppedClock->Advance(1000u / (uFps != 0 ? uFps : kDefaultLogicFps));
    }
    const int iResult = RunFrame();
    if (g_options.uMaxFrames != 0 && GetFrameCounter() >= g_options.uMaxFrames && !IsQuitRequested())
    {
        platform::LogLine("frame loop: " + std::to_string(g_options.uMaxFrames) + " frames run; quitting");
        RequestQuit();
    }
    const CFramePacer::Clock::time_point next = g_pacer.FrameEnded(CFramePacer::Clock::now(), FramePeriod());
    if (!IsQuitRequested())
        std::this_thread::sleep_until(next);
    return iResult;
}

int RunFrame()
{
    bool bQuit = false;
    const int iResult = PumpMessages(bQuit);
    if (bQuit)
        RequestQuit();
    if (TakeQuitSignal())
    {
        platform::LogLine("frame loop: interrupted; quitting");
        RequestQuit();
    }
    LogicTick();
    RenderFrame(IsMainWindowVisible());
    return iResult;
}

void LogicTick()
{
    SAppState& state = AppState();
    ++state.uFrameCounter;

    INetworkService* pNetwork = Plugins().pNetwork;
    if (pNetwork != nullptr)
    {
        pNetwork->DispatchMessages();
        pNetwork->UpdateLockstep();
    }
    if (!state.bGameRunning)
        return;

    const bool bLockstepActive = pNetwork != nullptr && pNetwork->IsLockstepActive();
    CGameTimer& timer = GetGameTimer();
    const uint32_t uSteps = timer.Tick();
    if (CUpdateRegistry* pRegistry = GetUpdateRegistry())
        pRegistry->Update(timer.GetFrameTime());

    IRendererService* pRenderer = Plugins().pRenderer;
    IAudioService* pAudio = Plugins().pAudio;
    for (uint32_t i = 0; i < uSteps; ++i)
    {
        if (pRenderer != nullptr)
        {
            if (i == uSteps - 1)
            {
                pRenderer->ClearDebug();
                pRenderer->ClearQueuedTexts();
            }
            pRenderer->SetDebugRecording(true);
        }
        GameRootTick();
        if (pAudio != nullptr)
            pAudio->TickSoundManager();
        if (bLockstepActive)
            pNetwork->OnLogicTick();
    }
}

void RenderFrame(bool bVisible)
{
    const SPlugins& services = Plugins();
    if (services.pRenderer == nullptr)
        return;
    if (g_options.bDrawNothing)
    {
        if (services.pSceneManager != nullptr)
            services.pSceneManager->SetEffectsAnimated(false);
        bVisible = false;
    }
    RenderPasses(*services.pRenderer, services.pEnvironment, services.pSceneManager, bVisible);
    // Nobody sees these frames, but a presentation still waits for its videos to end.
    if (g_options.bDrawNothing)
        services.pRenderer->RunPreparedVideos();
}

void GameRootTick()
{
    SetLogicStepCounter(GetLogicStepCounter() + 1);
    EnsureFpuState();
    if (CProcTree* pTree = GetGameRoot())
        pTree->UpdateAll();
}

CProcTree* GetGameRoot()
{
    return AppState().pGameRoot;
}

void ResetLogicTime()
{
    SetLogicStepCounter(0);
    GetGameTimer().Reset();
}

void RestartClock()
{
    CGameTimer& timer = GetGameTimer();
    timer.Start();
    timer.Reset();
}

#include "platform/Safeguards.h"

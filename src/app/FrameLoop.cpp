// The frame loop and the logic tick: the order of everything that happens in a frame.
#include "app/FrameLoop.h"

#include "app/AppState.h"
#include "app/FpuState.h"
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

/// Stands in for the display's pacing while nothing is presented.
constexpr std::chrono::milliseconds kRestWithoutRenderer{10};
/// The logic rate a stepped clock assumes when the configuration names none.
constexpr uint32_t kDefaultLogicFps = 10;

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
    int iResult = 0;
    while (!IsQuitRequested())
    {
        if (g_options.pSteppedClock != nullptr)
        {
            const uint32_t uFps = GetStartupConfig().GetLogicFps();
            g_options.pSteppedClock->Advance(1000u / (uFps != 0 ? uFps : kDefaultLogicFps));
        }
        iResult = RunFrame();
        if (g_options.uMaxFrames != 0 && GetFrameCounter() >= g_options.uMaxFrames && !IsQuitRequested())
        {
            platform::LogLine("frame loop: " + std::to_string(g_options.uMaxFrames) +
                              " frames run; quitting");
            RequestQuit();
        }
        if (g_options.bPaceWithoutRenderer && g_options.pSteppedClock == nullptr &&
            (Plugins().pRenderer == nullptr || g_options.bDrawNothing))
            std::this_thread::sleep_for(kRestWithoutRenderer);
    }
    return AppState().iExitStatus != 0 ? AppState().iExitStatus : iResult;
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

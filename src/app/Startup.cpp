// Start-up and shutdown of the program: the fixed order in which every subsystem comes up and goes down.
#include "app/Startup.h"

#include "app/AppState.h"
#include "app/DirectXCheck.h"
#include "app/MainWindow.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "app/builtins/BuiltinNames.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameApp.h"
#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/procs/UpdateRegistry.h"
#include "core/runtime/GameTimer.h"
#include "core/runtime/Random.h"
#include "core/runtime/RegistryKey.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/strings/StrHandle.h"
#include "core/text/KeyBindings.h"
#include "core/text/LanguageFolders.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace
{
constexpr const char* kDefaultFontFile = "FONTS/DEFAULT.FNT";
/// The longest install folder the registry may name, in bytes.
constexpr uint32_t kMaxInstallPath = 1024;

/// What this run brought up, so that shutdown releases that and nothing else. Services are kept as they
/// were when started, whatever is registered by the time they are shut down.
struct SBroughtUp
{
    // True only when this run created the table. A table that was already up before InitFileSystem
    // is left standing at shutdown.
    bool bStrHandles = false;
    bool bFiles = false;
    bool bMsgRegistry = false;
    // Set only once the whole file system step has succeeded.
    IUIStyleTables* pUIStyles = nullptr;
    bool bTexts = false;
    bool bKeyBindings = false;
    bool bClock = false;
    bool bUpdateRegistry = false;
    IRendererService* pRenderer = nullptr;
    // The device and the manager are the same service kept in two slots, because the device can be
    // open while the manager failed to start; each slot is then released on its own.
    IAudioService* pSoundDevice = nullptr;
    IAudioService* pSoundManager = nullptr;
    INetworkService* pNetwork = nullptr;
    ISceneManagerService* pSceneManager = nullptr;
    IEffectsService* pEffects = nullptr;
    // One service in two slots again: the environment and the render world start separately, and
    // one may succeed without the other.
    IEnvironmentService* pEnvironment = nullptr;
    IEnvironmentService* pRenderWorld = nullptr;
    IInputService* pInput = nullptr;
    IFontService* pFont = nullptr;
};

// InitApp resets this record, the start-up steps fill it, and the shutdown functions empty each
// entry as they release it, so a second shutdown finds nothing left to do.
SBroughtUp g_up;

// Looks the plug-ins up afresh on each call. A null pointer in them means that no such service is
// registered, which the steps below log and pass over without failing.
const SPlugins& Services()
{
    return Plugins();
}

void Step(const std::string& what)
{
    platform::LogLine("start-up: " + what);
}

/// Logs why start-up cannot go on and keeps the first reason for the player's message.
void Failed(const std::string& why, const std::string& logLine)
{
    platform::LogLine(logLine);
    if (AppState().sStartupFailure.empty())
        AppState().sStartupFailure = why;
}

// For reasons that read the same in the log and in the player's message; the other overload takes
// a separate log line.
void Failed(const std::string& why)
{
    Failed(why, "start-up failed: " + why);
}

void Skipped(const char* what)
{
    platform::LogLine(std::string("start-up: no ") + what + " is registered; its step is skipped");
}

void Released(const char* what)
{
    platform::LogLine(std::string("shutdown: ") + what);
}

/// Shuts a service down if this run brought it up.
template <class TService> void ShutDown(TService*& pUp, void (TService::*pfnShutdown)(), const char* what)
{
    // The slot is emptied before the service is called, so a repeated shutdown cannot release the
    // same service twice. A null slot, from a skipped or failed step, is passed over without a log
    // line.
    if (TService* pService = std::exchange(pUp, nullptr))
    {
        (pService->*pfnShutdown)();
        Released(what);
    }
}

/// The registry's "Path" under the program's key, else the current folder (empty).
std::string FindInstallFolder()
{
    // The buffer has one byte more than the length passed on and starts zeroed, so a path that
    // fills all 1024 bytes still ends in a terminator.
    char szPath[kMaxInstallPath + 1] = {};
    if (!RegistryReadValue(GetStartupConfig().GetRegistryKey().c_str(), "Path", szPath, kMaxInstallPath))
        return {};
    return std::string(szPath);
}

/// The configuration tree, or an empty node with the reason logged.
bool LoadConfigFile(CSBNode& config)
{
    if (config.LoadFile(StrHandle(kConfigFileName)))
        return true;
    // A failed load leaves the reference empty only when the file could not be opened.
    if (config.IsEmpty())
    {
        std::string folder = FindInstallFolder();
        // With an error code current_path does not throw; if it fails, the message simply names an
        // empty folder.
        std::error_code error;
        if (folder.empty())
            folder = std::filesystem::current_path(error).string();
        Failed(std::string(kConfigFileName) + " not found in the install folder \"" + folder + "\"");
    }
    else
        Failed(std::string(kConfigFileName) + " does not parse");
    return false;
}

void ApplyConfigLimits(CStartupConfig& config)
{
    // The size is copied first because ApplyMinimumSize changes the configuration in place;
    // comparing afterwards shows whether the raise needs a log line.
    const int32_t iWidth = config.GetWidth();
    const int32_t iHeight = config.GetHeight();
    config.ApplyMinimumSize();
    if (config.GetWidth() != iWidth || config.GetHeight() != iHeight)
        platform::LogLine("config.sb: window " + std::to_string(iWidth) + "x" + std::to_string(iHeight) +
                          " raised to " + std::to_string(config.GetWidth()) + "x" +
                          std::to_string(config.GetHeight()));
    // Done before InitSubsystems hands the rate to the game clock and to the network lockstep,
    // which both take it from this configuration.
    if (config.ReplaceZeroLogicFps())
        platform::LogLine("config.sb: LOGIC_FPS 0 is no rate; using " + std::to_string(config.GetLogicFps()) +
                          " steps per second");
}

void ApplyStoredVideoOptions(CStartupConfig& config)
{
    IVideoOptionsService* pVideo = Services().pVideoOptions;
    if (pVideo == nullptr)
    {
        Skipped("video options");
        return;
    }
    SStoredVideoMode mode;
    // Without a stored mode the size, colour depth and vertical sync read from the configuration
    // file stay in force.
    if (pVideo->ReadStored(&mode))
        config.ApplyVideoMode(mode.iWidth, mode.iHeight, mode.iBpp, mode.bVSync);
}

bool CreateWindowForConfig(platform::HINSTANCE hInstance, int cmdShow, const char* className,
                           const char* title)
{
    const CStartupConfig& config = GetStartupConfig();
    // Forced, so that the style is set even when the mode already matches. It has to come before
    // the window exists, because CreateMainWindow takes its style from the window state.
    SetFullscreen(config.IsFullscreen(), true);
    // Follows the mode, since only a windowed mode adds the frame and caption to the outer size.
    SetWindowClientSize(config.GetWidth(), config.GetHeight());
    // The position comes from the client size: 1024x768 on a 1920x1080 screen gives ((1920 - 1024)
    // / 2, (1080 - 768) / 2) = (448, 156).
    const bool bCreated = CreateMainWindowCentred(hInstance, cmdShow, className, title);
    if (bCreated)
        Step("window " + std::to_string(config.GetWidth()) + "x" + std::to_string(config.GetHeight()) +
             (config.IsFullscreen() ? ", full screen" : ", windowed"));
    else
        Failed("the main window could not be created", "start-up: the main window could not be created");
    SetFullscreen(config.IsFullscreen(), false);
    return bCreated;
}

bool InitTexts()
{
    const int32_t iLanguage = GetStartupConfig().GetLanguage();
    // Only logs the fallback. The configured number still goes to TextTableInit, and the step
    // logged below names the language the table reports.
    if (GetTextFolder(iLanguage) == nullptr)
        platform::LogLine("config.sb: LANGUAGE " + std::to_string(iLanguage) + " has no text folder; using " +
                          std::to_string(kDefaultLanguage));
    if (!FileExists(kDefaultTextListFile))
        platform::LogLine(std::string("texts: ") + kDefaultTextListFile + " not found; no texts loaded");
    g_up.bTexts = TextTableInit(iLanguage, kDefaultTextListFile);
    if (!g_up.bTexts)
        return false;
    // Tried only when the texts came up, so ShutdownApp can log both under the texts alone.
    g_up.bKeyBindings = KeyBindingTableInit();
    Step("texts (language " + std::to_string(TextTableGetLanguage()) + ")");
    return g_up.bKeyBindings;
}

/// Keeps the service for shutdown when its step succeeded; returns the step's result.
template <class TService> bool Started(TService* pService, TService*& pUp, bool bOk, const char* what)
{
    // A failed step leaves the slot null, so shutdown does not call a service that never came up.
    pUp = bOk ? pService : nullptr;
    if (bOk)
        Step(what);
    else
        Failed(std::string(what) + " failed", "start-up: " + std::string(what) + " failed");
    return bOk;
}

// Tries every step even after a failure, so one log shows all that is wrong. For that the call
// stands to the left of "&& bResult"; the other way round, a failed scene manager would keep the
// effects from being loaded. A service that is not registered does not count as a failure.
bool InitGraphics()
{
    bool bResult = true;
    if (ISceneManagerService* pScene = Services().pSceneManager)
        bResult = Started(pScene, g_up.pSceneManager, pScene->Init(), "scene manager");
    else
        Skipped("scene manager");

    if (IEffectsService* pEffects = Services().pEffects)
        bResult = Started(pEffects, g_up.pEffects, pEffects->LoadEffectTable(), "effects") && bResult;
    else
        Skipped("effects");

    if (IEnvironmentService* pEnvironment = Services().pEnvironment)
    {
        bResult = Started(pEnvironment, g_up.pEnvironment, pEnvironment->InitEnvironment(), "environment") &&
                  bResult;
        bResult = Started(pEnvironment, g_up.pRenderWorld, pEnvironment->InitRenderWorld(), "render world") &&
                  bResult;
    }
    else
        Skipped("environment");
    return bResult;
}

bool InitInputAndFont()
{
    bool bResult = true;
    if (IInputService* pInput = Services().pInput)
        bResult = Started(pInput, g_up.pInput, pInput->Init(), "input");
    else
        Skipped("input");

    if (IFontService* pFont = Services().pFont)
        bResult =
            Started(pFont, g_up.pFont, pFont->LoadDefaultFont(kDefaultFontFile), "default font") && bResult;
    else
        Skipped("font");
    return bResult;
}

/// Says why a game started without procs, from what the start file's loader found.
void ReportEmptyGame(const std::string& startFile, EStartFileState eState)
{
    // Stands when the file loaded and has a GAME_APP, yet the process tree is empty.
    const char* why = "none of its GAME_APP procs is running";
    if (eState == EStartFileState::NotFound)
        why = "it was not found";
    else if (eState == EStartFileState::Broken)
        why = "it does not parse";
    else if (eState == EStartFileState::NoGameApp)
        why = "it has no GAME_APP";
    platform::LogLine("start file \"" + startFile + "\": " + why + "; the game runs without procs");
}
} // namespace

// A failure before the window returns at once; from the window on, the remaining steps run
// regardless and the results are combined. Nothing is undone here: after a failure the caller
// still has to call ShutdownApp, as CGameRun::End does, which releases whatever g_up recorded.
bool InitApp(platform::HINSTANCE hInstance, int cmdShow, const char* className, const char* title)
{
    // Forgets the previous record without releasing it, so an earlier run must have gone through
    // ShutdownApp first.
    g_up = SBroughtUp{};
    AppState().uFrameCounter = 0;
    // Drops a quit requested before this point; the exit status is not touched here.
    AppState().bQuit = false;
    AppState().sStartupFailure.clear();

    RandomSetSeed(kRandomStartupSeed);
    if (!CheckDirectXVersion())
        return false;
    // COM has no counterpart here.

    if (!InitFileSystem())
        return false;

    CSBNode config;
    if (!LoadConfigFile(config))
        return false;
    // The settings are layered and a later source overrides an earlier one: the configuration file
    // with its limits, then the stored video mode, then the caller's adjustment. The window and
    // the subsystems read them only after that.
    CStartupConfig& startupConfig = GetStartupConfig();
    startupConfig.ReadConfig(config);
    ApplyConfigLimits(startupConfig);
    Step(std::string("configuration from ") + kConfigFileName);
    ApplyStoredVideoOptions(startupConfig);
    AdjustStartupConfig(startupConfig);

    bool bResult = CreateWindowForConfig(hInstance, cmdShow, className, title);
    // Runs even when the window failed, because the call comes before "&& bResult".
    bResult = InitSubsystems(config) && bResult;

    if (IVideoOptionsService* pVideo = Services().pVideoOptions)
        pVideo->Release();
    return bResult;
}

bool InitFileSystem()
{
    // The handle table comes first, as LoadConfigFile builds a StrHandle for its file name right
    // after this function.
    if (!StrHandleTableIsReady())
        g_up.bStrHandles = StrHandleTableInit();
    // Asks the table rather than the flag, which stays false when the table was up beforehand.
    const bool bStrHandles = StrHandleTableIsReady();

    const std::string installFolder = FindInstallFolder();
    g_up.bFiles = MountDataPacks(installFolder);
    g_up.bMsgRegistry = CreateMsgRegistry();
    if (!g_up.bMsgRegistry)
        Failed("the messaging registry could not be created");

    // Judged only after all three parts were tried; the flags tell ShutdownApp which of them to
    // undo after a partial start.
    const bool bResult = bStrHandles && g_up.bFiles && g_up.bMsgRegistry;
    if (!bResult)
        return false;
    Step("file system (install folder " +
         (installFolder.empty() ? std::string("the current folder") : "\"" + installFolder + "\"") + ")");
    if (IUIStyleTables* pStyles = Services().pUIStyleTables)
    {
        pStyles->SetReady();
        g_up.pUIStyles = pStyles;
    }
    else
        Skipped("UI style tables");
    return true;
}

// Brings the services up in a fixed order, with the start file last so that the game's procs load
// after the services were started. A failed step does not stop the later ones, but it makes the
// result false. The settings come from GetStartupConfig, not from the configuration node passed
// in.
bool InitSubsystems(const CSBNode& /*config*/)
{
    const CStartupConfig& config = GetStartupConfig();
    bool bResult = InitTexts();

    if (IRendererService* pRenderer = Services().pRenderer)
        pRenderer->AddTextureFolder(kTextureFolder);

    CGameTimer& timer = GetGameTimer();
    // Only sets the rate up; StartGame starts the clock once the game is loaded.
    timer.Init(config.GetLogicFps());
    g_up.bClock = true;
    Step("game clock (" + std::to_string(timer.GetRate()) + " steps per second)");

    g_up.bUpdateRegistry = UpdateRegistryCreate();
    bResult = bResult && g_up.bUpdateRegistry;
    Step("update registry");

    bResult = StartRenderer() && bResult;
    bResult = InitAudio() && bResult;
    bResult = InitNetwork() && bResult;
    bResult = InitGraphics() && bResult;
    bResult = InitInputAndFont() && bResult;
    bResult = LoadStartFile() && bResult;
    return bResult;
}

bool StartRenderer()
{
    IRendererService* pRenderer = Services().pRenderer;
    if (pRenderer == nullptr)
    {
        Skipped("renderer");
        return true;
    }
    const CStartupConfig& config = GetStartupConfig();
    SRendererRequest request;
    // The size is taken from the window as it is, not from the configuration: the whole window in
    // full screen, and only the client area when windowed, which leaves out frame and caption.
    request.bFullscreen = IsFullscreen();
    request.iWidth = IsFullscreen() ? GetWindowWidth() : GetClientWidth();
    request.iHeight = IsFullscreen() ? GetWindowHeight() : GetClientHeight();
    request.iBpp = config.GetBpp();
    request.bVSync = config.GetVSync();
    return Started(pRenderer, g_up.pRenderer,
                   pRenderer->Start(kRenderDeviceDirect3D9, GetMainWindow(), request), "renderer");
}

bool InitAudio()
{
    IAudioService* pAudio = Services().pAudio;
    if (pAudio == nullptr)
    {
        Skipped("sound device");
        Skipped("sound manager");
        return true;
    }
    const CStartupConfig& config = GetStartupConfig();
    pAudio->EnumerateDevices();
    SSoundDeviceRequest request;
    request.hWnd = GetMainWindow();
    request.uKind = config.IsAudioEnabled() ? kSoundDeviceDirectSound : kSoundDeviceNull;
    bool bOpen = pAudio->OpenDevice(request);
    // With audio switched off the first attempt already asked for the null device, so there is
    // nothing to fall back to.
    if (!bOpen && request.uKind != kSoundDeviceNull)
    {
        // A device that cannot be opened gives a silent game, not a failed start.
        request.uKind = kSoundDeviceNull;
        bOpen = pAudio->OpenDevice(request);
    }
    // The name follows the device that was opened in the end, so the log tells a silent game
    // apart. Without any device the sound manager is not started.
    if (!Started(pAudio, g_up.pSoundDevice, bOpen,
                 request.uKind == kSoundDeviceNull ? "sound device (silent)" : "sound device"))
        return false;
    return Started(pAudio, g_up.pSoundManager,
                   pAudio->StartSoundManager(config.GetLanguage(), config.IsMusicEnabled(),
                                             config.IsFxEnabled(), config.GetVolume(), false),
                   "sound manager");
}

bool InitNetwork()
{
    INetworkService* pNetwork = Services().pNetwork;
    if (pNetwork == nullptr)
    {
        Skipped("network");
        return true;
    }
    const CStartupConfig& config = GetStartupConfig();
    // A peer that cannot start leaves a game without network play, not a failed start.
    pNetwork->InitPeer(kGameAppGuid, config.GetServerPort());
    // The lockstep gets the same logic rate as the game clock.
    pNetwork->ConfigureLockstep(config.GetLogicFps(), config.GetInitialTicksSend(),
                                config.GetTicksBetweenSend());
    // Passes true whatever the peer did, so the service is kept and shutdown destroys both
    // lockstep and peer.
    Started(pNetwork, g_up.pNetwork, true, "network");
    return true;
}

bool LoadStartFile()
{
    const std::string& startFile = GetStartupConfig().GetStartFile();
    // No start file is a valid configuration: the program comes up with bGameRunning still false,
    // and StopGame later does nothing.
    if (startFile.empty())
    {
        Step("no start file; no game runs");
        return true;
    }
    return StartGame(startFile.c_str());
}

// Creates the system registry, then the process tree, and loads the start file into it. It fails
// only when one of the first two cannot be created; a missing or broken start file is logged and
// the game runs empty. Calling it while a game runs changes nothing and returns true.
bool StartGame(const char* startFile)
{
    SAppState& state = AppState();
    if (state.bGameRunning)
        return true;
    if (!SystemRegistryInit())
    {
        platform::LogLine("start game: the system registry could not be created");
        return false;
    }
    state.pGameRoot = CProcTree::Init();
    if (state.pGameRoot == nullptr)
    {
        platform::LogLine("start game: the process tree could not be created");
        // Undone here, because StopGame returns early while bGameRunning is false and would leave
        // the registry behind.
        SystemRegistryShutdown();
        return false;
    }
    // Building a std::string from a null pointer is undefined, so null becomes an empty name.
    const std::string name = startFile != nullptr ? startFile : "";
    EStartFileState eStartFile = EStartFileState::Loaded;
    LoadGameApp(StrHandle(std::string_view(name)), &eStartFile);
    // The number of procs decides, not the loader's state, since a file that loads can still leave
    // the tree empty.
    if (state.pGameRoot->GetProcCount() == 0)
        ReportEmptyGame(name, eStartFile);
    CGameTimer& timer = GetGameTimer();
    // Started and reset after the load, so the time spent loading is not counted as game time.
    timer.Start();
    timer.Reset();
    state.bGameRunning = true;
    Step("game started from \"" + name + "\"");
    return true;
}

void StopGame()
{
    SAppState& state = AppState();
    if (!state.bGameRunning)
        return;
    // The tree is shut down while the game root and the system registry still exist; then the tree
    // is deleted and the registry goes last, the reverse of StartGame.
    state.pGameRoot->Shutdown();
    delete state.pGameRoot;
    state.pGameRoot = nullptr;
    SystemRegistryShutdown();
    state.bGameRunning = false;
    Released("game stopped");
}

// Stops the game first, while the services its procs may use are still up, then releases the
// services in nearly the reverse of their start order; the effects go after the scene manager
// although they also started after it.
void ShutdownSubsystems()
{
    StopGame();
    ShutDown(g_up.pFont, &IFontService::ReleaseDefaultFont, "default font");
    ShutDown(g_up.pInput, &IInputService::Shutdown, "input");
    ShutDown(g_up.pRenderWorld, &IEnvironmentService::ShutdownRenderWorld, "render world");
    ShutDown(g_up.pEnvironment, &IEnvironmentService::Shutdown, "environment");
    ShutDown(g_up.pSceneManager, &ISceneManagerService::Shutdown, "scene manager");
    ShutDown(g_up.pEffects, &IEffectsService::FreeEffectTable, "effects");
    // Written out because two calls belong to this one slot; the lockstep goes before the peer,
    // the reverse of InitNetwork.
    if (INetworkService* pNetwork = std::exchange(g_up.pNetwork, nullptr))
    {
        pNetwork->DestroyLockstep();
        pNetwork->DestroyPeer();
        Released("network");
    }
    ShutDown(g_up.pSoundManager, &IAudioService::ShutdownSoundManager, "sound manager");
    ShutDown(g_up.pSoundDevice, &IAudioService::CloseDevice, "sound device");
    ShutDown(g_up.pRenderer, &IRendererService::Shutdown, "renderer");
    if (std::exchange(g_up.bUpdateRegistry, false))
    {
        UpdateRegistryDestroy();
        Released("update registry");
    }
    if (std::exchange(g_up.bClock, false))
    {
        GetGameTimer().Stop();
        Released("game clock");
    }
    // The script host has no entry in g_up, so its own Get tells whether there is one to destroy.
    if (CScriptHost::Get() != nullptr)
    {
        CScriptHost::Destroy();
        Released("script host");
    }
}

// Also serves a start that failed halfway, since each recorded part is checked before it is
// released. The file system and the string handles, on which the other steps were built, go last.
void ShutdownApp()
{
    ShutdownSubsystems();
    SBFileCacheClear();
    if (std::exchange(g_up.bKeyBindings, false))
        KeyBindingTableShutdown();
    // Cleared only if the tables are still ready, as they may have been emptied since start-up.
    if (IUIStyleTables* pStyles = std::exchange(g_up.pUIStyles, nullptr);
        pStyles != nullptr && pStyles->IsReady())
        pStyles->Clear();
    if (std::exchange(g_up.bTexts, false))
    {
        TextTableShutdown();
        Released("texts and key bindings");
    }
    if (std::exchange(g_up.bMsgRegistry, false))
    {
        DestroyMsgRegistry();
        Released("messaging registry");
    }
    if (std::exchange(g_up.bFiles, false))
    {
        UnmountAll();
        Released("file system");
    }
    if (std::exchange(g_up.bStrHandles, false))
    {
        StrHandleTableShutdown();
        Released("string handles");
    }
}

// Only raises the flag; nothing is torn down until the run ends and calls ShutdownApp.
void RequestQuit()
{
    AppState().bQuit = true;
}

// Independent of the quit flag: the handler for a game left without a mode sets status 1 and then
// requests the quit.
void SetExitStatus(int iStatus)
{
    AppState().iExitStatus = iStatus;
}

bool IsQuitRequested()
{
    return AppState().bQuit;
}

bool IsGameRunning()
{
    return AppState().bGameRunning;
}

uint32_t GetFrameCounter()
{
    return AppState().uFrameCounter;
}

// The state is built on the first call and lives until the program ends. CGameRun resets it by
// assigning a fresh value in place, so references taken earlier stay valid.
SAppState& AppState()
{
    static SAppState s_state;
    return s_state;
}

#include "platform/Safeguards.h"

// The plug-ins of the libraries built above the shell, in one place: the services they implement and the
// hooks they fill, set from main before the game runs. Whatever nobody set is missing, and its step is
// skipped with one line in the log.
#pragma once

#include "app/input/DeviceLinks.h"
#include "app/plugins/CampaignAIHooks.h"
#include "app/plugins/ControlInterfaceHooks.h"
#include "app/plugins/ModeServiceHooks.h"
#include "platform/window/Window.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The interfaces are declared beside the code that calls them (app/SubsystemServices.h, app/MainWindow.h,
// app/procs/LoadingScreen.h); a registration includes the interface it implements.
class IArchiveContext;
class IAudioService;
class ICampaignEngine;
class IEffectsService;
class IEnvironmentService;
class IFontService;
class IInputService;
class ISoundManagerHooks;
class ILoadingScreenControls;
class INetworkService;
class IReinforcementList;
class ITroopSelector;
class IRendererService;
class ISceneManagerService;
class IUIStyleTables;
class IVideoOptionsService;
class IWindowInput;
class CUIC;
class StrHandle;

struct SPlugins
{
    // Services that start-up, the logic step and the frame call; each must outlive the run.
    IRendererService* pRenderer = nullptr;
    IAudioService* pAudio = nullptr;
    INetworkService* pNetwork = nullptr;
    ISceneManagerService* pSceneManager = nullptr;
    IEffectsService* pEffects = nullptr;
    IEnvironmentService* pEnvironment = nullptr;
    IInputService* pInput = nullptr;
    IFontService* pFont = nullptr;
    IVideoOptionsService* pVideoOptions = nullptr;
    IUIStyleTables* pUIStyleTables = nullptr;
    IArchiveContext* pArchive = nullptr;
    ISoundManagerHooks* pSoundManager = nullptr; ///< the sound manager as lower code asks it

    // The window procedure's receivers.
    IWindowInput* pWindowInput =
        nullptr; ///< the input service; none, or not initialised: input counts as down
    /// The renderer's 2-D drawing modules take the virtual-screen scale whenever the client size is set.
    void (*pfnScreenScale)(float fScaleX, float fScaleY) = nullptr;
    /// The network's socket notification (WM_USER + 1), wParam and lParam unchanged.
    void (*pfnSocketNotify)(platform::WPARAM wParam, platform::LPARAM lParam) = nullptr;
    /// The renderer, graphic objects and sound manager as the input service, cursors and options see them.
    SInputOptionsLinks inputLinks;

    // The game root and the game modes.
    SControlInterfaceHooks controlInterfaces; ///< the interface library's control interfaces
    bool (*pfnIsLobbyLaunched)() = nullptr;   ///< the network library: a lobby launched the program
    std::array<SModeServiceHooks, static_cast<size_t>(EModeService::Count)> aModeServices{};
    ILoadingScreenControls* (*pfnCreateLoadingScreenControls)() = nullptr; ///< the interface library
    bool (*pfnLoadInterfaceDefs)(const StrHandle& hFile) = nullptr;        ///< the interface library
    /// The campaign's screens: the battle's reinforcement list that a control is, or null.
    IReinforcementList* (*pfnReinforcementList)(CUIC* pControl) = nullptr;
    /// The campaign's screens: the battle screen's troop bar that a control is, or null.
    ITroopSelector* (*pfnTroopSelector)(CUIC* pControl) = nullptr;
    /// The campaign screens: what the campaign's procs ask of the engine, sound and interface.
    ICampaignEngine* pCampaignEngine = nullptr;

    // The shell's own answers to the mode framework, set by the game run: a game left without a mode ends,
    // the loading screen draws frames while a switch blocks the loop, statistics convert steps to time.
    void (*pfnRequestQuit)() = nullptr;
    void (*pfnRenderLoadingFrame)(bool bVisible) = nullptr;
    uint32_t (*pfnLogicFps)() = nullptr;

    /// The campaign AI library's president and script factories and AI constants.
    SCampaignAIHooks campaignAI;

    /// The hooks of one game-mode service slot.
    SModeServiceHooks& ModeService(EModeService eService);
};

/// The one set of plug-ins.
SPlugins& Plugins();
/// Every plug-in back to absent, in one call (tests, a full restart).
void ResetPlugins();

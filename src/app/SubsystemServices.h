// The services of subsystems built above the shell, as start-up, the logic step and the frame call them.
// Each subsystem registers its implementation in the plug-ins (app/Plugins.h) when the program starts; a
// service nobody registered is missing, and its start-up step is skipped with one line in the log.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>

/// What the renderer is asked to open, in this order.
struct SRendererRequest
{
    bool bFullscreen = false;
    int32_t iWidth = 0; ///< the outer window in full screen, the client area in a window
    int32_t iHeight = 0;
    int32_t iBpp = 0;
    bool bVSync = false;
};

inline constexpr uint32_t kRenderDeviceDirect3D9 = 1;

/// The rendering engine. The frame passes are called in RenderFrame's fixed order.
class IRendererService
{
public:
    virtual bool Start(uint32_t uDeviceKind, platform::HWND hWnd, const SRendererRequest& request) = 0;
    virtual void Shutdown() = 0;
    virtual void AddTextureFolder(const char* pszFolder) = 0;

    // Logic step: what the frame's last step records is what the frame draws.
    virtual void ClearDebug() = 0;
    virtual void ClearQueuedTexts() = 0;
    virtual void SetDebugRecording(bool bOn) = 0;

    // Frame passes.
    virtual void ClearParticleList() = 0;
    virtual void MakeDrawListsCurrent() = 0;
    virtual void PrepareWorld() = 0;
    /// Empties the main draw lists, the render queue's items and the instanced batches.
    virtual void FlushDrawLists() = 0;
    /// For a frame prepared but not drawn: the prepared sprites' videos move on as if drawn.
    virtual void RunPreparedVideos() = 0;
    virtual bool BeginScene() = 0;
    virtual void DrawWorldOpaque() = 0;
    virtual void DrawListsOpaque() = 0;
    /// 1: the opaque group, 2: the blended group.
    virtual void DrawQueue(uint32_t uGroup) = 0;
    /// Only when the world has a terrain.
    virtual void DrawTerrainDecals() = 0;
    virtual void DrawBatches() = 0;
    virtual void DrawListsBlended() = 0;
    virtual void DrawParticles() = 0;
    /// Only when the device supports occlusion queries.
    virtual void DrawOcclusion() = 0;
    virtual void DrawWorldBlended() = 0;
    virtual void DrawDebug() = 0;
    virtual void DrawQueuedTexts() = 0;
    virtual void EndScene() = 0;
    /// Handles a lost device.
    virtual void Present() = 0;

protected:
    ~IRendererService() = default;
};

inline constexpr uint32_t kSoundDeviceDirectSound = 0;
inline constexpr uint32_t kSoundDeviceNull = 1; ///< silent
inline constexpr int32_t kSoundDeviceDefault = -1;

struct SSoundDeviceRequest
{
    uint32_t uKind = kSoundDeviceDirectSound;
    int32_t iIndex = kSoundDeviceDefault;
    platform::HWND hWnd = nullptr;
    uint8_t uFlags = 0;
};

/// The sound device and the sound manager.
class IAudioService
{
public:
    virtual void EnumerateDevices() = 0;
    virtual bool OpenDevice(const SSoundDeviceRequest& request) = 0;
    virtual void CloseDevice() = 0;
    virtual bool StartSoundManager(int32_t iLanguage, bool bMusic, bool bFx, float fVolume, bool bFlag) = 0;
    virtual void ShutdownSoundManager() = 0;
    /// Once per logic step.
    virtual void TickSoundManager() = 0;

protected:
    ~IAudioService() = default;
};

struct SAppGuid
{
    uint32_t uData1;
    uint16_t uData2;
    uint16_t uData3;
    uint8_t aData4[8];
};

/// Identifies the game's network sessions.
inline constexpr SAppGuid kGameAppGuid = {
    0x5C1A7E42, 0x93D0, 0x4B6F, {0x8A, 0x21, 0x6E, 0x0F, 0xC3, 0x57, 0x19, 0xB4}};

/// The network peer and the lockstep of logic steps.
class INetworkService
{
public:
    virtual bool InitPeer(const SAppGuid& appGuid, int32_t iPort) = 0;
    virtual void ConfigureLockstep(uint32_t uLogicFps, int32_t iInitialTicksSend,
                                   int32_t iTicksBetweenSend) = 0;
    /// Hands the messages that arrived on the network's threads to their listeners.
    virtual void DispatchMessages() = 0;
    virtual void UpdateLockstep() = 0;
    /// Hosting or joined, with the lockstep running.
    virtual bool IsLockstepActive() = 0;
    /// A logic step ran; the lockstep may hold the game clock back.
    virtual void OnLogicTick() = 0;
    virtual void DestroyLockstep() = 0;
    virtual void DestroyPeer() = 0;

protected:
    ~INetworkService() = default;
};

/// The graphic scene manager.
class ISceneManagerService
{
public:
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;
    /// Interpolated positions of the graphic objects and submission of their drawables.
    virtual void UpdateFrame() = 0;
    /// Off when no frame is drawn: the effects' particles need not move.
    virtual void SetEffectsAnimated(bool bOn) = 0;
    virtual void DrawTrails() = 0;
    /// The troops' ground view cones, after the scene and before the weather.
    virtual void DrawViewCones() = 0;

protected:
    ~ISceneManagerService() = default;
};

class IEffectsService
{
public:
    virtual bool LoadEffectTable() = 0;
    virtual void FreeEffectTable() = 0;

protected:
    ~IEffectsService() = default;
};

/// The environment (fog, sky, weather) and the render world it creates.
class IEnvironmentService
{
public:
    /// The environment from its global record.
    virtual bool InitEnvironment() = 0;
    virtual bool InitRenderWorld() = 0;
    virtual void ShutdownRenderWorld() = 0;
    /// The environment and the sky.
    virtual void Shutdown() = 0;

    // Frame passes.
    virtual void DrawBackgroundClear() = 0;
    virtual void UpdateSkyCamera() = 0;
    /// Drawn with fog switched off.
    virtual void DrawSkyDome() = 0;
    virtual void DrawWeather() = 0;

protected:
    ~IEnvironmentService() = default;
};

/// The input service and the mouse cursors.
class IInputService
{
public:
    virtual bool Init() = 0;
    virtual void Shutdown() = 0;

protected:
    ~IInputService() = default;
};

class IFontService
{
public:
    virtual bool LoadDefaultFont(const char* pszFile) = 0;
    virtual void ReleaseDefaultFont() = 0;

protected:
    ~IFontService() = default;
};

struct SStoredVideoMode
{
    int32_t iWidth = 0;
    int32_t iHeight = 0;
    int32_t iBpp = 0; ///< the stored depth of that resolution
    bool bVSync = false;
};

/// The player's stored video options.
class IVideoOptionsService
{
public:
    /// Reads them without enumerating display modes; false when there is nothing to apply.
    virtual bool ReadStored(SStoredVideoMode* pMode) = 0;
    virtual void Release() = 0;

protected:
    ~IVideoOptionsService() = default;
};

/// The interface's named style tables.
class IUIStyleTables
{
public:
    virtual void SetReady() = 0;
    virtual bool IsReady() = 0;
    virtual void Clear() = 0;

protected:
    ~IUIStyleTables() = default;
};

/// The member serialiser's archive context, held for the whole run.
class IArchiveContext
{
public:
    virtual void Set() = 0;
    virtual void Clear() = 0;

protected:
    ~IArchiveContext() = default;
};

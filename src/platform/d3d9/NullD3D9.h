// The null Direct3D backend's controls: the adapters it offers, its call counts and record, device loss and
// occlusion answers scripted by tests and by headless runs.
#pragma once

#include "platform/d3d9/D3D9.h"

#include <string>
#include <vector>

namespace platform::d3d9
{
struct SNullAdapter
{
    std::string sDescription;
    D3DDISPLAYMODE desktop;
    std::vector<D3DDISPLAYMODE> vModes; ///< every format the adapter can show, in any order
    bool bHal = true;                   ///< offers the hardware device type
    bool bRef = false;                  ///< offers the reference device type
    D3DCAPS9 caps; ///< of every device type offered (DeviceType and AdapterOrdinal are set)
};

struct SNullConfig
{
    std::vector<SNullAdapter> vAdapters;
    std::vector<D3DFORMAT> vDepthFormats; ///< accepted depth-stencil formats
    UINT uTextureMemory = 256u << 20;
    HRESULT createDeviceResult = D3D_OK; ///< a failure makes CreateDevice answer it
};

/// One adapter with desktop 1024x768 X8R8G8B8 and modes from 640x480 to 1600x1200 in X8R8G8B8 and R5G6B5;
/// a hardware device with transform and lighting, a pure device, shaders 2.0, every presentation interval,
/// every texture filter and a colour cursor;
/// depth formats D24S8, D24X8, D16.
SNullConfig DefaultNullConfig();
/// The capabilities DefaultNullConfig gives its adapter.
D3DCAPS9 DefaultNullCaps();

/// The kinds of calls the null device counts.
enum class ENullCall : uint32_t
{
    TestCooperativeLevel,
    Reset,
    Present,
    BeginScene,
    EndScene,
    Clear,
    SetRenderState,
    SetTextureStageState,
    SetSamplerState,
    SetTexture,
    SetStreamSource,
    SetIndices,
    SetTransform,
    SetViewport,
    SetMaterial,
    SetLight,
    LightEnable,
    SetFVF,
    SetVertexDeclaration,
    SetVertexShader,
    SetPixelShader,
    SetShaderConstant,
    DrawPrimitive,
    DrawIndexedPrimitive,
    CreateResource,
    Lock,
    Cursor,
    Count
};

/// A recorded call: its kind and up to three of its arguments (state and value, stage, counts...).
struct SNullCall
{
    ENullCall kind;
    uint32_t a;
    uint32_t b;
    uint32_t c;

    bool operator==(const SNullCall&) const = default;
};

/// What the null backend does; tests change it between calls. ResetNullBackend restores the defaults.
struct SNullControl
{
    SNullConfig config = DefaultNullConfig(); ///< read by each new Direct3D object

    uint32_t aCounts[static_cast<uint32_t>(ENullCall::Count)] = {};
    bool bRecord = false;
    std::vector<SNullCall> vCalls;

    /// Presents come at least this far apart, standing in for a display's refresh (0 for tests and
    /// benchmarks).
    uint32_t uPresentPauseMs = 0;
    /// The next n Presents report the device lost.
    uint32_t uPresentsLost = 0;
    /// A lost device answers TestCooperativeLevel with "lost" this many times, then "not reset".
    uint32_t uLostAnswers = 0;
    /// Answers of the next Resets in order; D3D_OK once they are used up.
    std::vector<HRESULT> vResetResults;

    /// False makes the device a card without occlusion queries.
    bool bOcclusionQueries = true;
    /// An occlusion query answers "not ready" this many times after its end was issued...
    uint32_t uQueryWaits = 0;
    /// ...then the front of this list (removed), or uQueryPixels when the list is empty.
    std::vector<DWORD> vQueryAnswers;
    DWORD uQueryPixels = 100;

    /// The float vertex-shader constants as last set, four floats a register.
    float afVertexConstants[256][4] = {};

    uint32_t Count(ENullCall kind) const { return aCounts[static_cast<uint32_t>(kind)]; }
    void ClearCounts();
};

SNullControl& NullControl();
void ResetNullBackend();

/// Default-pool resources of the null device still alive (Reset refuses while there are any).
uint32_t NullLiveDefaultPoolResources();

/// The null backend's Direct3D object (also registered as "null").
IDirect3D9* CreateNullDirect3D9();
} // namespace platform::d3d9

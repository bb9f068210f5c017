// The environment module: main camera node, fog states, the sky pass and the environment chunk reader.
#include "graphics/environment/Environment.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"
#include "core/files/LengthPrefixedString.h"
#include "core/files/Stream.h"
#include "graphics/environment/OceanSurface.h"
#include "graphics/weather/GestorClima.h"
#include "platform/Log.h"
#include "render/device/GrxDevice.h"
#include "render/files/ModelLoader.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"

#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Load option of the sky model: static or plain nodes.
constexpr uint32_t kSkyLoadFlags = 512;
/// The sky is drawn with a far plane this many times the camera's, so that it is never clipped.
constexpr float kSkyFarFactor = 100.0f;

struct SEnvironmentState
{
    bool bInitialised = false;
    CGrxFreeCamera* pMainCamera = nullptr;
    CGrxFreeCamera* pSpareCamera = nullptr;
    SEnvironmentRecord current = MakeEnvironmentRecord();
    CGrxModel* pSky = nullptr;
    bool bSkyLoaded = false;
    std::string skyName;
};

SEnvironmentState& State()
{
    static SEnvironmentState s_state;
    return s_state;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

CGrxFreeCamera* MakeCamera(float nearPlane, float farPlane, float fov)
{
    auto* pCamera = new CGrxFreeCamera;
    pCamera->SetPosition({0.0f, 0.0f, 0.0f});
    pCamera->SetAngles({0.0f, 0.0f, 0.0f});
    pCamera->SetNear(nearPlane);
    pCamera->SetFar(farPlane);
    pCamera->SetFov(fov);
    return pCamera;
}

void ApplyFog(const SEnvironmentRecord& e)
{
    IGrxDevice* pDevice = GetGrxDevice();
    if (pDevice == nullptr)
        return;
    if (!e.m_bFog)
    {
        pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
        return;
    }
    const float range = e.m_fFar - e.m_fNear;
    pDevice->SetRenderState(D3DRS_FOGENABLE, 1);
    pDevice->SetRenderState(D3DRS_FOGCOLOR, e.m_uFogColor);
    pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    pDevice->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    pDevice->SetRenderState(D3DRS_FOGSTART, FloatBits(e.m_fNear + range * e.m_fFogStart));
    pDevice->SetRenderState(D3DRS_FOGEND, FloatBits(e.m_fNear + range * e.m_fFogEnd));
}

class CEnvironmentService final : public IEnvironmentService
{
public:
    bool InitEnvironment() override { return game::InitEnvironment(GetDefaultEnvironment()); }
    bool InitRenderWorld() override { return InitRenderLayers(); }
    void ShutdownRenderWorld() override { ShutdownRenderLayers(); }
    void Shutdown() override { ShutdownEnvironment(); }
    void DrawBackgroundClear() override { ClearBackground(); }
    void UpdateSkyCamera() override { UpdateMainCamera(); }
    void DrawSkyDome() override { DrawSkyPass(); }
    // The weather draws itself here once it exists.
    void DrawWeather() override { GetGestorClima().Draw(); }
};
} // namespace

SEnvironmentRecord MakeEnvironmentRecord()
{
    SEnvironmentRecord record;
    record.m_fFogStart = 0.5f;
    record.m_fFogEnd = 0.5f;
    record.m_fFogDensity = 0.7f;
    record.m_fNear = 1.0f;
    record.m_fFar = 10000.0f;
    record.m_fFov = 1.0471976f;
    return record;
}

bool InitEnvironment(const SEnvironmentRecord& environment)
{
    SEnvironmentState& state = State();
    if (state.pMainCamera != nullptr)
        state.pMainCamera->Release();
    state.pMainCamera = MakeCamera(1.0f, 1000.0f, 3.14159265f / 4.0f);
    ApplyEnvironmentSettings(environment);
    state.bInitialised = true;
    return true;
}

bool InitRenderLayers()
{
    SEnvironmentState& state = State();
    if (!CreateGrxWorld())
        return false;
    if (state.pSpareCamera == nullptr)
        state.pSpareCamera = MakeCamera(1500.0f, 75000.0f, 3.14159265f / 3.0f);
    return true;
}

bool ApplyEnvironmentSettings(const SEnvironmentRecord& environment)
{
    SEnvironmentState& state = State();
    state.current = environment;
    if (!environment.m_bSky)
        ReleaseSky();
    else if (!state.bSkyLoaded || environment.m_SkyModel != state.skyName)
    {
        ReleaseSky();
        if (!LoadSky(environment.m_SkyModel))
        {
            state.current.m_bSky = false;
            platform::LogLine("sky model \"" + environment.m_SkyModel + "\" not loaded: no sky");
        }
        SetSkyPosition(environment.m_vSkyOffset[0], environment.m_vSkyOffset[1], environment.m_vSkyOffset[2]);
    }
    ApplyFog(environment);
    if (state.pMainCamera != nullptr)
    {
        state.pMainCamera->SetNear(environment.m_fNear);
        state.pMainCamera->SetFar(environment.m_fFar);
        state.pMainCamera->SetFov(environment.m_fFov);
        state.pMainCamera->InvalidateAll();
    }
    return true;
}

void ShutdownEnvironment()
{
    SEnvironmentState& state = State();
    if (state.pMainCamera != nullptr)
        state.pMainCamera->Release();
    state.pMainCamera = nullptr;
    ReleaseSky();
    state.current = MakeEnvironmentRecord();
    state.bInitialised = false;
}

void ShutdownRenderLayers()
{
    SEnvironmentState& state = State();
    DestroyGrxWorld();
    if (state.pSpareCamera != nullptr)
        state.pSpareCamera->Release();
    state.pSpareCamera = nullptr;
}

void ClearBackground()
{
    const SEnvironmentState& state = State();
    IGrxDevice* pDevice = GetGrxDevice();
    if (!state.bInitialised || pDevice == nullptr)
        return;
    const uint32_t colour = state.current.m_bFog ? state.current.m_uFogColor : state.current.m_uBackColor;
    // Cleared under a sky too: the last frame's depths would hide the world, and wherever the sky model
    // leaves a gap the last frame (the loading screen) would show through.
    pDevice->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, &colour, 1.0f, 0);
}

void UpdateMainCamera()
{
    if (State().pMainCamera != nullptr)
        State().pMainCamera->Apply();
}

void DrawSkyPass()
{
    const SEnvironmentState& state = State();
    IGrxDevice* pDevice = GetGrxDevice();
    if (!state.bInitialised || !state.current.m_bSky || pDevice == nullptr)
        return;
    if (pDevice->GetRenderState(D3DRS_FOGENABLE) == 1)
    {
        pDevice->SetRenderState(D3DRS_FOGENABLE, 0);
        DrawSky();
        pDevice->SetRenderState(D3DRS_FOGENABLE, 1);
    }
    else
        DrawSky();
}

bool LoadSky(const std::string& modelFile)
{
    if (modelFile.empty())
        return false;
    ReleaseSky();
    CGrxModelLoader* pLoader = GetModelLoader();
    CGrxModel* pModel = pLoader != nullptr ? pLoader->LoadModel(modelFile.c_str(), kSkyLoadFlags) : nullptr;
    if (pModel == nullptr)
        return false;
    SEnvironmentState& state = State();
    state.pSky = pModel;
    state.skyName = modelFile;
    state.bSkyLoaded = true;
    SetSkyPosition(0.0f, 0.0f, 0.0f);
    return true;
}

void ReleaseSky()
{
    SEnvironmentState& state = State();
    if (state.pSky != nullptr)
        state.pSky->Release();
    state.pSky = nullptr;
    state.skyName.clear();
    state.bSkyLoaded = false;
}

void SetSkyPosition(float x, float y, float z)
{
    if (State().pSky != nullptr)
        State().pSky->SetWorldPosition({x, y, z});
}

void DrawSky()
{
    CGrxModel* pSky = State().pSky;
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pSky == nullptr || pDevice == nullptr || pCamera == nullptr || pSky->GetChildCount() != 1)
        return;
    auto* pChild = dynamic_cast<CGrxGeometry*>(pSky->GetChild(0));
    if (pChild == nullptr || pChild->GetMesh() == nullptr)
        return;

    const D3DVIEWPORT9 cameraViewport = *pCamera->GetViewport();
    pDevice->SetTransform(D3DTS_PROJECTION, SkyProjection(*pCamera));
    pDevice->SetViewport(SkyViewport(*pCamera));
    pDevice->SetTransform(D3DTS_WORLD, *pChild->GetWorldMatrix());

    const uint32_t uFillMode = pDevice->GetRenderState(D3DRS_FILLMODE);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    pDevice->SetRenderState(D3DRS_LIGHTING, 0);
    pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_ALWAYS);
    pDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);

    pChild->GetMesh()->DrawAll();

    pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    pDevice->SetRenderState(D3DRS_LIGHTING, 1);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    pDevice->SetRenderState(D3DRS_FILLMODE, uFillMode);
    // The camera sets its own projection and viewport again.
    pCamera->InvalidateProjection();
    pDevice->SetViewport(cameraViewport);
    pCamera->Apply();
}

TMatrix4 SkyProjection(CGrxCameraNode& camera)
{
    const float n = camera.GetNear();
    const float f = kSkyFarFactor * camera.GetFar();
    const float w = static_cast<float>(camera.GetViewport()->Width);
    const float h = static_cast<float>(camera.GetViewport()->Height);
    TMatrix4 projection{};
    projection.m[0] = 1.0f / std::tan(camera.GetFov() * 0.5f);
    projection.m[5] = h > 0.0f ? projection.m[0] * w / h : projection.m[0];
    projection.m[10] = f / (f - n);
    projection.m[11] = 1.0f;
    projection.m[14] = -n * f / (f - n);
    return projection;
}

D3DVIEWPORT9 SkyViewport(const CGrxCameraNode& camera)
{
    D3DVIEWPORT9 viewport = *camera.GetViewport();
    viewport.MinZ = 1.0f;
    viewport.MaxZ = 1.0f;
    return viewport;
}

bool IsEnvironmentInitialised()
{
    return State().bInitialised;
}

const SEnvironmentRecord& GetCurrentEnvironment()
{
    return State().current;
}

CGrxFreeCamera* GetMainCamera()
{
    return State().pMainCamera;
}

CGrxModel* GetSkyModel()
{
    return State().pSky;
}

const std::string& GetSkyModelName()
{
    return State().skyName;
}

bool ReadEnvironmentChunk(CStream* pStream, const std::string& mapFolder, SEnvironmentRecord& out)
{
    if (pStream == nullptr)
        return false;
    auto read = [pStream](void* pOut, int32_t size) { return pStream->Read(pOut, size) == size; };
    SEnvironmentRecord record = MakeEnvironmentRecord();
    uint8_t uSky = 0;
    uint8_t uFog = 0;
    std::string sky;
    if (!read(&uSky, 1) || !StreamReadString(pStream, sky) || !read(&uFog, 1))
        return false;
    record.m_bSky = uSky != 0;
    record.m_SkyModel = sky.empty() ? std::string() : mapFolder + "models\\" + sky;
    record.m_bFog = uFog != 0;
    if (!read(&record.m_uFogColor, 4) || !read(&record.m_fFogStart, 4) || !read(&record.m_fFogEnd, 4) ||
        !read(&record.m_fFogDensity, 4) || !read(&record.m_uBackColor, 4) || !read(&record.m_fNear, 4) ||
        !read(&record.m_fFar, 4) || !read(&record.m_fFov, 4))
        return false;
    out = record;
    return true;
}

void RegisterEnvironment(SPlugins& plugins)
{
    static CEnvironmentService s_service;
    plugins.pEnvironment = &s_service;
    StartOceanRendering();
}
} // namespace game

// The sample's terrain-and-models scene and the engine frame that draws it.
#include "support/SampleBattlefield.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/math/Matrix4.h"
#include "core/strings/StrHandle.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/window/Window.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/files/ModelLoader.h"
#include "render/files/V3dFile.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"
#include "render/terrain/GrxTerrain.h"
#include "support/D3D9Window.h"
#include "support/ImageWriter.h"
#include "support/Screenshots.h"

#include "platform/Safeguards.h"

namespace
{
/// The texture preset that modulates the texture by the lit diffuse colour.
constexpr uint32_t kLitTexturePreset = 7;

/// Where the models stand: x, z and the turn about the vertical axis.
struct SPlacement
{
    const char* pszModel;
    float x, z, fYaw;
};
constexpr SPlacement kPlacements[] = {
    {"Models/Soldado.V3D", 638.0f, 408.0f, 0.3f},
    {"Models/Soldado.V3D", 640.5f, 409.0f, 0.0f},
    {"Models/Soldado.V3D", 643.0f, 408.5f, -0.4f},
    {"Models/Arbol.V3D", 632.5f, 418.0f, 0.0f},
    {"Models/Arbol.V3D", 649.5f, 421.0f, 1.0f},
    {"Models/Banderas/BanderaMuestra.V3D", 642.0f, 416.0f, 0.3f},
};
/// The flag's cloth half-way between its second and third key frames (2 frames per second).
constexpr uint32_t kFlagTimeMs = 750;
constexpr float kCameraX = 640.5f;
constexpr float kCameraZ = 401.0f;
constexpr float kCameraHeight = 2.2f; ///< above the ground
constexpr float kCameraPitch = 0.12f; ///< a little down towards the soldiers

/// 16 x 16 texels of the base colour with irregular 2 x 2 spots of the other.
uint32_t SpottedTexture(uint32_t uBase, uint32_t uSpots)
{
    TestImage image = TestImage::Filled(16, 16, uBase);
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            if (((x / 2) * 3 + (y / 2) * 5) % 4 == 0)
                image.vPixels[y * 16 + x] = uSpots;
    const std::string png = EncodePng(image, false);
    return GetTextureCache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()), D3DX_DEFAULT,
                                            D3DX_DEFAULT, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                            D3DX_DEFAULT, nullptr);
}
} // namespace

bool CGlEngineWindow::Start(const char* pszClass, uint32_t uWidth, uint32_t uHeight, std::string& why)
{
    StrHandleTableInit();
    m_bStarted = true;
    if (!platform::d3d9::SelectBackend("opengl") || !StartWindowBackendPatiently("sdl"))
    {
        why = "no OpenGL backend or window backend";
        return false;
    }
    // Framed: on a display without a window manager the client area is the asked size, and the frame is drawn
    // at exactly that size (a full-screen window covers the display, the frame stretched over it).
    platform::HWND hWnd = MakeDrawingWindow(pszClass, static_cast<int>(uWidth), static_cast<int>(uHeight),
                                            platform::WS_CAPTION | platform::WS_SYSMENU);
    if (hWnd == nullptr)
    {
        why = "no window";
        return false;
    }
    AddSearchPath(std::string(kSampleDataFolder) + "/");
    SRendererRequest request;
    request.iWidth = static_cast<int32_t>(uWidth);
    request.iHeight = static_cast<int32_t>(uHeight);
    request.iBpp = 32;
    if (!GetRendererService()->Start(kRenderDeviceDirect3D9, hWnd, request))
    {
        why = "the renderer did not start";
        return false;
    }
    m_bRenderer = true;
    PinDriverLibraries();
    return true;
}

bool CGlEngineWindow::Stop()
{
    if (m_bRenderer)
        GetRendererService()->Shutdown();
    m_bRenderer = false;
    if (!m_bStarted)
        return true;
    m_bStarted = false;
    const bool bReleased = GetTextureCache().ReleaseAll();
    UnmountAll();
    platform::WindowBackendShutdown();
    platform::d3d9::ResetBackend();
    StrHandleTableShutdown();
    return bReleased;
}

bool DrawEngineFrame(D3DCOLOR background, const std::function<void()>& submit,
                     const std::function<void()>& afterScene)
{
    IRendererService& renderer = *GetRendererService();
    renderer.ClearParticleList();
    renderer.MakeDrawListsCurrent();
    submit();
    renderer.PrepareWorld();
    if (!renderer.BeginScene())
        return false;
    GetGrxDevice()->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, &background, 1.0f, 0);
    renderer.DrawWorldOpaque();
    renderer.DrawListsOpaque();
    renderer.DrawQueue(1);
    renderer.DrawTerrainDecals();
    renderer.DrawBatches();
    renderer.DrawListsBlended();
    renderer.DrawQueue(2);
    renderer.DrawParticles();
    renderer.DrawOcclusion();
    if (afterScene)
        afterScene();
    renderer.DrawWorldBlended();
    renderer.FlushDrawLists();
    renderer.DrawDebug();
    renderer.DrawQueuedTexts();
    renderer.EndScene();
    return true;
}

CSampleBattlefield::~CSampleBattlefield()
{
    for (CGrxModel* pModel : m_vModels)
        pModel->Release();
    for (CGrxVertexAnimation* pAnimation : m_vAnimations)
        pAnimation->Release();
    if (m_pCamera != nullptr)
    {
        ClearCameraStack();
        m_pCamera->Release();
    }
    for (uint32_t uTexture : {m_uCloth, m_uLeaves, m_uBanner})
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
    if (m_pTerrain != nullptr)
    {
        if (CGrxWorld* pWorld = GetGrxWorld(); pWorld != nullptr && pWorld->GetTerrain() == m_pTerrain)
            pWorld->SetTerrain(nullptr);
        m_pTerrain->Release();
    }
}

bool CSampleBattlefield::ReadTerrain(std::string& why)
{
    CStream* pStream = FileOpen("battlefields/SAMPLE.TER", FILE_MODE_READ | FILE_MODE_IN_MEMORY);
    if (pStream == nullptr)
    {
        why = "battlefields/SAMPLE.TER is missing (build the sample-data target)";
        return false;
    }
    m_pTerrain = CGrxTerrain::Create();
    const bool bRead = ReadTerrainChunks(pStream, "battlefields\\", m_pTerrain);
    StreamRelease(pStream);
    if (!bRead)
    {
        why = "battlefields/SAMPLE.TER has no readable terrain block and height grid";
        return false;
    }
    return true;
}

CGrxModel* CSampleBattlefield::PlaceModel(const char* pszPath, float x, float z, float fYaw, std::string& why)
{
    // An animated root plays the vertex animation a file carries (the flag's cloth).
    GetModelLoader()->SetRoot(new CGrxAnimatedModel(true));
    CGrxModel* pModel = GetModelLoader()->LoadModel(pszPath, kV3dTextureFolderNameB);
    if (pModel == nullptr)
    {
        why = std::string(pszPath) + " cannot be loaded (build the sample-data target)";
        return nullptr;
    }
    m_vModels.push_back(pModel);
    if (CGrxVertexAnimation* pAnimation = GetModelLoader()->TakeVertexAnimation())
    {
        m_vAnimations.push_back(pAnimation);
        CAnimController* pController = pModel->GetController();
        if (pController == nullptr || !pController->Play(pAnimation, 0, kAnimLastFrame, 0, kAnimLoopForever))
        {
            why = std::string(pszPath) + ": its animation cannot be played";
            return nullptr;
        }
        pController->Update(kFlagTimeMs);
    }
    TMatrix4 turn, place;
    MatrixRotationYawPitchRoll(turn, {0.0f, fYaw, 0.0f}, true);
    MatrixTranslation(place, x, m_pTerrain->GetHeight(x, z), z);
    MatrixMultiplyInPlace(turn, place);
    pModel->SetLocalMatrix(turn);
    return pModel;
}

bool CSampleBattlefield::Build(uint32_t uWidth, uint32_t uHeight, std::string& why)
{
    CGrxWorld* pWorld = GetGrxWorld();
    if (pWorld == nullptr)
    {
        why = "the renderer is not started";
        return false;
    }
    if (!ReadTerrain(why))
        return false;
    pWorld->SetTerrain(m_pTerrain);
    // The sample models carry colours but no textures: a light weave over everything shows the material
    // colours through the lit texture preset, the trees' crowns get leaves and the flag a red and gold cloth.
    m_uCloth = SpottedTexture(0xFFFFFFFFu, 0xFFC8C8C8u);
    m_uLeaves = SpottedTexture(0xFF2E6B1Fu, 0xFF8CC850u);
    m_uBanner = SpottedTexture(0xFFC01818u, 0xFFE8C040u);
    if (m_uCloth == 0 || m_uLeaves == 0 || m_uBanner == 0)
    {
        why = "the models' textures cannot be made";
        return false;
    }
    for (const SPlacement& placement : kPlacements)
    {
        CGrxModel* pModel = PlaceModel(placement.pszModel, placement.x, placement.z, placement.fYaw, why);
        if (pModel == nullptr)
            return false;
        SetSubtreeTexture(pModel, m_uCloth, true);
        if (CGrxNode* pCrown = pModel->FindByName("Copa", true))
            SetSubtreeTexture(pCrown, m_uLeaves, true);
        // The cloth is drawn by the tween shader, unlit: its colour comes from its texture alone.
        if (CGrxNode* pCloth = pModel->FindByName("Tela", true))
            SetSubtreeTexture(pCloth, m_uBanner, true);
        SetSubtreePreset(pModel, kLitTexturePreset, true);
        BuildSubtreeStates(pModel, true);
    }
    const float afDirection[3] = {0.5f, -0.7f, 0.5f}; // from behind the camera's left shoulder
    const float afColour[4] = {1.0f, 1.0f, 0.92f, 1.0f};
    SetMainLight(afDirection, afColour);

    m_pCamera = new CGrxFreeCamera;
    m_pCamera->SetViewport({0, 0, uWidth, uHeight, 0.0f, 1.0f});
    m_pCamera->SetAspect(static_cast<float>(uWidth) / static_cast<float>(uHeight));
    m_pCamera->SetFov(1.0471976f);
    m_pCamera->SetNear(0.5f);
    m_pCamera->SetFar(2000.0f);
    m_pCamera->SetPosition({kCameraX, m_pTerrain->GetHeight(kCameraX, kCameraZ) + kCameraHeight, kCameraZ});
    m_pCamera->SetAngles({kCameraPitch, 0.0f, 0.0f});
    m_pCamera->Push();
    return true;
}

void CSampleBattlefield::Submit()
{
    for (CGrxModel* pModel : m_vModels)
        pModel->Render(true, true);
}

// The renderer service: brings the renderer up and down for the shell and draws the frame passes.
#include "render/RendererService.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"
#include "render/TextureCache.h"
#include "render/debug/DebugDraw.h"
#include "render/device/GrxDevice.h"
#include "render/frame/DrawLists.h"
#include "render/frame/GrxOcclusion.h"
#include "render/frame/GrxWorld.h"
#include "render/frame/ThickLines2D.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/GrxInstancing.h"
#include "render/scene/SceneRendering.h"
#include "render/sprites/Sprites.h"
#include "render/terrain/GrxTerrain.h"
#include "render/text/Font.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
// Forwards the shell's renderer calls to the renderer's global objects and free functions, keeping
// no state but a flag for whether it made the render world. Start builds the renderer first and
// the parts that rest on it after, and a step that fails takes down what came before it. Shutdown
// goes through the parts and ends with the renderer. The passes that need the world, a list or the
// device look it up at the call and do nothing when there is none. The order of the passes within
// a frame is left to the caller.
class CRendererService final : public IRendererService
{
public:
    bool Start(uint32_t uDeviceKind, platform::HWND hWnd, const SRendererRequest& request) override
    {
        if (!InitRenderer(uDeviceKind, hWnd, request))
        {
            // Nothing half-made is left behind, whether or not the program's shutdown follows.
            ShutdownRenderer();
            return false;
        }
        // The environment makes the world when it exists; until then the renderer keeps the standard one so
        // that every frame has its layers.
        m_bOwnsWorld = GetGrxWorld() == nullptr;
        if (m_bOwnsWorld && !CreateGrxWorld())
        {
            platform::LogLine("renderer: the render world cannot be made");
            ShutdownRenderer();
            return false;
        }
        if (!InitDebugDraw())
        {
            platform::LogLine("renderer: debug drawing cannot be made");
            // From here on a world may exist, so the full Shutdown runs instead of
            // ShutdownRenderer alone; it also calls the teardown of parts that have not been
            // started yet.
            Shutdown();
            return false;
        }
        if (!InitThickLines2D())
        {
            platform::LogLine("renderer: the 2-D line pass cannot be made");
            Shutdown();
            return false;
        }
        RegisterTextDrawing();
        RegisterSpriteDrawing();
        // No scene manager starts the scene's drawing here, so the renderer installs what its start would.
        StartSceneRendering();
        IGrxDevice* device = GetGrxDevice();
        // With a back buffer of 1280 by 720 in a window, the line ends in "device (1280x720,
        // windowed)".
        platform::LogLine(std::string("renderer started on the ") + platform::d3d9::SelectedBackend() +
                          " device (" + std::to_string(device->GetBackBufferWidth()) + "x" +
                          std::to_string(device->GetBackBufferHeight()) +
                          (request.bFullscreen ? ", full screen)" : ", windowed)"));
        return true;
    }

    void Shutdown() override
    {
        // A world made by the environment is left to its owner. Clearing the flag afterwards keeps
        // a second Shutdown from destroying a world that someone else has made since.
        if (m_bOwnsWorld)
            DestroyGrxWorld();
        m_bOwnsWorld = false;
        ClearQueuedTexts();
        ::ClearParticleList();
        ShutdownDebugDraw();
        ShutdownThickLines2D();
        StopSceneRendering();
        // The renderer goes last because it was brought up first and the other parts were started
        // on top of it.
        ShutdownRenderer();
    }

    void AddTextureFolder(const char* pszFolder) override
    {
        // The folders are searched by CTextureCache::Load and forgotten by its ReleaseAll, so they
        // have to be added again after that.
        if (pszFolder != nullptr)
            GetTextureCache().AddFolder(pszFolder);
    }

    // The 2-D lines live as long as the debug shapes: both are recorded by the frame's last logic step.
    void ClearDebug() override
    {
        ::ClearDebug();
        ClearThickLines2D();
    }
    // The leading :: picks the free function of the same name; without it the method would call
    // itself without end.
    void ClearQueuedTexts() override { ::ClearQueuedTexts(); }
    void SetDebugRecording(bool bOn) override { ::SetDebugRecording(bOn); }
    void ClearParticleList() override { ::ClearParticleList(); }
    void MakeDrawListsCurrent() override
    {
        if (CGrxDrawLists* lists = GetMainDrawLists())
            lists->MakeCurrent();
    }
    void PrepareWorld() override
    {
        if (CGrxWorld* world = GetGrxWorld())
            world->Prepare();
    }
    void FlushDrawLists() override
    {
        // The two null checks are separate, so a missing draw list does not keep the queue and the
        // batches from being finished for the frame.
        if (CGrxDrawLists* lists = GetMainDrawLists())
            lists->Clear();
        GetRenderQueue().ClearItems();
        if (CGrxBatchList* batches = GetBatchList())
            batches->EndFrame();
    }
    void RunPreparedVideos() override
    {
        if (CGrxWorld* world = GetGrxWorld())
            world->RunPreparedVideos();
    }
    bool BeginScene() override
    {
        IGrxDevice* device = GetGrxDevice();
        // False covers both a missing device and a refused scene. Direct3D 9 allows EndScene only
        // after a BeginScene that succeeded, so the caller has to heed the result.
        return device != nullptr && device->BeginScene();
    }
    void DrawWorldOpaque() override
    {
        if (CGrxWorld* world = GetGrxWorld())
            world->DrawOpaque();
    }
    void DrawListsOpaque() override
    {
        if (CGrxDrawLists* lists = GetMainDrawLists())
            lists->DrawOpaque();
    }
    void DrawQueue(uint32_t uGroup) override { GetRenderQueue().Draw(uGroup); }
    void DrawTerrainDecals() override
    {
        CGrxWorld* world = GetGrxWorld();
        // Only a CGrxTerrain has decals to draw here. The cast gives null for a null terrain as
        // well as for another terrain type, so both fall out at the same test.
        if (auto* terrain = world != nullptr ? dynamic_cast<CGrxTerrain*>(world->GetTerrain()) : nullptr)
            terrain->DrawDecals();
    }
    void DrawBatches() override
    {
        if (CGrxBatchList* batches = GetBatchList())
            batches->Draw();
    }
    void DrawListsBlended() override
    {
        if (CGrxDrawLists* lists = GetMainDrawLists())
            lists->DrawBlended();
    }
    void DrawParticles() override { ::DrawParticles(); }
    void DrawOcclusion() override
    {
        if (CGrxOcclusionManager* occlusion = GetOcclusionManager())
            occlusion->Draw();
    }
    void DrawWorldBlended() override
    {
        if (CGrxWorld* world = GetGrxWorld())
            world->DrawBlended();
    }
    void DrawDebug() override
    {
        ::DrawDebug();
        DrawThickLines2DPass();
    }
    void DrawQueuedTexts() override { ::DrawQueuedTexts(); }
    void EndScene() override
    {
        if (IGrxDevice* device = GetGrxDevice())
            device->EndScene();
    }
    void Present() override
    {
        // Direct3D 9 expects Present outside a scene, so this belongs after EndScene.
        if (IGrxDevice* device = GetGrxDevice())
            device->Present();
    }

private:
    // Set by Start when it found no world and had to make one; it tells Shutdown whether the world
    // is its own to destroy.
    bool m_bOwnsWorld = false;
};
} // namespace

IRendererService* GetRendererService()
{
    // Made at the first call and kept until the program ends; callers must not delete it. Its
    // destruction does not run Shutdown, so that call has to come from the shell.
    static CRendererService service;
    return &service;
}

// The renderer service: brings the Direct3D object and the render device up and down for the shell.
#include "render/RendererService.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"

#include <string>

#include "platform/Safeguards.h"

namespace
{
class CRendererService final : public IRendererService
{
public:
    bool Start(uint32_t uDeviceKind, platform::HWND hWnd, const SRendererRequest& request) override
    {
        CGrxDirect3D* d3d = CreateDirect3D(1);
        if (d3d == nullptr || !d3d->Init())
        {
            platform::LogLine("renderer: Direct3D cannot be created");
            if (d3d != nullptr)
                d3d->Release();
            return false;
        }
        const uint32_t width = request.iWidth > 0 ? static_cast<uint32_t>(request.iWidth) : 0;
        const uint32_t height = request.iHeight > 0 ? static_cast<uint32_t>(request.iHeight) : 0;
        const uint32_t bpp = request.iBpp > 0 ? static_cast<uint32_t>(request.iBpp) : 0;
        if (!d3d->ChooseSettings(request.bFullscreen, width, height, bpp, request.bVSync))
        {
            platform::LogLine("renderer: no display setting fits " + std::to_string(width) + "x" +
                              std::to_string(height) + " at " + std::to_string(bpp) + " bits" +
                              (request.bFullscreen ? " in full screen" : " in a window"));
            d3d->Release();
            return false;
        }
        const bool bCreated = CreateRenderDevice(uDeviceKind, d3d, hWnd);
        d3d->Release(); // the device holds its own reference
        if (!bCreated)
        {
            // A device whose creation failed stays registered; it goes now, whether or not shutdown follows.
            DestroyRenderDevice();
            platform::LogLine("renderer: the render device cannot be created");
            return false;
        }
        IGrxDevice* device = GetGrxDevice();
        platform::LogLine(std::string("renderer started on the ") + platform::d3d9::SelectedBackend() +
                          " device (" +
                          (device != nullptr ? std::to_string(device->GetBackBufferWidth()) + "x" +
                                                   std::to_string(device->GetBackBufferHeight())
                                             : std::string("no device")) +
                          (request.bFullscreen ? ", full screen)" : ", windowed)"));
        return true;
    }

    /// The texture cache lets go before the device, as the full renderer shutdown orders it.
    void Shutdown() override
    {
        GetTextureCache().ReleaseAll();
        DestroyRenderDevice();
    }

    void AddTextureFolder(const char* pszFolder) override
    {
        if (pszFolder != nullptr)
            GetTextureCache().AddFolder(pszFolder);
    }

    // The frame passes beyond the scene bracket and Present come with the frame renderer.
    void ClearDebug() override {}
    void ClearQueuedTexts() override {}
    void SetDebugRecording(bool) override {}
    void ClearParticleList() override {}
    void MakeDrawListsCurrent() override {}
    void PrepareWorld() override {}
    void FlushDrawLists() override {}
    bool BeginScene() override
    {
        IGrxDevice* device = GetGrxDevice();
        return device != nullptr && device->BeginScene();
    }
    void DrawWorldOpaque() override {}
    void DrawListsOpaque() override {}
    void DrawQueue(uint32_t) override {}
    void DrawTerrainDecals() override {}
    void DrawBatches() override {}
    void DrawListsBlended() override {}
    void DrawParticles() override {}
    void DrawOcclusion() override {}
    void DrawWorldBlended() override {}
    void DrawDebug() override {}
    void DrawQueuedTexts() override {}
    void EndScene() override
    {
        if (IGrxDevice* device = GetGrxDevice())
            device->EndScene();
    }
    void Present() override
    {
        if (IGrxDevice* device = GetGrxDevice())
            device->Present();
    }
};
} // namespace

IRendererService* GetRendererService()
{
    static CRendererService service;
    return &service;
}

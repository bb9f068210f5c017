// Frames per second of a simple textured scene at 1024x768 on the null and the OpenGL backends (the OpenGL
// case needs a display: run under xvfb-run for Mesa's software renderer), so the backend's own cost per
// frame can be read.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/d3d9/gl/GlD3D9.h"
#include "platform/system/Headless.h"
#include "platform/window/Window.h"
#include "support/D3D9Window.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Times a fixed scene of blended, textured quads drawn through the Direct3D 9 interface, once for
// each backend. The scene object opens window, device, textures and vertex buffer in its
// constructor and gives them back in its destructor. A start-up failure is kept as text instead of
// thrown, so the benchmark has to look at Error() before it asks for the first frame. Since
// textures and vertices are made once, the timed loop holds only state changes, 144 draws and the
// present.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kQuadsPerSide = 12; ///< 144 textured quads over the screen, two textures, blended
constexpr char kClass[] = "D3D9FrameBench";

// Field order and sizes have to match kFvf: four position floats, a packed colour, then one pair
// of texture coordinates, 16 + 4 + 8 = 28 bytes. This size is also the stride given to
// SetStreamSource.
struct SBenchVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
// XYZRHW marks positions as already transformed, so x and y are screen pixels and the scene needs
// no matrices.
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

/// The window, device, textures and the quads' vertex buffer of one backend.
class CBenchScene
{
public:
    explicit CBenchScene(const char* pszBackend)
    {
        platform::d3d9::SelectBackend(pszBackend);
        // The null case pairs with the headless window backend and so runs without a display; only
        // the OpenGL case opens an SDL window.
        const bool bGl = std::string(pszBackend) == "opengl";
        if (!StartWindowBackendPatiently(bGl ? "sdl" : "headless"))
        {
            m_error = "no window backend";
            return;
        }
        m_hWnd = MakeDrawingWindow(kClass, kWidth, kHeight);
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS params = WindowedPresentParameters(m_hWnd, kWidth, kHeight);
        if (m_hWnd == nullptr || m_pD3D == nullptr ||
            m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, m_hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                 &m_pDevice) != D3D_OK)
        {
            m_error = std::string("no device: ") + platform::d3d9::GlLastError();
            return;
        }
        for (uint32_t t = 0; t < 2; ++t)
            m_apTextures[t] = MakeTexture(t);
        MakeQuads();
    }
    // Runs after a failed start too, because the constructor returns normally, hence the null
    // checks. Textures and buffer go before the device that made them, the device before its
    // IDirect3D9, and the window backend only after the device is gone.
    ~CBenchScene()
    {
        for (IDirect3DTexture9* pTexture : m_apTextures)
            if (pTexture != nullptr)
                pTexture->Release();
        if (m_pQuads != nullptr)
            m_pQuads->Release();
        if (m_pDevice != nullptr)
            m_pDevice->Release();
        if (m_pD3D != nullptr)
            m_pD3D->Release();
        platform::WindowBackendShutdown();
        platform::d3d9::ResetBackend();
    }
    // The class owns raw COM pointers, and a copy would release them a second time.
    CBenchScene(const CBenchScene&) = delete;
    CBenchScene& operator=(const CBenchScene&) = delete;

    const std::string& Error() const { return m_error; }

    void Frame()
    {
        m_pDevice->BeginScene();
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF103050, 1.0f, 0);
        // Source alpha blending makes every quad read back what lies beneath it, so draw order
        // matters and overlaps cost fill work. The states are set anew each frame and count
        // towards the measured time.
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_pDevice->SetFVF(kFvf);
        m_pDevice->SetStreamSource(0, m_pQuads, 0, sizeof(SBenchVertex));
        for (UINT quad = 0; quad < kQuadsPerSide * kQuadsPerSide; ++quad)
        {
            // Switching textures at every quad keeps neighbouring draws from sharing state. With
            // 12 quads to a row, the parity of quad equals that of its column, so the two textures
            // form vertical stripes.
            m_pDevice->SetTexture(0, m_apTextures[quad % 2]);
            // Each quad owns four consecutive vertices, drawn as a strip of two triangles: quad
            // 143 starts at vertex 572 and ends at 575, the last of 576.
            m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, quad * 4, 2);
        }
        m_pDevice->SetTexture(0, nullptr);
        m_pDevice->EndScene();
        m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
    }

private:
    IDirect3DTexture9* MakeTexture(uint32_t seed)
    {
        IDirect3DTexture9* pTexture = nullptr;
        if (m_pDevice->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pTexture, nullptr) !=
            D3D_OK)
            return nullptr;
        D3DLOCKED_RECT locked{};
        pTexture->LockRect(0, &locked, nullptr, 0);
        for (uint32_t y = 0; y < 256; ++y)
            for (uint32_t x = 0; x < 256; ++x)
            {
                // Alpha is fixed at 0xC0, about 75%, so lower quads show through. The seed changes
                // red only: at x = 3, y = 1, seed 1 gives 3 ^ 1 ^ 85 = 0x57 and the pixel
                // 0xC0570301, seed 0 gives 0xC0020301.
                const uint32_t pixel =
                    0xC0000000u | ((x ^ y ^ seed * 85u) & 0xFF) << 16 | (x & 0xFF) << 8 | (y & 0xFF);
                // Rows are stepped by the locked pitch, which may be larger than 256 * 4 bytes.
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &pixel, 4);
            }
        pTexture->UnlockRect(0);
        return pTexture;
    }

    void MakeQuads()
    {
        std::vector<SBenchVertex> vVertices;
        // A cell is 1024 / 12 = 85.33 pixels wide and 768 / 12 = 64 high.
        const float w = static_cast<float>(kWidth) / kQuadsPerSide;
        const float h = static_cast<float>(kHeight) / kQuadsPerSide;
        for (int row = 0; row < kQuadsPerSide; ++row)
            for (int column = 0; column < kQuadsPerSide; ++column)
            {
                // Each quad twice its cell, so blended quads overlap as sprites and terrain layers do.
                const float left = column * w - w / 2, top = row * h - h / 2;
                // The quad stays centred on its cell: column 0 runs from -42.67 to 128, row 0 from
                // -32 to 96. The outer quads therefore reach half a cell past the screen edge, and
                // inner pixels are covered by four layers.
                const float right = left + 2 * w, bottom = top + 2 * h;
                vVertices.push_back({left, top, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f});
                vVertices.push_back({right, top, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f});
                vVertices.push_back({left, bottom, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f});
                vVertices.push_back({right, bottom, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f});
            }
        const UINT bytes = static_cast<UINT>(vVertices.size() * sizeof(SBenchVertex));
        if (m_pDevice->CreateVertexBuffer(bytes, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_MANAGED, &m_pQuads,
                                          nullptr) != D3D_OK)
            return;
        void* pData = nullptr;
        m_pQuads->Lock(0, 0, &pData, 0);
        std::memcpy(pData, vVertices.data(), bytes);
        m_pQuads->Unlock();
    }

    std::string m_error;
    platform::HWND m_hWnd = nullptr;
    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
    IDirect3DTexture9* m_apTextures[2] = {};
    IDirect3DVertexBuffer9* m_pQuads = nullptr;
};

void BM_TexturedFrame(benchmark::State& state, const char* pszBackend)
{
    // Tested before the scene is built, so a machine without a display skips the case instead of
    // reporting an error.
    if (std::string(pszBackend) == "opengl" && !platform::IsDisplayAvailable())
    {
        bench::SkipCase(state, "no display (run under xvfb-run for this case)");
        return;
    }
    CBenchScene scene(pszBackend);
    if (!scene.Error().empty())
    {
        state.SkipWithError(scene.Error().c_str());
        return;
    }
    for (auto _ : state)
        scene.Frame();
    // kIsRate divides the count by the elapsed time, which UseRealTime makes wall time: 500 frames
    // in 2 seconds read as 250.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BM_TexturedFrame, null, "null")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TexturedFrame, opengl, "opengl")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// An OpenGL device whose window was given another size from outside (a window manager, xdotool's
// windowsize, here Xlib's XResizeWindow on a connection of its own): the back buffer keeps its size, what is
// read back of it is the whole frame, and Present stretches that frame over the whole window, whatever size
// the window was given.
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/gl/GlCalls.h"
#include "platform/d3d9/gl/GlD3D9.h"
#include "platform/window/Window.h"
#include "platform/window/WindowState.h"

#include "support/D3D9Window.h"
#include "support/Screenshots.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>
// After every other header: Xlib defines macros with common names.
#include <X11/Xlib.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/Safeguards.h"

using namespace platform;

namespace
{
constexpr int kBackWidth = 200;
constexpr int kBackHeight = 150;
constexpr uint32_t kRed = 0xFF0000u;
constexpr uint32_t kBlue = 0x0000FFu;

class GlStretch : public ::testing::Test
{
protected:
    /// Framed; 0 for the game's full screen.
    virtual uint32_t WindowStyle() const { return WS_CAPTION | WS_SYSMENU; }

    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(d3d9::SelectBackend("opengl"));
        ASSERT_TRUE(StartWindowBackendPatiently("sdl"));
        m_hWnd = MakeDrawingWindow("GlStretch", kBackWidth, kBackHeight, WindowStyle());
        ASSERT_NE(m_hWnd, nullptr);
        SDL_VERSION(&m_info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(LookupWindow(m_hWnd)->pSdl.get(), &m_info) == SDL_TRUE);
        ASSERT_EQ(m_info.subsystem, SDL_SYSWM_X11);
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        D3DPRESENT_PARAMETERS params = WindowedPresentParameters(m_hWnd, kBackWidth, kBackHeight);
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, m_hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &params, &m_pDevice),
                  D3D_OK)
            << d3d9::GlLastError();
        PinDriverLibraries();
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
            m_pDevice->Release();
        if (m_pD3D != nullptr)
            m_pD3D->Release();
        WindowBackendShutdown();
        d3d9::ResetBackend();
    }

    /// What a window manager does, through a connection of its own, until the window stand-in has seen it.
    void ForceSize(int width, int height)
    {
        Display* pOther = XOpenDisplay(nullptr);
        ASSERT_NE(pOther, nullptr);
        XResizeWindow(pOther, m_info.info.x11.window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(pOther, False);
        XCloseDisplay(pOther);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        RECT client{};
        while (std::chrono::steady_clock::now() < deadline)
        {
            MSG msg{};
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            if (GetClientRect(m_hWnd, &client) && client.right == width && client.bottom == height)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the window did not take " << width << "x" << height;
    }

    /// Draws and presents twice, the device seeing the window's size at the first Present, then checks
    /// the frame as read back and as put on a window of that size.
    void ExpectStretchedOver(int width, int height)
    {
        Draw();
        ASSERT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        Draw();
        EXPECT_EQ(BackPixel(kBackWidth / 4, kBackHeight / 4), kRed) << width << "x" << height;
        EXPECT_EQ(BackPixel(kBackWidth * 3 / 4, kBackHeight * 3 / 4), kBlue) << width << "x" << height;
        ASSERT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
        const struct
        {
            int x;
            int y;
            uint32_t colour;
        } kPoints[] = {
            {width / 4, height / 4, kRed},
            {width * 3 / 4, height / 4, kBlue},
            {width / 4, height * 3 / 4, kBlue},
            {width - 2, height - 2, kBlue},
        };
        for (const auto& point : kPoints)
            EXPECT_EQ(ShownPixel(point.x, point.y, height), point.colour)
                << width << "x" << height << " at " << point.x << ", " << point.y;
    }

    /// The frame: blue, cleared with an alpha of zero, and its top-left quarter red drawn as source times
    /// destination alpha: red only where the back buffer reads a destination alpha of one, as an X8R8G8B8 one
    /// does, whatever was cleared into it.
    void Draw()
    {
        struct SVertex
        {
            float x, y, z, rhw;
            D3DCOLOR colour;
        };
        constexpr float kRight = kBackWidth / 2;
        constexpr float kBottom = kBackHeight / 2;
        const SVertex aQuad[] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFF000000u | kRed},
                                 {kRight, 0.0f, 0.5f, 1.0f, 0xFF000000u | kRed},
                                 {0.0f, kBottom, 0.5f, 1.0f, 0xFF000000u | kRed},
                                 {kRight, kBottom, 0.5f, 1.0f, 0xFF000000u | kRed}};
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        ASSERT_EQ(m_pDevice->CreateVertexBuffer(sizeof(aQuad), D3DUSAGE_WRITEONLY,
                                                D3DFVF_XYZRHW | D3DFVF_DIFFUSE, D3DPOOL_MANAGED, &pBuffer,
                                                nullptr),
                  D3D_OK);
        void* pData = nullptr;
        pBuffer->Lock(0, 0, &pData, 0);
        std::memcpy(pData, aQuad, sizeof(aQuad));
        pBuffer->Unlock();
        ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetRenderState(D3DRS_ZENABLE, 0);
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        m_pDevice->SetStreamSource(0, pBuffer, 0, sizeof(SVertex));
        EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        ASSERT_EQ(m_pDevice->EndScene(), D3D_OK);
        m_pDevice->SetStreamSource(0, nullptr, 0, 0);
        pBuffer->Release();
    }

    /// A pixel of the back buffer as read back.
    uint32_t BackPixel(int x, int y)
    {
        IDirect3DSurface9* pBack = nullptr;
        uint32_t pixel = 0;
        D3DLOCKED_RECT locked{};
        if (m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack) != D3D_OK)
            return 0;
        if (pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
        {
            std::memcpy(&pixel, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            pBack->UnlockRect();
        }
        pBack->Release();
        return pixel & 0xFFFFFFu;
    }

    /// A pixel of what the last Present put on the window: the window's own back buffer, which Mesa's
    /// software renderer copies onto the window at the swap and keeps. (The window itself may lie under other
    /// tests' windows on a shared display.)
    uint32_t ShownPixel(int x, int y, int height)
    {
        GLint readFramebuffer = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        uint8_t rgba[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        return (uint32_t{rgba[0]} << 16) | (uint32_t{rgba[1]} << 8) | rgba[2];
    }

    HWND m_hWnd = nullptr;
    SDL_SysWMinfo m_info{};
    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};

TEST_F(GlStretch, AWindowOfAnotherSizeShowsTheWholeFrameStretched)
{
    const struct
    {
        int width;
        int height;
    } kSizes[] = {{100, 75}, {400, 300}, {300, 100}, {kBackWidth, kBackHeight}};
    for (const auto& size : kSizes)
    {
        ForceSize(size.width, size.height);
        ExpectStretchedOver(size.width, size.height);
    }
}

class GlStretchFullScreen : public GlStretch
{
protected:
    uint32_t WindowStyle() const override { return 0; }
};

TEST_F(GlStretchFullScreen, TheWindowCoversTheDisplayAndTheFrameFillsIt)
{
    // On the X server itself, not as SDL takes it: going full screen arrives as a train of configure events.
    SDL_Window* pWindow = LookupWindow(m_hWnd)->pSdl.get();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &display), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    XWindowAttributes shown{};
    const auto covers = [&]
    {
        return XGetWindowAttributes(m_info.info.x11.display, m_info.info.x11.window, &shown) != 0 &&
               shown.x == display.x && shown.y == display.y && shown.width == display.w &&
               shown.height == display.h;
    };
    while (!covers() && std::chrono::steady_clock::now() < deadline)
    {
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(covers()) << shown.width << "x" << shown.height << "+" << shown.x << "+" << shown.y << " on "
                          << display.w << "x" << display.h;
    ExpectStretchedOver(display.w, display.h);
}

} // namespace

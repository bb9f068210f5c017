// The X server closing the connection under an OpenGL device (its end, a reset, a kill): the process lives
// on, the device reports itself lost and the window is asked to close, as when the player closes it. Run in
// a child process, whose exit code says how far it got: the loss would otherwise end the test program.
#include "platform/d3d9/D3D9.h"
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

#include <cstdlib>

#include "platform/Safeguards.h"

using namespace platform;

namespace
{
enum EStage : int
{
    kSurvived = 0,
    kNoDevice = 2,
    kNotKilled = 3,
    kNeverLost = 4,
    kNoClose = 5,
};

/// The server drops the client owning the window, through a connection of its own.
bool KillOwnConnection(HWND hWnd)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (pWindow == nullptr || SDL_GetWindowWMInfo(pWindow->pSdl.get(), &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* pOther = XOpenDisplay(nullptr);
    if (pOther == nullptr)
        return false;
    XKillClient(pOther, info.info.x11.window);
    XSync(pOther, False);
    XCloseDisplay(pOther);
    return true;
}

[[noreturn]] void DrawThroughTheLoss()
{
    if (!d3d9::SelectBackend("opengl") || !StartWindowBackendPatiently("sdl"))
        std::_Exit(kNoDevice);
    const HWND hWnd = MakeDrawingWindow("GlDisplayLoss", 64, 64);
    IDirect3D9* pD3D = hWnd != nullptr ? Direct3DCreate9(D3D_SDK_VERSION) : nullptr;
    D3DPRESENT_PARAMETERS params = WindowedPresentParameters(hWnd, 64, 64);
    IDirect3DDevice9* pDevice = nullptr;
    if (pD3D == nullptr || pD3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                              &params, &pDevice) != D3D_OK)
        std::_Exit(kNoDevice);
    if (!KillOwnConnection(hWnd))
        std::_Exit(kNotKilled);
    // Frames go on being drawn and presented; the first writes after the kill find the connection closed.
    bool bLost = false;
    bool bClose = false;
    for (int frame = 0; frame < 20 && !(bLost && bClose); ++frame)
    {
        pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0);
        bLost = pDevice->Present(nullptr, nullptr, nullptr, nullptr) == D3DERR_DEVICELOST;
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            bClose = bClose || msg.message == WM_CLOSE;
    }
    if (!bLost || pDevice->TestCooperativeLevel() != D3DERR_DEVICELOST)
        std::_Exit(kNeverLost);
    if (!bClose)
        std::_Exit(kNoClose);
    pDevice->Release();
    pD3D->Release();
    WindowBackendShutdown();
    d3d9::ResetBackend();
    std::_Exit(kSurvived);
}

TEST(GlDisplayLoss, TheDeviceIsLostAndTheWindowAskedToCloseWhileTheProcessLivesOn)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(DrawThroughTheLoss(), ::testing::ExitedWithCode(kSurvived), "");
}
} // namespace

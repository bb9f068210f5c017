// sceneview's window: the OpenGL backend drawing into a real window.
#include "SceneWindow.h"

#include "platform/d3d9/D3D9.h"
#include "platform/window/WindowStyle.h"

#include <cstdio>

#include "platform/Safeguards.h"

namespace
{
// Opens one captioned window, feeds its messages to a window procedure and tells the caller's loop
// when to stop. OpenSceneWindow has to come first; PumpSceneWindow is then called repeatedly until
// it returns false, and CloseSceneWindow ends the run. The procedure and the pump share only
// g_bClosed, which the procedure sets while the pump dispatches messages.
constexpr const char* kClassName = "sceneview";
bool g_bClosed = false;

platform::LRESULT SceneWindowProc(platform::HWND hWnd, uint32_t uMsg, platform::WPARAM wParam,
                                  platform::LPARAM lParam)
{
    // Escape only raises the flag; the window stays up until CloseSceneWindow.
    if (uMsg == platform::WM_DESTROY || (uMsg == platform::WM_KEYDOWN && wParam == platform::VK_ESCAPE))
    {
        g_bClosed = true;
        return 0;
    }
    return platform::DefWindowProc(hWnd, uMsg, wParam, lParam);
}
} // namespace

platform::HWND OpenSceneWindow(int width, int height)
{
    // Cleared on each opening, otherwise a second window would report itself closed at its first
    // pump.
    g_bClosed = false;
    if (!platform::d3d9::SelectBackend("opengl"))
    {
        std::fprintf(stderr, "sceneview: this build has no OpenGL backend\n");
        return nullptr;
    }
    if (!platform::WindowBackendStart("sdl"))
    {
        std::fprintf(stderr, "sceneview: no display to open a window on\n");
        return nullptr;
    }
    platform::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = SceneWindowProc;
    windowClass.lpszClassName = kClassName;
    platform::RegisterClassEx(&windowClass);
    const uint32_t uStyle = platform::WS_CAPTION | platform::WS_SYSMENU | platform::WS_VISIBLE;
    // The outer size is what leaves the client area asked for.
    const platform::TFrameInsets frame = platform::FrameInsetsForStyle(uStyle);
    // With insets of 4 left and right, a width of 800 asks for an outer width of 808.
    platform::HWND hWnd = platform::CreateWindowEx(0, kClassName, "sceneview", uStyle, 0, 0,
                                                   width + frame.left + frame.right,
                                                   height + frame.top + frame.bottom, nullptr, nullptr, nullptr,
                                                   nullptr);
    if (hWnd == nullptr)
        std::fprintf(stderr, "sceneview: the window could not be opened\n");
    return hWnd;
}

bool PumpSceneWindow()
{
    platform::MSG msg;
    // PeekMessage does not wait, so an empty queue returns control to the caller at once.
    while (platform::PeekMessage(&msg, nullptr, 0, 0, platform::PM_REMOVE))
    {
        platform::TranslateMessage(&msg);
        platform::DispatchMessage(&msg);
    }
    // Read after the queue is drained, so a close handled in this very call is already reported.
    return !g_bClosed;
}

void CloseSceneWindow()
{
    platform::WindowBackendShutdown();
    platform::d3d9::ResetBackend();
}

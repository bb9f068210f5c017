// A window and windowed present parameters for tests and benchmarks that draw through a Direct3D backend.
#include "D3D9Window.h"

#include "platform/window/Window.h"
#include "platform/window/WindowStyle.h"

#include <chrono>
#include <thread>

#include "platform/Safeguards.h"

namespace
{
// Leaves each message to the default handling, so drawing code needs no input or paint logic of
// its own.
platform::LRESULT DrawingWindowProc(platform::HWND hWnd, uint32_t uMsg, platform::WPARAM wParam,
                                    platform::LPARAM lParam)
{
    return platform::DefWindowProc(hWnd, uMsg, wParam, lParam);
}
} // namespace

bool StartWindowBackendPatiently(const char* pszName)
{
    // Sleeps 200 ms before each attempt but the first, so a backend that stays unavailable costs
    // 800 ms of waiting before the false.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (platform::WindowBackendStart(pszName))
            return true;
    }
    return false;
}

platform::HWND MakeDrawingWindow(const char* pszClass, int width, int height, uint32_t uStyle)
{
    platform::WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DrawingWindowProc;
    windowClass.lpszClassName = pszClass;
    // The result is ignored: when the class name is already registered this call fails and the
    // creation below uses the earlier registration.
    platform::RegisterClassEx(&windowClass);
    // The insets and the window must share this one style, or the client area would miss its size.
    const uint32_t uShown = (uStyle != 0 ? uStyle : platform::WS_POPUP) | platform::WS_VISIBLE;
    // The outer size is what leaves the client area asked for.
    const platform::TFrameInsets frame = platform::FrameInsetsForStyle(uShown);
    // With insets of 8 left and right, a width of 800 asks for an outer width of 816.
    return platform::CreateWindowEx(0, pszClass, "drawing", uShown, 0, 0, width + frame.left + frame.right,
                                    height + frame.top + frame.bottom, nullptr, nullptr, nullptr, nullptr);
}

D3DPRESENT_PARAMETERS WindowedPresentParameters(platform::HWND hWnd, UINT width, UINT height)
{
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    // Discard leaves the back buffer undefined after a present, so pixels must be read back before
    // it.
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = hWnd;
    params.Windowed = 1;
    params.EnableAutoDepthStencil = 1;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

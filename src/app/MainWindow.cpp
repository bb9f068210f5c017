// The main window: class registration, window mode and size, the message pump and the window procedure.
#include "app/MainWindow.h"

#include "app/plugins/Plugins.h"

#include <string>

using namespace platform;

namespace
{
struct TMainWindowState
{
    HINSTANCE hInstance = nullptr;
    HWND hWnd = nullptr;
    bool bCreated = false;
    bool bFullscreen = false;
    uint32_t uStyle = kWindowedStyle;
    int iClientWidth = 320;
    int iClientHeight = 200;
    int iWindowWidth = 320;
    int iWindowHeight = 200;
    bool bActive = false;
    bool bMouseInside = true;
    bool bCloseRequest = false;
    std::string className; ///< the registered class, unregistered with the window
};

TMainWindowState g_window;

IWindowInput* WindowInput()
{
    return Plugins().pWindowInput;
}

bool InputIsUp()
{
    return WindowInput() != nullptr && WindowInput()->InputIsInitialised();
}

/// Client pixels to virtual-screen units, truncated towards zero. A zero client size gives 0 rather than
/// dividing by zero.
int ToVirtual(int pixels, int clientSize, float virtualSize)
{
    if (clientSize <= 0)
        return 0;
    return static_cast<int>(static_cast<float>(pixels) /
                            (static_cast<float>(clientSize) * (1.0f / virtualSize)));
}

/// The client area as the window has it now. A size forced on the window from outside (a window manager)
/// leaves the picture the game draws at its own size stretched over the client area, so positions are
/// scaled by the client area itself: a click lands on what is drawn under it.
platform::POINT LiveClientSize()
{
    RECT rc{};
    if (g_window.hWnd == nullptr || !GetClientRect(g_window.hWnd, &rc))
        return {g_window.iClientWidth, g_window.iClientHeight};
    return {rc.right - rc.left, rc.bottom - rc.top};
}

int ToVirtualX(int x)
{
    return ToVirtual(x, LiveClientSize().x, kVirtualScreenWidth);
}

int ToVirtualY(int y)
{
    return ToVirtual(y, LiveClientSize().y, kVirtualScreenHeight);
}

/// Shift, Control and Alt made side-specific by the extended-key bit.
uint32_t TranslateKeyCode(WPARAM key, LPARAM lParam)
{
    const uint32_t uRight = (HIWORD(static_cast<uintptr_t>(lParam)) & KF_EXTENDED) != 0 ? 1 : 0;
    switch (key)
    {
    case VK_SHIFT:
        return VK_LSHIFT + uRight;
    case VK_CONTROL:
        return VK_LCONTROL + uRight;
    case VK_MENU:
        return VK_LMENU + uRight;
    default:
        return static_cast<uint32_t>(key);
    }
}

bool IsAutoRepeat(LPARAM lParam)
{
    return (HIWORD(static_cast<uintptr_t>(lParam)) & KF_REPEAT) != 0;
}

struct TMouseRoute
{
    uint32_t uMsg;
    void (IWindowInput::*pfnInput)(int x, int y);
};

constexpr TMouseRoute kMouseRoutes[] = {
    {WM_MOUSEMOVE, &IWindowInput::InputOnMouseMove},
    {WM_LBUTTONDOWN, &IWindowInput::InputOnLeftButtonDown},
    {WM_LBUTTONUP, &IWindowInput::InputOnLeftButtonUp},
    {WM_LBUTTONDBLCLK, &IWindowInput::InputOnLeftDoubleClick},
    {WM_RBUTTONDOWN, &IWindowInput::InputOnRightButtonDown},
    {WM_RBUTTONUP, &IWindowInput::InputOnRightButtonUp},
    {WM_RBUTTONDBLCLK, &IWindowInput::InputOnRightDoubleClick},
    {WM_MBUTTONDOWN, &IWindowInput::InputOnMiddleButtonDown},
    {WM_MBUTTONUP, &IWindowInput::InputOnMiddleButtonUp},
    {WM_MBUTTONDBLCLK, &IWindowInput::InputOnMiddleDoubleClick},
};

/// Returns true when the message was a mouse button or movement message and the input service took it.
bool RouteMouse(uint32_t uMsg, LPARAM lParam)
{
    for (const TMouseRoute& route : kMouseRoutes)
    {
        if (route.uMsg != uMsg)
            continue;
        if (uMsg == WM_MOUSEMOVE)
            g_window.bMouseInside = true;
        if (!InputIsUp())
            return false;
        // Signed: a captured mouse left or above the client area has negative coordinates.
        (WindowInput()->*route.pfnInput)(ToVirtualX(GET_X_LPARAM(lParam)), ToVirtualY(GET_Y_LPARAM(lParam)));
        return true;
    }
    return false;
}

/// The live rectangles of the window; empty while there is no window.
RECT MainClientRect()
{
    RECT rc{};
    GetClientRect(g_window.hWnd, &rc);
    return rc;
}

RECT MainOuterRect()
{
    RECT rc{};
    GetWindowRect(g_window.hWnd, &rc);
    return rc;
}

void OnMouseWheel(WPARAM wParam, LPARAM lParam)
{
    // The message carries a screen position; the client area starts inside the frame and the caption.
    const RECT rc = MainOuterRect();
    int x = GET_X_LPARAM(lParam) - rc.left;
    int y = GET_Y_LPARAM(lParam) - rc.top;
    if (IsWindowed())
    {
        x -= GetSystemMetrics(SM_CXDLGFRAME);
        y -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYDLGFRAME);
    }
    WindowInput()->InputOnMouseWheel(ToVirtualX(x), ToVirtualY(y),
                                     GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
}
} // namespace

bool CreateMainWindow(HINSTANCE hInstance, int cmdShow, const char* className, const char* title, int x,
                      int y)
{
    if (g_window.bCreated)
        return false;
    g_window.hInstance = hInstance;

    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEX);
    windowClass.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = WndProc;
    windowClass.hInstance = hInstance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = COLOR_WINDOWTEXT + 1;
    windowClass.lpszClassName = className;
    if (RegisterClassEx(&windowClass) == 0)
        return false;

    const HWND hWnd = CreateWindowEx(0, className, title, g_window.uStyle, x, y, g_window.iWindowWidth,
                                     g_window.iWindowHeight, nullptr, nullptr, hInstance, nullptr);
    if (hWnd == nullptr)
    {
        // Leaves the class free so that a later attempt can register it again.
        UnregisterClass(className, hInstance);
        return false;
    }
    g_window.className = className;
    g_window.hWnd = hWnd;
    ShowWindow(hWnd, cmdShow);
    UpdateWindow(hWnd);
    g_window.bCreated = true;
    return true;
}

POINT CentredWindowPosition(int screenWidth, int screenHeight, int clientWidth, int clientHeight)
{
    return {(screenWidth - clientWidth) / 2, (screenHeight - clientHeight) / 2};
}

bool CreateMainWindowCentred(HINSTANCE hInstance, int cmdShow, const char* className, const char* title)
{
    const POINT position = CentredWindowPosition(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                                 g_window.iClientWidth, g_window.iClientHeight);
    return CreateMainWindow(hInstance, cmdShow, className, title, position.x, position.y);
}

void DestroyMainWindow()
{
    if (g_window.hWnd != nullptr)
        DestroyWindow(g_window.hWnd);
    if (!g_window.className.empty())
        UnregisterClass(g_window.className.c_str(), g_window.hInstance);
    g_window = TMainWindowState{};
}

void SetWindowClientSize(int width, int height)
{
    g_window.iClientWidth = g_window.iWindowWidth = width;
    g_window.iClientHeight = g_window.iWindowHeight = height;
    if (IsWindowed())
    {
        g_window.iWindowWidth += 2 * GetSystemMetrics(SM_CXDLGFRAME);
        g_window.iWindowHeight += GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYDLGFRAME);
    }
    if (Plugins().pfnScreenScale != nullptr)
        Plugins().pfnScreenScale(GetScreenScaleX(), GetScreenScaleY());
}

void SetFullscreen(bool bFullscreen, bool bForce)
{
    if (bFullscreen == g_window.bFullscreen && !bForce)
        return;
    g_window.bFullscreen = bFullscreen;
    g_window.uStyle = bFullscreen ? kFullscreenStyle : kWindowedStyle;
    SetWindowClientSize(g_window.iClientWidth, g_window.iClientHeight);
    if (g_window.hWnd == nullptr)
        return;
    SetWindowLong(g_window.hWnd, GWL_STYLE, g_window.uStyle);
    // Stays where it is, with the outer size the new frame needs around the same client area.
    const RECT rc = MainOuterRect();
    SetWindowPos(g_window.hWnd, HWND_NOTOPMOST, rc.left, rc.top, g_window.iWindowWidth,
                 g_window.iWindowHeight, SWP_SHOWWINDOW);
}

int PumpMessages(bool& bQuit)
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (g_window.bCloseRequest)
            bQuit = true;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // A close that came with the last pending message must not wait for a message that may never come.
    if (g_window.bCloseRequest)
        bQuit = true;
    return 0;
}

HWND GetMainWindow()
{
    return g_window.hWnd;
}

bool IsFullscreen()
{
    return g_window.bFullscreen;
}

bool IsWindowed()
{
    return !g_window.bFullscreen;
}

bool IsMainWindowActive()
{
    return g_window.bActive;
}

void GetDrawRect(RECT* pRect)
{
    if (pRect == nullptr)
        return;
    if (IsFullscreen())
    {
        *pRect = {0, 0, g_window.iClientWidth, g_window.iClientHeight};
        return;
    }
    *pRect = MainClientRect();
}

int GetClientWidth()
{
    const RECT rc = MainClientRect();
    return rc.right - rc.left;
}

int GetClientHeight()
{
    const RECT rc = MainClientRect();
    return rc.bottom - rc.top;
}

int GetWindowWidth()
{
    const RECT rc = MainOuterRect();
    return rc.right - rc.left;
}

int GetWindowHeight()
{
    const RECT rc = MainOuterRect();
    return rc.bottom - rc.top;
}

float GetScreenScaleX()
{
    return static_cast<float>(g_window.iClientWidth) / kVirtualScreenWidth;
}

float GetScreenScaleY()
{
    return static_cast<float>(g_window.iClientHeight) / kVirtualScreenHeight;
}

LRESULT WndProc(HWND hWnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_DESTROY:
        if (GetCapture() == hWnd)
            ReleaseCapture();
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATE:
    case WM_ACTIVATEAPP:
        g_window.bActive = LOWORD(wParam) != 0;
        if (InputIsUp())
            WindowInput()->InputOnActivate(g_window.bActive);
        break;
    case WM_CLOSE:
        // The frame loop ends at the next pump; the entry point destroys the window after shutdown.
        g_window.bCloseRequest = true;
        return 0;
    case WM_ERASEBKGND:
        if (IsFullscreen())
            return 1;
        break;
    case WM_NCPAINT:
        if (IsFullscreen())
            return 0;
        break;
    case WM_SETCURSOR:
        if (InputIsUp() && g_window.bMouseInside)
        {
            SetCursor(nullptr);
            WindowInput()->InputSetCursorVisible(WindowInput()->InputIsCursorVisible());
            return 1;
        }
        break;
    case WM_MOUSEACTIVATE:
        return LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT ? MA_ACTIVATEANDEAT : MA_ACTIVATE;
    case WM_NCMOUSEMOVE:
        if (g_window.bMouseInside)
        {
            if (WindowInput() != nullptr && !WindowInput()->InputIsHardwareCursor())
                WindowInput()->InputSetCursorVisible(false);
            g_window.bMouseInside = false;
        }
        break;
    case WM_CHAR:
    case WM_SYSCHAR:
        if (InputIsUp())
        {
            WindowInput()->InputOnChar(static_cast<uint32_t>(wParam));
            return 0;
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Alt+F4 is left to the default procedure, which turns it into WM_CLOSE.
        if (uMsg == WM_SYSKEYDOWN && wParam == VK_F4)
            break;
        if (InputIsUp())
        {
            if (!IsAutoRepeat(lParam))
                WindowInput()->InputOnKeyDown(TranslateKeyCode(wParam, lParam));
            return 0;
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (uMsg == WM_SYSKEYUP && wParam == VK_F4)
            break;
        if (InputIsUp())
        {
            WindowInput()->InputOnKeyUp(TranslateKeyCode(wParam, lParam));
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    case WM_MOUSEWHEEL:
        if (InputIsUp())
            OnMouseWheel(wParam, lParam);
        break;
    case WM_CAPTURECHANGED:
        if (InputIsUp())
            WindowInput()->InputOnCaptureChanged();
        break;
    case WM_SOCKET_NOTIFY:
        if (Plugins().pfnSocketNotify != nullptr)
            Plugins().pfnSocketNotify(wParam, lParam);
        break;
    default:
        if (RouteMouse(uMsg, lParam))
            return 0;
        break;
    }
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}

#include "platform/Safeguards.h"

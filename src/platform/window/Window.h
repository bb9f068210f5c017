// The window stand-in: Win32-shaped window classes, windows, messages, keyboard and mouse over SDL2.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform
{
struct TWindow;
struct TCursor;
struct TIcon;
struct TInstance;
struct TMenu;

using HWND = TWindow*;
using HCURSOR = TCursor*;
using HICON = TIcon*;
using HINSTANCE = TInstance*; ///< always null here: there is no module handle
using HMENU = TMenu*;
using HBRUSH = uintptr_t; ///< a system colour index + 1, or 0; nothing is painted with it
using ATOM = uint16_t;

// Message parameters are pointer-sized, as on 64-bit Windows.
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

using WNDPROC = LRESULT (*)(HWND hWnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam);

struct POINT
{
    int32_t x;
    int32_t y;
};

struct RECT
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct MSG
{
    HWND hwnd;
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t time; ///< milliseconds of the injectable clock when the message was made
};

struct WNDCLASSEX
{
    uint32_t cbSize; ///< must be sizeof(WNDCLASSEX)
    uint32_t style;
    WNDPROC lpfnWndProc;
    int32_t cbClsExtra;
    int32_t cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
    HICON hIconSm;
};

// Window messages.
inline constexpr uint32_t WM_DESTROY = 0x0002;
inline constexpr uint32_t WM_SIZE = 0x0005;
inline constexpr uint32_t WM_ACTIVATE = 0x0006;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr uint32_t WM_QUIT = 0x0012;
inline constexpr uint32_t WM_ERASEBKGND = 0x0014;
inline constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
inline constexpr uint32_t WM_SETCURSOR = 0x0020;
inline constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr uint32_t WM_NCPAINT = 0x0085;
inline constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
inline constexpr uint32_t WM_KEYDOWN = 0x0100;
inline constexpr uint32_t WM_KEYUP = 0x0101;
inline constexpr uint32_t WM_CHAR = 0x0102;
inline constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr uint32_t WM_SYSKEYUP = 0x0105;
inline constexpr uint32_t WM_SYSCHAR = 0x0106;
inline constexpr uint32_t WM_SYSCOMMAND = 0x0112;
inline constexpr uint32_t WM_MOUSEMOVE = 0x0200;
inline constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
inline constexpr uint32_t WM_LBUTTONUP = 0x0202;
inline constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
inline constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
inline constexpr uint32_t WM_RBUTTONUP = 0x0205;
inline constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
inline constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
inline constexpr uint32_t WM_MBUTTONUP = 0x0208;
inline constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
inline constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
inline constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
inline constexpr uint32_t WM_USER = 0x0400;

// WM_SYSCOMMAND commands (the low four bits of wParam are the system's own).
inline constexpr uint32_t SC_MINIMIZE = 0xF020;
inline constexpr uint32_t SC_CLOSE = 0xF060;
inline constexpr uint32_t SC_RESTORE = 0xF120;
inline constexpr uint32_t SC_SCREENSAVE = 0xF140;
inline constexpr uint32_t SC_MONITORPOWER = 0xF170;

// Hit-test codes and WM_MOUSEACTIVATE answers.
inline constexpr uint32_t HTNOWHERE = 0;
inline constexpr uint32_t HTCLIENT = 1;
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;

// WM_ACTIVATE states and WM_SIZE kinds.
inline constexpr uint32_t WA_INACTIVE = 0;
inline constexpr uint32_t WA_ACTIVE = 1;
inline constexpr uint32_t SIZE_RESTORED = 0;
inline constexpr uint32_t SIZE_MINIMIZED = 1;
inline constexpr uint32_t SIZE_MAXIMIZED = 2;

/// One notch of the wheel in the high word of WM_MOUSEWHEEL's wParam.
inline constexpr int WHEEL_DELTA = 120;

// Flags of the high word of a key message's lParam: bit 24 (extended key), bit 29 (Alt held),
// bit 30 (the key was already down: an automatic repeat) and bit 31 (released).
inline constexpr uint32_t KF_EXTENDED = 0x0100;
inline constexpr uint32_t KF_ALTDOWN = 0x2000;
inline constexpr uint32_t KF_REPEAT = 0x4000;
inline constexpr uint32_t KF_UP = 0x8000;

// Virtual-key codes.
inline constexpr uint32_t VK_BACK = 0x08;
inline constexpr uint32_t VK_TAB = 0x09;
inline constexpr uint32_t VK_CLEAR = 0x0C;
inline constexpr uint32_t VK_RETURN = 0x0D;
inline constexpr uint32_t VK_SHIFT = 0x10;
inline constexpr uint32_t VK_CONTROL = 0x11;
inline constexpr uint32_t VK_MENU = 0x12;
inline constexpr uint32_t VK_PAUSE = 0x13;
inline constexpr uint32_t VK_CAPITAL = 0x14;
inline constexpr uint32_t VK_ESCAPE = 0x1B;
inline constexpr uint32_t VK_SPACE = 0x20;
inline constexpr uint32_t VK_PRIOR = 0x21;
inline constexpr uint32_t VK_NEXT = 0x22;
inline constexpr uint32_t VK_END = 0x23;
inline constexpr uint32_t VK_HOME = 0x24;
inline constexpr uint32_t VK_LEFT = 0x25;
inline constexpr uint32_t VK_UP = 0x26;
inline constexpr uint32_t VK_RIGHT = 0x27;
inline constexpr uint32_t VK_DOWN = 0x28;
inline constexpr uint32_t VK_SNAPSHOT = 0x2C;
inline constexpr uint32_t VK_INSERT = 0x2D;
inline constexpr uint32_t VK_DELETE = 0x2E;
// '0' to '9' and 'A' to 'Z' are their own codes.
inline constexpr uint32_t VK_LWIN = 0x5B;
inline constexpr uint32_t VK_RWIN = 0x5C;
inline constexpr uint32_t VK_APPS = 0x5D;
inline constexpr uint32_t VK_NUMPAD0 = 0x60; ///< to VK_NUMPAD9 = 0x69
inline constexpr uint32_t VK_MULTIPLY = 0x6A;
inline constexpr uint32_t VK_ADD = 0x6B;
inline constexpr uint32_t VK_SUBTRACT = 0x6D;
inline constexpr uint32_t VK_DECIMAL = 0x6E;
inline constexpr uint32_t VK_DIVIDE = 0x6F;
inline constexpr uint32_t VK_F1 = 0x70; ///< to VK_F24 = 0x87
inline constexpr uint32_t VK_F4 = 0x73;
inline constexpr uint32_t VK_F10 = 0x79;
inline constexpr uint32_t VK_F13 = 0x7C;
inline constexpr uint32_t VK_NUMLOCK = 0x90;
inline constexpr uint32_t VK_SCROLL = 0x91;
inline constexpr uint32_t VK_LSHIFT = 0xA0;
inline constexpr uint32_t VK_RSHIFT = 0xA1;
inline constexpr uint32_t VK_LCONTROL = 0xA2;
inline constexpr uint32_t VK_RCONTROL = 0xA3;
inline constexpr uint32_t VK_LMENU = 0xA4;
inline constexpr uint32_t VK_RMENU = 0xA5;
inline constexpr uint32_t VK_OEM_1 = 0xBA; ///< ;:
inline constexpr uint32_t VK_OEM_PLUS = 0xBB;
inline constexpr uint32_t VK_OEM_COMMA = 0xBC;
inline constexpr uint32_t VK_OEM_MINUS = 0xBD;
inline constexpr uint32_t VK_OEM_PERIOD = 0xBE;
inline constexpr uint32_t VK_OEM_2 = 0xBF; ///< /?
inline constexpr uint32_t VK_OEM_3 = 0xC0; ///< `~
inline constexpr uint32_t VK_OEM_4 = 0xDB; ///< [{
inline constexpr uint32_t VK_OEM_5 = 0xDC; ///< \|
inline constexpr uint32_t VK_OEM_6 = 0xDD; ///< ]}
inline constexpr uint32_t VK_OEM_7 = 0xDE; ///< '"
inline constexpr uint32_t VK_OEM_102 = 0xE2;

// Window styles.
inline constexpr uint32_t WS_POPUP = 0x80000000;
inline constexpr uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CAPTION = 0x00C00000; ///< WS_BORDER | WS_DLGFRAME
inline constexpr uint32_t WS_SYSMENU = 0x00080000;
inline constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;

// Class styles.
inline constexpr uint32_t CS_VREDRAW = 0x0001;
inline constexpr uint32_t CS_HREDRAW = 0x0002;
inline constexpr uint32_t CS_DBLCLKS = 0x0008;

inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr uint32_t IDC_ARROW = 32512;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_SHOWDEFAULT = 10;

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;

inline constexpr uint32_t PM_NOREMOVE = 0;
inline constexpr uint32_t PM_REMOVE = 1;

inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;

/// Z-order placement of SetWindowPos; there is no z-order here, so these only keep the calls' shape.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(static_cast<intptr_t>(-2));

// Parameter packing.
constexpr uint16_t LOWORD(uintptr_t v)
{
    return static_cast<uint16_t>(v & 0xFFFF);
}
constexpr uint16_t HIWORD(uintptr_t v)
{
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(uint32_t lo, uint32_t hi)
{
    return static_cast<LPARAM>(((hi & 0xFFFF) << 16) | (lo & 0xFFFF));
}
constexpr WPARAM MAKEWPARAM(uint32_t lo, uint32_t hi)
{
    return static_cast<WPARAM>(((hi & 0xFFFF) << 16) | (lo & 0xFFFF));
}
/// The signed x of a position packed in an lParam (client or screen coordinates).
constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l)));
}
constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l)));
}
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w)
{
    return static_cast<int16_t>(HIWORD(w));
}

// Backends. "sdl" drives a real display; "headless" is SDL's offscreen video driver, where nothing is shown
// and tests inject SDL events. Without an explicit start, the first call that needs a display starts
// "headless" when platform::IsHeadless() (set by the program or CORVESSA_HEADLESS), else "sdl". A backend
// that fails says why on the log.
bool WindowBackendStart(std::string_view name);
/// Destroys every window, forgets every class, empties the queue and stops the backend.
void WindowBackendShutdown();
/// The running backend's name, or an empty text.
std::string_view WindowBackendName();

// Classes and windows.
ATOM RegisterClassEx(const WNDCLASSEX* pClass);
bool UnregisterClass(const char* className, HINSTANCE hInstance);
/// x, y, width and height are the outer window rectangle; the client area is what the style's frame leaves.
HWND CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                    int width, int height, HWND hParent, HMENU hMenu, HINSTANCE hInstance, void* pParam);
/// Sends WM_DESTROY, then destroys the window and drops its queued messages.
bool DestroyWindow(HWND hWnd);
bool IsWindow(HWND hWnd);
/// Returns whether the window was visible before.
bool ShowWindow(HWND hWnd, int cmdShow);
bool UpdateWindow(HWND hWnd);
bool IsIconic(HWND hWnd);
bool IsWindowVisible(HWND hWnd);
uint32_t GetWindowLong(HWND hWnd, int index);
/// Returns the previous value. A new style applies at once (full screen, frame).
uint32_t SetWindowLong(HWND hWnd, int index, uint32_t value);
bool SetWindowPos(HWND hWnd, HWND hInsertAfter, int x, int y, int width, int height, uint32_t flags);
bool GetClientRect(HWND hWnd, RECT* pRect);
/// The outer rectangle in screen coordinates.
bool GetWindowRect(HWND hWnd, RECT* pRect);
/// Moves a point between the window's client coordinates and screen coordinates.
bool ClientToScreen(HWND hWnd, POINT* pPoint);
bool ScreenToClient(HWND hWnd, POINT* pPoint);
int GetSystemMetrics(int index);
uint32_t GetDoubleClickTime();
/// The refresh rate in hertz of the display that shows the window (Windows asks GetDeviceCaps for VREFRESH);
/// 0 when the display does not say.
uint32_t GetWindowRefreshRate(HWND hWnd);

// Messages. The queue holds posted messages and the input translated from the backend's events; messages
// that Windows sends rather than posts (activation, WM_SETCURSOR, WM_CAPTURECHANGED, WM_SIZE) reach the
// window procedure inside PeekMessage, in their order, and are never returned. PeekMessage never blocks.
bool PeekMessage(MSG* pMsg, HWND hWnd, uint32_t filterMin, uint32_t filterMax, uint32_t removeFlags);
/// Posts WM_CHAR for the keys that type control characters (Backspace, Tab, Enter, Escape).
bool TranslateMessage(const MSG* pMsg);
LRESULT DispatchMessage(const MSG* pMsg);
LRESULT SendMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
/// The default handling: Alt+F4 and SC_CLOSE send WM_CLOSE, WM_CLOSE destroys the window, WM_SETCURSOR in
/// the client area shows the class cursor, SC_MINIMIZE and SC_RESTORE change the show state.
LRESULT DefWindowProc(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam);

// Mouse capture and the system cursor.
/// Returns the window that held the capture before.
HWND SetCapture(HWND hWnd);
/// Sends WM_CAPTURECHANGED to the window that held the capture.
bool ReleaseCapture();
HWND GetCapture();
/// Only IDC_ARROW exists; other identifiers give null.
HCURSOR LoadCursor(HINSTANCE hInstance, uint32_t cursorId);
/// Null hides the system cursor. Returns the previous cursor.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
/// The pointer in screen coordinates, as the last mouse event left it.
bool GetCursorPos(POINT* pPoint);
} // namespace platform

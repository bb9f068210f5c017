// Window classes and windows: creation, show state, style, placement and the system metrics.
#include "platform/window/WindowState.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/d3d9/D3D9.h"
#include "platform/window/DisplayConnection.h"
#include "platform/window/FullScreenCover.h"
#include "platform/window/WindowStyle.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace platform
{
namespace
{
// These bits live in bVisible and bIconic. They are stripped wherever uStyle is stored and added
// again by GetWindowLong, so the two can't disagree.
constexpr uint32_t kStateStyles = WS_VISIBLE | WS_MINIMIZE;

bool SameClassName(std::string_view a, std::string_view b)
{
    // The form of std::equal with both ends also compares the lengths, so a name never matches a
    // mere prefix of it.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y)
        { return SDL_tolower(static_cast<unsigned char>(x)) == SDL_tolower(static_cast<unsigned char>(y)); });
}

const TWindowClass* LookupClass(const char* pszName)
{
    if (pszName == nullptr)
        return nullptr;
    // The result points into the class list and is valid only until a class is registered or
    // unregistered.
    for (const TWindowClass& windowClass : WindowSystem().classes)
        if (SameClassName(windowClass.name, pszName))
            return &windowClass;
    return nullptr;
}

/// Brings the SDL window in line with the style and the rectangle.
void ApplyToSdl(TWindow& window)
{
    SDL_Window* pSdl = window.pSdl.get();
    const TSdlWindowMode mode = SdlModeForStyle(window.uStyle);
    if (mode.bFullscreen)
    {
        // The display keeps its mode; the frame is stretched over it and mouse positions are scaled to the
        // client size the game set.
        SDL_SetWindowFullscreen(pSdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        CoverDisplayWithoutWindowManager(pSdl);
        return;
    }
    // SDL places and sizes the client area without the frame, so it gets these values and not
    // rcWindow.
    const POINT size = ClientSize(window);
    const POINT origin = ClientOrigin(window);
    // Full screen is left first, so that the border, size and position below apply to an ordinary
    // window.
    SDL_SetWindowFullscreen(pSdl, 0);
    SDL_SetWindowBordered(pSdl, mode.bBordered ? SDL_TRUE : SDL_FALSE);
    // SDL does not accept a size of zero, which ClientSize returns when the frame leaves no room.
    SDL_SetWindowSize(pSdl, std::max(1, size.x), std::max(1, size.y));
    SDL_SetWindowPosition(pSdl, origin.x, origin.y);
}

void Show(TWindow& window)
{
    window.bVisible = true;
    SDL_ShowWindow(window.pSdl.get());
    // CreateWindowEx does not go through ApplyToSdl, so this is where a new full-screen window is
    // first fitted to the display.
    if (SdlModeForStyle(window.uStyle).bFullscreen)
        CoverDisplayWithoutWindowManager(window.pSdl.get());
}

void Restore(TWindow& window)
{
    // SDL_RestoreWindow would also undo a maximised window, so it is called only for a minimised
    // one.
    if (window.bIconic)
        SDL_RestoreWindow(window.pSdl.get());
    window.bIconic = false;
}
} // namespace

// A cursor handle is the address of one of these; the id is not needed to show it.
struct TCursor
{
    uint32_t uId;
};

HCURSOR ArrowCursor()
{
    // Static, so the handle stays valid and is the same on each call.
    static TCursor s_arrow{IDC_ARROW};
    return &s_arrow;
}

TWindow* LookupWindow(HWND hWnd)
{
    if (hWnd == nullptr)
        return nullptr;
    // A handle is the address of its TWindow. It is compared and not read, so passing the handle
    // of a destroyed window does not touch freed memory.
    for (const auto& pWindow : WindowSystem().windows)
        if (pWindow.get() == hWnd)
            return pWindow.get();
    return nullptr;
}

POINT ClientSize(const TWindow& window)
{
    const TFrameInsets insets = FrameInsetsForStyle(window.uStyle);
    const RECT& rc = window.rcWindow;
    // An outer width of 806 with insets of 3 on either side leaves 800. A rectangle smaller than
    // its frame gives 0, not a negative size.
    return {std::max(0, rc.right - rc.left - insets.left - insets.right),
            std::max(0, rc.bottom - rc.top - insets.top - insets.bottom)};
}

POINT ClientOrigin(const TWindow& window)
{
    const TFrameInsets insets = FrameInsetsForStyle(window.uStyle);
    return {window.rcWindow.left + insets.left, window.rcWindow.top + insets.top};
}

void SetClientSize(TWindow& window, int width, int height)
{
    // The reverse of ClientSize: the top left corner stays and the frame is added around the new
    // size. The insets come from the present style, so a new style must be stored before this is
    // called.
    const TFrameInsets insets = FrameInsetsForStyle(window.uStyle);
    window.rcWindow.right = window.rcWindow.left + width + insets.left + insets.right;
    window.rcWindow.bottom = window.rcWindow.top + height + insets.top + insets.bottom;
}

ATOM RegisterClassEx(const WNDCLASSEX* pClass)
{
    // A class name already taken is refused, also when it differs only in case, so LookupClass has
    // at most one match.
    if (pClass == nullptr || pClass->cbSize != sizeof(WNDCLASSEX) || pClass->lpfnWndProc == nullptr ||
        pClass->lpszClassName == nullptr || pClass->lpszClassName[0] == '\0' ||
        LookupClass(pClass->lpszClassName) != nullptr)
        return 0;
    TWindowSystem& sys = WindowSystem();
    const ATOM atom = sys.nextAtom++;
    sys.classes.push_back({pClass->lpszClassName, pClass->style, pClass->lpfnWndProc, pClass->hCursor, atom});
    return atom;
}

bool UnregisterClass(const char* className, HINSTANCE)
{
    auto& classes = WindowSystem().classes;
    const TWindowClass* pClass = LookupClass(className);
    if (pClass == nullptr)
        return false;
    // The distance from the start of the list turns the pointer into an iterator. Windows of this
    // class go on working, because CreateWindowEx copied the procedure, style and cursor into
    // them.
    classes.erase(classes.begin() + (pClass - classes.data()));
    return true;
}

HWND CreateWindowEx(uint32_t exStyle, const char* className, const char* title, uint32_t style, int x, int y,
                    int width, int height, HWND, HMENU, HINSTANCE, void*)
{
    const TWindowClass* pClass = LookupClass(className);
    // The first window starts the backend; if that fails, no window is made.
    if (pClass == nullptr || !EnsureWindowBackend())
        return nullptr;
    auto pWindow = std::make_unique<TWindow>();
    pWindow->pfnProc = pClass->pfnProc;
    pWindow->uClassStyle = pClass->uStyle;
    pWindow->hClassCursor = pClass->hCursor;
    pWindow->uStyle = style & ~kStateStyles;
    pWindow->uExStyle = exStyle;
    // The position and size given are those of the outer rectangle, frame included. Negative sizes
    // count as 0.
    pWindow->rcWindow = {x, y, x + std::max(0, width), y + std::max(0, height)};

    // Takes the style as passed, because the visible and minimised bits are already gone from
    // uStyle.
    const TSdlWindowMode mode = SdlModeForStyle(style);
    const POINT size = ClientSize(*pWindow);
    const POINT origin = ClientOrigin(*pWindow);
    // Created hidden; ShowWindow shows it at the end, when the window can be found by its handle.
    uint32_t uSdlFlags = SDL_WINDOW_HIDDEN;
    uSdlFlags |= mode.bFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    uSdlFlags |= mode.bBordered ? 0 : SDL_WINDOW_BORDERLESS;
    if (std::string_view(d3d9::SelectedBackend()) == "opengl")
    {
        // The pixel format is chosen with the window: the OpenGL device needs depth and stencil in it.
        uSdlFlags |= SDL_WINDOW_OPENGL;
        // SDL reads these attributes while it creates the window, so they must be set before
        // SDL_CreateWindow.
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    }
    const std::string utf8Title = AnsiToUtf8(title != nullptr ? title : "");
    pWindow->pSdl.reset(SDL_CreateWindow(utf8Title.c_str(), origin.x, origin.y, std::max(1, size.x),
                                         std::max(1, size.y), uSdlFlags));
    if (!pWindow->pSdl)
    {
        // Nothing has been added to the window list yet; the unfinished TWindow is freed on
        // return.
        LogLine(std::string("window: SDL could not create the window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL events carry this id, and the event pump finds the window by it.
    pWindow->uSdlId = SDL_GetWindowID(pWindow->pSdl.get());
    WatchDisplayConnection(pWindow->pSdl.get());
    // The address is taken before the move; moving the pointer into the list leaves the TWindow
    // where it is, so the handle stays valid.
    const HWND hWnd = pWindow.get();
    WindowSystem().windows.push_back(std::move(pWindow));
    // Must come after the window is in the list, since ShowWindow looks its handle up there.
    if (mode.bVisible)
        ShowWindow(hWnd, mode.bMinimised ? SW_SHOWMINIMIZED : SW_SHOW);
    return hWnd;
}

bool DestroyWindow(HWND hWnd)
{
    TWindow* pWindow = LookupWindow(hWnd);
    // A WM_DESTROY handler that calls DestroyWindow again stops here instead of recursing.
    if (pWindow == nullptr || pWindow->bDestroying)
        return false;
    pWindow->bDestroying = true;
    // Sent while the window is still in the list, so its handle works inside the handler.
    SendMessage(hWnd, WM_DESTROY, 0, 0);
    TWindowSystem& sys = WindowSystem();
    if (sys.hCapture == hWnd)
    {
        sys.hCapture = nullptr;
        SDL_CaptureMouse(SDL_FALSE);
    }
    // Messages left for this window go with it, or they could reach a later window created at the
    // same address. A WM_QUIT posted by the WM_DESTROY handler has no window and survives.
    std::erase_if(
        sys.queue, [hWnd](const TQueuedMessage& queued) { return queued.msg.hwnd == hWnd; });
    // Comes last because it frees the TWindow; pWindow and the handle are dangling afterwards.
    std::erase_if(sys.windows, [hWnd](const auto& pOwned) { return pOwned.get() == hWnd; });
    return true;
}

bool IsWindow(HWND hWnd)
{
    return LookupWindow(hWnd) != nullptr;
}

bool ShowWindow(HWND hWnd, int cmdShow)
{
    TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return false;
    // The result tells whether the window was visible before the call, not whether the call
    // worked.
    const bool bWasVisible = pWindow->bVisible;
    switch (cmdShow)
    {
    case SW_HIDE:
        pWindow->bVisible = false;
        SDL_HideWindow(pWindow->pSdl.get());
        break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        // A minimised window still counts as visible, as on Windows, so it is shown before it is
        // minimised.
        Show(*pWindow);
        pWindow->bIconic = true;
        SDL_MinimizeWindow(pWindow->pSdl.get());
        break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
        Show(*pWindow);
        Restore(*pWindow);
        break;
    default: // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE, SW_SHOWMAXIMIZED: shown as it stands
        Show(*pWindow);
        break;
    }
    return bWasVisible;
}

bool UpdateWindow(HWND hWnd)
{
    // Sends no paint message; it only tells whether the handle is valid.
    return IsWindow(hWnd);
}

bool IsIconic(HWND hWnd)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    return pWindow != nullptr && pWindow->bIconic;
}

bool IsWindowVisible(HWND hWnd)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    return pWindow != nullptr && pWindow->bVisible;
}

uint32_t GetWindowLong(HWND hWnd, int index)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return 0;
    // Puts the visible and minimised bits back from their flags, so callers see the full style.
    if (index == GWL_STYLE)
        return pWindow->uStyle | (pWindow->bVisible ? WS_VISIBLE : 0) | (pWindow->bIconic ? WS_MINIMIZE : 0);
    if (index == GWL_EXSTYLE)
        return pWindow->uExStyle;
    return 0;
}

uint32_t SetWindowLong(HWND hWnd, int index, uint32_t value)
{
    TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return 0;
    // Read before the change and through GetWindowLong, so the result includes the state bits.
    const uint32_t uPrevious = GetWindowLong(hWnd, index);
    if (index == GWL_STYLE)
    {
        // The outer rectangle stays; the client area becomes what the new frame leaves of it.
        pWindow->uStyle = value & ~kStateStyles;
        ApplyToSdl(*pWindow);
    }
    else if (index == GWL_EXSTYLE)
    {
        pWindow->uExStyle = value;
    }
    return uPrevious;
}

bool SetWindowPos(HWND hWnd, HWND, int x, int y, int width, int height, uint32_t flags)
{
    TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return false;
    RECT& rc = pWindow->rcWindow;
    // The whole rectangle is built from the old values before it is assigned, so the size survives
    // the move.
    if ((flags & SWP_NOMOVE) == 0)
        rc = {x, y, x + (rc.right - rc.left), y + (rc.bottom - rc.top)};
    // Works from the corner the step above may have moved. {10, 10, 110, 60} moved to (50, 20) is
    // {50, 20, 150, 70}, and a size of 200x100 then makes it {50, 20, 250, 120}.
    if ((flags & SWP_NOSIZE) == 0)
        rc = {rc.left, rc.top, rc.left + std::max(0, width), rc.top + std::max(0, height)};
    // Called once, after both changes, so SDL gets the final rectangle.
    ApplyToSdl(*pWindow);
    if ((flags & SWP_SHOWWINDOW) != 0)
        Show(*pWindow);
    return true;
}

bool GetClientRect(HWND hWnd, RECT* pRect)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr || pRect == nullptr)
        return false;
    // Client coordinates start at 0, so right and bottom are the width and height.
    const POINT size = ClientSize(*pWindow);
    *pRect = {0, 0, size.x, size.y};
    return true;
}

bool GetWindowRect(HWND hWnd, RECT* pRect)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr || pRect == nullptr)
        return false;
    *pRect = pWindow->rcWindow;
    return true;
}

namespace
{
/// Adds (sign 1) or subtracts (sign -1) the client area's screen origin.
bool OffsetByClientOrigin(HWND hWnd, POINT* pPoint, int sign)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr || pPoint == nullptr)
        return false;
    // Both directions use the same origin, so converting a point there and back returns it
    // unchanged while the window stays put.
    const POINT origin = ClientOrigin(*pWindow);
    pPoint->x += sign * origin.x;
    pPoint->y += sign * origin.y;
    return true;
}
} // namespace

bool ClientToScreen(HWND hWnd, POINT* pPoint)
{
    return OffsetByClientOrigin(hWnd, pPoint, 1);
}

bool ScreenToClient(HWND hWnd, POINT* pPoint)
{
    return OffsetByClientOrigin(hWnd, pPoint, -1);
}

int GetSystemMetrics(int index)
{
    switch (index)
    {
    case SM_CXSCREEN:
    case SM_CYSCREEN:
    {
        SDL_DisplayMode mode;
        // Starts the backend if needed, so the game can ask for the screen size before it has a
        // window. A failure gives 0.
        if (!EnsureWindowBackend() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return 0;
        return index == SM_CXSCREEN ? mode.w : mode.h;
    }
    case SM_CYCAPTION:
        return kCaptionHeight;
    case SM_CXDLGFRAME:
        return kDlgFrameWidth;
    case SM_CYDLGFRAME:
        return kDlgFrameHeight;
    // The double-click metrics are the constants CDoubleClickTracker tests against, so the game
    // sees the limits really used.
    case SM_CXDOUBLECLK:
        return kDoubleClickWidth;
    case SM_CYDOUBLECLK:
        return kDoubleClickHeight;
    default:
        return 0;
    }
}

uint32_t GetDoubleClickTime()
{
    return kDoubleClickTimeMs;
}

uint32_t GetWindowRefreshRate(HWND hWnd)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr || !pWindow->pSdl)
        return 0;
    // The rate is that of the display the window is on, which need not be the first one
    // GetSystemMetrics measures.
    const int iDisplay = SDL_GetWindowDisplayIndex(pWindow->pSdl.get());
    SDL_DisplayMode mode;
    // SDL reports a rate of 0 when it does not know it; that and every failure return 0, so
    // callers must be ready for it.
    if (iDisplay < 0 || SDL_GetCurrentDisplayMode(iDisplay, &mode) != 0 || mode.refresh_rate <= 0)
        return 0;
    return static_cast<uint32_t>(mode.refresh_rate);
}
} // namespace platform

#include "platform/Safeguards.h"

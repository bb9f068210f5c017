// The window stand-in's process-wide state: classes, windows, the message queue, capture and cursor.
#pragma once

#include "platform/window/DoubleClick.h"
#include "platform/window/Window.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{
struct SdlWindowDeleter
{
    void operator()(SDL_Window* pWindow) const;
};
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;

struct TWindowClass
{
    std::string name;
    uint32_t uStyle;
    WNDPROC pfnProc;
    HCURSOR hCursor;
    ATOM atom;
};

/// What an HWND points to.
struct TWindow
{
    WNDPROC pfnProc;
    uint32_t uClassStyle;
    HCURSOR hClassCursor;
    uint32_t uStyle; ///< without WS_VISIBLE and WS_MINIMIZE, which bVisible and bIconic hold
    uint32_t uExStyle;
    RECT rcWindow; ///< outer rectangle in screen coordinates
    bool bVisible;
    bool bIconic;
    bool bDestroying; ///< WM_DESTROY is being handled; a nested DestroyWindow does nothing
    SdlWindowPtr pSdl;
    uint32_t uSdlId;
    CDoubleClickTracker doubleClick;
};

struct TQueuedMessage
{
    MSG msg;
    bool bSent; ///< delivered to the window procedure inside PeekMessage, never returned
};

/// The one cursor the system offers.
HCURSOR ArrowCursor();

struct TWindowSystem
{
    std::string backend;  ///< empty while no backend runs
    bool bFailed = false; ///< the automatic start failed once; it is not retried
    std::vector<TWindowClass> classes;
    ATOM nextAtom = 0xC000;
    std::vector<std::unique_ptr<TWindow>> windows;
    std::deque<TQueuedMessage> queue;
    HWND hCapture = nullptr;
    HCURSOR hCursor = ArrowCursor(); ///< the system cursor shown over client areas; null hides it
    POINT lastMouse{0, 0};           ///< client coordinates of the last mouse event
    POINT lastMouseScreen{0, 0};     ///< the same in screen coordinates, where the window was then
};

TWindowSystem& WindowSystem();

/// Starts the backend the environment asks for unless one runs; false when none can run.
bool EnsureWindowBackend();

/// The window an HWND names, or null when it names none (destroyed or never made).
TWindow* LookupWindow(HWND hWnd);

/// Client area size and its top-left corner on the screen, from the outer rectangle and the style.
POINT ClientSize(const TWindow& window);
POINT ClientOrigin(const TWindow& window);

void QueueMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam, bool bSent);
/// Sets the client size, keeping the outer rectangle's top-left corner.
void SetClientSize(TWindow& window, int width, int height);

/// Moves the backend's events into the queue as window messages.
void PullBackendEvents();
} // namespace platform

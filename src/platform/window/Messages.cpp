// The message queue, message delivery, the default window procedure, mouse capture and the system cursor.
#include "platform/window/WindowState.h"

#include "platform/Clock.h"

#include <SDL.h>

namespace platform
{
namespace
{
bool Matches(const MSG& msg, HWND hWnd, uint32_t filterMin, uint32_t filterMax)
{
    // A null window accepts every message, including those that belong to no window, such as the
    // WM_QUIT of PostQuitMessage.
    if (hWnd != nullptr && msg.hwnd != hWnd)
        return false;
    // Two zeros mean no range; otherwise both ends are included.
    if (filterMin == 0 && filterMax == 0)
        return true;
    return msg.message >= filterMin && msg.message <= filterMax;
}

/// Delivers the sent messages at the front of the queue, in order.
void DeliverLeadingSentMessages()
{
    auto& queue = WindowSystem().queue;
    while (!queue.empty() && queue.front().bSent)
    {
        // Copied and removed before delivery: the window procedure may call PeekMessage, queue
        // messages or destroy the window, and an entry still at the front would be delivered twice
        // or erased under this loop.
        const MSG msg = queue.front().msg;
        queue.pop_front();
        SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}
} // namespace

void QueueMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam, bool bSent)
{
    // The time stamp is taken when the message is queued, not when it is retrieved.
    WindowSystem().queue.push_back({{hWnd, msg, wParam, lParam, TimeGetTime()}, bSent});
}

bool PeekMessage(MSG* pMsg, HWND hWnd, uint32_t filterMin, uint32_t filterMax, uint32_t removeFlags)
{
    if (pMsg == nullptr)
        return false;
    // New events are queued first, then the sent messages at the front are delivered, and only
    // then is a posted message looked for, so window procedures can run inside this call.
    PullBackendEvents();
    DeliverLeadingSentMessages();
    auto& queue = WindowSystem().queue;
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        // A sent message behind a posted one is skipped; a later call delivers it once the
        // messages before it are gone.
        if (it->bSent || !Matches(it->msg, hWnd, filterMin, filterMax))
            continue;
        *pMsg = it->msg;
        // Erasing invalidates the iterator, so the loop must end here. Without PM_REMOVE the
        // message stays and holds back the sent ones behind it.
        if ((removeFlags & PM_REMOVE) != 0)
            queue.erase(it);
        return true;
    }
    return false;
}

bool TranslateMessage(const MSG* pMsg)
{
    if (pMsg == nullptr || pMsg->message != WM_KEYDOWN)
        return false;
    const WPARAM key = pMsg->wParam;
    // Other characters come from SDL's text input through OnText. For these four the virtual-key
    // code is also the character: 8, 9, 13 and 27.
    if (key != VK_BACK && key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE)
        return false;
    // Windows puts the character right behind its key: it is the next message retrieved.
    WindowSystem().queue.push_front({{pMsg->hwnd, WM_CHAR, key, pMsg->lParam, pMsg->time}, false});
    return true;
}

LRESULT DispatchMessage(const MSG* pMsg)
{
    if (pMsg == nullptr)
        return 0;
    return SendMessage(pMsg->hwnd, pMsg->message, pMsg->wParam, pMsg->lParam);
}

LRESULT SendMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    // Runs the window procedure directly, before returning. The lookup makes a message for a
    // window that is gone a plain 0.
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return 0;
    return pWindow->pfnProc(hWnd, msg, wParam, lParam);
}

bool PostMessage(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    // A null window is allowed and queues a message for the loop itself; an unknown handle is
    // refused.
    if (hWnd != nullptr && LookupWindow(hWnd) == nullptr)
        return false;
    QueueMessage(hWnd, msg, wParam, lParam, false);
    return true;
}

void PostQuitMessage(int exitCode)
{
    // Goes to the back of the queue, behind the messages already waiting.
    QueueMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, false);
}

LRESULT DefWindowProc(HWND hWnd, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    const TWindow* pWindow = LookupWindow(hWnd);
    if (pWindow == nullptr)
        return 0;
    switch (msg)
    {
    case WM_CLOSE:
        // Frees the window, so pWindow must not be used after this call.
        DestroyWindow(hWnd);
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == VK_F4)
            SendMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing.
        switch (wParam & 0xFFF0)
        {
        case SC_CLOSE:
            // Sent through the window procedure again, so the game can refuse to close by handling
            // WM_CLOSE.
            SendMessage(hWnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hWnd, SW_MINIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hWnd, SW_RESTORE);
            break;
        default:
            break;
        }
        return 0;
    case WM_SETCURSOR:
        if (LOWORD(static_cast<uintptr_t>(lParam)) != HTCLIENT)
            return 0;
        // A class without a cursor has null here, which hides the pointer. Returning 1 reports the
        // message as handled.
        SetCursor(pWindow->hClassCursor);
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_ACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    default:
        return 0;
    }
}

HWND SetCapture(HWND hWnd)
{
    TWindowSystem& sys = WindowSystem();
    const HWND hPrevious = sys.hCapture;
    // An unknown or null handle, or the present holder, changes nothing.
    if (LookupWindow(hWnd) == nullptr || hPrevious == hWnd)
        return hPrevious;
    // Stored before the previous holder is told, so GetCapture already gives the new window inside
    // its handler.
    sys.hCapture = hWnd;
    SDL_CaptureMouse(SDL_TRUE);
    if (hPrevious != nullptr)
        SendMessage(hPrevious, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return hPrevious;
}

bool ReleaseCapture()
{
    TWindowSystem& sys = WindowSystem();
    const HWND hPrevious = sys.hCapture;
    if (hPrevious == nullptr)
        return true;
    // Cleared before the message, so a handler that calls ReleaseCapture again returns at once.
    sys.hCapture = nullptr;
    SDL_CaptureMouse(SDL_FALSE);
    SendMessage(hPrevious, WM_CAPTURECHANGED, 0, 0);
    return true;
}

HWND GetCapture()
{
    return WindowSystem().hCapture;
}

HCURSOR LoadCursor(HINSTANCE, uint32_t cursorId)
{
    return cursorId == IDC_ARROW ? ArrowCursor() : nullptr;
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    TWindowSystem& sys = WindowSystem();
    const HCURSOR hPrevious = sys.hCursor;
    sys.hCursor = hCursor;
    // SDL is only called while the backend runs; the handle is remembered either way. A null
    // cursor hides the pointer.
    if (!sys.backend.empty())
        SDL_ShowCursor(hCursor != nullptr ? SDL_ENABLE : SDL_DISABLE);
    return hPrevious;
}

HCURSOR GetCursor()
{
    return WindowSystem().hCursor;
}

bool GetCursorPos(POINT* pPoint)
{
    // The position is that of the last mouse event pulled from SDL; without a call to PeekMessage
    // it does not change.
    if (pPoint == nullptr)
        return false;
    *pPoint = WindowSystem().lastMouseScreen;
    return true;
}
} // namespace platform

#include "platform/Safeguards.h"

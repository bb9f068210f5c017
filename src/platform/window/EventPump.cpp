// SDL events turned into the window messages Windows would deliver for them.
#include "platform/window/WindowState.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/window/DisplayConnection.h"
#include "platform/window/KeyMap.h"
#include "platform/window/WindowStyle.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
/// The window an event names, else the first window (events pushed by tests name none).
TWindow* TargetWindow(uint32_t uSdlId)
{
    // Ids of windows that no longer exist also fall back to the first one. SDL never gives a
    // window the id 0, so callers pass 0 to ask for the first window. The result is null only
    // while there are no windows.
    auto& windows = WindowSystem().windows;
    for (const auto& pWindow : windows)
        if (pWindow->uSdlId == uSdlId)
            return pWindow.get();
    return windows.empty() ? nullptr : windows.front().get();
}

// Posted messages wait in the queue until PeekMessage returns them to the game's loop, subject to
// its filters.
void Post(TWindow& window, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    QueueMessage(&window, msg, wParam, lParam, false);
}

// Sent messages share the queue with posted ones to keep the order of the events, but PeekMessage
// does not return them: it hands them to the window procedure once they reach the front.
void Send(TWindow& window, uint32_t msg, WPARAM wParam, LPARAM lParam)
{
    QueueMessage(&window, msg, wParam, lParam, true);
}

LPARAM ScreenPositionOfMouse(const TWindow& window)
{
    // lastMouse is in client pixels, so adding the current origin gives a position that follows a
    // window moved since the last mouse event. A negative coordinate keeps its low 16 bits: -5 is
    // packed as 0xFFFB.
    const POINT origin = ClientOrigin(window);
    const POINT mouse = WindowSystem().lastMouse;
    return MAKELPARAM(static_cast<uint32_t>(origin.x + mouse.x), static_cast<uint32_t>(origin.y + mouse.y));
}

bool CoversDisplay(const TWindow& window)
{
    return SdlModeForStyle(window.uStyle).bFullscreen;
}

/// SDL window pixels to client pixels: a full-screen window covers the display at whatever size it has, while
/// the game keeps the client size it set.
POINT ToClientPixels(const TWindow& window, int x, int y)
{
    // In a window, SDL's pixels are already client pixels and need no scaling.
    if (!CoversDisplay(window))
        return {x, y};
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.pSdl.get(), &width, &height);
    const POINT size = ClientSize(window);
    // A size of zero would divide by zero below, so the position is passed on unscaled.
    if (width <= 0 || height <= 0)
        return {x, y};
    // The product is taken in 64 bits so that it cannot overflow before the division. With a
    // client size of 800x600 on a 1920x1080 window, SDL's (960, 540) becomes 960 * 800 / 1920 =
    // 400 and 540 * 600 / 1080 = 300.
    return {static_cast<int>(static_cast<int64_t>(x) * size.x / width),
            static_cast<int>(static_cast<int64_t>(y) * size.y / height)};
}

/// Windows asks the window under an uncaptured mouse for its cursor before each mouse message.
void PostMouse(TWindow& window, uint32_t msg, POINT position)
{
    // Both stored positions change as the event is pulled, not when its message is handled, so
    // GetCursorPos can be ahead of the mouse message the game is working on.
    const POINT origin = ClientOrigin(window);
    WindowSystem().lastMouse = position;
    WindowSystem().lastMouseScreen = {origin.x + position.x, origin.y + position.y};
    // Queued before the mouse message so that the cursor is settled first. The low word is the hit
    // test DefWindowProc checks before it sets the class cursor; the high word is the mouse
    // message to come.
    if (WindowSystem().hCapture == nullptr)
        Send(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(&window), MAKELPARAM(HTCLIENT, msg));
    Post(window, msg, 0, MAKELPARAM(static_cast<uint32_t>(position.x), static_cast<uint32_t>(position.y)));
}

LPARAM ClientSizeParam(const TWindow& window)
{
    const POINT size = ClientSize(window);
    return MAKELPARAM(static_cast<uint32_t>(size.x), static_cast<uint32_t>(size.y));
}

void OnActivation(TWindow& window, bool bActive)
{
    // The low word says active or inactive, the high word whether the window is minimised.
    const WPARAM state = MAKEWPARAM(bActive ? WA_ACTIVE : WA_INACTIVE, window.bIconic ? 1 : 0);
    if (bActive)
    {
        // The application hears of the activation before its window does; on losing the focus the
        // order is reversed.
        Send(window, WM_ACTIVATEAPP, 1, 0);
        Send(window, WM_ACTIVATE, state, 0);
        return;
    }
    // Another window taking the focus takes the mouse capture too.
    TWindowSystem& sys = WindowSystem();
    // The capture is cleared before WM_CAPTURECHANGED is queued: a handler that answers with
    // ReleaseCapture finds none held and causes no second message.
    if (sys.hCapture == &window)
    {
        sys.hCapture = nullptr;
        SDL_CaptureMouse(SDL_FALSE);
        Send(window, WM_CAPTURECHANGED, 0, 0);
    }
    Send(window, WM_ACTIVATE, state, 0);
    Send(window, WM_ACTIVATEAPP, 0, 0);
}

void OnWindowEvent(const SDL_WindowEvent& event)
{
    TWindow* pWindow = TargetWindow(event.windowID);
    if (pWindow == nullptr)
        return;
    TWindow& window = *pWindow;
    switch (event.event)
    {
    // Takes the same path as the close box on Windows: DefWindowProc turns SC_CLOSE into WM_CLOSE,
    // and WM_CLOSE into DestroyWindow. The window procedure can stop the close at either step.
    case SDL_WINDOWEVENT_CLOSE:
        Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        OnActivation(window, true);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        OnActivation(window, false);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        // Set while the event is pulled, so IsIconic already answers true when WM_SIZE reaches the
        // window procedure.
        window.bIconic = true;
        Send(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        window.bIconic = false;
        Send(window, WM_SIZE, event.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
             ClientSizeParam(window));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // SDL reports the size of the display here; storing it would overwrite the client size the
        // game set, which ToClientPixels scales to.
        if (CoversDisplay(window))
            break;
        const POINT size = ClientSize(window);
        // A resize the game made itself comes back as an event with the size already stored; it
        // must not produce another WM_SIZE.
        if (size.x == event.data1 && size.y == event.data2)
            break;
        // The rectangle is updated first because ClientSizeParam reads the new size back from it.
        SetClientSize(window, event.data1, event.data2);
        Send(window, WM_SIZE, SIZE_RESTORED, ClientSizeParam(window));
        break;
    }
    case SDL_WINDOWEVENT_MOVED:
    {
        // A full-screen window keeps the rectangle the game gave it.
        if (CoversDisplay(window))
            break;
        // SDL gives the position of the client area, while rcWindow includes the frame, so the
        // rectangle is shifted by the difference and keeps its size. With the client origin at
        // (103, 126), an event for (153, 146) moves every edge by 50 across and 20 down.
        const POINT origin = ClientOrigin(window);
        const int dx = event.data1 - origin.x;
        const int dy = event.data2 - origin.y;
        RECT& rc = window.rcWindow;
        rc = {rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy};
        break;
    }
    case SDL_WINDOWEVENT_SHOWN:
        window.bVisible = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        window.bVisible = false;
        break;
    case SDL_WINDOWEVENT_LEAVE:
        // The nearest Windows sight of the mouse leaving the client area: it crosses the frame.
        Post(window, WM_NCMOUSEMOVE, HTNOWHERE, ScreenPositionOfMouse(window));
        break;
    default:
        break;
    }
}

void OnKey(const SDL_KeyboardEvent& event)
{
    TWindow* pWindow = TargetWindow(event.windowID);
    if (pWindow == nullptr)
        return;
    // Keys without a virtual-key code come back as 0 and are dropped on the next line.
    const TVirtualKey key = MapSdlKey(event.keysym.scancode, event.keysym.sym, event.keysym.mod);
    if (key.uCode == 0)
        return;
    const bool bDown = event.type == SDL_KEYDOWN;
    const bool bCtrl = (event.keysym.mod & KMOD_CTRL) != 0;
    // The modifier state may no longer contain Alt when Alt itself is released; testing the key
    // code as well keeps that release a system key like its press.
    const bool bAlt = (event.keysym.mod & KMOD_ALT) != 0 || key.uCode == VK_MENU;
    // Alt without Control (with it, Alt is AltGr typing), and F10, make system keys.
    const bool bAltSystem = bAlt && !bCtrl;
    // Alt+F4 therefore arrives as WM_SYSKEYDOWN with VK_F4, which DefWindowProc turns into a
    // close.
    const bool bSystem = bAltSystem || key.uCode == VK_F10;
    // The flags are collected as the high word of lParam. A release also carries KF_REPEAT,
    // because the key was down before it.
    uint32_t uFlags = key.bExtended ? KF_EXTENDED : 0;
    uFlags |= bAltSystem ? KF_ALTDOWN : 0;
    if (!bDown)
        uFlags |= KF_REPEAT | KF_UP;
    else if (event.repeat != 0)
        uFlags |= KF_REPEAT;
    const uint32_t msg = bDown ? (bSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (bSystem ? WM_SYSKEYUP : WM_KEYUP);
    // The low word is a repeat count of 1. KF_EXTENDED (0x0100) lands on bit 24, and the release
    // of a plain key gives 0xC0000001. The scan code bits stay 0.
    Post(*pWindow, msg, key.uCode, static_cast<LPARAM>((uFlags << 16) | 1));
}

void OnText(const SDL_TextInputEvent& event)
{
    // Each byte of the converted text becomes its own WM_CHAR, so a double-byte character takes
    // two messages. The cast to unsigned char keeps 0xE9 at 0xE9 instead of sign-extending it.
    // Backspace, Tab, Enter and Escape are not text to SDL; TranslateMessage makes their
    // characters.
    TWindow* pWindow = TargetWindow(event.windowID);
    if (pWindow == nullptr)
        return;
    // The window is an ANSI window: characters arrive in the game's code page.
    for (const char c : Utf8ToAnsi(event.text))
        Post(*pWindow, WM_CHAR, static_cast<unsigned char>(c), 1);
}

uint32_t ButtonDownMessage(uint8_t button)
{
    // OnButton derives the other messages from this one: Windows numbers the release one above the
    // press and the double click two above. Buttons that give 0 are ignored.
    switch (button)
    {
    case SDL_BUTTON_LEFT:
        return WM_LBUTTONDOWN;
    case SDL_BUTTON_RIGHT:
        return WM_RBUTTONDOWN;
    case SDL_BUTTON_MIDDLE:
        return WM_MBUTTONDOWN;
    default:
        return 0;
    }
}

void OnButton(const SDL_MouseButtonEvent& event)
{
    TWindow* pWindow = TargetWindow(event.windowID);
    const uint32_t uDown = ButtonDownMessage(event.button);
    if (pWindow == nullptr || uDown == 0)
        return;
    const POINT position = ToClientPixels(*pWindow, event.x, event.y);
    // Releases leave before the double-click tracker, which must see presses only.
    if (event.type == SDL_MOUSEBUTTONUP)
    {
        PostMouse(*pWindow, uDown + 1, position);
        return;
    }
    // SDL counts clicks by its own rules; Windows' time and distance decide here, on the injectable clock.
    const bool bDouble =
        (pWindow->uClassStyle & CS_DBLCLKS) != 0 &&
        pWindow->doubleClick.OnButtonDown(event.button, position.x, position.y, TimeGetTime());
    // A double click replaces the second press instead of following it: WM_LBUTTONDOWN 0x0201
    // becomes 0x0203. Windows whose class lacks CS_DBLCLKS get plain presses and never feed the
    // tracker.
    PostMouse(*pWindow, bDouble ? uDown + 2 : uDown, position);
}

void OnWheel(const SDL_MouseWheelEvent& event)
{
    TWindow* pWindow = TargetWindow(event.windowID);
    if (pWindow == nullptr)
        return;
    // The precise value holds fractions of a notch from smooth wheels and touchpads; the whole
    // count serves when it is zero.
    float fNotches = event.preciseY != 0.0f ? event.preciseY : static_cast<float>(event.y);
    // SDL reports a flipped direction with the sign reversed; this undoes it.
    if (event.direction == SDL_MOUSEWHEEL_FLIPPED)
        fNotches = -fNotches;
    // Half a notch gives 60 and one notch back gives -120. The clamp is the range of the signed
    // high word of wParam that carries the value.
    const long delta = std::clamp(std::lround(fNotches * static_cast<float>(WHEEL_DELTA)), -32768L, 32767L);
    // Purely horizontal scrolling, and movement that rounds to nothing, makes no message.
    if (delta == 0)
        return;
    // Unlike the button and move messages, the wheel message carries a screen position.
    Post(*pWindow, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(delta)),
         ScreenPositionOfMouse(*pWindow));
}

void Translate(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        // The quit event names no window, so the close goes to the first one.
        if (TWindow* pWindow = TargetWindow(0))
            Post(*pWindow, WM_CLOSE, 0, 0);
        break;
    case SDL_WINDOWEVENT:
        OnWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    case SDL_TEXTINPUT:
        OnText(event.text);
        break;
    case SDL_MOUSEMOTION:
        if (TWindow* pWindow = TargetWindow(event.motion.windowID))
            PostMouse(*pWindow, WM_MOUSEMOVE, ToClientPixels(*pWindow, event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        OnButton(event.button);
        break;
    case SDL_MOUSEWHEEL:
        OnWheel(event.wheel);
        break;
    default:
        break;
    }
}
} // namespace

void PullBackendEvents()
{
    // Without a backend there is nothing to poll, but messages the program posted itself can still
    // be retrieved.
    if (WindowSystem().backend.empty())
        return;
    // A display that went away ends the game as closing its window does.
    if (TakeDisplayConnectionLoss())
        if (TWindow* pWindow = TargetWindow(0))
            Post(*pWindow, WM_CLOSE, 0, 0);
    SDL_Event event;
    // Translating an event queues messages and never calls a window procedure, so no window can be
    // destroyed while its event is being handled.
    while (SDL_PollEvent(&event) != 0)
        Translate(event);
}
} // namespace platform

#include "platform/Safeguards.h"

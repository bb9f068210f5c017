// The game's one top-level window: its class, its mode (windowed or full screen), its message pump and its
// window procedure, which hands mouse and keyboard input to the input service in virtual-screen units.
#pragma once

#include "app/VirtualScreen.h"
#include "platform/window/Window.h"

#include <cstdint>

/// The input service as the window procedure sees it, registered in the plug-ins; while none is registered,
/// or it is not initialised, the input service counts as down.
class IWindowInput
{
public:
    virtual ~IWindowInput() = default;

    virtual bool InputIsInitialised() const = 0;
    virtual bool InputIsHardwareCursor() const = 0;
    virtual bool InputIsCursorVisible() const = 0;
    virtual void InputSetCursorVisible(bool bVisible) = 0;

    virtual void InputOnActivate(bool bActive) = 0;
    virtual void InputOnCaptureChanged() = 0;
    virtual void InputOnChar(uint32_t uChar) = 0;
    virtual void InputOnKeyDown(uint32_t uKey) = 0;
    virtual void InputOnKeyUp(uint32_t uKey) = 0;

    // Positions are in the 1024 by 768 virtual screen.
    virtual void InputOnMouseMove(int x, int y) = 0;
    virtual void InputOnLeftButtonDown(int x, int y) = 0;
    virtual void InputOnLeftButtonUp(int x, int y) = 0;
    virtual void InputOnLeftDoubleClick(int x, int y) = 0;
    virtual void InputOnRightButtonDown(int x, int y) = 0;
    virtual void InputOnRightButtonUp(int x, int y) = 0;
    virtual void InputOnRightDoubleClick(int x, int y) = 0;
    virtual void InputOnMiddleButtonDown(int x, int y) = 0;
    virtual void InputOnMiddleButtonUp(int x, int y) = 0;
    virtual void InputOnMiddleDoubleClick(int x, int y) = 0;
    virtual void InputOnMouseWheel(int x, int y, int iNotches) = 0;
};

inline constexpr uint32_t WM_SOCKET_NOTIFY = platform::WM_USER + 1;

/// Style of the full-screen window: WS_POPUP with the low style bit 0x8.
inline constexpr uint32_t kFullscreenStyle = 0x80000008;
/// Style of the framed window: WS_CAPTION, WS_SYSMENU and WS_MINIMIZEBOX with the low style bit 0x8.
inline constexpr uint32_t kWindowedStyle = 0x00CA0008;

/// Registers the class and creates the window at (x, y) with the current mode and size; only the first
/// successful call creates a window.
bool CreateMainWindow(platform::HINSTANCE hInstance, int cmdShow, const char* className, const char* title,
                      int x, int y);
/// Where a window of that client size sits centred on a screen of that size (integer halves, towards zero).
platform::POINT CentredWindowPosition(int screenWidth, int screenHeight, int clientWidth, int clientHeight);
/// CreateMainWindow centred on the primary screen for the current client size.
bool CreateMainWindowCentred(platform::HINSTANCE hInstance, int cmdShow, const char* className,
                             const char* title);
/// Destroys the window, unregisters its class and returns every value to its initial state.
void DestroyMainWindow();

void SetFullscreen(bool bFullscreen, bool bForce);
void SetWindowClientSize(int width, int height);
/// Pumps every pending message without waiting; sets bQuit once a close was requested. Returns 0.
int PumpMessages(bool& bQuit);

platform::HWND GetMainWindow();
bool IsFullscreen();
bool IsWindowed();
bool IsMainWindowActive();
void GetDrawRect(platform::RECT* pRect);
int GetClientWidth();
int GetClientHeight();
int GetWindowWidth();
int GetWindowHeight();
float GetScreenScaleX();
float GetScreenScaleY();

platform::LRESULT WndProc(platform::HWND hWnd, uint32_t uMsg, platform::WPARAM wParam,
                          platform::LPARAM lParam);

// Covering the display with a full-screen window on an X server without a window manager.
#include "platform/window/FullScreenCover.h"

#include <SDL.h>
#include <SDL_syswm.h>
// After every other header: Xlib defines macros with common names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform
{
namespace
{
/// A window manager that follows the desktop conventions names its own window on the root window.
bool HasWindowManager(Display* pDisplay, ::Window root)
{
    const Atom check = XInternAtom(pDisplay, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* pData = nullptr;
    const int status = XGetWindowProperty(pDisplay, root, check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &pData);
    const bool bFound = status == Success && type == XA_WINDOW && count == 1;
    if (pData != nullptr)
        XFree(pData);
    return bFound;
}
} // namespace

void CoverDisplayWithoutWindowManager(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (pWindow == nullptr || SDL_GetWindowWMInfo(pWindow, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        return;
    Display* pDisplay = info.info.x11.display;
    SDL_Rect bounds{};
    if (HasWindowManager(pDisplay, DefaultRootWindow(pDisplay)) ||
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &bounds) != 0)
        return;
    XMoveResizeWindow(pDisplay, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(pDisplay, info.info.x11.window);
    XFlush(pDisplay);
}
} // namespace platform

#include "platform/Safeguards.h"

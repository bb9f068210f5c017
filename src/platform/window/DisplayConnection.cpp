// Xlib ends the process when its connection breaks (and the write that finds it broken raises SIGPIPE
// first); both are replaced by a flag the window stand-in and the OpenGL device read.
#include "platform/window/DisplayConnection.h"

#include "platform/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <signal.h>

#include <atomic>
#include <string>

namespace platform
{
namespace
{
std::atomic<bool> g_bLost{false};
std::atomic<bool> g_bLossTaken{false};
Display* g_pWatched = nullptr;

/// Xlib's default prints and exits; the loss is logged when the event pump takes it.
int OnIoError(Display* /*pDisplay*/)
{
    g_bLost = true;
    return 0;
}

/// Returning keeps the process alive: Xlib marks the display dead and its later calls do nothing.
void OnIoErrorExit(Display* /*pDisplay*/, void* /*pData*/)
{
    g_bLost = true;
}

/// Xlib's default ends the process on any protocol error; a drawable the server dropped with the connection
/// is one. Logged, as the default prints it.
int OnProtocolError(Display* /*pDisplay*/, XErrorEvent* pError)
{
    LogLine("window: X error " + std::to_string(pError->error_code) + " on request " +
            std::to_string(pError->request_code));
    return 0;
}
} // namespace

void IgnoreBrokenPipes()
{
    struct sigaction current
    {
    };
    if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        (current.sa_flags & SA_SIGINFO) == 0)
        signal(SIGPIPE, SIG_IGN);
}

void WatchDisplayConnection(SDL_Window* pWindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (pWindow == nullptr || SDL_GetWindowWMInfo(pWindow, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr ||
        info.info.x11.display == g_pWatched)
        return;
    g_pWatched = info.info.x11.display;
    XSetIOErrorHandler(&OnIoError);
    XSetErrorHandler(&OnProtocolError);
    XSetIOErrorExitHandler(g_pWatched, &OnIoErrorExit, nullptr);
}

bool DisplayConnectionLost()
{
    return g_bLost;
}

bool TakeDisplayConnectionLoss()
{
    if (!g_bLost || g_bLossTaken.exchange(true))
        return false;
    LogLine("window: the connection to the display was lost; the windows are asked to close");
    return true;
}

void ForgetDisplayConnection()
{
    g_pWatched = nullptr;
    g_bLost = false;
    g_bLossTaken = false;
}
} // namespace platform

#include "platform/Safeguards.h"

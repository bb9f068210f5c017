// The window backends by name, their start and shutdown, and the stand-in's process-wide state.
#include "platform/window/WindowState.h"

#include "platform/Log.h"
#include "platform/system/Headless.h"
#include "platform/window/DisplayConnection.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace platform
{
namespace
{
struct TBackend
{
    std::string_view name;
    const char* pszVideoDriver; ///< forced SDL video driver, or null for SDL's own choice
    bool bNeedsDisplay;         ///< refuses SDL's drivers that show nothing
};

// Headless windows use SDL's offscreen driver: the dummy driver also opens the host's input devices (udev
// and the console keyboard), a costly step of every start that would let real keys reach a run whose
// events come from its tests.
constexpr TBackend kBackends[] = {
    {"sdl", nullptr, true},
    {"headless", "offscreen", false},
};

bool ShowsNothing(std::string_view driver)
{
    return driver == "dummy" || driver == "offscreen";
}

void ResetBackendHints()
{
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    SDL_ResetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
}
} // namespace

void SdlWindowDeleter::operator()(SDL_Window* pWindow) const
{
    // Destroying waits for the server's answer, which a lost connection never brings.
    if (!DisplayConnectionLost())
        SDL_DestroyWindow(pWindow);
}

TWindowSystem& WindowSystem()
{
    static TWindowSystem s_system;
    return s_system;
}

bool WindowBackendStart(std::string_view name)
{
    TWindowSystem& sys = WindowSystem();
    if (!sys.backend.empty())
    {
        if (sys.backend == name)
            return true;
        LogLine("window: backend \"" + std::string(name) + "\" asked for while \"" + sys.backend + "\" runs");
        return false;
    }
    for (const TBackend& backend : kBackends)
    {
        if (backend.name != name)
            continue;
        if (backend.pszVideoDriver != nullptr)
        {
            // Tests own Ctrl+C; the environment must not pick a real display for them.
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, backend.pszVideoDriver, SDL_HINT_OVERRIDE);
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        }
        if (backend.bNeedsDisplay)
            IgnoreBrokenPipes();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            LogLine("window: the " + std::string(name) + " backend failed: " + SDL_GetError());
            ResetBackendHints();
            return false;
        }
        const char* pszDriver = SDL_GetCurrentVideoDriver();
        if (backend.bNeedsDisplay && ShowsNothing(pszDriver != nullptr ? pszDriver : ""))
        {
            // Without a display SDL falls back to a driver that shows nothing; running headless is a choice.
            LogLine("window: the " + std::string(name) + " backend found no display (SDL chose \"" +
                    pszDriver + "\"); set CORVESSA_HEADLESS=1 to run without one");
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        sys.backend = std::string(name);
        sys.bFailed = false;
        SDL_StartTextInput();
        return true;
    }
    LogLine("window: no backend is named \"" + std::string(name) + "\"");
    return false;
}

void WindowBackendShutdown()
{
    TWindowSystem& sys = WindowSystem();
    const bool bRunning = !sys.backend.empty();
    sys.windows.clear();
    sys = TWindowSystem{};
    if (bRunning)
    {
        // Quitting destroys SDL's windows, waiting for the server as above: after a loss they are left.
        if (!DisplayConnectionLost())
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ResetBackendHints();
        ForgetDisplayConnection();
    }
}

std::string_view WindowBackendName()
{
    return WindowSystem().backend;
}

bool EnsureWindowBackend()
{
    TWindowSystem& sys = WindowSystem();
    if (!sys.backend.empty())
        return true;
    if (sys.bFailed)
        return false;
    if (WindowBackendStart(IsHeadless() ? "headless" : "sdl"))
        return true;
    sys.bFailed = true;
    return false;
}
} // namespace platform

#include "platform/Safeguards.h"

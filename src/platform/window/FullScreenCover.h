// A full-screen window over its whole display. SDL asks the window manager to make a window full screen; on
// an X server without one (Xvfb, a bare session) nobody acts on the request and the window keeps its size and
// place while SDL takes it for the display's size.
#pragma once

struct SDL_Window;

namespace platform
{
/// Moves and sizes a full-screen window over its display when no window manager runs on the window's X
/// server; nothing where a window manager (or another driver than X11) places full-screen windows itself.
void CoverDisplayWithoutWindowManager(SDL_Window* pWindow);
} // namespace platform

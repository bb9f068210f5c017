// The connection to the X display under the SDL windows: a connection the server closes (its end, a reset, a
// kill) must end the game through its normal shutdown, not kill the process with SIGPIPE or Xlib's exit.
#pragma once

struct SDL_Window;

namespace platform
{
/// Ignores SIGPIPE for the process (a write to a closed connection then fails with EPIPE) unless someone
/// installed a handler of their own; called before the backend connects to the display.
void IgnoreBrokenPipes();
/// Watches the X connection the window lives on, once per connection: when it breaks, Xlib's handlers mark
/// it lost instead of ending the process. Nothing for drivers other than X11.
void WatchDisplayConnection(SDL_Window* pWindow);
/// The display connection broke since the backend started: nothing more can be drawn or received.
bool DisplayConnectionLost();
/// Answers true once after the connection broke, so the event pump asks the windows to close once.
bool TakeDisplayConnectionLoss();
/// Forgets the connection (the backend shut down).
void ForgetDisplayConnection();
} // namespace platform

// Whether the program runs without a person at a display: no window, box or sound device of its own.
#pragma once

namespace platform
{
/// True when set by SetHeadless, else when CORVESSA_HEADLESS is set to anything but "" or "0".
bool IsHeadless();
void SetHeadless(bool bHeadless);
/// Forgets SetHeadless, so that the environment decides again.
void ResetHeadless();
/// True when an X11 or Wayland display is named in the environment.
bool IsDisplayAvailable();
} // namespace platform

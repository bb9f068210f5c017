// menurun's lines about the window itself: its size forced from outside, as a window manager forces it, the
// size it has on the display, where it shows a point of the virtual screen, and the game's own frame loop run
// for a while in real time, measured.
#pragma once

#include "platform/Clock.h"

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

/// Where the window shows a point of the 1024 by 768 virtual screen: the window pixel whose area holds the
/// middle of that point, the frame being stretched over the window at whatever size the window has.
SDL_Point PuntoEnVentana(int x, int y);

/// The lines "window W H" (the window's size forced from outside, then frames until the window has it),
/// "expect window W H" (the window is W by H pixels at the display's corner, as the display server has it)
/// and "loop SECONDS [uncapped]" (the game's own frame loop for that long in real time, as fast as frames are
/// made with "uncapped"; the game's clock goes on from the script's stepped clock, which is set afterwards to
/// where real time took it; it prints the processor time, the frames and the logic steps taken). `frame` runs
/// one of the script's frames. False with the reason in `sError`; the verb is none of these when `bMio` comes
/// back false.
bool JugarVentana(const std::string& sVerbo, const std::vector<std::string>& args, bool bVentana,
                  platform::FakeClock& relojPasos, const std::function<void()>& frame, bool& bMio,
                  std::string& sError);

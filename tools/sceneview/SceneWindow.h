// sceneview's window: the OpenGL backend drawing into a real window, for looking at a scene rather than
// counting its draw calls.
#pragma once

#include "platform/window/Window.h"

/// Starts the OpenGL backend and opens a captioned window with a client area of width x height. Returns
/// null, with the reason on stderr, where there is no display or no OpenGL.
platform::HWND OpenSceneWindow(int width, int height);
/// Handles the window's pending messages; false once the window was closed (its close box or Escape).
bool PumpSceneWindow();
/// Destroys the window and stops the window backend.
void CloseSceneWindow();

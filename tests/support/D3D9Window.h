// A window and windowed present parameters for tests and benchmarks that draw through a Direct3D backend.
#pragma once

#include "platform/d3d9/D3D9.h"

/// Starts the window backend, trying a few times: many test processes connect to one virtual display at once,
/// and it may refuse one.
bool StartWindowBackendPatiently(const char* pszName);

/// Registers the class (if new) and makes a visible window whose client area is width x height, borderless
/// (the game's full screen) unless the style says otherwise; null when the window backend cannot make it.
platform::HWND MakeDrawingWindow(const char* pszClass, int width, int height, uint32_t uStyle = 0);

/// Windowed X8R8G8B8 with a D24S8 depth buffer, presenting immediately into the window.
D3DPRESENT_PARAMETERS WindowedPresentParameters(platform::HWND hWnd, UINT width, UINT height);

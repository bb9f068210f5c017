// How a window style reads on Linux: its frame around the client area and the SDL window mode it maps to.
#pragma once

#include <cstdint>

namespace platform
{
// Frame metrics: the classic Windows values at 96 dpi, so that sizes computed by the game add up.
inline constexpr int kDlgFrameWidth = 3;
inline constexpr int kDlgFrameHeight = 3;
inline constexpr int kCaptionHeight = 19;

/// Thickness of the frame on each side of the client area.
struct TFrameInsets
{
    int left;
    int top;
    int right;
    int bottom;
};

/// A captioned window has a dialog frame and a caption; a pop-up window has no frame.
TFrameInsets FrameInsetsForStyle(uint32_t style);

/// What SDL is asked for.
struct TSdlWindowMode
{
    bool bFullscreen; ///< SDL_WINDOW_FULLSCREEN_DESKTOP: covers the display without changing its mode
    bool bBordered;   ///< decorated by the window manager
    bool bVisible;
    bool bMinimised;

    bool operator==(const TSdlWindowMode&) const = default;
};

/// A pop-up window without a caption is the game's full screen; anything else is a framed window.
TSdlWindowMode SdlModeForStyle(uint32_t style);
} // namespace platform

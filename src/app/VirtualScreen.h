// The virtual screen every 2-D position is given in, whatever the window's size.
#pragma once

inline constexpr float kVirtualScreenWidth = 1024.0f;
inline constexpr float kVirtualScreenHeight = 768.0f;

// The screenshot comparison with regions left out: parts of a page that show what differs between machines
// (an address, a host name) and would otherwise make a reference fail elsewhere.
#pragma once

#include "Screenshots.h"

#include <span>

/// A rectangle of pixels, its top-left corner and size, in the picture's own pixels (top row first).
struct SScreenshotRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// CheckScreenshot, ignoring every pixel inside one of `ignored`.
SScreenshotCheck CheckScreenshotIgnoring(const std::filesystem::path& shot, const std::filesystem::path& reference,
                                         bool bMayWrite, std::span<const SScreenshotRect> ignored);

// A picture drawn from a text of shapes, painted in order over a transparent ground.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace uiart
{
struct SColour
{
    uint8_t r, g, b, a;
};

bool ParseColour(const std::string& text, SColour& colour);

/// A part of a picture, in pixels.
struct SArea
{
    int32_t x, y, w, h;
};

/// Paints the shapes of a drawing text over the RGBA pixels (row by row, w by h) inside the area. The drawing's
/// frame is 100 by 100 units, y downwards, stretched over the area; every pixel is sampled 4 by 4 times, so
/// that edges blend. A colour is RRGGBBAA, or 1 or 2 for the recipe line's colours, so that one drawing serves several
/// pictures. Lines (# starts a comment):
///   rect X0 Y0 X1 Y1 COLOUR
///   gradient X0 Y0 X1 Y1 COLOUR COLOUR   (top to bottom)
///   ellipse CX CY RX RY COLOUR
///   line X0 Y0 X1 Y1 WIDTH COLOUR
///   polygon COLOUR X Y X Y X Y ...      (three corners or more)
/// False with "LINE: why" in the error for a line that is none of these.
bool PaintDrawing(const std::string& text, int32_t w, int32_t h, SArea area, SColour c1, SColour c2,
                  std::vector<uint8_t>& pixels, std::string& error);
} // namespace uiart

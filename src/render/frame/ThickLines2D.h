// Thick 2-D lines: segments of the 1024 by 768 virtual screen, each drawn as a quad of its thickness centred
// on it, over everything else of the frame. Controls add them in their logic steps; the list is emptied
// before each frame's last step, so a line stays on screen for as long as it is added again.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

struct SThickLine2D
{
    TVector2 a;
    TVector2 b;
    uint32_t uColour = 0; ///< ARGB
    float fThickness = 0.0f;
};

/// Adds one segment to this frame's list; a segment whose ends coincide or whose thickness is not positive
/// has no area and is not kept.
void DrawThickLine2D(const TVector2& a, const TVector2& b, uint32_t uColour, float fThickness);
/// The segments kept since the list was last emptied, in the order they were added.
const std::vector<SThickLine2D>& GetThickLines2D();
void ClearThickLines2D();

/// Creates the pass's vertex buffer and state block; false when the device gives none.
bool InitThickLines2D();
/// Empties the list and frees what Init made.
void ShutdownThickLines2D();
/// The pass: every kept segment as two triangles, in chunks, without depth test and with alpha blending.
void DrawThickLines2DPass();

// DrawTerrainLineStrip: a line strip laid on the terrain for one frame, recorded with the debug shapes: a
// bright centre line over a translucent band, both lifted a little above the ground sampled along each
// segment.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

/// The ground height under a point; ctx is the caller's.
using FTerrainHeight = float (*)(const void* ctx, float fX, float fZ);

struct STerrainLineStyle
{
    float fTramoMax = 400.0f;   ///< a longer segment is drawn straight between its lifted ends
    uint32_t uMuestrasMax = 20; ///< at most this many pieces per segment
    float fPaso = 12.5f;        ///< ground samples this far apart
    uint32_t uAlfaLinea = 250;  ///< alpha of the centre line
    float fAltura = 7.5f;       ///< lift above the ground
    uint32_t uAlfaBanda = 100;  ///< alpha of the band
    float fAncho = 8.0f;        ///< width of the band
};

/// Records the strip through the (x, z) of the points; their y is ignored. The colour's alpha is replaced
/// by the style's. Nothing below two points, nor without a height function.
void DrawTerrainLineStrip(const TVector3* pPoints, uint32_t uCount, uint32_t uColour,
                          const STerrainLineStyle& style, FTerrainHeight pfnHeight, const void* ctx);

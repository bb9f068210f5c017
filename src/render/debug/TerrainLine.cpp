// A line strip following the terrain, made of debug lines and bands.
#include "render/debug/TerrainLine.h"

#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// The alpha is capped at 255 before the shift and replaces the colour's own: alpha 300 on
// 0x80112233 gives 0xFF112233.
uint32_t WithAlpha(uint32_t uColour, uint32_t uAlpha)
{
    return (std::min(uAlpha, 255u) << 24) | (uColour & 0x00FFFFFFu);
}
} // namespace

void DrawTerrainLineStrip(const TVector3* pPoints, uint32_t uCount, uint32_t uColour,
                          const STerrainLineStyle& style, FTerrainHeight pfnHeight, const void* ctx)
{
    if (pPoints == nullptr || uCount < 2 || pfnHeight == nullptr)
        return;
    const uint32_t uLinea = WithAlpha(uColour, style.uAlfaLinea);
    const uint32_t uBanda = WithAlpha(uColour, style.uAlfaBanda);
    const TVector3 zero{0.0f, 0.0f, 0.0f};
    auto lifted = [&](float fX, float fZ) {
        return TVector3{fX, pfnHeight(ctx, fX, fZ) + style.fAltura, fZ};
    };
    for (uint32_t i = 0; i + 1 < uCount; ++i)
    {
        const TVector3& a = pPoints[i];
        const TVector3& b = pPoints[i + 1];
        const float dx = b.x - a.x;
        const float dz = b.z - a.z;
        const float fLongitud = std::sqrt(dx * dx + dz * dz);
        // Points that share x and z, or hold a NaN or infinite coordinate, give no usable length,
        // so their segment is skipped and the strip goes on with the next pair.
        if (!std::isfinite(fLongitud) || fLongitud <= 0.0f)
            continue;
        uint32_t uPiezas = 1;
        // With the default style, 100 units give 8 pieces of 12.5, while 300 units ask for 24, are
        // held to 20 and so get samples 15 apart. A segment of 500 units, or a step of zero or
        // less, stays one piece.
        if (fLongitud <= style.fTramoMax && style.fPaso > 0.0f)
        {
            const float fPiezas = std::ceil(fLongitud / style.fPaso);
            uPiezas = std::clamp(static_cast<uint32_t>(std::max(fPiezas, 1.0f)), 1u,
                                 std::max(style.uMuestrasMax, 1u));
        }
        TVector3 prev = lifted(a.x, a.z);
        for (uint32_t k = 1; k <= uPiezas; ++k)
        {
            // The last k makes t exactly 1, so the pieces reach the segment's far end.
            const float t = static_cast<float>(k) / static_cast<float>(uPiezas);
            const TVector3 next = lifted(a.x + dx * t, a.z + dz * t);
            DebugFillBand(prev, next, uBanda, style.fAncho, true, zero, zero);
            DebugDrawLine(prev, next, uLinea);
            prev = next;
        }
    }
}

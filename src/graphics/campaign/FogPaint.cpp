// The fog's clearing rule and its repaint, which visits only the points near a block of texels.
#include "graphics/campaign/FogPaint.h"

#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Texels of a row that share one list of nearby points.
constexpr uint32_t kBlockTexels = 16;

void StoreTexel(uint8_t* pTexel, uint8_t alpha)
{
    // Alpha fills the top byte and the colour stays white: an alpha of 128 gives 0x80FFFFFF.
    const uint32_t uValue = (static_cast<uint32_t>(alpha) << 24) | 0x00FFFFFFu;
    std::memcpy(pTexel, &uValue, sizeof(uValue));
}
} // namespace

void SFogRule::SetDistances(float d1, float d2, float sat)
{
    fD1 = d1;
    fD2 = d2;
    fSat = sat;
    // The inverses are computed once here so that the per-texel sums only multiply. Distances 2
    // and 6 give 0.25; a span that is not positive gives 0 instead of a division by zero.
    fInvSpan = d2 > d1 ? 1.0f / (d2 - d1) : 0.0f;
    fInvSat = sat > 0.0f ? 1.0f / sat : 0.0f;
}

// Each point adds 1 within D1, fading linearly to 0 at D2. With D1 = 2, D2 = 6 and SAT = 2, a
// single point at distance 4 adds 0.5, so the alpha is (1 - 0.25) * 255 = 191.25, stored as 191.
uint8_t FogAlphaAt(float x, float z, const SFogPoint* pPoints, size_t uCount, const SFogRule& rule)
{
    float clear = 0.0f;
    for (size_t k = 0; k < uCount; ++k)
    {
        const float dx = x - pPoints[k].x;
        const float dz = z - pPoints[k].z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < rule.fD1)
            clear += 1.0f;
        else if (d < rule.fD2)
            clear += 1.0f - (d - rule.fD1) * rule.fInvSpan;
    }
    // The negated test also sends a NaN sum here. Past it, the sum is at least 0 and below SAT, so
    // the result fits a byte and SAT is above 0.
    if (!(clear < rule.fSat))
        return 0;
    return static_cast<uint8_t>((1.0f - clear * rule.fInvSat) * 255.0f);
}

float FogTexelX(uint32_t j, uint32_t width, const SFogRule& rule)
{
    // Samples the start of the column, not its centre: over 10000 units and 1000 columns, column
    // 999 lies at 9990 from the minimum. `width` must not be 0.
    return rule.fMinX + static_cast<float>(j) * rule.fWidth / static_cast<float>(width);
}

float FogTexelZ(uint32_t i, uint32_t height, const SFogRule& rule)
{
    return rule.fMinZ + static_cast<float>(i) * rule.fDepth / static_cast<float>(height);
}

void PaintFog(uint8_t* pBits, uint32_t pitch, uint32_t width, uint32_t height,
              const std::vector<SFogPoint>& points, const SFogRule& rule)
{
    if (pBits == nullptr || width == 0 || height == 0 || pitch < width * 4u)
        return;
    // A point beyond the reach on either axis is beyond it in the plane too; the margin only lets a few
    // more through to the exact test.
    const float reach = rule.Reach() * 1.001f + 1.0f;
    std::vector<SFogPoint> row;
    std::vector<SFogPoint> block;
    row.reserve(points.size());
    block.reserve(points.size());
    for (uint32_t i = 0; i < height; ++i)
    {
        const float z = FogTexelZ(i, height, rule);
        row.clear();
        for (const SFogPoint& p : points)
            if (std::fabs(p.z - z) < reach)
                row.push_back(p);
        // Rows count up from the minimum z, while texture row 0 is the maximum, so the order is
        // flipped: with a height of 256, i = 0 writes row 255.
        uint8_t* pRow = pBits + static_cast<size_t>(height - 1 - i) * pitch;
        for (uint32_t j0 = 0; j0 < width; j0 += kBlockTexels)
        {
            // The last block may be short: a width of 40 gives 0 to 15, 16 to 31 and 32 to 39.
            const uint32_t j1 = j0 + kBlockTexels < width ? j0 + kBlockTexels : width;
            const float xFirst = FogTexelX(j0, width, rule);
            const float xLast = FogTexelX(j1 - 1, width, rule);
            // The ends are ordered first, so the range stays valid even if a negative width makes
            // x fall along the row.
            const float xLow = (xFirst < xLast ? xFirst : xLast) - reach;
            const float xHigh = (xFirst < xLast ? xLast : xFirst) + reach;
            block.clear();
            // Filtering by appending keeps the points in their original order, so the
            // floating-point sums match those over the full list.
            for (const SFogPoint& p : row)
                if (p.x > xLow && p.x < xHigh)
                    block.push_back(p);
            for (uint32_t j = j0; j < j1; ++j)
                StoreTexel(pRow + static_cast<size_t>(j) * 4u,
                           FogAlphaAt(FogTexelX(j, width, rule), z, block.data(), block.size(), rule));
        }
    }
}
} // namespace game

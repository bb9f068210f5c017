// The ground pictures: kinds painted with deterministic noise, so the same recipe gives the same bytes.
#include "GroundPicture.h"

#include <algorithm>
#include <cmath>

namespace
{
/// A well-mixed 32-bit hash of a lattice point.
uint32_t Hash(int32_t iX, int32_t iZ, uint32_t uSeed)
{
    // Negative coordinates turn into large unsigned values, and the products wrap modulo 2^32, so
    // the same point hashes alike on any platform; signed overflow would be undefined.
    uint32_t h = static_cast<uint32_t>(iX) * 0x8DA6B343u ^ static_cast<uint32_t>(iZ) * 0xD8163841u ^
                 uSeed * 0xCB1AB31Fu;
    // Shifts carry high bits down and the odd multipliers carry low bits up, so neighbouring
    // lattice points get unrelated values. No step merges two different values of h.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// One repeatable value per lattice point, from 0 to just under 1. A period above 0 folds both
// coordinates into 0 ... iPeriod - 1 before hashing, so opposite edges share their points.
float Lattice(int32_t iX, int32_t iZ, uint32_t uSeed, int32_t iPeriod)
{
    if (iPeriod > 0)
    {
        // The remainder in C++ keeps the sign of the dividend, hence the added period: with 8, -1
        // gives -1, then 7, and 8 gives 0.
        iX = ((iX % iPeriod) + iPeriod) % iPeriod;
        iZ = ((iZ % iPeriod) + iPeriod) % iPeriod;
    }
    // The top 24 bits fit a float exactly, so dividing by 2^24 stays below 1; all 32 bits could
    // round up to 1.
    return static_cast<float>(Hash(iX, iZ, uSeed) >> 8) / 16777216.0f;
}

/// Smooth value noise in 0 ... 1 with lattice points one unit apart; a period above 0 makes it repeat.
float Noise(float fX, float fZ, uint32_t uSeed, int32_t iPeriod = 0)
{
    // A plain cast would round towards zero and mirror the noise at the axes: -0.3 must fall in
    // cell -1 with fraction 0.7, not in cell 0.
    const float fFloorX = std::floor(fX);
    const float fFloorZ = std::floor(fZ);
    const auto iX = static_cast<int32_t>(fFloorX);
    const auto iZ = static_cast<int32_t>(fFloorZ);
    float tx = fX - fFloorX;
    float tz = fZ - fFloorZ;
    // This curve is flat at 0 and 1, so cells meet without creases; a fraction of 0.25 becomes
    // 0.15625.
    tx = tx * tx * (3.0f - 2.0f * tx);
    tz = tz * tz * (3.0f - 2.0f * tz);
    const float a = Lattice(iX, iZ, uSeed, iPeriod);
    const float b = Lattice(iX + 1, iZ, uSeed, iPeriod);
    const float c = Lattice(iX, iZ + 1, uSeed, iPeriod);
    const float d = Lattice(iX + 1, iZ + 1, uSeed, iPeriod);
    // Blends along x on both rows of lattice points, then between the rows along z.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

struct SRgb
{
    // On the 0 ... 255 scale, but free to run past 255 until Byte clamps it.
    float r, g, b;
};

SRgb Scaled(uint32_t uRgb, float fFactor)
{
    return {static_cast<float>((uRgb >> 16) & 0xFF) * fFactor, static_cast<float>((uRgb >> 8) & 0xFF) * fFactor,
            static_cast<float>(uRgb & 0xFF) * fFactor};
}

/// A kind's colour at a world point: woods mottled by their crowns, fields in furrowed strips, water in slow
/// swells, the rest lightly varied.
SRgb PaintAt(const SGroundPaint& paint, float fX, float fZ)
{
    if (paint.sPattern == "wood")
    {
        // The weights add up to 1, so the factor below runs from 0.62 to 1.22: large patches with
        // finer ones on top.
        const float fCrowns = 0.6f * Noise(fX / 260.0f, fZ / 260.0f, 11) + 0.4f * Noise(fX / 90.0f, fZ / 90.0f, 12);
        return Scaled(paint.uRgb, 0.62f + 0.6f * fCrowns);
    }
    if (paint.sPattern == "field")
    {
        // Strips are 450 units deep along z. Comparing with 0 instead of 1 keeps them alternating
        // below zero, where strip -1 has remainder -1.
        const bool bDark = static_cast<int32_t>(std::floor(fZ / 450.0f)) % 2 != 0;
        return Scaled(paint.uRgb, (bDark ? 0.86f : 1.06f) + 0.08f * Noise(fX / 300.0f, fZ / 300.0f, 13));
    }
    // Dividing x by 900 but z by 400 stretches the swells along x.
    if (paint.sPattern == "water")
        return Scaled(paint.uRgb, 0.9f + 0.16f * Noise(fX / 900.0f, fZ / 400.0f, 14));
    // "plain" has no branch of its own and ends here, as would a name added to IsGroundPattern
    // alone.
    return Scaled(paint.uRgb, 0.92f + 0.14f * Noise(fX / 700.0f, fZ / 700.0f, 15));
}

// The result refers into paints or to fallback, so both must outlive its use.
const SGroundPaint& PaintOfCell(const SGroundKinds& kinds, const std::map<int32_t, SGroundPaint>& paints,
                                const SGroundPaint& fallback, float fX, float fZ)
{
    const float fColumn = std::floor((fX - kinds.fOriginX) / kinds.fCell);
    const float fRow = std::floor((fZ - kinds.fOriginZ) / kinds.fCell);
    // Tested as floats before the casts, since a negative value has no valid size_t. The negated
    // form also sends NaN to the fallback.
    if (!(fColumn >= 0.0f && fRow >= 0.0f && fColumn < static_cast<float>(kinds.uColumns) &&
          fRow < static_cast<float>(kinds.uRows)))
        return fallback;
    const size_t cell = static_cast<size_t>(fRow) * kinds.uColumns + static_cast<size_t>(fColumn);
    // The size test covers a kind list shorter than rows x columns.
    const auto paint = cell < kinds.vKinds.size() ? paints.find(kinds.vKinds[cell]) : paints.end();
    return paint != paints.end() ? paint->second : fallback;
}

uint8_t Byte(float fValue)
{
    // Clamping comes first, so 300 becomes 255 instead of wrapping.
    return static_cast<uint8_t>(std::lround(std::clamp(fValue, 0.0f, 255.0f)));
}
} // namespace

// Interpolates between the four surrounding grid points; positions outside the grid take the
// nearest edge. Needs pHeights set, with uWidth x uDepth values and at least two points a side.
float SGroundHeights::At(float fX, float fZ) const
{
    const float fGridX = std::clamp((fX - fOriginX) / fCell, 0.0f, static_cast<float>(uWidth - 1));
    const float fGridZ = std::clamp((fZ - fOriginZ) / fCell, 0.0f, static_cast<float>(uDepth - 1));
    // The last column uses the cell before it, so p + 1 stays in its row: with 5 points, position
    // 4 gives iX 3 and tx 1.
    const auto iX = std::min(static_cast<uint32_t>(fGridX), uWidth - 2);
    const auto iZ = std::min(static_cast<uint32_t>(fGridZ), uDepth - 2);
    const float tx = fGridX - static_cast<float>(iX);
    const float tz = fGridZ - static_cast<float>(iZ);
    const std::vector<float>& h = *pHeights;
    const size_t p = static_cast<size_t>(iZ) * uWidth + iX;
    const float fNear = h[p] + (h[p + 1] - h[p]) * tx;
    const float fFar = h[p + uWidth] + (h[p + uWidth + 1] - h[p + uWidth]) * tx;
    return fNear + (fFar - fNear) * tz;
}

void SGroundHeights::Slope(float fX, float fZ, float& fAlongX, float& fAlongZ) const
{
    // A central difference, reaching one cell to either side; At clamps, so border points read
    // nothing outside the grid.
    fAlongX = (At(fX + fCell, fZ) - At(fX - fCell, fZ)) / (2.0f * fCell);
    fAlongZ = (At(fX, fZ + fCell) - At(fX, fZ - fCell)) / (2.0f * fCell);
}

bool IsGroundPattern(const std::string& pattern)
{
    return pattern == "plain" || pattern == "wood" || pattern == "field" || pattern == "water";
}

std::vector<uint8_t> PaintGround(uint32_t uSize, const SGroundHeights& heights, const SGroundKinds& kinds,
                                 const std::map<int32_t, SGroundPaint>& paints, const SGroundPaint& fallback)
{
    // Counts the gaps, not the points: 5 points 10 apart span 40 units.
    const float fExtentX = static_cast<float>(heights.uWidth - 1) * heights.fCell;
    const float fExtentZ = static_cast<float>(heights.uDepth - 1) * heights.fCell;
    // Light from high in the north-west (the far edge, high z, and low x); slopes are steepened threefold so
    // that gentle hills still read.
    const float afLight[3] = {-0.45f, 0.8f, 0.4f};
    const float fLightLength = std::sqrt(afLight[0] * afLight[0] + afLight[1] * afLight[1] + afLight[2] * afLight[2]);
    // Each pixel averages the kinds a little around it, so that banks and wood edges are soft.
    const float fSoft = kinds.fCell * 0.18f;
    std::vector<uint8_t> pixels(static_cast<size_t>(uSize) * uSize * 3);
    for (uint32_t row = 0; row < uSize; ++row)
        for (uint32_t column = 0; column < uSize; ++column)
        {
            // The half samples pixel centres: 4 pixels over 40 units lie at 5, 15, 25 and 35.
            const float fX = heights.fOriginX + (static_cast<float>(column) + 0.5f) / static_cast<float>(uSize) * fExtentX;
            const float fZ = heights.fOriginZ + (static_cast<float>(row) + 0.5f) / static_cast<float>(uSize) * fExtentZ;
            SRgb sum{0.0f, 0.0f, 0.0f};
            for (int32_t j = -1; j <= 1; ++j)
                for (int32_t i = -1; i <= 1; ++i)
                {
                    const float fSampleX = fX + static_cast<float>(i) * fSoft;
                    const float fSampleZ = fZ + static_cast<float>(j) * fSoft;
                    // Only the kind is looked up at the shifted point; the noise stays at the
                    // pixel's own. Within one kind all nine colours are therefore equal, and
                    // blending shows at borders alone.
                    const SRgb c = PaintAt(PaintOfCell(kinds, paints, fallback, fSampleX, fSampleZ), fX, fZ);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
            float fAlongX = 0.0f, fAlongZ = 0.0f;
            heights.Slope(fX, fZ, fAlongX, fAlongZ);
            // The upward normal of a height field is (-rise along x, 1, -rise along z); the 3 is
            // the steepening.
            const float afNormal[3] = {-3.0f * fAlongX, 1.0f, -3.0f * fAlongZ};
            const float fNormalLength = std::sqrt(afNormal[0] * afNormal[0] + 1.0f + afNormal[2] * afNormal[2]);
            const float fLit = (afNormal[0] * afLight[0] + afNormal[1] * afLight[1] + afNormal[2] * afLight[2]) /
                               (fNormalLength * fLightLength);
            // The ninth turns the sum of nine samples into their mean. Level ground has fLit of
            // about 0.8 and so a shade near 0.98.
            const float fShade = std::clamp(0.3f + 0.85f * fLit, 0.35f, 1.2f) / 9.0f;
            uint8_t* p = &pixels[(static_cast<size_t>(row) * uSize + column) * 3];
            p[0] = Byte(sum.r * fShade);
            p[1] = Byte(sum.g * fShade);
            p[2] = Byte(sum.b * fShade);
        }
    return pixels;
}

std::vector<uint8_t> PaintDetail(uint32_t uSize, uint32_t uRgb)
{
    constexpr int32_t kLattice = 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(uSize) * uSize * 3);
    for (uint32_t y = 0; y < uSize; ++y)
        for (uint32_t x = 0; x < uSize; ++x)
        {
            // No half pixel here: column uSize would land on 8, which the period folds back to 0,
            // so the right edge continues into the left.
            const float fU = static_cast<float>(x) / static_cast<float>(uSize) * kLattice;
            const float fV = static_cast<float>(y) / static_cast<float>(uSize) * kLattice;
            // The finer layer runs four times as fast, so its period must be four times as long to
            // close at the same edge.
            const float fMottle = 0.6f * Noise(fU, fV, 21, kLattice) + 0.4f * Noise(fU * 4.0f, fV * 4.0f, 22, 4 * kLattice);
            const SRgb c = Scaled(uRgb, 0.9f + 0.14f * fMottle);
            uint8_t* p = &pixels[(static_cast<size_t>(y) * uSize + x) * 3];
            p[0] = Byte(c.r);
            p[1] = Byte(c.g);
            p[2] = Byte(c.b);
        }
    return pixels;
}

std::vector<uint8_t> SteepBlend(const SGroundHeights& heights)
{
    std::vector<uint8_t> blend(static_cast<size_t>(heights.uWidth) * heights.uDepth);
    for (uint32_t z = 0; z < heights.uDepth; ++z)
        for (uint32_t x = 0; x < heights.uWidth; ++x)
        {
            float fAlongX = 0.0f, fAlongZ = 0.0f;
            heights.Slope(heights.fOriginX + static_cast<float>(x) * heights.fCell,
                          heights.fOriginZ + static_cast<float>(z) * heights.fCell, fAlongX, fAlongZ);
            const float fSteep = std::sqrt(fAlongX * fAlongX + fAlongZ * fAlongZ);
            // Slopes up to 0.25 clamp to 0 and those from 0.5 to 255; 0.375 gives about 128. The
            // order is that of the height grid, row by row.
            blend[static_cast<size_t>(z) * heights.uWidth + x] = Byte((fSteep - 0.25f) / 0.25f * 255.0f);
        }
    return blend;
}

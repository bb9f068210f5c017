// The fog of war's clearing rule: the alpha of the fog at a ground point from the reference points of the
// visible provinces, and the repaint of a whole fog texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game
{
struct SFogPoint
{
    float x;
    float z;
};

/// The rule's settings and the ground the texture covers.
struct SFogRule
{
    float fD1 = 2.0f;
    float fD2 = 6.0f;
    float fInvSpan = 0.25f; ///< 1 / (D2 - D1); unused when D2 is not above D1
    float fSat = 2.0f;
    float fInvSat = 0.5f; ///< 1 / SAT; unused when SAT is not above 0
    float fMinX = 0.0f;
    float fMinZ = 0.0f;
    float fWidth = 10000.0f;
    float fDepth = 10000.0f;

    /// Fills the two inverses from D1, D2 and SAT.
    void SetDistances(float d1, float d2, float sat);
    /// The distance from which a point adds nothing.
    float Reach() const { return fD2 > fD1 ? fD2 : fD1; }
};

/// Points in the order their viewers and their arrays give them: sums are made in this order.
uint8_t FogAlphaAt(float x, float z, const SFogPoint* pPoints, size_t uCount, const SFogRule& rule);

/// The ground point of a texel: column j of `width`, row i counted from the minimum z.
float FogTexelX(uint32_t j, uint32_t width, const SFogRule& rule);
float FogTexelZ(uint32_t i, uint32_t height, const SFogRule& rule);

/// Writes every texel of a 32-bit white-with-alpha texture, texture row 0 at the maximum z. Points out of
/// reach of a texel are passed over without changing any sum or its order. `pitch` is in bytes and at least
/// 4 x width.
void PaintFog(uint8_t* pBits, uint32_t pitch, uint32_t width, uint32_t height,
              const std::vector<SFogPoint>& points, const SFogRule& rule);
} // namespace game

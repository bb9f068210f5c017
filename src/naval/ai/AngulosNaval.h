// Small helpers the ship controller and its states share: headings in radians (a heading a points along
// (sin a, cos a) of the water plane), 32-bit angle units (2^32 to the turn), the logic rate and the visual
// random source on which network peers need not agree.
#pragma once

#include "core/math/Vector.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace naval
{
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kVuelta = 2.0f * kPi;

/// Into [0, 2 pi).
inline float UnaVuelta(float fAngulo)
{
    fAngulo = std::fmod(fAngulo, kVuelta);
    return fAngulo < 0.0f ? fAngulo + kVuelta : fAngulo;
}

/// a - b wrapped into [-pi, pi).
inline float DifAngulo(float a, float b)
{
    const float d = UnaVuelta(a - b + kPi);
    return d - kPi;
}

/// The heading from one point to another.
inline float RumboHacia(const TVector2& desde, const TVector2& hacia)
{
    return UnaVuelta(std::atan2(hacia.x - desde.x, hacia.y - desde.y));
}

inline float Distancia2(const TVector2& a, const TVector2& b)
{
    const float dx = b.x - a.x;
    const float dz = b.y - a.y;
    return dx * dx + dz * dz;
}

/// Radians to angle units, truncated toward zero, wrapping round the turn.
inline uint32_t AUnidades(float fRadianes)
{
    const double d = std::fmod(static_cast<double>(fRadianes), 2.0 * std::numbers::pi);
    return static_cast<uint32_t>(static_cast<int64_t>(d * 2147483648.0 / std::numbers::pi));
}

inline float ARadianes(uint32_t uUnidades)
{
    return static_cast<float>(static_cast<double>(uUnidades) * std::numbers::pi / 2147483648.0);
}

/// The configured logic steps a second; 10 when none is set.
uint32_t PasosPorSegundo();
/// A value in 0..32767 of the visual random source.
int AleatorioVisual();
} // namespace naval

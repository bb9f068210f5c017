// Angle constants and the wrapping and sector helpers shared by the math library and its callers.
#pragma once

#include "core/math/Vector.h"

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kTwoPi = 6.28318530717958647692f;
inline constexpr float kHalfPi = 1.57079632679489661923f;
/// The largest finite float; several tests use it as "no result yet".
inline constexpr float kFloatMax = 3.4028235e38f;

/// The angle's remainder by 2π, moved into [0, 2π).
float AngleWrap2Pi(float angle);

/// b - a taken the short way: moved once by 2π when its magnitude exceeds π.
float AngleDifference(float a, float b);

/// AngleDifference for each of the three components, from `from` to `to`.
TVector3 AngleDifference3(const TVector3& from, const TVector3& to);

/// True when heading c lies in the sector swept from heading a towards growing angles up to heading b;
/// when b lies behind a (negative short difference) the sector is the long way round, through a ± π.
bool IsAngleBetween(float a, float b, float c);

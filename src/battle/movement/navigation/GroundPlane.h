// Small plane-geometry helpers of the battle's movement, combat and player code. Points are (x, z), with z
// held in TVector2::y.
#pragma once

#include "core/math/Vector.h"

#include <span>

namespace game
{
struct TPosMundo;

/// Crossing test along a short horizontal segment towards the nearer x extreme of the polygon. The extremes
/// are computed unless given; a point outside them is outside.
bool PointInPolygon2D(std::span<const TVector2> polygon, const TVector2& point, const float* maxX = nullptr,
                      const float* minX = nullptr);
/// The foot of the point on the line origin + u·direction, and u when asked.
void ProjectLineParam(const TVector2& point, const TVector2& origin, const TVector2& direction,
                      TVector2& foot, float* parameter = nullptr);
/// Makes the vector that long, keeping its direction; a zero vector, which has none, stays as it is.
void ScaleToLength(TVector2& vector, float length);
float Distance2D(const TVector2& a, const TVector2& b);
float DegToRad(float degrees);
/// Equal x, z and sector.
bool SamePosition(const TPosMundo& a, const TPosMundo& b);
} // namespace game

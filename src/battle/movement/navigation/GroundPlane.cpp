// Ground-plane helpers.
#include "battle/movement/navigation/GroundPlane.h"

#include "battle/movement/navigation/TSector.h"
#include "core/math/Angles.h"
#include "core/math/Lines2D.h"

#include <algorithm>
#include <cmath>

namespace game
{
// Stateless plane geometry: an even-odd polygon test, projection onto a line, rescaling, distance,
// degree conversion and position comparison.
bool PointInPolygon2D(std::span<const TVector2> polygon, const TVector2& point, const float* maxX,
                      const float* minX)
{
    if (polygon.empty())
        return false;
    float high = -kFloatMax, low = kFloatMax;
    if (maxX == nullptr || minX == nullptr)
        for (const TVector2& p : polygon)
        {
            high = std::max(high, p.x);
            low = std::min(low, p.x);
        }
    if (maxX != nullptr)
        high = *maxX;
    if (minX != nullptr)
        low = *minX;
    if (point.x < low || point.x > high)
        return false;
    // The probe runs 100 past the nearer extreme to end outside the polygon: with x from 0 to 10,
    // a point at 3 probes to -100, one at 8 to 110.
    const float endX = point.x - low < high - point.x ? low - 100.0f : high + 100.0f;
    const Segment2D probe{point, {endX - point.x, 0.0f}};
    unsigned crossings = 0;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const TVector2& a = polygon[i];
        const TVector2& b = polygon[(i + 1) % polygon.size()];
        float along = 0.0f, onSide = 0.0f;
        // Both ranges leave out 1, so a crossing at a shared vertex counts for the edge starting
        // there, not also for the one ending there.
        if (probe.Intersect(Segment2D{a, b - a}, along, onSide) == 1 && along >= 0.0f && along < 1.0f &&
            onSide >= 0.0f && onSide < 1.0f)
            ++crossings;
    }
    return (crossings & 1u) != 0;
}

void ProjectLineParam(const TVector2& point, const TVector2& origin, const TVector2& direction,
                      TVector2& foot, float* parameter)
{
    // `direction` need not be unit length but must not be zero: point (3, 4), origin (0, 0) and
    // direction (2, 0) give 6 / 4 = 1.5, foot (3, 0).
    const float u = Dot(point - origin, direction) / Dot(direction, direction);
    foot = origin + direction * u;
    if (parameter != nullptr)
        *parameter = u;
}

void ScaleToLength(TVector2& vector, float length)
{
    const float current = std::sqrt(Dot(vector, vector));
    if (current > 0.0f)
        vector = vector * (length / current);
}

float Distance2D(const TVector2& a, const TVector2& b)
{
    const TVector2 d = b - a;
    return std::sqrt(Dot(d, d));
}

float DegToRad(float degrees)
{
    return degrees * kPi / 180.0f;
}

bool SamePosition(const TPosMundo& a, const TPosMundo& b)
{
    // Exact float comparison: positions that differ only by rounding are not the same.
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.sec == b.sec;
}
} // namespace game

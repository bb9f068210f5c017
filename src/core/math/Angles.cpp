// Angle wrapping, short-way differences and sector tests.
#include "core/math/Angles.h"

#include <cmath>

float AngleWrap2Pi(float angle)
{
    float wrapped = std::fmod(angle, kTwoPi);
    if (wrapped < 0.0f)
    {
        wrapped += kTwoPi;
        // A tiny negative remainder rounds up to exactly 2π, which lies outside the range.
        if (wrapped >= kTwoPi)
            wrapped = 0.0f;
    }
    return wrapped;
}

float AngleDifference(float a, float b)
{
    float difference = b - a;
    if (difference > kPi)
        difference -= kTwoPi;
    else if (difference < -kPi)
        difference += kTwoPi;
    return difference;
}

TVector3 AngleDifference3(const TVector3& from, const TVector3& to)
{
    return {AngleDifference(from.x, to.x), AngleDifference(from.y, to.y), AngleDifference(from.z, to.z)};
}

bool IsAngleBetween(float a, float b, float c)
{
    const float sector = AngleDifference(a, b);
    const float offset = AngleDifference(a, c);
    if (sector >= 0.0f)
        return offset >= 0.0f && offset <= sector;
    return offset >= 0.0f || offset <= sector;
}

#include "platform/Safeguards.h"

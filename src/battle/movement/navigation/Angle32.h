// Headings held as 32-bit integers, a full turn being 2^32 units, so that sums and differences wrap round
// the circle.
#pragma once

#include <cstdint>

namespace game
{
class Angle32
{
public:
    Angle32() = default;
    explicit Angle32(float radians) { SetRadians(radians); }

    /// Stores the heading: 2^31 / pi times the radians, truncated toward zero, kept to its low 32 bits. A
    /// heading that is not a finite number, or too large to convert, gives 0.
    int32_t SetRadians(float radians);
    int32_t Get() const { return value; }

    friend Angle32 operator+(Angle32 a, Angle32 b)
    {
        return FromUnits(static_cast<uint32_t>(a.value) + static_cast<uint32_t>(b.value));
    }
    friend Angle32 operator-(Angle32 a, Angle32 b)
    {
        return FromUnits(static_cast<uint32_t>(a.value) - static_cast<uint32_t>(b.value));
    }

private:
    static Angle32 FromUnits(uint32_t units)
    {
        Angle32 angle;
        angle.value = static_cast<int32_t>(units);
        return angle;
    }

    int32_t value = 0;
};
} // namespace game

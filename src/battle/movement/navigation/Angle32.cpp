// Conversion of radians into 32-bit headings.
#include "battle/movement/navigation/Angle32.h"

#include <cmath>

namespace game
{
int32_t Angle32::SetRadians(float radians)
{
    // Extended precision, as the scale 2^31 / pi is not exact in a double.
    static const long double scale = 2147483648.0L / (4.0L * std::atan2(1.0L, 1.0L));
    const long double product = std::trunc(scale * static_cast<long double>(radians));
    // Beyond the 64-bit range (or not a number) the conversion has no integer to cut: the heading is 0.
    if (!(product > -9223372036854775808.0L && product < 9223372036854775808.0L))
    {
        value = 0;
        return value;
    }
    value = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(product))));
    return value;
}
} // namespace game

/*
 * Ranks two display modes by passing each field in turn to a three-way helper and stopping at the
 * first that differs.
 */
#include "render/device/DisplayModeCompare.h"

#include "platform/d3d9/D3D9Types.h"

#include "platform/Safeguards.h"

namespace
{
template <typename T> int32_t Order(T a, T b)
{
    // Comparing instead of subtracting keeps the sign right for unsigned values, where 1 - 2 would
    // wrap.
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int32_t DisplayModeCompare(const void* pA, const void* pB)
{
    const auto& a = *static_cast<const D3DDISPLAYMODE*>(pA);
    const auto& b = *static_cast<const D3DDISPLAYMODE*>(pB);
    if (const int32_t c = Order<uint32_t>(a.Width, b.Width); c != 0)
        return c;
    if (const int32_t c = Order<uint32_t>(a.Height, b.Height); c != 0)
        return c;
    if (const int32_t c = Order<int32_t>(static_cast<int32_t>(a.Format), static_cast<int32_t>(b.Format)); c != 0)
        return c;
    return Order<uint32_t>(a.RefreshRate, b.RefreshRate);
}

// The view frustum as six inward planes, and culling of spheres and boxes against it.
#pragma once

#include "core/math/Box.h"

#include <cstdint>

/// Returned when a volume lies entirely behind one of the planes.
inline constexpr uint32_t kFrustumOutside = 128;

struct Frustum
{
    Plane planes[6];

    /// kFrustumOutside, or bit k set for every plane k the volume straddles (0: entirely inside).
    /// Planes are tried in the order 1, 0, 2, 3, 4, 5.
    uint32_t ClassifySphere(const Sphere& sphere) const;
    uint32_t ClassifyAABB(const CAABB& box) const;
};

// Frustum culling of spheres and boxes.
#include "core/math/Frustum.h"

namespace
{
// Tests a volume against the six frustum planes, stopping at the first one it lies wholly behind
// and otherwise gathering a bit for each plane it straddles. Spheres and boxes share the template,
// which needs only a ClassifyPlane method.
template <typename TVolume> uint32_t Classify(const Plane (&planes)[6], const TVolume& volume)
{
    static constexpr int kOrder[6] = {1, 0, 2, 3, 4, 5};
    uint32_t straddled = 0;
    for (const int k : kOrder)
    {
        const int code = volume.ClassifyPlane(planes[k]);
        if (code == kPlaneBehind)
            return kFrustumOutside;
        // Straddling planes 0 and 3 gives 1 + 8 = 9. Six bits reach at most 63, so a mask cannot
        // be mistaken for kFrustumOutside.
        if (code == kPlaneStraddles)
            straddled |= 1u << k;
    }
    return straddled;
}
} // namespace

uint32_t Frustum::ClassifySphere(const Sphere& sphere) const
{
    return Classify(planes, sphere);
}

uint32_t Frustum::ClassifyAABB(const CAABB& box) const
{
    return Classify(planes, box);
}

#include "platform/Safeguards.h"

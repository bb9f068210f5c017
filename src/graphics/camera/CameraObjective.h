// IGrxCamera::ICameraObjective: what the game camera follows (a battalion, a ship), as the point to look at,
// a heading and the identity of the followed object.
#pragma once

#include "graphics/camera/GrxCamera.h"

namespace game
{
class IGrxCamera::ICameraObjective
{
public:
    ICameraObjective() = default;
    ICameraObjective(const ICameraObjective&) = delete;
    ICameraObjective& operator=(const ICameraObjective&) = delete;

    /// The member serialiser; no archive is installed, so it writes nothing.
    virtual void Serialize() {}
    virtual ~ICameraObjective() = default;
    /// The followed point on the ground (x, z).
    virtual void GetTargetPoint(TVector2& point) const { point = {0.0f, 0.0f}; }
    virtual float GetHeading() const { return 0.0f; }
    /// The followed object; null matches nothing, not even another null.
    virtual const void* GetTarget() const { return nullptr; }
};
} // namespace game

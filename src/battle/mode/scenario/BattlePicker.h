// CBattlePicker: the ground picks of a battlefield: a ray cast against the terrain, and outlines laid on the
// ground for the players and the HUD to draw.
#pragma once

#include "core/math/Ray.h"
#include "core/math/Vector.h"

#include <vector>

namespace game
{
class IGroundSource;

class CBattlePicker
{
public:
    /// Points along an outline's edges are this far apart.
    static constexpr float kOutlineStep = 1000.0f;

    explicit CBattlePicker(const IGroundSource* pGround) : m_pGround(pGround) {}

    /// The nearest point where the ray meets the terrain; false when it meets none or no terrain is loaded.
    bool CastRay(const CRay& ray, TVector3& hit) const;
    /// A closed outline of (x, z) points: each vertex, then points every 1000 units along its edge while at
    /// least 1000 units remain, each lifted to the ground height plus the offset.
    void LayOnTerrain(const std::vector<TVector2>& outline, std::vector<TVector3>& out, float offset) const;
    /// The same taking the x and z of three-dimensional points.
    void LayOnTerrain(const std::vector<TVector3>& outline, std::vector<TVector3>& out, float offset) const;

private:
    const IGroundSource* m_pGround;
};
} // namespace game

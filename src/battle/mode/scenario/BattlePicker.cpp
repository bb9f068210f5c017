// Ground picks: the terrain ray cast and the outlines laid on the ground.
#include "battle/mode/scenario/BattlePicker.h"

#include "graphics/environment/GroundSource.h"
#include "render/terrain/GrxSpatialTree.h"
#include "render/terrain/GrxTerrain.h"

#include <cmath>

namespace game
{
// Picks ground points for the battlefield, taking terrain and heights from a ground source that
// may be null. A ray pick needs a loaded terrain and writes its hit only on success, while
// outlines are still laid without a source, at height 0 plus the offset. Both outline forms share
// one walk round the closed edges.
bool CBattlePicker::CastRay(const CRay& ray, TVector3& hit) const
{
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    if (pTerrain == nullptr)
        return false;
    CGrxMeshPicker picker;
    if (!picker.Pick(pTerrain->GetTree(), pTerrain->GetMesh(), ray, true))
        return false;
    picker.GetNearest().PointAt(&hit);
    return true;
}

void CBattlePicker::LayOnTerrain(const std::vector<TVector2>& outline, std::vector<TVector3>& out,
                                 float offset) const
{
    out.clear();
    const auto lift = [this, offset](float x, float z) {
        return TVector3{x, (m_pGround != nullptr ? m_pGround->GetGroundHeightAt(x, z) : 0.0f) + offset, z};
    };
    for (size_t i = 0; i < outline.size(); ++i)
    {
        const TVector2& from = outline[i];
        const TVector2& to = outline[(i + 1) % outline.size()];
        out.push_back(lift(from.x, from.y));
        const TVector2 edge = to - from;
        const float length = std::sqrt(Dot(edge, edge));
        // A repeated vertex or a one-point outline still yields its point, but the step below
        // would divide by zero.
        if (length <= 0.0f)
            continue;
        const TVector2 step = edge * (kOutlineStep / length);
        TVector2 point = from;
        // An edge of 2500 gets its start and a point at 1000; `left` is then 500, so the last gap
        // is 1500.
        for (float left = length - kOutlineStep; left >= kOutlineStep; left -= kOutlineStep)
        {
            point = point + step;
            out.push_back(lift(point.x, point.y));
        }
    }
}

void CBattlePicker::LayOnTerrain(const std::vector<TVector3>& outline, std::vector<TVector3>& out,
                                 float offset) const
{
    // Copying first lets `out` be the same vector as `outline`, which the other overload clears.
    std::vector<TVector2> flat;
    flat.reserve(outline.size());
    for (const TVector3& point : outline)
        flat.push_back({point.x, point.z});
    LayOnTerrain(flat, out, offset);
}
} // namespace game

#include "platform/Safeguards.h"

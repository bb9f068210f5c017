// View cones: the ground area a selected troop watches, three bands laid on the terrain along its facing, and
// the per-frame pass that draws every active cone.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <list>

namespace game
{
/// A plain object held by the troop's vision data; active cones are drawn by `DrawViewCones`.
class CViewCone
{
public:
    static constexpr int kBands = 3;

    CViewCone() = default;
    ~CViewCone();
    CViewCone(const CViewCone&) = delete;
    CViewCone& operator=(const CViewCone&) = delete;
    /// The moved-from cone is left inactive without a texture.
    CViewCone(CViewCone&& other) noexcept;
    CViewCone& operator=(CViewCone&& other) noexcept;

    /// Holds one texture-cache reference to the index (none for 0).
    void SetTexture(uint32_t uTexture);
    void SetActive(bool bActive);
    /// A negative length counts as 0; a band outside 0 to 2 changes nothing.
    void SetDistance(int band, float length);

    float GetDistance(int band) const { return band >= 0 && band < kBands ? m_Distance[band] : 0.0f; }
    float GetTotalDistance() const { return m_TotalDistance; }
    uint32_t GetTexture() const { return m_TextureID; }
    bool IsActive() const { return m_bActive; }

    TVector3 m_Pos{0.0f, 0.0f, 0.0f};
    float m_Angle = 0.0f; ///< facing, radians about the vertical axis
    float m_Width = 0.0f;
    uint32_t m_Color[kBands] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

private:
    void TakeFrom(CViewCone& other);

    float m_Distance[kBands] = {0.0f, 0.0f, 0.0f};
    float m_TotalDistance = 0.0f;
    uint32_t m_TextureID = 0;
    std::list<CViewCone*>::iterator m_Entry{};
    bool m_bActive = false;
};

/// The active cones in activation order.
const std::list<CViewCone*>& GetActiveViewCones();

/// One band of a cone as the pass lays it: where it starts along the facing, its length and texture rows.
struct SViewConeBand
{
    int band;
    float start;
    float length;
    float v;
};
/// The bands of the cone that are drawn (longer than 0.5), nearest first; the count.
int GetDrawnBands(const CViewCone& cone, SViewConeBand (&out)[CViewCone::kBands]);

/// Draws every active cone on the world's terrain, band meshes built for this frame only; nothing without a
/// device, a terrain or an active cone.
void DrawViewCones();
} // namespace game

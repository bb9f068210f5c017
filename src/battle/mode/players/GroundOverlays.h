// The local human player's ground overlays: the reach of the selected troops (rings and firing zones) and the
// tutorial's circles, laid on the terrain and drawn as translucent line strips for one frame.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CGrxStateBlock;
class CTropaBase;
namespace game
{
class IGroundSource;
} // namespace game

/// One closed line on the ground.
struct SGroundOverlay
{
    std::vector<TVector2> contorno; ///< (x, z) corners, joined in a loop
    float fElevacion = 0.0f;        ///< height above the ground
    uint32_t uColor = 0;            ///< RGB; the line style gives the alpha
};

inline constexpr uint32_t kSegmentosAnillo = 32;
inline constexpr float kElevacionAnillo = 50.0f;
inline constexpr float kElevacionZonaDisparo = 30.0f;
inline constexpr uint32_t kColorAtacante = 0x0000EBu;
inline constexpr uint32_t kColorDefensor = 0xEB0000u;
inline constexpr uint32_t kColorCirculoTutorial = 0xEB0000u;

/// A ring of 32 segments.
SGroundOverlay RingOverlay(const TVector2& centro, float fRadio, uint32_t uColor);

/// The reach a troop of the selection shows while the ranges key is held: nothing for a troop without
/// soldiers or troop AI, not selected in its troop AI, fighting a melee, or that neither is artillery nor may
/// fire. A garrison shows its firing zone in buildings of types 2 and 3, else a ring around its module; a
/// square or firing artillery a ring around itself; any other troop its firing zone, recomputed first.
bool RangeOverlayOf(CTropaBase& tropa, SGroundOverlay& out);

/// Draws overlays under a translucent state block of its own.
class CGroundOverlays
{
public:
    CGroundOverlays() = default;
    ~CGroundOverlays();
    CGroundOverlays(const CGroundOverlays&) = delete;
    CGroundOverlays& operator=(const CGroundOverlays&) = delete;

    /// Lays each overlay on the ground, extra points every 1000 units along its sides, and records it for
    /// this frame. Nothing without a ground.
    void Draw(const std::vector<SGroundOverlay>& overlays, const game::IGroundSource* pSuelo);

private:
    CGrxStateBlock* m_pBloque = nullptr;
};

// The battle camera's keys and wheel: the key tables and their flags.
#include "battle/mode/players/CameraKeys.h"

#include "core/runtime/FourCC.h"
#include "graphics/camera/Camera.h"

#include <algorithm>
#include <iterator>

// Turns keys, wheel steps and drags into camera input. Three tables map key ids to flag bits, and
// ApplyCameraKey searches them in turn; it reports a match even for a null camera, so a caller can
// test a key without moving anything. A drag is measured from start minus pointer: from 100, a
// pointer at 60 gives 40, at 90 gives 0 and at 400 gives -200.
int32_t CameraPanStep(int32_t iDesde, int32_t iHasta)
{
    constexpr int64_t kMinimo = 35;
    constexpr int64_t kMaximo = 200;
    // Widened to 64 bits so that the difference of two extreme coordinates cannot overflow.
    const int64_t d = static_cast<int64_t>(iDesde) - iHasta;
    if (d > -kMinimo && d < kMinimo)
        return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(d, -kMaximo, kMaximo));
}

#include "platform/Safeguards.h"

namespace
{
struct SCameraKey
{
    uint32_t uId;
    uint32_t uBit;
};
constexpr uint32_t kSubir = 16;
constexpr uint32_t kBajar = 32;
constexpr SCameraKey kTeclasMovimiento[] = {{FourCC("K_UP"), 1},      {FourCC("K_DN"), 2},
                                            {FourCC("K_RT"), 4},      {FourCC("K_LT"), 8},
                                            {FourCC("K_IN"), kSubir}, {FourCC("K_DE"), kBajar}};
constexpr SCameraKey kTeclasRotacion[] = {
    {FourCC("K_NE"), 256}, {FourCC("K_PR"), 512}, {FourCC("K_HO"), 1024}, {FourCC("K_EN"), 2048}};
constexpr SCameraKey kTeclasModo[] = {{FourCC("K_AF"), 4096}, {FourCC("K_SF"), 8192}};

template <size_t N> const SCameraKey* FindKey(const SCameraKey (&table)[N], uint32_t uId)
{
    const SCameraKey* p =
        std::find_if(std::begin(table), std::end(table), [uId](const SCameraKey& k) { return k.uId == uId; });
    return p != std::end(table) ? p : nullptr;
}
} // namespace

bool ApplyCameraKey(game::ICamera* pCamara, uint32_t uId, bool bDown, bool bPanning)
{
    if (const SCameraKey* p = FindKey(kTeclasMovimiento, uId))
    {
        // A release passes even while panning; otherwise a key held when the pan began would leave
        // its flag set.
        if (pCamara != nullptr && (!bDown || !bPanning))
            pCamara->SetMoveKeyFlag(p->uBit, bDown);
        // The up and down flags move only a free camera; the battle's keeps its height from the zoom, so a
        // press there raises or lowers it by a wheel notch.
        if (pCamara != nullptr && bDown && !bPanning && (p->uBit == kSubir || p->uBit == kBajar))
            ZoomCamera(pCamara, p->uBit == kSubir ? 1.0f : -1.0f);
        return true;
    }
    if (const SCameraKey* p = FindKey(kTeclasRotacion, uId))
    {
        if (pCamara != nullptr)
            pCamara->SetRotateKeyFlag(p->uBit, bDown);
        return true;
    }
    if (const SCameraKey* p = FindKey(kTeclasModo, uId))
    {
        // Only the press depends on the mode, so a key released after a mode change still clears
        // its flag.
        if (pCamara != nullptr && (!bDown || pCamara->GetMode() == 2))
            pCamara->SetModeKeyFlag(p->uBit, bDown);
        return true;
    }
    return false;
}

void ZoomCamera(game::ICamera* pCamara, float fDelta)
{
    if (pCamara == nullptr)
        return;
    // The camera receives a magnitude in both directions: -1 becomes ZoomIn(1).
    if (fDelta > 0.0f)
        pCamara->ZoomOut(fDelta);
    else
        pCamara->ZoomIn(-fDelta);
}

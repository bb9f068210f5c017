// CBarcoObjective: a ship as the camera's objective.
#pragma once

#include "graphics/camera/CameraObjective.h"

#include <cstdint>

class svcGestorBarcos;

/// The camera follows the ship's position and heading. The ship is looked up by its battle identifier at
/// every frame: a followed ship may sink and be destroyed, and the camera then stays where it last saw it.
class CBarcoObjective final : public game::IGrxCamera::ICameraObjective
{
public:
    CBarcoObjective(const svcGestorBarcos* pBarcos, uint32_t uIDBarco)
        : m_pBarcos(pBarcos), m_uIDBarco(uIDBarco)
    {
    }

    void GetTargetPoint(TVector2& point) const override;
    float GetHeading() const override;
    /// The ship's manager entry stands for it: two objectives of one ship match.
    const void* GetTarget() const override;

    uint32_t GetIDBarco() const { return m_uIDBarco; }

private:
    const svcGestorBarcos* m_pBarcos;
    uint32_t m_uIDBarco;
    mutable TVector2 m_Ultimo{};
    mutable float m_fUltimoRumbo = 0.0f;
};

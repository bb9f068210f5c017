// A followed objective for the camera tests: a point, a heading and an identity the test chooses, and a count
// of the objectives deleted.
#pragma once

#include "graphics/camera/CameraObjective.h"

class CFakeObjective final : public game::IGrxCamera::ICameraObjective
{
public:
    /// The number of fake objectives deleted so far; tests reset it.
    static inline int s_iDeleted = 0;

    CFakeObjective(const TVector2& point, const void* pIdentity, float fHeading = 0.0f)
        : m_point(point), m_pIdentity(pIdentity), m_fHeading(fHeading)
    {
    }
    ~CFakeObjective() override { ++s_iDeleted; }

    void GetTargetPoint(TVector2& point) const override { point = m_point; }
    float GetHeading() const override { return m_fHeading; }
    const void* GetTarget() const override { return m_pIdentity; }
    /// Moves the followed object.
    void SetPoint(const TVector2& point) { m_point = point; }

private:
    TVector2 m_point;
    const void* m_pIdentity;
    float m_fHeading;
};

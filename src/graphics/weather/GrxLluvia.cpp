// The rain renderer: drops and splashes in a box that follows the camera.
#include "graphics/weather/GrxLluvia.h"

#include "platform/Safeguards.h"

namespace game
{
CGrxLluvia::CGrxLluvia(IGroundSource* pGround, IOceanSurface* pOcean)
    : m_vDrops(kMaxDrops), m_vSplashes(kMaxSplashes), m_pGround(pGround), m_pOcean(pOcean)
{
}

CGrxLluvia::~CGrxLluvia() = default;

void CGrxLluvia::SetParams(const TDefLluvia& def)
{
    (void)def;
}

void CGrxLluvia::FadeTo(float fraction)
{
    (void)fraction;
}

void CGrxLluvia::SetEnabled(bool bEnabled)
{
    SetUpdateActive(this, m_bEnabled, bEnabled);
}

void CGrxLluvia::Update(float frameMs)
{
    (void)frameMs;
}

void CGrxLluvia::Draw() {}
} // namespace game

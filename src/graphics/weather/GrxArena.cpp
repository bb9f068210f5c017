// The sand renderer: a mesh over the terrain drawn once per wind layer.
#include "graphics/weather/GrxArena.h"

#include "platform/Safeguards.h"

namespace game
{
CGrxArena::CGrxArena(IGroundSource* pGround) : m_pGround(pGround) {}

CGrxArena::~CGrxArena() = default;

void CGrxArena::SetParams(const TDefArena& def)
{
    (void)def;
}

void CGrxArena::FadeTo(float fOpacity)
{
    (void)fOpacity;
}

void CGrxArena::SetEnabled(bool bEnabled)
{
    SetUpdateActive(this, m_bEnabled, bEnabled);
}

void CGrxArena::Update(float frameMs)
{
    (void)frameMs;
}

void CGrxArena::Draw() {}

float CGrxArena::Tilt(float fPitch, float fRotMax, float fInclCam)
{
    (void)fPitch;
    (void)fInclCam;
    return fRotMax;
}

TMatrix4 CGrxArena::SheetTransform(const TMatrix4& camera) const
{
    return camera;
}
} // namespace game

#include "battle/troops/soldier/UnidadStateApostar.h"

void UnidadState_Apostar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

void UnidadState_Apostar::OnExit(IUnidadState* /*pNext*/) {}

void UnidadState_Apostar::Update() {}

void UnidadState_Apostar::ReleasePlace() {}

void UnidadState_Apostar::TakeSide(uint32_t side)
{
    m_uSelectorEdificio = side;
}

void UnidadState_Apostar::SetSubPhase6()
{
    m_SubCase = 6;
}

void UnidadState_Apostar::LeaveFiringPhase() {}

TVector2 UnidadState_Apostar::EffectivePosition() const
{
    return m_LastPosValid.pos;
}

void UnidadState_Apostar::FadeOut(bool /*timed*/, int32_t /*steps*/) {}

void UnidadState_Apostar::FadeIn(bool /*timed*/, int32_t /*steps*/) {}

#include "platform/Safeguards.h"

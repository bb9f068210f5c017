#include "battle/troops/soldier/UnidadStateDisparar.h"

uint32_t FiringSpreadSteps(uint32_t logicFps)
{
    const auto f = static_cast<uint32_t>(static_cast<float>(logicFps) * 0.35f);
    return f < 1 ? 1 : f;
}

void UnidadState_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

void UnidadState_Disparar::Update() {}

bool UnidadState_Disparar::Wait()
{
    return ++m_FrameCount >= m_WaitFrames;
}

void UnidadState_Disparar::Fire() {}

void UnidadState_Art_Disparar::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

void UnidadState_Art_Disparar::OnExit(IUnidadState* /*pNext*/) {}

void UnidadState_Art_Disparar::Update() {}

bool UnidadState_Art_Disparar::IsBusy() const
{
    return m_SubCase >= 6 && m_SubCase <= 12;
}

void UnidadState_Art_Disparar::StartMelee(const SUnidadStateParams* /*pAttacker*/) {}

void UnidadState_Art_Disparar::EndMelee() {}

#include "platform/Safeguards.h"

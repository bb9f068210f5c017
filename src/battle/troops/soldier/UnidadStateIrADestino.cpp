// The soldier's go-to state and the gun crew's.
#include "battle/troops/soldier/UnidadStateIrADestino.h"

#include "battle/movement/engines/CMotor.h"
#include "battle/troops/soldier/UnidadBase.h"

void UnidadState_IrADestino::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}
void UnidadState_IrADestino::OnExit(IUnidadState* /*pNext*/) {}
void UnidadState_IrADestino::Update() {}
void UnidadState_IrADestino::Retarget(const SIrADestinoParams& /*params*/) {}
void UnidadState_IrADestino::RefreshAnim(bool /*forceRun*/) {}
void UnidadState_IrADestino::SetMoveKind(int32_t kind)
{
    m_Motivo = kind;
}
void UnidadState_IrADestino::SetParams(const SIrADestinoParams& /*params*/) {}
void UnidadState_IrADestino::PlayAnim(int32_t /*anim*/) {}
void UnidadState_IrADestino::ChooseMoveAnim(bool /*forceWalk*/, bool /*forceRun*/) {}
void UnidadState_IrADestino::PlayRest() {}
void UnidadState_IrADestino::UpdateAnimSpeed() {}
void UnidadState_IrADestino::CheckGait() {}
void UnidadState_IrADestino::StartMove(bool /*go*/) {}
void UnidadState_IrADestino::StartOrient() {}
void UnidadState_IrADestino::PlayTurnStart() {}
void UnidadState_IrADestino::PlayTurnEnd() {}
void UnidadState_IrADestino::PlayTurnCycle() {}
void UnidadState_IrADestino::SendOrder() {}
void UnidadState_IrADestino::BeginHesitation() {}
bool UnidadState_IrADestino::ArrivedAtTarget() const
{
    return false;
}
game::CMotor* UnidadState_IrADestino::Engine() const
{
    return m_UnidadAI != nullptr ? m_UnidadAI->m_motor : nullptr;
}

void UnidadState_Art_IrADestino::PlayAnim(int32_t /*anim*/) {}
void UnidadState_Art_IrADestino::SetMoveKind(int32_t kind)
{
    m_Motivo = kind;
}
void UnidadState_Art_IrADestino::UpdateAnimSpeed() {}
void UnidadState_Art_IrADestino::PlayTurnStart() {}
void UnidadState_Art_IrADestino::PlayTurnEnd() {}
void UnidadState_Art_IrADestino::PlayTurnCycle() {}

#include "platform/Safeguards.h"

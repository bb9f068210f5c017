// The going-to-destination troop state.
#include "battle/troops/states/TropaStateIrADestino.h"

#include "core/messaging/Msg.h"

void TropaState_IrADestino::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}

void TropaState_IrADestino::OnExit(ITropaState* /*pNext*/) {}

void TropaState_IrADestino::Update() {}

bool TropaState_IrADestino::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

void TropaState_IrADestino::SetFinished(int32_t code)
{
    ITropaState::SetFinished(code);
}

void TropaState_IrADestino::RetargetTo(const TVector2& /*point*/) {}

void TropaState_IrADestino::SetMoveAction(int32_t code)
{
    m_Accion = code;
}

void TropaState_IrADestino::OnRunningChanged(bool /*running*/) {}

#include "platform/Safeguards.h"

// The charge troop state.
#include "battle/troops/states/TropaStateCarga.h"

void TropaState_Carga::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}

void TropaState_Carga::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Carga::Update() {}

bool TropaState_Carga::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

#include "platform/Safeguards.h"

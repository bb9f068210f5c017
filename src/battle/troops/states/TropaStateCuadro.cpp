// The square troop state.
#include "battle/troops/states/TropaStateCuadro.h"

void TropaState_Cuadro::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}

void TropaState_Cuadro::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Cuadro::Update() {}

bool TropaState_Cuadro::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

#include "platform/Safeguards.h"

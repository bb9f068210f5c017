// The garrison's sub-states: firing from the module's places and fighting inside the module.
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/states/TropaStateApostar.h"

void TropaState_AtacandoApostado::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* pParams)
{
    if (pParams == nullptr)
        SetFinished(kTropaFinFallido);
}
void TropaState_AtacandoApostado::OnExit(ITropaState* /*pNext*/) {}
void TropaState_AtacandoApostado::Update() {}
bool TropaState_AtacandoApostado::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

void TropaState_MeleeApostado::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}
void TropaState_MeleeApostado::OnExit(ITropaState* /*pNext*/) {}
void TropaState_MeleeApostado::Update() {}
bool TropaState_MeleeApostado::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

#include "platform/Safeguards.h"

#include "battle/troops/states/TropaStateAtacandoADistancia.h"

uint32_t VolleyPauseSteps()
{
    return 3;
}

void TropaState_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/)
{
}

void TropaState_AtacandoADistancia::OnExit(ITropaState* /*pNext*/) {}

void TropaState_AtacandoADistancia::Update() {}

bool TropaState_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

void TropaState_Art_AtacandoADistancia::OnEnter(ITropaState* /*pPrevious*/,
                                                const STropaStateParams* /*pParams*/)
{
}

void TropaState_Art_AtacandoADistancia::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Art_AtacandoADistancia::Update() {}

bool TropaState_Art_AtacandoADistancia::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

bool TropaState_Art_AtacandoADistancia::GunsReady() const
{
    return true;
}

void TropaState_Art_AtacandoADistancia::EnterMelee(const sDatosMelee& /*enemy*/) {}

void TropaState_Art_AtacandoADistancia::LeaveMelee() {}

#include "platform/Safeguards.h"

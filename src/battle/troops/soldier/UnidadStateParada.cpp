/*
 * Leaves the soldier as he is: entering, updating and resting change nothing, an ordered animation
 * lasts 0 seconds and no loop is reported.
 */
#include "battle/troops/soldier/UnidadStateParada.h"

void UnidadState_Parada::OnEnter(IUnidadState* /*pPrevious*/, const SUnidadStateParams* /*pParams*/) {}

void UnidadState_Parada::Update() {}

float UnidadState_Parada::PlayExternal(int32_t /*anim*/, int32_t /*loops*/)
{
    return 0.0f;
}

bool UnidadState_Parada::StopExternalLoop()
{
    return false;
}

void UnidadState_Parada::Rest(int32_t /*anim*/) {}

#include "platform/Safeguards.h"

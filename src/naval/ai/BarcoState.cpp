// The behaviour states' common part, the AI data record and the idle state.
#include "naval/ai/BarcoState.h"

#include "core/messaging/ReceptorMsg.h"
#include "naval/ai/BarcoStateParado.h"
#include "naval/ai/DatosAIBarco.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/scenery/MapaNaval.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"

#include "platform/Safeguards.h"

// Holds what the ship's behaviour states have in common, along with the idle state's entry. A
// state hands messages to its sub-state, and when it ends it records a result and reports it to
// the receiver named beforehand.
game::svcDatosAIBarco::svcDatosAIBarco() = default;
game::svcDatosAIBarco::~svcDatosAIBarco() = default;

IBarcoState::~IBarcoState() = default;

bool IBarcoState::HandleMessage(const sMsg& msg)
{
    return m_SubState != nullptr && m_SubState->HandleMessage(msg);
}

void IBarcoState::SetFinished(uint32_t uResultado)
{
    // Recorded before the message goes out, so a receiver that asks GetFinished already gets the
    // result.
    m_Finished = uResultado;
    if (!m_NotifyFinishedTo)
        return;
    const CBarcoBase* pBarco = m_BarcoAI != nullptr ? m_BarcoAI->GetBarco() : nullptr;
    // Carries the action, the result and the ship's ID, which is 0 when there is no ship.
    sMsg msg = sMsg::Make(kMsgTerminado, GetAction(), uResultado, pBarco != nullptr ? pBarco->GetDatos().m_uIDBarco : 0u);
    if (pBarco != nullptr)
        msg.m_Sender = pBarco->GetDatos().m_Nombre;
    SendMsg(m_NotifyFinishedTo, &msg);
}

void BarcoState_Parado::OnEnter(IBarcoState* /*pAnterior*/, const TParamsEstado& /*params*/)
{
    const svcMapaNaval* pMapa = m_BarcoAI != nullptr ? m_BarcoAI->GetMapa() : nullptr;
    CDirectorFlota* pDirector = pMapa != nullptr ? pMapa->GetDirector() : nullptr;
    // An idle ship has no task, so its side's director, if active, is asked to plan again.
    if (pDirector != nullptr && pDirector->IsActive(m_BarcoAI->GetBandoEfectivo(true)))
        pDirector->RequestReplan();
}

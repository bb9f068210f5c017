#include "campaign/turn/AIGestionJugadorHumanoMapa.h"

#include "campaign/turn/AIGestionControl.h"
#include "core/procs/ObjectFactory.h"

void CAIGestionJugadorHumanoMapa::Update()
{
    if (m_pControl != nullptr)
        m_pControl->FinTurnoJugador();
}

bool CAIGestionJugadorHumanoMapa::Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente)
{
    const bool bOk = CAIGestionJugadorBase::Init(uIDJugador, defsIA, bIniciarPresidente);
    if (bOk)
        CAIGestionJugadorBase::Suspend();
    return bOk;
}

void RegisterCampaignControllerCreators()
{
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_GESTION", &CreateProcOf<CAIGestionJugadorHumanoMapa>);
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_GESTION", &CreateProcOf<CAIGestionJugadorOrdenador>);
}

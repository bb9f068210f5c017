/*
 * Ends a human player's turn without waiting for input: Init leaves the controller suspended, and
 * the first Update once it runs again hands the turn back through the control interface. The
 * message hooks only write log lines. Registration ties each controller class to the key by which
 * the factory creates it.
 */
#include "campaign/turn/AIGestionJugadorHumanoMapa.h"

#include "campaign/turn/AIGestionControl.h"
#include "core/procs/ObjectFactory.h"
#include "platform/Log.h"

#include <string>

void CAIGestionJugadorHumanoMapa::Update()
{
    if (m_pControl != nullptr)
        m_pControl->FinTurnoJugador();
}

bool CAIGestionJugadorHumanoMapa::Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente)
{
    const bool bOk = CAIGestionJugadorBase::Init(uIDJugador, defsIA, bIniciarPresidente);
    // Suspends only after the base has initialised; on failure the caller just gets false.
    if (bOk)
        CAIGestionJugadorBase::Suspend();
    return bOk;
}

// The title must not be null, since it is appended to a std::string; the text is dropped.
void CAIGestionJugadorHumanoMapa::MostrarMensaje(const char* pszTitulo, const char* /*pszTexto*/)
{
    platform::LogLine(std::string("campaign map: message box ") + pszTitulo + " (the map screen's boxes are not built)");
}

void CAIGestionJugadorHumanoMapa::MostrarFinJuego(bool bPerdida)
{
    platform::LogLine(std::string("campaign map: the campaign ends in ") + (bPerdida ? "defeat" : "victory") +
                      " (the end-of-campaign window is not built)");
}

void RegisterCampaignControllerCreators()
{
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_GESTION", &CreateProcOf<CAIGestionJugadorHumanoMapa>);
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_GESTION", &CreateProcOf<CAIGestionJugadorOrdenador>);
}

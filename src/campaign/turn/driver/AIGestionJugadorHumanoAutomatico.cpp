/*
 * Plays the local human's part without a screen: Init leaves the controller suspended, and when it
 * runs again Update hands the turn straight back to the turn driver, while messages and the
 * campaign's end go to the log. The functions at the end tie the controller names to the classes
 * the object factory creates.
 */
#include "campaign/turn/driver/AIGestionJugadorHumanoAutomatico.h"

#include "campaign/turn/driver/AIGestionControl.h"
#include "core/procs/ObjectFactory.h"
#include "platform/Log.h"

#include <string>

void CAIGestionJugadorHumanoAutomatico::Update()
{
    if (m_pControl != nullptr)
        m_pControl->FinTurnoJugador();
}

bool CAIGestionJugadorHumanoAutomatico::Init(uint32_t uIDJugador, const CSBNode& defsIA,
                                             bool bIniciarPresidente)
{
    const bool bOk = CAIGestionJugadorBase::Init(uIDJugador, defsIA, bIniciarPresidente);
    // Suspended only after the base has started correctly; without this, Update could end a turn
    // that has not begun.
    if (bOk)
        CAIGestionJugadorBase::Suspend();
    return bOk;
}

void CAIGestionJugadorHumanoAutomatico::MostrarMensaje(const char* pszTitulo, const char* /*pszTexto*/)
{
    platform::LogLine(std::string("campaign: message box ") + pszTitulo + " (no campaign map is shown)");
}

void CAIGestionJugadorHumanoAutomatico::MostrarFinJuego(bool bPerdida)
{
    platform::LogLine(std::string("campaign: the campaign ends in ") + (bPerdida ? "defeat" : "victory") +
                      " (no campaign map is shown)");
}

void RegisterHumanoAutomaticoCreator()
{
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_GESTION",
                                    &CreateProcOf<CAIGestionJugadorHumanoAutomatico>);
}

void RegisterCampaignControllerCreators()
{
    RegisterHumanoAutomaticoCreator();
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_GESTION",
                                    &CreateProcOf<CAIGestionJugadorOrdenador>);
}

/*
 * Carries a naval battle past the points where it waits for someone. Each call of
 * AcompanarBatallaNaval looks at the process tree afresh and handles only the state it finds, so
 * it has to be called repeatedly while the battle lasts. With a human player it closes the start
 * window, hands the fleet to the director and later closes the result window; without one it
 * closes the battle once that is waiting. Nothing happens until the battle logic has started.
 */
#include "BatallaNavalRun.h"

#include "ProcSearch.h"

#include "campaign/state/EstadoJuego.h"
#include "core/runtime/FourCC.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/mode/AIJugadorNavalHumano.h"
#include "naval/mode/AIJugadoresLogicaNavalBaseProc.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/mode/ResultadoNaval.h"
#include "naval/scenery/MapaNaval.h"
#include "ui/framework/service/UIMsg.h"

namespace
{
/// The start window's and the verdict's first button.
constexpr uint32_t kAceptar = 128;

CLogicaNavalBaseProc* LogicaNaval(const CProcTree& arbol)
{
    CLogicaNavalBaseProc* pLogica = FindLiveProc<CLogicaNavalBaseProc>(&arbol.GetRoot());
    return pLogica != nullptr && pLogica->IsStarted() ? pLogica : nullptr;
}

// Hands the player the message of a window closed with its first button: the sender names the
// window, the parameter the button.
void Cerrar(CAIJugadorNavalHumano& jugador, uint32_t uVentana)
{
    sUIMsg msg;
    msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
    msg.uSender = uVentana;
    msg.Param(1) = kAceptar;
    jugador.OnUIMessage(msg);
}
} // namespace

CAIJugadorNavalHumano* JugadorNavalHumano(const CProcTree& arbol)
{
    return LogicaNaval(arbol) != nullptr ? FindLiveProc<CAIJugadorNavalHumano>(&arbol.GetRoot()) : nullptr;
}

bool CederFlotaHumana(const CProcTree& arbol, const CEstadoJuego& estado)
{
    CLogicaNavalBaseProc* pLogica = LogicaNaval(arbol);
    CDirectorFlota* pDirector = pLogica != nullptr ? pLogica->GetMapaNaval().GetDirector() : nullptr;
    const uint32_t uHumano = estado.GetJugadorLocalHumano();
    // Player 0 means no local human. The checks come first, so a false return has changed nothing.
    if (pDirector == nullptr || uHumano == 0 || JugadorNavalHumano(arbol) == nullptr)
        return false;
    pDirector->SetActive(estado.EsJugadorAtacante(uHumano) ? resultado_naval::kBandoAtacante
                                                           : resultado_naval::kBandoDefensor,
                         true);
    return true;
}

void AcompanarBatallaNaval(const CProcTree& arbol, const CEstadoJuego& estado, bool bHumano)
{
    if (LogicaNaval(arbol) == nullptr)
        return;
    if (CAIJugadorNavalHumano* pHumano = JugadorNavalHumano(arbol))
    {
        // A human player is present but not to be played for, so its windows stay open.
        if (!bHumano)
            return;
        if (pHumano->GetIdUIStartDlg() != 0)
        {
            Cerrar(*pHumano, FourCC("VINI"));
            CederFlotaHumana(arbol, estado);
        }
        else if (pHumano->GetIdUIResulBtl() != 0)
            Cerrar(*pHumano, FourCC("VRES"));
        return;
    }
    auto* pJugadores = FindLiveProc<CAIJugadoresLogicaNavalBaseProc>(&arbol.GetRoot());
    // In other states the battle is left to run.
    if (pJugadores != nullptr && pJugadores->GetState().state == CAIJugadoresLogicaNavalBaseProc::kWaiting)
        pJugadores->CloseBattle();
}

#include "platform/Safeguards.h"

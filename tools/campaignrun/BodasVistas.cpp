/*
 * Compares the phase of each player's chosen heir with the one kept from the previous call and
 * prints a line when the change amounts to a betrothal or a wedding. A call without a turn only
 * records the phases, so what already stood then is not printed as new afterwards.
 */
#include "BodasVistas.h"

#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/state/EstadoJuego.h"

#include <cstdio>

void CBodasVistas::Tomar(const CEstadoJuego& estado, const uint32_t* pTurno)
{
    for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
    {
        const THeredero* pHeredero = estado.GetHeredero(p->infoHerederos.uIDHerederoElegido);
        const int32_t fase = pHeredero != nullptr ? pHeredero->state.state : svcGestorHerederos::FASE_PERDIDO;
        const auto visto = m_Fases.find(p->uIDJugador);
        const int32_t anterior = visto != m_Fases.end() ? visto->second : svcGestorHerederos::FASE_PERDIDO;
        // Stored before the checks that skip a player, so a change met without a turn or without a
        // partner's record is consumed too and does not print on a later call.
        m_Fases[p->uIDJugador] = fase;
        if (pTurno == nullptr || fase == anterior || pHeredero == nullptr)
            continue;
        const THeredero* pPareja = pHeredero->uIDPareja != 0 ? estado.GetHeredero(pHeredero->uIDPareja) : nullptr;
        if (pPareja == nullptr)
            continue;
        // Both heirs marry at once; the side that counted the preparations names the pair.
        const char* pszLinea = fase == svcGestorHerederos::FASE_PREPARATIVOS_BODA ? "betrothal"
                               : fase == svcGestorHerederos::FASE_CASADO &&
                                       anterior == svcGestorHerederos::FASE_PREPARATIVOS_BODA
                                   ? "wedding"
                                   : nullptr;
        if (pszLinea != nullptr)
            std::printf("%s %u %s %s\n", pszLinea, *pTurno, estado.GetIDDefJugador(p->uIDJugador).Text(),
                        estado.GetIDDefJugador(pPareja->uIDJugador).Text());
    }
}

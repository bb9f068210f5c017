/*
 * Remembers the identifier of each merchant ship met in earlier calls, so a ship is printed once
 * at most; a null pTurno records silently.
 */
#include "MercantesVistos.h"

#include "campaign/state/EstadoJuego.h"

#include <cstdio>

void CMercantesVistos::Tomar(const CEstadoJuego& estado, const uint32_t* pTurno)
{
    for (const TBarcoComercial* p = estado.FirstBarcoComercial(); p != nullptr; p = estado.NextBarcoComercial(p))
        if (m_Vistos.insert(p->uIDBarco).second && pTurno != nullptr)
            std::printf("merchant %u %s %u\n", *pTurno, estado.GetIDDefJugador(p->uIDJugador).Text(), p->uIDBarco);
}

/*
 * Classifies a player's controller kind by comparing its handle with three known names in turn,
 * first match deciding.
 */
#include "app/services/EstadoJuego.h"

uint8_t svcEstadoJuego::GetTipoControlJugador(const StrHandle& hTipo)
{
    if (hTipo == StrHandle("JUGADOR_LOCAL_HUMANO"))
        return 1;
    if (hTipo == StrHandle("JUGADOR_LOCAL_ORDENADOR"))
        return 2;
    if (hTipo == StrHandle("JUGADOR_RED"))
        return 3;
    return 0;
}

#include "platform/Safeguards.h"

// The players service's answers that the turn order needs, read from the campaign state's records, for the
// run tools and tests until the players service itself is built.
#pragma once

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/GestorJugadores.h"

class CJugadoresDelEstado final : public svcGestorJugadores
{
public:
    explicit CJugadoresDelEstado(const CEstadoJuego& estado) : m_Estado(estado) {}

    uint32_t GetIDJugadorPorIdxDef(uint32_t uIdxDef) const override
    {
        const SJugador* pJugador = uIdxDef != 0 ? m_Estado.GetJugadorPorIdxDef(uIdxDef) : nullptr;
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }
    uint32_t GetIDJugadorLocalHumano() const override
    {
        const SJugador* pJugador = m_Estado.FindJugadorLocalHumano();
        return pJugador != nullptr ? pJugador->uIDJugador : 0;
    }

private:
    const CEstadoJuego& m_Estado;
};

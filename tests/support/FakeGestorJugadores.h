// A players service over the records of a campaign state: players by definition and the local human, as
// the turn order and the campaign's start ask for them.
#pragma once

#include "campaign/state/EstadoJuego.h"
#include "campaign/world/GestorJugadores.h"

class CFakeGestorJugadores final : public svcGestorJugadores
{
public:
    explicit CFakeGestorJugadores(const CEstadoJuego& estado) : m_Estado(estado) {}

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

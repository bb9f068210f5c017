// IObservadorTurnos: the turn hooks of the campaign services, which the turn driver calls in its fixed
// orders; each does nothing unless a service overrides it.
#pragma once

#include <cstdint>

class IObservadorTurnos
{
public:
    virtual ~IObservadorTurnos() = default;

    /// A campaign turn starts, before its first player prepares.
    virtual void OnInicioTurno() {}
    virtual void OnInicioTurnoJugador(uint32_t /*uIDJugador*/) {}
    virtual void OnFinTurnoJugador(uint32_t /*uIDJugador*/) {}
    /// Every player has played.
    virtual void OnFinTurno() {}
    /// Before the player's start hooks.
    virtual void OnPreparaTurnoJugador(uint32_t /*uIDJugador*/) {}
};

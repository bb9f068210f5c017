// svcGestorHerederos: the heirs and royal marriages of the campaign, as far as the rules use them so far.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class svcGestorHerederos
{
public:
    virtual ~svcGestorHerederos() = default;

    /// The player may take part in a royal marriage.
    virtual bool PuedeCasarse(uint32_t /*uIDJugador*/) const { return false; }
    /// The two players' chosen heirs may marry each other.
    virtual bool PuedenCasarse(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// The two players' chosen heirs are each other's partners.
    virtual bool EstanCasados(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// The player's current heir is married.
    virtual bool IsHerederoCasado(uint32_t /*uIDJugador*/) const { return false; }

    /// The player reached the level of that identifier.
    virtual void OnCambioNivel(uint32_t /*uIDJugador*/, const StrHandle& /*hNivel*/) {}
    /// 0 or 1, drawn for the player with the service's weights.
    virtual uint32_t ElegirTipoHeredero(uint32_t /*uIDJugador*/) { return 0; }
    /// The first of the player's heirs with that value becomes the chosen one; nothing when none matches.
    virtual void SeleccionarHeredero(uint32_t /*uIDJugador*/, uint32_t /*uValor*/) {}
};

// svcGestorTecnologias: the research state of the campaign's players, as far as the rule applier uses it;
// the service itself is built with the research state.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class svcGestorTecnologias
{
public:
    virtual ~svcGestorTecnologias() = default;

    /// The identifier of the player's level of that index; empty when none.
    virtual StrHandle GetIDNivel(uint32_t /*uIDJugador*/, uint32_t /*uIndice*/) const { return StrHandle(); }
    /// Records the player's change to the level of that index.
    virtual void CambiarNivel(uint32_t /*uIDJugador*/, uint32_t /*uIndice*/) {}
};

// The turn history's event record, as far as its readers use it so far: whose event, its kind and the
// change of diplomatic state it carries.
#pragma once

#include <cstdint>

/// One event of a turn's history.
struct THistEventos
{
    /// Kind 0x100: a change of diplomatic state towards another player.
    struct THistEstadoDiplomatico
    {
        uint32_t uIDJugDest = 0;
        uint32_t estado = 0; ///< the new diplomatic state (2 peace)
    };
    static constexpr uint32_t kEstadoDiplomatico = 0x100;

    uint32_t uIDJugador = 0;
    uint32_t tipo = 0; ///< one bit
    THistEstadoDiplomatico estadoDiplomatico;
};

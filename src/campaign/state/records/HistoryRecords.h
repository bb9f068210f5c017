// The turn history's event record, as far as its readers use it so far: whose event, its kind and the
// change of diplomatic state it carries.
#pragma once

#include <cstdint>

/// Kind 0x100: a change of diplomatic state towards another player.
struct THistEstadoDiplomatico
{
    uint32_t uIDJugDest = 0;
    int32_t estado = 0; ///< the new diplomatic state (2 peace)
};

/// One event of a turn's history.
struct THistEventos
{
    /// Kinds of event, one bit each.
    enum ETipo : int32_t
    {
        ESTADO_DIPLOMATICO = 0x100,
    };

    uint32_t uIDJugador = 0;
    int32_t tipo = 0;
    THistEstadoDiplomatico estadoDiplomatico;
};

// svcGestorHistorial: the campaign's turn history, as far as the rules read it so far.
#pragma once

#include "campaign/state/records/HistoryRecords.h"

#include <cstdint>
#include <vector>

class svcGestorHistorial
{
public:
    virtual ~svcGestorHistorial() = default;

    /// Appends copies of the turn's events whose kind has a bit of the mask and whose player is the given
    /// one (any player for 0); a turn beyond the last recorded reads the newest.
    virtual void GetEventos(uint32_t /*uTurno*/, uint32_t /*uIDJugador*/, uint32_t /*uMascara*/,
                            std::vector<THistEventos>& /*eventos*/) const
    {
    }
};

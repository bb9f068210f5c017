// svcGestorRelaciones: the relations between the campaign's players, as far as the rules use them so far.
#pragma once

#include <cstdint>

class svcGestorRelaciones
{
public:
    virtual ~svcGestorRelaciones() = default;

    /// The mutual-protection turns still to run from A towards B; 0 when they have no relation cell.
    virtual uint32_t GetTurnosProteccionMutua(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const
    {
        return 0;
    }
    /// The two players are at war (diplomatic state 0).
    virtual bool IsEnGuerra(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
};

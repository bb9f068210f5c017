// svcGestorComercial: the campaign's trade service, as far as the rules use it so far. The service itself is
// built with the world model.
#pragma once

#include <cstdint>

class svcGestorComercial
{
public:
    virtual ~svcGestorComercial() = default;

    /// The capital (definition index) is among those the trade service reaches from the player's home
    /// capital over the capital adjacency graph within the player's reach.
    virtual bool IsCapitalAlcanzable(uint32_t /*uIDJugador*/, uint32_t /*uIdxCapital*/) const
    {
        return false;
    }
};

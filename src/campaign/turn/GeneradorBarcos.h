// svcGeneradorBarcos: the players' ship queue, as far as the computer players use it; the queue itself is
// built with the production queues.
#pragma once

#include <cstdint>

class svcGeneradorBarcos
{
public:
    virtual ~svcGeneradorBarcos() = default;

    /// Queues the ship of that definition in the port when it may be made and paid; false when refused.
    virtual bool Encargar(uint32_t /*uIDJugador*/, uint32_t /*uIDPuerto*/, uint32_t /*uIdx*/,
                          bool /*bInmediato*/)
    {
        return false;
    }
};

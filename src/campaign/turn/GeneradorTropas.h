// svcGeneradorTropas: the players' battalion queue, as far as the computer players use it; the queue itself is
// built with the production queues.
#pragma once

#include <cstdint>

class svcGeneradorTropas
{
public:
    virtual ~svcGeneradorTropas() = default;

    /// Queues the battalion of that definition in the military building when it may be made and paid;
    /// false when refused.
    virtual bool Encargar(uint32_t /*uIDJugador*/, uint32_t /*uIDEdificio*/, uint32_t /*uIdx*/,
                          bool /*bInmediato*/)
    {
        return false;
    }
};

// svcGeneradorConstrucciones: the players' building queue, as far as the rule applier uses it; the queue
// itself is built with the production queues.
#pragma once

#include <cstdint>

class svcGeneradorConstrucciones
{
public:
    virtual ~svcGeneradorConstrucciones() = default;

    /// Adds the building to those the player may build.
    virtual void HabilitarConstruccion(uint32_t /*uIDJugador*/, uint32_t /*uIdxConstruccion*/) {}
    /// Orders the building in the province; with the flag set it stands at once.
    virtual void Construir(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/, uint32_t /*uIdxConstruccion*/,
                           bool /*bInmediato*/)
    {
    }
    /// The player's pending construction in the province is that building.
    virtual bool IsConstruccionPendiente(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/,
                                         uint32_t /*uIdxConstruccion*/) const
    {
        return false;
    }
    /// Cancels that pending construction, if any, refunding its cost.
    virtual void CancelarConstruccion(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/,
                                      uint32_t /*uIdxConstruccion*/)
    {
    }
};

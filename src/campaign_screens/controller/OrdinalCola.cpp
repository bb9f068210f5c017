// The queue position of a dialog's cancellation as the queue service counts it.
#include "campaign_screens/controller/OrdinalCola.h"

#include "platform/Safeguards.h"

std::optional<uint32_t> OrdinalEnCola(const std::vector<SEntradaCola>& cola, uint32_t uIDJugador, uint32_t uIdx,
                                      uint32_t uPosicion)
{
    if (uPosicion >= cola.size())
        return std::nullopt;
    const SEntradaCola& entrada = cola[uPosicion];
    if (entrada.uIDJugador != uIDJugador || entrada.uIdx != uIdx)
        return std::nullopt;
    uint32_t n = 0;
    for (uint32_t i = 0; i < uPosicion; ++i)
        if (cola[i].uIDJugador == uIDJugador && cola[i].uIdx == uIdx)
            ++n;
    return n;
}

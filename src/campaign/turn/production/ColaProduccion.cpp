// The production queues' shared list operations.
#include "campaign/turn/production/ColaProduccion.h"

#include <iterator>

// Builds, finds, counts and removes entries in a list that mixes several players' orders, leaving
// payment and progress to the callers. A new entry starts unpaid, with bEnEspera true, and
// QuitarProduccion later reads that same flag to tell its caller whether a refund is due. Searches
// run from the front, so list order decides which entry counts as a player's current one.
sProduccion& EncolarProduccion(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion,
                               uint32_t uIdxConstruible, uint32_t uTurnos, uint32_t uExtra, int32_t iPosicion)
{
    sProduccion entrada;
    entrada.uIDJugador = uIDJugador;
    entrada.uIDUbicacion = uIDUbicacion;
    entrada.uIdxConstruible = uIdxConstruible;
    entrada.uTurnos = uTurnos;
    entrada.uExtraParam = uExtra;
    entrada.bEnEspera = true;
    entrada.bProdPausada = false;
    const size_t uCount = cola.size();
    auto donde = cola.end();
    if (iPosicion != -1 && uCount > 0)
    {
        // Negatives are tested before the casts, since -2 as size_t would be huge and land in the
        // last branch. With three entries, 1 inserts before the second, 3 matches no branch and
        // appends, and 5 inserts before the third.
        if (iPosicion < 0)
            donde = cola.begin();
        else if (static_cast<size_t>(iPosicion) < uCount)
            donde = std::next(cola.begin(), iPosicion);
        else if (static_cast<size_t>(iPosicion) > uCount)
            donde = std::prev(cola.end());
    }
    return *cola.insert(donde, entrada);
}

sProduccion* EntradaJugador(TColaProduccion& cola, uint32_t uIDJugador)
{
    for (sProduccion& entrada : cola)
        if (entrada.uIDJugador == uIDJugador)
            return &entrada;
    return nullptr;
}

const sProduccion* EntradaJugador(const TColaProduccion& cola, uint32_t uIDJugador)
{
    for (const sProduccion& entrada : cola)
        if (entrada.uIDJugador == uIDJugador)
            return &entrada;
    return nullptr;
}

bool QuitarProduccion(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdxConstruible,
                      uint32_t n, bool& bPagada)
{
    bPagada = false;
    uint32_t i = 0;
    for (auto it = cola.begin(); it != cola.end(); ++it)
    {
        if (it->uIDJugador != uIDJugador || it->uIDUbicacion != uIDUbicacion || it->uIdxConstruible != uIdxConstruible)
            continue;
        if (i++ == n)
        {
            // Read before the erase, which destroys the entry.
            bPagada = !it->bEnEspera;
            cola.erase(it);
            return true;
        }
    }
    return false;
}

uint32_t PosicionProduccion(const TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIdxConstruible)
{
    uint32_t uAntes = 0;
    for (const sProduccion& entrada : cola)
    {
        if (entrada.uIDJugador != uIDJugador)
            continue;
        if (entrada.uIdxConstruible == uIdxConstruible)
            return uAntes;
        ++uAntes;
    }
    // No real position can equal the count, so it marks a missing entry.
    return static_cast<uint32_t>(cola.size());
}

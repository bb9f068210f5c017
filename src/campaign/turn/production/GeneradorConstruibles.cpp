// The production queues' shared list questions, cancellations of whole lists, and bookings on the player
// objects.
#include "campaign/turn/production/GeneradorConstruibles.h"

#include "campaign/state/Riquezas.h"
#include "campaign/turn/production/ColaProduccion.h"

#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"

// Runs the part of production that does not depend on what is built: reading a location's list,
// queueing, charging, refunding and emptying it. The concrete queue supplies the list through Cola
// and the price, turns and progress through GetCoste, TurnosDef and Procesar. Encolar and
// QuitarOrden hand over to Procesar, so a new first entry can be charged at once, and the bookings
// end on the player object as expense or income.
void svcGeneradorConstruibles::CancelarEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion)
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    // Each pass takes one entry out; one that stays (a foreign location in a loaded list) ends the loop.
    for (size_t uAntes = pCola != nullptr ? pCola->size() + 1 : 0; pCola != nullptr && pCola->size() < uAntes;)
    {
        const sProduccion* pEntrada = EntradaJugador(*pCola, uIDJugador);
        if (pEntrada == nullptr)
            return;
        // Starting at size plus one lets the first pass run. With 3 entries the test is 3 < 4,
        // then 2 < 3 after a removal; if nothing was removed it is 3 < 3 and the loop stops.
        uAntes = pCola->size();
        // The removal may get the player's next entry charged; the following pass cancels that one
        // too and refunds it.
        Cancelar(uIDJugador, uIDUbicacion, pEntrada->uIdxConstruible, 0);
    }
}

// Empties the list for all players by cancelling the front entry in its owner's name, so a refund
// goes to the player who ordered it. It stops, like CancelarEnUbicacion, when a pass removes
// nothing.
void svcGeneradorConstruibles::VaciarUbicacion(uint32_t uIDUbicacion)
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    for (size_t uAntes = pCola != nullptr ? pCola->size() + 1 : 0; pCola != nullptr && pCola->size() < uAntes;)
    {
        if (pCola->empty())
            return;
        const sProduccion primera = pCola->front();
        uAntes = pCola->size();
        Cancelar(primera.uIDJugador, uIDUbicacion, primera.uIdxConstruible, 0);
    }
}

// Index and turns left of the player's first entry; a pair of zeros means no list or no entry, so
// index 0 is read as nothing in production.
std::pair<uint32_t, uint32_t> svcGeneradorConstruibles::GetProduccionActual(uint32_t uIDJugador,
                                                                            uint32_t uIDUbicacion) const
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    const sProduccion* pEntrada = pCola != nullptr ? EntradaJugador(*pCola, uIDJugador) : nullptr;
    return pEntrada != nullptr ? std::make_pair(pEntrada->uIdxConstruible, pEntrada->uTurnos)
                               : std::make_pair(0u, 0u);
}

// Returns 0 when the location has no list, the same value as for a first entry.
uint32_t svcGeneradorConstruibles::GetPosicion(uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx) const
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    return pCola != nullptr ? PosicionProduccion(*pCola, uIDJugador, uIdx) : 0;
}

const sProduccion* svcGeneradorConstruibles::GetPrimeraEntrada(uint32_t uIDUbicacion) const
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    return pCola != nullptr && !pCola->empty() ? &pCola->front() : nullptr;
}

// Finds the entry by address, which works because list nodes do not move. An entry no longer in
// the list gives null, as the last one does, and each step searches from the front again.
const sProduccion* svcGeneradorConstruibles::GetSiguienteEntrada(uint32_t uIDUbicacion,
                                                                 const sProduccion* pEntrada) const
{
    const TColaProduccion* pCola = Cola(uIDUbicacion);
    if (pCola == nullptr)
        return nullptr;
    for (auto it = pCola->begin(); it != pCola->end(); ++it)
        if (&*it == pEntrada)
            return ++it != pCola->end() ? &*it : nullptr;
    return nullptr;
}

// Appends in list order without clearing idxs first.
void svcGeneradorConstruibles::GetIdxsEnUbicacion(uint32_t uIDJugador, uint32_t uIDUbicacion,
                                                  std::vector<uint32_t>& idxs) const
{
    if (const TColaProduccion* pCola = Cola(uIDUbicacion))
        for (const sProduccion& entrada : *pCola)
            if (entrada.uIDJugador == uIDJugador)
                idxs.push_back(entrada.uIdxConstruible);
}

float svcGeneradorConstruibles::GetFraccionCompletada(uint32_t uIDJugador, uint32_t uIDUbicacion) const
{
    const auto [uIdx, uTurnos] = GetProduccionActual(uIDJugador, uIDUbicacion);
    const uint32_t uTotal = uIdx != 0 ? TurnosDef(uIdx) : 0;
    // Avoids a division by zero and an unsigned wrap when more turns are left than the definition
    // has. With 4 turns in total and 1 left the result is 3 / 4 = 0.75.
    if (uTotal == 0 || uTurnos > uTotal)
        return 0.0f;
    return static_cast<float>(uTotal - uTurnos) / static_cast<float>(uTotal);
}

sRiquezas svcGeneradorConstruibles::GetCoste(uint32_t /*uIDJugador*/, uint32_t /*uIdx*/) const
{
    return sRiquezas();
}

bool svcGeneradorConstruibles::Encolar(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdx,
                                       uint32_t uMax)
{
    // The limit counts the entries of all players in the list, and a limit of 0 refuses every
    // order.
    if (cola.size() >= uMax)
        return false;
    const sProduccion& entrada = EncolarProduccion(cola, uIDJugador, uIDUbicacion, uIdx, TurnosDef(uIdx), 0);
    // Only when the new entry is the player's first is it processed now; behind another one it
    // waits unpaid.
    if (EntradaJugador(cola, uIDJugador) == &entrada)
        Procesar(uIDUbicacion, uIDJugador, false);
    return true;
}

void svcGeneradorConstruibles::QuitarOrden(const svcGestorJugadores* pJugadores, uint32_t uIDJugador,
                                           uint32_t uIDUbicacion, uint32_t uIdx, uint32_t n, uint32_t uTipoDevolucion)
{
    TColaProduccion* pCola = Cola(uIDUbicacion);
    bool bPagada = false;
    if (pCola == nullptr || !QuitarProduccion(*pCola, uIDJugador, uIDUbicacion, uIdx, n, bPagada))
        return;
    // Refunded at today's price, as the entry does not store what was paid. This comes before
    // Procesar, so the returned riches can help pay for the next entry.
    if (bPagada)
        Devolver(pJugadores, uIDJugador, GetCoste(uIDJugador, uIdx), uTipoDevolucion);
    if (!pCola->empty())
        Procesar(uIDUbicacion, uIDJugador, false);
}

// Charges an entry at most once: bEnEspera is cleared after the booking and later calls return at
// the top. When the stock falls short the entry stays unpaid, and a later call tries again at the
// price of that moment.
void svcGeneradorConstruibles::PagarEntrada(const svcGestorJugadores* pJugadores, sProduccion& entrada,
                                            uint32_t uTipoPago)
{
    if (!entrada.bEnEspera)
        return;
    const sRiquezas coste = GetCoste(entrada.uIDJugador, entrada.uIdxConstruible);
    if (!PuedePagar(entrada.uIDJugador, coste))
        return;
    Pagar(pJugadores, entrada.uIDJugador, coste, uTipoPago);
    entrada.bEnEspera = false;
}

/// Removes that entry of the list; nothing when it is not in it.
void svcGeneradorConstruibles::QuitarEntrada(TColaProduccion& cola, const sProduccion* pEntrada)
{
    for (auto it = cola.begin(); it != cola.end(); ++it)
        if (&*it == pEntrada)
        {
            cola.erase(it);
            return;
        }
}

// Walks the players by index until a null marks the end; an unknown id gives null, and Pagar and
// Devolver then book nothing.
CJugador* svcGeneradorConstruibles::ObjetoJugador(const svcGestorJugadores* pJugadores, uint32_t uIDJugador)
{
    for (size_t i = 0; pJugadores != nullptr && pJugadores->GetJugadorAt(i) != nullptr; ++i)
        if (CJugador* p = pJugadores->GetJugadorAt(i); p->GetIDJugador() == uIDJugador)
            return p;
    return nullptr;
}

void svcGeneradorConstruibles::Pagar(const svcGestorJugadores* pJugadores, uint32_t uIDJugador,
                                     const sRiquezas& coste, uint32_t uTipo)
{
    if (CJugador* p = ObjetoJugador(pJugadores, uIDJugador))
        p->AddGasto(coste, uTipo);
}

void svcGeneradorConstruibles::Devolver(const svcGestorJugadores* pJugadores, uint32_t uIDJugador,
                                        const sRiquezas& coste, uint32_t uTipo)
{
    if (CJugador* p = ObjetoJugador(pJugadores, uIDJugador))
        p->AddIngreso(coste, uTipo);
}

#include "platform/Safeguards.h"

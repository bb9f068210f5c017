// The list operations the four production queues share: placing an entry, finding a player's entry, and
// taking one out for a cancellation. A list may hold the entries of several players; a player's entry is
// the first one it owns.
#pragma once

#include "campaign/state/records/MapRecords.h"

#include <cstdint>
#include <list>

using TColaProduccion = std::list<sProduccion>;

/// A new unpaid entry. Position -1 appends; p below the count goes before the entry at p (any other negative
/// p puts it first); p equal to the count appends; p above the count goes before the last entry.
sProduccion& EncolarProduccion(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion,
                               uint32_t uIdxConstruible, uint32_t uTurnos, uint32_t uExtra, int32_t iPosicion = -1);
/// The player's entry: the first it owns; null when none.
sProduccion* EntradaJugador(TColaProduccion& cola, uint32_t uIDJugador);
const sProduccion* EntradaJugador(const TColaProduccion& cola, uint32_t uIDJugador);
/// Removes the player's n-th entry (from 0) of that location and definition; false when there is none.
/// bPagada tells whether it had been paid.
bool QuitarProduccion(TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdxConstruible,
                      uint32_t n, bool& bPagada);
/// How many of the player's entries come before its entry of that definition; the list's count when none.
uint32_t PosicionProduccion(const TColaProduccion& cola, uint32_t uIDJugador, uint32_t uIdxConstruible);

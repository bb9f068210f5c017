// Turning the place a production dialog shows an order at into the queue service's way of naming it: the
// how-manieth of the player's orders of that definition it is.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

struct SEntradaCola
{
    uint32_t uIDJugador = 0;
    uint32_t uIdx = 0;
};

/// n (from 0) among the player's entries of the definition for the entry at the queue position (0 the
/// first entry); none when that entry is not the player's order of that definition (a stale click).
std::optional<uint32_t> OrdinalEnCola(const std::vector<SEntradaCola>& cola, uint32_t uIDJugador, uint32_t uIdx,
                                      uint32_t uPosicion);

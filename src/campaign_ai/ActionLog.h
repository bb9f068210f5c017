// The decision log of the computer players: one line per finished action step, one per order a minister
// refused and one at the end of each turn, written to the game's log. Lines hold definition keys and
// identifiers only, so that one set-up always writes the same lines.
#pragma once

#include <cstdint>
#include <string>

class svcGestorJugadores;
class svcIdxDefsConverter;

/// The player's definition key ("JUG_FRANCIA"...); the identifier when it has none.
std::string ClaveJugador(uint32_t uIDJugador, const svcGestorJugadores* pJugadores,
                         const svcIdxDefsConverter* pConverter);
/// "ai T<turn> <player key>".
std::string AIDecisionPrefix(uint32_t uTurno, uint32_t uIDJugador, const svcGestorJugadores* pJugadores,
                             const svcIdxDefsConverter* pConverter);
/// The script's constant of the minister ("MINISTER_MILITAR"...); the number for any other.
std::string NombreMinistro(int32_t iMinistro);
/// The constant of the diplomatic message kind ("MD_DECLARACIONGUERRA"...); the number for another kind.
std::string NombreTipoMensaje(int32_t iTipo);
/// The constant of the action kind ("TA_ATACAR"...); the number for an unknown kind.
std::string NombreTipoAccion(int32_t iTipo);
/// The constant of the order kind ("TO_FORMAR_BATALLON"...); the number for an unknown kind.
std::string NombreTipoOrden(int32_t iTipo);

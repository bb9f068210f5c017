// The five great powers as the news and graph pages tell them apart: player definition, check box, filter
// bit and explanatory control; and what the local player may know of another player.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CUIC_GestorCheckBox;
class svcGestorJugadores;

struct SImperio
{
    const char* pszDefJugador;
    uint32_t uCheckBox;
    uint32_t uBit;
    uint32_t uExplicacion;
};

/// France, Great Britain, Russia, Austria, Prussia, in this order.
extern const SImperio kImperios[5];

/// The empire of a player definition; null for any other player.
const SImperio* ImperioDeDef(const StrHandle& hDef);
const SImperio* ImperioDeCheckBox(uint32_t uCheckBox);
/// The player of a definition among the service's players; 0 when none.
uint32_t JugadorDeDef(const svcGestorJugadores* pJugadores, const char* pszDef);
/// The local player knows the other when the other's country is in its scope of kind 1, or they are one.
bool ConoceJugador(const svcGestorJugadores* pJugadores, uint32_t uIDLocal, uint32_t uIDOtro);

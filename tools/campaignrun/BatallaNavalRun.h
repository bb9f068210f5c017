// campaignrun's hand in a naval battle fought from the campaign: the local human's fleet given to the
// computer, the battle's windows answered as a user who lets the battle run its course would answer them,
// and a battle of two computer players closed once it is decided, as the one watching it would close it.
#pragma once

class CAIJugadorNavalHumano;
class CEstadoJuego;
class CProcTree;

/// The local human's naval player of the naval battle running; null when none runs or the human has no side.
CAIJugadorNavalHumano* JugadorNavalHumano(const CProcTree& arbol);

/// The fleet director takes the local human's ships, as it takes a computer player's; false when no naval
/// battle with a director runs or the local human has no side in it.
bool CederFlotaHumana(const CProcTree& arbol, const CEstadoJuego& estado);

/// After each step of a naval battle: a battle without a human is closed once both players have heard the
/// winner; with bHumano (no events of the human drive the battle) the human's start window is accepted and
/// its fleet given to the computer, and its verdict closed.
void AcompanarBatallaNaval(const CProcTree& arbol, const CEstadoJuego& estado, bool bHumano);

// campaignrun's diplomatic orders, read from the same orders file as the military ones (OrdenesMilitares.h).
// Players are named by their definition identifiers (JUG_FRANCIA):
//
//   message KIND SENDER RECEIVER [TURNS] [accept|reject]   a message of that kind (0 to 10), composed
//                                                          (its text printed as "text LINE TEXT"),
//                                                          answered (accepted unless it says reject), then
//                                                          applied
//   declare-war A B                                        A declares war on B as a computer player does:
//                                                          at once, on B or the first of B's partners at
//                                                          peace with A, and B's partners join
//   marry A B                                              the two players' chosen heirs are promised
//   claim QUEST PLAYER [UNIT...]                           a quest claim (OrdenesQuests.h)
#pragma once

#include "OrdenesMilitares.h"

#include <string>
#include <vector>

class CEstadoJuego;
class svcCompositorMsgDiplomaticos;
class svcGestorDiplomacia;
class svcGestorHerederos;

/// The word starts a diplomatic order.
bool EsOrdenDiplomatica(const std::string& sPalabra);

/// The diplomatic orders of the file, with their lines; false with a "file:line: message" complaint for an
/// unreadable file or a wrong count or form of arguments.
bool LeerOrdenesDiplomaticas(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes,
                             std::string& sError);

/// Applies one order, printing "order LINE WORD ok" or "order LINE WORD refused"; false with a
/// "file:line: message" complaint when it names a player the campaign does not hold.
bool AplicarOrdenDiplomatica(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorDiplomacia& diplomacia,
                             svcGestorHerederos* pHerederos, const svcCompositorMsgDiplomaticos* pCompositor,
                             const CEstadoJuego& estado, std::string& sError);

/// The printed name of a diplomatic state: war, truce, peace, alliance or universal-peace; "?" for others.
const char* NombreEstadoDiplomatico(int32_t estado);

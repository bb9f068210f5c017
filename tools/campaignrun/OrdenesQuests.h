// campaignrun's quest order, read with the diplomatic orders (OrdenesDiplomaticas.h):
//
//   claim QUEST PLAYER [UNIT...]    the player claims the quest (its definition identifier, such as
//                                   QUEST_ALIANZA_SAJONA) handing over the battalions and ships named by
//                                   identifier; prints "order LINE claim ok|refused" and, when won,
//                                   "quest QUEST won PLAYER "TEXT"" with the claim's text
#pragma once

#include "OrdenesMilitares.h"

#include <string>

class CEstadoJuego;
class svcGestorQuests;

/// Applies a claim; false with a "file:line: message" complaint when it names a quest, player or unit the
/// campaign does not hold.
bool AplicarOrdenQuest(const std::string& sFichero, const SOrdenMilitar& orden, svcGestorQuests* pQuests,
                       const CEstadoJuego& estado, std::string& sError);

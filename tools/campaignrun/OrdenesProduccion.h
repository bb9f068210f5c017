// campaignrun's production orders, in the same file as the military and diplomatic ones. Each line names
// the turn and the player; it is given once that player's turn of that turn has opened:
//
//   TURN PLAYER research TECHNOLOGY
//   TURN PLAYER troop BUILDING TROOP          BUILDING: a building identifier, or the province where the
//   TURN PLAYER ship BUILDING SHIP            player's first barracks (or port) stands
//   TURN PLAYER building PROVINCE BUILDING
//   TURN PLAYER cancel research|troop|ship|building ...   the same arguments; the first such order goes
//
// Definitions go by their identifiers (troops and ships in the player's country's version).
#pragma once

#include "OrdenesMilitares.h"

#include <cstdint>
#include <string>
#include <vector>

class CCampaignDefs;
class CEstadoJuego;
class CLogicaGestionBaseProc;
struct sNotificacion;

/// A line whose first word is a number is a production order.
bool EsOrdenProduccion(const std::vector<std::string>& palabras);

/// False with a "file:line: message" complaint for an unreadable file or a malformed production line; other
/// lines are left to their readers. uTurno of each order is its first word.
bool LeerOrdenesProduccion(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes, std::string& sError);

/// The player whose turn is open and the turn, as last seen.
struct STurnoJugadorVisto
{
    uint32_t uTurno = 0;
    uint32_t uIDJugador = 0;
    bool bJugadoresComprobados = false; ///< every order's player was found in the campaign
};

/// When a player's turn has opened since it was last seen, gives that player's orders of the turn in line
/// order, printing "order LINE WORD ok|refused" for each; false at the first naming something the campaign
/// does not hold, with a "file:line: message" complaint. The first call checks every order's player.
bool ProduccionSiToca(const std::string& sFichero, const std::vector<SOrdenMilitar>& ordenes,
                      CLogicaGestionBaseProc& logica, const CCampaignDefs& defs, CEstadoJuego& estado,
                      STurnoJugadorVisto& visto, std::string& sError);

/// "notice T PLAYER KEY KIND \"TEXT\"", the key found from the notice's kind; the promotions, which share a
/// kind, by the new rank of the battalion they name.
void ImprimirAvisoConClave(const CEstadoJuego& estado, uint32_t uTurno, const char* pszJugador,
                           const sNotificacion& aviso);

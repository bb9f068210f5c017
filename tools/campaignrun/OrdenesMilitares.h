// campaignrun's military orders: a file of one order a line ('#' starts a comment), applied through the
// military service once the campaign has started. Groups are named by their names (or identifiers), units by
// identifier:
//
//   transfer army|fleet UNIT GROUP            a unit outside any group joins the group
//   move-unit army|fleet UNIT FROM TO         a unit passes from one group to another
//   exchange army|fleet GROUP1 UNIT1 GROUP2 UNIT2
//   merge BATTALION TARGET                    the battalion's men join the target battalion
//   dismiss battalion|ship UNIT
//   dissolve army|fleet GROUP
//   promote BATTALION                         a commander rises to its next rank, with its notice
//   join-fleets FLEET TARGET
//
// The diplomatic orders of the same file (OrdenesDiplomaticas.h) are left to their own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEstadoJuego;
class svcGestorMilitar;

struct SOrdenMilitar
{
    std::vector<std::string> palabras; ///< the order and its arguments
    uint32_t uLinea = 0;
};

/// False with a "file:line: message" complaint for an unreadable file, an unknown order or a wrong count of
/// arguments.
bool LeerOrdenesMilitares(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes,
                          std::string& sError);

/// Applies the orders in turn, printing "order LINE WORD ok" or "order LINE WORD refused" for each; false at
/// the first that names a group or unit the campaign does not hold, with a "file:line: message" complaint.
bool AplicarOrdenesMilitares(const std::string& sFichero, const std::vector<SOrdenMilitar>& ordenes,
                             svcGestorMilitar& militar, CEstadoJuego& estado, std::string& sError);

/// "army NAME PROVINCE battalions N" for every army, then "fleet NAME PROVINCE ships N" for every fleet.
void ImprimirAgrupaciones(const CEstadoJuego& estado);
/// "wealth PLAYER MONEY RAW FOOD POPULATION SCIENCE" for every player.
void ImprimirRiquezas(const CEstadoJuego& estado);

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
//   men BATTALION DELTA                       the battalion gains (or, negative, loses) men
//   join-fleets FLEET TARGET
//   attack ARMY ENEMY_ARMY                    the army stands in the enemy army's province (placed there by
//                                             the map service, however far) and their conflict is queued
//   march ARMY PROVINCE                       the army moves into the province (its identifier) as a player
//                                             moves it on the map, if the map allows
//   turn N                                    the orders after it wait for turn N (1 or more) to open
//
// Orders are applied once their turn's first player's turn has opened (the first turn played for those
// before any "turn" line), so that what they change reaches that turn's history. The diplomatic orders of
// the same file (OrdenesDiplomaticas.h) are left to their own reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CEstadoJuego;
class svcGestorComercial;
class svcGestorMilitar;
class svcMapaGestion;

struct SOrdenMilitar
{
    std::vector<std::string> palabras; ///< the order and its arguments
    uint32_t uLinea = 0;
    uint32_t uTurno = 0; ///< the turn whose opening it waits for; 0 the first turn played
};

/// The lines of an orders file, each as its words without the comment ('#' onwards); false, with a
/// "file:0: no such file" complaint, when the file cannot be read.
bool LeerLineasOrdenes(const std::string& sFichero, std::vector<SOrdenMilitar>& lineas, std::string& sError);

/// A "turn N" line: true when the words are one, with uTurno set, or with sMotivo set when N is not a turn.
bool EsLineaTurno(const std::vector<std::string>& palabras, uint32_t& uTurno, std::string& sMotivo);

/// False with a "file:line: message" complaint for an unreadable file, an unknown order or a wrong count of
/// arguments.
bool LeerOrdenesMilitares(const std::string& sFichero, std::vector<SOrdenMilitar>& ordenes,
                          std::string& sError);

/// Applies the orders in turn, printing "order LINE WORD ok" or "order LINE WORD refused" for each; false at
/// the first that names a group or unit the campaign does not hold, with a "file:line: message" complaint.
/// "sail SHIP PORT" needs the trade service: without it the port is unknown; "march" is refused without the
/// map service.
bool AplicarOrdenesMilitares(const std::string& sFichero, const std::vector<SOrdenMilitar>& ordenes,
                             svcGestorMilitar& militar, CEstadoJuego& estado, std::string& sError,
                             svcGestorComercial* pComercial = nullptr, svcMapaGestion* pMapa = nullptr);

/// "army NAME PROVINCE battalions N" for every army, then "fleet NAME PROVINCE ships N" for every fleet.
void ImprimirAgrupaciones(const CEstadoJuego& estado);
/// "ship NAME of FLEET hull H sails S crew C" for every ship of the fleets in the province, each state the
/// fraction of the ship's whole left.
void ImprimirBarcosEn(const CEstadoJuego& estado, uint32_t uIDProvincia);
/// "wealth PLAYER MONEY RAW FOOD POPULATION SCIENCE" for every player.
void ImprimirRiquezas(const CEstadoJuego& estado);

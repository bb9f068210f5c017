// BuildNewCampaign: the initial state of a new campaign, built in the campaign state from the definitions
// its services hold: provinces, countries, players with their kinds and starting forces, one side per
// player definition, the relation matrix and the quests.
#pragma once

#include "campaign/defs/JugadorDefs.h"
#include "campaign/state/EstadoJuego.h"

#include <cstdint>

/// Each step runs only while the earlier ones succeeded; false when one failed. The local human player
/// is the one whose country the start-up data names for a new single-player game; every other player is
/// a computer player.
bool BuildNewCampaign(CEstadoJuego& estado);

/// Why a battalion entry of a player definition cannot be raised (its troop or instance is missing); null
/// when it can.
const char* FaltaEnBatallonInicial(const CEstadoJuego::SServicios& servicios,
                                   const sDefJugador::sBatallon& entrada);
/// The entry's battalion for the player in the province, its troop instance applied; its identifier, or 0.
uint32_t CrearBatallonInicial(CEstadoJuego& estado, const sDefJugador::sBatallon& entrada,
                              uint32_t uIDProvincia, uint32_t uIDJugador);
/// The player's battalions kept in provinces outside armies, as its definition lists them; an entry that
/// cannot be raised is logged and skipped.
void CrearAcuartelados(CEstadoJuego& estado, const sDefJugador& def, uint32_t uIDJugador);

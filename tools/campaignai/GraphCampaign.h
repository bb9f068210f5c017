// campaignai graph SETUP PLAYER: one player's province graph in the campaign of a campaignrun set-up; graphs:
// every player's, written.
#pragma once

#include <cstdint>
#include <string>

/// Prints "graph built PATH" or "graph loaded PATH", the nodes (index, kind, province key), the edges and the
/// player's hop matrix over the land nodes, then each node's classification for the player. With a province
/// key, initialises and rebuilds the graph instead and prints that province's buckets; with a mask of 0 or
/// more, the player's situation items for that mask, or with bInforme the military report computed from that
/// situation. 0 done, 1 a game, campaign, player or province that is not there.
int GrafoDeCampana(const char* pszPrograma, const std::string& sSetup, const std::string& sJugador,
                   const std::string& sProvincia = std::string(), int64_t iMascara = -1,
                   bool bInforme = false);

/// campaignai graphs SETUP [--data FOLDER]: every player's province graph of the set-up's campaign built from
/// its map and written where the military minister reads it, an older file replaced; "graph written PATH
/// nodes N" a player. FOLDER is searched first, as campaignrun's --data. 0 done, 1 a game or campaign that
/// did not start or a file that could not be written.
int GrafosDeCampana(const char* pszPrograma, const std::string& sSetup, const std::string& sDatos);

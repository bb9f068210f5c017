// campaignrun --look PROVINCE: the camera brought close over a province at every turn, so that a picture
// shows that part of the map as a player zoomed in on it would see it.
#pragma once

#include <string>

class svcMapaGestion;

/// Moves the camera; false, with a line on stderr, when the province is not on the map.
bool MirarProvincia(const std::string& sProvincia, svcMapaGestion* pMapa);

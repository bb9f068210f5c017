// campaignrun --look PROVINCE: the camera brought close over a province at every turn, so that a picture
// shows that part of the map as a player zoomed in on it would see it; --far: the camera zoomed out as far
// as it goes at every turn, as a player looking at the whole map would have it.
#pragma once

#include <string>

class svcMapaGestion;

/// Both keep the camera within the map's bounds as the human's map controller sets them (a run of computer
/// players alone has none).
/// Moves the camera; false, with a line on stderr, when the province is not on the map.
bool MirarProvincia(const std::string& sProvincia, svcMapaGestion* pMapa);
/// Zooms the camera out; false, with a line on stderr, without a camera or a map.
bool AlejarCamara(svcMapaGestion* pMapa);

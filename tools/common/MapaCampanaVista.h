// The campaign map of a running game as the map screen shows it when a turn starts, for a picture: the
// live provinces, the map service, and the local player's view in mode 0 with one held capital selected.
#pragma once

#include <vector>

class CProcTree;
class CProvincia;
class svcMapaGestion;

/// The live provinces of the campaign's map, in the tree's order; empty before the map is built.
std::vector<CProvincia*> ProvinciasDelMapa(const CProcTree& arbol);
/// The campaign logic's map service; null outside the campaign.
svcMapaGestion* MapaDelJuego(const CProcTree& arbol);
/// The local player's view and map mode 0, then the first province whose capital stands on the map and
/// has a holder selected and the camera centred on its capital. The province selected; null when none.
CProvincia* PrepararVistaMapa(const CProcTree& arbol);

// campaignstate map: the map service built over a campaign, without a scene, and each live province printed
// with its kind, holder, group categories, garrison, capital, buildings and the places of its figures.
#pragma once

#include <iosfwd>

class CCampaignDefs;
class CEstadoJuego;
class svcMapaGestion;

/// One line per live province of the service, in its order: the places of the figures standing on the map,
/// the definitions' places for the others.
void PrintMapProvinces(const svcMapaGestion& mapa, const CEstadoJuego& estado, const CCampaignDefs& defs,
                       std::ostream& out);

/// One line per province in the service's order (sea provinces first); false, with a line on err, when the
/// service cannot build the provinces. Needs the string table.
bool PrintCampaignMap(CEstadoJuego& estado, const CCampaignDefs& defs, std::ostream& out, std::ostream& err);

// campaignrun --bars PROVINCE: the province's comparison chart shows three labelled bars, one of them held at
// the chart's limit, with the camera brought close over it, so that a picture shows the chart.
#pragma once

#include <string>

class svcMapaGestion;

/// Dresses the chart and moves the camera; false, with a line on stderr, when the province has no chart.
bool MostrarBarrasProvincia(const std::string& sProvincia, svcMapaGestion* pMapa);

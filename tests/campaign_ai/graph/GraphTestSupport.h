// A computer player's province graph over the generated grid, for the graph's tests.
#pragma once

#include "campaign_ai/graph/InfluenceGraph.h"
#include "campaign_ai/graph/MilitarRelaciones.h"
#include "support/FakeProvinceGrid.h"

#include <memory>

// Builds a graph whose map and player manager are the same fake grid. The four fields set here
// replace whatever the caller's services held in them, while its other services pass through
// untouched. The services are filled before the graph is constructed from them. The grid goes in
// by address, so it must outlive the graph.
inline std::unique_ptr<CAIGestion_InfluenceGraph> NuevoGrafo(CFakeProvinceGrid& mundo,
                                                              const CAIGestion_MilitarRelaciones* pRelaciones,
                                                              uint32_t uIDJugador,
                                                              const svcAIGestion_DatosConfiguracion* pConfiguracion = nullptr,
                                                              CAIGestion_InfluenceGraph::SServiciosInfluencia servicios = {})
{
    servicios.grafo.pMapaGestion = &mundo;
    servicios.grafo.pGestorJugadores = &mundo;
    servicios.pRelaciones = pRelaciones;
    servicios.pConfiguracion = pConfiguracion;
    auto pGrafo = std::make_unique<CAIGestion_InfluenceGraph>(servicios);
    pGrafo->SetIDJugador(uIDJugador);
    return pGrafo;
}

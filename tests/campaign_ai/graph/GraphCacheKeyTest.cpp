// The province graph's cache file is named by the definition key of its player, as the players service of a
// real campaign gives it, so every computer player keeps its own file.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "support/AICampaignFixture.h"
#include "support/FakeProvinceGrid.h"

#include <gtest/gtest.h>

namespace
{
class GraphCacheKeyTest : public CAICampaignFixture
{
};
} // namespace

TEST_F(GraphCacheKeyTest, TheCacheFileIsNamedByThePlayersDefinitionKey)
{
    CFakeProvinceGrid mapa(2, 1, false);
    CAIGestion_InfluenceGraph::SServiciosInfluencia servicios;
    servicios.grafo.pMapaGestion = &mapa;
    servicios.grafo.pGestorJugadores = m_pJugadores.get();
    CAIGestion_InfluenceGraph grafo(servicios);
    grafo.SetIDJugador(m_uFrancia);
    EXPECT_EQ(grafo.GetRutaCache("Game\\IA"), "Game\\IA/GraphJUG_FRANCIA.GRF");
    grafo.SetIDJugador(m_uSajonia);
    EXPECT_EQ(grafo.GetRutaCache("Game\\IA"), "Game\\IA/GraphJUG_SAJONIA.GRF");
    grafo.SetIDJugador(m_uPrusia + 1000);
    EXPECT_EQ(grafo.GetRutaCache("Game\\IA"), "Game\\IA/Graph.GRF") << "no player, no key";
}

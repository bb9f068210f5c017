// The route drawing: segments registered once per edge, hidden and unpickable when built, painted by the
// state of the routes as an observer may see them, shown and hidden, and released.
#include "campaign/world/comercio/GestorComercial.h"
#include "support/FakeCampaignEngine.h"
#include "support/FakeMundoComercio.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

namespace grafico_rutas_test
{
using enum TRutaComercial::EEstado;

/// Capitals 1 and 4 of player 1, 2 and 5 of player 2, 3 of player 3; edges 1-2, 1-3, 1-4, 2-5, 3-4, and 8-9
/// apart from them. Player 1 has a trade building in province 20. Ports 1 and 2 joined.
class CGraficoRutas : public ::testing::Test
{
protected:
    CGraficoRutas()
    {
        m.m_Jugadores = {1, 2, 3};
        m.Capital(1, 10, 100, 1);
        m.Capital(2, 20, 200, 2);
        m.Capital(3, 30, 300, 3);
        m.Capital(4, 40, 400, 1);
        m.Capital(5, 50, 500, 2);
        m.Capital(8, 80, 800, 3);
        m.Capital(9, 90, 900, 3);
        for (const auto& [a, b] : {std::pair{1u, 2u}, {1u, 3u}, {1u, 4u}, {2u, 5u}, {4u, 3u}, {8u, 9u}})
            m.Unir(RUTA_TERRESTRE, a, b);
        m.m_CapitalInicial = {{1, 1}, {2, 2}, {3, 3}};
        m.Puerto(1, 11, 100, 1, 91);
        m.Puerto(2, 21, 200, 2, 92);
        m.Unir(RUTA_MARITIMA, 1, 2);
        m.m_PuertosPropios = {{1, {1}}};
        m.Conoce(1, {10, 11, 20, 21, 30, 40, 50});
        m.m_Presencia.insert({1, 20});
        s.SetMundo(&m);
        svcGestorComercial::SServicios servicios;
        servicios.pEngine = &e;
        s.SetServicios(servicios);
    }
    const CFakeCampaignEngine::SObjeto& Dibujo() const { return e.m_Objetos.at(s.GetGraficoRutas()); }
    bool Seleccionables(bool bValor) const
    {
        for (const uint32_t u : s.GetTramosRutas())
            if (e.m_Volumenes.at(u).bSeleccionable != bValor)
                return false;
        return true;
    }

    SStringTableScope m_Strings;
    CFakeMundoComercio m;
    CFakeCampaignEngine e;
    svcGestorComercial s;
};

TEST_F(CGraficoRutas, BuildsOneHiddenUnpickableSegmentPerEdgeOfTheFirstComponent)
{
    e.m_TramosAusentes.insert("CAP_2-CAP_5");
    s.CrearGraficoRutas();
    ASSERT_NE(s.GetGraficoRutas(), 0u);
    EXPECT_EQ(Dibujo().uTipo, 29u);
    EXPECT_EQ(Dibujo().sModelo, "Game/GameModes/Gestion/Comercio/RutasComerciales/RutasComerciales.V3D");
    EXPECT_EQ(e.m_uTexturasRutas, 9u);
    EXPECT_FALSE(Dibujo().bVisible);
    // Four of the five land edges (the model lacks 2-5), none of 8-9, and the sea edge.
    ASSERT_EQ(s.GetTramosRutas().size(), 5u);
    EXPECT_TRUE(Seleccionables(false));
    std::multiset<uint32_t> tipos;
    for (const uint32_t u : s.GetTramosRutas())
        tipos.insert(e.m_Volumenes.at(u).uTipo);
    EXPECT_EQ(tipos, (std::multiset<uint32_t>{10, 10, 10, 10, 11}));
    EXPECT_EQ(e.m_Volumenes.at(s.GetTramosRutas().front()).uID, 1002u); // 1-2 carries its two indexes
}

TEST_F(CGraficoRutas, PaintsTheRoutesAsTheObserverSeesThem)
{
    s.CrearGraficoRutas();
    m.Conoce(3, {10, 20, 40});
    m.m_VenRutas.insert({3, 1});
    s.ActualizarGraficoRutas(1, 3);
    using T = CFakeCampaignEngine::STramo;
    auto tramo = [this](const char* psz) { return e.m_Tramos.at(psz); };
    auto igual = [](const T& a, const T& b) { return a.uEstado == b.uEstado && a.bVisible == b.bVisible; };
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_2"), T{5, true}));  // active
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_4"), T{1, true}));  // internal
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_3"), T{0, false})); // province 30 unknown to the observer
    EXPECT_TRUE(igual(tramo("PTO_1-PTO_2"), T{0, false}));

    // The player itself knows every end; a blocked route shows state 7.
    m.Guerra(1, 2);
    s.ActualizarGraficoRutas(1, 0);
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_2"), T{7, true}));
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_3"), T{0, true}));

    // An observer that may not see the player's routes changes nothing.
    m.Guerra(1, 3);
    m.m_VenRutas.clear();
    s.ActualizarGraficoRutas(1, 3);
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_2"), T{7, true}));
    EXPECT_TRUE(igual(tramo("CAP_1-CAP_3"), T{0, true}));
}

TEST_F(CGraficoRutas, StateTable)
{
    const std::pair<uint32_t, uint32_t> casos[] = {
        {RUTA_ACTIVA, 5}, {RUTA_ACTIVANDOSE, 0}, {RUTA_INTERNA, 1},     {RUTA_BLOQUEADA, 7},
        {RUTA_SIN_ENLACE, 7}, {RUTA_ABRIBLE, 0}, {RUTA_NO_DISPONIBLE, 0}};
    for (const auto& [uEstado, uGrafico] : casos)
        EXPECT_EQ(s.GetEstadoGrafico(TRutaComercial{1, 2, 1, 0, uEstado}), uGrafico) << uEstado;
}

TEST_F(CGraficoRutas, ShowHideAndRebuild)
{
    s.CrearGraficoRutas();
    s.MostrarRutas(1, 0);
    EXPECT_TRUE(Dibujo().bVisible);
    EXPECT_TRUE(Seleccionables(true));
    s.OcultarRutas();
    EXPECT_FALSE(Dibujo().bVisible);
    EXPECT_TRUE(Seleccionables(false));

    // A rebuilt drawing holds only its own picker entries.
    const std::vector<uint32_t> primeras = s.GetTramosRutas();
    s.CrearGraficoRutas();
    EXPECT_EQ(s.GetTramosRutas().size(), primeras.size());
    for (const uint32_t u : primeras)
        EXPECT_EQ(e.m_Volumenes.count(u), 0u);
    s.LiberarGraficoRutas();
    EXPECT_EQ(s.GetGraficoRutas(), 0u);
    EXPECT_TRUE(s.GetTramosRutas().empty());
    EXPECT_TRUE(e.m_Volumenes.empty());
    EXPECT_TRUE(e.m_Objetos.empty());
}
} // namespace grafico_rutas_test

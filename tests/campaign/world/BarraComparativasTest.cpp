// A province's comparison chart: built hidden with one bar and nine colours, its settings passed on, and
// nothing done by a chart whose model did not load.
#include "campaign/world/players/BarraComparativas.h"
#include "support/FakeCampaignEngine.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

namespace
{
TEST(BarraComparativas, BuildsTheChartHiddenWithOneBarAndNineColours)
{
    SStringTableScope textos;
    CFakeCampaignEngine e;
    CGestorBarraComparativas::SServicios servicios;
    servicios.pEngine = &e;
    CGestorBarraComparativas barras(servicios);
    // These are ASSERT checks because every lookup below uses at() on the fake's maps, which
    // throws when the object was never created.
    ASSERT_TRUE(barras.Init(7));
    ASSERT_TRUE(barras.IsInitOk());
    const uint32_t uObjeto = barras.GetObjeto();
    EXPECT_EQ(e.m_Objetos.at(uObjeto).uTipo, 27u);
    EXPECT_EQ(e.m_Objetos.at(uObjeto).sModelo, "Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraEstado.V3D");
    EXPECT_FALSE(e.m_Objetos.at(uObjeto).bVisible);
    EXPECT_EQ(e.m_Barras.at(uObjeto).uTexturas, 9u);
    EXPECT_EQ(e.m_Barras.at(uObjeto).uNum, 1u);

    // The count rises to 3 before the setters run, so the indexes 0, 1 and 2 used below all fall
    // inside the chart.
    barras.SetNumBarras(3);
    barras.SetValor(1, 56.7f);
    barras.SetTextoEntero(2, -42);
    barras.SetTexto(0, "");
    barras.SetColor(2, 8);
    barras.SetVisible(true);
    const CFakeCampaignEngine::SBarras& b = e.m_Barras.at(uObjeto);
    EXPECT_EQ(b.uNum, 3u);
    EXPECT_FLOAT_EQ(b.valores.at(1), 56.7f);
    EXPECT_EQ(b.textos.at(2), "-42");
    EXPECT_EQ(b.textos.at(0), "");
    EXPECT_EQ(b.colores.at(2), 8u);
    EXPECT_TRUE(e.m_Objetos.at(uObjeto).bVisible);

    // The number was saved in uObjeto earlier, so the scene can still be searched for the object
    // once the chart has let it go.
    barras.Release();
    EXPECT_EQ(e.m_Objetos.count(uObjeto), 0u);
    EXPECT_FALSE(barras.IsInitOk());
}

TEST(BarraComparativas, AChartWhoseModelFailedDoesNothing)
{
    SStringTableScope textos;
    CFakeCampaignEngine e;
    // The failure is keyed by the model's path, so this text must match the one checked in the
    // first test; otherwise the model would load and Init would succeed.
    e.m_FallosCarga["Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraEstado.V3D"] = true;
    CGestorBarraComparativas::SServicios servicios;
    servicios.pEngine = &e;
    CGestorBarraComparativas barras(servicios);
    EXPECT_FALSE(barras.Init(7));
    EXPECT_EQ(barras.GetObjeto(), 0u);
    EXPECT_TRUE(e.m_Objetos.empty()) << "the object goes back to the scene";
    barras.SetNumBarras(2);
    barras.SetValor(0, 10.0f);
    barras.SetVisible(true);
    // Having no entry and having an entry without values both count as nothing done. The empty()
    // test comes first because begin() of an empty map must not be dereferenced.
    EXPECT_TRUE(e.m_Barras.empty() || e.m_Barras.begin()->second.valores.empty());

    // Without an engine there is no chart, and no failure.
    CGestorBarraComparativas sinMotor(CGestorBarraComparativas::SServicios{});
    // Init's result alone does not prove that a chart exists: here it is true while IsInitOk is
    // false.
    EXPECT_TRUE(sinMotor.Init(7));
    EXPECT_FALSE(sinMotor.IsInitOk());
}
} // namespace

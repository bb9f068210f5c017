// A player's score on the sample campaign's world: its capital and home provinces, the capitals and
// countries of others it holds, its won quests and its places in the three rankings.
#include "RulesTestSupport.h"

#include "support/FakeCampaignWorld.h"
#include "support/SampleCampaign.h"

#include <functional>

namespace
{
// One power of two per term, so that a sum tells which terms counted.
constexpr const char* kPuntosPorTermino =
    ".PUNTOS_CONSERVAR_CAPITAL 1 .PUNTOS_CONSERVAR_PROVINCIAS 2\n"
    ".PUNTOS_DOMINAR_CAPITAL_IMPERIAL 4 .PUNTOS_DOMINAR_TERRITORIO_IMPERIAL 8\n"
    ".PUNTOS_DOMINAR_CAPITAL_NEUTRAL 16 .PUNTOS_DOMINAR_TERRITORIO_NEUTRAL 32\n"
    ".PUNTOS_QUEST_REALIZADO 64\n"
    ".PUNTOS_BANDERAS_CAPTURADAS [ .PRIMERO 1024 .SEGUNDO 2048 .TERCERO 4096 ]\n"
    ".PUNTOS_PODER_MILITAR [ .PRIMERO 8192 .SEGUNDO 16384 .TERCERO 32768 ]\n"
    ".PUNTOS_PODER_ECONOMICO [ .PRIMERO 65536 .SEGUNDO 131072 .TERCERO 262144 ]\n"
    ".TIPOS_VICTORIA [ ]\n";

// One row of the table below. The test body builds a new world for each row, so prepara states
// only how the row differs from the campaign's start, and no row depends on another.
struct SPuntuacionCase
{
    const char* pszName;
    const char* pszJugador;
    std::function<void(CFakeCampaignWorld&)> prepara;
    // Written in the table as a sum of terms, so a row shows which terms it expects. A term that
    // counts more than once is a product, as in 3 * 64 for three won quests.
    uint32_t uPuntos;
};

class PuntuacionJugadorTest : public RulesTest, public ::testing::WithParamInterface<SPuntuacionCase>
{
protected:
    CSampleCampaign m_Sample;
};

TEST_P(PuntuacionJugadorTest, AddsTheTermsThatHold)
{
    CFakeCampaignWorld world(m_Sample.m_Defs);
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    // The scoring text has to be in m_Textos before Init, which is where the evaluator gets its
    // rules.
    m_Textos[CEvaluadorReglas::FICHERO_PUNTUACIONES] = kPuntosPorTermino;
    ASSERT_TRUE(Init(evaluador, &world, &world, &world));
    // The change comes after Init, so the expected totals hold only if the evaluator reads the
    // world when the score is asked for, not once at initialisation.
    GetParam().prepara(world);
    EXPECT_EQ(evaluador.GetPuntuacionJugador(world.Jugador(GetParam().pszJugador)), GetParam().uPuntos);
}

// Rows that score the untouched world still need a callable: calling an empty std::function throws
// std::bad_function_call.
void SinCambios(CFakeCampaignWorld&) {}

// The lambda at the end makes pszName the last part of the test's name, so a new row needs a
// unique name of letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PuntuacionJugadorTest,
    ::testing::Values(
        SPuntuacionCase{"AtTheStart", "JUG_FRANCIA", SinCambios, 1 + 2},
        SPuntuacionCase{"AMinorCountryScoresNothing", "JUG_SAJONIA",
                        [](CFakeCampaignWorld& w) { w.m_QuestsGanados[w.Jugador("JUG_SAJONIA")] = 3; }, 0},
        SPuntuacionCase{"AnUnknownPlayerScoresNothing", "JUG_NADIE", SinCambios, 0},
        SPuntuacionCase{
            "LostAHomeProvinceButNotTheCapital", "JUG_FRANCIA",
            [](CFakeCampaignWorld& w) { w.Conquista(w.Jugador("JUG_AUSTRIA"), w.Provincia("PROVENZA")); }, 1},
        SPuntuacionCase{"LostTheCapital", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        { w.Conquista(w.Jugador("JUG_AUSTRIA"), w.Provincia("ILE_DE_FRANCE")); },
                        0},
        SPuntuacionCase{"HoldsAnotherPowersCapitalOnly", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        { w.Conquista(w.Jugador("JUG_FRANCIA"), w.Provincia("BAJA_AUSTRIA")); },
                        1 + 2 + 4},
        SPuntuacionCase{"HoldsTwoPowersAndTheMinorCountry", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        {
                            // Whole countries change hands, so capital and territory both count.
                            // The two powers give 2 * 4 + 2 * 8 = 24, JUG_SAJONIA gives 16 + 32 =
                            // 48 and home gives 3, which makes 75. Repeated terms carry into the
                            // next bit (2 * 4 is 8), so this total cannot be split back into terms
                            // by its bits alone.
                            w.ConquistaPais(w.Jugador("JUG_FRANCIA"), w.Jugador("JUG_AUSTRIA"));
                            w.ConquistaPais(w.Jugador("JUG_FRANCIA"), w.Jugador("JUG_PRUSIA"));
                            w.ConquistaPais(w.Jugador("JUG_FRANCIA"), w.Jugador("JUG_SAJONIA"));
                        },
                        1 + 2 + 2 * 4 + 2 * 8 + 16 + 32},
        SPuntuacionCase{"WonQuests", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w) { w.m_QuestsGanados[w.Jugador("JUG_FRANCIA")] = 3; },
                        1 + 2 + 3 * 64},
        SPuntuacionCase{"FirstInEveryRanking", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        {
                            const uint32_t uID = w.Jugador("JUG_FRANCIA");
                            // These maps hold a place in the ranking, counted from 1, and not an
                            // amount: 1 picks PRIMERO in the three lists.
                            w.m_Banderas[uID] = w.m_ValorMilitar[uID] = w.m_Riqueza[uID] = 1;
                        },
                        1 + 2 + 1024 + 8192 + 65536},
        SPuntuacionCase{"SecondAndThirdPlaces", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        {
                            const uint32_t uID = w.Jugador("JUG_FRANCIA");
                            // Places 3, 2 and 3 pick 4096, 16384 and 262144. The military place
                            // differs from the other two, so swapping it with either would change
                            // the sum.
                            w.m_Banderas[uID] = 3;
                            w.m_ValorMilitar[uID] = 2;
                            w.m_Riqueza[uID] = 3;
                        },
                        1 + 2 + 4096 + 16384 + 262144},
        SPuntuacionCase{"FourthInEveryRanking", "JUG_FRANCIA",
                        [](CFakeCampaignWorld& w)
                        {
                            const uint32_t uID = w.Jugador("JUG_FRANCIA");
                            // The lists give points to three places only, so a fourth adds 0 and
                            // just the home terms 1 + 2 remain.
                            w.m_Banderas[uID] = w.m_ValorMilitar[uID] = w.m_Riqueza[uID] = 4;
                        },
                        1 + 2}),
    [](const ::testing::TestParamInfo<SPuntuacionCase>& caso) { return std::string(caso.param.pszName); });
class PuntosTerminosTest : public RulesTest
{
protected:
    CSampleCampaign m_Sample;
};

TEST_F(PuntosTerminosTest, EachTermStandsAloneWithoutTheGreatPowerTest)
{
    CFakeCampaignWorld world(m_Sample.m_Defs);
    CEvaluadorReglas evaluador{CEvaluadorReglas::SServicios()};
    m_Textos[CEvaluadorReglas::FICHERO_PUNTUACIONES] = kPuntosPorTermino;
    ASSERT_TRUE(Init(evaluador, &world, &world, &world));
    const uint32_t uFrancia = world.Jugador("JUG_FRANCIA");
    const uint32_t uSajonia = world.Jugador("JUG_SAJONIA");
    // One power taken whole gives exactly one capital (4) and one territory (8) to the terms
    // checked below.
    world.ConquistaPais(uFrancia, world.Jugador("JUG_AUSTRIA"));
    world.m_Banderas[uFrancia] = 2;
    world.m_ValorMilitar[uFrancia] = 4;
    world.m_Riqueza[uFrancia] = 3;
    EXPECT_EQ(evaluador.GetPuntosConservarCapital(uFrancia), 1u);
    EXPECT_EQ(evaluador.GetPuntosConservarProvincias(uFrancia), 2u);
    EXPECT_EQ(evaluador.GetPuntosDominarCapitales(uFrancia), 4u);
    EXPECT_EQ(evaluador.GetPuntosDominarTerritorios(uFrancia), 8u);
    EXPECT_EQ(evaluador.GetPuntosBanderas(uFrancia), 2048u);
    EXPECT_EQ(evaluador.GetPuntosPoderMilitar(uFrancia), 0u) << "fourth place";
    EXPECT_EQ(evaluador.GetPuntosPoderEconomico(uFrancia), 262144u);

    world.m_QuestsGanados[uSajonia] = 2;
    EXPECT_EQ(evaluador.GetPuntosQuests(uSajonia), 128u);
    // The same player has a capital term of 1 and a total of 0, so the great power condition
    // belongs to GetPuntuacionJugador. Code that adds up the single terms itself has to apply that
    // condition too.
    EXPECT_EQ(evaluador.GetPuntosConservarCapital(uSajonia), 1u) << "a minor country has its terms";
    EXPECT_EQ(evaluador.GetPuntuacionJugador(uSajonia), 0u) << "but no score";
    // An ID that belongs to no player reads as 0 points, not as an error.
    EXPECT_EQ(evaluador.GetPuntosConservarCapital(9999), 0u);
    EXPECT_EQ(evaluador.GetPuntosDominarTerritorios(9999), 0u);
}
} // namespace

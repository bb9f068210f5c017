// The statistics mode on a small fake map: bars against the map's largest values and the owners' own
// totals, the four colourings with their thresholds and tables, the flashing owner, and clearing it all.
#include "MundoEstadisticasFalso.h"
#include "core/runtime/FourCC.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
using namespace estadisticas_falsas;

// Runs the statistics functions against a fake world that records colours, bars, flashing owners,
// legend and marked button. Each test places provinces and players, picks a statistic by its
// button ID and reads the records back. The current statistic, the last reference province and the
// flashing owner live in the fixture and carry over from one call to the next. Several checks
// depend on this, such as a refresh that repeats the earlier choice.
constexpr uint32_t kJugador = 1;

class EstadisticasMapaTest : public ::testing::Test
{
protected:
    void Seleccionar(uint32_t uBoton)
    {
        estadisticas_mapa::Seleccionar(m_Mundo, Estado(), Colores(), kJugador, uBoton);
    }
    // The struct refers to the three fixture fields and does not copy them, so what a call changes
    // is seen by the test and by the next call.
    SEstadoEstadisticas Estado() { return SEstadoEstadisticas{m_uActual, m_uUltima, m_uParpadeo}; }
    SColoresEstadisticas Colores() const
    {
        return SColoresEstadisticas{m_Amistad, m_Permisos, m_Proteccion, m_Sistemas};
    }

    CMundoFalso m_Mundo;
    // One colour for each hostility band. Entry 2 is 0 on purpose, so a hostility between 40 and
    // 60 takes the colour off and does not set one.
    std::vector<uint32_t> m_Amistad{0x10, 0x20, 0, 0x40, 0x50};
    // This table and the next hold two entries: first the colour for a player who has the permit
    // or the protection, then the one for a player who has not.
    std::vector<uint32_t> m_Permisos{0x100, 0x200};
    std::vector<uint32_t> m_Proteccion{0x1000, 0x2000};
    std::vector<uint32_t> m_Sistemas{1, 2, 3, 4, 5, 6, 7};
    uint32_t m_uActual = 0, m_uUltima = 0, m_uParpadeo = 0;
};

// The bounds are not alike: 20 and 40 still belong to the lower band, while 60 and 80 already
// start the next one. So 40.0 gives entry 1, 59.9 entry 2 and 60.0 entry 3, and values far above
// 80 stay in the last entry.
TEST_F(EstadisticasMapaTest, FriendshipColoursFollowTheHostilityThresholds)
{
    // Province 10 + i belongs to player 10 + i with the hostility of the row; a colour entry 0 removes it.
    const struct
    {
        float fHostilidad;
        uint32_t uColor;
    } casos[] = {{0.0f, 0x10},  {20.0f, 0x10}, {20.5f, 0x20}, {40.0f, 0x20}, {59.9f, 0},
                 {60.0f, 0x40}, {79.9f, 0x40}, {80.0f, 0x50}, {300.0f, 0x50}};
    m_Mundo.Provincia(1, SProvincia{kJugador});
    m_Mundo.Provincia(2, SProvincia{kJugador});
    SProvincia mar;
    // Player 10 has hostility 0 and his land province gets 0x10, so the 0 expected here can come
    // only from the province being sea.
    mar.uPropietario = 10;
    mar.bTierra = false;
    m_Mundo.Provincia(3, mar);
    for (uint32_t i = 0; i < std::size(casos); ++i)
    {
        m_Mundo.Provincia(10 + i, SProvincia{10 + i});
        m_Mundo.m_Hostilidad[10 + i] = casos[i].fHostilidad;
        // A colour from before, so that the 59.9 row proves its province was cleared and not
        // merely left alone.
        m_Mundo.m_Colores[10 + i] = 0xDEAD;
    }
    m_Mundo.m_uMostrada = 1;
    // Player 7 flashes both in the world and in the state, as after an earlier choice. The call
    // has to stop him before the owner of the shown province starts.
    m_Mundo.m_Parpadeo.insert(7);
    m_uParpadeo = 7;

    Seleccionar(FourCC("BEER"));
    for (uint32_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(m_Mundo.m_Colores[10 + i], casos[i].uColor) << "hostility " << casos[i].fHostilidad;
    EXPECT_EQ(m_Mundo.m_Colores.at(1), 0u) << "the reference player's own province is only cleared";
    EXPECT_EQ(m_Mundo.m_Colores.at(3), 0u) << "a sea province is never coloured";
    EXPECT_EQ(m_Mundo.m_Parpadeo, (std::set<uint32_t>{kJugador})) << "the shown province's owner flashes";
    EXPECT_EQ(m_uParpadeo, kJugador);
    EXPECT_EQ(m_uUltima, 1u);
    EXPECT_EQ(m_uActual, FourCC("BEER"));
    EXPECT_EQ(m_Mundo.m_uLeyenda, FourCC("LYER"));
    EXPECT_EQ(m_Mundo.m_uMostrada, 1u) << "a colouring keeps the province shown";
}

TEST_F(EstadisticasMapaTest, PermitProtectionAndPoliticalColourings)
{
    // The reference province is the last one selected when the contents show none.
    m_Mundo.Provincia(1, SProvincia{kJugador});
    m_Mundo.Provincia(2, SProvincia{2});
    m_Mundo.Provincia(3, SProvincia{3});
    m_Mundo.m_Permisos = {2};
    m_Mundo.m_Protecciones = {3};
    m_Mundo.m_Jugadores[kJugador].sNivel = "LTEXT_RAMA_IIID";
    m_Mundo.m_Jugadores[2].sNivel = "LTEXT_RAMA_I";
    m_Mundo.m_Jugadores[3].sNivel = "LTEXT_RAMA_IV";
    // No province is shown, so this one is the reference and its owner kJugador the player whose
    // permits and protections count. His own province stays 0 in those two colourings but is
    // coloured in the political one.
    m_uUltima = 1;
    const struct
    {
        uint32_t uBoton;
        uint32_t auColores[3];
    } casos[] = {{FourCC("BEPP"), {0, 0x100, 0x200}},
                 {FourCC("BPPM"), {0, 0x2000, 0x1000}},
                 {FourCC("BESP"), {7, 1, 0}}};
    for (const auto& caso : casos)
    {
        // Emptied for each case, so a colour found afterwards was written by this call.
        m_Mundo.m_Colores.clear();
        Seleccionar(caso.uBoton);
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m_Mundo.m_Colores.at(i + 1), caso.auColores[i])
                << FourCCToString(caso.uBoton) << " province " << i + 1;
    }
    EXPECT_EQ(m_Mundo.m_uMostrada, 0u) << "the political colouring clears the contents";
    EXPECT_TRUE(m_Mundo.m_Parpadeo.empty()) << "only the first three colourings flash";

    m_Mundo.m_Colores.clear();
    m_Mundo.m_uLeyenda = 99;
    Seleccionar(FourCC("XXXX"));
    EXPECT_EQ(m_Mundo.m_Colores, (std::map<uint32_t, uint32_t>{{1, 0}, {2, 0}, {3, 0}}))
        << "an unknown button only clears";
    EXPECT_EQ(m_Mundo.m_uLeyenda, 0u);
}

TEST_F(EstadisticasMapaTest, BarsScaleAgainstTheLargestValueOnTheMap)
{
    // Its owner holds 400 of each stock. Were they counted, the first bar of player 1 would be 50
    // / 400 = 12.5 instead of 25.
    SProvincia sinCapital{2};
    sinCapital.bCapital = false;
    m_Mundo.Provincia(1, SProvincia{kJugador});
    m_Mundo.Provincia(2, sinCapital);
    m_Mundo.Provincia(3, SProvincia{3}, false); // counts for the maxima only
    m_Mundo.m_Jugadores[kJugador] = SJugadorFalso{{50, 10, 0, -5}, 3.0f, 0, "", {}, {}};
    m_Mundo.m_Jugadores[2] = SJugadorFalso{{400, 400, 400, 400}, 90.0f, 0, "", {}, {}};
    m_Mundo.m_Jugadores[3] = SJugadorFalso{{200, 40, 0, 8}, 12.0f, 0, "", {}, {}};
    m_uUltima = 1;

    // The maxima are 200, 40, 0 and 8, from players 1 and 3. That gives 50 / 200 = 25 and 10 / 40
    // = 25 percent, 0 where the maximum is 0, and -5 / 8 = -62.5, as negative stocks keep their
    // sign.
    Seleccionar(FourCC("BEAR"));
    CBarrasGrabadas& barras = m_Mundo.Barras(1);
    EXPECT_TRUE(barras.m_bVisible);
    EXPECT_EQ(barras.m_uNum, 4u);
    EXPECT_EQ(barras.m_Valores, (std::map<uint32_t, float>{{0, 25.0f}, {1, 25.0f}, {2, 0.0f}, {3, -62.5f}}))
        << "the province without a capital adds nothing to the maxima; a maximum of 0 gives 0 percent";
    EXPECT_EQ(barras.m_Iconos, (std::map<uint32_t, uint32_t>{{0, 6}, {1, 5}, {2, 7}, {3, 4}}));
    EXPECT_TRUE(barras.m_Enteros.empty()) << "stocks show no raw value";
    EXPECT_FALSE(m_Mundo.Barras(2).m_bVisible);
    EXPECT_EQ(m_Mundo.Barras(2).m_uNum, 0u);
    EXPECT_EQ(m_Mundo.m_uMostrada, 0u);
    EXPECT_EQ(m_Mundo.m_uLeyenda, FourCC("LYBR"));

    // The same bars are reused and shrink from four to one. The score gives 3 / 12 = 25 percent.
    Seleccionar(FourCC("BEGI"));
    EXPECT_EQ(barras.m_uNum, 1u);
    EXPECT_FLOAT_EQ(barras.m_Valores.at(0), 25.0f);
    EXPECT_EQ(barras.m_Enteros.at(0), 3) << "the score shows its raw value";
    EXPECT_EQ(barras.m_Iconos.at(0), 2u);
}

// Each owner is measured against his own totals: 3 / 6 = 50 and 1 / 4 = 25 for player 1, 0 where
// the total is 0, and 9 / 10 = 90 for player 2. The quests give 2 / 8 = 25, where the largest
// count, 6, would have given 33.
TEST_F(EstadisticasMapaTest, OwnTotalsAndTheQuestCountReplaceTheMapMaxima)
{
    m_Mundo.Provincia(1, SProvincia{kJugador});
    m_Mundo.Provincia(2, SProvincia{2});
    SJugadorFalso& propio = m_Mundo.m_Jugadores[kJugador];
    propio = SJugadorFalso{{}, 0.0f, 2, "", {3, 1, 0}, {6, 4, 0}};
    m_Mundo.m_Jugadores[2] = SJugadorFalso{{}, 0.0f, 6, "", {9, 9, 9}, {10, 10, 10}};
    m_Mundo.m_uQuestsTotal = 8;
    m_uUltima = 1;

    Seleccionar(FourCC("BEDC"));
    EXPECT_EQ(m_Mundo.Barras(1).m_Valores, (std::map<uint32_t, float>{{0, 50.0f}, {1, 25.0f}, {2, 0.0f}}));
    EXPECT_EQ(m_Mundo.Barras(2).m_Valores, (std::map<uint32_t, float>{{0, 90.0f}, {1, 90.0f}, {2, 90.0f}}));
    EXPECT_EQ(m_Mundo.Barras(1).m_Iconos, (std::map<uint32_t, uint32_t>{{0, 1}, {1, 4}, {2, 2}}));

    Seleccionar(FourCC("BEQR"));
    EXPECT_FLOAT_EQ(m_Mundo.Barras(1).m_Valores.at(0), 25.0f) << "against every quest, not the map's largest";
    EXPECT_EQ(m_Mundo.Barras(2).m_Enteros.at(0), 6);
}

TEST_F(EstadisticasMapaTest, RefreshStartsWithStocksAndClearingTakesEverythingOff)
{
    m_Mundo.Provincia(1, SProvincia{kJugador});
    m_Mundo.Provincia(2, SProvincia{2});
    m_Mundo.m_Jugadores[kJugador].afRiquezas[0] = 10;
    m_Mundo.m_uCapital = 1;

    // With no statistic chosen yet, the refresh picks the stocks and marks their button too.
    estadisticas_mapa::Refrescar(m_Mundo, Estado(), Colores(), kJugador);
    EXPECT_EQ(m_Mundo.m_uMarcado, FourCC("BEAR"));
    EXPECT_EQ(m_uActual, FourCC("BEAR"));
    EXPECT_EQ(m_uUltima, 1u) << "the player's capital is the reference";
    EXPECT_TRUE(m_Mundo.Barras(1).m_bVisible);

    m_Mundo.m_Hostilidad[2] = 50.0f;
    m_Mundo.m_uMostrada = 1;
    Seleccionar(FourCC("BEER"));
    ASSERT_EQ(m_Mundo.m_Colores.at(2), 0u) << "entry 2 of the table is 0";
    m_Mundo.m_Hostilidad[2] = 10.0f;
    Seleccionar(FourCC("BEER"));
    ASSERT_EQ(m_Mundo.m_Colores.at(2), 0x10u);
    EXPECT_FALSE(m_Mundo.Barras(1).m_bVisible) << "the next statistic clears the bars";

    // Takes off colours, bars and flashing but keeps the chosen statistic, which is why the
    // refresh below brings the friendship colours back.
    estadisticas_mapa::LimpiarMapa(m_Mundo, Estado(), kJugador);
    EXPECT_EQ(m_Mundo.m_Colores, (std::map<uint32_t, uint32_t>{{1, 0}, {2, 0}}));
    EXPECT_TRUE(m_Mundo.m_Parpadeo.empty());
    EXPECT_EQ(m_uParpadeo, 0u);

    m_Mundo.m_uMarcado = 0;
    estadisticas_mapa::Refrescar(m_Mundo, Estado(), Colores(), kJugador);
    EXPECT_EQ(m_Mundo.m_uMarcado, 0u) << "a chosen statistic is applied again without touching the buttons";
    EXPECT_EQ(m_Mundo.m_Colores.at(2), 0x10u);
}
} // namespace

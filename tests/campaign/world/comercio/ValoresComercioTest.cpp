// The value of trade routes, their split between the route's player and the owners of its ends, and the
// income and friendship a campaign turn computes.
#include "campaign/world/comercio/GestorComercial.h"
#include "support/FakeMundoComercio.h"

#include <gtest/gtest.h>

namespace valores_comercio_test
{
using enum TRutaComercial::EEstado;

/// Capitals 1, 2, 3 of players 1, 2, 3 (provinces 10, 20, 30; countries 100, 200, 300 worth 100, 50 and 80
/// trade points; capital 2 of category factor 1.5), edges 1-2 and 2-3; player 1 has a trade building in
/// province 20. Ports 1 and 2 of players 1 and 2 (provinces 11, 21 of countries 100, 200), joined, with
/// player 1's active destination at port 2. Route level 2 (factor 0.75), 2 money per point, foreign shares
/// 10 % for player 2 and 20 % for player 3, sea routes worth 150 %.
class CValoresComercio : public ::testing::Test
{
protected:
    CValoresComercio()
    {
        m.m_Jugadores = {1, 2, 3};
        m.Capital(1, 10, 100, 1);
        m.Capital(2, 20, 200, 2);
        m.Capital(3, 30, 300, 3);
        m.Unir(RUTA_TERRESTRE, 1, 2);
        m.Unir(RUTA_TERRESTRE, 2, 3);
        m.m_CapitalInicial = {{1, 1}, {2, 2}, {3, 3}};
        m.Puerto(1, 11, 100, 1, 91);
        m.Puerto(2, 21, 200, 2, 92);
        m.Unir(RUTA_MARITIMA, 1, 2);
        m.m_PuertosPropios = {{1, {1}}, {2, {2}}};
        m.Destino(1, 2, 0);
        m.Conoce(1, {10, 11, 20, 21, 30});
        m.m_Presencia.insert({1, 20});
        m.m_ValorPais = {{100, 100}, {200, 50}, {300, 80}};
        m.m_Categoria[{RUTA_TERRESTRE, 2}] = 1.5f;
        m.m_uNivelRuta = 2;
        m.m_fValorPuntos = 2.0f;
        m.m_RutaAjena = {{2, 0.1f}, {3, 0.2f}};
        m.m_fBonusMar = 1.5f;
        s.SetMundo(&m);
    }

    CFakeMundoComercio m;
    svcGestorComercial s;
};

TEST_F(CValoresComercio, RouteValuesTruncateAfterEveryProduct)
{
    s.GetComercioInternacional(1); // the countries' trade values are those of the turn's computation
    // S = trunc(100 + 1.5 x 50) = 175.
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 1), 87);  // trunc(0.5 x 175)
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 2), 131); // trunc(131.25)
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 3), 175);
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 0), 131); // the level computed: 2
    // Sea: S = 150, W = trunc(112.5) = 112, then trunc(1.5 x 112).
    EXPECT_EQ(s.GetValorRutaMaritima(1, 1, 2, 2), 168);

    EXPECT_EQ(s.GetValorRutaMaritimaConstruible(1, 1, 2), 168) << "a route of level 2 is worth its level";

    m.m_uNivelRuta = 0;
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 0), 0);
    // A sea route a ship would open is worth the first level at least: W = trunc(0.5 x 150), x 1.5.
    EXPECT_EQ(s.GetValorRutaMaritima(1, 1, 2, 0), 0);
    EXPECT_EQ(s.GetValorRutaMaritimaConstruible(1, 1, 2), 112);
    m.m_fFactorJugador = 1.1f;
    EXPECT_EQ(s.GetValorRutaTerrestre(1, 1, 2, 2), 144); // trunc(1.1 x 131)
}

TEST_F(CValoresComercio, SplitsPayForeignOwnersAndBlockedRoutesOnlySmuggle)
{
    s.GetComercioInternacional(1);
    struct SCaso
    {
        const char* pszNombre;
        uint32_t uA, uB, uEstado;
        float fContrabando;
        uint32_t uDueno300;
        TRepartoRuta esperado;
    };
    const SCaso casos[] = {
        // X = 131: the player's own end pays nothing, player 2 takes trunc(131 x 0.1 x 2) = 26.
        {"one foreign end", 1, 2, RUTA_ACTIVA, 0.0f, 3, {1, 2, 100, 200, 262 - 26, 0, 26}},
        // X = trunc(0.75 x (75 + 80)) = 116: 23 to player 2, 46 to player 3.
        {"two foreign ends", 2, 3, RUTA_ACTIVA, 0.0f, 3, {2, 3, 200, 300, 232 - 46 - 23, 23, 46}},
        {"an end nobody holds pays nobody", 2, 3, RUTA_ACTIVA, 0.0f, 0, {2, 0, 200, 300, 232 - 23, 23, 0}},
        {"blocked without smuggling", 1, 2, RUTA_BLOQUEADA, 0.0f, 3, {1, 2, 100, 200, 0, 0, 0}},
        // trunc(trunc(0.5 x 131) x 2) and no shares.
        {"blocked with smuggling", 1, 2, RUTA_BLOQUEADA, 0.5f, 3, {1, 2, 100, 200, 130, 0, 0}},
        {"any other status earns nothing", 1, 2, RUTA_ABRIBLE, 0.5f, 3, {1, 2, 100, 200, 0, 0, 0}},
    };
    for (const SCaso& c : casos)
    {
        m.m_Bloqueada[{RUTA_TERRESTRE, 1}] = c.fContrabando;
        m.m_DuenoPais[300] = c.uDueno300;
        const TRepartoRuta r = s.RepartoRutaTerrestre(1, c.uA, c.uB, c.uEstado, 0);
        EXPECT_EQ(r.uIDJugadorOrigen, c.esperado.uIDJugadorOrigen) << c.pszNombre;
        EXPECT_EQ(r.uIDJugadorDestino, c.esperado.uIDJugadorDestino) << c.pszNombre;
        EXPECT_EQ(r.uIDPaisOrigen, c.esperado.uIDPaisOrigen) << c.pszNombre;
        EXPECT_EQ(r.uIDPaisDestino, c.esperado.uIDPaisDestino) << c.pszNombre;
        EXPECT_EQ(r.iIngreso, c.esperado.iIngreso) << c.pszNombre;
        EXPECT_EQ(r.iIngresoOrigen, c.esperado.iIngresoOrigen) << c.pszNombre;
        EXPECT_EQ(r.iIngresoDestino, c.esperado.iIngresoDestino) << c.pszNombre;
    }
    // Piracy is the sea's smuggling: trunc(trunc(0.5 x 168) x 2).
    m.m_Bloqueada[{RUTA_MARITIMA, 1}] = 0.5f;
    EXPECT_EQ(s.RepartoRutaMaritima(1, 1, 2, RUTA_BLOQUEADA, 0).iIngreso, 168);
}

TEST_F(CValoresComercio, TurnIncomeAndFriendship)
{
    // Land 1-2: 236 to player 1, 26 to player 2. Sea 1-2: X = 168, 33 to player 2, 336 - 33 to player 1.
    EXPECT_EQ(s.GetComercioInternacionalTerrestre(1).iDinero, 236);
    EXPECT_EQ(s.GetComercioInternacionalMaritimo(1).iDinero, 303);
    EXPECT_EQ(s.GetComercioInternacional(1).iDinero, 539);
    EXPECT_EQ(s.GetComercioInternacional(1).iComida, 0);
    EXPECT_EQ(s.GetComercioInternacional(2).iDinero, 59);
    EXPECT_EQ(s.GetComercioInternacionalMaritimo(2).iDinero, 33);
    EXPECT_EQ(s.GetComercioInternacional(3).iDinero, 0);
    EXPECT_EQ(s.GetComercioInternacional(9).iDinero, 0);

    // Player 2's country is reached by land and by sea: the double bonus.
    std::map<uint32_t, float> amistad;
    s.GetDatosAmistad(1, amistad);
    EXPECT_EQ(amistad, (std::map<uint32_t, float>{{2, 2.0f}}));

    // Only by land: the single bonus; a great power's home country: none.
    m.m_Destinos.clear();
    s.OnFinTurno();
    s.GetDatosAmistad(1, amistad);
    EXPECT_EQ(amistad, (std::map<uint32_t, float>{{2, 1.0f}}));
    m.m_Potencias.insert(200);
    s.OnFinTurno();
    s.GetDatosAmistad(1, amistad);
    EXPECT_TRUE(amistad.empty());
    m.m_Potencias.clear();
    m.Guerra(1, 2);
    s.OnFinTurno();
    s.GetDatosAmistad(1, amistad);
    EXPECT_TRUE(amistad.empty());
}

TEST_F(CValoresComercio, EliminatedPlayersEarnOnlyTheirShares)
{
    // Player 2 trades with player 1 too: 236 for itself, 26 for player 1.
    m.Conoce(2, {10, 20});
    m.m_Presencia.insert({2, 10});
    EXPECT_EQ(s.GetComercioInternacional(2).iDinero, 59 + 236);
    EXPECT_EQ(s.GetComercioInternacional(1).iDinero, 539 + 26);
    m.m_Eliminados.insert(2);
    s.OnFinTurno();
    EXPECT_EQ(s.GetComercioInternacional(2).iDinero, 59);
    EXPECT_EQ(s.GetComercioInternacional(1).iDinero, 539);
}

TEST_F(CValoresComercio, TheTurnStartDoesNotAddTheIncomeTwice)
{
    // A query after the end of a turn computes the tables; the next turn's start computes them anew.
    s.OnFinTurno();
    EXPECT_EQ(s.GetComercioInternacional(1).iDinero, 539);
    s.OnInicioTurno();
    EXPECT_EQ(s.GetComercioInternacional(1).iDinero, 539);
    EXPECT_TRUE(s.IsComercioCalculado());
    const uint32_t uLecturas = m.m_uLecturasValor;
    s.GetComercioInternacional(2);
    EXPECT_EQ(m.m_uLecturasValor, uLecturas) << "queries during the turn read the tables";
    s.OnFinTurno();
    EXPECT_FALSE(s.IsComercioCalculado());
}

TEST_F(CValoresComercio, RouteInformationHoldsEachRouteUnderBothOrders)
{
    s.GetComercioInternacional(1);
    svcGestorComercial::TTablaInfoRutas info;
    s.GetInfoRutasTerrestres(1, info);
    ASSERT_EQ(info.size(), 4u);
    const TInfoRutaComercial& ida = info.at({1, 2});
    const TInfoRutaComercial& vuelta = info.at({2, 1});
    EXPECT_EQ(ida.estado, RUTA_ACTIVA);
    EXPECT_EQ(ida.iIngreso, 236);
    EXPECT_EQ(ida.iValorMaximo, 175);
    EXPECT_EQ(ida.uIDJugadorDestino, 2u);
    EXPECT_EQ(ida.iIngresoDestino, 26);
    EXPECT_EQ(vuelta.iIngreso, ida.iIngreso);
    EXPECT_EQ(info.at({3, 2}).estado, RUTA_ABRIBLE);
    EXPECT_EQ(info.at({3, 2}).iIngreso, 0);

    std::map<std::pair<uint32_t, uint32_t>, uint32_t> estados;
    s.GetRutasMaritimas(1, estados);
    EXPECT_EQ(estados, (std::map<std::pair<uint32_t, uint32_t>, uint32_t>{{{1, 2}, RUTA_ACTIVA},
                                                                           {{2, 1}, RUTA_ACTIVA}}));
}

TEST_F(CValoresComercio, InteriorTradeAndTheSumsForTheAI)
{
    EXPECT_EQ(s.GetComercioInterior(1, 100).iDinero, 50); // trunc(100 x 2 x 0.25)
    s.GetComercioInternacional(1);
    // From capital 2 at level 3: to 1, X = 175, 35 to player 2 (the origin), 350 - 35; to 3, X = 155, 31 and
    // 62 to players 2 and 3, 310 - 93.
    EXPECT_EQ(s.GetValorRutasCapital(1, 2, 3), 315 + 217);
    // From port 1 with a fleet of level 1 (route level 2): the sea route's 303.
    EXPECT_EQ(s.GetValorRutasPuerto(1, 1, 1), 303);
    EXPECT_EQ(s.GetValorRutasPuertoBarco(1, 1, 5), 303); // ship type 5 is fleet level 1
}
} // namespace valores_comercio_test

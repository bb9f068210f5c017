// The trade route network: linking, the status of each edge, the order of the output, and the capitals,
// ports and destinations a player's trade reaches.
#include "campaign/world/comercio/GestorComercial.h"
#include "support/FakeMundoComercio.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace red_comercial_test
{
using enum TRutaComercial::EEstado;

using TRuta = std::tuple<uint32_t, uint32_t, uint32_t>; // origin, destination, status

// Reduces routes to origin, destination and status and keeps their order, so comparing two
// summaries also checks the sorting. The route type is lost here, which is why the sea test checks
// it separately.
std::vector<TRuta> Resumen(const std::vector<TRutaComercial>& rutas)
{
    std::vector<TRuta> out;
    for (const TRutaComercial& r : rutas)
        out.emplace_back(r.uIdxOrigen, r.uIdxDestino, r.estado);
    return out;
}

/// Player 1's home capital 1 (province 10) and its second capital 4 (province 40); capitals 2 and 5 are
/// player 2's (provinces 20 and 50), capital 3 player 3's (province 30). Edges 1-2, 1-3, 1-4, 2-5, 4-3.
/// Player 1 has a trade building in province 20 and knows every province.
class CRedTerrestre : public ::testing::Test
{
protected:
    CRedTerrestre()
    {
        m.m_Jugadores = {1, 2, 3};
        m.Capital(1, 10, 100, 1);
        m.Capital(2, 20, 200, 2);
        m.Capital(3, 30, 300, 3);
        m.Capital(4, 40, 400, 1);
        m.Capital(5, 50, 500, 2);
        // The last edge is given as 4-3 but is expected back as 3-4: routes are reported with the
        // lower index as origin.
        for (const auto& [a, b] : {std::pair{1u, 2u}, {1u, 3u}, {1u, 4u}, {2u, 5u}, {4u, 3u}})
            m.Unir(RUTA_TERRESTRE, a, b);
        // Maps each player to the capital its network is explored from.
        m.m_CapitalInicial = {{1, 1}, {2, 2}, {3, 3}};
        m.Conoce(1, {10, 20, 30, 40, 50});
        // The pair is player and province. This building is what links capital 2 to player 1's
        // network and opens the way to capital 5.
        m.m_Presencia.insert({1, 20});
        s.SetMundo(&m);
    }
    // Asks for player 1's land routes whose status is in the mask, and returns them in the
    // service's order.
    std::vector<TRuta> Rutas(uint32_t uMascara = MASCARA_RUTAS_TODAS) const
    {
        std::vector<TRutaComercial> rutas;
        s.GetRutasTerrestres(1, rutas, uMascara);
        return Resumen(rutas);
    }

    // The service holds a pointer to this world, so the world is declared first and outlives it.
    // Changes a test makes to m are seen by the next query on s.
    CFakeMundoComercio m;
    svcGestorComercial s;
};

TEST_F(CRedTerrestre, ClassifiesEveryEdgeOnceSortedByStatus)
{
    // 1-2 is active through the building in province 20, and 1-4 joins two own capitals. 1-3 and
    // 3-4 start from own capitals and 2-5 from the linked capital 2, so all three can be opened.
    // Routes of equal status follow in order of origin, then destination.
    const std::vector<TRuta> esperadas = {{1, 2, RUTA_ACTIVA},  {1, 4, RUTA_INTERNA}, {1, 3, RUTA_ABRIBLE},
                                          {2, 5, RUTA_ABRIBLE}, {3, 4, RUTA_ABRIBLE}};
    EXPECT_EQ(Rutas(), esperadas);
    // Statuses are combined as bits, so a mask can ask for several at once without changing their
    // order.
    EXPECT_EQ(Rutas(RUTA_ACTIVA | RUTA_INTERNA), (std::vector<TRuta>{{1, 2, RUTA_ACTIVA}, {1, 4, RUTA_INTERNA}}));
    EXPECT_EQ(s.GetNumRutasTerrestres(1, RUTA_ABRIBLE), 3u);
    // Capital 5 has the single edge 2-5, which can be opened but is not active, so the answer
    // depends on the mask.
    EXPECT_TRUE(s.TieneRutaTerrestreEn(1, 5, RUTA_ABRIBLE));
    EXPECT_FALSE(s.TieneRutaTerrestreEn(1, 5, RUTA_ACTIVA));
}

TEST_F(CRedTerrestre, StatusesFollowWarsPresenceKnowledgeAndBlockade)
{
    struct SCaso
    {
        const char* pszNombre;
        std::function<void(CFakeMundoComercio&)> cambio;
        std::vector<TRuta> esperadas;
    };
    // Expected lists follow the status order active, internal, blocked or unlinked, openable,
    // unavailable. In the war case 1-2 is blocked, so the walk does not pass capital 2 and 2-5
    // becomes unavailable, while 1-3 and 3-4 still hang from own capitals 1 and 4.
    const SCaso casos[] = {
        {"war with the owner of a capital holding the player's building: blocked, and the network stops there",
         [](CFakeMundoComercio& w) { w.Guerra(1, 2); },
         {{1, 4, RUTA_INTERNA}, {1, 2, RUTA_BLOQUEADA}, {1, 3, RUTA_ABRIBLE}, {3, 4, RUTA_ABRIBLE},
          {2, 5, RUTA_NO_DISPONIBLE}}},
        {"a quest blockade blocks linked edges but not internal ones",
         [](CFakeMundoComercio& w) { w.m_Bloqueados.insert(1); },
         {{1, 4, RUTA_INTERNA}, {1, 2, RUTA_BLOQUEADA}, {1, 3, RUTA_ABRIBLE}, {2, 5, RUTA_ABRIBLE},
          {3, 4, RUTA_ABRIBLE}}},
        {"an unknown far end is unavailable",
         [](CFakeMundoComercio& w) { w.Conoce(1, {10, 20, 40, 50}); },
         {{1, 2, RUTA_ACTIVA}, {1, 4, RUTA_INTERNA}, {2, 5, RUTA_ABRIBLE}, {1, 3, RUTA_NO_DISPONIBLE},
          {3, 4, RUTA_NO_DISPONIBLE}}},
        {"presence in a capital links it and the edges beyond it",
         [](CFakeMundoComercio& w)
         {
             // The assignment replaces the fixture's presence, so province 20 drops out. Capital 2
             // is then no longer linked: 1-2 falls back to openable, and 2-5 is unavailable in
             // spite of the building in province 50. Capital 3 is now linked, which makes both 1-3
             // and 3-4 active.
             w.m_Presencia = {{1, 30}, {1, 50}};
         },
         {{1, 3, RUTA_ACTIVA}, {3, 4, RUTA_ACTIVA}, {1, 4, RUTA_INTERNA}, {1, 2, RUTA_ABRIBLE},
          {2, 5, RUTA_NO_DISPONIBLE}}},
        {"presence where the network does not reach gives unlinked routes",
         [](CFakeMundoComercio& w)
         {
             w.m_Presencia = {{1, 20}, {1, 50}};
             // Conoce replaces the known provinces, and 20 is missing from the new list. Capital 2
             // has a building but is not passed, so both of its edges end as unlinked rather than
             // active.
             w.Conoce(1, {10, 30, 40, 50});
         },
         {{1, 4, RUTA_INTERNA}, {1, 2, RUTA_SIN_ENLACE}, {2, 5, RUTA_SIN_ENLACE}, {1, 3, RUTA_ABRIBLE},
          {3, 4, RUTA_ABRIBLE}}},
        {"an edge between two of the player's capitals is internal even where the network does not reach",
         [](CFakeMundoComercio& w)
         {
             // The new capitals hang behind capital 5, which holds no building, so the network
             // stops before them. 5-6 is therefore unavailable, yet 6-7 is internal because
             // ownership of both ends is enough.
             w.Capital(6, 60, 600, 1);
             w.Capital(7, 70, 700, 1);
             w.Unir(RUTA_TERRESTRE, 5, 6);
             w.Unir(RUTA_TERRESTRE, 6, 7);
         },
         {{1, 2, RUTA_ACTIVA}, {1, 4, RUTA_INTERNA}, {6, 7, RUTA_INTERNA}, {1, 3, RUTA_ABRIBLE},
          {2, 5, RUTA_ABRIBLE}, {3, 4, RUTA_ABRIBLE}, {5, 6, RUTA_NO_DISPONIBLE}}},
    };
    for (const SCaso& caso : casos)
    {
        // Each case changes its own copy of the world, so the cases stay independent. A new
        // service is needed as well, because s points at the fixture's world.
        CFakeMundoComercio w = m;
        caso.cambio(w);
        svcGestorComercial t;
        t.SetMundo(&w);
        std::vector<TRutaComercial> rutas;
        t.GetRutasTerrestres(1, rutas, MASCARA_RUTAS_TODAS);
        EXPECT_EQ(Resumen(rutas), caso.esperadas) << caso.pszNombre;
    }
}

TEST_F(CRedTerrestre, ReachableCapitals)
{
    std::vector<uint32_t> alcanzables;
    s.GetCapitalesAlcanzables(1, alcanzables);
    // 2 is entered through the building; 3 is reached but not passed; 5 is reached from 2.
    EXPECT_EQ(alcanzables, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    // The same set without player 1's own capitals 1 and 4.
    std::vector<uint32_t> ajenas;
    s.GetCapitalesAjenasAlcanzables(1, ajenas);
    EXPECT_EQ(ajenas, (std::vector<uint32_t>{2, 3, 5}));

    m.Guerra(1, 2);
    alcanzables.clear();
    s.GetCapitalesAlcanzables(1, alcanzables);
    // War closes capital 2, and with it the only way to 5. Capital 3 is still reached from 1 and
    // from 4.
    EXPECT_EQ(alcanzables, (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_FALSE(s.EsCapitalAlcanzable(1, 5));

    // Country 100 holds the home capital 1. Once another player owns it the walk has no starting
    // point, so the result is empty even though capital 4, in country 400, still belongs to player
    // 1.
    m.m_DuenoPais[100] = 3;
    alcanzables.clear();
    s.GetCapitalesAlcanzables(1, alcanzables);
    EXPECT_TRUE(alcanzables.empty());
}

TEST_F(CRedTerrestre, NetworkMapHoldsTheWholeComponentUnlinked)
{
    m.Capital(9, 90, 900, 3); // outside the component
    std::map<uint32_t, bool> red;
    s.ExplorarRed(1, RUTA_TERRESTRE, red);
    // Capitals of all three players appear, each marked false: this step only collects the nodes
    // that edges connect, and linking them is separate.
    EXPECT_EQ(red, (std::map<uint32_t, bool>{{1, false}, {2, false}, {3, false}, {4, false}, {5, false}}));
    red.clear();
    // A type that names no network adds nothing. The map is cleared first so that its being empty
    // says something about this call.
    s.ExplorarRed(1, 7, red);
    EXPECT_TRUE(red.empty());
}

/// Player 1 owns port 1 (province 11, sea 91); player 2 owns ports 2 and 4 (provinces 21, 41; seas 92, 94);
/// player 3 port 3 (province 31, sea 93). Edges 1-2, 2-3, 2-4. Player 1 has an active destination at 2 and
/// knows provinces 21, 31 and 41.
class CRedMaritima : public ::testing::Test
{
protected:
    CRedMaritima()
    {
        m.m_Jugadores = {1, 2, 3};
        m.Puerto(1, 11, 100, 1, 91);
        m.Puerto(2, 21, 200, 2, 92);
        m.Puerto(3, 31, 300, 3, 93);
        m.Puerto(4, 41, 200, 2, 94);
        m.Unir(RUTA_MARITIMA, 1, 2);
        m.Unir(RUTA_MARITIMA, 2, 3);
        m.Unir(RUTA_MARITIMA, 2, 4);
        // Own ports are listed apart from the port data, and this list is what GetPuertosJugador
        // is tested against.
        m.m_PuertosPropios = {{1, {1}}, {2, {2, 4}}, {3, {3}}};
        m.Conoce(1, {11, 21, 31, 41});
        // The arguments are player, port and level; with no fourth argument, the turns left, the
        // destination counts as active.
        m.Destino(1, 2, 0);
    }

    // There is no shared service here: each test builds its own over this world or over a copy of
    // it.
    CFakeMundoComercio m;
};

TEST_F(CRedMaritima, StatusesFollowDestinationsForcesAndWars)
{
    struct SCaso
    {
        const char* pszNombre;
        std::function<void(CFakeMundoComercio&)> cambio;
        std::vector<TRuta> esperadas;
    };
    // At sea a destination does what a trade building does on land. With one active at port 2, 1-2
    // is active and the edges beyond, 2-3 and 2-4, can be opened.
    const SCaso casos[] = {
        {"an active destination links the foreign port", [](CFakeMundoComercio&) {},
         {{1, 2, RUTA_ACTIVA}, {2, 3, RUTA_ABRIBLE}, {2, 4, RUTA_ABRIBLE}}},
        {"a destination still counting down makes both its edges activating",
         [](CFakeMundoComercio& w) { w.Destino(1, 2, 0, 2); },
         {{1, 2, RUTA_ACTIVANDOSE}, {2, 3, RUTA_ACTIVANDOSE}, {2, 4, RUTA_ACTIVANDOSE}}},
        {"enemy forces off the destination's port block it",
         [](CFakeMundoComercio& w)
         {
             // The pair is sea and player: sea 92 lies off port 2. The destination there no longer
             // links the port, so 1-2 is blocked and the network does not go on to 3 or 4.
             w.m_Enemigos.insert({92, 1});
         },
         {{1, 2, RUTA_BLOQUEADA}, {2, 3, RUTA_NO_DISPONIBLE}, {2, 4, RUTA_NO_DISPONIBLE}}},
        {"destinations at both unlinked ends under enemy forces block the route",
         [](CFakeMundoComercio& w)
         {
             w.m_Enemigos.insert({92, 1});
             w.m_Enemigos.insert({94, 1});
             // Port 4 now has a destination too, and sea 94 off it is also held. 2-4 joins two
             // unlinked ports with a destination each, so it is blocked, whereas 2-3 has a
             // destination at one end only and stays unavailable.
             w.Destino(1, 4, 1);
         },
         {{1, 2, RUTA_BLOQUEADA}, {2, 4, RUTA_BLOQUEADA}, {2, 3, RUTA_NO_DISPONIBLE}}},
        {"a destination the network does not reach, at peace, gives an unlinked route",
         [](CFakeMundoComercio& w)
         {
             w.Destino(1, 3, 0);
             // Province 31 of port 3 is left out of the known ones, so the destination there does
             // not link the port. That gives 2-3 the unlinked status although port 2 is linked.
             w.Conoce(1, {11, 21, 41});
         },
         {{1, 2, RUTA_ACTIVA}, {2, 3, RUTA_SIN_ENLACE}, {2, 4, RUTA_ABRIBLE}}},
        {"a quest blockade blocks the linked edge",
         [](CFakeMundoComercio& w) { w.m_Bloqueados.insert(1); },
         {{1, 2, RUTA_BLOQUEADA}, {2, 3, RUTA_ABRIBLE}, {2, 4, RUTA_ABRIBLE}}},
        {"war with the far owner leaves the far port unavailable",
         [](CFakeMundoComercio& w) { w.Guerra(1, 3); },
         {{1, 2, RUTA_ACTIVA}, {2, 4, RUTA_ABRIBLE}, {2, 3, RUTA_NO_DISPONIBLE}}},
    };
    for (const SCaso& caso : casos)
    {
        CFakeMundoComercio w = m;
        caso.cambio(w);
        svcGestorComercial s;
        s.SetMundo(&w);
        std::vector<TRutaComercial> rutas;
        s.GetRutasMaritimas(1, rutas, MASCARA_RUTAS_TODAS);
        EXPECT_EQ(Resumen(rutas), caso.esperadas) << caso.pszNombre;
        for (const TRutaComercial& r : rutas)
            EXPECT_EQ(r.tipo, RUTA_MARITIMA);
    }
}

TEST_F(CRedMaritima, PlayerWithoutPortsStartsFromTheFirstPort)
{
    svcGestorComercial s;
    s.SetMundo(&m);
    std::vector<uint32_t> puertos;
    // Player 7 has no entry in the own ports, so the first port of the world is used as a fallback
    // and the list does not come back empty.
    s.GetPuertosJugador(7, puertos);
    EXPECT_EQ(puertos, std::vector<uint32_t>{1});
    // The vector is not cleared between the calls: results are appended, so port 1 from the first
    // call stays in front of player 2's ports 2 and 4. Callers that reuse a vector must clear it.
    s.GetPuertosJugador(2, puertos);
    EXPECT_EQ(puertos, (std::vector<uint32_t>{1, 2, 4}));
}

TEST_F(CRedMaritima, ReachablePortsAndPossibleDestinations)
{
    svcGestorComercial s;
    s.SetMundo(&m);
    std::vector<uint32_t> puertos;
    s.GetPuertosAlcanzables(1, 1, puertos);
    // 2 is passed through its active destination.
    EXPECT_EQ(puertos, (std::vector<uint32_t>{1, 2, 3, 4}));

    // Ship definition type 4 is fleet level 0: the destination at 2 (level 0) is not offered again; type 5 is
    // level 1 and may improve it.
    std::vector<uint32_t> destinos;
    s.GetDestinosPosibles(1, 4, 1, destinos);
    // The starting port 1 is reachable but is not offered as a destination.
    EXPECT_EQ(destinos, (std::vector<uint32_t>{3, 4}));
    destinos.clear();
    s.GetDestinosPosibles(1, 5, 1, destinos);
    EXPECT_EQ(destinos, (std::vector<uint32_t>{2, 3, 4}));

    // Sea 91 lies off the starting port itself. With enemies there nothing is reachable, not even
    // port 1.
    m.m_Enemigos.insert({91, 1});
    puertos.clear();
    s.GetPuertosAlcanzables(1, 1, puertos);
    EXPECT_TRUE(puertos.empty());
}

TEST_F(CRedMaritima, PortBlockade)
{
    svcGestorComercial s;
    s.SetMundo(&m);
    EXPECT_FALSE(s.IsPuertoBloqueado(1, 1));
    EXPECT_FALSE(s.IsPuertoBloqueado(1, 2));
    m.m_Enemigos.insert({91, 1});
    m.m_Enemigos.insert({92, 1});
    // Enemies are placed off port 3 as well, so the false expected for it below comes from the
    // lack of a destination and not from a quiet sea.
    m.m_Enemigos.insert({93, 1});
    EXPECT_TRUE(s.IsPuertoBloqueado(1, 1));  // its own port
    EXPECT_TRUE(s.IsPuertoBloqueado(1, 2));  // a foreign port with its destination
    EXPECT_FALSE(s.IsPuertoBloqueado(1, 3)); // a foreign port without one
    // For a foreign port with a destination the indicator must agree with the blockade, which is
    // true at this point.
    EXPECT_EQ(s.GetIndicadorPuerto(1, 2), s.IsPuertoBloqueado(1, 2));
}
} // namespace red_comercial_test

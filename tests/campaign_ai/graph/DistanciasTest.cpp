// The influence graph's hop tables and the searches that fill them over the generated grid, and the buckets of
// buildings and garrisons they feed.
#include "GridGraphFixture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TablaDistanciasTest, SettersKeepMinimaAndLookupsAnswerMinusOneOutside)
{
    CFakeProvinceGrid mundo(1, 1, false);
    mundo.AddJugador(1, true);
    mundo.AddJugador(2, false);
    CAIGestion_TablaDistancias tabla(&mundo);
    tabla.Clear(); // nothing to clear before Init
    ASSERT_TRUE(tabla.Init(4));
    EXPECT_EQ(tabla.m_mapDistancias.size(), 3u); // two players and the sea
    EXPECT_EQ(tabla.GetDistancia(0, 1, 1), -1);

    tabla.SetDistancia(0, 1, 5, 1);
    tabla.SetDistancia(0, 1, 7, 1);
    tabla.SetDistancia(0, 1, -3, 1);
    EXPECT_EQ(tabla.GetDistancia(0, 1, 1), 5);
    tabla.SetDistancia(0, 1, 2, 1);
    EXPECT_EQ(tabla.GetDistancia(0, 1, 1), 2);
    EXPECT_EQ(tabla.GetDistancia(0, 4, 1), -1);
    EXPECT_EQ(tabla.GetDistancia(4, 0, 1), -1);
    EXPECT_EQ(tabla.GetDistancia(0, 1, 9), -1);

    // A player created after Init has no tables: its values are passed over.
    tabla.SetDistancia(0, 1, 1, 9);
    tabla.SetDistanciaAJugador(0, 9, 1);
    tabla.SetDistanciaACapital(0, 1, 9);
    EXPECT_EQ(tabla.GetDistancia(0, 1, 9), -1);
    EXPECT_EQ(tabla.GetDistanciaAJugador(0, 9), -1);
    EXPECT_EQ(tabla.GetDistanciaACapital(0, 9), -1);
    EXPECT_EQ(tabla.m_mapDistancias.count(9), 0u);

    tabla.SetDistanciaJugadorNodo(3, 1, 2, 4);
    tabla.SetDistanciaJugadorNodo(3, 1, 2, 6);
    EXPECT_EQ(tabla.GetDistanciaAJugador(3, 2), 4);
    EXPECT_EQ(tabla.GetDistanciaEntreJugadores(1, 2), 4);
    EXPECT_EQ(tabla.GetDistanciaEntreJugadores(2, 1), -1);

    tabla.SetDistanciaEnemigo(2, -1);
    EXPECT_TRUE(tabla.m_mapDistanciaEnemigo.empty());
    tabla.SetDistanciaEnemigo(2, 3);
    tabla.SetDistanciaEnemigo(2, 1);
    tabla.SetDistanciaOtros(2, 8);
    EXPECT_EQ(tabla.GetDistanciaEnemigo(2), 1);
    EXPECT_EQ(tabla.GetDistanciaOtros(2), 8);
    EXPECT_EQ(tabla.GetDistanciaOtros(1), -1);

    // Routes: -1 is ignored, a shorter one replaces, and a lookup for another player reads -1.
    tabla.SetRutaMaritima(0, 3, -1, 1, 2, 1);
    EXPECT_TRUE(tabla.m_mapRutasMaritimas.GetMapa().empty());
    EXPECT_EQ(tabla.GetRuta(0, 3).iHops, -1);
    EXPECT_TRUE(tabla.m_mapRutasMaritimas.GetMapa().empty());
    tabla.SetRutaMaritima(0, 3, 6, 1, 2, 1);
    tabla.SetRutaMaritima(0, 3, 6, 5, 5, 2);
    tabla.SetRutaMaritima(0, 3, 4, 7, 8, 2);
    EXPECT_EQ(tabla.GetRutaMaritima(0, 3, 2), 4);
    EXPECT_EQ(tabla.GetRutaMaritima(0, 3, 1), -1);
    EXPECT_EQ(tabla.GetRuta(0, 3).uNodoEmbarque, 7u);

    tabla.ResetDistanciasAJugador();
    EXPECT_EQ(tabla.GetDistanciaAJugador(3, 2), -1);
    EXPECT_TRUE(tabla.m_mapDistanciaEntreJugadores.empty());
    tabla.Clear();
    EXPECT_FALSE(tabla.IsInit());
    EXPECT_EQ(tabla.GetNumNodos(), 0u);
    EXPECT_EQ(tabla.GetDistancia(0, 1, 1), -1);
    EXPECT_EQ(tabla.GetDistanciaEnemigo(2), -1);
}

TEST(MapaConDefectoTest, FindAnswersTheDefaultWithoutInserting)
{
    TMapaConDefecto<TInfoEjercito> ejercitos;
    EXPECT_EQ(ejercitos.Find(5).uIDEjercito, 0u);
    EXPECT_FALSE(ejercitos.Contains(5));
    ejercitos.Get(5).uIDEjercito = 5;
    EXPECT_EQ(ejercitos.Find(5).uIDEjercito, 5u);
    TMapaConDefecto<TInfoPuertosJugador> puertos;
    EXPECT_TRUE(puertos.Find(3).GetMapa().empty());
    EXPECT_TRUE(puertos.GetMapa().empty());
}


TEST_F(DistanciasGridTest, PlayerSearchStaysOnEnterableLandAndStepsOutIntoOneOwner)
{
    Duenos("1122/1122/1133");
    Construye();
    m_pGrafo->CalcularDistanciasJugadores();
    EXPECT_EQ(D(1, 0, 0, 0, 0), 0);
    EXPECT_EQ(D(1, 0, 0, 1, 2), 3);
    // Player 1 may not enter 2's land, but steps into it from its own and goes on through 2's provinces.
    EXPECT_EQ(D(1, 0, 0, 2, 0), 2);
    EXPECT_EQ(D(1, 0, 0, 3, 1), 4);
    // A search never starts where the player may not enter.
    EXPECT_EQ(D(1, 2, 0, 2, 0), -1);
    EXPECT_EQ(D(2, 2, 0, 2, 0), 0);
    // Out of scope land is neither entered nor crossed.
    for (TGraphNode& n : m_pGrafo->GetNodes())
        if (n.data.uIDProvincia == m_Mundo.Id(1, 0) || n.data.uIDProvincia == m_Mundo.Id(1, 1))
            n.data.bPropia = false;
    m_pGrafo->CalcularDistanciasJugadores();
    EXPECT_EQ(D(1, 0, 0, 1, 0), -1);
    // Round the south: into 3's land from 1's own and on through 3's, but never from 3's into 2's.
    EXPECT_EQ(D(1, 0, 0, 3, 2), 5);
    EXPECT_EQ(D(1, 0, 0, 2, 0), -1);
    EXPECT_EQ(D(1, 1, 0, 0, 0), -1); // no search from a node out of scope
}

TEST_F(DistanciasGridTest, PermitsAndWarsOpenTheOwnersLand)
{
    Duenos("1222/1222/1222");
    Construye();
    m_pGrafo->CalcularDistanciasJugadores();
    EXPECT_EQ(D(1, 0, 0, 3, 0), 3);
    EXPECT_EQ(D(1, 2, 0, 3, 0), -1);
    m_Relaciones.AddPermisoPaso(1, 2, 5);
    m_pGrafo->CalcularDistanciasJugadores();
    EXPECT_EQ(D(1, 2, 0, 3, 0), 1);
    EXPECT_TRUE(m_pGrafo->PuedeEntrar(Nodo(3, 0), 1));
    EXPECT_FALSE(m_pGrafo->PuedeEntrar(Nodo(0, 0), 2));
    m_Relaciones.Clear();
    m_Relaciones.AddEnemigos(1, 2);
    EXPECT_TRUE(m_pGrafo->PuedeEntrar(Nodo(0, 0), 2));
}

TEST_F(DistanciasGridTest, AMinorPlayerNeverReachesAnotherEmpiresCapital)
{
    Duenos("3322/3322/3322");
    m_Mundo.At(2, 0).m_bCapital = true;
    m_Mundo.At(2, 1).m_bCapital = true;
    m_Mundo.At(2, 2).m_bCapital = true;
    Construye();
    m_Relaciones.AddEnemigos(3, 2);
    m_Relaciones.AddEnemigos(1, 2);
    m_pGrafo->CalcularDistanciasJugadores();
    // The column of capitals walls the minor player off; a great power at war crosses it.
    EXPECT_EQ(D(3, 0, 0, 2, 0), -1);
    EXPECT_EQ(D(3, 0, 0, 3, 0), -1);
    EXPECT_EQ(D(3, 2, 0, 2, 0), -1);
    EXPECT_EQ(D(1, 2, 0, 3, 0), 1);
    EXPECT_EQ(D(3, 0, 0, 1, 2), 3);

    // Walled off as it is, the minor still meets its enemy: 2's armies march out of the capitals into it.
    m_pGrafo->CalcularDistanciasMar();
    m_pGrafo->CalcularTablasDerivadas();
    const CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    EXPECT_EQ(t.GetDistanciaEnemigo(Nodo(1, 0)), 1);
    EXPECT_EQ(t.GetDistanciaEnemigo(Nodo(0, 2)), 2);
    EXPECT_EQ(t.GetDistanciaEnemigo(Nodo(2, 0)), 1);
    // Only the contact tables: the minor's own reach stays as its search left it.
    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(1, 0), 2), -1);
    EXPECT_EQ(t.GetDistanciaEntreJugadores(3, 2), -1);
}

TEST_F(DistanciasGridTest, SeaSearchLandingsAndRoutesKeepTheFirstPortOnTies)
{
    Duenos("1122/1122/1122");
    Construye();
    m_pGrafo->CalcularDistanciasMar();
    const uint32_t m0 = Nodo(4, 0);
    EXPECT_EQ(m_pGrafo->GetTablaDistancias().GetDistancia(m0, Nodo(4, 2), 0), 2);
    EXPECT_EQ(m_pGrafo->GetTablaDistancias().GetDistancia(m0, Nodo(3, 0), 0), -1);
    m_pGrafo->CalcularDistanciasJugadores();
    // Player 2 has ports at rows 0 and 2; landing at (3,1) from the middle of the sea ties: the lower
    // node wins.
    Puerto(2, 3, 0);
    Puerto(2, 3, 2);
    int32_t iHops = 0;
    uint32_t uPuerto = 0;
    m_pGrafo->CalcularDesembarque(Nodo(4, 1), Nodo(3, 1), iHops, uPuerto);
    EXPECT_EQ(iHops, 3);
    EXPECT_EQ(uPuerto, Nodo(3, 0));
    m_pGrafo->CalcularDesembarque(Nodo(4, 2), Nodo(3, 1), iHops, uPuerto);
    EXPECT_EQ(iHops, 2);
    EXPECT_EQ(uPuerto, Nodo(3, 2));
    // Player 1 has no port: no route.
    uint32_t uEmbarque = 0;
    uint32_t uDesembarque = 0;
    m_pGrafo->CalcularRutaMaritima(Nodo(0, 0), Nodo(3, 1), 1, iHops, uEmbarque, uDesembarque);
    EXPECT_EQ(iHops, -1);
    m_pGrafo->CalcularRutaMaritima(Nodo(2, 0), Nodo(3, 2), 2, iHops, uEmbarque, uDesembarque);
    // Both ports give 5 (march 1, embark, land at the first port's best and march; or march 3, embark and
    // land at once): the first port stays, with the landing its own tie chose.
    EXPECT_EQ(iHops, 5);
    EXPECT_EQ(uEmbarque, Nodo(3, 0));
    EXPECT_EQ(uDesembarque, Nodo(3, 0));
}

TEST_F(DistanciasGridTest, DerivedTablesFromEveryPair)
{
    Duenos("1122/1122/1133");
    m_Mundo.At(0, 0).m_bCapital = true;
    m_Mundo.At(0, 0).m_Capital.m_uIDJugador = 1;
    Construye();
    for (TGraphNode& n : m_pGrafo->GetNodes())
        if (n.data.uIDProvincia == m_Mundo.Id(3, 2))
            n.data.uIDJugadorAsedio = 2;
    // (1,2) is held by 1 inside 3's empire, and 1 is at war with 3.
    m_pGrafo->GetNodes()[Nodo(1, 2)].data.uIDJugadorImperio = 3;
    m_Relaciones.AddEnemigos(1, 3);
    m_Relaciones.AddProteccion(1, 2, 4);
    m_pGrafo->CalcularDistanciasMar();
    m_pGrafo->CalcularDistanciasJugadores();
    Puerto(2, 3, 0);
    Puerto(3, 3, 2);
    m_pGrafo->CalcularTablasDerivadas();
    const CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();

    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(0, 0), 1), 0);
    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(0, 0), 2), 2);
    EXPECT_EQ(t.GetDistanciaEntreJugadores(1, 3), 1);
    EXPECT_EQ(t.GetDistanciaEntrePaises(101, 103), 1);
    // The besieger of (3,2) is there: 0 hops, where 2's own land is 1 away.
    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(3, 2), 2), 0);
    EXPECT_EQ(t.GetDistanciaEntreJugadores(3, 2), 0);
    EXPECT_EQ(t.GetDistanciaACapital(Nodo(1, 1), 1), 2);
    EXPECT_EQ(t.GetDistanciaACapital(Nodo(2, 0), 2), -1);
    // Player 1 is at war with 3: its nearest enemy land; 2 protects it, so no third players.
    EXPECT_EQ(t.GetDistanciaEnemigo(Nodo(0, 0)), 4);
    EXPECT_EQ(t.GetDistanciaOtros(Nodo(0, 0)), -1);
    EXPECT_EQ(t.GetDistanciaEnemigo(Nodo(1, 2)), 0);
    // Player 2 protects 1, so its nearest third player is 3.
    EXPECT_EQ(t.GetDistanciaOtros(Nodo(2, 0)), 2);
    // The sea rows towards each coast under the pseudo-player 0.
    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(4, 0), 2), 1);
    EXPECT_EQ(t.GetDistanciaAJugador(Nodo(4, 0), 3), 3);
    EXPECT_EQ(t.GetDistanciaEntreJugadores(0, 2), 1);
    // Player 2 reaches (3,2) over land already; the route is recorded for its empire.
    EXPECT_EQ(t.GetRutaMaritima(Nodo(3, 0), Nodo(3, 2), 2), 4);
}

TEST_F(DistanciasGridTest, APairWithNoLandOrSeaDistanceChangesNothing)
{
    Duenos("1111/1111/1111");
    Construye();
    m_Mundo.AddJugador(4, true); // created after Init
    m_pGrafo->CalcularDistanciasJugadores();
    m_pGrafo->EvaluarPar(Nodo(0, 0), Nodo(3, 2));
    EXPECT_EQ(m_pGrafo->GetTablaDistancias().GetDistanciaAJugador(Nodo(0, 0), 1), 5);
    EXPECT_EQ(m_pGrafo->GetTablaDistancias().GetDistancia(Nodo(0, 0), Nodo(1, 0), 4), -1);
    for (TGraphNode& n : m_pGrafo->GetNodes())
        n.data.uIDJugador = n.data.uIDJugadorImperio = (n.uIndice == Nodo(3, 2) ? 2u : 1u);
    m_pGrafo->CalcularDistanciasJugadores();
    m_pGrafo->GetTablaDistancias().ResetDistanciasAJugador();
    m_pGrafo->GetTablaDistancias().ClearDistanciasEntrePaises();
    // 1 may not enter 2's province but steps in from its own land; isolate it to get no distance.
    m_pGrafo->GetNodes()[Nodo(3, 1)].data.bPropia = false;
    m_pGrafo->GetNodes()[Nodo(2, 2)].data.bPropia = false;
    m_pGrafo->CalcularDistanciasJugadores();
    m_pGrafo->EvaluarPar(Nodo(0, 0), Nodo(3, 2));
    EXPECT_EQ(m_pGrafo->GetTablaDistancias().GetDistanciaAJugador(Nodo(0, 0), 2), -1);
    EXPECT_TRUE(m_pGrafo->GetTablaDistancias().m_mapDistanciaEntreJugadores.empty());
    EXPECT_TRUE(m_pGrafo->GetTablaDistancias().m_mapDistanciaEntrePaises.empty());
}

TEST_F(DistanciasGridTest, RowsNoSearchStartsFromStayMinusOne)
{
    Duenos("1122/1122/1133");
    Construye();
    m_pGrafo->CalcularDistanciasMar();
    m_pGrafo->CalcularDistanciasJugadores();
    const CAIGestion_TablaDistancias& t = m_pGrafo->GetTablaDistancias();
    const auto fila = [&](uint32_t uDesde, uint32_t uJugador)
    {
        std::vector<int32_t> v;
        for (const TGraphNode& n : m_pGrafo->GetNodes())
            v.push_back(t.GetDistancia(uDesde, n.uIndice, uJugador));
        return v;
    };
    const std::vector<int32_t> vacia(m_pGrafo->GetNodes().size(), -1);
    // Player 1 may not enter 2's or 3's land, and no player search starts at sea; the sea matrix has no rows
    // for land.
    EXPECT_EQ(fila(Nodo(2, 0), 1), vacia);
    EXPECT_EQ(fila(Nodo(3, 2), 1), vacia);
    EXPECT_EQ(fila(Nodo(4, 0), 1), vacia);
    EXPECT_EQ(fila(Nodo(0, 0), 0), vacia);
    EXPECT_NE(fila(Nodo(2, 0), 2), vacia);
    // Every player's row where it may enter begins with 0 on its own node; sea cells of a land row stay -1.
    for (const uint32_t uJugador : {1u, 2u, 3u})
        for (const uint32_t uNodo : m_pGrafo->GetTerrestre())
            if (m_pGrafo->PuedeEntrar(uNodo, uJugador))
            {
                EXPECT_EQ(t.GetDistancia(uNodo, uNodo, uJugador), 0)
                    << "player " << uJugador << " node " << uNodo;
                EXPECT_EQ(t.GetDistancia(uNodo, Nodo(4, 1), uJugador), -1);
            }

    // A reset empties every player's rows and leaves the sea's.
    m_pGrafo->GetTablaDistancias().ResetDistanciasJugadores();
    EXPECT_EQ(fila(Nodo(0, 0), 1), vacia);
    EXPECT_EQ(fila(Nodo(2, 0), 2), vacia);
    EXPECT_EQ(t.GetDistancia(Nodo(4, 0), Nodo(4, 2), 0), 2);
}

TEST_F(DistanciasGridTest, BuildingsAreListedAtTheirHopsPlusProductionTurns)
{
    Duenos("1122/1122/1133");
    Construye();
    m_pGrafo->CalcularDistanciasJugadores();
    const auto Listado = [this](uint32_t x, uint32_t y, size_t h, uint32_t uJugador, uint32_t uID)
    {
        const auto& cubeta = m_pGrafo->GetNodes()[Nodo(x, y)].data.vEdificios[h];
        const auto it = cubeta.find(uJugador);
        return it != cubeta.end() && it->second.count(uID) != 0;
    };
    // Two hops to (0,2) and three turns of production: bucket 5; with four turns, nowhere there.
    m_pGrafo->GetTablaEdificios().Get(70).uTurnos = 3;
    m_pGrafo->PropagarEdificio(70, 1, Nodo(0, 0), true);
    EXPECT_TRUE(Listado(0, 2, 5, 1, 70));
    EXPECT_TRUE(Listado(0, 0, 3, 1, 70));
    m_pGrafo->PropagarEdificio(70, 1, Nodo(0, 0), false);
    m_pGrafo->GetTablaEdificios().Get(70).uTurnos = 4;
    m_pGrafo->PropagarEdificio(70, 1, Nodo(0, 0), true);
    EXPECT_TRUE(Listado(0, 0, 4, 1, 70));
    for (size_t h = 0; h < kNumCubetas; ++h)
        EXPECT_FALSE(Listado(0, 2, h, 1, 70)) << h;
    // Removing empties the owner's entries.
    m_pGrafo->PropagarEdificio(70, 1, Nodo(0, 0), false);
    for (uint32_t n : m_pGrafo->GetTerrestre())
        for (const auto& cubeta : m_pGrafo->GetNodes()[n].data.vEdificios)
            EXPECT_TRUE(cubeta.empty()) << n;

    // A building whose owner's search cannot start from its node reaches nothing, whatever its turns.
    m_pGrafo->GetTablaEdificios().Get(71).uTurnos = 0;
    m_pGrafo->PropagarEdificio(71, 1, Nodo(2, 0), true);
    for (uint32_t n : m_pGrafo->GetTerrestre())
        for (const auto& cubeta : m_pGrafo->GetNodes()[n].data.vEdificios)
            EXPECT_TRUE(cubeta.empty()) << n;
}

TEST_F(DistanciasGridTest, AGarrisonComesOutAndBackUnderThePlayerItWasListedUnder)
{
    Duenos("1122/1122/1133");
    Construye();
    m_pGrafo->CalcularDistanciasJugadores();
    // Player 1's battalion garrisoned in player 2's province: listed under 2, the province's empire player.
    TInfoGuarnicion& g = m_pGrafo->GetTablaGuarniciones().Get(900);
    g.uIDJugador = 1;
    g.uNodo = Nodo(2, 1);
    m_pGrafo->PropagarGuarnicion(900, 2, Nodo(2, 1), true);
    TGraphNodeData& aqui = m_pGrafo->GetNodes()[Nodo(2, 1)].data;
    aqui.vEjercitos[0][2].insert(55);
    ASSERT_EQ(aqui.vGuarniciones[0].count(2), 1u);
    const auto Entradas = [this]
    {
        size_t n = 0;
        for (uint32_t c : m_pGrafo->GetTerrestre())
            for (const auto& cubeta : m_pGrafo->GetNodes()[c].data.vGuarniciones)
                n += cubeta.size();
        return n;
    };
    const size_t uAntes = Entradas();
    m_pGrafo->RetirarGuarnicion(900);
    EXPECT_EQ(Entradas(), 0u) << "nothing left behind under the empire player";
    EXPECT_TRUE(m_pGrafo->GetTablaGuarniciones().Find(900).bRetirada);
    EXPECT_EQ(aqui.vEjercitos[0].count(2), 1u) << "armies are untouched";
    m_pGrafo->ReponerGuarnicion(900);
    EXPECT_EQ(Entradas(), uAntes);
    EXPECT_EQ(aqui.vGuarniciones[0].count(2), 1u);
    m_pGrafo->MarcarGuarnicionOcupada(900);
    EXPECT_FALSE(m_pGrafo->GetTablaGuarniciones().Find(900).bEnGuarnicion);
}

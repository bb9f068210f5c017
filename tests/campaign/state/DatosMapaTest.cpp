// The campaign map data over the sample campaign: lookups, computed sets, buildings with their history,
// moves in provinces, the bookkeeping of a turn and what the reset empties.
#include "support/SampleCampaignState.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the campaign's map data: finding provinces, ports, capitals and countries through one
// another, joining province sets, and keeping buildings, moves, transfers and turn history. Each
// test starts from a freshly made map and works on the map data inside the state, so what it
// records is gone by the next test. Much of the data depends on the current turn, which the tests
// set by hand before the call that records it. Making the map creates no players, so a test that
// needs a country's starting provinces creates that player first.
class MapDataTest : public SampleCampaignStateTest
{
protected:
    void SetUp() override { CreaMapa(); }
    // A reference into the state, not a copy, so changes made through it are seen by Prov and the
    // other helpers, and by the state's reset.
    CDatosMapaGestion& Mapa() { return m_Estado.GetDatosMapa(); }
    uint32_t Edificio(const char* pszID) const { return Idx(pszID, DEFCTX_CONSTRUCCIONES); }
};

TEST_F(MapDataTest, CapitalsPortsAndCountriesAreFoundThroughTheirProvinces)
{
    CDatosMapaGestion& mapa = Mapa();
    Jugador("JUG_FRANCIA"); // gives France's provinces their starting country
    // A capital's ID is that of the handle of its name, while a port's is looked up from its
    // definition's index.
    const uint32_t uParis = StrHandle("CAP_PARIS").Id();
    const uint32_t uIdxBrest = Idx("PUERTO_BREST", DEFCTX_PUERTOS);
    const uint32_t uBrest = mapa.GetPuertoIDPorIdxDef(uIdxBrest);
    // With an ID of 0 the port checks below would be meaningless.
    ASSERT_NE(uBrest, 0u);
    EXPECT_EQ(mapa.GetIdxDefPuerto(uBrest), uIdxBrest);
    EXPECT_EQ(mapa.GetProvinciaDeCapital(uParis), mapa.GetProvincia(Provincia("ILE_DE_FRANCE")));
    EXPECT_EQ(mapa.GetProvinciaDePuerto(uBrest), mapa.GetProvincia(Provincia("BRETANYA")));
    EXPECT_EQ(mapa.GetPaisDeCapital(uParis), mapa.GetPais(Pais("FRANCIA")));
    EXPECT_EQ(mapa.GetPaisDePuerto(uBrest), mapa.GetPais(Pais("FRANCIA")));
    EXPECT_EQ(mapa.GetCapitalDePais(Pais("FRANCIA"))->uIDThis, uParis);
    EXPECT_EQ(mapa.GetCapitalDeProvincia(Provincia("ILE_DE_FRANCE"))->uIDThis, uParis);
    // Brittany has a port but no capital.
    EXPECT_EQ(mapa.GetCapitalDeProvincia(Provincia("BRETANYA")), nullptr);
    EXPECT_EQ(mapa.GetCapitalIDPorIdxDef(mapa.GetCapital(uParis)->uIdxIDDefThis), uParis);
    EXPECT_EQ(mapa.GetPaisPorIDDef(StrHandle("FRANCIA")), mapa.GetPais(Pais("FRANCIA")));
    // A country name, capital or country ID that matches nothing gives null.
    EXPECT_EQ(mapa.GetPaisPorIDDef(StrHandle("ATLANTIDA")), nullptr);
    EXPECT_EQ(mapa.GetPaisDeCapital(4242), nullptr);
    EXPECT_EQ(mapa.GetCapitalDePais(4242), nullptr);
    uint32_t uPuertos = 0;
    for (const sPuerto* p = mapa.FirstPuerto(); p != nullptr; p = mapa.NextPuerto(p))
        ++uPuertos;
    EXPECT_EQ(uPuertos, m_Sample.m_Defs.GetDefPuertos().GetCount());
    EXPECT_EQ(mapa.GetProvincia(Provincia("ILE_DE_FRANCE"))->produccion.iDinero, 120)
        << "a province starts with its definition's production";
}

TEST_F(MapDataTest, ComputedSetsJoinWhatTheCallerHolds)
{
    CDatosMapaGestion& mapa = Mapa();
    Jugador("JUG_FRANCIA");
    sPais& francia = *mapa.GetPais(Pais("FRANCIA"));
    // Brittany is both a starting province and an invaded one, and must still come out once. The
    // second number of each entry is its turn count.
    francia.listProvInvadidas = {{Provincia("SUIZA"), 2}, {Provincia("BRETANYA"), 1}};
    francia.setProvAmpliadas = {Provincia("GALICIA")};
    francia.setProvPerdidas = {Provincia("PROVENZA")};
    // Already in the caller's set, and must remain there: the call adds to the set and does not
    // clear it.
    CIdSet provincias{Provincia("MOSCOVIA")};
    mapa.GetProvinciasDePais(Pais("FRANCIA"), provincias);
    // Moscovia was already there. France adds its starting provinces without the lost Provence,
    // then the invaded Switzerland and the gained Galicia.
    EXPECT_EQ(provincias, (CIdSet{Provincia("MOSCOVIA"), Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"),
                                  Provincia("SUIZA"), Provincia("GALICIA")}));
    EXPECT_EQ(mapa.GetProvInvadida(Pais("FRANCIA"), Provincia("BRETANYA"))->uTurnos, 1u);
    EXPECT_EQ(mapa.GetProvInvadida(Pais("FRANCIA"), Provincia("GALICIA")), nullptr);

    CIdSet iniciales;
    mapa.GetProvinciasIniciales(Pais("FRANCIA"), iniciales);
    // The starting provinces ignore later changes: Provence is still among them, and Galicia and
    // Switzerland are not.
    EXPECT_EQ(iniciales, (CIdSet{Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"), Provincia("PROVENZA")}));
    CIdSet adyacentes;
    mapa.GetProvinciasAdyacentes(Provincia("BRETANYA"), adyacentes);
    EXPECT_EQ(adyacentes, (CIdSet{Provincia("ILE_DE_FRANCE"), Provincia("CANAL_DE_LA_MANCHA")}));
    const std::vector<uint32_t> lista{4, 9, 9};
    // The answer points into the list itself, at the first of the two nines.
    EXPECT_EQ(CDatosMapaGestion::FindIDEnLista(9, lista), &lista[1]);
    EXPECT_EQ(CDatosMapaGestion::FindIDEnLista(5, lista), nullptr);
}

TEST_F(MapDataTest, BuildingsChangeOnlyWhenTheirDefinitionAllowsAndLeaveWithTheirHistoryClosed)
{
    CDatosMapaGestion& mapa = Mapa();
    const uint32_t uGalicia = Provincia("GALICIA");
    struct SCaso
    {
        const char* pszEdificio;
        bool bCambia;
    };
    // The shipyard's definition does not allow a change, so it must keep its definition and gain
    // no history entry.
    for (const SCaso& caso :
         {SCaso{"CUARTEL_BASICO", true}, SCaso{"PALACIO", true}, SCaso{"ASTILLERO", false}})
    {
        const uint32_t uID = mapa.CreateConstruccion(Edificio(caso.pszEdificio), 7, uGalicia);
        ASSERT_NE(uID, 0u) << caso.pszEdificio;
        // Measured after the creation, which records an entry of its own, so a change adds exactly
        // one more.
        const size_t uHistorial = Prov("GALICIA").historial.construcciones.size();
        mapa.m_uActTurn = 5;
        EXPECT_EQ(mapa.CambiarDefConstruccion(uID, Edificio("OFICINA_COMERCIAL")), caso.bCambia) << caso.pszEdificio;
        EXPECT_EQ(mapa.GetConstruccion(uID)->uIdxIDDefThis,
                  caso.bCambia ? Edificio("OFICINA_COMERCIAL") : Edificio(caso.pszEdificio));
        EXPECT_EQ(Prov("GALICIA").historial.construcciones.size(), uHistorial + (caso.bCambia ? 1 : 0));
        // Puts the turn back so that the next case's building is created in turn 1.
        mapa.m_uActTurn = 1;
    }

    const uint32_t uCuartel = mapa.CreateConstruccion(Edificio("CUARTEL_BASICO"), 7, uGalicia);
    // Stays standing to show that removing the barracks leaves another building's history open.
    const uint32_t uOtro = mapa.CreateConstruccion(Edificio("MINAS_PROFUNDIDAD"), 7, uGalicia);
    mapa.m_uActTurn = 3;
    mapa.CambiarDefConstruccion(uCuartel, Edificio("CUARTEL_AVANZADO"));
    EXPECT_EQ(mapa.GetProvinciaDeConstruccion(uCuartel), &Prov("GALICIA"));
    // A turn unlike that of the change, 3, so the end turn checked below can only come from the
    // removal.
    mapa.m_uActTurn = 9;
    mapa.RemoveConstruccion(uCuartel);
    EXPECT_EQ(mapa.GetConstruccion(uCuartel), nullptr);
    EXPECT_FALSE(Prov("GALICIA").setConstrucciones.Contains(uCuartel));
    uint32_t uCerradas = 0;
    // An end turn of 0 marks a building still standing. Both entries of the barracks must end in
    // turn 9, not in the turn of the change.
    for (const THistorial& entrada : Prov("GALICIA").historial.construcciones)
    {
        if (entrada.uIDObj == uCuartel)
        {
            EXPECT_EQ(entrada.uTurnoFin, 9u);
            ++uCerradas;
        }
        else if (entrada.uIDObj == uOtro)
            EXPECT_EQ(entrada.uTurnoFin, 0u);
    }
    EXPECT_EQ(uCerradas, 2u) << "the entry of its creation and that of its change";

    sConstruccion* pCargada = nullptr;
    // The building is made all the same, under another ID, so callers must use the returned one.
    EXPECT_NE(mapa.AddConstruccionConID(uOtro, &pCargada), uOtro) << "a taken identifier gives a fresh one";
    ASSERT_NE(pCargada, nullptr);
    // The new building comes right after uOtro in the walk.
    EXPECT_EQ(mapa.NextConstruccion(mapa.GetConstruccion(uOtro)), pCargada);
}

TEST_F(MapDataTest, AGroupMovedAwayAndBackArrivesLastAndShipsMoveByKind)
{
    CDatosMapaGestion& mapa = Mapa();
    // The order list keeps groups by arrival. Group 10 arrives first, leaves, and comes back
    // behind 20.
    mapa.MoveAgrupacionTerrestre(10, Provincia("BOHEMIA"));
    mapa.MoveAgrupacionTerrestre(20, Provincia("BOHEMIA"));
    mapa.MoveAgrupacionTerrestre(10, Provincia("SUIZA"));
    EXPECT_EQ(Prov("BOHEMIA").efectivoMilitar.listOrdenAgrupaciones, std::vector<uint32_t>{20});
    mapa.MoveAgrupacionTerrestre(10, Provincia("BOHEMIA"));
    EXPECT_EQ(Prov("BOHEMIA").efectivoMilitar.listOrdenAgrupaciones, (std::vector<uint32_t>{20, 10}))
        << "the group back counts as arrived last";
    EXPECT_EQ(mapa.GetProvinciaDeAgrupacionTerrestre(10), &Prov("BOHEMIA"));
    // A land group is not found by the search for sea groups.
    EXPECT_EQ(mapa.GetProvinciaDeAgrupacionMaritima(10), nullptr);

    // The last flag chooses the set: false puts the ship among the commercial elements and true
    // among the military ones.
    mapa.MoveElementoMaritimo(30, Provincia("MAR_BALTICO"), false);
    mapa.MoveElementoMaritimo(31, Provincia("MAR_BALTICO"), true);
    EXPECT_EQ(mapa.GetProvinciaDeElementoComercialMaritimo(30), &Prov("MAR_BALTICO"));
    EXPECT_EQ(mapa.GetProvinciaDeElementoMaritimo(31), &Prov("MAR_BALTICO"));
    mapa.MoveElementoMaritimo(30, Provincia("MAR_DEL_NORTE"), false);
    // A move also takes the ship out of the province it was in.
    EXPECT_TRUE(Prov("MAR_BALTICO").efectivoComecial.setElementos.IsEmpty());
    CIdSet elementos;
    mapa.GetElementosDeProvincia(Provincia("MAR_BALTICO"), elementos);
    EXPECT_EQ(elementos, CIdSet{31});
    // The flag here has to match the set the ship is in. Ship 30 is commercial, so asking for a
    // military one leaves it there, and the call with false takes it out.
    mapa.RemoveElemento(30, Provincia("MAR_DEL_NORTE"), true);
    EXPECT_TRUE(Prov("MAR_DEL_NORTE").efectivoComecial.setElementos.Contains(30)) << "not a military unit";
    mapa.RemoveElemento(30, Provincia("MAR_DEL_NORTE"), false);
    EXPECT_EQ(mapa.GetProvinciaDeElementoComercial(30, CDatosMapaGestion::PROVINCIA_MAR), nullptr);
}

TEST_F(MapDataTest, MovesOfATurnKeepTheFirstOriginAndNewGroupsGoFirst)
{
    CDatosMapaGestion& mapa = Mapa();
    mapa.SetMovAgrupacion(1, 0, 0, 0, 100, 200, {1, 0, 0}, {2, 0, 0}, false);
    mapa.SetMovAgrupacion(2, 1, 0, 0, 300, 400, {}, {}, false);
    // Group 1 has already moved this turn, so its record is updated and no second one is made. The
    // province of origin stays 100 and not 500, while the wanted province, the destination group
    // and the invasion flag take the new values.
    const TMovAgrupacionTurnInfo* pMov =
        mapa.SetMovAgrupacion(1, 0, 9, 1, 500, 600, {3, 0, 0}, {4, 0, 0}, true);
    EXPECT_EQ(pMov->uIDProvOrigen, 100u) << "the origin of the first move this turn";
    EXPECT_EQ(pMov->uIDProvDeseada, 600u);
    EXPECT_EQ(pMov->uIDAgrupacionDest, 9u);
    // The position, unlike the province, is replaced, and it is the second of the two vectors that
    // is kept as the origin.
    EXPECT_FLOAT_EQ(pMov->vecPosOrigen.x, 4.0f);
    EXPECT_TRUE(pMov->bMovPrimeraInvasion);
    // Group 2 was recorded last and so comes first. Updating group 1 does not bring it forward.
    EXPECT_EQ(mapa.FirstMovAgrupacion()->uIDAgrupacion, 2u);
    EXPECT_EQ(mapa.NextMovAgrupacion(mapa.FirstMovAgrupacion()), pMov);
    EXPECT_EQ(mapa.NextMovAgrupacion(pMov), nullptr);
    EXPECT_TRUE(mapa.RemoveMovAgrupacion(2));
    // The result tells whether there was a record to remove.
    EXPECT_FALSE(mapa.RemoveMovAgrupacion(2));
    EXPECT_EQ(mapa.GetMovAgrupacion(2), nullptr);
    mapa.ClearMovAgrupaciones();
    EXPECT_EQ(mapa.FirstMovAgrupacion(), nullptr);
}

TEST_F(MapDataTest, TransfersRoutesEncountersAndBlocksAnswerNullWhenNothingMatches)
{
    CDatosMapaGestion& mapa = Mapa();
    // The same element can be in transfer more than once; the flag is part of what identifies a
    // transfer.
    mapa.AddTrasladoEfectivo(5, 50, true, 500);
    mapa.AddTrasladoEfectivo(5, 51, true, 501);
    mapa.AddTrasladoEfectivo(6, 60, false, 600);
    EXPECT_TRUE(mapa.IsEfectivoEnTraslado(5, true));
    EXPECT_FALSE(mapa.IsEfectivoEnTraslado(5, false));
    EXPECT_EQ(mapa.GetTrasladoEfectivo(5, false), nullptr);
    // Takes out one transfer, the oldest, so the one from group 51 is left.
    mapa.RemoveTrasladoEfectivo(5, true);
    EXPECT_EQ(mapa.GetTrasladoEfectivo(5, true)->uIDPrevAgrupacion, 51u);
    mapa.ClearTraslados(2);
    EXPECT_TRUE(mapa.IsEfectivoEnTraslado(6, false)) << "an unknown kind empties nothing";
    // Kind 0 covers the transfers made with the flag false, such as that of element 6.
    mapa.ClearTraslados(0);
    EXPECT_FALSE(mapa.IsEfectivoEnTraslado(6, false));

    // The first two numbers identify the route, and the queries below take them in the opposite
    // order: {3, 1, ...} is asked for as (1, 3). The third call repeats that pair, so it updates
    // the first entry: its 8 is taken and its 9 is not.
    mapa.SetDestinoRutaMaritima({3, 1, 7, 4});
    mapa.SetDestinoRutaMaritima({3, 2, 7, 4});
    mapa.SetDestinoRutaMaritima({3, 1, 8, 9});
    ASSERT_TRUE(mapa.HasDestinoRutaMaritima(1, 3));
    EXPECT_EQ(mapa.GetDestinoRutaMaritima(1, 3)->tipoFlotaComercial, 8u);
    EXPECT_EQ(mapa.GetDestinoRutaMaritima(1, 3)->uTurnosRestantesActivacion, 4u)
        << "only the fleet kind changes";
    EXPECT_EQ(mapa.GetDestinoRutaMaritima(1, 4), nullptr);
    mapa.RemoveDestinoRutaMaritima(1, 3);
    EXPECT_FALSE(mapa.HasDestinoRutaMaritima(1, 3));
    EXPECT_TRUE(mapa.HasDestinoRutaMaritima(2, 3));

    // Fleet 2 is the second fleet of one encounter and the first of the other, so the two searches
    // must give different provinces.
    mapa.AddEncuentroFlotas(1, 2, 100);
    mapa.AddEncuentroFlotas(2, 3, 200);
    EXPECT_EQ(mapa.GetEncuentroPorFlota1(2)->uIDProvincia, 200u);
    EXPECT_EQ(mapa.GetEncuentroPorFlota2(2)->uIDProvincia, 100u);
    EXPECT_EQ(mapa.GetEncuentroPorFlota2(1), nullptr);
    mapa.RemoveEncuentroEnProvincia(100);
    EXPECT_EQ(mapa.GetEncuentroEnProvincia(100), nullptr);

    TInfoBloqueTurno bloque;
    bloque.setJugadores = {4, 5};
    mapa.AddBloqueTurno(bloque);
    // Clearing the blocks must also bring this index back to -1, or it would point at a block that
    // is gone.
    mapa.GetInfoActBloqueTurno().iIdxActBloque = 0;
    EXPECT_EQ(mapa.GetNumBloquesTurno(), 1u);
    EXPECT_EQ(mapa.GetBloqueTurno(0)->setJugadores, (CIdSet{4, 5}));
    EXPECT_EQ(mapa.GetBloqueTurno(1), nullptr);
    mapa.ClearBloquesTurno();
    EXPECT_EQ(mapa.GetNumBloquesTurno(), 0u);
    EXPECT_EQ(mapa.GetInfoActBloqueTurno().iIdxActBloque, -1);
}

TEST_F(MapDataTest, ObjectiveKeysUpperCaseTheGraphicObjectAfterTheirPrefix)
{
    struct SCaso
    {
        bool bAtacante;
        bool bHistorica;
        const char* pszClave;
    };
    // The prefix depends on the side and on whether the battle is historical; the province
    // supplies the ending.
    for (const SCaso& caso : {SCaso{true, true, "LTEXT_BATALLA_HISTORICA_OBJETIVOS_ATACANTE_BOHEMIA"},
                              SCaso{true, false, "LTEXT_OBJETIVOS_ATACANTE_BOHEMIA"},
                              SCaso{false, true, "LTEXT_BATALLA_HISTORICA_OBJETIVOS_DEFENSOR_BOHEMIA"},
                              SCaso{false, false, "LTEXT_OBJETIVOS_DEFENSOR_BOHEMIA"}})
        EXPECT_EQ(Mapa().GetClaveObjetivosBatalla(Provincia("BOHEMIA"), caso.bAtacante, caso.bHistorica),
                  StrHandle(caso.pszClave));
    // An unknown province gives an empty handle.
    EXPECT_FALSE(Mapa().GetClaveObjetivosBatalla(4242, true, false));
}

TEST_F(MapDataTest, TheHistoryAddsToItsLastTurnAndAnswersNullOutsideItsEntries)
{
    CDatosMapaGestion& mapa = Mapa();
    THistEventos evento;
    evento.tipo = THistEventos::BIENVENIDA;
    EXPECT_EQ(mapa.AddEventoHistorialTurnoActual(evento), nullptr) << "nothing is recorded before a turn";
    EXPECT_EQ(mapa.AddBatallaHistorialTurnoActual(THistBatalla()), nullptr);
    EXPECT_EQ(mapa.AddBalanceHistorialTurnoActual(THistBalance()), nullptr);
    EXPECT_EQ(mapa.GetHistorialTurn(1), nullptr);
    EXPECT_EQ(mapa.HistorialBegin(), mapa.HistorialEnd());

    // The new entry takes its number from the current turn, which must therefore be set first.
    mapa.m_uActTurn = 3;
    mapa.AddHistorialTurn();
    mapa.m_uActTurn = 4;
    mapa.AddHistorialTurn();
    evento.uIDJugador = 9;
    ASSERT_NE(mapa.AddEventoHistorialTurnoActual(evento), nullptr);
    THistBatalla batalla;
    batalla.uNumUnidadesRetornoDestierro = 12;
    mapa.AddBatallaHistorialTurnoActual(batalla);
    mapa.AddBalanceHistorialTurnoActual(THistBalance());
    evento.uIDJugador = 10; // the history holds its own copy

    // Entries are asked for by position, counting from 1, and not by turn number: position 1 holds
    // turn 3. Its events are empty because the event went to the last entry.
    EXPECT_EQ(mapa.GetHistorialTurn(1)->uTurno, 3u);
    EXPECT_TRUE(mapa.GetHistorialTurn(1)->histEventos.empty());
    const THistorialTurn* pUltimo = mapa.GetHistorialTurn(2);
    ASSERT_NE(pUltimo, nullptr);
    EXPECT_EQ(pUltimo->uTurno, 4u);
    EXPECT_EQ(pUltimo->histEventos.front().uIDJugador, 9u);
    EXPECT_EQ(pUltimo->histBatalla.front().uNumUnidadesRetornoDestierro, 12u);
    EXPECT_EQ(pUltimo->histBalance.size(), 1u);
    EXPECT_EQ(mapa.GetHistorialTurn(3), pUltimo) << "one past the end is the last";
    // The answer for one past the end reaches no further: with two entries, 3 gives the last and 4
    // gives null.
    EXPECT_EQ(mapa.GetHistorialTurn(4), nullptr);
    EXPECT_EQ(mapa.GetHistorialTurn(0), nullptr);
    EXPECT_EQ(std::distance(mapa.HistorialBegin(), mapa.HistorialEnd()), 2);

    // The third flag of a group's removal changes nothing.
    sProvincia& bohemia = *mapa.GetProvincia(Provincia("BOHEMIA"));
    mapa.MoveAgrupacionTerrestre(77, bohemia.uIDThis);
    mapa.RemoveAgrupacionDeProvincia(77, bohemia.uIDThis, true);
    // The group must leave both the set and the order list, which are kept side by side.
    EXPECT_FALSE(bohemia.efectivoMilitar.setAgrupaciones.Contains(77));
    EXPECT_TRUE(bohemia.efectivoMilitar.listOrdenAgrupaciones.empty());
}

TEST_F(MapDataTest, TheResetEmptiesEveryTurnRecordSoANewCampaignInheritsNone)
{
    CDatosMapaGestion& mapa = Mapa();
    // Fills each kind of record with something first, since an empty one would pass the checks
    // after the reset without showing anything.
    mapa.m_setProvConquistadas.Insert(Provincia("BOHEMIA"));
    mapa.AddTrasladoEfectivo(5, 50, true, 500);
    mapa.AddTrasladoEfectivo(6, 60, false, 600);
    mapa.AddEncuentroFlotas(1, 2, 100);
    mapa.SetDestinoRutaMaritima({3, 1, 7, 4});
    mapa.SetMovAgrupacion(1, 0, 0, 0, 100, 200, {}, {}, false);
    mapa.m_bMsgBienvenidaOk = true;
    mapa.m_bSaveInActTurn = false;
    mapa.m_uActTurn = 12;
    mapa.AddHistorialTurn();
    mapa.m_infoNombres[3].mandos.uNombreActual = 5;
    mapa.m_infoNombres[3].barcos.uNumNombres = 8;
    // The reset empties the map data in place, so the reference taken above still holds.
    m_Estado.Reset();
    EXPECT_EQ(mapa.GetNumHistorialTurn(), 0u);
    EXPECT_EQ(mapa.m_infoNombres[3].mandos.uNombreActual, 0u);
    EXPECT_EQ(mapa.m_infoNombres[3].barcos.uNumNombres, 0u);
    EXPECT_TRUE(mapa.m_setProvConquistadas.IsEmpty());
    EXPECT_FALSE(mapa.IsEfectivoEnTraslado(5, true));
    EXPECT_FALSE(mapa.IsEfectivoEnTraslado(6, false));
    EXPECT_TRUE(mapa.GetEncuentrosFlotas().empty());
    EXPECT_TRUE(mapa.GetDestinosRutasMaritimas().empty());
    EXPECT_EQ(mapa.FirstMovAgrupacion(), nullptr);
    EXPECT_FALSE(mapa.m_bMsgBienvenidaOk);
    EXPECT_FALSE(mapa.m_bSaveInActTurn) << "never reset";
    // The turn goes back to 1, not to 0.
    EXPECT_EQ(mapa.m_uActTurn, 1u);
    // The ports are gone too, so the map has to be made again before the state can be used for
    // another campaign.
    EXPECT_EQ(mapa.FirstPuerto(), nullptr);
}
} // namespace

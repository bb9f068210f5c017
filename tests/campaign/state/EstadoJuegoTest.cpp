// The campaign state over the sample campaign's definitions: identifiers, the map data, players and sides,
// armies and fleets, and the battle scenario with the marks a battle leaves in it.
#include "campaign/state/EstadoJuego.h"
#include "app/services/DatosArranque.h"
#include "campaign/defs/ArbolTecnologiasDefs.h"
#include "core/containers/KeyedPoolList.h"
#include "platform/CrtRand.h"
#include "support/FakeDescTropaSource.h"
#include "support/SampleCampaign.h"
#include "support/SampleCampaignState.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// Draws 2000 identifiers to check range and freshness, then fills up what is left of the drawable
// values to reach the case where no draw can succeed.
TEST(RecordListTest, NewIdentifiersAreFreeAndInRangeUntilEveryDrawableOneIsTaken)
{
    SStringTableScope strings;
    // A fixed seed makes the drawn identifiers, and so a failure, repeatable from run to run.
    platform::CrtSrand(7);
    CRecordList<SEjercito> lista(&SEjercito::uIDEjercito);
    for (int i = 0; i < 2000; ++i)
    {
        // NuevoID reserves nothing: the identifier counts as taken once Insert has stored a record
        // under it, so the next draw depends on the insertion below.
        const uint32_t uID = NuevoID(lista);
        ASSERT_GE(uID, 1u);
        ASSERT_LE(uID, 65534u);
        ASSERT_NE(lista.Insert(uID), nullptr) << "never an identifier already held";
    }
    // Every identifier a draw can give taken: the allocation gives up instead of drawing for ever.
    for (uint32_t r = 0; r < 32768; ++r)
        lista.Insert(r * 65535u / 32768u + 1u);
    // The formula turns the 32768 values of r into distinct identifiers: r = 0 gives 1, r = 1
    // gives 2, r = 32767 gives 65533 + 1 = 65534. The count being exactly 32768 also proves that
    // the 2000 identifiers drawn earlier belong to that same set, since inserting them again added
    // nothing.
    EXPECT_EQ(lista.GetCount(), 32768u);
    EXPECT_EQ(NuevoID(lista), 0u);
    // Starts at a non-zero value so that the zero checked below shows the failing call wrote to
    // it.
    uint32_t uUsado = 1;
    EXPECT_EQ(InsertarConID(lista, 1, uUsado), nullptr) << "1 is taken, and no other is free";
    EXPECT_EQ(uUsado, 0u);

    // Identifier 1 has been held since the fill above and nothing has been removed, so the null
    // from Get comes from the index state and not from a missing record.
    lista.SetIndexActive(false);
    EXPECT_EQ(NuevoID(lista), 0u);
    EXPECT_EQ(lista.Get(1), nullptr) << "lookups find nothing while the index is off";
    lista.Clear();
    EXPECT_EQ(lista.GetCount(), 0u);
}

TEST(RecordListTest, InsertingUnderATakenIdentifierUsesAFreshOneAndIterationKeepsInsertionOrder)
{
    // Declared before the list, so the scope is still alive when the list and its records are
    // destroyed.
    SStringTableScope strings;
    CRecordList<SEjercito> lista(&SEjercito::uIDEjercito);
    uint32_t uUsado = 0;
    ASSERT_NE(InsertarConID(lista, 40, uUsado), nullptr);
    EXPECT_EQ(uUsado, 40u);
    // Asking for 40 again does not fail or replace the first record. The call falls back to a
    // fresh identifier and reports it through uUsado, which callers must read instead of assuming
    // they got what they asked for.
    const SEjercito* pOtro = InsertarConID(lista, 40, uUsado);
    ASSERT_NE(pOtro, nullptr);
    EXPECT_NE(uUsado, 40u);
    EXPECT_EQ(pOtro->uIDEjercito, uUsado);
    lista.Insert(7);
    // The first call removes the record and the second finds none, which is reported by the return
    // value.
    EXPECT_TRUE(lista.Remove(40));
    EXPECT_FALSE(lista.Remove(40));
    std::vector<uint32_t> orden;
    for (const SEjercito* p = lista.First(); p != nullptr; p = lista.Next(p))
        orden.push_back(p->uIDEjercito);
    // The insertions were 40, the fresh identifier and 7. With 40 gone the other two keep their
    // relative order, so removal does not disturb iteration.
    EXPECT_EQ(orden, (std::vector<uint32_t>{uUsado, 7}));
}

// Adds an army builder to the sample campaign fixture. Its users create the map and the player
// first, because the builder takes both as given and makes neither.
class EstadoJuegoTest : public SampleCampaignStateTest
{
protected:
    /// An army of the player in the province, led by a general, with battalions of the kinds.
    uint32_t Ejercito(uint32_t uJugador, const char* pszPais, const char* pszProvincia,
                      std::initializer_list<const char*> kinds, std::vector<uint32_t>* pBatallones = nullptr)
    {
        // The commander has to exist before the army, since AddEjercito takes its battalion
        // identifier. It starts as a loose unit of the province and leaves it when the army is
        // made.
        const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", pszPais),
                                                                Provincia(pszProvincia), uJugador);
        const uint32_t uEjercito =
            m_Estado.AddEjercito(uJugador, StrHandle("E"), uMando, Provincia(pszProvincia));
        for (const char* pszKind : kinds)
        {
            // A battalion is likewise raised in the province first and then moved into the army,
            // so the helper also exercises the transfer between the two.
            const uint32_t uID = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa(pszKind, pszPais),
                                                                 Provincia(pszProvincia), uJugador);
            // The false switches off the check against the number of battalions the commander can
            // lead, so a test may ask for any list of kinds.
            EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uID, false));
            // Identifiers are appended in the order of the kinds, without clearing the vector
            // first. The commander is not among them, so index 0 is the first kind asked for.
            if (pBatallones != nullptr)
                pBatallones->push_back(uID);
        }
        return uEjercito;
    }
};

// Shows why the order of creation matters: a country takes its capital from provinces that already
// exist, so one made too early is left without it.
TEST_F(EstadoJuegoTest, MapDataBuildsProvincesWithTheirCapitalsAndPortsThenCountries)
{
    CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    EXPECT_EQ(mapa.CreateProvincia(999), 0u) << "an index naming no definition";
    EXPECT_EQ(mapa.CreatePais(Idx("FRANCIA", DEFCTX_PAISES)), Pais("FRANCIA"));
    EXPECT_EQ(mapa.GetPais(Pais("FRANCIA"))->uIDCapital, 0u) << "no province existed yet";
    // The country made too early has to go before the map is built in the right order, because its
    // missing capital would otherwise remain.
    mapa.Reset();
    CreaMapa();
    EXPECT_EQ(mapa.CreateProvincia(Idx("GALICIA", DEFCTX_PROVINCIAS)), 0u) << "a province is made once";
    const sProvincia* pIle = mapa.GetProvincia(Provincia("ILE_DE_FRANCE"));
    ASSERT_NE(pIle, nullptr);
    EXPECT_EQ(pIle->uIDCapital, StrHandle("CAP_PARIS").Id());
    // The port is identified by the handle of its definition's name, not by the key PUERTO_BREST,
    // so the expected value is read through the definition.
    EXPECT_EQ(
        mapa.GetProvincia(Provincia("BRETANYA"))->uIDPuerto,
        StrHandle(m_Sample.m_Defs.GetDefPuertos().GetDef(Idx("PUERTO_BREST", DEFCTX_PUERTOS))->hName).Id());
    EXPECT_EQ(mapa.GetPais(Pais("FRANCIA"))->uIDCapital, StrHandle("CAP_PARIS").Id());
    // The country's initial provinces are checked as a whole set, so a foreign province slipping
    // in would fail as well as a missing one.
    EXPECT_EQ(mapa.GetPais(Pais("FRANCIA"))->setProvIniciales,
              (CIdSet{Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"), Provincia("PROVENZA")}));
    EXPECT_EQ(mapa.GetIDDefProvincia(Provincia("GALICIA")), StrHandle("GALICIA"));
    EXPECT_EQ(mapa.GetTipoProvincia(*mapa.GetProvincia(Provincia("MAR_BALTICO"))), 1u);
}

// Runs through three set-ups in turn: a plain player, a second state that has a technology tree,
// and a local human player in a new single campaign.
TEST_F(EstadoJuegoTest, PlayerTakesItsCountryProvincesAndBuildingsAndTheLocalNameOnlyInANewCampaign)
{
    CreaMapa();
    const uint32_t uFrancia = Jugador("JUG_FRANCIA");
    EXPECT_EQ(uFrancia, StrHandle("JUG_FRANCIA").Id());
    EXPECT_EQ(Jugador("JUG_FRANCIA"), 0u) << "two players of one identifier";
    const SJugador* pJugador = m_Estado.GetJugador(uFrancia);
    ASSERT_NE(pJugador, nullptr);
    EXPECT_EQ(pJugador->uIDPaisInicial, Pais("FRANCIA"));
    // Ownership is recorded in both directions: the player names its initial country, the country
    // names its player, and the provinces name the country now holding them.
    EXPECT_EQ(m_Estado.GetDatosMapa().GetPais(Pais("FRANCIA"))->uIDJugador, uFrancia);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetProvincia(Provincia("BRETANYA"))->uIDActPais, Pais("FRANCIA"));
    // There is one production counter for each troop definition, so the vector must be sized from
    // the definitions before any battalion is raised.
    EXPECT_EQ(pJugador->contadorTropasProducidas.size(), m_Sample.m_Defs.GetDefTropas().GetCount());
    // Three buildings in Ile de France (by province and by capital, twice) and one in Bretanya; the trade
    // offices in Dresden and Vienna stand in foreign countries.
    EXPECT_EQ(m_Estado.GetDatosMapa().GetProvincia(Provincia("ILE_DE_FRANCE"))->setConstrucciones.GetCount(),
              6u);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetProvincia(Provincia("BRETANYA"))->setConstrucciones.GetCount(), 1u);
    EXPECT_EQ(pJugador->habilitados.construcciones.GetCount(), 5u);
    EXPECT_TRUE(pJugador->vHistorialNiveles.empty()) << "no technology tree loaded";

    // With the sample's tree, a player starts at its first level.
    svcDefArbolTecnologias arbol(&m_Sample.m_Defs.GetIdxDefsConverter(), &m_Sample.m_Defs.GetDefTecnologias(),
                                 &m_Sample.m_Defs.GetDefJugadores(), &m_Sample.m_Defs.GetDefConstrucciones());
    ASSERT_TRUE(arbol.Load(StrHandle("campaign/tree.dat")));
    // The tree reaches the state through the services passed to its constructor, so a second state
    // is built instead of altering m_Estado, which was made without one.
    CEstadoJuego::SServicios servicios = m_Sample.Servicios(&m_Descs, &m_Arranque);
    servicios.pDefArbolTecnologias = &arbol;
    CEstadoJuego conArbol(servicios);
    // Provinces come before the country here too, for the capital to be found.
    for (const auto& pDef : m_Sample.m_Defs.GetDefProvincias().GetDefs())
        conArbol.GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
    conArbol.GetDatosMapa().CreatePais(Idx("PRUSIA", DEFCTX_PAISES));
    const uint32_t uPrusia =
        conArbol.AddJugador(Idx("JUG_PRUSIA", DEFCTX_JUGADORES), StrHandle("JUGADOR_RED"));
    EXPECT_EQ(conArbol.GetJugador(uPrusia)->vHistorialNiveles,
              std::vector<StrHandle>{arbol.GetNombreRamaInicial()});
    // Guards the comparison above: two empty handles would also be equal, so the name of the first
    // level must be a real one.
    EXPECT_TRUE(arbol.GetNombreRamaInicial());

    // The start data is changed only after France was added, so France kept its definition's
    // identifier. Austria is added as the local human and as the empire chosen here, and so takes
    // the local player's name as its identifier while hNombre still holds the definition's name.
    m_Arranque.m_uAccion = svcDatosArranque::ACTION_NEW_SINGLE;
    m_Arranque.un.m_SCreaSingle.uLocalPlayerEmpire = Idx("AUSTRIA", DEFCTX_PAISES);
    const uint32_t uAustria = Jugador("JUG_AUSTRIA", "JUGADOR_LOCAL_HUMANO");
    EXPECT_EQ(uAustria, StrHandle("Jugador Local").Id());
    EXPECT_EQ(m_Estado.GetJugador(uAustria)->hNombre, StrHandle("JUG_AUSTRIA"));
    EXPECT_EQ(m_Estado.FindJugadorLocalHumano(), m_Estado.GetJugador(uAustria));
    // France is still found by its definition index, and the pointer taken before Austria was
    // added still matches its record.
    EXPECT_EQ(m_Estado.GetJugadorPorIdxDef(Idx("JUG_FRANCIA", DEFCTX_JUGADORES)), pJugador);
}

TEST_F(EstadoJuegoTest, SidesAreKeyedByTheirNameAndIgnoreUnknownMembers)
{
    CreaMapa();
    const uint32_t uBando = m_Estado.AddBando(StrHandle("Atacante"));
    EXPECT_EQ(uBando, StrHandle("Atacante").Id());
    // A repeated name and an empty one are both refused with 0, the value that stands for no side.
    EXPECT_EQ(m_Estado.AddBando(StrHandle("Atacante")), 0u);
    EXPECT_EQ(m_Estado.AddBando(StrHandle()), 0u);
    const uint32_t uJugador = Jugador("JUG_RUSIA");
    // No side has this identifier. The call must leave the player unassigned, not pointing at a
    // side that does not exist.
    m_Estado.AddJugadorABando(12345, uJugador);
    EXPECT_EQ(m_Estado.GetJugador(uJugador)->uIDBando, 0u);
    // Joining twice must leave the player in the set once.
    m_Estado.AddJugadorABando(uBando, uJugador);
    m_Estado.AddJugadorABando(uBando, uJugador);
    EXPECT_EQ(m_Estado.GetJugador(uJugador)->uIDBando, uBando);
    EXPECT_EQ(m_Estado.GetBando(uBando)->setJugadores, CIdSet{uJugador});
}

TEST_F(EstadoJuegoTest, BattalionsAreNamedCountedAndGivenTheCombatModelsFigures)
{
    CreaMapa();
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    const uint32_t uInfanteria = m_Sample.Tropa("INFANTERIA", "RUSIA");
    SBatallon* pBatallon = nullptr;
    // The name carries a running number, so the fourth battalion of this kind ends in 4. The
    // pointer keeps the last one made.
    for (int i = 0; i < 4; ++i)
        pBatallon = m_Estado.AddBatallon(uInfanteria, uRusia, 0);
    ASSERT_NE(pBatallon, nullptr);
    EXPECT_STREQ(pBatallon->hNombre.Text(), "TROPA_INFANTERIA 4");
    EXPECT_STREQ(pBatallon->hNombreMsj.Text(), "TROPA_INFANTERIA 4 (PAIS_RUSIA)");
    // The unit count follows from the rank: a rank of 2, for example, would give 1 + 100 * 2 =
    // 201.
    EXPECT_EQ(pBatallon->Atributos.m_uUnidades, 1u + 100u * pBatallon->rango);
    // A French variant raised for Russia names both countries.
    const SBatallon* pFrances = m_Estado.AddBatallon(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uRusia, 0);
    EXPECT_STREQ(pFrances->hNombreMsj.Text(), "TROPA_INFANTERIA 1 (PAIS_RUSIA / PAIS_FRANCIA)");
    const SBatallon* pMando = m_Estado.AddBatallon(m_Sample.Tropa("GENERAL", "RUSIA"), uRusia, 0);
    EXPECT_STREQ(pMando->hNombre.Text(), "TROPA_GENERAL") << "a commander carries the definition's name";
    EXPECT_EQ(m_Estado.AddBatallon(999, uRusia, 0), nullptr) << "a definition that does not exist";

    // The battle finds a battalion's definitions by these keys.
    EXPECT_EQ(m_Estado.GetClaveDefBatallon(pBatallon->uIDBatallon), "INFANTERIA");
    EXPECT_EQ(m_Estado.GetClavePaisBatallon(pBatallon->uIDBatallon), "RUSIA");
    EXPECT_EQ(m_Estado.GetClaveDefBatallon(pMando->uIDBatallon), "GENERAL");
    // An unknown battalion gives an empty key, so callers can test the text without looking the
    // battalion up first.
    EXPECT_EQ(m_Estado.GetClaveDefBatallon(999), "");
    EXPECT_EQ(m_Estado.GetClavePaisBatallon(999), "");
}

// Follows units through the transfer from province to army, then tries the two reasons for refusal
// and finally takes the commander out.
TEST_F(EstadoJuegoTest, ArmiesTakeTheirUnitsOutOfTheProvinceAndRefuseCommandersAndOverfilling)
{
    CreaMapa();
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    std::vector<uint32_t> batallones;
    const uint32_t uEjercito =
        Ejercito(uRusia, "RUSIA", "MOSCOVIA", {"INFANTERIA", "CABALLERIA"}, &batallones);
    const SEjercito* pEjercito = m_Estado.GetEjercito(uEjercito);
    ASSERT_NE(pEjercito, nullptr);
    const sProvincia* pMoscovia = m_Estado.GetDatosMapa().GetProvincia(Provincia("MOSCOVIA"));
    // A province keeps armies in setAgrupaciones and loose units in setElementos. A unit that
    // joins an army must leave the second set, or it would be counted twice.
    EXPECT_EQ(pMoscovia->efectivoMilitar.setAgrupaciones, CIdSet{uEjercito});
    EXPECT_TRUE(pMoscovia->efectivoMilitar.setElementos.IsEmpty()) << "commander and battalions left it";
    EXPECT_EQ(m_Estado.GetJugador(uRusia)->setEjercitos, CIdSet{uEjercito});
    EXPECT_EQ(m_Estado.GetBatallon(batallones[0])->uIDEjercito, uEjercito);
    // The commander points back to the army like the battalions do, although the army holds it in
    // uIDMando and not in setBatallones.
    EXPECT_EQ(m_Estado.GetBatallon(pEjercito->uIDMando)->uIDEjercito, uEjercito);

    const uint32_t uOtroMando =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("MARISCAL", "RUSIA"), Provincia("MOSCOVIA"), uRusia);
    // The limit is switched off with false, so the refusal can only come from the unit being a
    // commander.
    EXPECT_FALSE(m_Estado.AddBatallonAEjercito(uEjercito, uOtroMando, false)) << "a commander never joins";
    // The army already has two battalions, so with a limit of three the third fits and the fourth
    // does not. The commander itself takes no place.
    m_Estado.GetBatallon(pEjercito->uIDMando)->uMaxTropas = 3;
    const uint32_t uTercero =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("ARTILLERIA", "RUSIA"), Provincia("MOSCOVIA"), uRusia);
    const uint32_t uCuarto =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("ARTILLERIA", "RUSIA"), Provincia("MOSCOVIA"), uRusia);
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uTercero, true));
    EXPECT_FALSE(m_Estado.AddBatallonAEjercito(uEjercito, uCuarto, true)) << "the commander leads three";
    // The same battalion is accepted once the limit is not checked, which shows that the earlier
    // refusal left it free to join.
    EXPECT_TRUE(m_Estado.AddBatallonAEjercito(uEjercito, uCuarto, false));
    EXPECT_EQ(pEjercito->setBatallones.GetCount(), 4u);

    // Copied first, because taking the commander out sets uIDMando to 0 and the identifier is
    // needed afterwards.
    const uint32_t uMando = pEjercito->uIDMando;
    m_Estado.SacarBatallonDeEjercito(uMando);
    EXPECT_EQ(pEjercito->uIDMando, 0u);
    EXPECT_EQ(pEjercito->setBatallones.GetCount(), 4u) << "the battalions stay without a commander";
    EXPECT_EQ(m_Estado.GetBatallon(uMando)->uIDEjercito, 0u);
}

TEST_F(EstadoJuegoTest, FleetsHoldTenShipsAtMostAndTakeTheirShipsOffTheSea)
{
    CreaMapa();
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "RUSIA");
    const uint32_t uPrimero = m_Estado.AddBarco(uRusia, uFragata, Provincia("MAR_BALTICO"));
    ASSERT_NE(uPrimero, 0u);
    EXPECT_STREQ(
        m_Estado.GetBarco(uPrimero)->hNombreMsj.Text(),
        (std::string(m_Sample.m_Defs.GetDefBarcos().GetDef(uFragata)->hName.Text()) + " 1 (PAIS_RUSIA)")
            .c_str());
    const sProvincia* pBaltico = m_Estado.GetDatosMapa().GetProvincia(Provincia("MAR_BALTICO"));
    EXPECT_EQ(pBaltico->efectivoMilitar.setElementos, CIdSet{uPrimero});
    // AddFlota takes a ship already at sea, whereas AddBarcoEnFlota below creates the ship itself
    // from a definition.
    const uint32_t uFlota = m_Estado.AddFlota(uRusia, uPrimero, StrHandle("F"), Provincia("MAR_BALTICO"));
    EXPECT_TRUE(pBaltico->efectivoMilitar.setElementos.IsEmpty());
    EXPECT_EQ(pBaltico->efectivoMilitar.setAgrupaciones, CIdSet{uFlota});
    EXPECT_EQ(m_Estado.GetBarco(uPrimero)->uIDFlota, uFlota);
    // Nine more ships join the one that founded the fleet, which brings it to the limit of ten.
    for (int i = 1; i < 10; ++i)
        EXPECT_NE(m_Estado.AddBarcoEnFlota(uFlota, uFragata), 0u);
    // The ship records of the whole state are counted before and after the refused ship. The
    // fleet's own set would not reveal a record created and then left without a fleet.
    uint32_t uBarcos = 0;
    for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p))
        ++uBarcos;
    EXPECT_EQ(m_Estado.AddBarcoEnFlota(uFlota, uFragata), 0u) << "the eleventh";
    uint32_t uDespues = 0;
    for (const TBarco* p = m_Estado.FirstBarco(); p != nullptr; p = m_Estado.NextBarco(p))
        ++uDespues;
    EXPECT_EQ(uDespues, uBarcos) << "a full fleet creates no record";
    EXPECT_EQ(m_Estado.GetFlota(uFlota)->setBarcos.GetCount(), 10u);
}

/// A land conflict in Bohemia: Russia attacks with an army and a reinforcement army, Austria defends with
/// an army, a reinforcement army and a garrison.
class EscenarioTest : public EstadoJuegoTest
{
protected:
    // Builds the conflict but does not hand it to the state, so a test can still alter m_Conflicto
    // before calling SetEscenarioBatalla.
    void SetUp() override
    {
        CreaMapa();
        m_uRusia = Jugador("JUG_RUSIA", "JUGADOR_LOCAL_HUMANO");
        m_uAustria = Jugador("JUG_AUSTRIA");
        // The sides exist and have their players before the scenario is set, because setting it
        // marks the sides as attacking or defending.
        m_uAtacante = m_Estado.AddBando(StrHandle("Atacante"));
        m_uDefensor = m_Estado.AddBando(StrHandle("Defensor"));
        m_Estado.AddJugadorABando(m_uAtacante, m_uRusia);
        m_Estado.AddJugadorABando(m_uDefensor, m_uAustria);
        m_Conflicto.uIDProvincia = Provincia("BOHEMIA");
        m_Conflicto.ubicacion = TInfoConflicto::kTierra;
        m_Conflicto.uIDJugAtacante = m_uRusia;
        m_Conflicto.uIDJugDefensor = m_uAustria;
        m_Conflicto.setJugAtacantes.Insert(m_uRusia);
        m_Conflicto.setJugDefensores.Insert(m_uAustria);
        m_Conflicto.setAgrupAtacantes.Insert(
            Ejercito(m_uRusia, "RUSIA", "BOHEMIA", {"INFANTERIA", "CABALLERIA"}, &m_Atacantes));
        m_Conflicto.setRefuerzosAtacantes.Insert(Ejercito(m_uRusia, "RUSIA", "BOHEMIA", {"ARTILLERIA"}));
        m_Conflicto.setAgrupDefensoras.Insert(
            Ejercito(m_uAustria, "AUSTRIA", "BOHEMIA", {"INFANTERIA"}, &m_Defensores));
        m_Conflicto.setRefuerzosDefensores.Insert(Ejercito(m_uAustria, "AUSTRIA", "BOHEMIA", {"CABALLERIA"}));
        // These two are never put into an army, so they remain loose units of Bohemia. The
        // commander is included to check that it does not fight as a unit.
        m_uGuarnicion = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                        Provincia("BOHEMIA"), m_uAustria);
        m_uMandoGuarnicion = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "AUSTRIA"),
                                                             Provincia("BOHEMIA"), m_uAustria);
        m_Conflicto.setEfectivosAcuartelados = {m_uGuarnicion, m_uMandoGuarnicion};
    }

    uint32_t m_uRusia = 0, m_uAustria = 0, m_uAtacante = 0, m_uDefensor = 0;
    uint32_t m_uGuarnicion = 0, m_uMandoGuarnicion = 0;
    // Battalions of the two main armies, without commanders: the attackers are infantry at 0 and
    // cavalry at 1, the defenders infantry at 0. Reinforcement battalions are not recorded.
    std::vector<uint32_t> m_Atacantes, m_Defensores;
    TInfoConflicto m_Conflicto;
};

TEST_F(EscenarioTest, SettingTheScenarioMarksSidesExpandsArmiesAndJoinsTheGarrisonWithoutItsCommander)
{
    m_Estado.SetEscenarioBatalla(m_Conflicto);
    const sEscenarioBatalla& escenario = *m_Estado.GetEscenarioBatalla();
    EXPECT_TRUE(escenario.bEscenarioSet);
    // Tipo is 1 for the attacking side and 0 for the defending one.
    EXPECT_EQ(m_Estado.GetBando(m_uAtacante)->Tipo, 1u);
    EXPECT_EQ(m_Estado.GetBando(m_uDefensor)->Tipo, 0u);
    EXPECT_EQ(escenario.setEfecAtacantes, (CIdSet{m_Atacantes[0], m_Atacantes[1]})) << "no commander";
    EXPECT_EQ(escenario.setEfecDefensores, (CIdSet{m_Defensores[0], m_uGuarnicion}));
    EXPECT_TRUE(escenario.bDefiendenAcuartelados);
    // Reinforcement armies are expanded into sets of their own, one battalion on either side, and
    // do not mix with the units of the main armies.
    EXPECT_EQ(escenario.setEfecRefuerzosAtacantes.GetCount(), 1u);
    EXPECT_EQ(escenario.setEfecRefuerzosDefensores.GetCount(), 1u);
    const TInfoConflicto& info = escenario.infoEscenarioBatalla;
    ASSERT_EQ(info.datosEjercitosAtacante.size(), 2u) << "the reinforcement army after the attacking one";
    EXPECT_EQ(info.datosEjercitosAtacante[0].uIDEjercito, m_Conflicto.setAgrupAtacantes.GetAt(0));
    EXPECT_EQ(info.datosEjercitosAtacante[1].uIDEjercito, m_Conflicto.setRefuerzosAtacantes.GetAt(0));
    // The army's figure leaves its commander out, giving 2, while the garrison's figure below
    // counts its commander: one infantry battalion and one general also make 2.
    EXPECT_EQ(info.datosEjercitosAtacante[0].infoMando.uNumEfectivos, 2u);
    EXPECT_EQ(info.datosEjercitosDefensor.size(), 1u) << "the defenders' reinforcements get no record";
    EXPECT_EQ(info.datosBatallonesAcuartelados.uNumBatallones, 2u);
    EXPECT_EQ(m_Estado.GetJugadorLocalHumano(), m_uRusia);
    EXPECT_TRUE(m_Estado.EsJugadorAtacante(m_uRusia));
    EXPECT_FALSE(m_Estado.EsJugadorAtacante(m_uAustria));
    EXPECT_EQ(m_Estado.GetJugDefensor(0), m_uAustria);
    // Austria is the one defender, so index 1 is past the end and gives 0.
    EXPECT_EQ(m_Estado.GetJugDefensor(1), 0u);
    EXPECT_EQ(m_Estado.GetIDDefProvinciaBatalla(), StrHandle("BOHEMIA"));
    EXPECT_EQ(m_Estado.GetEscenarioProvinciaBatalla(), StrHandle("DEMO_HITO_02A"));
}

TEST_F(EscenarioTest, AGarrisonOfOnlyACommanderDefendsWithNoUnitAndASharedSideEndsDefending)
{
    m_Conflicto.setEfectivosAcuartelados = {m_uMandoGuarnicion};
    // Russia stays in the set of attackers and is now also a defender, with the defending side as
    // its own. That side is therefore reached from both sets, and the defending mark must be the
    // one that remains.
    m_Estado.AddJugadorABando(m_uDefensor, m_uRusia);
    m_Conflicto.setJugDefensores.Insert(m_uRusia);
    m_Estado.SetEscenarioBatalla(m_Conflicto);
    const sEscenarioBatalla& escenario = *m_Estado.GetEscenarioBatalla();
    // The flag is set although the garrison contributes no unit, so it must not be read as a sign
    // that garrison units are among the defenders.
    EXPECT_TRUE(escenario.bDefiendenAcuartelados);
    EXPECT_EQ(escenario.setEfecDefensores, CIdSet{m_Defensores[0]});
    EXPECT_EQ(m_Estado.GetBando(m_uDefensor)->Tipo, 0u);
}

TEST_F(EscenarioTest, MarksMoveUnitsAndArmiesToTheirSidesDestroyedSetsOnce)
{
    m_Estado.SetEscenarioBatalla(m_Conflicto);
    const sEscenarioBatalla& escenario = *m_Estado.GetEscenarioBatalla();
    // The marks are read from the state's own record of the conflict, which changes with the calls
    // below.
    const TInfoConflicto& info = escenario.infoEscenarioBatalla;
    EXPECT_TRUE(m_Estado.IsEfecAtacante(m_Atacantes[0]));
    m_Estado.MarkEfectivoDestruido(m_Atacantes[0]);
    m_Estado.MarkEfectivoDestruido(m_Atacantes[0]);
    EXPECT_EQ(info.setEfecAtacantesDestruidos, CIdSet{m_Atacantes[0]});
    EXPECT_FALSE(m_Estado.IsEfecAtacante(m_Atacantes[0]));
    // A garrison battalion counts as a defender, so it goes to the defenders' destroyed set and
    // also leaves the garrison set.
    m_Estado.MarkEfectivoDestruido(m_uGuarnicion);
    EXPECT_EQ(info.setEfecDefensoresDestruidos, CIdSet{m_uGuarnicion});
    EXPECT_FALSE(info.setEfectivosAcuartelados.Contains(m_uGuarnicion));
    // An identifier on neither side is ignored: the total stays at one attacker plus one defender.
    m_Estado.MarkEfectivoDestruido(4242);
    EXPECT_EQ(info.setEfecAtacantesDestruidos.GetCount() + info.setEfecDefensoresDestruidos.GetCount(), 2u);

    // Copied before marking, since the mark takes the army out of this set. A lost reinforcement
    // army ends in the same destroyed set as a main one.
    const uint32_t uRefuerzo = info.setRefuerzosDefensores.GetAt(0);
    m_Estado.MarkAgrupacionDestruida(uRefuerzo);
    EXPECT_EQ(info.setAgrupDefensorasDestruidas, CIdSet{uRefuerzo});
    EXPECT_TRUE(info.setRefuerzosDefensores.IsEmpty());

    // The last argument picks the attackers' map when true and the defenders' when false. A second
    // report replaces the first, so the result is 45 and not 75.
    m_Estado.SetEfectivoDanado(m_Atacantes[1], 30, true);
    m_Estado.SetEfectivoDanado(m_Atacantes[1], 45, true);
    m_Estado.SetEfectivoDanado(m_Defensores[0], 10, false);
    EXPECT_EQ(info.mapEfecAtacantesDanados, (std::map<uint32_t, uint32_t>{{m_Atacantes[1], 45}}));
    EXPECT_EQ(info.mapEfecDefensoresDanados.at(m_Defensores[0]), 10u);
    m_Estado.SetResultadoBatalla(sEscenarioBatalla::RESULTADO_GANA_ATACANTE);
    // Zero asks for the result without naming a province. Moscovia is not where the battle was
    // fought, so it gets 0.
    EXPECT_EQ(m_Estado.GetResultadoBatalla(0), 1u);
    EXPECT_EQ(m_Estado.GetResultadoBatalla(Provincia("MOSCOVIA")), 0u);

    m_Estado.Reset();
    // The scenario is fetched again after the reset, and the references taken earlier are not used
    // from here on.
    EXPECT_FALSE(m_Estado.GetEscenarioBatalla()->bEscenarioSet);
    EXPECT_EQ(m_Estado.GetNumJugadores(), 0u);
    EXPECT_EQ(m_Estado.GetBatallon(m_Atacantes[0]), nullptr);
    EXPECT_EQ(m_Estado.GetDatosMapa().FirstProvincia(), nullptr);
}

// Checks that losing ships one by one removes the fleet from the conflict without a call to mark
// the fleet itself.
TEST_F(EstadoJuegoTest, SinkingTheLastShipOfAnAttackingFleetTakesTheFleetOffItsSide)
{
    CreaMapa();
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    const uint32_t uFrancia = Jugador("JUG_FRANCIA");
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "RUSIA");
    const uint32_t uPrimero = m_Estado.AddBarco(uRusia, uFragata, Provincia("MAR_BALTICO"));
    const uint32_t uFlota = m_Estado.AddFlota(uRusia, uPrimero, StrHandle("F"), Provincia("MAR_BALTICO"));
    const uint32_t uSegundo = m_Estado.AddBarcoEnFlota(uFlota, uFragata);
    const uint32_t uEnemigo =
        m_Estado.AddBarco(uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"), Provincia("MAR_BALTICO"));
    const uint32_t uFlotaEnemiga =
        m_Estado.AddFlota(uFrancia, uEnemigo, StrHandle("G"), Provincia("MAR_BALTICO"));
    TInfoConflicto conflicto;
    conflicto.ubicacion = TInfoConflicto::kMar;
    conflicto.uIDProvincia = Provincia("MAR_BALTICO");
    // No sides are created here; the players take part through these sets alone.
    conflicto.setJugAtacantes = {uRusia};
    conflicto.setJugDefensores = {uFrancia};
    conflicto.setAgrupAtacantes = {uFlota};
    conflicto.setAgrupDefensoras = {uFlotaEnemiga};
    m_Estado.SetEscenarioBatalla(conflicto);
    const TInfoConflicto& info = m_Estado.GetEscenarioBatalla()->infoEscenarioBatalla;
    // There is one record for each ship of the fleet, and an undamaged ship has a state of 1.
    EXPECT_EQ(info.datosBarcosAtacante.size(), 2u);
    EXPECT_FLOAT_EQ(info.datosBarcosAtacante[0].fEstado, 1.0f);
    CKeyedPoolList barcos(true);
    m_Estado.GetBarcosAtacantes(barcos);
    EXPECT_EQ(barcos.GetCount(), 2u);

    m_Estado.MarkEfectivoDestruido(uPrimero);
    EXPECT_TRUE(info.setAgrupAtacantes.Contains(uFlota)) << "a ship still afloat";
    m_Estado.MarkEfectivoDestruido(uSegundo);
    EXPECT_FALSE(info.setAgrupAtacantes.Contains(uFlota));
    // The enemy fleet still has its ship, so the removal must not reach the other side.
    EXPECT_TRUE(info.setAgrupDefensoras.Contains(uFlotaEnemiga));
}
} // namespace

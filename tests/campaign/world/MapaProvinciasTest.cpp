// The campaign map's live objects over the sample campaign, drawn through the fake engine: the map service
// building sea then land provinces with their capitals and buildings, failures that leave nothing behind,
// buildings by kind, levels after conquest, group categories, colours and alpha, and the trade fleets.
#include "app/plugins/Plugins.h"
#include "campaign/diplomacy/GestorRelaciones.h"
#include "campaign/state/records/ConflictRecords.h"
#include "campaign/world/players/BarraComparativas.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/FlotaComercial.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/ObjetosMapa.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/ProvinciaMaritima.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "support/FakeMapaRelaciones.h"
#include "support/MapaServicioStage.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace
{
/// Groups owned as set; relations as set, by ordered pair.
class CMapaMilitar final : public svcGestorMilitar
{
public:
    // Looks the owner up by group identifier alone and ignores the group type, so a test must not
    // reuse one identifier for groups of two types. A group that was not listed gets owner 0.
    uint32_t GetIDJugadorDeAgrupacion(uint32_t /*uTipo*/, uint32_t uID) const override
    {
        const auto it = m_Duenos.find(uID);
        return it != m_Duenos.end() ? it->second : 0;
    }
    // Group identifier to player identifier. It is public because tests add owners after the
    // provinces exist: the places test gives each new group its owner just before announcing it.
    std::map<uint32_t, uint32_t> m_Duenos;
};

using MapaProvinciasTest = CMapaServicioStage;

// Loads the whole sample once through Init and then reads the result from three sides: the
// service's list of provinces, the fake engine's objects and pick volumes, and the placement
// service's grid.
TEST_F(MapaProvinciasTest, TheServiceBuildsSeaProvincesFirstWithTheirFiguresCapitalsAndTheMapObjects)
{
    ASSERT_TRUE(Init());
    const auto& provincias = m_Servicio.GetProvincias();
    ASSERT_EQ(provincias.size(), m_Sample.m_Defs.GetDefProvincias().GetDefs().size());
    // The number of sea provinces doubles as the index where land begins. If it is 2, entries 0
    // and 1 must be of type 1 and all from entry 2 on of type 0.
    const uint32_t uMar = m_Servicio.GetNumProvinciasDeTipo(1);
    // Without a sea province the order check below would pass while proving nothing about the
    // order.
    ASSERT_GT(uMar, 0u);
    for (size_t i = 0; i < provincias.size(); ++i)
        EXPECT_EQ(provincias[i]->GetTipoProvincia(), i < uMar ? 1u : 0u) << i;
    // The type number alone could be right on an object of the wrong class, so the cast checks the
    // class that was built as well.
    EXPECT_NE(dynamic_cast<CProvinciaMaritima*>(m_Servicio.BuscarProvincia(Provincia("MAR_BALTICO"))), nullptr);

    // Every province figure hangs from the fog, and is picked as land (0) or sea (1) under its identifier.
    EXPECT_EQ(m_Engine.ObjetosDeTipo(22).size(), provincias.size());
    // Compared with the number of provinces, sea included, so a figure that is created but not
    // hung from the fog is noticed.
    EXPECT_EQ(m_Engine.m_EnNiebla.size(), provincias.size());
    ASSERT_NE(m_Engine.Volumen(1, Provincia("MAR_BALTICO")), nullptr);
    ASSERT_NE(m_Engine.Volumen(0, Provincia("BOHEMIA")), nullptr);
    EXPECT_EQ(m_Engine.ObjetosDeTipo(0).size(), 2u);
    EXPECT_EQ(m_Engine.ObjetosDeTipo(26).size(), 1u);
    // Reading the front of the call log checks order too: the distances must be set before any
    // other call the fake records.
    EXPECT_EQ(m_Engine.m_Calls.front(), "SetDistanciasEntorno 225 100000");
    // Every province's grid is known to the placement service.
    EXPECT_GE(Terrestre("BOHEMIA")->GetFilaRejilla(), 0);

    // Capitals: one picked as kind 4, in the grid at radius 130; one without a model has no figure.
    const CCapital* pViena = Terrestre("BAJA_AUSTRIA")->GetCapitalObjeto();
    ASSERT_NE(pViena, nullptr);
    EXPECT_TRUE(pViena->GetFigura().Existe());
    EXPECT_TRUE(pViena->EsCapitalPrincipal());
    EXPECT_TRUE(Terrestre("BAJA_AUSTRIA")->HasCapital());
    // The placement service is asked by the object's address, so the capital itself is the key to
    // its place in the grid.
    EXPECT_TRUE(m_Posiciones.EstaColocado(pViena));
    // The pick volume is filed under the capital's own identifier, not the province's, so it has
    // to be read from the state.
    const uint32_t uViena = m_Estado.GetDatosMapa().GetProvincia(Provincia("BAJA_AUSTRIA"))->uIDCapital;
    EXPECT_NE(m_Engine.Volumen(4, uViena), nullptr);
    const CCapital* pDresde = Terrestre("MISNIA")->GetCapitalObjeto();
    ASSERT_NE(pDresde, nullptr);
    // Being initialised and visible says nothing about having a figure: this capital is both and
    // still draws nothing. Code that needs the engine object must ask the figure whether it
    // exists.
    EXPECT_TRUE(pDresde->IsInit());
    EXPECT_TRUE(pDresde->IsVisible());
    EXPECT_FALSE(pDresde->GetFigura().Existe());
    EXPECT_FALSE(pDresde->EsCapitalPrincipal());
    // HasCapital is false although a capital object is there. In both provinces it agrees with
    // EsCapitalPrincipal and not with the pointer, so it cannot replace a null check on
    // GetCapitalObjeto.
    EXPECT_FALSE(Terrestre("MISNIA")->HasCapital());
    // The third case: a province with no capital object at all gives null.
    EXPECT_EQ(Terrestre("PROVENZA")->GetCapitalObjeto(), nullptr);
}

// Collects the neighbours into a list supplied by the caller and compares them as a sequence, so a
// change of order fails as surely as a missing neighbour.
TEST_F(MapaProvinciasTest, AProvinceKnowsItsNameAndItsNeighboursInTheDefinitionsOrder)
{
    ASSERT_TRUE(Init());
    const CProvincia* pBajaAustria = Terrestre("BAJA_AUSTRIA");
    ASSERT_NE(pBajaAustria, nullptr);
    EXPECT_STREQ(pBajaAustria->GetNombre().Text(), "PROV_BAJA_AUSTRIA");
    CKeyedPoolList vecinas(true);
    pBajaAustria->GetProvinciasAdyacentes(vecinas);
    std::vector<uint32_t> ids;
    // The nodes are followed from first to last because their order is part of the result: SUIZA
    // must come before BOHEMIA.
    for (const CKeyedPoolList::SNode* p = vecinas.GetFirst(); p != nullptr; p = p->m_pNext)
        ids.push_back(p->m_data);
    EXPECT_EQ(ids, (std::vector<uint32_t>{Provincia("SUIZA"), Provincia("BOHEMIA")}));
    // A sea province's neighbours are coasts and seas alike.
    CKeyedPoolList costas(true);
    m_Servicio.BuscarProvincia(Provincia("MAR_BALTICO"))->GetProvinciasAdyacentes(costas);
    // Only the number is checked here, so this says nothing of the order of a sea province's
    // neighbours.
    EXPECT_EQ(costas.GetCount(), 3u);
}

// Makes one model at a time refuse to load, which stops Init at different points, and checks each
// time that the service gave back what it had already built.
TEST_F(MapaProvinciasTest, AFailedLoadLeavesTheServiceHoldingNothing)
{
    for (const char* pszModelo : {svcMapaGestion::kDecoracion1, "Game/GameModes/Gestion/Models3D/Capital.V3D"})
    {
        // The whole table is replaced, not added to, so the second pass fails because of its own
        // model and not because the first is still refused.
        m_Engine.m_FallosCarga = {{pszModelo, true}};
        EXPECT_FALSE(Init()) << pszModelo;
        EXPECT_TRUE(m_Servicio.GetProvincias().empty());
        EXPECT_FALSE(m_Servicio.IsInit());
        // The tree is updated before the scene is read, since the objects of the failed attempt
        // are expected to be gone only after that.
        m_pTree->UpdateAll();
        // Only what the failed attempt left in the scene: nothing but released figures.
        EXPECT_TRUE(m_Engine.ObjetosDeTipo(25).empty()) << pszModelo;
        EXPECT_TRUE(m_Engine.ObjetosDeTipo(0).empty()) << pszModelo;
    }
    // With the failures cleared the same service must load normally, which shows that two failed
    // attempts leave it fit for another Init.
    m_Engine.m_FallosCarga.clear();
    EXPECT_TRUE(Init());
}

// Follows the charts through a full life: created with the provinces, released with them, and then
// refused by the engine on a second Init of the same service.
TEST_F(MapaProvinciasTest, EveryProvinceCarriesAHiddenOneBarChartAndAChartThatDoesNotLoadFailsTheMap)
{
    ASSERT_TRUE(Init());
    // Equal counts mean that sea provinces have a chart too, not only the land province examined
    // below.
    EXPECT_EQ(m_Engine.ObjetosDeTipo(27).size(), m_Servicio.GetProvincias().size());
    const CGestorBarraComparativas* pBarras = Terrestre("BOHEMIA")->GetBarraEstado();
    ASSERT_NE(pBarras, nullptr);
    ASSERT_TRUE(pBarras->IsInitOk());
    const uint32_t uObjeto = pBarras->GetObjeto();
    // The chart exists in the engine from the start but is not shown. Its nine textures and single
    // bar are therefore set up before anything needs to display it.
    EXPECT_FALSE(m_Engine.m_Objetos.at(uObjeto).bVisible);
    EXPECT_EQ(m_Engine.m_Barras.at(uObjeto).uTexturas, 9u);
    EXPECT_EQ(m_Engine.m_Barras.at(uObjeto).uNum, 1u);
    // Teardown takes three steps: the provinces are destroyed, the service lets go of the rest,
    // and the tree is updated. The scene is checked for charts only after the last one.
    m_Servicio.DestruirProvincias();
    m_Servicio.Liberar();
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_Engine.ObjetosDeTipo(27).empty()) << "the charts go with their provinces";

    m_Engine.m_FallosCarga = {{"Game\\GameModes\\Gestion\\Iconos3D\\BarrasdeEstado\\BarraEstado.V3D", true}};
    // A missing chart fails the whole map, not just its province, so no provinces may be left in
    // the service either.
    EXPECT_FALSE(Init());
    EXPECT_TRUE(m_Servicio.GetProvincias().empty());
    m_pTree->UpdateAll();
    EXPECT_TRUE(m_Engine.ObjetosDeTipo(27).empty());
}

// Places three buildings in one province and checks each by its identifier, then asks the province
// for them again by building type.
TEST_F(MapaProvinciasTest, BuildingsTakeTheirClassModelVariantAndPickKindFromTheirKind)
{
    // One building with the figures expected of it. For example, CUARTEL_BASICO must be drawn with
    // variant 2 and be picked as kind 8.
    struct SCaso
    {
        const char* pszDef;
        uint32_t uVariante;
        // The kind under which the fake engine files the pick volume. It is a different numbering
        // from the building type used with GetEdificioDeTipo further down.
        uint32_t uVolumen;
    };
    const SCaso casos[] = {{"CUARTEL_BASICO", 2, 8}, {"PALACIO", 1, 9}, {"EMBARCADERO", 3, 5}};
    // Keyed by the identifier the state gives each building, because that is what both the
    // province and the engine's pick volumes are searched by.
    std::map<uint32_t, SCaso> porID;
    for (const SCaso& caso : casos)
        porID[Edificio(caso.pszDef, m_uAustria, "BAJA_AUSTRIA")] = caso;
    // The buildings are already in the state when the map loads, so this covers buildings created
    // along with their province and not ones added later.
    ASSERT_TRUE(Init());
    CProvinciaTerrestre* pProvincia = Terrestre("BAJA_AUSTRIA");
    for (const auto& [uID, caso] : porID)
    {
        const CEdificio* pEdificio = pProvincia->GetEdificio(uID);
        ASSERT_NE(pEdificio, nullptr) << caso.pszDef;
        const CFakeCampaignEngine::SVolumen* pVolumen = m_Engine.Volumen(caso.uVolumen, uID);
        ASSERT_NE(pVolumen, nullptr) << caso.pszDef;
        // The variant is read from the object the pick volume points to, which also proves that
        // the volume is tied to an existing figure.
        EXPECT_EQ(m_Engine.Objeto(pVolumen->uObjeto)->uVariante, caso.uVariante) << caso.pszDef;
        EXPECT_TRUE(m_Posiciones.EstaColocado(pEdificio)) << caso.pszDef;
    }
    // These arguments are building types, not pick kinds, and the two overlap: type 5 is the
    // capital building here, while pick kind 5 above belongs to EMBARCADERO.
    EXPECT_NE(dynamic_cast<const CEdificioMilitar*>(pProvincia->GetEdificioDeTipo(0)), nullptr);
    EXPECT_NE(dynamic_cast<const CEdificioCapital*>(pProvincia->GetEdificioDeTipo(5)), nullptr);
    EXPECT_NE(dynamic_cast<const CEdificioPuerto*>(pProvincia->GetEdificioDeTipo(1)), nullptr);
    // The search by type also filters by owner. Austria's barracks is there, but France asking for
    // the same type gets 0, meaning none.
    EXPECT_EQ(pProvincia->GetIDEdificioDeTipo(0, m_uFrancia), 0u);
    EXPECT_NE(pProvincia->GetIDEdificioDeTipo(0, m_uAustria), 0u);
}

// Covers buildings that are initialised yet draw nothing, and then takes one of them through
// becoming usable and being destroyed twice.
TEST_F(MapaProvinciasTest, BuildingsWithoutAFigure)
{
    // A trade delegation shows only to the local human player; an unusable or besieged building starts
    // without a figure and builds it when it becomes usable.
    const uint32_t uDelegacion = Edificio("DELEGACION_COMERCIAL", m_uAustria, "BAJA_AUSTRIA");
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "BOHEMIA");
    // Must be cleared before Init, because that is when the building decides whether to create its
    // figure.
    m_Estado.GetDatosMapa().GetConstruccion(uCuartel)->bUsable = false;
    ASSERT_TRUE(Init());
    const CEdificio* pDelegacion = Terrestre("BAJA_AUSTRIA")->GetEdificio(uDelegacion);
    // The delegation object still exists and can be found by its identifier; what it lacks is the
    // figure.
    ASSERT_NE(pDelegacion, nullptr);
    EXPECT_FALSE(pDelegacion->GetFigura().Existe());
    // The province hands its buildings out as const, so the cast is what lets the test drive the
    // building directly.
    auto* pCuartel = const_cast<CEdificio*>(Terrestre("BOHEMIA")->GetEdificio(uCuartel));
    ASSERT_NE(pCuartel, nullptr);
    EXPECT_TRUE(pCuartel->IsInit());
    EXPECT_FALSE(pCuartel->GetFigura().Existe());
    // Becoming usable creates the missing figure at once; no update of the tree is needed in
    // between.
    pCuartel->SetUsable(true);
    EXPECT_TRUE(pCuartel->GetFigura().Existe());
    // Destroying removes the figure and the state's record together, but the object remains, which
    // is why the pointer can still be used below.
    pCuartel->Destruir(0);
    EXPECT_FALSE(pCuartel->GetFigura().Existe());
    EXPECT_EQ(m_Estado.GetDatosMapa().GetConstruccion(uCuartel), nullptr);
    // The record is already gone at this point, so a repeated call must cope with finding none and
    // leave the building marked as destroyed.
    pCuartel->Destruir(0);
    EXPECT_TRUE(pCuartel->IsDestruido());
}

// Raises a barracks to the top through the state, hands it to France and reads the definition it
// ends up with.
TEST_F(MapaProvinciasTest, AConqueredBuildingDropsToTheLevelItsNewOwnerHasResearched)
{
    const uint32_t uCuartel = Edificio("CUARTEL_AVANZADO", m_uAustria, "BOHEMIA");
    // Changed before Init, so the map object starts at CUARTEL_ELITE and the drop on conquest is
    // measured from there.
    m_Estado.GetDatosMapa().CambiarDefConstruccion(uCuartel, Idx("CUARTEL_ELITE", DEFCTX_CONSTRUCCIONES));
    NuevoJugador(m_uFrancia);
    ASSERT_TRUE(Init());
    auto* pCuartel = const_cast<CEdificio*>(Terrestre("BOHEMIA")->GetEdificio(uCuartel));
    ASSERT_NE(pCuartel, nullptr);
    pCuartel->SetPropietario(m_uFrancia);
    EXPECT_EQ(pCuartel->GetIDJugador(), m_uFrancia);
    // The result is CUARTEL_BASICO, not CUARTEL_AVANZADO as first built: the new level comes from
    // the new owner and not from the building's own past.
    EXPECT_EQ(pCuartel->GetIdxIDDef(), Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES));
}

// Adds one French and two Austrian battalions to an Austrian province. All three count with true;
// with false the general is left out and two remain.
TEST_F(MapaProvinciasTest, TheGarrisonIsEveryLooseBattalionWhoeverOwnsIt)
{
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "BOHEMIA");
    ASSERT_TRUE(Init());
    const auto* pCuartel = dynamic_cast<const CEdificioMilitar*>(Terrestre("BOHEMIA")->GetEdificio(uCuartel));
    ASSERT_NE(pCuartel, nullptr);
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), Provincia("BOHEMIA"), m_uFrancia);
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"), Provincia("BOHEMIA"), m_uAustria);
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "AUSTRIA"), Provincia("BOHEMIA"), m_uAustria);
    EXPECT_EQ(Terrestre("BOHEMIA")->GetGarrison(true), 3u);
    // Command units are not counted unless all are asked for.
    EXPECT_EQ(Terrestre("BOHEMIA")->GetGarrison(false), 2u);
    // The stage's rules give no barracks capacity, so the barracks is full.
    EXPECT_EQ(pCuartel->GetPlazasLibres(), 0u);
}

// Builds two provinces directly in their own scope, without the map service, and checks how four
// groups are sorted, first on Init and then after a relation changes.
TEST_F(MapaProvinciasTest, GroupsAreSortedByTheirOwnersRelationToTheHolder)
{
    CMapaMilitar militar;
    CMapaRelaciones relaciones;
    const uint32_t uPrusia = Jugador("JUG_PRUSIA");
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    // One group for each category as seen from Austria, the holder: 1 is its own, 2 gets a mutual
    // pact, 3 a right of passage, and 4 no relation at all.
    militar.m_Duenos = {{1, m_uAustria}, {2, uPrusia}, {3, uRusia}, {4, m_uFrancia}};
    // Pairs are ordered, with the owner of the group first and the holder of the province second.
    // The reverse pair is a different key.
    relaciones.m_Mutua[{uPrusia, m_uAustria}] = true;
    relaciones.m_Paso[{uRusia, m_uAustria}] = true;
    // The scope supplies the provinces with these two services, so the groups' owners and
    // relations come from the tables set above.
    CProc* pAmbito = AmbitoProvincias(militar, &relaciones);
    CProvinciaTerrestre tierra(pAmbito);
    CProvinciaMaritima mar(pAmbito);
    // The groups are written into the province's record before Init, which reads them from there
    // and sorts them.
    for (uint32_t uGrupo = 1; uGrupo <= 4; ++uGrupo)
        m_Estado.GetDatosMapa().GetProvincia(Provincia("BOHEMIA"))->efectivoMilitar.setAgrupaciones.Insert(uGrupo);
    ASSERT_TRUE(tierra.Init(Provincia("BOHEMIA")));
    ASSERT_TRUE(mar.Init(Provincia("MAR_BALTICO")));
    ASSERT_EQ(tierra.GetIDJugadorImperio(), m_uAustria);
    for (uint32_t uCategoria = 0; uCategoria < 4; ++uCategoria)
        EXPECT_EQ(tierra.GetNumAgrupacionesCategoria(uCategoria, false), 1u) << uCategoria;
    EXPECT_EQ(tierra.ClasificarAgrupacion(1), CProvincia::CAT_PROPIOS);
    EXPECT_EQ(tierra.ClasificarAgrupacion(2), CProvincia::CAT_ALIADOS);
    EXPECT_EQ(tierra.ClasificarAgrupacion(3), CProvincia::CAT_PERMISO_PASO);
    // No war between France and Austria was entered, so a foreign group with neither pact nor
    // permit counts as an enemy by default.
    EXPECT_EQ(tierra.ClasificarAgrupacion(4), CProvincia::CAT_ENEMIGOS);
    // Group 1 is Austria's own on land but neutral at sea, so the category depends on the province
    // as well as on the owner.
    EXPECT_EQ(mar.ClasificarAgrupacion(1), CProvincia::CAT_NEUTRALES);
    // A category number for which there are no groups gives 0 and not a failure.
    EXPECT_EQ(tierra.GetNumAgrupacionesCategoria(6, false), 0u);

    // Prussia loses its pact: its group moves to the enemies, nobody else's does.
    relaciones.m_Mutua.clear();
    tierra.ReclasificarAgrupacionesDe(uPrusia);
    // From one group in each category, allies go to 0 and enemies to 2 (groups 2 and 4), while
    // passage stays at 1. The lists are re-sorted by the call above, and only for the player named
    // in it.
    EXPECT_EQ(tierra.GetNumAgrupacionesCategoria(CProvincia::CAT_ALIADOS, false), 0u);
    EXPECT_EQ(tierra.GetNumAgrupacionesCategoria(CProvincia::CAT_ENEMIGOS, false), 2u);
    EXPECT_EQ(tierra.GetNumAgrupacionesCategoria(CProvincia::CAT_PERMISO_PASO, false), 1u);
    tierra.RemoveAgrupacion(2);
    EXPECT_FALSE(tierra.HayAgrupacion(2));
    EXPECT_TRUE(tierra.HayAgrupacion(4));
    // Without groups of its own, the holder's forces are its garrison alone.
    EXPECT_FALSE(tierra.TieneFuerzasPropias());
    m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"), Provincia("BOHEMIA"), m_uAustria);
    EXPECT_TRUE(tierra.TieneFuerzasPropias());
}

// Runs a table of situations in Bohemia, building the province afresh for each from its groups,
// wars and pacts, and asks whether one player may enter.
TEST_F(MapaProvinciasTest, EntryFollowsTheRelationsOfThoseInTheProvinceAndItsPlaces)
{
    // Entry also depends on the evaluator's rules, so without them loaded the answers below would
    // mean nothing.
    ASSERT_TRUE(m_bReglas);
    const uint32_t uPrusia = Jugador("JUG_PRUSIA");
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    const uint32_t uA = m_uAustria;
    const uint32_t uF = m_uFrancia;
    using Pares = std::vector<std::pair<uint32_t, uint32_t>>;
    // Each row is one situation. In "two enemies apart" France is at war with Austria and Prussia,
    // who protect each other, so it enters. In the row without pact its enemies Prussia and Russia
    // each have a pact with Austria but none with one another, so it is refused.
    const struct
    {
        const char* pszCaso;
        std::vector<uint32_t> duenos; ///< the owners of the groups in Bohemia (Austria's), in arrival order
        // Ordered pairs, entered in one direction only, exactly as written in the row.
        Pares guerras;
        // Written once for each pact; the loop below enters both directions.
        Pares mutuas;
        uint32_t uJugador;
        bool bEntra;
    } casos[] = {
        {"the holder", {uPrusia}, {{uA, uPrusia}}, {}, uA, true},
        {"an empty enemy province", {}, {{uF, uA}}, {}, uF, true},
        // No fight: those here at war with the player must all be in mutual protection.
        {"one enemy present", {uPrusia}, {{uF, uPrusia}}, {{uA, uPrusia}}, uF, true},
        {"two enemies apart", {uPrusia}, {{uF, uA}, {uF, uPrusia}}, {{uA, uPrusia}}, uF, true},
        {"two enemies apart without pact", {uPrusia, uRusia}, {{uF, uPrusia}, {uF, uRusia}},
         {{uA, uPrusia}, {uA, uRusia}}, uF, false},
        // A fight: Prussia attacks Austria's army.
        {"a side of the fight", {uA, uPrusia}, {{uA, uPrusia}, {uF, uPrusia}}, {}, uPrusia, true},
        {"at war with both sides", {uA, uPrusia}, {{uA, uPrusia}, {uRusia, uPrusia}, {uRusia, uA}}, {}, uRusia,
         false},
        {"at war with one side only", {uA, uPrusia}, {{uA, uPrusia}, {uRusia, uPrusia}}, {}, uRusia, false},
        {"at war with a bystander", {uA, uPrusia, uF}, {{uA, uPrusia}, {uRusia, uF}}, {{uA, uF}}, uRusia, true},
    };
    for (const auto& caso : casos)
    {
        // New tables for every row, so that no war or pact from one row can decide the next.
        CMapaMilitar militar;
        CMapaRelaciones relaciones;
        sProvincia& bohemia = Prov("BOHEMIA");
        // The province record is shared by all rows, as it belongs to the fixture's state. Without
        // this reset the groups of earlier rows would still be present.
        bohemia.efectivoMilitar = sProvincia::sEfectivoMilitar();
        for (uint32_t i = 0; i < caso.duenos.size(); ++i)
        {
            // Identifiers start at 1 and follow arrival order: for the row {uA, uPrusia}, group 1
            // is Austria's and group 2 is Prussia's.
            militar.m_Duenos[i + 1] = caso.duenos[i];
            bohemia.efectivoMilitar.setAgrupaciones.Insert(i + 1);
            // The set says who is present and the list says in what order they came. Both must be
            // filled, as who arrived first can decide who attacks.
            bohemia.efectivoMilitar.listOrdenAgrupaciones.push_back(i + 1);
        }
        for (const auto& par : caso.guerras)
            relaciones.m_Guerra[par] = true;
        for (const auto& par : caso.mutuas)
        {
            relaciones.m_Mutua[par] = true;
            // A pact holds both ways, so whichever of the two is asked about first finds it.
            relaciones.m_Mutua[{par.second, par.first}] = true;
        }
        CProc* pAmbito = AmbitoProvincias(militar, &relaciones);
        // The rules have to be in the scope before the province is created in it.
        Adjuntar<CEvaluadorReglas>(pAmbito, &m_Reglas);
        CProvinciaTerrestre tierra(pAmbito);
        ASSERT_TRUE(tierra.Init(Provincia("BOHEMIA"))) << caso.pszCaso;
        EXPECT_EQ(tierra.PuedeEntrarJugador(caso.uJugador), caso.bEntra) << caso.pszCaso;
        // The province is stopped within the pass, while the tables it consults still exist.
        tierra.Stop();
    }
}

// Fills Bohemia with French groups one by one up to the limit, checking the places left before
// each arrival and the refusal after the last.
TEST_F(MapaProvinciasTest, APlayerEntersWhileItHasPlacesLeft)
{
    CMapaMilitar militar;
    sProvincia& bohemia = Prov("BOHEMIA");
    CProc* pAmbito = AmbitoProvincias(militar);
    Adjuntar<CEvaluadorReglas>(pAmbito, &m_Reglas);
    CProvinciaTerrestre tierra(pAmbito);
    ASSERT_TRUE(tierra.Init(Provincia("BOHEMIA")));
    // Taken from the rules and not written as a number, so the test follows a change of the limit.
    const uint32_t uMax = m_Reglas.GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos;
    // A limit of 0 would skip the loop, and the checks after it would pass without a single group
    // having entered.
    ASSERT_GT(uMax, 0u);
    for (uint32_t uGrupo = 1; uGrupo <= uMax; ++uGrupo)
    {
        // Checked before the group is added. With a limit of 3, for example, the passes would see
        // 3, 2 and 1 places, and 0 is left for the check after the loop.
        EXPECT_EQ(tierra.GetPlazasLibres(m_uFrancia), uMax - uGrupo + 1) << uGrupo;
        // France has no permit from Austria and still passes. PuedeEntrarJugador is looser than
        // PuedeEntrarConEjercito, which refuses France in the same province until it has both a
        // permit and peace.
        EXPECT_TRUE(tierra.PuedeEntrarJugador(m_uFrancia)) << uGrupo;
        // The owner and the record come first and the announcement last. Had AddAgrupacion run
        // earlier, a lookup of the group's owner would have given 0.
        militar.m_Duenos[uGrupo] = m_uFrancia;
        bohemia.efectivoMilitar.setAgrupaciones.Insert(uGrupo);
        tierra.AddAgrupacion(uGrupo);
    }
    EXPECT_EQ(tierra.GetPlazasLibres(m_uFrancia), 0u);
    EXPECT_FALSE(tierra.PuedeEntrarJugador(m_uFrancia));
    EXPECT_EQ(tierra.GetNumAgrupacionesDeJugador(m_uFrancia), uMax);
    tierra.Stop();
}

// Asks the same province for its conflict twice, before and after it changes country, with the
// same French army standing in it.
TEST_F(MapaProvinciasTest, AProvinceItsInvaderNowHoldsIsNoBattleOfTheHolderWithItself)
{
    CMapaMilitar militar;
    CMapaRelaciones relaciones;
    // The two services are set before Init so that the provinces the map builds find these tables.
    Servicio<svcGestorMilitar>(&militar);
    Servicio<svcGestorRelaciones>(&relaciones);
    militar.m_Duenos = {{2, m_uFrancia}};
    relaciones.m_Guerra[{m_uFrancia, m_uAustria}] = true;
    sProvincia& bohemia = Prov("BOHEMIA");
    bohemia.efectivoMilitar.setAgrupaciones.Insert(2);
    bohemia.efectivoMilitar.listOrdenAgrupaciones.push_back(2);
    ASSERT_TRUE(Init());
    // Still Austria's: the invader's army attacks the empty province.
    TInfoConflicto antes;
    // The second argument names the player who should attack if there is a choice; 0 names nobody.
    ASSERT_TRUE(Terrestre("BOHEMIA")->RellenarConflicto(antes, 0));
    EXPECT_EQ(antes.uIDJugAtacante, m_uFrancia);
    // Austria has no group in Bohemia. The holder is named as defender all the same, so an empty
    // set of defending groups is a valid conflict.
    EXPECT_EQ(antes.uIDJugDefensor, m_uAustria);
    // Taken, the province is France's while its empire is still Austria's: France's own army there is the
    // enemy of that empire yet fights nobody.
    bohemia.uIDActPais = Pais("FRANCIA");
    // Changing the country in the record is enough for the province to report a new holder. This
    // confirms the premise before the real check.
    ASSERT_EQ(Terrestre("BOHEMIA")->GetIDJugador(), m_uFrancia);
    TInfoConflicto despues;
    // Attacker and defender would both be France, so there must be no conflict even though the war
    // with Austria is still recorded.
    EXPECT_FALSE(Terrestre("BOHEMIA")->RellenarConflicto(despues, 0));
}

// Sets up one land and one naval conflict, reads the first directly, then ends two players' turns
// and checks which conflicts reach the queue and what becomes of the recorded encounter.
TEST_F(MapaProvinciasTest, ConflictsAreQueuedForTheirPlayersAndANavalEncounterIsDroppedFirst)
{
    CMapaMilitar militar;
    CMapaRelaciones relaciones;
    Servicio<svcGestorMilitar>(&militar);
    Servicio<svcGestorRelaciones>(&relaciones);
    const uint32_t uPrusia = Jugador("JUG_PRUSIA");
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    militar.m_Duenos = {{1, m_uAustria}, {2, m_uFrancia}, {3, m_uFrancia}, {7, uPrusia}, {8, uRusia}};
    relaciones.m_Guerra[{uPrusia, uRusia}] = true;
    sProvincia& bohemia = Prov("BOHEMIA");
    // Group 3 arrives first and is French, then Austria's 1, then France's 2. The order of arrival
    // therefore differs from that of the identifiers, and the set and the list cannot be mistaken
    // for each other.
    for (uint32_t uGrupo : {3u, 1u, 2u})
    {
        bohemia.efectivoMilitar.setAgrupaciones.Insert(uGrupo);
        bohemia.efectivoMilitar.listOrdenAgrupaciones.push_back(uGrupo);
    }
    sProvincia& baltico = Prov("MAR_BALTICO");
    for (uint32_t uGrupo : {7u, 8u})
    {
        baltico.efectivoMilitar.setAgrupaciones.Insert(uGrupo);
        baltico.efectivoMilitar.listOrdenAgrupaciones.push_back(uGrupo);
    }
    // The first group is the attacker and the second the defender: 8 is Russia's and 7 Prussia's,
    // which is what the queued conflict must show.
    m_Estado.GetDatosMapa().AddEncuentroFlotas(8, 7, Provincia("MAR_BALTICO"));
    ASSERT_TRUE(Init());

    // On land the first enemy to arrive attacks and the holder, with its own army there, defends.
    TInfoConflicto tierra;
    ASSERT_TRUE(Terrestre("BOHEMIA")->RellenarConflicto(tierra, 0));
    EXPECT_EQ(tierra.uIDJugAtacante, m_uFrancia);
    EXPECT_EQ(tierra.uIDJugDefensor, m_uAustria);
    // France's groups 3 and 2 join on the same side, although only the first arrival settled who
    // attacks. No war with Austria is entered; lacking pact and permit, France is an enemy
    // already.
    EXPECT_EQ(tierra.setAgrupAtacantes.GetCount(), 2u);
    EXPECT_TRUE(tierra.setAgrupDefensoras.Contains(1));
    EXPECT_EQ(tierra.ubicacion, TInfoConflicto::kTierra);
    TInfoConflicto nada;
    // A province without groups has no conflict, and the call says so by returning false.
    EXPECT_FALSE(Terrestre("PROVENZA")->RellenarConflicto(nada, 0));

    // A player's turn end queues only the conflicts it is in.
    m_Servicio.OnFinTurnoJugador(m_uFrancia);
    ASSERT_EQ(m_Estado.GetNumConflictos(), 1u);
    // France has no part in the naval encounter, so ending its turn must leave the record where it
    // is for the players concerned.
    EXPECT_NE(m_Estado.GetDatosMapa().GetEncuentroEnProvincia(Provincia("MAR_BALTICO")), nullptr);
    // At sea the recorded encounter names the sides, and goes once the conflict is queued.
    m_Servicio.OnFinTurnoJugador(uPrusia);
    ASSERT_EQ(m_Estado.GetNumConflictos(), 2u);
    // The record goes when the conflict is queued. From then on the sides can no longer be taken
    // from it, which the last part of the test relies on.
    EXPECT_EQ(m_Estado.GetDatosMapa().GetEncuentroEnProvincia(Provincia("MAR_BALTICO")), nullptr);
    TInfoConflicto primero;
    TInfoConflicto segundo;
    m_Estado.PopConflicto(primero);
    m_Estado.PopConflicto(segundo);
    // The naval conflict is picked out by its location, so the test does not depend on the order
    // in which the queue returns the two.
    const TInfoConflicto& naval = primero.ubicacion == TInfoConflicto::kMar ? primero : segundo;
    EXPECT_EQ(naval.ubicacion, TInfoConflicto::kMar);
    EXPECT_EQ(naval.uIDJugAtacante, uRusia);
    EXPECT_EQ(naval.uIDJugDefensor, uPrusia);
    // Without the encounter, the preferred player of a warring pair attacks.
    TInfoConflicto preferido;
    // The fleets are still in the sea after the encounter is gone, so a conflict is found from the
    // war between their owners. Prussia, the defender before, now attacks because it is the
    // preferred player.
    ASSERT_TRUE(m_Servicio.BuscarProvincia(Provincia("MAR_BALTICO"))->RellenarConflicto(preferido, uPrusia));
    EXPECT_EQ(preferido.uIDJugAtacante, uPrusia);
    EXPECT_EQ(preferido.setAgrupAtacantes.GetCount(), 1u);
    EXPECT_EQ(preferido.setAgrupDefensoras.GetCount(), 1u);
}

// Takes one province through unseen, seen, annexed and selected, comparing the colour the fake
// engine received with the one computed from the country's definition.
TEST_F(MapaProvinciasTest, ColoursAndAlphaFollowVisibilityInvasionAndMode)
{
    ASSERT_TRUE(Init());
    CProvinciaTerrestre* pProvincia = Terrestre("BOHEMIA");
    // The fake's object is kept by pointer, so each later check reads the colour as the latest
    // call left it.
    const CFakeCampaignEngine::SObjeto* pFigura = m_Engine.Objeto(pProvincia->GetFigura().uObjeto);
    ASSERT_NE(pFigura, nullptr);
    // Not seen by anyone: the neutral colour whatever mode is asked.
    pProvincia->SetModoColor(0);
    // Mode 0 was asked for, but an unseen province reports 3, the neutral mode.
    EXPECT_EQ(pProvincia->GetModoColor(), 3u);
    EXPECT_EQ(pFigura->uMaterial, 1u);
    EXPECT_FLOAT_EQ(pProvincia->GetAlpha(), 1.0f);

    pProvincia->SetVisibilidadGeo(true);
    // Nobody asked for mode 0 again, so the province had remembered the request while it was
    // unseen and applies it on being seen.
    EXPECT_EQ(pProvincia->GetModoColor(), 0u);
    const sDefPais* pAustria = m_Sample.m_Defs.GetDefPaises().GetDef(Idx("AUSTRIA", DEFCTX_PAISES));
    ASSERT_NE(pAustria, nullptr);
    // Red sits in bits 16 to 23 of the packed colour and is scaled to the range 0 to 1: 0xFF8000
    // gives 255, so 1.0.
    EXPECT_FLOAT_EQ(pFigura->color[0], static_cast<float>((pAustria->clrNormal.color >> 16) & 0xFF) / 255.0f);
    // Materials 0 to 2 are moved up by 8 for a seen province, so 1 becomes 9, while 3 and above
    // are used as they are.
    EXPECT_EQ(pFigura->uMaterial, pAustria->clrNormal.material <= 2 ? pAustria->clrNormal.material + 8
                                                                     : pAustria->clrNormal.material);

    // A visible province of a country being annexed is drawn at 0.7.
    m_Estado.GetDatosMapa().GetPais(Pais("AUSTRIA"))->state.state = 2;
    EXPECT_FLOAT_EQ(pProvincia->GetAlpha(), 0.7f);
    // GetAlpha follows the country's state at once, but the figure keeps its old colour until it
    // is coloured again, so the mode is set once more.
    pProvincia->SetModoColor(0);
    // The alpha is multiplied into the colour: a red of 1.0 reaches the figure as 0.7.
    EXPECT_FLOAT_EQ(pFigura->color[0],
                    static_cast<float>((pAustria->clrNormal.color >> 16) & 0xFF) / 255.0f * 0.7f);
    pProvincia->SetVisibilidadGeo(false);
    // The country is still being annexed, yet an unseen province goes back to 1.0, so its look
    // does not give the annexation away.
    EXPECT_FLOAT_EQ(pProvincia->GetAlpha(), 1.0f);

    // Selection keeps its tint across a change of mode.
    pProvincia->SetVisibilidadGeo(true);
    pProvincia->Seleccionar();
    pProvincia->SetModoColor(1);
    EXPECT_TRUE(pProvincia->IsSeleccionada());
    EXPECT_EQ(pProvincia->GetModoColor(), 1u);
    // This time the blue channel is read, the lowest eight bits. The selection colour is dimmed by
    // 0.7 as well, because the annexation is still in force.
    EXPECT_FLOAT_EQ(pFigura->color[2],
                    static_cast<float>(pAustria->clrSeleccionado.color & 0xFF) / 255.0f * 0.7f);
}

// While a group is carried, where it may go is lit and the province under the pointer more so; the lights
// outshine a selection and, taken off, leave the province as it was.
TEST_F(MapaProvinciasTest, DragHighlightsLightProvincesAndPutTheirColourBack)
{
    ASSERT_TRUE(Init());
    const uint32_t uBohemia = Provincia("BOHEMIA");
    CProvinciaTerrestre* pProvincia = Terrestre("BOHEMIA");
    const CFakeCampaignEngine::SObjeto* pFigura = m_Engine.Objeto(pProvincia->GetFigura().uObjeto);
    ASSERT_NE(pFigura, nullptr);
    const sDefPais* pAustria = m_Sample.m_Defs.GetDefPaises().GetDef(Idx("AUSTRIA", DEFCTX_PAISES));
    ASSERT_NE(pAustria, nullptr);
    // Red channel of a packed colour, scaled from 0..255 to 0..1. No dimming factor is needed in
    // this test, as no country is being annexed.
    const auto rojo = [](uint32_t uColor) { return static_cast<float>((uColor >> 16) & 0xFF) / 255.0f; };

    // Unseen, it is lit in grey, brighter under the pointer, and keeps its owner hidden.
    pProvincia->SetModoColor(0);
    // Kept as the reference that the province must return to once the light is taken off.
    const float fGris = pFigura->color[0];
    m_Servicio.SetEstadoResaltadoProvincia(uBohemia, CProvincia::kResaltadoValida);
    const float fGrisValida = pFigura->color[0];
    m_Servicio.SetEstadoResaltadoProvincia(uBohemia, CProvincia::kResaltadoDestino);
    // Only the order is checked, base below valid below destination, so the exact greys may change
    // without breaking the test.
    EXPECT_GT(fGrisValida, fGris);
    EXPECT_GT(pFigura->color[0], fGrisValida);
    m_Servicio.SetEstadoResaltadoProvincia(uBohemia, CProvincia::kResaltadoNinguno);
    EXPECT_FLOAT_EQ(pFigura->color[0], fGris);

    pProvincia->SetVisibilidadGeo(true);
    pProvincia->Seleccionar();
    // Each state with the colour it must give a selected province. The states are applied in
    // sequence, so the last row also shows that removing the light uncovers the selection.
    const struct
    {
        uint32_t uEstado;
        uint32_t uColor;
    } aCasos[] = {
        {CProvincia::kResaltadoValida, pAustria->clrSeleccionado.color},
        {CProvincia::kResaltadoDestino, pAustria->clrIluminado.color},
        {CProvincia::kResaltadoNinguno, pAustria->clrSeleccionado.color}, // the selection again
    };
    for (const auto& c : aCasos)
    {
        m_Servicio.SetEstadoResaltadoProvincia(uBohemia, c.uEstado);
        EXPECT_EQ(m_Servicio.GetEstadoResaltadoProvincia(uBohemia), c.uEstado);
        EXPECT_FLOAT_EQ(pFigura->color[0], rojo(c.uColor)) << "state " << c.uEstado;
    }
    // A lit province that a mode change recolours stays lit.
    m_Servicio.SetEstadoResaltadoProvincia(uBohemia, CProvincia::kResaltadoDestino);
    pProvincia->SetModoColor(0);
    EXPECT_FLOAT_EQ(pFigura->color[0], rojo(pAustria->clrIluminado.color));
    // Deselected while still lit, so the change must be remembered beneath the light. Once that is
    // off, the normal colour has to appear and not the old selection.
    pProvincia->Deseleccionar();
    m_Servicio.SetEstadoResaltadoProvincia(uBohemia, CProvincia::kResaltadoNinguno);
    EXPECT_FLOAT_EQ(pFigura->color[0], rojo(pAustria->clrNormal.color));
    // An unknown province gives 4, the same answer GetModoColorProvincia gives for one.
    EXPECT_EQ(m_Servicio.GetEstadoResaltadoProvincia(12345), 4u);
}

// Places three buildings in one province and compares which are visible under map modes 0 and 1,
// and then when the local player does not see the province.
TEST_F(MapaProvinciasTest, BuildingsShowByMapModeAndTheLocalPlayersView)
{
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "INGLATERRA");
    const uint32_t uEmbarcadero = Edificio("EMBARCADERO", m_uAustria, "INGLATERRA");
    const uint32_t uPuerto = Edificio("ASTILLERO", m_uAustria, "INGLATERRA");
    ASSERT_TRUE(Init());
    CProvinciaTerrestre* pProvincia = Terrestre("INGLATERRA");
    // Reads the flag from the fake object afresh on each call. It needs the building to have a
    // figure, which holds even for a hidden one: showing and hiding only switch the flag.
    auto visible = [&](uint32_t uID)
    { return m_Engine.Objeto(pProvincia->GetEdificio(uID)->GetFigura().uObjeto)->bVisible; };
    pProvincia->SetVisibilidadGeo(true);
    pProvincia->ActualizarEdificios(0);
    EXPECT_TRUE(visible(uCuartel));
    EXPECT_TRUE(visible(uPuerto));
    EXPECT_FALSE(visible(uEmbarcadero)); // the port stands on its landing stage
    pProvincia->ActualizarEdificios(1);
    EXPECT_FALSE(visible(uCuartel));
    EXPECT_FALSE(visible(uPuerto));
    EXPECT_TRUE(visible(uEmbarcadero));
    // For a province that is not seen, mode 0 must give the same three answers as mode 1 did: only
    // the landing stage shows.
    pProvincia->SetVisibilidadGeo(false);
    pProvincia->ActualizarEdificios(0);
    EXPECT_FALSE(visible(uCuartel));
    EXPECT_FALSE(visible(uPuerto));
    EXPECT_TRUE(visible(uEmbarcadero));
}

// Moves one province far from the rest and checks both boxes, so a computation that stopped at the
// first province would give 1000 where 4000 is due.
TEST_F(MapaProvinciasTest, TheCameraBoundsAndTheProvincesBoxHoldEveryProvinceNotOnlyTheFirst)
{
    // One province lies away from the others: the bounds reach it.
    m_Engine.m_OrigenesMalla["bohemia"] = {3000.0f, 4000.0f};
    ASSERT_TRUE(Init());
    TVector3 vMin{};
    TVector3 vMax{};
    ASSERT_TRUE(m_Servicio.GetLimitesMapa(vMin, vMax));
    // Bohemia's box starts at x 3000 and is 1000 wide, so the right edge is 4000. In z it reaches
    // 5000, and the camera bounds shift the near edge by -3500 and the far edge by -1000, giving
    // -3500 and 4000.
    EXPECT_FLOAT_EQ(vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(vMax.x, 4000.0f);
    EXPECT_FLOAT_EQ(vMin.z, 0.0f - 3500.0f);
    EXPECT_FLOAT_EQ(vMax.z, 5000.0f - 1000.0f);
    // The plain box, the ground the human's camera may show.
    ASSERT_TRUE(m_Servicio.GetCajaProvincias(vMin, vMax));
    EXPECT_FLOAT_EQ(vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(vMax.x, 4000.0f);
    EXPECT_FLOAT_EQ(vMin.z, 0.0f);
    EXPECT_FLOAT_EQ(vMax.z, 5000.0f);
    // The box is flat: it delimits ground and carries no height.
    EXPECT_FLOAT_EQ(vMin.y, vMax.y);
}

// Checks the service's simple lookups, the mode before and after it is set, the camera bounds with
// all provinces in one spot, and the two ways of moving the camera.
TEST_F(MapaProvinciasTest, ServiceQueriesModeAndCamera)
{
    ASSERT_TRUE(Init());
    EXPECT_EQ(m_Servicio.GetModoColorProvincia(12345), 4u);
    EXPECT_EQ(m_Servicio.GetUbicacionProvincia(Provincia("MAR_BALTICO")), 1u);
    EXPECT_EQ(m_Servicio.GetIdxIDDefPais(Pais("AUSTRIA")), Idx("AUSTRIA", DEFCTX_PAISES));
    EXPECT_EQ(m_Servicio.GetProvincia(Provincia("BOHEMIA")), Terrestre("BOHEMIA"));
    // Until a mode is set the service reports -1, which is distinct from the valid mode 0.
    EXPECT_EQ(m_Servicio.GetMapMode(), -1);
    m_Servicio.SetMapMode(1);
    EXPECT_EQ(m_Servicio.GetMapMode(), 1);

    TVector3 vMin{};
    TVector3 vMax{};
    ASSERT_TRUE(m_Servicio.GetLimitesMapa(vMin, vMax));
    // The fake's boxes are 1000 wide, centred at 500.
    EXPECT_FLOAT_EQ(vMin.x, 0.0f);
    EXPECT_FLOAT_EQ(vMax.x, 1000.0f);
    // Centre minus half the width minus the near margin: 500 - 500 - 3500 = -3500. The far edge is
    // 500 + 500 - 1000 = 0.
    EXPECT_FLOAT_EQ(vMin.z, 500.0f - 500.0f - 3500.0f);
    EXPECT_FLOAT_EQ(vMax.z, 500.0f + 500.0f - 1000.0f);
    // True makes the camera travel to the province and false places it there directly, which the
    // last two recorded calls show in that order.
    m_Servicio.CentrarCamaraEnProvincia(Provincia("BOHEMIA"), true);
    m_Servicio.CentrarCamaraEnProvincia(Provincia("BOHEMIA"), false);
    EXPECT_EQ(m_Engine.m_Calls[m_Engine.m_Calls.size() - 2], "ViajarCamara 500 500 500");
    EXPECT_EQ(m_Engine.m_Calls.back(), "CentrarCamara 500 500");
    // Samples one value from each class: 2 gives 0, 3 gives 1 and 7 gives 2. The step from 0 to 1
    // is pinned exactly; where 2 begins, between 4 and 7, is not.
    EXPECT_EQ(svcMapaGestion::GetTipoFlotaBatalla(2), 0u);
    EXPECT_EQ(svcMapaGestion::GetTipoFlotaBatalla(3), 1u);
    EXPECT_EQ(svcMapaGestion::GetTipoFlotaBatalla(7), 2u);
}

// Sends a merchant ship to another sea, displaces its figure and restores it, checking that the
// recorded place survives the displacement.
TEST_F(MapaProvinciasTest, ATradeFleetReturnsToWhereItWasLastSent)
{
    ASSERT_TRUE(Init());
    const uint32_t uBarco = m_Estado.AddBarcoComercial(m_uAustria, m_Sample.Barco("MERCANTE", "AUSTRIA"),
                                                       Provincia("MAR_BALTICO"));
    ASSERT_NE(uBarco, 0u);
    m_Estado.GetBarcoComercial(uBarco)->tipo = 6;
    // Created under the root process and ended with Kill at the end of the test, not deleted here.
    auto* pFlota = new CFlotaComercial(m_pRaiz);
    ASSERT_TRUE(pFlota->Init(uBarco));
    EXPECT_EQ(pFlota->GetIndiceTipo(), 2u);
    EXPECT_FLOAT_EQ(pFlota->GetRadio(), 70.0f);
    EXPECT_NE(m_Engine.Volumen(3, uBarco), nullptr);
    // The figure and its pick volume exist from Init, but the fleet starts hidden.
    EXPECT_FALSE(m_Engine.Objeto(pFlota->GetFigura().uObjeto)->bVisible);

    const TVector3 destino{120.0f, 0.0f, 340.0f};
    // A move changes three things together: the figure's place, the position and province in the
    // ship's record, and the set of ships kept by the destination.
    pFlota->MoverAProvincia(Provincia("MAR_DEL_NORTE"), destino);
    EXPECT_TRUE(m_Servicio.BuscarProvincia(Provincia("MAR_DEL_NORTE"))->GetBarcosComerciales().Contains(uBarco));
    // SetPosicion moves the figure without touching the recorded destination; that is why the
    // restore can bring x back from 1 to 120.
    pFlota->SetPosicion(TVector3{1.0f, 0.0f, 2.0f});
    pFlota->RestaurarPosicion();
    EXPECT_FLOAT_EQ(pFlota->GetPosicionFigura().x, 120.0f);
    EXPECT_FLOAT_EQ(m_Estado.GetBarcoComercial(uBarco)->prov.vecPos.z, 340.0f);
    EXPECT_EQ(m_Estado.GetBarcoComercial(uBarco)->prov.uIDProvincia, Provincia("MAR_DEL_NORTE"));
    m_Estado.GetBarcoComercial(uBarco)->tipo = 1;
    // The index follows the record at the time of asking: type 6 gave 2 on creation, and changing
    // the record to 1 gives 3 without another Init.
    EXPECT_EQ(pFlota->GetIndiceTipo(), 3u);
    pFlota->Kill();
}

// Checks where the flag exists, then how it answers to invasion, military sight and map mode, and
// finally its removal with the province.
TEST_F(MapaProvinciasTest, TheOccupationFlagStandsInProvincesWithoutACapitalAndShowsWhenAnInvasionIsSeen)
{
    ASSERT_TRUE(Init());
    // A province with a capital object has none, even when the capital shows no figure.
    EXPECT_FALSE(Terrestre("BAJA_AUSTRIA")->GetBanderaOcupacion().Existe());
    EXPECT_FALSE(Terrestre("MISNIA")->GetBanderaOcupacion().Existe());
    CProvinciaTerrestre* pBohemia = Terrestre("BOHEMIA");
    // Kept by reference because the placement service knows the flag by the address of this
    // member; a copy would not be found in the grid.
    const SFiguraMapa& bandera = pBohemia->GetBanderaOcupacion();
    ASSERT_TRUE(bandera.Existe());
    const CFakeCampaignEngine::SObjeto* pFigura = m_Engine.Objeto(bandera.uObjeto);
    ASSERT_NE(pFigura, nullptr);
    EXPECT_EQ(pFigura->uTipo, 1u);
    EXPECT_EQ(pFigura->sModelo, CProvinciaTerrestre::kModeloBandera);
    EXPECT_NE(m_Engine.Volumen(12, pBohemia->GetID()), nullptr);
    // At the sample's place for the flag, in the grid, hidden.
    const TVector3 lugar = m_Sample.m_Defs.GetDefLocalizadorConstrucciones().FindPosicion(
        Idx(CProvinciaTerrestre::kDummyBandera, DEFCTX_CONSTRUCCIONES), Idx("BOHEMIA", DEFCTX_PROVINCIAS));
    // Makes sure the sample really defines a place for the flag, since comparing against a "no
    // position" value would prove nothing.
    ASSERT_TRUE(svcDefLocalizadorConstrucciones::IsPosicion(lugar));
    EXPECT_FLOAT_EQ(pFigura->pos.x, lugar.x);
    EXPECT_FLOAT_EQ(pFigura->pos.z, lugar.z);
    EXPECT_TRUE(m_Posiciones.EstaColocado(&bandera));
    EXPECT_FALSE(pFigura->bVisible);
    EXPECT_FALSE(pBohemia->IsBanderaOcupacionVisible());

    // Invaded, it shows once the local player sees the province militarily, in mode 0 only.
    m_Estado.GetDatosMapa().GetPais(Pais("AUSTRIA"))->listProvInvadidas.emplace_back(pBohemia->GetID(), 1);
    ASSERT_TRUE(pBohemia->IsInvadida());
    m_Servicio.ActualizarBanderas();
    EXPECT_FALSE(pBohemia->IsBanderaOcupacionVisible()) << "nobody sees it";
    // Military sight is separate from the geographic sight that governs colours; the flag waits
    // for this one. ActualizarBanderas is then called again to apply the change.
    pBohemia->SetVisibilidadMilitar(true);
    m_Servicio.ActualizarBanderas();
    EXPECT_TRUE(pBohemia->IsBanderaOcupacionVisible());
    // The province's own answer and the engine's flag are both checked, so the two cannot drift
    // apart unnoticed.
    EXPECT_TRUE(m_Engine.Objeto(bandera.uObjeto)->bVisible);
    pBohemia->ActualizarVisual(1);
    EXPECT_FALSE(pBohemia->IsBanderaOcupacionVisible());
    pBohemia->ActualizarVisual(0);
    EXPECT_TRUE(pBohemia->IsBanderaOcupacionVisible());

    // It leaves the grid and the scene with the province.
    const uint32_t uObjeto = bandera.uObjeto;
    // The engine identifier was copied beforehand, so the object can still be looked up after the
    // province has given up its figure.
    pBohemia->Stop();
    EXPECT_EQ(m_Engine.Objeto(uObjeto), nullptr);
    EXPECT_FALSE(m_Posiciones.EstaColocado(&bandera));
}

// Uses Brittany, which has a port, and Bohemia, which has none, and changes one relation or fleet
// at a time to see which of them alters the answer.
TEST_F(MapaProvinciasTest, ArmiesEnterAndLandByTheHoldersRelationsAndItsDefendedPort)
{
    ASSERT_TRUE(m_bReglas);
    const uint32_t uF = m_uFrancia;
    const uint32_t uA = m_uAustria;
    // Identifier of a French fleet. It has an owner from the start but stands in no sea until it
    // is inserted into the Channel's record.
    const uint32_t uFlota = 900;
    CMapaMilitar militar;
    militar.m_Duenos[uFlota] = uF;
    CMapaRelaciones relaciones;
    CProc* pAmbito = AmbitoProvincias(militar, &relaciones);
    Adjuntar<CEvaluadorReglas>(pAmbito, &m_Reglas);
    Adjuntar<svcMapaGestion>(pAmbito, &m_Servicio);
    CProvinciaTerrestre bretanya(pAmbito);
    ASSERT_TRUE(bretanya.Init(Provincia("BRETANYA")));
    CProvinciaTerrestre bohemia(pAmbito);
    ASSERT_TRUE(bohemia.Init(Provincia("BOHEMIA")));

    // A port stands undefended until its holder has a fleet in the sea it serves.
    EXPECT_TRUE(bohemia.IsPuertoDefendido()) << "no port";
    // A province without a port counts as defended, so the landing is refused even to Austria,
    // which holds it.
    EXPECT_FALSE(bohemia.PermiteDesembarco(uA)) << "no port, not even for its holder";
    EXPECT_FALSE(bretanya.IsPuertoDefendido());
    // Austria has no relation with France here and may still land: an undefended port does not ask
    // for a permit.
    EXPECT_TRUE(bretanya.PermiteDesembarco(uA));
    relaciones.m_Mutua[{uA, uF}] = true;
    // A pact makes landing stricter than having no relation at all, so checking for enemies first
    // and letting allies through would change the rule.
    EXPECT_FALSE(bretanya.PermiteDesembarco(uA)) << "an ally does not land unasked";
    relaciones.m_Paso[{uA, uF}] = true;
    EXPECT_TRUE(bretanya.PermiteDesembarco(uA)) << "a permit lets it";
    // Both relations are cleared so that the fleet alone explains the refusal that follows.
    relaciones.m_Mutua.clear();
    relaciones.m_Paso.clear();
    Prov("CANAL_DE_LA_MANCHA").efectivoMilitar.setAgrupaciones.Insert(uFlota);
    // Only the sea's record was changed and Brittany was not told, so the defence is worked out
    // from the state on each question.
    EXPECT_TRUE(bretanya.IsPuertoDefendido());
    EXPECT_FALSE(bretanya.PermiteDesembarco(uA));
    // The defence does not bar the holder: France lands at its own port with its fleet outside.
    EXPECT_TRUE(bretanya.PermiteDesembarco(uF));

    // Into a land province: its holder, or a player at peace holding its permit.
    EXPECT_TRUE(bohemia.PuedeEntrarConEjercito(uA));
    EXPECT_FALSE(bohemia.PuedeEntrarConEjercito(uF));
    // The player who wants to enter comes first in the pair, the holder second.
    relaciones.m_Paso[{uF, uA}] = true;
    EXPECT_FALSE(bohemia.PuedeEntrarConEjercito(uF)) << "a permit without peace";
    relaciones.m_Paz[{uF, uA}] = true;
    EXPECT_TRUE(bohemia.PuedeEntrarConEjercito(uF));
    bretanya.Stop();
    bohemia.Stop();
}

// Asks whether fleets may enter the Channel, first by relation with the holder of the coast and
// then with a hostile fleet present.
TEST_F(MapaProvinciasTest, AFleetEntersASeaWhereNobodyFightsItAndTheCoastIsAtPeaceWithIt)
{
    ASSERT_TRUE(m_bReglas);
    const uint32_t uF = m_uFrancia;
    const uint32_t uA = m_uAustria;
    CMapaMilitar militar;
    CMapaRelaciones relaciones;
    CProc* pAmbito = AmbitoProvincias(militar, &relaciones);
    Adjuntar<CEvaluadorReglas>(pAmbito, &m_Reglas);
    Adjuntar<svcMapaGestion>(pAmbito, &m_Servicio);
    // The Channel's coast is Brittany's, France's.
    CProvinciaMaritima canal(pAmbito);
    ASSERT_TRUE(canal.Init(Provincia("CANAL_DE_LA_MANCHA")));
    // The coast decides who must be at peace with the newcomer, so without one the checks below
    // would test another rule.
    ASSERT_NE(canal.GetIDProvinciaCostera(), 0u);
    EXPECT_TRUE(canal.PuedeEntrarConEjercito(uF));
    EXPECT_FALSE(canal.PuedeEntrarConEjercito(uA)) << "no peace with the coast's holder";
    relaciones.m_Paz[{uA, uF}] = true;
    // Peace is enough at sea. On land the same question also needs a permit, as Bohemia shows in
    // the previous test.
    EXPECT_TRUE(canal.PuedeEntrarConEjercito(uA));
    // A fleet of a player at war with it bars the way.
    const uint32_t uRusia = Jugador("JUG_RUSIA");
    // The owner is recorded before the group is added, so the sea can tell at once whose fleet it
    // is.
    militar.m_Duenos[7] = uRusia;
    canal.AddAgrupacion(7);
    relaciones.m_Guerra[{uA, uRusia}] = true;
    // Peace with the coast's holder is still in force, so either condition failing is enough to
    // refuse entry.
    EXPECT_FALSE(canal.PuedeEntrarConEjercito(uA));
    // France has no war with Russia, so the same fleet does not stop it.
    EXPECT_TRUE(canal.PuedeEntrarConEjercito(uF));
    canal.Stop();
}

/// The local human player as set; no player objects.
class CMapaJugadores final : public svcGestorJugadores
{
public:
    uint32_t GetIDJugadorLocalHumano() const override { return m_uLocal; }
    // Gives null for every player, so code under test that asks for a player object has to manage
    // without one.
    const CJugador* GetJugador(uint32_t /*uIDJugador*/) const override { return nullptr; }
    // Stays 0 until a test names the local player.
    uint32_t m_uLocal = 0;
};

// Puts one Austrian and one French barracks and a French port on the map with Austria as the local
// player, then fills provinces and reads which indicators the figures show.
TEST_F(MapaProvinciasTest, IndicatorsShowTheLocalPlayerItsGarrisonsAndThePortsMoorings)
{
    CMapaJugadores jugadores;
    jugadores.m_uLocal = m_uAustria;
    // Set before Init, so that the buildings are created with the local player already known.
    Servicio<svcGestorJugadores>(&jugadores);
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "BOHEMIA");
    const uint32_t uAjeno = Edificio("CUARTEL_BASICO", m_uFrancia, "PROVENZA");
    const uint32_t uEmbarcadero = Edificio("EMBARCADERO", m_uFrancia, "BRETANYA");
    const uint32_t uPuerto = Edificio("ASTILLERO", m_uFrancia, "BRETANYA");
    ASSERT_TRUE(Init());
    // Refreshes the building's indicators and then reads one from its figure. An indicator that
    // was never set counts as not shown, so false covers both cases.
    const auto indicador = [&](const char* pszProvincia, uint32_t uID, uint32_t uIndicador)
    {
        auto* pEdificio = const_cast<CEdificio*>(Terrestre(pszProvincia)->GetEdificio(uID));
        pEdificio->ActualizarIndicadores();
        const auto& indicadores = m_Engine.Objeto(pEdificio->GetFigura().uObjeto)->indicadores;
        const auto it = indicadores.find(uIndicador);
        return it != indicadores.end() && it->second;
    };
    EXPECT_FALSE(indicador("BOHEMIA", uCuartel, CEdificioMilitar::kIndicadorGuarnicion));
    // Bare identifiers are enough: the indicator is driven by the province's set being filled, and
    // no battalion is created for them here.
    Prov("BOHEMIA").efectivoMilitar.setElementos.Insert(7001);
    Prov("PROVENZA").efectivoMilitar.setElementos.Insert(7002);
    EXPECT_TRUE(indicador("BOHEMIA", uCuartel, CEdificioMilitar::kIndicadorGuarnicion));
    EXPECT_FALSE(indicador("PROVENZA", uAjeno, CEdificioMilitar::kIndicadorGuarnicion))
        << "another's province out of the local player's scope";

    // Moorings show on the port of kind 3 alone.
    EXPECT_FALSE(indicador("BRETANYA", uPuerto, CEdificioPuerto::kIndicadorAmarre));
    // The element goes into the Channel, not into Brittany: the port's mooring indicator looks at
    // the sea it serves.
    Prov("CANAL_DE_LA_MANCHA").efectivoMilitar.setElementos.Insert(7003);
    EXPECT_TRUE(indicador("BRETANYA", uPuerto, CEdificioPuerto::kIndicadorAmarre));
    EXPECT_FALSE(indicador("BRETANYA", uEmbarcadero, CEdificioPuerto::kIndicadorAmarre));
    EXPECT_FALSE(indicador("BRETANYA", uEmbarcadero, CEdificioPuerto::kIndicadorComercio));
}
// Builds through the map service in three ways (raising, adding, refused) and then destroys one
// building by identifier and the rest through the province.
TEST_F(MapaProvinciasTest, BuildingRaisesThePlayersLevelOrAddsABuildingAndDestroyingTakesItAway)
{
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "BOHEMIA");
    ASSERT_TRUE(Init());
    CProvinciaTerrestre* pBohemia = Terrestre("BOHEMIA");
    const uint32_t uAvanzado = Idx("CUARTEL_AVANZADO", DEFCTX_CONSTRUCCIONES);
    // A level raises the player's own building of the level below; another's cannot be raised.
    EXPECT_EQ(m_Servicio.ConstruirEnProvincia(m_uFrancia, pBohemia->GetID(), uAvanzado), 0u);
    // Raising returns the identifier of the existing building, so a caller cannot take a non-zero
    // result as proof that something new was created.
    EXPECT_EQ(m_Servicio.ConstruirEnProvincia(m_uAustria, pBohemia->GetID(), uAvanzado), uCuartel);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetConstruccion(uCuartel)->uIdxIDDefThis, uAvanzado);
    // The barracks was changed in place; a second building beside it would make this 2.
    EXPECT_EQ(pBohemia->GetEdificios().size(), 1u);
    // A building of no level below is new.
    const uint32_t uOficina =
        m_Servicio.ConstruirEnProvincia(m_uAustria, pBohemia->GetID(), Idx("OFICINA_COMERCIAL", DEFCTX_CONSTRUCCIONES));
    ASSERT_NE(uOficina, 0u);
    EXPECT_NE(uOficina, uCuartel);
    ASSERT_NE(pBohemia->GetEdificio(uOficina), nullptr);
    // A sea province takes no buildings, and the refusal is again 0.
    EXPECT_EQ(m_Servicio.ConstruirEnProvincia(m_uAustria, Provincia("MAR_BALTICO"), uAvanzado), 0u) << "at sea";

    // Copied now, because the building can no longer be asked for its figure once it has been
    // destroyed.
    const uint32_t uFigura = pBohemia->GetEdificio(uOficina)->GetFigura().uObjeto;
    m_Servicio.DestruirEdificioMapa(0, uOficina);
    // Unlike calling Destruir on the building itself, the service also takes it out of the
    // province's list, so the lookup gives null at once.
    EXPECT_EQ(pBohemia->GetEdificio(uOficina), nullptr);
    EXPECT_EQ(m_Estado.GetDatosMapa().GetConstruccion(uOficina), nullptr);
    EXPECT_EQ(m_Engine.Objeto(uFigura), nullptr);
    pBohemia->DestruirEdificios();
    EXPECT_TRUE(pBohemia->GetEdificios().empty());
    // Updates the tree a last time, so that whatever removal is left to it happens inside the
    // test.
    m_pTree->UpdateAll();
}

} // namespace

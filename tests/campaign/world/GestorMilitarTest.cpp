// The military service over the sample campaign's starting armies and fleets, with record-backed group
// procs, a map of hand-set neighbours and a diplomacy that records the wars declared.
#include "campaign/world/military/GestorMilitar.h"

#include "MilitarPruebas.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/files/FileSystem.h"
#include "core/text/TextTables.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/FakeGruposMilitares.h"
#include "support/RecordingProc.h"
#include "support/SampleCampaignState.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
/// A province of a set kind, with its neighbours, the groups it lists for each player, the players it
/// takes one more group of, the players with barracks there, and a place for groups that tells which
/// province it faces.
class CProvinciaMilitarPrueba final : public CProvincia
{
public:
    // Kind 0 is the default, and the tests give 1 to seas. The destination tests rely on this to
    // keep battalions off the water and ships off the land.
    uint32_t GetTipoProvincia() const override { return m_uTipo; }
    void GetProvinciasAdyacentes(CKeyedPoolList& provincias) const override
    {
        for (const uint32_t uID : m_Vecinas)
            provincias.Insert(uID);
    }
    void GetAgrupacionesJugador(uint32_t uIDJugador, CKeyedPoolList& agrupaciones) const override
    {
        if (const auto it = m_Grupos.find(uIDJugador); it != m_Grupos.end())
            for (const uint32_t uID : it->second)
                agrupaciones.Insert(uID);
    }
    TVector3 GetPosicionAgrupacion(uint32_t uIDProvincia) const override
    {
        // The place encodes its question: x is the faced province's id modulo 1000, so 12345 gives
        // 345. With z fixed at 1, a returned z of 0 shows that no place was asked for.
        return TVector3{static_cast<float>(uIDProvincia % 1000), 0.0f, 1.0f};
    }
    bool PuedeAlojarAgrupacion(uint32_t uIDJugador) const override { return m_Alojan.count(uIDJugador) != 0; }
    uint32_t GetIDProvinciaCostera() const override { return m_uCostera; }
    uint32_t GetIDEdificioDeTipo(uint32_t uTipo, uint32_t uIDJugador) const override
    {
        // The answer 1 says only that the player has a barracks here. Kind 0 is also what
        // CCuartelPrueba reports, and other kinds are answered with 0.
        return uTipo == 0 && m_Cuarteles.count(uIDJugador) != 0 ? 1 : 0;
    }

    uint32_t m_uTipo = 0;
    uint32_t m_uCostera = 0;
    std::vector<uint32_t> m_Vecinas;
    std::map<uint32_t, std::vector<uint32_t>> m_Grupos;
    std::set<uint32_t> m_Alojan;
    std::set<uint32_t> m_Cuarteles;
};

/// Neighbours as set (both ways); the groups' places and removals recorded.
class CMapaMilitarPrueba final : public svcMapaGestion
{
public:
    using svcMapaGestion::GetProvincia;
    // Provinces exist here once Prov() has made them; others give null, which the tests use for a
    // province the map does not know. The using line above keeps the base class's other
    // GetProvincia overloads visible beside this override.
    const CProvincia* GetProvincia(uint32_t uIDProvincia) const override
    {
        const auto it = m_Provincias.find(uIDProvincia);
        return it != m_Provincias.end() ? it->second.get() : nullptr;
    }
    // Finds or makes the province, and sets its kind on every call. Calling it again for a sea
    // without the second argument would turn it back to kind 0, so repeated calls for seas pass 1
    // again.
    CProvinciaMilitarPrueba& Prov(uint32_t uIDProvincia, uint32_t uTipo = 0)
    {
        auto& p = m_Provincias[uIDProvincia];
        if (p == nullptr)
            p = std::make_unique<CProvinciaMilitarPrueba>();
        p->m_uTipo = uTipo;
        return *p;
    }
    void GetProvinciasJugador(uint32_t uIDJugador, CKeyedPoolList& provincias) const override
    {
        if (const auto it = m_ProvinciasJugador.find(uIDJugador); it != m_ProvinciasJugador.end())
            for (const uint32_t uID : it->second)
                provincias.Insert(uID);
    }
    void GetDestinosEjercitos(uint32_t uIDJugador, uint32_t uTipo, CKeyedPoolList& destinos) const override
    {
        // Destinations are kept for armies alone: a kind other than 0 leaves the list as it came,
        // as does a player without an entry.
        if (const auto it = m_Destinos.find(uIDJugador); uTipo == 0 && it != m_Destinos.end())
            for (const uint32_t uID : it->second)
                destinos.Insert(uID);
    }

    // Writes both directions, so a unit moved from uA to uB can also be moved back. These links
    // are separate from CProvinciaMilitarPrueba::m_Vecinas, which has to be filled one direction
    // at a time.
    void Vecinas(uint32_t uA, uint32_t uB)
    {
        m_Vecinas[uA].insert(uB);
        m_Vecinas[uB].insert(uA);
    }
    // The province itself is listed first, then its direct neighbours. The depth is ignored, so a
    // province two steps away is simply one with no link set.
    void GetProvinciasVecinas(uint32_t uIDProvincia, uint32_t uFlags, uint32_t /*uProfundidad*/,
                              CKeyedPoolList& provincias) const override
    {
        // The mask does not filter the answer; it is kept so that a test can check what the
        // service asked for.
        m_Mascaras.push_back(uFlags);
        provincias.Insert(uIDProvincia);
        if (const auto it = m_Vecinas.find(uIDProvincia); it != m_Vecinas.end())
            for (const uint32_t uID : it->second)
                provincias.Insert(uID);
    }
    void ColocarAgrupacion(CAgrupacionMilitar* /*p*/, uint32_t uIDProvincia, const TVector3& /*v*/) override
    {
        // Only the verb and the province id are logged, in call order, which lets a test compare
        // the whole sequence of placings and removals as plain strings.
        m_Llamadas.push_back("colocar " + std::to_string(uIDProvincia));
    }
    void QuitarAgrupacionDeProvincia(CAgrupacionMilitar* /*p*/, uint32_t uIDProvincia) override
    {
        m_Llamadas.push_back("quitar " + std::to_string(uIDProvincia));
    }
    const CEdificio* GetEdificio(uint32_t uIDEdificio) const override
    {
        const auto it = m_Edificios.find(uIDEdificio);
        return it != m_Edificios.end() ? it->second : nullptr;
    }
    uint32_t GetIDProvinciaCapitalJugador(uint32_t uIDJugador) const override
    {
        const auto it = m_Capitales.find(uIDJugador);
        return it != m_Capitales.end() ? it->second : 0;
    }

    std::map<uint32_t, uint32_t> m_Capitales;
    std::map<uint32_t, std::set<uint32_t>> m_Vecinas;
    // Buildings are borrowed: they are locals of the tests, which must keep them alive while the
    // service may look them up. The provinces below are owned by the map.
    std::map<uint32_t, CEdificio*> m_Edificios;
    std::map<uint32_t, std::unique_ptr<CProvinciaMilitarPrueba>> m_Provincias;
    std::map<uint32_t, std::vector<uint32_t>> m_ProvinciasJugador;
    std::map<uint32_t, std::vector<uint32_t>> m_Destinos;
    // Mutable because GetProvinciasVecinas is const and still has to record the mask it was given.
    mutable std::vector<uint32_t> m_Mascaras;
    std::vector<std::string> m_Llamadas;
};

/// A barracks of a fixed number of places that garrisons through the state.
class CCuartelPrueba final : public CEdificio
{
public:
    CCuartelPrueba(CEstadoJuego& estado, uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uPlazas)
        : m_Estado(estado), m_uIDProvincia(uIDProvincia), m_uIDJugador(uIDJugador), m_uPlazas(uPlazas)
    {
    }
    uint32_t GetTipo() const override { return 0; }
    uint32_t GetIDProvincia() const override { return m_uIDProvincia; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    // Callers must ask this before lodging a battalion. The count is unsigned, and
    // AcuartelarBatallon lowers it without a check, so at 0 it would wrap to a huge number of
    // places.
    bool HayPlazasLibres() const override { return m_uPlazas > 0; }
    void AcuartelarBatallon(uint32_t uIDBatallon) override
    {
        --m_uPlazas;
        // The battalion is withdrawn first and only then placed on land in the barracks' province;
        // afterwards the service finds it garrisoned there.
        m_Estado.RetirarBatallon(uIDBatallon, true);
        m_Estado.GetDatosMapa().MoveElementoTerrestre(uIDBatallon, m_uIDProvincia);
    }

private:
    CEstadoJuego& m_Estado;
    uint32_t m_uIDProvincia;
    uint32_t m_uIDJugador;
    uint32_t m_uPlazas;
};

// Keeps declared wars as short text instead of starting them. Player ids are reduced to 1 for m_uA
// and 2 for anybody else, so expectations do not depend on the sample's ids.
class CDiplomaciaMilitarPrueba final : public svcGestorDiplomacia
{
public:
    void DeclararGuerra(uint32_t uA, uint32_t uB, bool b1, bool b2, bool b3, bool b4) override
    {
        // The four flags follow as digits in argument order. France declaring on Prussia with
        // false, true, true, false is stored as "1->2 0110".
        m_Guerras.push_back(std::to_string(uA == m_uA ? 1 : 2) + "->" + std::to_string(uB == m_uA ? 1 : 2) +
                            " " + std::to_string(b1) + std::to_string(b2) + std::to_string(b3) +
                            std::to_string(b4));
    }
    // m_EnMensaje starts empty, so no unit counts as part of a message unless a test puts it
    // there.
    bool IsEfectivoEnMensaje(uint32_t uID, uint32_t /*uTipo*/) const override
    {
        return m_EnMensaje.count(uID) != 0;
    }

    uint32_t m_uA = 0;
    std::vector<std::string> m_Guerras;
    std::set<uint32_t> m_EnMensaje;
};

/// Each unit is worth what the test set for it; a set of units the sum of theirs.
class CConflictosValorPrueba final : public CEvaluadorConflictos
{
public:
    // The presence is overwritten, not added to, so whatever the caller left in it is lost.
    // Battalions and ships share one table of values, as unit ids are its only key.
    void GetValorCombateBatallones(const CKeyedPoolList& batallones, TPresenciaMilitar& presencia) const override
    {
        presencia = Suma(batallones);
    }
    void GetValorCombateBarcos(const CKeyedPoolList& barcos, TPresenciaMilitar& presencia) const override
    {
        presencia = Suma(barcos);
    }
    void GetValorCombateUnidad(uint32_t uIDEfectivo, uint32_t /*uTipo*/, TPresenciaMilitar& presencia) const override
    {
        // Resets every field before setting fValorBando, so nothing from an earlier unit carries
        // over when the caller reuses the same presence.
        presencia = TPresenciaMilitar();
        presencia.fValorBando = Valor(uIDEfectivo);
    }

    std::map<uint32_t, float> m_Valores;

private:
    float Valor(uint32_t uID) const
    {
        // A unit without a value counts 0 and is not inserted, which is why this uses find and not
        // operator[].
        const auto it = m_Valores.find(uID);
        return it != m_Valores.end() ? it->second : 0.0f;
    }
    TPresenciaMilitar Suma(const CKeyedPoolList& efectivos) const
    {
        TPresenciaMilitar presencia;
        for (const CKeyedPoolList::SNode* p = efectivos.GetFirst(); p != nullptr; p = p->m_pNext)
            presencia.fValorBando += Valor(p->m_data);
        return presencia;
    }
};
} // namespace

/// A port of a fixed number of places whose ships moor in the sea of its province's port definition.
class CPuertoPrueba final : public CEdificioPuerto
{
public:
    using CEdificioPuerto::CEdificioPuerto;
    // Kind 3 keeps a port apart from a barracks, which answers 0. The sea comes from the real
    // CEdificioPuerto code and its port definitions.
    uint32_t GetTipo() const override { return 3; }
    uint32_t GetPlazasLibres() const override { return m_uPlazas; }
    // A port starts full. Tests that want a ship to moor must raise this first.
    uint32_t m_uPlazas = 0;
};

// Each test works on a fresh sample state with France's and Prussia's forces in it. The service is
// constructed and registered here but not initialised: a test calls Inicia() when its state is
// ready, because Init builds the group objects from the records it finds.
class GestorMilitarTest : public SampleCampaignStateTest
{
protected:
    GestorMilitarTest()
    {
        CreaMapa();
        m_uFrancia = Jugador("JUG_FRANCIA");
        m_uPrusia = Jugador("JUG_PRUSIA");
        // EXPECT and not ASSERT, as a constructor cannot leave through an ASSERT. These records
        // must exist before Init, which makes one object per army and fleet.
        EXPECT_TRUE(m_Estado.CrearEjercitosIniciales(m_uFrancia) &&
                    m_Estado.CrearFlotasIniciales(m_uFrancia));
        EXPECT_TRUE(m_Estado.CrearEjercitosIniciales(m_uPrusia) && m_Estado.CrearFlotasIniciales(m_uPrusia));
        // The null argument means no rules evaluator. Several tests depend on it: no war may be
        // declared and no battalion dismissed without the rules.
        svcGestorMilitar::SServicios servicios = ServiciosMilitaresMuestra(m_Sample, m_Estado, nullptr);
        servicios.pMapa = &m_Mapa;
        m_pMilitar = std::make_unique<svcGestorMilitar>(servicios);
        m_pTree->AddServiceTo<svcGestorMilitar>(m_pRaiz, m_pMilitar.get());
        // The tree takes services by non-const pointer while the sample hands its definitions out
        // as const, hence the cast. Ports built under the root look here for the sea they moor in.
        m_pTree->AddServiceTo<svcDefPuertos>(m_pRaiz,
                                             const_cast<svcDefPuertos*>(&m_Sample.m_Defs.GetDefPuertos()));
        // From here on France prints as 1 and Prussia as 2 in the recorded wars.
        m_Diplomacia.m_uA = m_uFrancia;
    }
    // The service is dropped while the tree, the map and the diplomacy it points to are still
    // alive.
    ~GestorMilitarTest() override { m_pMilitar.reset(); }

    // A test that needs combat values passes its evaluator here; the others leave it null. The
    // evaluator must outlive its use by the service, so those tests declare it before the call.
    void Inicia(CEvaluadorConflictos* pConflictos = nullptr)
    {
        ASSERT_TRUE(m_pMilitar->Init(m_pRaiz, pConflictos, &m_Diplomacia));
    }
    const SJugador& Reg(uint32_t uIDJugador) { return *m_Estado.GetJugador(uIDJugador); }
    // Reads the first id at the moment of the call. Once an army is removed or handed over the
    // same call can give another id, so tests store the id before they change anything.
    uint32_t Ejercito(uint32_t uIDJugador) { return Reg(uIDJugador).setEjercitos.GetAt(0); }
    uint32_t Flota(uint32_t uIDJugador) { return Reg(uIDJugador).setFlotas.GetAt(0); }
    const SEjercito& RegEj(uint32_t uID) { return *m_Estado.GetEjercito(uID); }
    const TFlota& RegFl(uint32_t uID) { return *m_Estado.GetFlota(uID); }
    /// A second French army in the province, led by a new commander, with one new battalion.
    uint32_t OtroEjercito(const char* pszProvincia)
    {
        const uint32_t uProv = Provincia(pszProvincia);
        // The commander has to stand in the province as a loose battalion before he can lead an
        // army. Since he was in no group when the turn began, the army he founds counts as made
        // this turn.
        const uint32_t uMando =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uProv, m_uFrancia);
        const uint32_t uID =
            m_pMilitar->CrearEjercito(m_uFrancia, StrHandle("SEGUNDO"), uMando, uProv, TVector3{});
        const uint32_t uBatallon =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uProv, m_uFrancia);
        // Added through the group object and not straight into the record, so the object and the
        // state agree on the battalion. The returned army holds exactly one, besides its
        // commander.
        EXPECT_TRUE(m_pMilitar->GetEjercito(uID)->AnyadirEfectivo(uBatallon));
        return uID;
    }

    /// France's port in the province, known to the map; built under the root, it finds the state, the ports'
    /// definitions and this military service there.
    void Puerto(CPuertoPrueba& puerto, const char* pszProvincia)
    {
        // The construction record comes first, because Init ties the port object to that record's
        // id. The map entry then lets the service get from the id to the object. The caller stops
        // the port before it leaves scope.
        const uint32_t uID = m_Estado.GetDatosMapa().CreateConstruccion(
            Idx("EMBARCADERO", DEFCTX_CONSTRUCCIONES), m_uFrancia, Provincia(pszProvincia));
        puerto.Init(uID, false);
        m_Mapa.m_Edificios[uID] = &puerto;
    }

    CArbolMilitar m_Arbol{m_Estado};
    // Initialised from m_Arbol, so these two must stay below it in the declaration order.
    CProcTree* m_pTree = m_Arbol.m_pTree;
    CProc* m_pRaiz = m_Arbol.m_pRaiz;
    CMapaMilitarPrueba m_Mapa;
    CDiplomaciaMilitarPrueba m_Diplomacia;
    std::unique_ptr<svcGestorMilitar> m_pMilitar;
    uint32_t m_uFrancia = 0;
    uint32_t m_uPrusia = 0;
};

// Objects are found three ways here: by position within a kind, by id, and through a unit they
// hold. Kind 0 is armies and kind 1 fleets; kind 2 has no groups and answers 0 or null.
TEST_F(GestorMilitarTest, InitMakesAnObjectPerArmyAndFleetAndAFailedOneLeavesNone)
{
    Inicia();
    // France's two armies, then Prussia's two; a fleet each.
    ASSERT_EQ(m_pMilitar->GetNumAgrupaciones(0), 4u);
    ASSERT_EQ(m_pMilitar->GetNumAgrupaciones(1), 2u);
    EXPECT_EQ(m_pMilitar->GetAgrupacionPorIndice(0, 0)->GetIDAgrupacion(), Ejercito(m_uFrancia));
    EXPECT_EQ(m_pMilitar->GetAgrupacionPorIndice(1, 1)->GetIDAgrupacion(), Flota(m_uPrusia));
    // Two fleets occupy positions 0 and 1, so position 2 is the first one past the end and gives
    // null.
    EXPECT_EQ(m_pMilitar->GetAgrupacionPorIndice(1, 2), nullptr);
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(2), 0u);
    EXPECT_EQ(m_pMilitar->GetAgrupacion(2, Ejercito(m_uFrancia)), nullptr);
    const uint32_t uMando = RegEj(Ejercito(m_uPrusia)).uIDMando;
    EXPECT_EQ(m_pMilitar->BuscarAgrupacionDeEfectivo(0, uMando), Ejercito(m_uPrusia));

    // The second fleet's object fails: nothing is kept.
    svcGestorMilitar otro(svcGestorMilitar::SServicios{nullptr, &m_Estado});
    // The failing fleet is the last object in the order checked above, so by then four armies and
    // one fleet have been built. All five must be gone afterwards, not just the failed one.
    SFakeGrupos::fallanInit.insert(Flota(m_uPrusia));
    EXPECT_FALSE(otro.Init(m_pRaiz, nullptr, nullptr));
    EXPECT_FALSE(otro.IsInit());
    EXPECT_EQ(otro.GetNumAgrupaciones(0), 0u);
    EXPECT_EQ(otro.GetNumAgrupaciones(1), 0u);
}

TEST_F(GestorMilitarTest, GroupsMadeThisTurnAndTheTurnStartSets)
{
    Inicia();
    // Takes the picture of which units are in groups right now. Later splits and joins do not
    // alter it, and that is how the service tells a regrouped unit from a newly grouped one.
    m_pMilitar->OnInicioTurnoJugador(m_uFrancia);
    const uint32_t uFlota = Flota(m_uFrancia);
    const uint32_t uBarco = RegFl(uFlota).setBarcos.GetAt(1);
    EXPECT_TRUE(m_pMilitar->IsEfectivoAgrupadoInicioTurno(uBarco, 1));
    EXPECT_TRUE(m_pMilitar->IsEfectivoAgrupadoInicioTurno(RegEj(Ejercito(m_uFrancia)).uIDMando, 0));
    // The commander is grouped, but the kind is part of the question, and kind 2 is answered with
    // false.
    EXPECT_FALSE(m_pMilitar->IsEfectivoAgrupadoInicioTurno(RegEj(Ejercito(m_uFrancia)).uIDMando, 2));

    // A fleet split from a ship that was in a fleet is not new; an army of a garrisoned commander is.
    const uint32_t uCanal = RegFl(uFlota).actProv.uIDProvincia;
    // The ship leaves its old fleet first, since a new fleet is founded on a ship that is in none.
    m_pMilitar->QuitarEfectivoDe(1, uFlota, uBarco);
    const uint32_t uNuevaFlota = m_pMilitar->CrearFlota(m_uFrancia, StrHandle(), uBarco, uCanal, TVector3{});
    ASSERT_NE(uNuevaFlota, 0u);
    EXPECT_FALSE(m_pMilitar->IsAgrupacionCreadaEnTurno(uNuevaFlota, 1));
    // Compare this with the army below: the split fleet gives 0x01 and the new army 0x05. The
    // extra 0x04 goes with having been made this turn, and it also stops the army from being free.
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(uNuevaFlota, 1), 0x01u);
    const uint32_t uEjercito = OtroEjercito("ILE_DE_FRANCE");
    ASSERT_NE(uEjercito, 0u);
    EXPECT_TRUE(m_pMilitar->IsAgrupacionCreadaEnTurno(uEjercito, 0));
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(uEjercito, 0), 0x05u);
    EXPECT_FALSE(m_pMilitar->IsAgrupacionLibre(uEjercito, 0));
    // Two groups were founded, so there are two placings. Taking a ship out of a fleet that keeps
    // others adds no removal to the log.
    EXPECT_EQ(m_Mapa.m_Llamadas,
              (std::vector<std::string>{"colocar " + std::to_string(uCanal),
                                        "colocar " + std::to_string(Provincia("ILE_DE_FRANCE"))}));

    // One of the army's battalions now has a pending transfer, and that alone raises the state
    // from 0x05 to 0x07.
    m_Estado.GetDatosMapa().AddTrasladoEfectivo(RegEj(uEjercito).setBatallones.GetAt(0), 0, false, 1);
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(uEjercito, 0), 0x07u);
    m_pMilitar->OnFinTurnoJugador(m_uFrancia);
    // The end of the turn clears both 0x04 and 0x02, leaving 0x01, and the army is free again.
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(uEjercito, 0), 0x01u);
    EXPECT_TRUE(m_pMilitar->IsAgrupacionLibre(uEjercito, 0));
    // The picture taken at the turn's start is emptied too, so the ship no longer counts as
    // grouped then although it still is in a fleet.
    EXPECT_FALSE(m_pMilitar->IsEfectivoAgrupadoInicioTurno(uBarco, 1));
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(uEjercito, 2), 0u);
}

TEST_F(GestorMilitarTest, AResumedTurnTakesWhatStandsGroupedAsGroupedWhenItBegan)
{
    // A loaded game's turn goes on without its start hooks; a new campaign's first turn has them still to
    // come.
    const uint32_t uBatallon = RegEj(Ejercito(m_uFrancia)).setBatallones.GetAt(0);
    const uint32_t uBarco = RegFl(Flota(m_uFrancia)).setBarcos.GetAt(0);
    for (const bool bReanudada : {false, true})
    {
        // Has to be set before Init, which is where the service decides whether to fill its
        // start-of-turn sets from the groups it finds.
        m_Estado.GetDatosMapa().m_bFirstInitDone = bReanudada;
        // A separate service for each pass, so the sets filled in one pass cannot leak into the
        // other. The fixture's own m_pMilitar stays uninitialised in this test.
        svcGestorMilitar militar(ServiciosMilitaresMuestra(m_Sample, m_Estado, nullptr));
        ASSERT_TRUE(militar.Init(m_pRaiz, nullptr, nullptr));
        EXPECT_EQ(militar.IsEfectivoAgrupadoInicioTurno(uBatallon, 0), bReanudada);
        EXPECT_EQ(militar.IsEfectivoAgrupadoInicioTurno(RegEj(Ejercito(m_uFrancia)).uIDMando, 0), bReanudada);
        EXPECT_EQ(militar.IsEfectivoAgrupadoInicioTurno(uBarco, 1), bReanudada);
        // The group objects are procs under the shared root and are not removed with the local
        // service. They are killed while it still exists, so the second pass starts from an empty
        // root.
        for (uint32_t uTipo : {0u, 1u})
            for (uint32_t i = 0; i < militar.GetNumAgrupaciones(uTipo); ++i)
                dynamic_cast<CProc*>(militar.GetAgrupacionPorIndice(uTipo, i))->Kill();
    }
}

TEST_F(GestorMilitarTest, AFailedCreationLeavesNoRecordAndNoObject)
{
    Inicia();
    const uint32_t uProv = Provincia("ILE_DE_FRANCE");
    const uint32_t uMando =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uProv, m_uFrancia);
    // From here every new group object fails in its Init. The service has to undo the record it
    // made for the object as well as the object.
    SFakeGrupos::bFallanTodos = true;
    EXPECT_EQ(m_pMilitar->CrearEjercito(m_uFrancia, StrHandle("X"), uMando, uProv, TVector3{}), 0u);
    // Both sides are counted: the player's set in the state stays at 2 armies, and the service's
    // list stays at 4, those of the two players together.
    EXPECT_EQ(Reg(m_uFrancia).setEjercitos.GetCount(), 2u);
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(0), 4u);
    // A ship that belongs to no fleet, so the failure below can come only from the fleet object.
    const uint32_t uBarco =
        m_Estado.AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"), Provincia("CANAL_DE_LA_MANCHA"));
    EXPECT_EQ(
        m_pMilitar->CrearFlota(m_uFrancia, StrHandle(), uBarco, Provincia("CANAL_DE_LA_MANCHA"), TVector3{}),
        0u);
    EXPECT_EQ(Reg(m_uFrancia).setFlotas.GetCount(), 1u);
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(1), 2u);
}

TEST_F(GestorMilitarTest, RemovingGroupsKeepsOrDropsTheirUnits)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    // A copy, not a reference: the army's record is gone after the removal, and the ids are still
    // needed to look for the units.
    const CIdSet batallones = RegEj(uEjercito).setBatallones;
    const uint32_t uMando = RegEj(uEjercito).uIDMando;
    // With true the units outlive their army. They are left standing in the province where it was,
    // belonging to no group.
    m_pMilitar->EliminarEjercito(uEjercito, true);
    EXPECT_EQ(m_pMilitar->GetEjercito(uEjercito), nullptr);
    EXPECT_EQ(m_Estado.GetEjercito(uEjercito), nullptr);
    for (const uint32_t uID : batallones)
        EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(uID, 0), Provincia("ILE_DE_FRANCE")) << uID;
    EXPECT_TRUE(m_pMilitar->IsEfectivoSinAgrupacion(0, uMando));

    const uint32_t uOtro = Ejercito(m_uPrusia);
    const CIdSet otros = RegEj(uOtro).setBatallones;
    // With false the battalions are deleted together with the army. Repeating the call for the
    // removed id further down must do nothing.
    m_pMilitar->EliminarEjercito(uOtro, false);
    for (const uint32_t uID : otros)
        EXPECT_FALSE(m_pMilitar->ExisteEfectivo(uID, 0)) << uID;
    m_pMilitar->EliminarEjercito(uOtro, false); // already gone: nothing

    // Deleting the only ship of a fleet takes the fleet too.
    const uint32_t uFlota = Flota(m_uPrusia);
    // Read before the first deletion, because the fleet's record disappears with its last ship and
    // could not be asked any more.
    const uint32_t uPrimero = RegFl(uFlota).setBarcos.GetAt(0);
    m_pMilitar->BorrarBarco(RegFl(uFlota).setBarcos.GetAt(1));
    // One ship is left, so the fleet survives this deletion. The next one empties it, and then
    // both its record and its object must go.
    EXPECT_EQ(m_pMilitar->GetNumEfectivosDe(1, uFlota), 1u);
    m_pMilitar->BorrarBarco(uPrimero);
    EXPECT_EQ(m_Estado.GetFlota(uFlota), nullptr);
    EXPECT_EQ(m_pMilitar->GetFlota(uFlota), nullptr);
    EXPECT_FALSE(m_pMilitar->ExisteEfectivo(uPrimero, 1));
}

TEST_F(GestorMilitarTest, WhereABattalionMayJoinAnArmy)
{
    Inicia();
    // Prussia's army in Brandenburg; a second army one step away in Pomerania, another two steps away.
    m_Mapa.Vecinas(Provincia("BRANDEBURGO"), Provincia("POMERANIA"));
    const uint32_t uEjercito = Ejercito(m_uPrusia);
    const uint32_t uEnArmas = RegEj(uEjercito).setBatallones.GetAt(0);
    // Makes a Prussian army with a commander and no battalions, so there is room for whatever
    // joins it.
    auto ejercitoEn = [this](const char* pszProv)
    {
        const uint32_t uProv = Provincia(pszProv);
        const uint32_t uMando =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "PRUSIA"), uProv, m_uPrusia);
        return m_pMilitar->CrearEjercito(m_uPrusia, StrHandle("P"), uMando, uProv, TVector3{});
    };
    const uint32_t uVecino = ejercitoEn("POMERANIA");
    // No link is set for Misnia, so it is outside the neighbours the map gives for Brandenburg.
    // That is all "two steps away" needs.
    const uint32_t uLejos = ejercitoEn("MISNIA");
    const uint32_t uGuarnicion = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "PRUSIA"),
                                                                 Provincia("BRANDEBURGO"), m_uPrusia);
    const uint32_t uFrances = RegEj(Ejercito(m_uFrancia)).setBatallones.GetAt(0);

    // Each row asks about one unit and one target army. Read in pairs, the first four show that
    // distance is judged differently for a unit in an army, which may go one step, and a
    // garrisoned one, which must stay in its province.
    struct SCaso
    {
        const char* pszCaso;
        uint32_t uAgrupacion;
        uint32_t uEfectivo;
        uint32_t uTipo;
        bool bPuede;
    };
    const SCaso casos[] = {
        {"in an army, to an army one step away", uVecino, uEnArmas, 0, true},
        {"in an army, to an army two steps away", uLejos, uEnArmas, 0, false},
        {"garrisoned, to an army one step away", uVecino, uGuarnicion, 0, false},
        {"garrisoned, to the army of its province", uEjercito, uGuarnicion, 0, true},
        {"another player's", uVecino, uFrances, 0, false},
        {"another kind", uVecino, uEnArmas, 2, false},
        {"a missing unit", uVecino, 999999, 0, false},
    };
    for (const SCaso& caso : casos)
        EXPECT_EQ(m_pMilitar->PuedeTransferir(caso.uTipo, caso.uAgrupacion, caso.uEfectivo, true),
                  caso.bPuede)
            << caso.pszCaso;
    // The first neighbour query since the map was made must carry mask 31. The map ignores masks
    // when it answers, so this is the one place where a changed mask would show.
    EXPECT_EQ(m_Mapa.m_Mascaras.front(), 31u);

    // Once it left its building this turn it stays with groups where it left it.
    ASSERT_TRUE(m_pMilitar->TransferirEfectivo(0, uEjercito, uGuarnicion));
    // Once in an army the battalion could join a neighbouring one, as uEnArmas could above. The
    // entry with previous group 0 says it came out of a building this turn, and this alone makes
    // the next question fail.
    m_Estado.GetDatosMapa().AddTrasladoEfectivo(uGuarnicion, 0, false, Provincia("BRANDEBURGO"));
    EXPECT_FALSE(m_pMilitar->PuedeTransferir(0, uVecino, uGuarnicion, true));
}

TEST_F(GestorMilitarTest, AMovedUnitIsRecordedAndARefusedOneGoesBack)
{
    Inicia();
    // Joined in both directions, because the test sends a battalion to Brittany and later brings
    // it back.
    m_Mapa.Vecinas(Provincia("ILE_DE_FRANCE"), Provincia("BRETANYA"));
    const uint32_t uOrigen = Ejercito(m_uFrancia);
    const uint32_t uDestino = OtroEjercito("BRETANYA");
    const uint32_t uA = RegEj(uOrigen).setBatallones.GetAt(0);
    const uint32_t uB = RegEj(uOrigen).setBatallones.GetAt(1);

    // The pair is (group, unit): the target army will refuse uA and nothing else. The move then
    // fails after uA has left its army, so the service must put it back.
    SFakeGrupos::rechazados = {{uDestino, uA}};
    EXPECT_FALSE(m_pMilitar->MoverEfectivoAAgrupacion(0, uOrigen, uA, uDestino));
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uA), uOrigen);
    EXPECT_TRUE(RegEj(uOrigen).setBatallones.Contains(uA));

    ASSERT_TRUE(m_pMilitar->MoverEfectivoAAgrupacion(0, uOrigen, uB, uDestino));
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uB), uDestino);
    // The entry keeps where the unit stood before the move, both the army and the province, and
    // not where it went. A return can then be recognised by comparing the two.
    const TInfoTrasladoEfectivo* pEntrada = m_pMilitar->GetMovimientoPendiente(uB, 0);
    ASSERT_NE(pEntrada, nullptr);
    EXPECT_EQ(pEntrada->uIDPrevAgrupacion, uOrigen);
    EXPECT_EQ(pEntrada->uIDProvincia, Provincia("ILE_DE_FRANCE"));
    // Coming back where it stood cancels the entry.
    ASSERT_TRUE(m_pMilitar->MoverEfectivoAAgrupacion(0, uDestino, uB, uOrigen));
    EXPECT_FALSE(m_pMilitar->HayMovimientoPendiente(uB, 0));

    // The exchange refused half-way leaves each unit in its own army.
    const uint32_t uC = RegEj(uDestino).setBatallones.GetAt(0);
    // The refusal hits the second half of the exchange: uB may enter uDestino, but uOrigen turns
    // uC away. A service that stopped there would leave both battalions in one army.
    SFakeGrupos::rechazados = {{uOrigen, uC}};
    EXPECT_FALSE(m_pMilitar->IntercambiarEfectivos(0, uOrigen, uB, uDestino, uC));
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uB), uOrigen);
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uC), uDestino);
    // The same exchange goes through without the refusal, which shows that the failed attempt left
    // nothing behind that would block it.
    SFakeGrupos::rechazados.clear();
    ASSERT_TRUE(m_pMilitar->IntercambiarEfectivos(0, uOrigen, uB, uDestino, uC));
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uB), uDestino);
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(uC), uOrigen);
    // uC is now away from the army it belonged to, so the exchange is recorded like a plain move.
    EXPECT_TRUE(m_pMilitar->HayMovimientoPendiente(uC, 0));
}

TEST_F(GestorMilitarTest, FleetsMoveShipsMergeAndIntercept)
{
    Inicia();
    const uint32_t uFrancesa = Flota(m_uFrancia);
    const uint32_t uCanal = RegFl(uFrancesa).actProv.uIDProvincia;
    const uint32_t uBarco = RegFl(uFrancesa).setBarcos.GetAt(2);
    // The ship is taken out before it founds a fleet of its own in the same sea. Two French fleets
    // then stand side by side, one of them with a single ship.
    m_pMilitar->QuitarEfectivoDe(1, uFrancesa, uBarco);
    const uint32_t uSola = m_pMilitar->CrearFlota(m_uFrancia, StrHandle(), uBarco, uCanal, TVector3{});
    ASSERT_NE(uSola, 0u);

    // The only ship of a fleet moved into another: the fleet goes, the ship stays.
    ASSERT_TRUE(m_pMilitar->MoverEfectivoAAgrupacion(1, uSola, uBarco, uFrancesa));
    EXPECT_EQ(m_pMilitar->GetFlota(uSola), nullptr);
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(1, uBarco), uFrancesa);

    // The ship is split off a second time, because the move above dissolved its fleet. This time
    // the whole fleet is merged instead of the ship being moved.
    m_pMilitar->QuitarEfectivoDe(1, uFrancesa, uBarco);
    const uint32_t uOtra = m_pMilitar->CrearFlota(m_uFrancia, StrHandle(), uBarco, uCanal, TVector3{});
    EXPECT_TRUE(m_pMilitar->PuedenUnirseFlotas(uOtra, uFrancesa));
    // Fleets of different players never merge in this check.
    EXPECT_FALSE(m_pMilitar->PuedenUnirseFlotas(uOtra, Flota(m_uPrusia)));
    m_pMilitar->FusionarFlotas(uOtra, uFrancesa);
    EXPECT_EQ(m_pMilitar->GetFlota(uOtra), nullptr);
    // The total is back at three, and the ship's own record names the fleet that took it in. Both
    // directions of the link have to be updated by the merge.
    EXPECT_EQ(RegFl(uFrancesa).setBarcos.GetCount(), 3u);
    EXPECT_EQ(m_Estado.GetBarco(uBarco)->uIDFlota, uFrancesa);

    // Without the rules no war may be declared; the interception itself is recorded once.
    EXPECT_FALSE(m_pMilitar->PuedeInterceptar(uFrancesa, Flota(m_uPrusia)));
    // The interception does not repeat the permission asked above, which was refused; it records
    // the meeting and declares the war. Callers must therefore ask PuedeInterceptar themselves.
    m_pMilitar->InterceptarFlota(uFrancesa, Flota(m_uPrusia));
    const TInfoEncuentroFlotas* pEncuentro = m_Estado.GetDatosMapa().GetEncuentroPorFlota1(uFrancesa);
    ASSERT_NE(pEncuentro, nullptr);
    EXPECT_EQ(pEncuentro->uIDFlota2, Flota(m_uPrusia));
    // The meeting takes place in the sea of the intercepting fleet, the one used as the key of the
    // encounter.
    EXPECT_EQ(pEncuentro->uIDProvincia, uCanal);
    EXPECT_EQ(m_Diplomacia.m_Guerras, std::vector<std::string>{"1->2 0110"});
    // Only bit 0x20 is tested on the intercepted fleet, so its other state bits may change without
    // breaking this test.
    EXPECT_EQ(m_pMilitar->GetEstadoAgrupacion(Flota(m_uPrusia), 1) & 0x20u, 0x20u);
}

TEST_F(GestorMilitarTest, AGivenCommanderTakesTheNewCountrysVersionOrKeepsItsOwn)
{
    Inicia();
    const uint32_t uMando = RegEj(Ejercito(m_uFrancia)).uIDMando;
    SBatallon& mando = *m_Estado.GetBatallon(uMando);
    // Here the definition is swapped for Prussia's general and the call answers false. In the
    // second case below the definition stays and the answer is true.
    EXPECT_FALSE(m_pMilitar->CambiarPropietarioBatallon(uMando, m_uPrusia, false));
    EXPECT_EQ(mando.uIDJugador, m_uPrusia);
    EXPECT_EQ(mando.uIdxIDDef, m_Sample.Tropa("GENERAL", "PRUSIA"));
    EXPECT_EQ(mando.uIdxIDDefPais, m_Sample.Idx("PRUSIA", DEFCTX_PAISES));
    // With the last argument false nobody is noted in uIDJugadorCede. With true, further down, it
    // holds the id that was passed, France's.
    EXPECT_EQ(mando.uIDJugadorCede, 0u);

    // A country without that troop, and none of its own: the definition stays and only the owner changes.
    const uint32_t uIdx = mando.uIdxIDDef;
    // Both sources of a country are cleared, the battalion's own and France's starting one, so no
    // national version of the troop can be found.
    mando.uIdxIDDefPais = 0;
    m_Estado.GetJugador(m_uFrancia)->uIDPaisInicial = 0;
    EXPECT_TRUE(m_pMilitar->CambiarPropietarioBatallon(uMando, m_uFrancia, true));
    EXPECT_EQ(mando.uIdxIDDef, uIdx);
    EXPECT_EQ(mando.uIDJugador, m_uFrancia);
    EXPECT_EQ(mando.uIDJugadorCede, m_uFrancia);
}

TEST_F(GestorMilitarTest, GivenBattalionsAreLodgedInListOrderAndWhatFitsNowhereIsDismissed)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    const CIdSet batallones = RegEj(uEjercito).setBatallones;
    CCuartelPrueba cuartel(m_Estado, Provincia("BRANDEBURGO"), m_uPrusia, 2);
    // The id 77 only has to agree with the list passed below; the map resolves it to the barracks
    // object.
    m_Mapa.m_Edificios[77] = &cuartel;
    // Battalions are taken in set order and lodged while the barracks has places. With 2 places,
    // the battalions at 0 and 1 move to Brandenburg and the one at 2 finds none.
    m_pMilitar->ReubicarEfectivos(batallones, 0, {77});
    // Two fit; without rules the rest cannot be dismissed and stay where they were.
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(batallones.GetAt(0), 0), Provincia("BRANDEBURGO"));
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(batallones.GetAt(1), 0), Provincia("BRANDEBURGO"));
    // The third battalion is still in its army, which shows that a unit is not pulled out before a
    // place for it is found.
    EXPECT_EQ(m_pMilitar->GetIDEjercitoDeBatallon(batallones.GetAt(2)), uEjercito);
    CIdSet cedidos;
    m_pMilitar->GetEfectivosCedidos(0, m_uFrancia, 0, cedidos);
    // Still 9 after the move, so lodging two battalions in a Prussian barracks does not take them
    // off France's list.
    EXPECT_EQ(cedidos.GetCount(), 9u) << "both armies' battalions and commanders";
}

TEST_F(GestorMilitarTest, UnitQuestionsForEveryKind)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    const uint32_t uBatallon = RegEj(uEjercito).setBatallones.GetAt(0);
    const uint32_t uBarco = RegFl(Flota(m_uFrancia)).setBarcos.GetAt(0);
    // A missing unit counts as one without a group, and so does a unit asked about under kind 2,
    // although this battalion is in an army. A true answer therefore does not prove that the unit
    // exists.
    EXPECT_TRUE(m_pMilitar->IsEfectivoSinAgrupacion(0, 999999));
    EXPECT_TRUE(m_pMilitar->IsEfectivoSinAgrupacion(2, uBatallon));
    EXPECT_EQ(m_pMilitar->GetAtributoBatallon(uBatallon, true), 0u);
    EXPECT_EQ(m_pMilitar->GetAtributoBatallon(uBatallon, false),
              m_Estado.GetBatallon(uBatallon)->Atributos.m_uUnidades);
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(1, uBarco), Flota(m_uFrancia));
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(2, uBarco), 0u);
    // The id passed is that of a unit, not of a group; the owner is found from there for
    // battalions and ships alike.
    EXPECT_EQ(m_pMilitar->GetIDJugadorDeAgrupacion(0, uBatallon), m_uFrancia);
    EXPECT_EQ(m_pMilitar->GetIDJugadorDeAgrupacion(1, uBarco), m_uFrancia);
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(uBarco, 1), RegFl(Flota(m_uFrancia)).actProv.uIDProvincia);
    EXPECT_EQ(m_pMilitar->GetTipoEfectivo(uBatallon, 0), m_Estado.GetBatallon(uBatallon)->TipoTropa);
    EXPECT_EQ(m_pMilitar->GetTipoEfectivo(uBatallon, 2), 0u);
    EXPECT_EQ(m_pMilitar->GetClaveDefEfectivo(uBatallon, 0), StrHandle("INFANTERIA"));
    EXPECT_TRUE(m_pMilitar->IsMando(RegEj(uEjercito).uIDMando));
    EXPECT_TRUE(m_pMilitar->IsInfanteria(uBatallon));
    EXPECT_FALSE(m_pMilitar->IsCaballeria(uBatallon));
    EXPECT_EQ(m_pMilitar->GetIDMandoDeEjercito(uEjercito), RegEj(uEjercito).uIDMando);
    // An unknown army has no commander and gives 0, the same value that stands for no id elsewhere
    // in these tests.
    EXPECT_EQ(m_pMilitar->GetIDMandoDeEjercito(999999), 0u);
    // The counters are raised by the amount given and the updated record is returned, so the
    // caller can read the new total at once. Under kind 2 there is no record and the result is
    // null.
    EXPECT_EQ(m_pMilitar->AnyadirVictorias(uBarco, 1, 2)->uNumGanadas, 2u);
    EXPECT_EQ(m_pMilitar->AnyadirHuidas(uBatallon, 0, 3)->uNumHuidas, 3u);
    EXPECT_EQ(m_pMilitar->AnyadirVictorias(uBatallon, 2, 1), nullptr);
    CIdSet propios;
    m_pMilitar->GetBatallonesJugador(m_uFrancia, propios);
    EXPECT_EQ(propios.GetCount(), 9u) << "both armies' battalions and commanders";
    // France has two armies, yet only one counts here: the count is by province as well as by
    // player.
    EXPECT_EQ(m_pMilitar->ContarAgrupacionesEnProvincia(Provincia("ILE_DE_FRANCE"), m_uFrancia, 0), 1u);
}

TEST_F(GestorMilitarTest, TheMeanLevelOfAGroupRoundsHalvesUp)
{
    Inicia();
    const uint32_t uEjercito = OtroEjercito("ILE_DE_FRANCE");
    SBatallon& unico = *m_Estado.GetBatallon(RegEj(uEjercito).setBatallones.GetAt(0));
    unico.rango = 0;
    // The result is a level and not the bare rank: one battalion of rank 0 gives 1, and two of
    // rank 4 give 3 further down.
    EXPECT_EQ(m_pMilitar->GetNivelMedioAgrupacion(uEjercito, 0), 1);
    const uint32_t uOtro = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                           Provincia("ILE_DE_FRANCE"), m_uFrancia);
    ASSERT_TRUE(m_pMilitar->GetEjercito(uEjercito)->AnyadirEfectivo(uOtro));
    unico.rango = 4;
    m_Estado.GetBatallon(uOtro)->rango = 4;
    EXPECT_EQ(m_pMilitar->GetNivelMedioAgrupacion(uEjercito, 0), 3);
    m_pMilitar->QuitarEfectivoDe(0, uEjercito, uOtro);
    m_pMilitar->QuitarEfectivoDe(0, uEjercito, unico.uIDBatallon);
    // Both battalions are out and only the commander is left. The level is then 0, even though the
    // army still exists.
    EXPECT_EQ(m_pMilitar->GetNivelMedioAgrupacion(uEjercito, 0), 0);
}

TEST_F(GestorMilitarTest, CommandersAreOrderedByRankThenExperience)
{
    Inicia();
    const uint32_t uProv = Provincia("ILE_DE_FRANCE");
    // Every commander is created from the same general's definition; type and experience are then
    // overwritten in the record. The ordering must read the battalion, not its definition, to tell
    // them apart.
    auto mando = [&](uint32_t uTipo, uint32_t uExperiencia)
    {
        const uint32_t uID =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", "FRANCIA"), uProv, m_uFrancia);
        m_Estado.GetBatallon(uID)->TipoTropa = uTipo;
        m_Estado.GetBatallon(uID)->uExperiencia = uExperiencia;
        return uID;
    };
    const uint32_t uGeneralNovato = mando(0x100000, 10);
    // The higher type wins before experience is looked at: this commander has 0 experience and
    // still comes ahead of the veteran with 90.
    const uint32_t uMariscal = mando(0x200000, 0);
    const uint32_t uGeneralVeterano = mando(0x100000, 90);
    // Equal to uGeneralNovato in both keys, to show that ties keep the order in which they were
    // given.
    const uint32_t uGeneralIgual = mando(0x100000, 10);
    const uint32_t uInfanteria = RegEj(Ejercito(m_uFrancia)).setBatallones.GetAt(0);
    std::list<uint32_t> lista;
    // The infantry battalion is passed in on purpose. It commands nothing and must be missing from
    // the result, so five ids go in and four come out.
    m_pMilitar->OrdenarMandos(CIdSet{uGeneralNovato, uInfanteria, uMariscal, uGeneralVeterano, uGeneralIgual},
                              lista);
    EXPECT_EQ(lista, (std::list<uint32_t>{uMariscal, uGeneralVeterano, uGeneralNovato, uGeneralIgual}));
}

TEST_F(GestorMilitarTest, MenDesertionAndTheirLimits)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    SBatallon& batallon = *m_Estado.GetBatallon(RegEj(uEjercito).setBatallones.GetAt(0));
    SBatallon& mando = *m_Estado.GetBatallon(RegEj(uEjercito).uIDMando);
    struct SCaso
    {
        uint32_t uHombres;
        int32_t iVidaTotal;
        int32_t iDelta;
        uint32_t uEsperados;
        int32_t iVidaEsperada;
    };
    // Men stay between 0 and 100 here: 80 + 50 = 130 is cut to 100, and 80 - 100 stops at 0
    // instead of wrapping. Life follows at 100 a man, so 80 - 30 = 50 men have 5000, whatever odd
    // total the battalion had.
    const SCaso casos[] = {{80, 10000, 20, 100, 10000},
                           {80, 10000, 50, 100, 10000},
                           {80, 10000, -100, 0, 0},
                           {80, 10050, -30, 50, 5000}};
    for (const SCaso& caso : casos)
    {
        // Men and total life are set again for every row, so no case builds on the result of the
        // one before.
        batallon.Atributos.m_uUnidades = caso.uHombres;
        batallon.Atributos.m_VidaTotal = caso.iVidaTotal;
        EXPECT_EQ(m_pMilitar->ModificarUnidades(batallon.uIDBatallon, caso.iDelta), caso.uEsperados)
            << caso.iDelta;
        EXPECT_EQ(batallon.Atributos.m_VidaActual, caso.iVidaEsperada) << caso.iDelta;
    }

    mando.Atributos.m_uUnidades = 1;
    mando.Atributos.m_VidaActual = 100;
    // Half of a single man cannot desert: the call answers false.
    EXPECT_FALSE(m_pMilitar->AplicarDesercion(mando.uIDBatallon, 0.5f));
    mando.Atributos.m_uUnidades = 20;
    // An odd life value shows the rounding: 1999 * 0.5 = 999.5, which is cut to 999, while the 20
    // men become exactly 10.
    mando.Atributos.m_VidaActual = 1999;
    EXPECT_TRUE(m_pMilitar->AplicarDesercion(mando.uIDBatallon, 0.5f));
    EXPECT_EQ(mando.Atributos.m_uUnidades, 10u);
    EXPECT_EQ(mando.Atributos.m_VidaActual, 999);
    batallon.Atributos.m_uUnidades = 80;
    // The same rate that halved the commander's men is refused for this infantry battalion, and
    // its 80 men stay.
    EXPECT_FALSE(m_pMilitar->AplicarDesercion(batallon.uIDBatallon, 0.5f));
    EXPECT_EQ(batallon.Atributos.m_uUnidades, 80u);
}

TEST_F(GestorMilitarTest, APromotedCommanderTakesItsUpgradeAndRenamesItsArmy)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    SBatallon& mando = *m_Estado.GetBatallon(RegEj(uEjercito).uIDMando);
    // Given before the promotion, so that the army's later name can only have come from its
    // commander.
    mando.hNombre = StrHandle("NUEVO_NOMBRE");
    m_pMilitar->Ascender(mando.uIDBatallon, true);
    const sDefTropa* pMariscal = m_Sample.m_Defs.GetDefTropas().GetDef(m_Sample.Tropa("MARISCAL", "FRANCIA"));
    ASSERT_NE(pMariscal, nullptr);
    // The battalion keeps its id and record, so the reference taken above stays usable. Its
    // definition, type and troop limit are all replaced by the marshal's.
    EXPECT_EQ(mando.uIdxIDDef, m_Sample.Tropa("MARISCAL", "FRANCIA"));
    EXPECT_EQ(mando.TipoTropa, pMariscal->tipo);
    EXPECT_EQ(mando.uMaxTropas, pMariscal->uMaxTropas);
    EXPECT_EQ(RegEj(uEjercito).hName, StrHandle("NUEVO_NOMBRE"));

    // A troop without an upgrade stays as it is.
    m_pMilitar->Ascender(mando.uIDBatallon, true);
    EXPECT_EQ(mando.uIdxIDDef, m_Sample.Tropa("MARISCAL", "FRANCIA"));
}

TEST_F(GestorMilitarTest, WhereTheMapScreenMayDropABattalion)
{
    Inicia();
    const uint32_t uBrandeburgo = Provincia("BRANDEBURGO");
    const uint32_t uPomerania = Provincia("POMERANIA");
    const uint32_t uMisnia = Provincia("MISNIA");
    const uint32_t uBaltico = Provincia("MAR_BALTICO");
    const uint32_t uEjercito = Ejercito(m_uPrusia);
    // This test uses the provinces' own neighbour lists, which work in one direction only, so
    // Pomerania and Misnia name Brandenburg again below.
    m_Mapa.Prov(uBrandeburgo).m_Vecinas = {uPomerania, uBaltico, uMisnia};
    m_Mapa.Prov(uBrandeburgo).m_Grupos[m_uPrusia] = {uEjercito};
    m_Mapa.Prov(uPomerania).m_Vecinas = {uBrandeburgo};
    m_Mapa.Prov(uMisnia).m_Vecinas = {uBrandeburgo};
    // Misnia lists the same army, standing in Brandenburg; the sea lists it too but is no drop target.
    m_Mapa.Prov(uMisnia).m_Grupos[m_uPrusia] = {uEjercito};
    // Passed as kind 1, a sea. It is a neighbour and lists an army with room, so its kind is the
    // only thing that keeps it out of the result.
    m_Mapa.Prov(uBaltico, 1).m_Grupos[m_uPrusia] = {uEjercito};
    auto destinos = [this](uint32_t uIDBatallon)
    {
        CKeyedPoolList provincias(true);
        m_pMilitar->GetDestinosBatallon(uIDBatallon, provincias);
        std::vector<uint32_t> v;
        // Walks the nodes in list order, so the comparisons check the order of the provinces and
        // not just which ones are there.
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
            v.push_back(p->m_data);
        return v;
    };
    const uint32_t uEnArmas = RegEj(uEjercito).setBatallones.GetAt(0);
    // A full army would take nobody and empty the lists for another reason, so the free place is
    // made sure of first.
    ASSERT_TRUE(m_pMilitar->GetEjercito(uEjercito)->HayPlazaLibre());
    // Misnia counts because the army it lists stands one step away in Brandenburg. Pomerania lists
    // no army and drops out, and the battalion's own province comes last.
    EXPECT_EQ(destinos(uEnArmas), (std::vector<uint32_t>{uMisnia, uBrandeburgo}));

    // A garrison in Pomerania: Brandenburg's army is one step away; its own province counts with barracks.
    const uint32_t uGuarnicion =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "PRUSIA"), uPomerania, m_uPrusia);
    EXPECT_EQ(destinos(uGuarnicion), (std::vector<uint32_t>{uBrandeburgo}));
    // The only change is the barracks, and it adds the garrison's own province at the end of the
    // list. Nothing else about the neighbours is touched.
    m_Mapa.Prov(uPomerania).m_Cuarteles = {m_uPrusia};
    EXPECT_EQ(destinos(uGuarnicion), (std::vector<uint32_t>{uBrandeburgo, uPomerania}));
    // Seen from a Pomerania next only to Misnia, the army Misnia lists stands two steps away.
    m_Mapa.Prov(uPomerania).m_Vecinas = {uMisnia};
    // Misnia is now the single neighbour. The army it lists really stands in Brandenburg, which is
    // not next to Pomerania, so listing an army is not enough.
    EXPECT_EQ(destinos(uGuarnicion), (std::vector<uint32_t>{uPomerania}));
    EXPECT_TRUE(destinos(999999).empty());
}

TEST_F(GestorMilitarTest, WhereTheMapScreenMayDropAShip)
{
    Inicia();
    const uint32_t uFlota = Flota(m_uPrusia);
    const uint32_t uBarco = RegFl(uFlota).setBarcos.GetAt(0);
    const uint32_t uBaltico = RegFl(uFlota).actProv.uIDProvincia;
    const uint32_t uNorte = Provincia("MAR_DEL_NORTE");
    const uint32_t uPomerania = Provincia("POMERANIA");
    m_Mapa.Prov(uBaltico, 1).m_Vecinas = {uNorte, uPomerania};
    m_Mapa.Prov(uBaltico, 1).m_Grupos[m_uPrusia] = {uFlota};
    // The North Sea has no fleet of Prussia's, but it can take one more group. That is enough to
    // make it a place where a ship may be dropped.
    m_Mapa.Prov(uNorte, 1).m_Vecinas = {uBaltico};
    m_Mapa.Prov(uNorte, 1).m_Alojan = {m_uPrusia};
    // Made known to the map as kind 0, so it is left out for being land and not for being missing.
    m_Mapa.Prov(uPomerania);
    auto destinos = [this, uBarco](bool bFlotas)
    {
        CKeyedPoolList provincias(true);
        m_pMilitar->GetDestinosBarco(uBarco, provincias, bFlotas);
        std::vector<uint32_t> v;
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
            v.push_back(p->m_data);
        return v;
    };
    ASSERT_TRUE(m_pMilitar->GetFlota(uFlota)->HayPlazaLibre());
    // Without the flag the ship's own sea is absent. With it the sea is added in last place,
    // because a fleet with room stands there.
    EXPECT_EQ(destinos(false), (std::vector<uint32_t>{uNorte}));
    EXPECT_EQ(destinos(true), (std::vector<uint32_t>{uNorte, uBaltico}));
    // Bound for the North Sea this turn: the origin is where it goes.
    m_Estado.GetDatosMapa().AddTrasladoEfectivo(uBarco, uFlota, true, uNorte);
    // The two seas change places: the pending transfer makes the North Sea the origin, which comes
    // last, and the Baltic becomes a neighbour to drop the ship in.
    EXPECT_EQ(destinos(true), (std::vector<uint32_t>{uBaltico, uNorte}));
}

TEST_F(GestorMilitarTest, AFigureIsSentToItsPlaceAndInvadedProvincesAreTheAttackersTargets)
{
    Inicia();
    const uint32_t uEjercito = Ejercito(m_uPrusia);
    const uint32_t uBrandeburgo = Provincia("BRANDEBURGO");
    const uint32_t uPomerania = Provincia("POMERANIA");
    // Brandenburg is the only province this map knows. Pomerania is used purely as the direction
    // the army faces and need not exist here.
    m_Mapa.Prov(uBrandeburgo);
    const TVector3 v = m_pMilitar->AnimarHaciaProvincia(0, uEjercito, uBrandeburgo, uPomerania);
    EXPECT_EQ(v.x, static_cast<float>(uPomerania % 1000));
    ASSERT_EQ(SFakeGrupos::animados.count(uEjercito), 1u);
    EXPECT_EQ(SFakeGrupos::animados[uEjercito].x, v.x);
    // With 0 for the faced province the group faces its own, so x is taken from Brandenburg's id.
    EXPECT_EQ(m_pMilitar->AnimarHaciaProvincia(0, uEjercito, uBrandeburgo, 0).x,
              static_cast<float>(uBrandeburgo % 1000));
    // Emptied so that the check below proves the next three calls moved no figure. They fail for
    // an unusable kind, an unknown army and a province the map does not have.
    SFakeGrupos::animados.clear();
    EXPECT_EQ(m_pMilitar->AnimarHaciaProvincia(2, uEjercito, uBrandeburgo, 0).z, 0.0f);
    EXPECT_EQ(m_pMilitar->AnimarHaciaProvincia(0, 999999, uBrandeburgo, 0).z, 0.0f);
    EXPECT_EQ(m_pMilitar->AnimarHaciaProvincia(0, uEjercito, Provincia("MISNIA"), 0).z, 0.0f);
    EXPECT_TRUE(SFakeGrupos::animados.empty());

    m_Mapa.m_ProvinciasJugador[m_uPrusia] = {uBrandeburgo, uPomerania};
    // The result is what the attacker's armies can reach and the defender owns. {Ile-de-France,
    // Pomerania} against {Brandenburg, Pomerania} leaves Pomerania alone.
    m_Mapa.m_Destinos[m_uFrancia] = {Provincia("ILE_DE_FRANCE"), uPomerania};
    CKeyedPoolList invadidas(true);
    m_pMilitar->GetProvinciasInvadidas(m_uFrancia, m_uPrusia, invadidas);
    EXPECT_EQ(invadidas.GetCount(), 1u);
    EXPECT_TRUE(invadidas.Contains(uPomerania));
    CKeyedPoolList ninguna(true);
    // With the roles exchanged Prussia has no destinations set, so nothing is invaded.
    m_pMilitar->GetProvinciasInvadidas(m_uPrusia, m_uFrancia, ninguna);
    EXPECT_EQ(ninguna.GetCount(), 0u);
}

TEST_F(GestorMilitarTest, DisplayNamesOfUnits)
{
    Inicia();
    // The text table is global. Its shutdown sits in a destructor because a failing ASSERT returns
    // from the test at once and would skip a plain call at the end.
    struct STextos
    {
        ~STextos() { TextTableShutdown(); }
    } textos;
    ASSERT_TRUE(TextTableInit(1, "ninguna_lista.sb"));
    ASSERT_TRUE(TextTableLoadEntries(ParseSbText(".ENTRADAS [ [ .LTEXT_GENERAL \"General\" ] [ .LTEXT_FRAGATA "
                                                 "\"Frigate\" ] [ .NOMBRE_MANDO \"Blucher\" ] [ .NOMBRE_BARCO "
                                                 "\"Victory\" ] [ .NOMBRE_BATALLON \"Guard\" ] ]"),
                                     false));
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    SBatallon& mando = *m_Estado.GetBatallon(RegEj(uEjercito).uIDMando);
    SBatallon& batallon = *m_Estado.GetBatallon(RegEj(uEjercito).setBatallones.GetAt(0));
    const uint32_t uBarco = m_Estado.AddBarco(m_uFrancia, m_Sample.Barco("FRAGATA", "FRANCIA"),
                                              Provincia("CANAL_DE_LA_MANCHA"));
    mando.hNombre = StrHandle("NOMBRE_MANDO");
    batallon.hNombre = StrHandle("NOMBRE_BATALLON");
    m_Estado.GetBarco(uBarco)->hNombre = StrHandle("NOMBRE_BARCO");
    struct SCaso
    {
        uint32_t uID;
        uint32_t uTipo;
        const char* pszNombre;
    };
    // Commanders and ships get the text of their type followed by the text of their own name. An
    // ordinary battalion gives back its own name handle, so the key is expected and not "Guard".
    const SCaso casos[] = {{mando.uIDBatallon, 0, "General Blucher"},
                           {batallon.uIDBatallon, 0, "NOMBRE_BATALLON"},
                           {uBarco, 1, "Frigate Victory"},
                           {uBarco, 0, ""},
                           {mando.uIDBatallon, 2, ""},
                           {999999, 0, ""}};
    for (const SCaso& caso : casos)
    {
        // A unit that is not found, or is asked for under the wrong kind, gives an empty handle.
        // It is turned into "" because Text() should not be called on it here.
        const StrHandle h = m_pMilitar->GetNombreCompletoEfectivo(caso.uID, caso.uTipo);
        EXPECT_EQ(std::string(h ? h.Text() : ""), caso.pszNombre) << caso.uID << " " << caso.uTipo;
    }
}

TEST_F(GestorMilitarTest, ACapitalHandsItsGarrisonArmiesAndFleetsToTheNewOwner)
{
    Inicia();
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    m_Mapa.m_Capitales[m_uFrancia] = uIle;
    constexpr uint32_t kCuartel = 900001;
    CCuartelPrueba cuartel(m_Estado, uIle, m_uFrancia, 5);
    m_Mapa.m_Edificios[kCuartel] = &cuartel;
    // The barracks must be known in two places: the province's record lists its id, and the map
    // turns the id into the object.
    m_Estado.GetDatosMapa().GetProvincia(uIle)->setConstrucciones.Insert(kCuartel);
    const uint32_t uEnCapital =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uIle, m_uFrancia);
    // Same owner and same troop as uEnCapital, but in another province. The pair shows that the
    // garrison is chosen by place and not just by player.
    const uint32_t uFuera = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                            Provincia("BRETANYA"), m_uFrancia);
    const uint32_t uEjercito = Ejercito(m_uFrancia);
    const uint32_t uFlota = Flota(m_uFrancia);
    // Commander and ship ids are read now, because France's sets are empty once the forces have
    // changed hands.
    const uint32_t uMando = RegEj(uEjercito).uIDMando;
    const uint32_t uBarco = RegFl(uFlota).setBarcos.GetAt(0);
    const uint32_t uEjercitosPrusia = Reg(m_uPrusia).setEjercitos.GetCount();

    // The new owner is the first argument and the former one the second. Swapping them would make
    // Prussia the giver.
    m_pMilitar->TraspasarFuerzasCapital(m_uPrusia, m_uFrancia);
    EXPECT_EQ(m_Estado.GetBatallon(uEnCapital)->uIDJugador, m_uPrusia) << "the capital's garrison";
    EXPECT_EQ(m_Estado.GetBatallon(uFuera)->uIDJugador, m_uFrancia) << "a garrison elsewhere stays";
    // Armies and fleets keep their ids and change owner together with the units in them. Unlike
    // the garrison they need not stand in the capital: both of France's armies go.
    EXPECT_EQ(RegEj(uEjercito).uIDJugador, m_uPrusia);
    EXPECT_EQ(m_Estado.GetBatallon(uMando)->uIDJugador, m_uPrusia);
    EXPECT_EQ(RegFl(uFlota).uIDJugador, m_uPrusia);
    EXPECT_EQ(m_Estado.GetBarco(uBarco)->uIDJugador, m_uPrusia);
    EXPECT_EQ(Reg(m_uFrancia).setEjercitos.GetCount(), 0u);
    EXPECT_EQ(Reg(m_uFrancia).setFlotas.GetCount(), 0u);
    EXPECT_EQ(Reg(m_uPrusia).setEjercitos.GetCount(), uEjercitosPrusia + 2) << "France's two armies";
    EXPECT_EQ(m_Estado.GetBatallon(uEnCapital)->uIDJugadorCede, 0u) << "handed over, not lent";

    // A former owner without a record, or without a capital, hands over nothing.
    m_pMilitar->TraspasarFuerzasCapital(m_uFrancia, 999999);
    // No player has a capital after this, so the next call finds no barracks to hand over and the
    // battalion stays with Prussia.
    m_Mapa.m_Capitales.clear();
    m_pMilitar->TraspasarCuartelCapital(m_uFrancia, m_uPrusia);
    EXPECT_EQ(m_Estado.GetBatallon(uEnCapital)->uIDJugador, m_uPrusia);
}

TEST_F(GestorMilitarTest, ACapitalsPortHandsItsMooredShipsToTheNewOwner)
{
    Inicia();
    // France's capital is taken to be Brittany, whose port moors its ships in the Channel.
    const uint32_t uBretanya = Provincia("BRETANYA");
    m_Mapa.m_Capitales[m_uFrancia] = uBretanya;
    CPuertoPrueba puerto(m_pRaiz);
    Puerto(puerto, "BRETANYA");
    // Checks the ground the test stands on: if the port did not moor in the Channel, both ships
    // below would be elsewhere and the result would say nothing.
    ASSERT_EQ(puerto.GetIDProvinciaMaritima(), Provincia("CANAL_DE_LA_MANCHA"));
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    // Neither ship belongs to a fleet. Only the sea they lie in differs, and it decides which one
    // goes with the port.
    const uint32_t uAmarrado = m_Estado.AddBarco(m_uFrancia, uFragata, Provincia("CANAL_DE_LA_MANCHA"));
    const uint32_t uLejos = m_Estado.AddBarco(m_uFrancia, uFragata, Provincia("MAR_DEL_NORTE"));

    m_pMilitar->TraspasarPuertoCapital(m_uPrusia, m_uFrancia);
    EXPECT_EQ(m_Estado.GetBarco(uAmarrado)->uIDJugador, m_uPrusia) << "moored in the capital's port";
    EXPECT_EQ(m_Estado.GetBarco(uLejos)->uIDJugador, m_uFrancia) << "at sea elsewhere";
    // The port is a local proc under the fixture's root, which outlives it, so it is stopped
    // before it leaves scope.
    puerto.Stop();
}

// The computer players' picture of their garrisons and moorings rests on this list: without it no newly
// raised battalion ever left its barracks for an army.
TEST_F(GestorMilitarTest, ABuildingListsTheBattalionsGarrisonedInItOrTheShipsMooredAtIt)
{
    Inicia();
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    constexpr uint32_t kCuartel = 900001;
    CCuartelPrueba cuartel(m_Estado, uIle, m_uFrancia, 5);
    m_Mapa.m_Edificios[kCuartel] = &cuartel;
    const uint32_t uEnCuartel =
        m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uIle, m_uFrancia);
    const uint32_t uFuera = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"),
                                                            Provincia("BRETANYA"), m_uFrancia);
    CPuertoPrueba puerto(m_pRaiz);
    Puerto(puerto, "BRETANYA");
    const uint32_t uFragata = m_Sample.Barco("FRAGATA", "FRANCIA");
    const uint32_t uAmarrado = m_Estado.AddBarco(m_uFrancia, uFragata, Provincia("CANAL_DE_LA_MANCHA"));
    const uint32_t uLejos = m_Estado.AddBarco(m_uFrancia, uFragata, Provincia("MAR_DEL_NORTE"));
    const auto Lista = [&](uint32_t uIDEdificio)
    {
        // The list starts with a 7 that is no unit of interest. Finding it still in front shows
        // that the call adds to the caller's list and does not clear it.
        std::vector<uint32_t> v{7};
        m_pMilitar->GetEfectivosEdificio(uIDEdificio, v);
        return v;
    };
    // Looks for single ids instead of comparing whole lists, so other units in the same place do
    // not disturb the checks.
    const auto Tiene = [](const std::vector<uint32_t>& v, uint32_t uID)
    { return std::find(v.begin(), v.end(), uID) != v.end(); };

    const std::vector<uint32_t> guarnicion = Lista(kCuartel);
    EXPECT_EQ(guarnicion.front(), 7u) << "appended";
    EXPECT_TRUE(Tiene(guarnicion, uEnCuartel));
    EXPECT_FALSE(Tiene(guarnicion, uFuera)) << "garrisoned in another province";
    const std::vector<uint32_t> amarrados = Lista(puerto.GetID());
    // Barracks match by province and ports by their sea. The building's kind also decides what is
    // listed, so the infantry battalion never appears under the port.
    EXPECT_TRUE(Tiene(amarrados, uAmarrado)) << "moored in the port's sea";
    EXPECT_FALSE(Tiene(amarrados, uLejos));
    EXPECT_FALSE(Tiene(amarrados, uEnCuartel)) << "a port holds ships only";
    EXPECT_EQ(Lista(424242), std::vector<uint32_t>{7u}) << "an unknown building";
    puerto.Stop();
}

TEST_F(GestorMilitarTest, AShipTakenOutOfItsFleetMoorsAtItsCoastsPortAndComesBack)
{
    Inicia();
    // Taken before the ship is moved, so the service knows it as grouped when the turn began.
    m_pMilitar->OnInicioTurnoJugador(m_uFrancia);
    const uint32_t uBretanya = Provincia("BRETANYA");
    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    CPuertoPrueba puerto(m_pRaiz);
    Puerto(puerto, "BRETANYA");
    m_Mapa.Prov(uBretanya);
    const uint32_t uFlota = Flota(m_uFrancia);
    const uint32_t uBarco = RegFl(uFlota).setBarcos.GetAt(0);
    const uint32_t uBarcos = RegFl(uFlota).setBarcos.GetCount();
    ASSERT_EQ(RegFl(uFlota).actProv.uIDProvincia, uCanal);

    // The Channel names no coast, then the port has no place: the ship stays.
    m_Mapa.Prov(uCanal, 1);
    // The sea's m_uCostera is 0, so there is no coast and no port to look for, and the ship must
    // not leave its fleet.
    EXPECT_FALSE(m_pMilitar->ExtraerEfectivo(1, uFlota, uBarco));
    // The kind is passed again because Prov() resets it. The coast is now known, but the port
    // still has 0 free places, so the next attempt fails as well.
    m_Mapa.Prov(uCanal, 1).m_uCostera = uBretanya;
    EXPECT_FALSE(m_pMilitar->ExtraerEfectivo(1, uFlota, uBarco));
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(1, uBarco), uFlota);

    puerto.m_uPlazas = 1;
    ASSERT_TRUE(m_pMilitar->ExtraerEfectivo(1, uFlota, uBarco));
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(1, uBarco), 0u);
    // A moored ship is still recorded in the sea, not in the coastal province, so its location
    // does not change when it leaves the fleet.
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(uBarco, 1), uCanal);
    EXPECT_EQ(RegFl(uFlota).setBarcos.GetCount(), uBarcos - 1);
    ASSERT_TRUE(m_pMilitar->InsertarEfectivo(1, uFlota, uBarco));
    EXPECT_EQ(m_pMilitar->GetIDAgrupacionDeEfectivo(1, uBarco), uFlota);
    EXPECT_EQ(RegFl(uFlota).setBarcos.GetCount(), uBarcos);
    // Out and back within one turn cancels itself: the ship is in the fleet it started from, and
    // no transfer may stay pending.
    EXPECT_FALSE(m_pMilitar->HayMovimientoPendiente(uBarco, 1));
    puerto.Stop();
}

TEST_F(GestorMilitarTest, GroupsMadeFromDefinitionKeysSkipUnknownKeys)
{
    Inicia();
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    // The commander's key stands apart from the troops' keys. The unknown troop in the middle is
    // skipped without stopping those after it, so three keys give two battalions in the order
    // listed.
    const uint32_t uEjercito = m_pMilitar->CrearEjercitoConTropas(
        m_uFrancia, StrHandle("GENERAL"),
        {StrHandle("INFANTERIA"), StrHandle("NO_HAY_TAL_TROPA"), StrHandle("CABALLERIA")}, uIle);
    ASSERT_NE(uEjercito, 0u);
    const SEjercito& ejercito = RegEj(uEjercito);
    EXPECT_EQ(m_Estado.GetBatallon(ejercito.uIDMando)->uIdxIDDef, m_Sample.Tropa("GENERAL", "FRANCIA"));
    ASSERT_EQ(ejercito.setBatallones.GetCount(), 2u);
    EXPECT_EQ(m_Estado.GetBatallon(ejercito.setBatallones.GetAt(0))->uIdxIDDef,
              m_Sample.Tropa("INFANTERIA", "FRANCIA"));
    EXPECT_EQ(m_Estado.GetBatallon(ejercito.setBatallones.GetAt(1))->uIdxIDDef,
              m_Sample.Tropa("CABALLERIA", "FRANCIA"));
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(ejercito.uIDMando, 0), uIle);
    EXPECT_TRUE(m_pMilitar->IsAgrupacionCreadaEnTurno(uEjercito, 0));

    const uint32_t uCanal = Provincia("CANAL_DE_LA_MANCHA");
    // The unknown key comes first on purpose: the fleet must be founded on the first ship that can
    // be made, not on the first key.
    const uint32_t uFlota =
        m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("NO_HAY_TAL_BARCO"), StrHandle("FRAGATA"),
                                                     StrHandle("FRAGATA")},
                                        uCanal);
    ASSERT_NE(uFlota, 0u);
    EXPECT_EQ(RegFl(uFlota).setBarcos.GetCount(), 2u);
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(RegFl(uFlota).setBarcos.GetAt(1), 1), uCanal);

    // Without a commander, or without a ship, no group and no record.
    const uint32_t uEjercitos = Reg(m_uFrancia).setEjercitos.GetCount();
    const uint32_t uFlotas = Reg(m_uFrancia).setFlotas.GetCount();
    // One known battalion does not make an army: without its commander the result is 0. The counts
    // stored above show that no half-made record is left with the player.
    EXPECT_EQ(m_pMilitar->CrearEjercitoConTropas(m_uFrancia, StrHandle("NO_HAY_TAL_TROPA"),
                                                 {StrHandle("INFANTERIA")}, uIle),
              0u);
    EXPECT_EQ(m_pMilitar->CrearFlotaConBarcos(m_uFrancia, {StrHandle("NO_HAY_TAL_BARCO")}, uCanal), 0u);
    EXPECT_EQ(Reg(m_uFrancia).setEjercitos.GetCount(), uEjercitos);
    EXPECT_EQ(Reg(m_uFrancia).setFlotas.GetCount(), uFlotas);
}

TEST_F(GestorMilitarTest, ARebelArmyIsRaisedUnitByUnitAndLosesMenOneAtATime)
{
    Inicia();
    // Prussia raises rebels in Ile-de-France: their origin is the province's country, not their owner's.
    const uint32_t uIle = Provincia("ILE_DE_FRANCE");
    // Owner and troop come from different countries: the battalions are Prussia's, while their
    // definitions are French.
    const uint32_t uMando = m_pMilitar->CrearBatallon(m_uPrusia, uIle, m_Sample.Tropa("GENERAL", "FRANCIA"));
    const uint32_t uLinea = m_pMilitar->CrearBatallon(m_uPrusia, uIle, m_Sample.Tropa("INFANTERIA", "FRANCIA"));
    ASSERT_NE(uMando, 0u);
    ASSERT_NE(uLinea, 0u);
    EXPECT_EQ(m_Estado.GetBatallon(uLinea)->uIdxIDDefPaisDonde,
              m_Estado.GetDatosMapa().GetPais(Pais("FRANCIA"))->uIdxIDDefThis);
    EXPECT_EQ(m_Estado.GetBatallon(uLinea)->uIDJugador, m_uPrusia);
    // An index without a definition makes no battalion and gives 0.
    EXPECT_EQ(m_pMilitar->CrearBatallon(m_uPrusia, uIle, 999999), 0u);

    EXPECT_EQ(m_pMilitar->CrearEjercito(m_uFrancia, uIle, uMando), 0u) << "another player's commander";
    // This shorter form takes no name and no position; the army is named after its commander. It
    // checks that he belongs to the player and leads no other army, and answers 0 otherwise.
    const uint32_t uEjercito = m_pMilitar->CrearEjercito(m_uPrusia, uIle, uMando);
    ASSERT_NE(uEjercito, 0u);
    EXPECT_EQ(m_pMilitar->CrearEjercito(m_uPrusia, uIle, uMando), 0u) << "he leads one already";
    EXPECT_EQ(RegEj(uEjercito).hName, m_Estado.GetBatallon(uMando)->hNombre);
    m_pMilitar->AddBatallonEjercito(uEjercito, uLinea);
    // The unknown army is ignored. The battalion was placed by the call before and must stay where
    // it is, so the count remains 1.
    m_pMilitar->AddBatallonEjercito(999999, uLinea);
    ASSERT_EQ(RegEj(uEjercito).setBatallones.GetCount(), 1u);
    EXPECT_EQ(RegEj(uEjercito).setBatallones.GetAt(0), uLinea);
    EXPECT_EQ(m_pMilitar->GetIDProvinciaEfectivo(uLinea, 0), uIle);

    // One man less is 100 life points less; never below none.
    SBatallon& linea = *m_Estado.GetBatallon(uLinea);
    linea.Atributos.m_uUnidades = 3;
    linea.Atributos.m_VidaTotal = 1000;
    // 3 - 1 = 2 men, and life is set from the men: 2 * 100 = 200.
    m_pMilitar->AddUnidadesBatallon(uLinea, -1);
    EXPECT_EQ(m_pMilitar->GetAtributoBatallon(uLinea, false), 2u);
    EXPECT_EQ(linea.Atributos.m_VidaActual, 200);
    // 2 - 5 would be below zero, and the unsigned count must stop at 0 instead of wrapping.
    m_pMilitar->AddUnidadesBatallon(uLinea, -5);
    EXPECT_EQ(m_pMilitar->GetAtributoBatallon(uLinea, false), 0u);
}

TEST_F(GestorMilitarTest, AShortageDisbandsShipsThenBattalionsThenCommanders)
{
    Inicia();
    const TFlota& flota = RegFl(Flota(m_uFrancia));
    // Each pair is (kind, id), with 1 for a ship and 0 for a battalion or commander. The expected
    // list is built in the order of dismissal, so the comparison covers the order too.
    std::vector<std::pair<uint32_t, uint32_t>> esperado;
    for (const uint32_t uID : flota.setBarcos)
        esperado.emplace_back(1, uID);
    // Every army's battalions, then every army's commander.
    const CIdSet ejercitos = Reg(m_uFrancia).setEjercitos;
    ASSERT_EQ(ejercitos.GetCount(), 2u);
    // Two separate loops over the armies, because no commander may come before the last battalion
    // of any army.
    for (const uint32_t uEjercito : ejercitos)
        for (const uint32_t uID : RegEj(uEjercito).setBatallones)
            esperado.emplace_back(0, uID);
    for (const uint32_t uEjercito : ejercitos)
        esperado.emplace_back(0, RegEj(uEjercito).uIDMando);

    // Filled beforehand with a pair that must vanish: this call replaces the caller's list,
    // whereas GetEfectivosEdificio adds to it.
    std::vector<std::pair<uint32_t, uint32_t>> efectivos{{7, 7}};
    m_pMilitar->GetEfectivosParaLicenciar(m_uFrancia, efectivos);
    EXPECT_EQ(efectivos, esperado);
    // The list still holds France's units at this point, so an unknown player has to empty it and
    // not merely leave it alone.
    m_pMilitar->GetEfectivosParaLicenciar(999999, efectivos);
    EXPECT_TRUE(efectivos.empty());
}

TEST_F(GestorMilitarTest, APlayersGroupsAndUnitsAreRemovedByKind)
{
    Inicia();
    // Copied, because the player's own set shrinks as the armies are removed.
    const CIdSet ejercitos = Reg(m_uPrusia).setEjercitos;
    CIdSet batallones;
    m_pMilitar->GetBatallonesJugador(m_uPrusia, batallones);
    ASSERT_GT(batallones.GetCount(), 0u);
    const uint32_t uFlota = Flota(m_uPrusia);

    // Neither a kind without groups nor an unknown player may touch anything; the count below
    // confirms it before the real removal.
    m_pMilitar->EliminarAgrupacionesJugador(2, m_uPrusia);
    m_pMilitar->EliminarAgrupacionesJugador(0, 999999);
    EXPECT_EQ(Reg(m_uPrusia).setEjercitos.GetCount(), ejercitos.GetCount());

    m_pMilitar->EliminarAgrupacionesJugador(0, m_uPrusia);
    for (const uint32_t uID : ejercitos)
        EXPECT_EQ(m_pMilitar->GetEjercito(uID), nullptr) << uID;
    for (const uint32_t uID : batallones)
        EXPECT_FALSE(m_pMilitar->ExisteEfectivo(uID, 0)) << "an army's units go with it: " << uID;
    EXPECT_EQ(Reg(m_uPrusia).setEjercitos.GetCount(), 0u);
    EXPECT_NE(m_pMilitar->GetFlota(uFlota), nullptr) << "another kind stays";
    // Four armies less Prussia's two. The fleet checked just before shows that the kind limits the
    // removal as well as the player.
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(0), 2u) << "France's armies stay";

    // Deleting every ship takes the fleets with them.
    CIdSet barcos;
    m_pMilitar->GetBarcosJugador(m_uPrusia, barcos);
    // Works on the ships and not on the fleets, so the fleet goes because its last ship does. One
    // fleet of the two is left, France's.
    m_pMilitar->BorrarEfectivosJugador(1, m_uPrusia);
    for (const uint32_t uID : barcos)
        EXPECT_FALSE(m_pMilitar->ExisteEfectivo(uID, 1)) << uID;
    EXPECT_EQ(m_pMilitar->GetFlota(uFlota), nullptr);
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(1), 1u);

    // Takes no player: every remaining army goes, and its battalions with it, as the empty French
    // list shows.
    m_pMilitar->EliminarTodo(0);
    EXPECT_EQ(m_pMilitar->GetNumAgrupaciones(0), 0u);
    CIdSet franceses;
    m_pMilitar->GetBatallonesJugador(m_uFrancia, franceses);
    EXPECT_EQ(franceses.GetCount(), 0u);
}

TEST_F(GestorMilitarTest, OrderingsByAgeAndByCombatValueKeepTiesInOrderOfArrival)
{
    CConflictosValorPrueba conflictos;
    Inicia(&conflictos);
    const uint32_t uProv = Provincia("ILE_DE_FRANCE");
    // Creates a battalion and then dates it by hand, since the ordering looks at nothing but the
    // turn of creation.
    auto batallon = [&](uint32_t uTurno)
    {
        const uint32_t uID =
            m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "FRANCIA"), uProv, m_uFrancia);
        m_Estado.GetBatallon(uID)->uTurnoCreacion = uTurno;
        return uID;
    };
    const uint32_t uA = batallon(3);
    const uint32_t uB = batallon(7);
    const uint32_t uC = batallon(3);
    const uint32_t uD = batallon(9);
    std::list<svcGestorMilitar::TEfectivoTurno> lista;
    // Turns 3, 7, 3 and 9 come out as 9, 7, 3, 3. uA and uC share turn 3 and stay in the order
    // given.
    m_pMilitar->OrdenarPorTurnoCreacion(CIdSet{uA, uB, uC, 999999, uD}, 0, lista);
    std::vector<uint32_t> orden;
    for (const auto& e : lista)
        orden.push_back(e.uID);
    EXPECT_EQ(orden, (std::vector<uint32_t>{uD, uB, uA, uC})) << "newest first; a missing unit is left out";
    EXPECT_EQ(lista.front().uTurnoCreacion, 9u);
    lista.clear();
    m_pMilitar->OrdenarPorTurnoCreacion(CIdSet{uA}, 2, lista);
    EXPECT_TRUE(lista.empty());

    // Battalions and ships in one list: a ship as new as a battalion comes after it.
    CIdSet propios;
    // Every French unit is set back to turn 0, the four battalions made above included, so the two
    // dated 9 below must lead the list.
    m_pMilitar->GetBatallonesJugador(m_uFrancia, propios);
    for (const uint32_t uID : propios)
        m_Estado.GetBatallon(uID)->uTurnoCreacion = 0;
    for (const uint32_t uID : RegFl(Flota(m_uFrancia)).setBarcos)
        m_Estado.GetBarco(uID)->uTurnoCreacion = 0;
    const uint32_t uNuevo = RegEj(Ejercito(m_uFrancia)).setBatallones.GetAt(1);
    const uint32_t uBarco = RegFl(Flota(m_uFrancia)).setBarcos.GetAt(1);
    m_Estado.GetBatallon(uNuevo)->uTurnoCreacion = 9;
    m_Estado.GetBarco(uBarco)->uTurnoCreacion = 9;
    lista.clear();
    // The two flags choose battalions and ships in that order. Battalions are taken first, which
    // is why the ship of the same turn follows the battalion.
    m_pMilitar->GetEfectivosPorAntiguedad(m_uFrancia, true, true, lista);
    ASSERT_EQ(lista.size(), propios.GetCount() + RegFl(Flota(m_uFrancia)).setBarcos.GetCount());
    auto it = lista.begin();
    EXPECT_EQ(it->uID, uNuevo);
    ++it;
    EXPECT_EQ(it->uID, uBarco);
    EXPECT_EQ(it->uTipo, 1u);
    lista.clear();
    m_pMilitar->GetEfectivosPorAntiguedad(m_uFrancia, false, true, lista);
    EXPECT_EQ(lista.size(), RegFl(Flota(m_uFrancia)).setBarcos.GetCount());

    // Values within 1e-6 are ties.
    conflictos.m_Valores = {{uA, 2.0f}, {uB, 5.0f}, {uC, 2.0000005f}, {uD, 3.0f}};
    std::list<uint32_t> porValor;
    // uC is worth about 0.0000005 more than uA, less than the tolerance, so the two count as equal
    // and uA stays ahead. Without the tolerance uC would come first.
    m_pMilitar->OrdenarPorValorCombate(CIdSet{uA, uB, uC, uD}, porValor, 0);
    EXPECT_EQ(porValor, (std::list<uint32_t>{uB, uD, uA, uC}));
    porValor.clear();
    // Both battalions have values, but kind 2 cannot be ordered and adds nothing to the list.
    m_pMilitar->OrdenarPorValorCombate(CIdSet{uA, uB}, porValor, 2);
    EXPECT_TRUE(porValor.empty());

    // Armies by their commanders: Prussia's two, the marshal's first.
    const CIdSet ejercitos = Reg(m_uPrusia).setEjercitos;
    ASSERT_EQ(ejercitos.GetCount(), 2u);
    // The first army gets the lower commander type and the second the higher, so the expected
    // order is the reverse of the set's. An ordering that did nothing would fail.
    m_Estado.GetBatallon(RegEj(ejercitos.GetAt(0)).uIDMando)->TipoTropa = 0x100000;
    m_Estado.GetBatallon(RegEj(ejercitos.GetAt(1)).uIDMando)->TipoTropa = 0x200000;
    std::list<uint32_t> porMando;
    m_pMilitar->OrdenarEjercitosPorMando(ejercitos, porMando);
    EXPECT_EQ(porMando, (std::list<uint32_t>{ejercitos.GetAt(1), ejercitos.GetAt(0)}));
}

TEST_F(GestorMilitarTest, MilitaryPowerIsTheMeanOfLandAndSeaValues)
{
    CConflictosValorPrueba conflictos;
    Inicia(&conflictos);
    CIdSet batallones;
    CIdSet barcos;
    m_pMilitar->GetBatallonesJugador(m_uFrancia, batallones);
    m_pMilitar->GetBarcosJugador(m_uFrancia, barcos);
    // Distinct values for land and sea make a missing half visible. With 9 battalions and 3 ships
    // the sums are 18 and 30, and the power is (18 + 30) / 2 = 24.
    for (const uint32_t uID : batallones)
        conflictos.m_Valores[uID] = 2.0f;
    for (const uint32_t uID : barcos)
        conflictos.m_Valores[uID] = 10.0f;
    const float fTierra = 2.0f * static_cast<float>(batallones.GetCount());
    const float fMar = 10.0f * static_cast<float>(barcos.GetCount());
    EXPECT_FLOAT_EQ(m_pMilitar->GetPoderMilitar(m_uFrancia), (fTierra + fMar) / 2.0f);
    // An unknown player has no units, and the power is 0 rather than an error.
    EXPECT_EQ(m_pMilitar->GetPoderMilitar(999999), 0.0f);
    // Without the conflict evaluator there is no power to tell.
    svcGestorMilitar sin(svcGestorMilitar::SServicios{nullptr, &m_Estado});
    // The service was never initialised and so has no evaluator. It must notice this before using
    // it, even though France has forces in the state.
    EXPECT_EQ(sin.GetPoderMilitar(m_uFrancia), 0.0f);
}

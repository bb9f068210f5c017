// The map service's operations over the sample campaign: armies placed on a province's grid and taken out,
// with their figures' scale and the records following; diplomacy's expulsions and territory questions;
// garrisons of barracks and moorings of ports; buildings raised, moving the groups off their places; and the
// lookups by definition and capital.
#include "app/services/GestorVentanaTutorial.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/turn/driver/ObservadoresTurno.h"
#include "campaign/world/provinces/Edificio.h"
#include "campaign/world/groups/Ejercito.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/military/GestorMilitar.h"
#include "campaign/world/players/Jugador.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/script/SVariant.h"
#include "support/MapaServicioStage.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
/// An army that notes what the map does to its figure.
class CEjercitoColocado final : public CEjercito
{
public:
    // Both ids are fixed at construction. Nuevo takes the owner from the army's record, so figure
    // and record agree on it from the start.
    CEjercitoColocado(uint32_t uID, uint32_t uIDJugador) : m_uID(uID), m_uIDJugador(uIDJugador) {}
    uint32_t GetIDAgrupacion() const override { return m_uID; }
    uint32_t GetIDJugador() const override { return m_uIDJugador; }
    // The x component stands for the whole scale; y and z are not noted.
    void SetEscala(const TVector3& v) override { m_fEscala = v.x; }
    void SetVisible(bool bVisible, float /*fFundido*/) override { m_bVisible = bVisible; }
    // Each call overwrites the last position, whatever the second argument says, so the tests read
    // where the figure ended up and not the way there.
    void SetPosicion(const TVector3& v, bool /*bSoloFigura*/) override { m_vPosicion = v; }

    uint32_t m_uID;
    uint32_t m_uIDJugador;
    // Starts at zero, a scale that no test expects, so a reading of 1.0 or 0.7 proves that the map
    // really called SetEscala.
    float m_fEscala = 0.0f;
    bool m_bVisible = false;
    TVector3 m_vPosicion{0.0f, 0.0f, 0.0f};
};

/// Armies by identifier over the state's records, and what the service is asked to remove.
class CMilitarColocacion final : public svcGestorMilitar
{
public:
    explicit CMilitarColocacion(CEstadoJuego& estado) : m_Estado(estado) {}
    // Type 0 is looked up among the armies and type 1 among the fleets. An unknown id, or another
    // type, leaves both pointers null and gives player 0.
    uint32_t GetIDJugadorDeAgrupacion(uint32_t uTipo, uint32_t uID) const override
    {
        const SEjercito* pE = uTipo == 0 ? m_Estado.GetEjercito(uID) : nullptr;
        const TFlota* pF = uTipo == 1 ? m_Estado.GetFlota(uID) : nullptr;
        return pE != nullptr ? pE->uIDJugador : pF != nullptr ? pF->uIDJugador : 0;
    }
    // Gives the figure, not the record: an army that exists in the state still yields null here
    // until Nuevo has been called for its id.
    const CEjercito* GetEjercito(uint32_t uID) const override
    {
        const auto it = m_Ejercitos.find(uID);
        return it != m_Ejercitos.end() ? it->second.get() : nullptr;
    }
    // Looks first for a unit that marches or sails with a group, then for one held directly by a
    // province. A battalion led by an army in BOHEMIA gives BOHEMIA through the army's record; a
    // loose one in MISNIA belongs to no army, falls through to the last loop and gives MISNIA.
    uint32_t GetIDProvinciaEfectivo(uint32_t uID, uint32_t uTipo) const override
    {
        const SBatallon* pBatallon = uTipo == 0 ? m_Estado.GetBatallon(uID) : nullptr;
        if (const SEjercito* pE =
                pBatallon != nullptr ? m_Estado.GetEjercito(pBatallon->uIDEjercito) : nullptr)
            return pE->actProv.uIDProvincia;
        // The type test sits in the loop condition, so for battalions the body never runs and the
        // search goes on to the provinces.
        for (const TFlota* p = m_Estado.FirstFlota(); uTipo == 1 && p != nullptr; p = m_Estado.NextFlota(p))
            if (p->setBarcos.Contains(uID))
                return p->actProv.uIDProvincia;
        const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
        // The province's type has to equal the unit's, so a battalion is sought only in provinces
        // of type 0 and a ship only in those of type 1. An id used by both kinds cannot match the
        // wrong one.
        for (const sProvincia* p = mapa.FirstProvincia(); p != nullptr; p = mapa.NextProvincia(p))
            if (mapa.GetTipoProvincia(*p) == uTipo && p->efectivoMilitar.setElementos.Contains(uID))
                return p->uIDThis;
        // Zero means that neither a group nor a province holds the unit.
        return 0;
    }
    // Creates the figure for an army already on record; the record is read without a null check,
    // so Ejercito must come first. A second call for the same id destroys the earlier figure, and
    // references to it with it.
    CEjercitoColocado& Nuevo(uint32_t uID)
    {
        auto& p = m_Ejercitos[uID];
        p = std::make_unique<CEjercitoColocado>(uID, m_Estado.GetEjercito(uID)->uIDJugador);
        return *p;
    }

    // Held by reference, so lookups follow each change the map makes to the records. The state has
    // to outlive this object.
    CEstadoJuego& m_Estado;
    // Owns the figures. Each stays at one address while others are added, which matters because
    // the position grid is asked about them by pointer.
    std::map<uint32_t, std::unique_ptr<CEjercitoColocado>> m_Ejercitos;
};

/// A barracks or port of a fixed number of free places.
template <class TBase> class CAlojamientoPrueba final : public TBase
{
public:
    using TBase::TBase;
    // Replaces the real count with a number set by the test. Taking units in does not lower it, so
    // each test sets the places it needs before asking.
    uint32_t GetPlazasLibres() const override { return m_uPlazas; }
    uint32_t m_uPlazas = 0;
};

/// The players' objects by identifier.
class CJugadoresOperaciones final : public svcGestorJugadores
{
public:
    // An id that was not registered gives null.
    const CJugador* GetJugador(uint32_t uIDJugador) const override
    {
        const auto it = m_Jugadores.find(uIDJugador);
        return it != m_Jugadores.end() ? it->second : nullptr;
    }
    // Pointers only; the players belong to whoever made them.
    std::map<uint32_t, const CJugador*> m_Jugadores;
};

class MapaOperacionesTest : public CMapaServicioStage
{
protected:
    // The state is a member of the base class, so it already exists when the military service
    // takes its reference.
    MapaOperacionesTest() : m_Militar(m_Estado) {}
    void SetUp() override
    {
        // The base has to be set up first, since the steps below use what it builds.
        CMapaServicioStage::SetUp();
        Servicio<svcGestorMilitar>(&m_Militar);
        ConRejillaYEdificios();
        // Only these two players get an object; GetJugador gives null for the others.
        for (uint32_t uID : {m_uFrancia, m_uAustria})
            m_Jugadores.m_Jugadores[uID] = &NuevoJugador(uID);
    }
    // Left to each test because the moment matters: armies recorded before the call are taken up
    // by Init, while those added later have to be placed by hand.
    bool InitConMilitar() { return m_Servicio.Init(m_pRaiz, &m_Jugadores, &m_Militar, nullptr, nullptr); }
    /// An army of the player led by a new commander, standing in the province.
    uint32_t Ejercito(uint32_t uIDJugador, const char* pszProvincia, const char* pszPais)
    {
        // The commander's battalion comes first because AddEjercito needs its id. Only records are
        // made here; a test that looks at the figure calls Nuevo afterwards.
        const uint32_t uMando = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("GENERAL", pszPais),
                                                                Provincia(pszProvincia), uIDJugador);
        return m_Estado.AddEjercito(uIDJugador, StrHandle("E"), uMando, Provincia(pszProvincia));
    }

    CMilitarColocacion m_Militar;
    CJugadoresOperaciones m_Jugadores;
};

TEST_F(MapaOperacionesTest, ArmiesTakeAFreeSpotOfTheGridAndShrinkFromTheSeventhOn)
{
    ASSERT_TRUE(InitConMilitar());
    CProvincia* pBohemia = m_Servicio.BuscarProvincia(Provincia("BOHEMIA"));
    // A reference to the live record, so the checks after each step see what the map has just
    // written.
    const sProvincia& registro = Prov("BOHEMIA");
    std::vector<uint32_t> ejercitos;
    // Six armies are the last count at full size and the seventh crosses the limit, so the loop
    // checks once at i == 5 and the rest is checked after it.
    for (int i = 0; i < 7; ++i)
    {
        // The army starts on record in MISNIA, so placing it in BOHEMIA must also take it out of
        // its old province, as checked below.
        const uint32_t uID = Ejercito(m_uAustria, "MISNIA", "AUSTRIA");
        m_Militar.Nuevo(uID);
        ejercitos.push_back(uID);
        ASSERT_TRUE(m_Servicio.ColocarAgrupacionEn(uID, Provincia("BOHEMIA"), TVector3{0.0f, 0.0f, 0.0f}));
        // Below seven groups every figure keeps its size.
        if (i == 5)
            for (uint32_t uPrevio : ejercitos)
                EXPECT_EQ(m_Militar.m_Ejercitos[uPrevio]->m_fEscala, 1.0f);
    }
    for (uint32_t uID : ejercitos)
    {
        const CEjercitoColocado& e = *m_Militar.m_Ejercitos[uID];
        // All seven are checked, not just the last: the seventh placement has to go back and
        // shrink the six that were at 1.0.
        EXPECT_EQ(e.m_fEscala, 0.7f);
        EXPECT_TRUE(pBohemia->HayAgrupacion(uID));
        EXPECT_TRUE(registro.efectivoMilitar.setAgrupaciones.Contains(uID));
        EXPECT_FALSE(Prov("MISNIA").efectivoMilitar.setAgrupaciones.Contains(uID));
        // The spot is the grid's, written to the record and the figure alike, on the ground.
        EXPECT_TRUE(m_Posiciones.EstaColocado(&e));
        EXPECT_EQ(e.m_vPosicion.y, 0.0f);
        EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.vecPos.x, e.m_vPosicion.x);
        EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.vecPos.z, e.m_vPosicion.z);
    }
    // The order list is kept apart from the set, so its size shows that each army was entered once
    // and none twice.
    EXPECT_EQ(registro.efectivoMilitar.listOrdenAgrupaciones.size(), 7u);
    // Austria holds Bohemia: its armies are the holder's own.
    EXPECT_EQ(pBohemia->GetNumAgrupacionesCategoria(CProvincia::CAT_PROPIOS, false), 7u);

    // Taken out through the military service's call: out of the lists, position cleared, figure hidden,
    // the others back to full size.
    CAgrupacionMilitar* pPrimero = m_Militar.m_Ejercitos[ejercitos[0]].get();
    m_Servicio.QuitarAgrupacionDeProvincia(pPrimero, Provincia("BOHEMIA"));
    EXPECT_FALSE(pBohemia->HayAgrupacion(ejercitos[0]));
    EXPECT_FALSE(registro.efectivoMilitar.setAgrupaciones.Contains(ejercitos[0]));
    EXPECT_EQ(m_Estado.GetEjercito(ejercitos[0])->actProv.vecPos.x, 0.0f);
    EXPECT_FALSE(m_Posiciones.EstaColocado(pPrimero));
    // Seven less one leaves six, below the limit again, so the removal itself has to rescale those
    // that stay.
    EXPECT_EQ(m_Militar.m_Ejercitos[ejercitos[1]]->m_fEscala, 1.0f);
    // The military service's placing call: a given point becomes the nearest free spot.
    m_Servicio.ColocarAgrupacion(pPrimero, Provincia("BOHEMIA"), TVector3{1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(pBohemia->HayAgrupacion(ejercitos[0]));
    // Coming back counts as a new arrival: the army that was placed first now stands last in the
    // order.
    EXPECT_EQ(registro.efectivoMilitar.listOrdenAgrupaciones.back(), ejercitos[0]);
}

TEST_F(MapaOperacionesTest, DiplomacyExpelsArmiesAndAsksAboutTerritory)
{
    // Both armies are recorded before Init and are not placed by hand, so finding them in the
    // province shows that Init reads the records. They have no figures either: GetEjercito of the
    // military service gives null for them.
    const uint32_t uFrances = Ejercito(m_uFrancia, "BOHEMIA", "FRANCIA");
    const uint32_t uAustriaco = Ejercito(m_uAustria, "BOHEMIA", "AUSTRIA");
    ASSERT_TRUE(InitConMilitar());
    const CProvincia* pBohemia = m_Servicio.GetProvincia(Provincia("BOHEMIA"));
    ASSERT_TRUE(pBohemia->HayAgrupacion(uFrances));
    // The first player owns the groups and the second the territory. Austria holds Bohemia, so the
    // French army there makes this true; swapped, there is no Austrian army on French land.
    EXPECT_TRUE(m_Servicio.HayAgrupacionesEnTerritorio(m_uFrancia, m_uAustria));
    EXPECT_FALSE(m_Servicio.HayAgrupacionesEnTerritorio(m_uAustria, m_uFrancia));
    m_Servicio.ExpulsarAgrupaciones(m_uFrancia, m_uAustria);
    EXPECT_FALSE(pBohemia->HayAgrupacion(uFrances));
    // Only the named player's groups leave; the holder's own army in the same province stays.
    EXPECT_TRUE(pBohemia->HayAgrupacion(uAustriaco));

    // A pending move is the map's movement entry, dropped on request.
    const TVector3 cero{0.0f, 0.0f, 0.0f};
    // The move is written straight into the map's data, without an order through the service, so
    // the next lines test only the query and the removal.
    m_Estado.GetDatosMapa().SetMovAgrupacion(uAustriaco, 0, 0, 0, Provincia("BOHEMIA"), Provincia("MISNIA"),
                                             cero, cero, false);
    EXPECT_TRUE(m_Servicio.IsAgrupacionMoviendose(uAustriaco));
    m_Servicio.BorrarMovimientoAgrupacion(uAustriaco, true);
    EXPECT_FALSE(m_Servicio.IsAgrupacionMoviendose(uAustriaco));
}

TEST_F(MapaOperacionesTest, GarrisonsAndMooringsTakeUnitsWhenAllowed)
{
    // The map service is not initialised in this test: the buildings work on the state's records
    // directly.
    const uint32_t uCuartel = Edificio("CUARTEL_BASICO", m_uAustria, "BOHEMIA");
    const uint32_t uPuerto = Edificio("PUERTO_COMERCIAL", m_uFrancia, "BRETANYA");
    const uint32_t uEjercito = Ejercito(m_uAustria, "BOHEMIA", "AUSTRIA");
    const uint32_t uMando = m_Estado.GetEjercito(uEjercito)->uIDMando;
    // This battalion belongs to no army and stands outside the barracks' province, which makes it
    // the one to try the province check with.
    const uint32_t uSuelto = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                             Provincia("MISNIA"), m_uAustria);
    // Built under the logic proc, it finds the state, this military service and the definitions there.
    CAlojamientoPrueba<CEdificioMilitar> cuartel(m_pRaiz);
    ASSERT_TRUE(cuartel.Init(uCuartel, false));
    // The second and third rows differ only in the province flag: with 2 places the battalion in
    // MISNIA is accepted when its province is ignored and refused when it is compared with
    // BOHEMIA.
    struct
    {
        const char* pszCaso;
        uint32_t uBatallon;
        uint32_t uPlazas;
        bool bProvincia;
        bool bEsperado;
    } const casos[] = {
        {"sin plazas", uSuelto, 0, false, false},
        {"en otra provincia, sin comprobar", uSuelto, 2, false, true},
        {"en otra provincia, comprobando", uSuelto, 2, true, false},
        {"mando en su provincia", uMando, 2, true, true},
    };
    for (const auto& c : casos)
    {
        // Set before the question, as the answer depends on the free places; the last row leaves 2
        // for the checks after the loop.
        cuartel.m_uPlazas = c.uPlazas;
        EXPECT_EQ(cuartel.PuedeAcuartelar(c.uBatallon, c.bProvincia, true), c.bEsperado) << c.pszCaso;
    }
    // A pending transfer elsewhere keeps the battalion out.
    m_Estado.GetDatosMapa().AddTrasladoEfectivo(uSuelto, 0, false, Provincia("MISNIA"));
    // Two places are still free from the last row, so lack of room is not what refuses it.
    EXPECT_FALSE(cuartel.PuedeAcuartelar(uSuelto, false, false));
    // The transfer has to go before the battalion is garrisoned below, as it would still keep it
    // out.
    m_Estado.GetDatosMapa().RemoveTrasladoEfectivo(uSuelto, false);

    // Garrisoning the commander removes its army; the loose battalion is brought over.
    EXPECT_TRUE(cuartel.Acuartelar(uMando, true, true));
    // The army consisted of its commander alone, so nothing was left to lead and its record is
    // gone.
    EXPECT_EQ(m_Estado.GetEjercito(uEjercito), nullptr);
    cuartel.AcuartelarBatallon(uSuelto);
    EXPECT_TRUE(Prov("BOHEMIA").efectivoMilitar.setElementos.Contains(uMando));
    EXPECT_TRUE(Prov("BOHEMIA").efectivoMilitar.setElementos.Contains(uSuelto));
    // The battalion is moved, not copied: it must be in the garrison of BOHEMIA and no longer in
    // that of MISNIA.
    EXPECT_FALSE(Prov("MISNIA").efectivoMilitar.setElementos.Contains(uSuelto));
    // An army needs a place for each battalion and one for its commander.
    const uint32_t uOtro = Ejercito(m_uAustria, "BOHEMIA", "AUSTRIA");
    const uint32_t uBatallon = m_Estado.AddBatallonEnProvincia(m_Sample.Tropa("INFANTERIA", "AUSTRIA"),
                                                               Provincia("BOHEMIA"), m_uAustria);
    // The army now counts one battalion and its commander, so it needs 1 + 1 = 2 places: refused
    // with 1 below, accepted with 2.
    ASSERT_TRUE(m_Estado.AddBatallonAEjercito(uOtro, uBatallon, false));
    cuartel.m_uPlazas = 1;
    EXPECT_FALSE(cuartel.PuedeAcuartelarEjercito(uOtro, true));
    cuartel.m_uPlazas = 2;
    EXPECT_TRUE(cuartel.AcuartelarEjercito(uOtro, true));
    EXPECT_EQ(m_Estado.GetEjercito(uOtro), nullptr);

    // Mooring: a fleet of one ship goes with it; a ship carrying an army stays out.
    CAlojamientoPrueba<CEdificioPuerto> puerto(m_pRaiz);
    ASSERT_TRUE(puerto.Init(uPuerto, false));
    puerto.m_uPlazas = 3;
    // The port stands in a land province, but its ships are kept in the sea province it opens
    // onto, so ships and fleet are created there.
    const uint32_t uMar = puerto.GetIDProvinciaMaritima();
    ASSERT_NE(uMar, 0u);
    const uint32_t uIdxBarco = Idx("FRAGATA", DEFCTX_BARCOS);
    const uint32_t uBarco = m_Estado.AddBarco(m_uFrancia, uIdxBarco, uMar);
    // The fleet is led by its only ship; mooring that ship empties it, which is why the fleet's
    // record must be gone afterwards.
    const uint32_t uFlota = m_Estado.AddFlota(m_uFrancia, uBarco, StrHandle("F"), uMar);
    ASSERT_NE(uFlota, 0u);
    const uint32_t uCargado = m_Estado.AddBarco(m_uFrancia, uIdxBarco, uMar);
    // One entry in the list is enough to make the ship a carrier; no army is created for it.
    m_Estado.GetBarco(uCargado)->setEjercitos.push_back(99);
    // Three places are free, so the refusal comes from the cargo and not from lack of room.
    EXPECT_FALSE(puerto.PuedeAmarrar(uCargado, true));
    EXPECT_TRUE(puerto.Amarrar(uBarco, true));
    EXPECT_EQ(m_Estado.GetFlota(uFlota), nullptr);
    EXPECT_TRUE(m_Estado.GetDatosMapa().GetProvincia(uMar)->efectivoMilitar.setElementos.Contains(uBarco));
}

TEST_F(MapaOperacionesTest, BuildingsRaisedAndFoundAndProvincesByDefinitionOrCapital)
{
    ASSERT_TRUE(InitConMilitar());
    const uint32_t uNuevo = 0;
    EXPECT_TRUE(m_Servicio.CrearEdificio(m_uAustria, Provincia("BOHEMIA"),
                                         Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES)));
    // A barracks cannot be raised in a sea province; the call reports it by returning false.
    EXPECT_FALSE(m_Servicio.CrearEdificio(m_uAustria, Provincia("MAR_BALTICO"),
                                          Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES)));
    // CrearEdificio only tells whether it worked, so the id is looked up by building type and
    // owner; zero would mean that there is none.
    const uint32_t uCuartel = Terrestre("BOHEMIA")->GetIDEdificioDeTipo(0, m_uAustria);
    ASSERT_NE(uCuartel, uNuevo);
    EXPECT_TRUE(Prov("BOHEMIA").setConstrucciones.Contains(uCuartel));
    // A requirement is met by the building itself or one built over it, only for its owner.
    const uint32_t uIdxBasico = Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
    EXPECT_TRUE(m_Servicio.CumpleRequisitoEdificio(m_uAustria, Provincia("BOHEMIA"), uIdxBasico));
    EXPECT_FALSE(m_Servicio.CumpleRequisitoEdificio(m_uFrancia, Provincia("BOHEMIA"), uIdxBasico));
    // The rule does not work downwards: a basic barracks does not satisfy a requirement for the
    // advanced one.
    EXPECT_FALSE(m_Servicio.CumpleRequisitoEdificio(m_uAustria, Provincia("BOHEMIA"),
                                                    Idx("CUARTEL_AVANZADO", DEFCTX_CONSTRUCCIONES)));

    const CProvincia* pBohemia = m_Servicio.GetProvincia(Provincia("BOHEMIA"));
    // Compared by pointer: each lookup must give the very object the service holds for that
    // province, not an equal one.
    EXPECT_EQ(m_Servicio.GetProvinciaPorIdxDef(Idx("BOHEMIA", DEFCTX_PROVINCIAS)), pBohemia);
    const CDatosMapaGestion& mapa = m_Estado.GetDatosMapa();
    EXPECT_EQ(m_Servicio.GetProvinciaDeCapital(mapa.GetProvincia(Provincia("ILE_DE_FRANCE"))->uIDCapital),
              m_Servicio.GetProvincia(Provincia("ILE_DE_FRANCE")));
    // Zero names no capital, so the lookup gives null and not some province without one.
    EXPECT_EQ(m_Servicio.GetProvinciaDeCapital(0), nullptr);
}
TEST_F(MapaOperacionesTest, ANewBuildingMovesTheGroupsStandingOnItsPlace)
{
    ASSERT_TRUE(InitConMilitar());
    const uint32_t uIdx = Idx("CUARTEL_BASICO", DEFCTX_CONSTRUCCIONES);
    const TVector3 lugar = m_Sample.m_Defs.GetDefLocalizadorConstrucciones().GetPosicion(
        uIdx, Idx("BOHEMIA", DEFCTX_PROVINCIAS));
    // Without a real position for this building in BOHEMIA the distance checked below would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(svcDefLocalizadorConstrucciones::IsPosicion(lugar));
    // An army set down right where the barracks will stand.
    const uint32_t uID = Ejercito(m_uAustria, "MISNIA", "AUSTRIA");
    const CEjercitoColocado& ejercito = m_Militar.Nuevo(uID);
    // Placed through the province with an explicit point, so that the army stands on the
    // building's place and has to be moved.
    ASSERT_TRUE(m_Servicio.BuscarProvincia(Provincia("BOHEMIA"))->ColocarAgrupacion(uID, lugar, 0, true));
    ASSERT_NE(m_Servicio.ConstruirEnProvincia(m_uAustria, Provincia("BOHEMIA"), uIdx), 0u);
    // It moved to a spot of the grid clear of the building; figure, record and grid agree.
    const float fDx = ejercito.m_vPosicion.x - lugar.x;
    const float fDz = ejercito.m_vPosicion.z - lugar.z;
    // Compares squares, so no root is needed. An offset of (50, 50) gives 5000 and passes against
    // 4900; (40, 50) gives 4100 and would be too close.
    EXPECT_GE(fDx * fDx + fDz * fDz, 70.0f * 70.0f);
    EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.vecPos.x, ejercito.m_vPosicion.x);
    EXPECT_EQ(m_Estado.GetEjercito(uID)->actProv.vecPos.z, ejercito.m_vPosicion.z);
    EXPECT_TRUE(m_Posiciones.EstaColocado(&ejercito));
}

/// A running tutorial sequence that notes the globals set, and the tutorial manager's messages.
class CSecuenciaTutorial final : public ITutorialSequence, public CReceptorMsg
{
public:
    bool IsSequencing() const override { return true; }
    void OnUIMessage(const sUIMsg& /*msg*/) override {}
    bool IsUIMessageBlocked(const sUIMsg& /*msg*/) const override { return false; }
    // Kept as "name=number" with the value cut to an unsigned integer, so one string comparison
    // checks both name and value.
    void SetScriptGlobal(const SVariant& value, const char* pszName) override
    {
        m_Globales.push_back(std::string(pszName) + "=" +
                             std::to_string(static_cast<uint32_t>(value.GetNumber())));
    }
    // Kept as "message P1 P2", so "1 6 0" is message 1 with parameters 6 and 0.
    void OnMessage(const sMsg* pMsg) override
    {
        m_Mensajes.push_back(std::to_string(pMsg->m_uMsg) + " " + std::to_string(pMsg->m_P1) + " " +
                             std::to_string(pMsg->m_P2));
    }
    std::vector<std::string> m_Globales;
    std::vector<std::string> m_Mensajes;
};

TEST_F(MapaOperacionesTest, ATutorialSequenceLearnsOfEachArmyPlacedOnLand)
{
    CSecuenciaTutorial secuencia;
    // The sequence is reached in two ways: globals through the tutorial service's pointer,
    // messages as a receiver registered under this name.
    ASSERT_TRUE(secuencia.Register(StrHandle("LUAManagerTutorial")));
    svcGestorVentanaTutorial tutorial;
    Servicio<svcGestorVentanaTutorial>(&tutorial);
    ASSERT_TRUE(InitConMilitar());
    const uint32_t uID = Ejercito(m_uAustria, "MISNIA", "AUSTRIA");
    m_Militar.Nuevo(uID);
    // Without a sequence nothing is told.
    ASSERT_TRUE(m_Servicio.ColocarAgrupacionEn(uID, Provincia("BOHEMIA"), TVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(secuencia.m_Mensajes.empty());
    // Only from here on does the tutorial service point to a sequence, though the receiver was
    // registered all along.
    tutorial.m_pLuaManagerTutorial = &secuencia;
    ASSERT_TRUE(m_Servicio.ColocarAgrupacionEn(uID, Provincia("BAJA_AUSTRIA"), TVector3{0.0f, 0.0f, 0.0f}));
    // The list must hold exactly one entry, which also proves that the earlier placement, made
    // without a sequence, set no global.
    EXPECT_EQ(secuencia.m_Globales,
              (std::vector<std::string>{"ultimo_id_ejercito_desacuartelado=" + std::to_string(uID)}));
    EXPECT_EQ(secuencia.m_Mensajes, (std::vector<std::string>{"1 6 0"}));
    // The sequence is local to this test, so the pointer is dropped before it goes.
    tutorial.m_pLuaManagerTutorial = nullptr;
}

/// Notes the turn steps as they run.
class CMapaPasos final : public svcMapaGestion
{
public:
    // Each step is replaced by a note of its name, so no turn logic runs, while the inherited turn
    // callbacks still decide which steps are called and in what order.
    void ProgresarAnexionesPacificas(uint32_t) override { m_Pasos.push_back("anexiones"); }
    void ProgresarAsedios(uint32_t) override { m_Pasos.push_back("asedios"); }
    void CompletarMovimientos(uint32_t) override { m_Pasos.push_back("movimientos"); }
    void ComprobarLiberaciones(uint32_t) override { m_Pasos.push_back("liberaciones"); }
    void CancelarAsediosAbandonados(uint32_t) override { m_Pasos.push_back("abandonados"); }
    std::vector<std::string> m_Pasos;
};

TEST_F(MapaOperacionesTest, TheTurnDriverFindsTheServiceAndItsStepsRunInOrder)
{
    CMapaPasos pasos;
    // Takes the map service's place in the tree, so the driver's lookup must return this very
    // object.
    Servicio<svcMapaGestion>(&pasos);
    EXPECT_EQ(BuscarObservadorTurno(*m_pTree, EObservadorTurno::MapaGestion), &pasos);
    pasos.OnInicioTurnoJugador(m_uFrancia);
    pasos.OnFinTurnoJugador(m_uFrancia);
    // One list gathers both calls, so this fixes the order across the start and the end of the
    // turn, not which of the two runs a given step.
    EXPECT_EQ(pasos.m_Pasos, (std::vector<std::string>{"anexiones", "asedios", "movimientos", "liberaciones",
                                                       "abandonados"}));
    // The noting service is local to this test; putting the stage's own back leaves the tree with
    // one that lives on into the teardown.
    Servicio<svcMapaGestion>(&m_Servicio);
}
} // namespace

// svcGestorMilitar: the campaign's military service: it owns the live armies and fleets of the map and
// answers every military question by identifier. Unit kinds: 0 battalion (and army), 1 ship (and fleet);
// any other kind changes nothing and answers 0, false or null. Built without services (as the stand-ins of
// tests are) every answer is that of a missing unit.
#pragma once

#include "campaign/state/Riquezas.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/ObservadorTurnos.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <list>
#include <utility>
#include <vector>

class CEjercito;
class CAgrupacionMilitar;
class CEstadoJuego;
class CEvaluadorConflictos;
class CEvaluadorReglas;
class CFlota;
class CKeyedPoolList;
class CProc;
class CProcTree;
class svcDatosArranque;
class svcDefBarcos;
class svcDefTropas;
class svcDefsNombres;
class svcGestorDiplomacia;
class svcGestorHistorial;
class svcGestorJugadores;
class svcIdxDefsConverter;
class svcMapaGestion;
struct SBatallon;
struct TBarco;
struct TDescTropa;
struct TInfoBatallas;
struct TInfoTrasladoEfectivo;

class svcGestorMilitar : public IObservadorTurnos
{
public:
    /// The services it reads, looked up when it is built; any may be null, and what needs it then does
    /// nothing.
    struct SServicios
    {
        const svcDatosArranque* pDatosArranque = nullptr;
        CEstadoJuego* pEstado = nullptr;
        svcMapaGestion* pMapa = nullptr;
        const svcDefBarcos* pDefBarcos = nullptr;
        const svcDefTropas* pDefTropas = nullptr;
        svcGestorJugadores* pJugadores = nullptr;
        const svcIdxDefsConverter* pConverter = nullptr;
        const CEvaluadorReglas* pEvaluadorReglas = nullptr;
        svcGestorHistorial* pHistorial = nullptr;
        svcDefsNombres* pNombres = nullptr;
    };
    /// The groups made during the current player's turn.
    struct TInfoCreacionAgrupaciones
    {
        CIdSet setEjercitos;
        CIdSet setFlotas;
    };

    svcGestorMilitar() = default;
    explicit svcGestorMilitar(const SServicios& servicios) : m_Servicios(servicios) {}
    svcGestorMilitar(const svcGestorMilitar&) = delete;
    svcGestorMilitar& operator=(const svcGestorMilitar&) = delete;
    ~svcGestorMilitar() override;
    /// The services found from the tree's current node.
    static SServicios BuscarServicios(const CProcTree& tree);

    /// A battalion below its full strength, or a ship with hull, sails or crew below 1.0; false for any
    /// other kind.
    virtual bool IsEfectivoDanyado(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// A battalion without an army (or missing), a ship without a fleet; true for any other kind.
    virtual bool IsEfectivoSinAgrupacion(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// The province where the unit is: of its army or fleet, or of the building that garrisons or moors it.
    virtual uint32_t GetIDProvinciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const;
    /// The army of that ID; null when none.
    virtual const CEjercito* GetEjercito(uint32_t uIDEjercito) const;

    // Owners, buildings and presence, as the rules between players ask them.

    /// The owner of the group, or of the unit, of that kind (0 army or battalion, 1 fleet or ship).
    virtual uint32_t GetIDJugadorDeAgrupacion(uint32_t uTipo, uint32_t uID) const;
    /// For a unit in no army or fleet, the building that can lodge it; 0 otherwise.
    virtual uint32_t GetIDEdificioDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// The army or fleet object of that kind.
    virtual const CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID) const;
    /// The owner of the group of that kind.
    virtual uint32_t GetAgrupacionVirtual(uint32_t uTipo, uint32_t uID) const;
    /// The battalion's troop type bits.
    virtual uint32_t GetTipoTropaBatallon(uint32_t uIDBatallon) const;
    /// Adds the provinces of B in which an army of A stands.
    virtual void GetProvinciasOcupadas(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/,
                                       CKeyedPoolList& /*provincias*/) const
    {
    }
    /// The army holding the battalion (kind 0) or the fleet holding the ship (kind 1); 0 when none.
    virtual uint32_t GetIDAgrupacionDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// Adds the provinces where a battalion taken out of its army or barracks may go: its own, and the
    /// neighbouring land where its player has an army or a barracks to take it.
    virtual void GetProvinciasSeparacionBatallon(uint32_t uIDBatallon, CKeyedPoolList& provincias) const;
    /// Adds the provinces where a ship taken out of its fleet or port may go: its own, and the neighbouring
    /// seas and coasts where its player has a fleet.
    virtual void GetProvinciasSeparacionBarco(uint32_t uIDBarco, CKeyedPoolList& provincias) const;

    // Upkeep, as the players' economy asks it.

    /// The upkeep of all the player's battalions, and of all its ships.
    virtual sRiquezas GetMantenimientoBatallones(uint32_t uIDJugador) const;
    virtual sRiquezas GetMantenimientoBarcos(uint32_t uIDJugador) const;

    // Groups standing in provinces, as the province objects ask them.

    /// The units in the groups of the set, for a province kind (0 armies, 1 fleets).
    virtual uint32_t GetNumEfectivosEnAgrupaciones(const CKeyedPoolList& agrupaciones, uint32_t uTipo) const;

    // Changes, as the rule applier makes them. Unit kinds 0 battalion, 1 ship.

    /// Every battalion of the player takes the evaluator's action flags for its type and rank, when not 0.
    virtual void ActualizarAccionesBatallones(uint32_t uIDJugador);
    /// Every battalion of the player has its combat record recomputed with the technology bonuses.
    /// The attributes already carry the technology bonuses, so this is RecalcularAtributos.
    virtual void AplicarBonusTecnologias(uint32_t uIDJugador) { RecalcularAtributos(uIDJugador); }
    /// Every commander of the player of that type that the evaluator lets rise takes the next rank.
    virtual void AscenderMandos(uint32_t uIDJugador, uint32_t uTipoMando);
    /// Every battalion, or ship, of the player at that rank goes to the next rank.
    virtual void SubirRangoBatallones(uint32_t uIDJugador, uint32_t uRango);
    virtual void SubirRangoBarcos(uint32_t uIDJugador, uint32_t uRango);
    /// A battalion of the troop definition for the player in the province (its origin the province's initial
    /// country); its ID, 0 when none was made.
    virtual uint32_t CrearBatallon(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIdxDefTropa);
    /// An army of the player in the province led by the commander battalion, named after him; its ID, 0 when
    /// none.
    virtual uint32_t CrearEjercito(uint32_t uIDJugador, uint32_t uIDProvincia, uint32_t uIDMando);
    /// Adds the battalion to the army.
    virtual void AddBatallonEjercito(uint32_t uIDEjercito, uint32_t uIDBatallon);
    /// The battalion's men (m_uUnidades); 0 with the flag set.
    virtual uint32_t GetAtributoBatallon(uint32_t uIDBatallon, bool bFlag) const;
    /// Adds the delta to the battalion's men, not below 0, with 100 life points a man up to the whole.
    virtual void AddUnidadesBatallon(uint32_t uIDBatallon, int32_t iDelta)
    {
        ModificarUnidades(uIDBatallon, iDelta);
    }
    /// The player's battalions (kind 0) and ships (kind 1), as (kind, ID), in the order a shortage disbands
    /// them: the ships, then the battalions, then the commanders, so that an army loses its men before its
    /// commander.
    virtual void GetEfectivosParaLicenciar(uint32_t uIDJugador,
                                           std::vector<std::pair<uint32_t, uint32_t>>& efectivos) const;
    /// The army transported by the fleet holding the ship; 0 when none.
    virtual uint32_t GetEjercitoTransportado(uint32_t uIDBarco) const;
    /// The units of a group (kind 0 army, without its commander; 1 fleet).
    virtual uint32_t GetNumEfectivos(uint32_t uTipo, uint32_t uIDAgrupacion) const;
    /// The battalion's army; 0 when none.
    virtual uint32_t GetIDEjercitoDeBatallon(uint32_t uIDBatallon) const;
    virtual void DisolverEjercito(uint32_t uIDEjercito);
    virtual void LicenciarBatallon(uint32_t uIDBatallon);
    virtual void LicenciarBarco(uint32_t uIDBarco);
    /// The player's battalions.
    virtual void GetBatallonesJugador(uint32_t uIDJugador, std::vector<uint32_t>& batallones) const;
    /// Cuts a commander-typed battalion's men to the factor (at least 1); whether its count changed.
    virtual bool AplicarDesercion(uint32_t uIDBatallon, float fFactor);
    /// Hands the unit to the new owner.
    virtual void TransferirEfectivo(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uIDJugador, bool bFlag);
    /// Hands the garrisoned battalions, or the moored ships, to the new owner.
    virtual void TransferirGuarnicion(uint32_t /*uIDAnterior*/, uint32_t /*uIDNuevo*/,
                                      const std::vector<uint32_t>& /*batallones*/, bool /*bFlag*/)
    {
    }
    virtual void TransferirAmarrados(uint32_t /*uIDAnterior*/, uint32_t /*uIDNuevo*/,
                                     const std::vector<uint32_t>& /*barcos*/, bool /*bFlag*/)
    {
    }
    /// Inserts each battalion before the first listed one whose combat value it exceeds.
    virtual void OrdenarPorValorCombate(const std::vector<uint32_t>& batallones,
                                        std::vector<uint32_t>& ordenados) const;
    /// Inserts each commander before the first listed one of a lower type, or of the same type and lower
    /// experience; other battalions are skipped.
    virtual void OrdenarMandos(const std::vector<uint32_t>& batallones,
                               std::vector<uint32_t>& ordenados) const;
    virtual int32_t GetTipoTripulacionBarco(uint32_t uIDBarco) const;
    virtual uint32_t GetExperienciaEfectivo(uint32_t uIDEfectivo, uint32_t uTipo) const;
    /// Every army and then every fleet refreshes its icon.
    virtual void ActualizarIconosAgrupaciones(uint32_t uTipo);
    /// The ships of the fleet.
    virtual void GetBarcosFlota(uint32_t uIDFlota, std::vector<uint32_t>& barcos) const;
    /// The battalions garrisoned in the military building, and the ships moored in the port.
    virtual void GetEfectivosEdificio(uint32_t uIDEdificio, std::vector<uint32_t>& efectivos) const;

    // Life cycle and turn hooks.

    /// Creates the army objects and then the fleet objects of the state's records under the parent; a
    /// failed object stops the rest and leaves none.
    bool Init(CProc* pParent, CEvaluadorConflictos* pEvaluadorConflictos,
              svcGestorDiplomacia* pGestorDiplomacia);
    void Shutdown();
    bool IsInit() const { return m_bInit; }
    void OnInicioTurnoJugador(uint32_t uIDJugador) override;
    void OnFinTurnoJugador(uint32_t uIDJugador) override;

    // The registry of armies and fleets.

    CEjercito* GetEjercito(uint32_t uIDEjercito);
    CFlota* GetFlota(uint32_t uIDFlota) const;
    CAgrupacionMilitar* GetAgrupacion(uint32_t uTipo, uint32_t uID);
    uint32_t GetNumAgrupaciones(uint32_t uTipo) const;
    CAgrupacionMilitar* GetAgrupacionPorIndice(uint32_t uTipo, uint32_t uIndice) const;
    /// The first army or fleet that holds the unit; 0 when none.
    uint32_t BuscarAgrupacionDeEfectivo(uint32_t uTipo, uint32_t uIDEfectivo) const;
    /// The groups of the set refresh their icons; identifiers without a group are skipped.
    void ActualizarIconosDe(uint32_t uTipo, const CKeyedPoolList& agrupaciones);

    // Turn bookkeeping.

    bool IsEfectivoAgrupadoInicioTurno(uint32_t uIDEfectivo, uint32_t uTipo) const;
    bool IsAgrupacionCreadaEnTurno(uint32_t uID, uint32_t uTipo) const;
    /// 0x01, with 0x02 pending unit moves, 0x04 an army or 0x08 a fleet made this turn, 0x10 a fleet
    /// embarking, 0x20 a fleet in an interception, 0x40 moving on the map.
    uint32_t GetEstadoAgrupacion(uint32_t uID, uint32_t uTipo) const;
    bool IsAgrupacionLibre(uint32_t uID, uint32_t uTipo) const;

    // Creation, removal and dismissal.

    /// The new group's identifier; 0, leaving no record and no object, on failure.
    uint32_t CrearEjercito(uint32_t uIDJugador, const StrHandle& hNombre, uint32_t uIDMando,
                           uint32_t uIDProvincia, const TVector3& vPosicion);
    uint32_t CrearFlota(uint32_t uIDJugador, const StrHandle& hNombre, uint32_t uIDPrimerBarco,
                        uint32_t uIDProvincia, const TVector3& vPosicion);
    uint32_t CrearEjercitoConTropas(uint32_t uIDJugador, const StrHandle& hClaveMando,
                                    const std::vector<StrHandle>& vClavesTropas, uint32_t uIDProvincia);
    uint32_t CrearFlotaConBarcos(uint32_t uIDJugador, const std::vector<StrHandle>& vClavesBarcos,
                                 uint32_t uIDProvincia);
    void EliminarEjercito(uint32_t uIDEjercito, bool bConservarBatallones);
    void EliminarFlota(uint32_t uIDFlota, bool bConservarBarcos, bool bSinEmbarcados);
    bool BorrarBatallon(uint32_t uIDBatallon);
    void BorrarBarco(uint32_t uIDBarco);
    /// Whether the rules let the battalion go; its refund is credited then.
    bool Licenciar(uint32_t uIDBatallon);
    void DisolverFlota(uint32_t uIDFlota);
    void EliminarAgrupacionesJugador(uint32_t uTipo, uint32_t uIDJugador);
    void BorrarEfectivosJugador(uint32_t uTipo, uint32_t uIDJugador);
    void EliminarTodo(uint32_t uTipo);

    // Transfers, changes of owner and interception.

    bool PuedeTransferir(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo,
                         bool bComprobarPlaza) const;
    bool PuedeTransferirConPlaza(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo) const
    {
        return PuedeTransferir(uTipo, uIDAgrupacion, uIDEfectivo, true);
    }
    bool TransferirEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo);
    /// A unit the destination refuses goes back where it came from.
    bool MoverEfectivoAAgrupacion(uint32_t uTipo, uint32_t uIDOrigen, uint32_t uIDEfectivo,
                                  uint32_t uIDDestino);
    bool PuedeIntercambiar(uint32_t uTipo, uint32_t uIDAgrupacion1, uint32_t uIDEfectivo1,
                           uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2) const;
    /// A refused exchange leaves both units in their own groups.
    bool IntercambiarEfectivos(uint32_t uTipo, uint32_t uIDAgrupacion1, uint32_t uIDEfectivo1,
                               uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2);
    void RegistrarMovimiento(uint32_t uIDEfectivo, uint32_t uIDOrigen, uint32_t uIDDestino,
                             uint32_t uIDProvinciaOrigen, uint32_t uTipo);
    bool PuedenUnirseFlotas(uint32_t uIDFlota, uint32_t uIDFlotaDestino) const;
    void FusionarFlotas(uint32_t uIDFlota, uint32_t uIDFlotaDestino);
    bool PuedeInterceptar(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo) const;
    void InterceptarFlota(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo);
    void GetFlotasInterceptables(uint32_t uIDFlota, CKeyedPoolList& flotas) const;
    bool PuedeInterceptarFlota(uint32_t uIDFlota, uint32_t uIDFlotaObjetivo) const;
    bool CambiarPropietarioBatallon(uint32_t uIDBatallon, uint32_t uIDJugador, bool bCeder);
    void CambiarPropietarioBarco(uint32_t uIDBarco, uint32_t uIDJugador, bool bCeder);
    void CambiarPropietarioEfectivo(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uIDJugador, bool bCeder);
    virtual void CederBatallones(uint32_t uIDJugadorAnterior, uint32_t uIDJugador, const CIdSet& batallones,
                                 bool bCeder);
    virtual void CederBarcos(uint32_t uIDJugadorAnterior, uint32_t uIDJugador, const CIdSet& barcos, bool bCeder);
    /// Lodges the units in the buildings in list order; what fits nowhere is dismissed.
    void ReubicarEfectivos(const CIdSet& efectivos, uint32_t uTipo, const std::list<uint32_t>& edificios);
    void OrdenarEdificiosPorAmbito(const CIdSet& edificios, uint32_t uIDJugador,
                                   std::list<uint32_t>& lista) const;
    void TraspasarFuerzasCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior);
    void TraspasarPuertoCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior);
    void TraspasarCuartelCapital(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior);
    void TraspasarEjercitos(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior);
    void TraspasarFlotas(uint32_t uIDJugadorNuevo, uint32_t uIDJugadorAnterior);
    virtual void GetEfectivosCedidos(uint32_t uIDJugadorCedente, uint32_t uIDJugador, uint32_t uTipo,
                             CIdSet& out) const;

    // Queries.

    uint32_t GetRangoBatallon(uint32_t uIDBatallon) const;
    int32_t GetTipoBarco(uint32_t uIDBarco) const;
    uint32_t GetTipoEfectivo(uint32_t uID, uint32_t uTipo) const;
    uint32_t GetIdxIDDefEfectivo(uint32_t uID, uint32_t uTipo) const;
    bool ExisteEfectivo(uint32_t uID, uint32_t uTipo) const;
    bool IsMando(uint32_t uIDBatallon) const;
    bool IsInfanteria(uint32_t uIDBatallon) const;
    bool IsCaballeria(uint32_t uIDBatallon) const;
    bool IsArtilleria(uint32_t uIDBatallon) const;
    uint32_t GetEjercitoEmbarcadoEnBarco(uint32_t uIDBarco) const;
    bool HayMovimientoPendiente(uint32_t uID, uint32_t uTipo) const;
    const TInfoTrasladoEfectivo* GetMovimientoPendiente(uint32_t uID, uint32_t uTipo) const;
    uint32_t GetIDMandoDeEjercito(uint32_t uIDEjercito) const;
    uint32_t GetIdxDefMandoDeEjercito(uint32_t uIDEjercito) const;
    void GetEjercitosEmbarcados(uint32_t uIDFlota, CKeyedPoolList& ejercitos) const;
    StrHandle GetClaveDefEfectivo(uint32_t uID, uint32_t uTipo) const;
    StrHandle GetNombreCompletoEfectivo(uint32_t uID, uint32_t uTipo) const;
    uint32_t GetNumEfectivosDe(uint32_t uTipo, uint32_t uID) const;
    void GetEfectivosDe(uint32_t uTipo, uint32_t uID, CKeyedPoolList& efectivos) const;
    void QuitarEfectivoDe(uint32_t uTipo, uint32_t uID, uint32_t uIDEfectivo);
    StrHandle GetNombreAgrupacion(uint32_t uTipo, uint32_t uID) const;
    void ColocarEnMapa(uint32_t uTipo, uint32_t uID);
    void MoverAgrupacionA(uint32_t uTipo, uint32_t uID, const TVector3& vPosicion, bool bFlag);
    void SetResaltado(uint32_t uTipo, uint32_t uID, bool bResaltado);
    uint32_t GetEstadoGrafico(uint32_t uTipo, uint32_t uID) const;
    /// The group's place in the province (facing the alternative province when it is not 0), towards which
    /// its figure then moves; the zero position for a missing group or province.
    TVector3 AnimarHaciaProvincia(uint32_t uTipo, uint32_t uID, uint32_t uIDProvincia, uint32_t uIDProvinciaAlternativa);
    /// Adds the player's provinces (its own and all of its countries') that the attacker's armies are bound for.
    void GetProvinciasInvadidas(uint32_t uIDJugadorAtacante, uint32_t uIDJugador, CKeyedPoolList& provincias) const;
    /// Adds the land provinces, around the battalion's and its own, where it may be dropped: those listing an
    /// army of its owner with room that stands among them, and its own when it holds the owner's barracks.
    void GetDestinosBatallon(uint32_t uIDBatallon, CKeyedPoolList& provincias) const;
    /// Adds the provinces, around where the ship is bound or stands and that one, that take one more group of
    /// its owner or, with bIncluirFlotas, list a fleet of its owner with room standing among them.
    void GetDestinosBarco(uint32_t uIDBarco, CKeyedPoolList& provincias, bool bIncluirFlotas) const;
    /// The player's battalions: of each army its battalions and commander, then the garrisoned ones.
    void GetBatallonesJugador(uint32_t uIDJugador, CIdSet& batallones) const;
    void GetBarcosJugador(uint32_t uIDJugador, CIdSet& barcos) const;
    void GetEfectivosJugador(uint32_t uTipo, uint32_t uIDJugador, CIdSet& efectivos) const;
    void GetInfoCreacion(uint32_t uTipo, uint32_t uIDJugador, CIdSet& agrupaciones) const;
    void GetEfectivosEnEdificiosJugador(uint32_t uIDJugador, CIdSet& efectivos, uint32_t uTipo) const;
    /// The player's military buildings (kind 0) or ports (kind 3).
    virtual void GetEdificiosJugador(uint32_t uIDJugador, uint32_t uTipoEdificio, CIdSet& edificios) const;
    /// The units lodged in the building: of its province's garrison (battalions) or moorings (ships).
    virtual void GetEfectivosAlojados(uint32_t uIDEdificio, uint32_t uTipo, CIdSet& efectivos) const;
    void GetIdxDefsEfectivosEnEdificios(uint32_t uIDJugador, std::vector<uint32_t>& idxs,
                                        uint32_t uTipo) const;
    void GetBatallonesReforzables(uint32_t uIDJugador, CIdSet& batallones) const;
    void GetBarcosReparables(uint32_t uIDJugador, CIdSet& barcos) const;
    sRiquezas GetMantenimientoMilitar(uint32_t uIDJugador) const;
    virtual float GetPoderMilitar(uint32_t uIDJugador) const;
    int32_t GetNivelMedioAgrupacion(uint32_t uID, uint32_t uTipo) const;
    void GetMandosDeEjercitos(const CIdSet& ejercitos, CIdSet& mandos) const;
    void AnyadirAgrupacionesConEfectivos(uint32_t uTipo, const CIdSet& agrupaciones, CIdSet& out) const;
    uint32_t ContarAgrupacionesConEfectivos(uint32_t uTipo, const CIdSet& agrupaciones) const;
    void GetProvinciasConAgrupaciones(uint32_t uTipo, uint32_t uIDJugador, CIdSet& provincias) const;
    void GetPropietariosAgrupaciones(uint32_t uTipo, const CIdSet& agrupaciones, CIdSet& jugadores) const;
    uint32_t ContarAgrupacionesEnProvincia(uint32_t uIDProvincia, uint32_t uIDJugador, uint32_t uTipo) const;
    /// An entry of the orderings by age: unit, kind and turn of creation.
    struct TEfectivoTurno
    {
        uint32_t uID = 0;
        uint32_t uTipo = 0;
        uint32_t uTurnoCreacion = 0;
    };
    void OrdenarPorTurnoCreacion(const CIdSet& efectivos, uint32_t uTipo,
                                 std::list<TEfectivoTurno>& lista) const;
    void GetEfectivosPorAntiguedad(uint32_t uIDJugador, bool bBatallones, bool bBarcos,
                                   std::list<TEfectivoTurno>& lista) const;
    void OrdenarMandos(const CIdSet& batallones, std::list<uint32_t>& lista) const;
    void OrdenarEjercitosPorMando(const CIdSet& ejercitos, std::list<uint32_t>& lista) const;
    void OrdenarPorValorCombate(const CIdSet& efectivos, std::list<uint32_t>& lista, uint32_t uTipo) const;

    // Experience, promotions and condition of units.

    void Ascender(uint32_t uIDBatallon, bool bNotificar);
    bool GanarExperienciaMando(uint32_t uIDBatallon, uint32_t uResultado);
    void GanarExperiencia(uint32_t uTipo, uint32_t uIDEfectivo, uint32_t uResultado);
    void SubirNivelTropas(uint32_t uIDJugador, uint32_t uNivel);
    void SubirNivelTripulaciones(uint32_t uIDJugador, uint32_t uNivel);
    void RecalcularAtributos(uint32_t uIDJugador);
    void ActualizarAcciones(uint32_t uIDJugador);
    void ActualizarAccionesTodos();
    void CambiarDefinicionBatallon(uint32_t uIDBatallon, const StrHandle& hClaveTropa);
    /// The battalion's men after the change.
    uint32_t ModificarUnidades(uint32_t uIDBatallon, int32_t iDelta);
    /// The battalion may merge into the other: also whether a dragged battalion may be dropped on another.
    virtual bool PuedeFusionarBatallones(uint32_t uIDBatallon, uint32_t uIDBatallonDestino) const;
    bool FusionarBatallones(uint32_t uIDBatallon, uint32_t uIDBatallonDestino);
    bool NecesitaReparacion(uint32_t uTipo, uint32_t uIDEfectivo) const;
    bool RepararBarco(uint32_t uIDBarco);
    bool ReforzarBatallon(uint32_t uIDBatallon);
    /// The unit's battle record after adding; null for a missing unit or another kind.
    const TInfoBatallas* AnyadirVictorias(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t n);
    const TInfoBatallas* AnyadirHuidas(uint32_t uIDEfectivo, uint32_t uTipo, uint32_t n);

private:
    /// The battle record of a battalion (kind 0) or a ship (kind 1); null when missing.
    TInfoBatallas* InfoBatallas(uint32_t uIDEfectivo, uint32_t uTipo);
    SBatallon* Batallon(uint32_t uID) const;
    TBarco* Barco(uint32_t uID) const;
    /// Kills the group's proc; null does nothing.
    static void Matar(CAgrupacionMilitar* pAgrupacion);
    /// Adds every group's units to the sets of those grouped when the turn began.
    void AnotarAgrupados();
    /// The proc of the factory key bound to the record; null, with the proc killed, when it does not bind.
    CAgrupacionMilitar* CrearObjeto(const char* pszClave, uint32_t uID) const;
    /// The first military building (kind 0) or port (kind 3) of the province, of any owner; 0 when none.
    uint32_t GetIDEdificioDeProvincia(uint32_t uIDProvincia, uint32_t uTipoEdificio) const;
    uint32_t GetIdxPaisJugador(uint32_t uIDJugador) const;
    /// The owner's figures of the battalion's type at its level.
    bool DescTropa(const SBatallon& batallon, TDescTropa& desc) const;

    SServicios m_Servicios;
    CEvaluadorConflictos* m_svcEvaluadorConflictos = nullptr;
    svcGestorDiplomacia* m_svcGestorDiplomacia = nullptr;
    bool m_bInit = false;
    std::vector<CEjercito*> m_Ejercitos;
    std::vector<CFlota*> m_Flotas;
    CProc* m_pParent = nullptr;
    TInfoCreacionAgrupaciones m_CreacionAgrupaciones;
    CIdSet m_setBarcosInicioTurno;
    CIdSet m_setMandosInicioTurno;
    CIdSet m_setBatallonesInicioTurno;
public:
    // The steps of the computer players' actions. Group kinds 0 army, 1 fleet.

    /// Disbands every ship of the fleet that the rules allow, crediting each refund to the owner.
    virtual void LicenciarFlota(uint32_t uIDFlota);
    /// Puts the unit into the group when it belongs to the group's owner, fits and stands in the group's
    /// province: a lodged unit as a transfer (an army's through the province's barracks), one of another
    /// group of that province as a move between them. False, changing nothing, when refused.
    virtual bool InsertarEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo);
    /// Takes the unit out of the group into the building of the group's province that lodges its kind (a
    /// battalion into the barracks, a ship into the port of the coast), when that building takes it. A
    /// commander never leaves its army. False, changing nothing, when refused: a unit is never left
    /// outside every group and building.
    virtual bool ExtraerEfectivo(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDEfectivo);
    /// Heals the battalion, or repairs the ship, when the rules allow, charging the owner: the
    /// reinforcement and the repair the player's own dialogs order.
    virtual bool CurarBatallon(uint32_t uIDBatallon) { return ReforzarBatallon(uIDBatallon); }
    virtual bool CurarBarco(uint32_t uIDBarco) { return RepararBarco(uIDBarco); }
    /// Starts the group figure's travel to its arrival point in the destination (on the reference
    /// province's side, or its own middle for 0) and returns that point.
    virtual TVector3 IniciarMovimientoFigura(uint32_t uTipo, uint32_t uIDAgrupacion, uint32_t uIDDestino,
                                             uint32_t uIDReferencia);
    /// The group's figure has finished its travel; true for a group that does not exist.
    virtual bool IsFiguraParada(uint32_t uTipo, uint32_t uIDAgrupacion) const;
};

// IMundoHumanoMapa: what the human player's map controller reads and changes of the campaign: the game
// state's turn and flags, the player's stored notices, the map's bounds and home positions, and the orders it
// passes to the services. The live form reads the services of the proc tree; tests give their own.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CProcTree;
class StrHandle;
struct TMensajeDiplomatico;
struct sNotificacion;

class IMundoHumanoMapa
{
public:
    virtual ~IMundoHumanoMapa() = default;

    virtual uint32_t GetTurnoActual() const = 0;
    virtual uint32_t GetCheats() const = 0;
    virtual uint32_t GetModoJuego() const = 0;
    virtual uint32_t GetTurnosRestantes() const = 0;
    virtual bool IsFirstInitDone() const = 0;
    virtual bool IsMsgBienvenidaOk() const = 0;
    virtual void SetMsgBienvenidaOk() = 0;
    /// The choice of the first research is awaited.
    virtual void SetTecnologiaInicialPendiente() = 0;
    virtual void ClearSaveInActTurn() = 0;
    /// The start-up data's tutorial flags.
    virtual uint32_t GetFlagTutoriales() const = 0;

    /// Takes the player's oldest stored notice; false when none is left.
    virtual bool SacarNotificacion(uint32_t uIDJugador, sNotificacion& out) = 0;
    /// Where the map centres on the player's home; false when it has none.
    virtual bool GetPosicionCasa(uint32_t uIDJugador, TVector3& out) const = 0;
    /// The map's bounds for the camera, the ground it may show: the box round the province figures; false
    /// when the map reports none.
    virtual bool GetLimitesMapa(std::array<float, 6>& out) const = 0;
    virtual uint32_t GetTiempoViajeCamara() const = 0;

    /// The player's first mutual-protection partner; 0 when none.
    virtual uint32_t GetPrimerSocioProteccion(uint32_t uIDJugador) const = 0;
    /// The notice of an incoming diplomatic message, by its kind, from the notice converter.
    virtual StrHandle ComponerNotificacionDiplomatica(uint32_t uIDJugador,
                                                      const TMensajeDiplomatico& mensaje) = 0;
    virtual bool TieneTecnologiasDisponibles(uint32_t uIDJugador) const = 0;
    /// The map view (0, 1 or 2) of the map service.
    virtual void SetMapMode(uint32_t uModo) = 0;
    /// The map service redraws every land province after a change of relations.
    virtual void ActualizarProvinciasTierra() = 0;
    /// Whether the player has won by conquest.
    virtual bool HaGanado(uint32_t uIDJugador) const = 0;
    /// The research order of the technology placed or cancelled for the player.
    virtual void OrdenTecnologia(uint32_t uIDJugador, uint32_t uIdxTecnologia, bool bEncargar) = 0;
    /// An invasion the player confirmed: war declared on the province's owner, then the group's move
    /// ordered; the owner, 0 when the province has none.
    virtual uint32_t ConfirmarInvasion(uint32_t uIDJugador, uint32_t uIDAgrupacion,
                                       uint32_t uIDProvincia) = 0;
    virtual void BorrarMovimientoAgrupacion(uint32_t uIDAgrupacion) = 0;
    /// A surprise meeting the player chose to fight with its fleet: the interception recorded for the naval
    /// conflict and war declared on the other fleet's owner; that owner, 0 when it cannot be fought.
    virtual uint32_t LibrarEncuentroNaval(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDFlotaEnemiga) = 0;
    /// Takes the next diplomatic message the diplomacy service holds for the player, its text composed;
    /// false when none is left.
    virtual bool SacarMensajeDiplomatico(uint32_t uIDJugador, TMensajeDiplomatico& out) = 0;
    /// The player's list of received diplomatic messages in the game state emptied, or one appended.
    virtual void VaciarMensajesRecibidos(uint32_t uIDJugador) = 0;
    virtual void AddMensajeRecibido(uint32_t uIDJugador, const TMensajeDiplomatico& mensaje) = 0;
    /// A notice stored for the player through the notice converter.
    virtual void AddNotificacion(uint32_t uIDJugador, uint32_t uIDOtro, int32_t prioridad,
                                 const char* pszCodigo, const std::vector<StrHandle>& botones) = 0;
    virtual bool EsJugadorNoEliminado(uint32_t uIDJugador) const = 0;
    // The orders of the map screen's dialogs; each service's own checks decide.

    /// A battalion's troop type and army; false when it does not exist.
    virtual bool GetBatallon(uint32_t uIDBatallon, uint32_t& uTipoTropa, uint32_t& uIDEjercito) const = 0;
    virtual void LicenciarBatallon(uint32_t uIDBatallon) = 0;
    virtual void DisolverEjercito(uint32_t uIDEjercito) = 0;
    virtual bool ReforzarBatallon(uint32_t uIDBatallon) = 0;
    virtual void LicenciarBarco(uint32_t uIDBarco) = 0;
    virtual bool RepararBarco(uint32_t uIDBarco) = 0;
    /// A production order of troops (0), ships (1) or buildings (2) placed, or cancelled at its place in
    /// the queue (0 the order in production).
    virtual void OrdenProduccion(uint32_t uCola, uint32_t uIDJugador, uint32_t uIDUbicacion, uint32_t uIdxDef,
                                 bool bEncargar, uint32_t uPosicion) = 0;
    /// War declared at once by the player on the other.
    virtual void DeclararGuerra(uint32_t uIDJugador, uint32_t uIDOtro) = 0;
    /// The heir the player chose by the value of its answer.
    virtual void SeleccionarHeredero(uint32_t uIDJugador, uint32_t uValor) = 0;

    // An army's move.

    /// The player holding the province; 0 when none does or it does not exist.
    virtual uint32_t GetDuenoProvincia(uint32_t uIDProvincia) const = 0;
    virtual bool IsEnGuerra(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual bool TienePermisoPaso(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual bool IsProteccionMutua(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    /// The turns since the two made a peace that is still recent; 0 when none is.
    virtual uint32_t GetTurnosArmisticioReciente(uint32_t uIDJugador, uint32_t uIDOtro) const = 0;
    virtual uint32_t GetIdxDefJugador(uint32_t uIDJugador) const = 0;
    /// The army ordered into the province through the map service, whose checks decide.
    virtual bool MoverEjercito(uint32_t uIDEjercito, uint32_t uIDProvincia) = 0;
    /// The player's fleet ordered into the sea through the map service, whose checks decide.
    virtual bool MoverFlota(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDProvincia) = 0;
    /// The map service's order of the map screen with its two values (113: the army boards the fleet), for
    /// the player's own groups; false when refused or not an order the map takes.
    virtual bool AplicarOrdenMapa(uint32_t uIDJugador, uint32_t uOrden, uint32_t uValor1,
                                  uint32_t uValor2) = 0;
    /// The player's army garrisoned in the military building, whose own checks decide.
    virtual bool AcuartelarEjercito(uint32_t uIDJugador, uint32_t uIDEjercito, uint32_t uIDEdificio) = 0;
    /// The player's fleet moored in the port building, whose own checks decide.
    virtual bool AmarrarFlota(uint32_t uIDJugador, uint32_t uIDFlota, uint32_t uIDEdificio) = 0;
    // The organisation of the player's forces: groups and units of another player are refused before any
    // service is asked. Kind 0 armies and battalions, 1 fleets and ships.

    /// The unit joins the group.
    virtual bool TransferirEfectivo(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion,
                                    uint32_t uIDEfectivo) = 0;
    /// The unit moves from one group to another.
    virtual bool MoverEfectivo(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDOrigen, uint32_t uIDEfectivo,
                               uint32_t uIDDestino) = 0;
    /// Unit 1 of group 1 and unit 2 of group 2 change places.
    virtual bool IntercambiarEfectivos(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDAgrupacion1,
                                       uint32_t uIDEfectivo1, uint32_t uIDAgrupacion2, uint32_t uIDEfectivo2) = 0;
    /// The battalion's men join the other battalion.
    virtual bool FusionarBatallones(uint32_t uIDJugador, uint32_t uIDBatallon, uint32_t uIDDestino) = 0;
    /// The battalion garrisoned in the barracks, or the ship moored in the port (kind 1).
    virtual bool GuardarEnEdificio(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDEfectivo,
                                   uint32_t uIDEdificio) = 0;
    /// The garrisoned battalion, or the moored ship (kind 1), leaves the building as a new army or fleet at
    /// the map point; the new group, 0 when refused.
    virtual uint32_t SacarDeEdificio(uint32_t uIDJugador, uint32_t uTipo, uint32_t uIDEdificio,
                                     uint32_t uIDEfectivo, const TVector3& punto) = 0;
    /// The player's building destroyed through the map service with the argument; false when it is not the
    /// player's.
    virtual bool DestruirEdificio(uint32_t uIDJugador, uint32_t uIDEdificio, uint32_t uArg) = 0;
    /// The player claims the quest with the units handed over.
    virtual bool CobrarQuest(uint32_t uIDJugador, uint32_t uIDQuest, const std::vector<uint32_t>& batallones,
                             const std::vector<uint32_t>& barcos) = 0;
    /// The rules applier moves the player to the government level of that choice.
    virtual void CambiarNivel(uint32_t uIDJugador, uint32_t uIndice) = 0;
    /// The identifier of the player's definition and its localised name.
    virtual StrHandle GetIDDefJugador(uint32_t uIDJugador) const = 0;
    virtual StrHandle GetNombreJugador(uint32_t uIDJugador) const = 0;
};

/// The live form over the services of the tree.
std::unique_ptr<IMundoHumanoMapa> CrearMundoHumanoMapa(CProcTree& tree);

// svcGestorMilitar: the campaign's military service, as far as the rules use it so far: the state of a
// unit and where it stands, and the armies by identifier. Unit kinds: 0 battalion, 1 ship.
#pragma once

#include "campaign/state/Riquezas.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <utility>
#include <vector>

class CEjercito;
class CAgrupacionMilitar;
class CKeyedPoolList;

class svcGestorMilitar
{
public:
    virtual ~svcGestorMilitar() = default;

    /// A battalion below its full strength, or a ship with hull, sails or crew below 1.0; false for any
    /// other kind.
    virtual bool IsEfectivoDanyado(uint32_t /*uTipo*/, uint32_t /*uIDEfectivo*/) const { return false; }
    /// A battalion without an army (or missing), a ship without a fleet; true for any other kind.
    virtual bool IsEfectivoSinAgrupacion(uint32_t /*uTipo*/, uint32_t /*uIDEfectivo*/) const { return true; }
    /// The province where the unit is: of its army or fleet, or of the building that garrisons or moors it.
    virtual uint32_t GetIDProvinciaEfectivo(uint32_t /*uIDEfectivo*/, uint32_t /*uTipo*/) const { return 0; }
    /// The army of that ID; null when none.
    virtual const CEjercito* GetEjercito(uint32_t /*uIDEjercito*/) const { return nullptr; }

    // Owners, buildings and presence, as the rules between players ask them.

    /// The owner of the group, or of the unit, of that kind (0 army or battalion, 1 fleet or ship).
    virtual uint32_t GetIDJugadorDeAgrupacion(uint32_t /*uTipo*/, uint32_t /*uID*/) const { return 0; }
    /// For a unit in no army or fleet, the building that can lodge it; 0 otherwise.
    virtual uint32_t GetIDEdificioDeEfectivo(uint32_t /*uTipo*/, uint32_t /*uIDEfectivo*/) const { return 0; }
    /// The army or fleet object of that kind.
    virtual const CAgrupacionMilitar* GetAgrupacion(uint32_t /*uTipo*/, uint32_t /*uID*/) const
    {
        return nullptr;
    }
    /// The owner of the group of that kind.
    virtual uint32_t GetAgrupacionVirtual(uint32_t /*uTipo*/, uint32_t /*uID*/) const { return 0; }
    /// The battalion's troop type bits.
    virtual uint32_t GetTipoTropaBatallon(uint32_t /*uIDBatallon*/) const { return 0; }
    /// Adds the provinces of B in which an army of A stands.
    virtual void GetProvinciasOcupadas(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/,
                                       CKeyedPoolList& /*provincias*/) const
    {
    }
    /// The army holding the battalion (kind 0) or the fleet holding the ship (kind 1); 0 when none.
    virtual uint32_t GetIDAgrupacionDeEfectivo(uint32_t /*uTipo*/, uint32_t /*uIDEfectivo*/) const
    {
        return 0;
    }

    // Upkeep, as the players' economy asks it.

    /// The upkeep of all the player's battalions, and of all its ships.
    virtual sRiquezas GetMantenimientoBatallones(uint32_t /*uIDJugador*/) const { return sRiquezas(); }
    virtual sRiquezas GetMantenimientoBarcos(uint32_t /*uIDJugador*/) const { return sRiquezas(); }

    // Groups standing in provinces, as the province objects ask them.

    /// The units in the groups of the set, for a province kind (0 armies, 1 fleets).
    virtual uint32_t GetNumEfectivosEnAgrupaciones(const CKeyedPoolList& /*agrupaciones*/, uint32_t /*uTipo*/) const
    {
        return 0;
    }

    // Changes, as the rule applier makes them. Unit kinds 0 battalion, 1 ship.

    /// Every battalion of the player takes the evaluator's action flags for its type and rank, when not 0.
    virtual void ActualizarAccionesBatallones(uint32_t /*uIDJugador*/) {}
    /// Every battalion of the player has its combat record recomputed with the technology bonuses.
    virtual void AplicarBonusTecnologias(uint32_t /*uIDJugador*/) {}
    /// Every commander of the player of that type that the evaluator lets rise takes the next rank.
    virtual void AscenderMandos(uint32_t /*uIDJugador*/, uint32_t /*uTipoMando*/) {}
    /// Every battalion, or ship, of the player at that rank goes to the next rank.
    virtual void SubirRangoBatallones(uint32_t /*uIDJugador*/, uint32_t /*uRango*/) {}
    virtual void SubirRangoBarcos(uint32_t /*uIDJugador*/, uint32_t /*uRango*/) {}
    /// A battalion of the troop definition for the player in the province (its origin the province's initial
    /// country); its ID, 0 when none was made.
    virtual uint32_t CrearBatallon(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/, uint32_t /*uIdxDefTropa*/)
    {
        return 0;
    }
    /// An army of the player in the province led by the commander battalion; its ID, 0 when none.
    virtual uint32_t CrearEjercito(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/, uint32_t /*uIDMando*/)
    {
        return 0;
    }
    /// Adds the battalion to the army.
    virtual void AddBatallonEjercito(uint32_t /*uIDEjercito*/, uint32_t /*uIDBatallon*/) {}
    /// The battalion's men (m_uUnidades); 0 with the flag set.
    virtual uint32_t GetAtributoBatallon(uint32_t /*uIDBatallon*/, bool /*bFlag*/) const { return 0; }
    /// Adds the delta to the battalion's men, not below 0.
    virtual void AddUnidadesBatallon(uint32_t /*uIDBatallon*/, int32_t /*iDelta*/) {}
    /// The player's battalions (kind 0) and ships (kind 1), as (kind, ID), in the order a shortage disbands
    /// them.
    virtual void GetEfectivosParaLicenciar(uint32_t /*uIDJugador*/,
                                           std::vector<std::pair<uint32_t, uint32_t>>& /*efectivos*/) const
    {
    }
    /// The army transported by the fleet holding the ship; 0 when none.
    virtual uint32_t GetEjercitoTransportado(uint32_t /*uIDBarco*/) const { return 0; }
    /// The units of a group (kind 0 army, without its commander; 1 fleet).
    virtual uint32_t GetNumEfectivos(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/) const { return 0; }
    /// The battalion's army; 0 when none.
    virtual uint32_t GetIDEjercitoDeBatallon(uint32_t /*uIDBatallon*/) const { return 0; }
    virtual void DisolverEjercito(uint32_t /*uIDEjercito*/) {}
    virtual void LicenciarBatallon(uint32_t /*uIDBatallon*/) {}
    virtual void LicenciarBarco(uint32_t /*uIDBarco*/) {}
    /// The player's battalions.
    virtual void GetBatallonesJugador(uint32_t /*uIDJugador*/, std::vector<uint32_t>& /*batallones*/) const {}
    /// Cuts a commander-typed battalion's men to the factor (at least 1); whether its count changed.
    virtual bool AplicarDesercion(uint32_t /*uIDBatallon*/, float /*fFactor*/) { return false; }
    /// Hands the unit to the new owner.
    virtual void TransferirEfectivo(uint32_t /*uTipo*/, uint32_t /*uIDEfectivo*/, uint32_t /*uIDJugador*/,
                                    bool /*bFlag*/)
    {
    }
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
    virtual void OrdenarPorValorCombate(const std::vector<uint32_t>& /*batallones*/,
                                        std::vector<uint32_t>& /*ordenados*/) const
    {
    }
    /// Inserts each commander before the first listed one of a lower type, or of the same type and lower
    /// experience; other battalions are skipped.
    virtual void OrdenarMandos(const std::vector<uint32_t>& /*batallones*/, std::vector<uint32_t>& /*ordenados*/) const
    {
    }
    virtual int32_t GetTipoTripulacionBarco(uint32_t /*uIDBarco*/) const { return 0; }
    virtual uint32_t GetExperienciaEfectivo(uint32_t /*uIDEfectivo*/, uint32_t /*uTipo*/) const { return 0; }
    /// Every army and then every fleet refreshes its icon.
    virtual void ActualizarIconosAgrupaciones(uint32_t /*uTipo*/) {}
    /// The ships of the fleet.
    virtual void GetBarcosFlota(uint32_t /*uIDFlota*/, std::vector<uint32_t>& /*barcos*/) const {}
    /// The battalions garrisoned in the military building, and the ships moored in the port.
    virtual void GetEfectivosEdificio(uint32_t /*uIDEdificio*/, std::vector<uint32_t>& /*efectivos*/) const {}

    // The steps of the computer players' actions. Group kinds 0 army, 1 fleet.

    /// Disbands every ship of the fleet that the rules allow, crediting each refund to the owner.
    virtual void LicenciarFlota(uint32_t /*uIDFlota*/) {}
    /// Puts the unit into the group when it belongs to the group's owner, fits and stands there.
    virtual bool InsertarEfectivo(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/, uint32_t /*uIDEfectivo*/)
    {
        return false;
    }
    /// Takes the unit out of the group.
    virtual bool ExtraerEfectivo(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/, uint32_t /*uIDEfectivo*/)
    {
        return false;
    }
    /// Heals the battalion, or repairs the ship, when the rules allow, charging the owner.
    virtual bool CurarBatallon(uint32_t /*uIDBatallon*/) { return false; }
    virtual bool CurarBarco(uint32_t /*uIDBarco*/) { return false; }
    /// Starts the group figure's travel to its arrival point in the destination (on the reference
    /// province's side, or its own point for 0) and returns that point.
    virtual TVector3 IniciarMovimientoFigura(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/,
                                             uint32_t /*uIDDestino*/, uint32_t /*uIDReferencia*/)
    {
        return TVector3{};
    }
    /// The group's figure has finished its travel.
    virtual bool IsFiguraParada(uint32_t /*uTipo*/, uint32_t /*uIDAgrupacion*/) const { return true; }
};

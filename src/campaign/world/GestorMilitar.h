// svcGestorMilitar: the campaign's military service, as far as the rules use it so far: the state of a
// unit and where it stands, and the armies by identifier. Unit kinds: 0 battalion, 1 ship.
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>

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
};

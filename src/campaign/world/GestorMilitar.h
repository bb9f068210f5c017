// svcGestorMilitar: the campaign's military service, as far as the rules use it so far: the state of a
// unit and where it stands, and the armies by identifier. Unit kinds: 0 battalion, 1 ship.
#pragma once

#include "campaign/state/Riquezas.h"

#include <cstdint>

class CEjercito;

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

    // Upkeep, as the players' economy asks it.

    /// The upkeep of all the player's battalions, and of all its ships.
    virtual sRiquezas GetMantenimientoBatallones(uint32_t /*uIDJugador*/) const { return sRiquezas(); }
    virtual sRiquezas GetMantenimientoBarcos(uint32_t /*uIDJugador*/) const { return sRiquezas(); }
};

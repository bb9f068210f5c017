// IShipSource: what the naval widgets read of the battle's ships, by ship id, without depending on the
// naval library.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

/// One ship as the widgets see it.
struct SShipView
{
    uint32_t uIDBarco = 0;
    uint32_t uIDCampana = 0; ///< the warship's campaign identifier
    uint32_t uBando = 0;     ///< the ship's own side field: 1 attackers, 0 defenders
    float fCasco = 0.0f;     ///< the three strength values
    float fVelas = 0.0f;
    float fTripulacion = 0.0f;
    float pos[2] = {0.0f, 0.0f}; ///< x and z
    float fAng = 0.0f;           ///< heading
    float fAltura = 0.0f;        ///< the height of its position

    StrHandle hNombre;
    uint32_t uTipoBarco = 0;
    uint32_t uTipoTripulacion = 0;
    /// Current over the type's maximum: 0 hull, 1 crew, 2 sails.
    float fCondicion[3] = {1.0f, 1.0f, 1.0f};
    /// Reload progress of port (0) and starboard (1), at most 1.
    float fRecarga[2] = {1.0f, 1.0f};
    float fVelocidad = 0.0f;       ///< the speed value the speed bar shows
    uint8_t uSideFlag[2] = {0, 0}; ///< one byte per side for the ship control bar
    float fAncla = 1.0f;           ///< dropping or weighing anchor: progress of the manoeuvre; otherwise 1
    uint32_t uLastVelocidad = 0;   ///< the AI's current speed
    uint32_t uMaxVelocidad = 0;    ///< and its maximum
    uint8_t uFueraJuego[3] = {0, 0, 0}; ///< any nonzero: the ship is out of play
    bool bHundido = false;

    /// The crew type plus one: the stars shown.
    uint32_t GetLevel() const { return uTipoTripulacion + 1; }
    bool IsFueraJuego() const { return uFueraJuego[0] != 0 || uFueraJuego[1] != 0 || uFueraJuego[2] != 0; }
};

/// The ship manager and the naval map as the widgets read them; found as a service of the procs above.
class IShipSource
{
public:
    /// 0 when there are no ships.
    virtual uint32_t GetFirstBarcoID() const = 0;
    /// 0 after the last ship.
    virtual uint32_t GetNextBarcoID(uint32_t uIDBarco) const = 0;
    /// False, leaving `view` alone, for a ship the manager does not hold.
    virtual bool GetBarco(uint32_t uIDBarco, SShipView& view) const = 0;
    /// The naval map's extent along x and z.
    virtual void GetExtension(float& fAncho, float& fAlto) const = 0;
    /// The battle id of a campaign ship; 0 when none. The default walks the ships.
    virtual uint32_t GetIDBarcoBatalla(uint32_t uIDCampana) const;
    /// True while the battle is paused.
    virtual bool IsPausa() const { return false; }

protected:
    ~IShipSource() = default;
};

/// The name key of a ship type ("FRAGATA"); "NULO" for an unknown type.
StrHandle GetTipoBarcoName(uint32_t uTipo);
/// The name key of a crew type ("TRIPULACION_MEDIA"); "TRIPULACION_NULA" for an unknown type.
StrHandle GetTipoTripulacionName(uint32_t uTipo);
/// A fraction of a bar's maximum, truncated; NaN, negative and above 1 are taken within [0, 1] first.
uint32_t BarValueFromFraction(float fFraction, uint32_t uMax);

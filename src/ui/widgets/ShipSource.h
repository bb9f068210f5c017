// IShipSource: what the naval widgets read of the battle's ships, by ship id, without depending on the
// naval library.
#pragma once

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

protected:
    ~IShipSource() = default;
};

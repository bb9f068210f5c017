// svcEstadoJuego: the campaign state service, as far as the interface reads it: the saved record of a
// warship with the armies on board.
#pragma once

#include <cstdint>
#include <vector>

/// A warship's saved record.
struct TBarco
{
    uint32_t uIndiceDef = 0;            ///< its definition index
    std::vector<uint32_t> setEjercitos; ///< the armies on board, in the order they embarked
};

/// Found under its type key in the process tree; absent outside the campaign.
class svcEstadoJuego
{
public:
    virtual ~svcEstadoJuego() = default;
    /// The ship's record, or null for an unknown ship.
    virtual const TBarco* GetBarco(uint32_t uShipId) const = 0;
};

// CCapital: a capital on the campaign map as the rules ask about it; the capital object itself is built with
// the world model.
#pragma once

#include <cstdint>

class CCapital
{
public:
    virtual ~CCapital() = default;

    /// The capital's definition index.
    virtual uint32_t GetIdxIDDef() const { return 0; }
    /// The player holding the capital; 0 when none.
    virtual uint32_t GetIDJugador() const { return 0; }
};

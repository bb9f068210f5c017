// What the narrator reads of a naval battle's ships: the ship manager's iteration and each ship's side,
// class, rating and state. The naval battle implements it.
#pragma once

#include <cstdint>

class INarratorShip
{
public:
    /// Values of GetEstado.
    static constexpr uint32_t kHundido = 1;

    virtual ~INarratorShip() = default;
    virtual uint32_t GetBando() const = 0;
    /// 0, 1 or 2, from the heaviest.
    virtual uint32_t GetClaseBarco() const = 0;
    virtual float GetValoracion() const = 0;
    virtual uint32_t GetEstado() const = 0;
    /// The ship does not count in the narrator's sums.
    virtual bool IsExcluidoNarrador() const = 0;
};

class INarratorFleet
{
public:
    virtual ~INarratorFleet() = default;
    /// 0 when there is none, and at the end of the iteration.
    virtual uint32_t GetFirstBarcoID() const = 0;
    virtual uint32_t GetNextBarcoID(uint32_t uIDBarco) const = 0;
    /// Null for an unknown identifier.
    virtual const INarratorShip* GetBarco(uint32_t uIDBarco) const = 0;
};

// CEdificio: a building on the campaign map as the rules ask about it; the building object itself is built
// with the world model.
#pragma once

#include <cstdint>

class CKeyedPoolList;

class CEdificio
{
public:
    virtual ~CEdificio() = default;

    /// The building's definition index (of its current level).
    virtual uint32_t GetIdxIDDef() const { return 0; }
    /// The record's usable flag (bUsable).
    virtual bool IsUsable() const { return false; }
    /// The ID of the province that holds it.
    virtual uint32_t GetIDProvincia() const { return 0; }
    /// The kind of its definition (0 military, 1, 3 port, 5 government).
    virtual uint32_t GetTipo() const { return 0; }
    /// Adds the technology that unlocks its definition, then the one that unlocks its required building,
    /// and so on, stopping at the first building that no technology unlocks.
    virtual void GetTecnologiasLinea(CKeyedPoolList& /*set*/) const {}
};

// CEdificio: a building on the campaign map as the rules ask about it; the building objects are built with
// the world model, and until then only these questions are declared.
#pragma once

#include <cstdint>

class CEdificio
{
public:
    virtual ~CEdificio() = default;

    /// The building's definition index (of its current level).
    virtual uint32_t GetIdxIDDef() const { return 0; }
    /// The record's usable flag (bUsable).
    virtual bool IsUsable() const { return false; }
};

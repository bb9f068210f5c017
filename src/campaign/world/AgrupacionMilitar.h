// CAgrupacionMilitar: an army or a fleet on the campaign map, as far as the rules ask about it; the group
// objects are built with the world model, and until then only these questions are declared.
#pragma once

#include <cstdint>

class CKeyedPoolList;

class CAgrupacionMilitar
{
public:
    virtual ~CAgrupacionMilitar() = default;

    /// The province where the group stands now.
    virtual uint32_t GetIDProvincia() const { return 0; }

    /// Adds the identifiers of its battalions or ships.
    virtual void GetEfectivos(CKeyedPoolList& /*efectivos*/) const {}
    /// An army: the fleet that carries it; 0 on land.
    virtual uint32_t GetIDFlotaTransporte() const { return 0; }
};

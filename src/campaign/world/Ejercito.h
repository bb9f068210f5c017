// CEjercito: an army on the campaign map, as far as the rules ask about it.
#pragma once

#include "campaign/world/AgrupacionMilitar.h"

#include <cstdint>

class CKeyedPoolList;

class CEjercito : public CAgrupacionMilitar
{
public:
    /// The army's commander battalion.
    virtual uint32_t GetIDMando() const { return 0; }
    /// The first fleet, in the military service's order, that carries this army; 0 when none.
    virtual uint32_t GetIDFlotaTransporte() const { return 0; }
    /// Adds the IDs of the army's battalions (without its commander).
    virtual void GetBatallones(CKeyedPoolList& /*batallones*/) const {}

    /// The army is aboard the fleet that transports it.
    virtual bool IsEmbarcado() const { return false; }
    /// The army stands in a province its owner holds.
    virtual bool IsEnProvinciaPropia() const { return false; }

    /// The ship that carries the army; 0 when none.
    virtual uint32_t GetIDBarcoEmbarque() const { return 0; }
    virtual uint32_t GetTipoTropaMando() const { return 0; }
    /// Takes its name and map figure from its commander again.
    virtual void RefrescarMando() {}
};

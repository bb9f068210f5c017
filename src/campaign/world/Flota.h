// CFlota: a fleet on the campaign map, as far as the military service asks about it.
#pragma once

#include "campaign/world/AgrupacionMilitar.h"

#include <cstdint>

class CKeyedPoolList;

class CFlota : public CAgrupacionMilitar
{
public:
    /// Adds the armies its ships carry.
    virtual void GetEjercitosEmbarcados(CKeyedPoolList& /*ejercitos*/) const {}
    virtual uint32_t GetNumEjercitosEmbarcados() const { return 0; }
    virtual uint32_t GetPlazasLibres() const { return 0; }
    /// An army on its ships is moving between land and sea.
    virtual bool IsEmbarcandoEjercito() const { return false; }
    /// The army may board: no ship carries it yet, it has battalions and a ship has room for it.
    virtual bool PuedeEmbarcar(uint32_t /*uIDEjercito*/) const { return false; }
    /// Boards the army on the ship chosen for it; that ship, 0 when none took it.
    virtual uint32_t EmbarcarEjercito(uint32_t /*uIDEjercito*/) { return 0; }
    /// The first ship, in the fleet's order, that carries the army; 0 when none.
    virtual uint32_t GetIDBarcoConEjercito(uint32_t /*uIDEjercito*/) const { return 0; }
    /// Moves the army its ship carries into the destination and off the ship; false when the move is
    /// refused.
    virtual bool DesembarcarEjercito(uint32_t /*uIDBarco*/, uint32_t /*uIDEjercito*/, uint32_t /*uIDDestino*/,
                                     bool /*bGuerraDeclarada*/)
    {
        return false;
    }
};

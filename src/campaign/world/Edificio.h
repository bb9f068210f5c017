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

    // Changes, as the rule applier makes them.

    /// The building's ID.
    virtual uint32_t GetIDEdificio() const { return 0; }
    /// The owner (uIDJugador) and the builder (uIDJugInicial).
    virtual uint32_t GetIDJugador() const { return 0; }
    virtual uint32_t GetIDJugInicial() const { return 0; }
    /// The building passes to the player.
    virtual void SetIDJugador(uint32_t /*uIDJugador*/) {}
    /// Sets bUsable, refreshing the building when it changed.
    virtual void SetUsable(bool /*bUsable*/) {}
    /// Walks down the level chain to the highest level whose technology the owner has researched.
    virtual void AjustarNivel() {}
    /// Takes the government building of the owner's current level, or the owner's default one.
    virtual void ActualizarEdificioGobierno() {}
    /// A military building, or a port, with a free place.
    virtual bool HayPlazasLibres() const { return false; }
    /// Garrisons the battalion in the military building; moors the ship in the port.
    virtual void AcuartelarBatallon(uint32_t /*uIDBatallon*/) {}
    virtual void AmarrarBarco(uint32_t /*uIDBarco*/) {}
};

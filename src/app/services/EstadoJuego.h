// svcEstadoJuego: the campaign state service, as far as its readers use it: the saved record of a warship
// with the armies on board, and the battalions, players, sides and countries a land battle reads.
#pragma once

#include "app/services/BatallonRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class CKeyedPoolList;

/// A warship's saved record.
struct TBarco
{
    uint32_t uIndiceDef = 0;            ///< its definition index
    std::vector<uint32_t> setEjercitos; ///< the armies on board, in the order they embarked
};

/// Found under its type key in the process tree; absent outside the campaign. The battle's queries answer
/// null or empty texts for identifiers the state does not hold.
class svcEstadoJuego
{
public:
    virtual ~svcEstadoJuego() = default;
    /// The ship's record, or null for an unknown ship.
    virtual const TBarco* GetBarco(uint32_t uShipId) const = 0;

    virtual const SBatallon* GetBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The player that owns the battalion.
    virtual const SJugador* GetJugadorDeBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The side of the battalion's owner.
    virtual const SBando* GetBandoDeBatallon(uint32_t /*uIDBatallon*/) const { return nullptr; }
    /// The key of the battalion's troop definition.
    virtual std::string GetClaveDefBatallon(uint32_t /*uIDBatallon*/) const { return {}; }
    /// The key of the battalion's country.
    virtual std::string GetClavePaisBatallon(uint32_t /*uIDBatallon*/) const { return {}; }
    /// The country whose banner the battalion carries.
    virtual const sPais* GetPaisBandera(uint32_t /*uIDBatallon*/) const { return nullptr; }
    virtual std::string GetTexturaBanderaPais(uint32_t /*uIDPais*/) const { return {}; }
    /// The definition identifier of the player ("JUG_FRANCIA"); none for an unknown player.
    virtual StrHandle GetIDDefJugador(uint32_t /*uIDJugador*/) const { return {}; }
    /// The side of the warship's owner, by the ship's campaign identifier.
    virtual const SBando* GetBandoDeBarco(uint32_t /*uShipId*/) const { return nullptr; }
    /// Adds the campaign ids of the attacking ships of the current naval battle to the list.
    virtual void GetBarcosAtacantes(CKeyedPoolList& /*setBarcos*/) const {}
    /// Adds the campaign ids of the defending ships of the current naval battle to the list.
    virtual void GetBarcosDefensores(CKeyedPoolList& /*setBarcos*/) const {}
    /// Whether the player is one of the attackers of the current battle.
    virtual bool EsJugadorAtacante(uint32_t /*uIDJugador*/) const { return false; }

    /// 1 "JUGADOR_LOCAL_HUMANO", 2 "JUGADOR_LOCAL_ORDENADOR", 3 "JUGADOR_RED", 0 any other kind.
    static uint8_t GetTipoControlJugador(const StrHandle& hTipo);
};

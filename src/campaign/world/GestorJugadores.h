// svcGestorJugadores: the campaign's players service, as far as the rules and the turn order use it so far:
// players by identifier and by definition, the local human and their places in the three rankings.
#pragma once

#include <cstdint>

class CJugador;
class CKeyedPoolList;

class svcGestorJugadores
{
public:
    virtual ~svcGestorJugadores() = default;

    /// The player with that identifier, or null.
    virtual const CJugador* GetJugador(uint32_t /*uIDJugador*/) const { return nullptr; }
    /// The player's place (1 the top) in the captured-flags, military-value and wealth rankings; 0 when it
    /// is not in the ranking.
    virtual uint32_t GetPosicionBanderas(uint32_t /*uIDJugador*/) const { return 0; }
    virtual uint32_t GetPosicionValorMilitar(uint32_t /*uIDJugador*/) const { return 0; }
    virtual uint32_t GetPosicionRiqueza(uint32_t /*uIDJugador*/) const { return 0; }
    /// The player whose definition has the index; 0 when none.
    virtual uint32_t GetIDJugadorPorIdxDef(uint32_t /*uIdxDef*/) const { return 0; }
    /// 0 when no local human plays.
    virtual uint32_t GetIDJugadorLocalHumano() const { return 0; }

    // The players between each other, as the rules between players ask them.

    /// The player is eliminated (CJugador::IsEliminado).
    virtual bool IsJugadorEliminado(uint32_t /*uIDJugador*/) const { return false; }
    /// The player is the local human player.
    virtual bool IsLocalHumano(uint32_t /*uIDJugador*/) const { return false; }
    /// The country is among those the player reaches for that kind.
    virtual bool IsPaisEnAlcance(uint32_t /*uIDJugador*/, uint32_t /*uTipo*/, uint32_t /*uIDPais*/) const
    {
        return false;
    }
    /// The province is in the player's province reach of that kind.
    virtual bool IsProvinciaEnAlcance(uint32_t /*uIDJugador*/, uint32_t /*uTipo*/,
                                      uint32_t /*uIDProvincia*/) const
    {
        return false;
    }
    /// How many of the listed players pass CJugador::CheckPaisInicial; IDs of nobody do not.
    virtual uint32_t CountCheckPaisInicial(const CKeyedPoolList& /*jugadores*/) const { return 0; }
    /// Adds the IDs of every player, eliminated or not, in the service's order.
    virtual void GetIDsJugadores(CKeyedPoolList& /*jugadores*/) const {}
};

// svcGestorRelaciones: the relations between the campaign's players, as far as the rules use them so far.
#pragma once

#include <cstdint>
#include <vector>

class CKeyedPoolList;

class svcGestorRelaciones
{
public:
    virtual ~svcGestorRelaciones() = default;

    /// The mutual-protection turns still to run from A towards B; 0 when they have no relation cell.
    virtual uint32_t GetTurnosProteccionMutua(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const
    {
        return 0;
    }

    // The state of a relation, as the rules between players ask it.

    /// A and B are at war (state 0).
    virtual bool IsEnGuerra(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// A and B are in mutual protection (state 3).
    virtual bool IsProteccionMutua(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// The cell A to B has passage turns left.
    virtual bool TienePermisoPaso(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// The passage turns left of the cell A to B; 0 without a cell.
    virtual uint32_t GetTurnosPermisoPaso(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return 0; }
    /// A's hostility towards B, 0 to 100.
    virtual float GetHostilidad(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return 0.0f; }
    /// Adds the players at war with the player.
    virtual void GetEnemigos(uint32_t /*uIDJugador*/, CKeyedPoolList& /*jugadores*/) const {}
    /// Adds the players in mutual protection with the player.
    virtual void GetProtectoresMutuos(uint32_t /*uIDJugador*/, CKeyedPoolList& /*jugadores*/) const {}

    // Changes, as the rule applier makes them.

    /// Adds the delta to A's hostility towards B, kept within 0..100; a pair without a cell is ignored. The
    /// kind is the service's own.
    virtual void CambiarHostilidad(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/, float /*fDelta*/,
                                   uint32_t /*uTipo*/)
    {
    }
    /// CambiarHostilidad of A towards every listed player that is not eliminated.
    virtual void CambiarHostilidadLista(uint32_t /*uIDJugador*/, const std::vector<uint32_t>& /*jugadores*/,
                                        float /*fDelta*/, uint32_t /*uTipo*/)
    {
    }
    /// Resets the cells A to B and B to A.
    virtual void ResetRelacion(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) {}
    /// Resets the cells between the player and every other player.
    virtual void ResetRelacionesJugador(uint32_t /*uIDJugador*/) {}
    /// A's relation grade towards B: 0 friendly, 1 neutral, 2 hostile, by the hostility's side of 50.
    virtual uint32_t GetNivelRelacion(uint32_t uIDJugador, uint32_t uIDOtro) const
    {
        const float fHostilidad = GetHostilidad(uIDJugador, uIDOtro);
        if (fHostilidad - 50.0f > 1e-6f)
            return 2;
        return 50.0f - fHostilidad > 1e-6f ? 0 : 1;
    }
};

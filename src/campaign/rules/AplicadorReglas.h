// CAplicadorReglas: the rule applier, as far as the players use it so far: a finished building's effect, a
// discovered sabotage, the rebellion for debt, the measure for unpaid upkeep and the move to a chosen
// technology level. The applier itself is built with the rules; until then each does nothing.
#pragma once

#include <cstdint>

class CAplicadorReglas
{
public:
    virtual ~CAplicadorReglas() = default;

    virtual void OnEdificioConstruido(uint32_t /*uIDJugador*/, uint32_t /*uIdxConstruccion*/,
                                      uint32_t /*uIDProvincia*/)
    {
    }
    virtual void OnSabotajeDescubierto(uint32_t /*uParam1*/, uint32_t /*uParam2*/) {}
    /// True when a rebellion took place.
    virtual bool ComprobarRebelion(uint32_t /*uIDJugador*/) { return false; }
    virtual void LicenciarPorAlarmaComida(uint32_t /*uIDJugador*/) {}
    /// Moves the player to the index-th level after its current one.
    virtual void OnCambioNivel(uint32_t /*uIDJugador*/, uint32_t /*uIndice*/) {}
    /// Applies the rule effects of a technology the player has just researched.
    virtual void AplicarTecnologia(uint32_t /*uIDJugador*/, uint32_t /*uIdxTecnologia*/) {}
};

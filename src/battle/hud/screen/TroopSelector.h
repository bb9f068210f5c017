// ITroopSelector: what the battle screen asks of its troop bar 'STRO': to list a player's troops, to show
// the selection it keeps in the selection group, to drop a troop that left, and each troop's activity,
// casualties and second bar. The campaign's screens implement it and register, through the plug-ins, how a
// control is read as one.
#pragma once

#include <cstdint>

class ITroopSelector
{
public:
    /// Rebuilds the bar with a button per living non-commander troop of the player.
    virtual void Fill(uint32_t uIDJugador) = 0;
    /// Selects the troop's button, or unselects it when it was selected; true when it is selected after.
    virtual bool AlternarSeleccion(uint32_t uIDTropa) = 0;
    /// The troop's button becomes the only selected one; its troop, or 0 when it has none.
    virtual uint32_t SeleccionarUna(uint32_t uIDTropa) = 0;
    virtual void Deseleccionar(uint32_t uIDTropa) = 0;
    virtual void DeseleccionarTodas() = 0;
    /// Drops the troop's button and lays the bar out again.
    virtual void Remove(uint32_t uIDTropa) = 0;
    virtual void SetActividadTropa(uint32_t uIDTropa, uint32_t uActividad) = 0;
    virtual void SetBajasTropa(uint32_t uIDTropa, uint32_t uBajas) = 0;
    virtual void SetValorBarraTropa(uint32_t uIDTropa, float fValor) = 0;
    /// Every button shows its troop's selection group again.
    virtual void RefreshTropas() = 0;
    virtual bool HasTropa(uint32_t uIDTropa) const = 0;
    virtual bool IsSeleccionada(uint32_t uIDTropa) const = 0;

protected:
    ~ITroopSelector() = default;
};

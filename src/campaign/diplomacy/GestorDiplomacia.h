// svcGestorDiplomacia: the campaign's diplomacy service, as far as the rules use it so far: the conflict
// being settled and the mutual-protection blocs.
#pragma once

#include <cstdint>

struct TMensajeDiplomatico;

class svcGestorDiplomacia
{
public:
    virtual ~svcGestorDiplomacia() = default;

    /// A and B stand on the two sides of a pending war declaration: one is the declarer and the other
    /// belongs to the group of a target (the target or one of its mutual protectors). False with none.
    virtual bool IsAliadoEnConflicto(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/) const { return false; }
    /// How many mutual-protection blocs there are among the players in play.
    virtual uint32_t GetNumBloquesProteccion() const { return 0; }

    /// A declares war on B; the four flags are the service's own.
    virtual void DeclararGuerra(uint32_t /*uIDJugador*/, uint32_t /*uIDOtro*/, bool /*b1*/, bool /*b2*/, bool /*b3*/,
                                bool /*b4*/)
    {
    }
    /// Saves the diplomatic state and makes diplomacy virtual (a what-if state).
    virtual void PushEstadoVirtual() {}
    /// Restores the newest saved state; diplomacy stays virtual while saved states remain.
    virtual void PopEstadoVirtual() {}

    /// Entering the province is peaceful for the player (0), under mutual protection (1) or hostile (2).
    virtual uint32_t IsHostilAPais(uint32_t /*uIDJugador*/, uint32_t /*uIDProvincia*/) const { return 0; }
    /// Applies a settled message by its kind; true when applied.
    virtual bool AplicarMensajeDiplomatico(const TMensajeDiplomatico& /*mensaje*/) { return false; }
};

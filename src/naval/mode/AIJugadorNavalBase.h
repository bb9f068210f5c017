// CAIJugadorNavalBase: the base of the naval players, human and computer: the campaign player it plays for.
// What kind of player it is comes from the derived class, not from the stored kind.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

class svcEstadoJuego;

class CAIJugadorNavalBase : public CProc
{
public:
    static constexpr int32_t kHumano = 1;
    static constexpr int32_t kOrdenador = 2;

    explicit CAIJugadorNavalBase(CProc* pParent);

    /// Binds the player to its campaign player; the identifier is taken on the first call only.
    virtual bool Init(uint32_t uIDJugador, const CSBNode& params);
    /// kHumano or kOrdenador.
    virtual int32_t GetKind() const = 0;
    virtual void SetIDJugador(uint32_t uID) { m_uIDJugador = uID; }
    /// The battle is over, won by that campaign player: the player is suspended.
    virtual void EndBattle(uint32_t uIDGanador);

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    svcEstadoJuego* GetEstadoJuego() const { return m_pEstadoJuego; }

    /// The side Tipo of a campaign player (1 attacking, 0 defending); -1 when the state does not know it.
    int32_t TipoBando(uint32_t uIDJugador) const;

protected:
    uint32_t m_uIDJugador = 0;
    int32_t m_eTipoAINaval = 0;
    svcEstadoJuego* m_pEstadoJuego = nullptr;
};

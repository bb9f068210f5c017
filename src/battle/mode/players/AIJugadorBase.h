// CAIJugadorBase: the base of the battle players, one proc per side created by the players proc from the
// campaign player's type; the computer and network kinds are in their own files.
#pragma once

#include "core/procs/Proc.h"

#include <cstdint>

class CSBNode;
class svcEstadoJuego;

class CAIJugadorBase : public CProc
{
public:
    /// Values of GetKind.
    enum EKind : int32_t
    {
        kHumano = 0,
        kOrdenador = 1,
        kRed = 2,
    };

    /// Finds the campaign state in the process tree being built.
    explicit CAIJugadorBase(CProc* pParent);
    ~CAIJugadorBase() override;

    /// Stores the player's identifier; true.
    virtual bool Init(uint32_t uIDJugador, const CSBNode& params);
    virtual void SetIDJugador(uint32_t uIDJugador);
    /// The battle was won by that player; nothing in the base.
    virtual void OnBattleEnd(uint32_t uIDGanador);
    virtual int32_t GetKind() const = 0;

    uint32_t GetIDJugador() const { return m_uIDJugador; }
    /// The Tipo of the player's side record: 1 attacker, 0 defender; 3 (nobody) for a player the campaign
    /// state does not know.
    uint32_t GetBando() const;

protected:
    svcEstadoJuego* m_svcEstadoJuego = nullptr;
    uint32_t m_uIDJugador = 0;
};

// IBatallaNaval: what the naval players ask of the battle: begin it, withdraw from it, close it after the
// result, and who fights it.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class IBatallaNaval
{
public:
    virtual void BeginBattle() = 0;
    virtual void Withdraw(uint32_t uIDJugador) = 0;
    virtual void CloseBattle() = 0;
    /// Each naval player takes the other's campaign player, so that it commands the other fleet.
    virtual void SwapPlayers() = 0;
    /// 0 when there is no such player.
    virtual uint32_t GetAttackerID() const = 0;
    virtual uint32_t GetDefenderID() const = 0;
    virtual StrHandle GetNombreEscenario() const = 0;
    virtual int32_t GetAttackerSide() const = 0;
    /// The battle ended because a player withdrew.
    virtual bool EndedByWithdrawal() const = 0;

protected:
    ~IBatallaNaval() = default;
};

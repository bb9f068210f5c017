// IQuickBattleLauncher: what the land battle asks of the quick-battle launcher, found under its type key in
// the process tree: leaving the tutorial for the built-in land battle. The front end implements it.
#pragma once

#include <cstdint>

class IQuickBattleLauncher
{
public:
    virtual ~IQuickBattleLauncher() = default;
    /// Writes the launcher's flags into the start-up data and the campaign state.
    virtual void ApplyBattleFlags() = 0;
    /// Writes a built-in battle into the quick-battle set-up: 0 the land battle, 1 the naval one.
    virtual void SetDefaultBattle(uint32_t uTipo) = 0;
    /// Builds the battle from the set-up and asks to leave the mode for the battle's; false when a province,
    /// a side or a player cannot be made or the switch is refused.
    virtual bool Launch(uint32_t uModoActual, uint32_t uNoUsado = 0) = 0;
};

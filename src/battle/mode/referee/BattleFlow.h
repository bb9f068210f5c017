// IBattleFlow: how the players and the battle AI start a battle, retreat and leave it; the players proc
// implements it and attaches it to its node. svcDatosComunesJugadoresBatalla: what the players share.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CAIJugadorBase;

class IBattleFlow
{
public:
    virtual void StartBattle() = 0;
    /// The player's side gives up; the other side wins.
    virtual void Retreat(uint32_t uIDJugador) = 0;
    virtual void EndBattle() = 0;
    virtual void SwapSides() = 0;
    virtual void CreateMissingAI() = 0;
    virtual void StopAI() = 0;

protected:
    ~IBattleFlow() = default;
};

struct svcDatosComunesJugadoresBatalla
{
    /// The battle HUD's interface.
    StrHandle hNombreUIBatalla;
    /// The players of each side when the computer plays it, else null.
    CAIJugadorBase* pDefensorOrdenador = nullptr;
    CAIJugadorBase* pAtacanteOrdenador = nullptr;
};

// The land battle's answer to the lockstep host: whether a troop of the running battle is of a given side.
#pragma once

#include "net/NetOrderCheck.h"

struct SPlugins;

class CBattleOrderCheck final : public INetOrderCheck
{
public:
    /// False while no battle runs or for a troop it does not know.
    bool IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const override;
};

/// Registers the land battle's check with the lockstep for the life of the program.
void RegisterBattleOrderCheck(SPlugins& plugins);

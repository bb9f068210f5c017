// INetOrderCheck: what the lockstep's host asks the running battle before it relays an order for one troop.
// The battle implements it and registers it while it runs; the lockstep only knows the interface.
#pragma once

#include <cstdint>

class INetOrderCheck
{
public:
    virtual ~INetOrderCheck() = default;
    /// Whether the troop exists in the battle and belongs to side `uSide`.
    virtual bool IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const = 0;
};

/// The check the host relays single-troop orders through; null when no battle registered one, and then no
/// such order is relayed.
INetOrderCheck* GetNetOrderCheck();
/// Registers a check (null clears it); the caller keeps ownership and clears it before it goes away.
void SetNetOrderCheck(INetOrderCheck* pCheck);

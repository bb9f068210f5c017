// IHudGroups: the selection-group tests the orders panel makes of the current selection.
#pragma once

#include "ui/widgets/TroopSource.h"

#include <cstddef>
#include <cstdint>

/// The selection-group manager of the land battle as the HUD reads it; found as a service under this type.
class IHudGroups : public ISelectionGroups
{
public:
    /// The AND or the OR of the group's available-action flags (the current ones, else the troops' first
    /// sets), as CombineActionFlags gives them.
    virtual uint32_t GetActionFlags(uint32_t uGrupo, bool bActuales, bool bAnd) const = 0;
    /// Group not empty and every troop artillery.
    virtual bool AllArtillery(uint32_t uGrupo) const = 0;
    /// Group not empty and every troop in melee phase 1 and engaged.
    virtual bool AllInMeleePhase1Engaged(uint32_t uGrupo) const = 0;
    virtual bool AllInMeleePhase3(uint32_t uGrupo) const = 0;
    virtual bool AllInMeleePhase4(uint32_t uGrupo) const = 0;
    virtual bool AnyArtillery(uint32_t uGrupo) const = 0;
    virtual bool AnyArtilleryInRangedAttack(uint32_t uGrupo) const = 0;
    virtual bool AnyArtilleryNotInRangedAttack(uint32_t uGrupo) const = 0;
    virtual bool AnyDefensiveMode(uint32_t uGrupo) const = 0;
    virtual bool AnyRunMode(uint32_t uGrupo) const = 0;
    /// Two or more troops.
    virtual bool HasSeveralTroops(uint32_t uGrupo) const = 0;
    /// The or of the group's troops' type bits.
    virtual uint32_t GetTypeBits(uint32_t uGrupo) const = 0;
    /// Group not empty and every troop artillery whose current state is a ranged attack ready to fire.
    virtual bool AllArtilleryReady(uint32_t uGrupo) const = 0;
    /// The troop at that position of the group; 0 past its end.
    virtual uint32_t GetTropaEnGrupo(uint32_t uGrupo, uint32_t uIndex) const = 0;
    virtual void ClearGroup(uint32_t uGrupo) = 0;

protected:
    ~IHudGroups() = default;
};

/// The flags a group of troops may take together: 0 for none; else the AND (from 0xF7FDF) or the OR of
/// every troop's flags, reduced with 0xF3FDF when there are two or more troops.
inline uint32_t CombineActionFlags(const uint32_t* pFlags, size_t uCount, bool bAnd)
{
    if (pFlags == nullptr || uCount == 0)
        return 0;
    uint32_t uFlags = bAnd ? 0xF7FDFu : 0u;
    for (size_t i = 0; i < uCount; ++i)
        uFlags = bAnd ? (uFlags & pFlags[i]) : (uFlags | pFlags[i]);
    return uCount >= 2 ? (uFlags & 0xF3FDFu) : uFlags;
}

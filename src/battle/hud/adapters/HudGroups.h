// IHudGroups: the selection-group tests the orders panel makes of the current selection.
#pragma once

#include "battle/hud/adapters/HudTroops.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

/// One troop's target of a group move: where it stands, facing which way, and its footprint (20 bytes, in
/// this order, as the move issue reads them).
struct SHudMoveTarget
{
    float x = 0.0f;
    float z = 0.0f;
    float fAng = 0.0f;
    float fAncho = 0.0f;
    float fFondo = 0.0f;
};
static_assert(sizeof(SHudMoveTarget) == 20);

/// A group mover as the HUD uses it: a group movement of the group manager, or a temporary one built for a
/// preview from the selection.
class IHudGroupMover
{
public:
    virtual ~IHudGroupMover() = default;
    /// The passability mask of its troops: 0xFFFFF with bits cleared by troop class.
    virtual uint32_t GetAvailableOrderMask() const = 0;
    /// Its heading (radians) towards the point.
    virtual float GetHeadingTo(float fX, float fZ) const = 0;
    /// One record per troop, in the mover's troop order, for the group standing at the point facing the
    /// heading.
    virtual void BuildTargets(float fX, float fZ, float fAng, std::vector<SHudMoveTarget>& targets) = 0;
    /// Takes over the other mover's layout and troops.
    virtual void CopyFrom(const IHudGroupMover& other) = 0;
    /// The movement's queued waypoints in order.
    virtual void GetWaypoints(std::vector<SHudPunto>& puntos) const = 0;
    /// Where the movement stands on the ground.
    virtual SHudPunto GetPosition() const = 0;
    /// Moves it there: its sector is looked up again and its position counts as set.
    virtual void SetPosition(float fX, float fZ) = 0;
};

/// The selection box on the screen: left, top, right, bottom.
struct SHudRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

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
    /// The troop selector's change of the selection (group 10): mode 0 adds the troop, 1 makes it the only
    /// one, 2 removes it.
    virtual void SelectTroop(uint32_t uIDTropa, uint32_t uModo) = 0;

    /// Takes the troop out of every group movement that holds it.
    virtual void RemoveTroopFromGroupMoves(uint32_t uIDTropa) = 0;
    /// The group movement holding the troop; null when none does.
    virtual IHudGroupMover* FindGroupMovementOf(uint32_t uIDTropa) = 0;
    /// The group movement made of exactly these troops; null when none is.
    virtual IHudGroupMover* FindGroupMovementExact(const std::vector<uint32_t>& tropas) = 0;
    /// A temporary mover of these troops (for previews), starting as a copy of `pCopia` when given.
    virtual std::unique_ptr<IHudGroupMover> CreateGroupMover(const std::vector<uint32_t>& tropas,
                                                             const IHudGroupMover* pCopia) = 0;
    /// The flag of a move ordered to several troops at once.
    virtual void SetMultiTroopMove(bool bMulti) = 0;

    /// The selection box, in screen pixels.
    virtual void BeginBox(int32_t x, int32_t y) = 0;
    virtual void SetBoxCorner(int32_t x, int32_t y) = 0;
    virtual void EndBox() = 0;
    /// The last box as opened and dragged (not normalised), kept after EndBox; false when none was opened.
    virtual bool GetBox(SHudRect& box) const = 0;
    /// The player's troops inside the (normalised) box, in the manager's order.
    virtual void GetTroopsInBox(const SHudRect& box, uint32_t uIDJugador,
                                std::vector<uint32_t>& tropas) const = 0;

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

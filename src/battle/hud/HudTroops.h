// IHudTroops: what the battle HUD reads of the troops beyond the widgets' view, and the building list its
// windows are given.
#pragma once

#include "ui/widgets/TroopSource.h"

#include <cstdint>
#include <vector>

namespace game
{
class CConstruccion;
}

/// A troop's four information figures and their modifiers.
struct STroopFigures
{
    int32_t figuras[4] = {0, 0, 0, 0};       ///< GetInfoFigure0 to GetInfoFigure3
    int32_t modificadores[4] = {0, 0, 0, 0}; ///< GetInfoModifier0 to GetInfoModifier3
};

/// The troop manager as the HUD reads it; found as a service under this type.
class IHudTroops : public ITroopSource
{
public:
    /// False, leaving `figures` alone, for a troop the manager does not hold.
    virtual bool GetInfoFigures(uint32_t uIDTropa, STroopFigures& figures) const = 0;
    /// The troop's campaign battalion identifier; 0 for an unknown troop.
    virtual uint32_t GetIDBatallon(uint32_t uIDTropa) const = 0;
    /// The player commanding the troop; 0 for an unknown troop.
    virtual uint32_t GetIDJugador(uint32_t uIDTropa) const = 0;
    /// The troop stands in square formation (formation kind 16).
    virtual bool IsInSquare(uint32_t uIDTropa) const = 0;
    /// Whether the troop in square formation accepts the target troop.
    virtual bool AcceptsAttackInSquare(uint32_t uIDTropa, uint32_t uIDObjetivo) const = 0;
    /// The artillery range tests against a ground point.
    virtual bool IsTargetTooFar(uint32_t uIDTropa, float fX, float fZ) const = 0;
    virtual bool IsTargetTooClose(uint32_t uIDTropa, float fX, float fZ) const = 0;
    /// Shows or hides the troop's formation object and every soldier.
    virtual void SetVisible(uint32_t uIDTropa, bool bVisible) = 0;

protected:
    ~IHudTroops() = default;
};

/// The controller's buildings, by position in its list; entries may be null.
using THudBuildingList = std::vector<game::CConstruccion*>;

// IHudTroops: what the battle HUD reads of the troops beyond the widgets' view, and the building list its
// windows are given.
#pragma once

#include "ui/widgets/units/TroopSource.h"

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

/// A ground point (x, z): a waypoint, a formation slot.
struct SHudPunto
{
    float x = 0.0f;
    float z = 0.0f;
};

/// What the formation generator is asked for: one slot per soldier of a formation of that kind standing at
/// the point, facing the heading (radians).
struct SHudFormacion
{
    uint32_t uTipo = 0; ///< formation kind (16 the square)
    float x = 0.0f;
    float z = 0.0f;
    uint32_t uSoldados = 0;
    float fEspaciado = 0.0f;
    float fAng = 0.0f;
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
    /// The troop's queued waypoints in order; false, leaving `puntos` empty, for an unknown troop.
    virtual bool GetWaypoints(uint32_t uIDTropa, std::vector<SHudPunto>& puntos) const = 0;
    /// The troop's current formation kind (16 the square); 0 for an unknown troop.
    virtual uint32_t GetFormationKind(uint32_t uIDTropa) const = 0;
    /// The spacing between the troop's soldiers in formation; 0 for an unknown troop.
    virtual float GetSpacing(uint32_t uIDTropa) const = 0;
    /// Moves the troop and all its soldiers straight to the point in formation, on the ground, facing the
    /// heading (radians).
    virtual void PlaceAt(uint32_t uIDTropa, float fX, float fZ, float fAng) = 0;
    /// The formation generator's slots, one per soldier, in the generator's order.
    virtual void BuildFormation(const SHudFormacion& formacion, std::vector<SHudPunto>& slots) const = 0;

    // Deployment.
    /// False clears every troop's activity flag, true re-activates every troop.
    virtual void SetAllTroopsActive(bool bActive) = 0;
    /// Every troop's deployment flag, with the display that goes with it (no view cones while deploying).
    virtual void SetAllTroopsDeploying(bool bDeploying) = 0;
    /// The frontage and depth of the troop's formation: (first dimension - 1) and (second dimension - 1)
    /// times its spacing; false, leaving both alone, for an unknown troop.
    virtual bool GetFormationSize(uint32_t uIDTropa, float& fAncho, float& fFondo) const = 0;
    /// The depth of the troop's current formation as its troop AI gives it; 0 for an unknown troop.
    virtual float GetFormationDepth(uint32_t uIDTropa) const = 0;
    /// Whether the troop, standing at the point facing the heading, would overlap a troop not in the list.
    virtual bool TroopPlacementOverlaps(float fX, float fZ, float fAng, uint32_t uIDTropa,
                                        const std::vector<uint32_t>& tropas) const = 0;
    /// The troop's placed flag: while set its banner, group and soldiers follow its logic.
    virtual void SetPlaced(uint32_t uIDTropa, bool bPlaced) = 0;

protected:
    ~IHudTroops() = default;
};

/// The controller's buildings, by position in its list; entries may be null.
using THudBuildingList = std::vector<game::CConstruccion*>;

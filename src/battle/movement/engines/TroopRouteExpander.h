// A troop's route turned into the segments its formation follows: raw straights between the planned points,
// then, a few at a time, a turning arc at the start, fillets at the corners that take one, stops where the
// troop must turn on the spot and points between pieces.
#pragma once

#include <cstdint>

class CFormacion;

namespace game
{
class CNavMap;
class CPath;
struct TPosTramo;
struct TTramoMotor;

/// What an expansion reads and writes.
struct STroopRouteExpansion
{
    CPath* path = nullptr;
    CNavMap* map = nullptr;
    TPosTramo* currPos = nullptr; ///< the troop's position on the expanded list
    uint32_t mask = 0;            ///< the troop's passability
    float heading = 0.0f;         ///< the reference heading the start arc leaves along
    float radius = 0.0f;          ///< the turning radius
    bool quickStart = false;      ///< no start arc: the route starts with its first straight
    bool initialArc = false;      ///< start with a turning arc from the heading (else turn on the spot)
};

/// Raw straights built when missing, then the next few raw segments expanded; false on a failure.
bool BuildExpandedRoute(const STroopRouteExpansion& expansion);
/// The route's start; swallowed tells how many raw straights the start arc passed over. The last straight
/// appended, or null on failure.
TTramoMotor* ExpandFirst(const STroopRouteExpansion& expansion, int& swallowed);
/// Raw segments from..to, each after a fillet, point or stop at its corner with the previous straight.
bool ExpandRange(const STroopRouteExpansion& expansion, int from, int to, TTramoMotor* previous);
/// (spacing across − 1) × files × 0.8: a wide line wheels on a wide curve.
float TurningRadius(const CFormacion& formation);
/// Below this radius no arc is built: the troop turns on the spot.
inline constexpr float kMinTurningRadius = 1.0f;
} // namespace game

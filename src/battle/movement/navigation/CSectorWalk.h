// The sector walk: follows a straight segment across the navigation map one sector border per step.
#pragma once

#include "core/math/Vector.h"

namespace game
{
struct TSector;
struct TArista;

/// A small value kept on the caller's stack. Parameters run from 0 at the origin to 1 at the target.
class CSectorWalk
{
public:
    /// False when the from sector is null. When both sectors are the same the walk is over at once.
    bool Begin(const TVector2& from, TSector* fromSector, const TVector2& to, TSector* toSector);
    /// True when the walk finished: the segment ended, the target sector was reached, or it is blocked.
    /// After false, `current` is the sector just entered at CurrentPoint().
    bool Step();
    /// origin + tExit·dir: where the last step crossed into `current`.
    TVector2 CurrentPoint() const { return origin + dir * tExit; }

    bool active = false;
    bool blocked = false; ///< met a wall; a caller may set it to end the walk at the next step
    TVector2 dir{};
    TVector2 origin{};
    float tEntry = 0.0f;
    float tExit = 0.0f;
    TSector* previous = nullptr;
    TSector* current = nullptr;
    TSector* start = nullptr;
    TSector* target = nullptr;
    TArista* exitEdge = nullptr;
};
} // namespace game

// The sector walk's steps.
#include "battle/movement/navigation/CSectorWalk.h"

#include "battle/movement/navigation/TSector.h"

namespace game
{
// Follows a segment through neighbouring sectors: Begin sets the starting state, then each Step
// moves `current` across one border until the segment ends, the target is reached or the exit edge
// has no neighbour.
bool CSectorWalk::Begin(const TVector2& from, TSector* fromSector, const TVector2& to, TSector* toSector)
{
    active = false;
    if (fromSector == nullptr)
        return false;
    blocked = false;
    if (fromSector == toSector)
    {
        current = fromSector;
        tExit = 1.0f;
    }
    else
    {
        origin = from;
        dir = to - from;
        previous = current = start = fromSector;
        target = toSector;
        exitEdge = nullptr;
        tEntry = tExit = 0.0f;
    }
    active = true;
    return true;
}

bool CSectorWalk::Step()
{
    if (blocked || tExit >= 1.0f || current == target)
        return true;
    tEntry = tExit;
    tExit = current->RayExit(origin, dir, exitEdge);
    // Past 1 the segment ends inside `current`, so the walk finishes unblocked; at exactly 1 it
    // can still cross, and the next call ends it.
    if (tExit > 1.0f)
        return true;
    previous = current;
    if (exitEdge != nullptr && exitEdge->neighbour != nullptr)
    {
        current = exitEdge->neighbour;
        return false;
    }
    blocked = true;
    return true;
}
} // namespace game

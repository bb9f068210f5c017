// Straight-line tests on the navigation map, each a sector walk that judges every sector it enters.
#include "battle/movement/navigation/CNavMap.h"

#include "battle/movement/navigation/CSectorWalk.h"

#include <algorithm>

namespace game
{
namespace
{
enum class EWalkEnd
{
    Reached,
    Wall,
    Judged,
};

/// Steps the walk to its end, letting `blocks` judge every sector entered. A segment crosses at most a few
/// times as many borders as the map has sectors; past that, joins that lead in circles end it as a wall.
template <typename TJudge> EWalkEnd RunWalk(CSectorWalk& walk, size_t sectorCount, TJudge blocks)
{
    const size_t limit = 2 * sectorCount + 2;
    for (size_t steps = 0; !walk.Step(); ++steps)
    {
        if (steps >= limit)
        {
            walk.blocked = true;
            return EWalkEnd::Wall;
        }
        if (blocks(walk.current))
        {
            walk.blocked = true;
            return EWalkEnd::Judged;
        }
    }
    return walk.blocked ? EWalkEnd::Wall : EWalkEnd::Reached;
}

/// Where a blocked walk stopped: on the wall in the last sector entered, or where it entered the sector
/// that was judged, back in the one before; nudged inside.
TPosMundo StopOf(const CSectorWalk& walk, EWalkEnd end)
{
    TPosMundo stop;
    if (end == EWalkEnd::Judged)
    {
        stop = {walk.CurrentPoint(), walk.previous};
    }
    else
    {
        const float t = std::max(walk.tExit, walk.tEntry);
        stop = {walk.origin + walk.dir * t, walk.current};
    }
    stop.sec->NudgeToCentre(stop.pos);
    return stop;
}

void Write(TPosMundo* out, const TPosMundo& value)
{
    if (out != nullptr)
        *out = value;
}
} // namespace

TSector* CNavMap::WalkLine(const TPosMundo& from, const TPosMundo& to, TPosMundo& stop) const
{
    CSectorWalk walk;
    if (!walk.Begin(from.pos, from.sec, to.pos, to.sec))
    {
        stop = from;
        return from.sec;
    }
    const EWalkEnd end = RunWalk(walk, sectorCount, [](const TSector*) { return false; });
    if (end == EWalkEnd::Reached)
        return walk.current;
    stop = StopOf(walk, end);
    return nullptr;
}

bool CNavMap::IsLineWalkable(const TPosMundo& from, const TPosMundo& to, uint32_t mask, TPosMundo* stop,
                             TSector** endSector) const
{
    CSectorWalk walk;
    if (!walk.Begin(from.pos, from.sec, to.pos, to.sec))
    {
        if (endSector != nullptr)
            *endSector = from.sec;
        Write(stop, from);
        return false;
    }
    if (from.sec == to.sec)
        return true;
    const EWalkEnd end =
        RunWalk(walk, sectorCount, [mask](const TSector* sector) { return !sector->IsUsable(mask); });
    if (end != EWalkEnd::Reached)
    {
        Write(stop, StopOf(walk, end));
        return false;
    }
    if (endSector != nullptr)
        *endSector = walk.current;
    return true;
}

bool CNavMap::IsLineClearByOcclusion(const TPosMundo& from, const TPosMundo& to, TPosMundo* stop) const
{
    CSectorWalk walk;
    if (!walk.Begin(from.pos, from.sec, to.pos, to.sec))
    {
        Write(stop, from);
        return false;
    }
    const int32_t startLevel = static_cast<int32_t>(from.sec->occlusion);
    bool raised = false;
    const EWalkEnd end = RunWalk(walk, sectorCount,
                                 [&](const TSector* sector)
                                 {
                                     if (raised)
                                         return true;
                                     raised = static_cast<int32_t>(sector->occlusion) > startLevel;
                                     return false;
                                 });
    if (end != EWalkEnd::Reached)
    {
        Write(stop, StopOf(walk, end));
        return false;
    }
    return true;
}

bool CNavMap::IsLineClearOfOccluders(const TPosMundo& from, const TPosMundo& to,
                                     std::span<const uint32_t> allowed, TPosMundo* stop) const
{
    CSectorWalk walk;
    if (!walk.Begin(from.pos, from.sec, to.pos, to.sec))
    {
        Write(stop, from);
        return false;
    }
    const EWalkEnd end =
        RunWalk(walk, sectorCount,
                [allowed](const TSector* sector) {
                    return sector->occlusion != 0 &&
                           std::find(allowed.begin(), allowed.end(), sector->id) == allowed.end();
                });
    if (end != EWalkEnd::Reached)
    {
        Write(stop, StopOf(walk, end));
        return false;
    }
    return true;
}
} // namespace game

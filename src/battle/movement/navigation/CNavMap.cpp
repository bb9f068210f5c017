// Navigation map queries: finding the sector under a point, locating and snapping targets for a mover,
// stamps, and the state changes that buildings make.
#include "battle/movement/navigation/CNavMap.h"

#include "core/math/Lines2D.h"
#include "core/math/Ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game
{
namespace
{
bool IsFinite(const TVector2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

/// Placed in the sector and nudged strictly inside it.
TPosMundo PlaceIn(TSector* sector, const TVector2& point)
{
    TPosMundo result{point, sector};
    sector->NudgeToCentre(result.pos);
    return result;
}
} // namespace

void CNavMap::Clear()
{
    groupOutlines.clear();
    blockedGroups.clear();
    groupByOutline.clear();
    sectors.reset();
    sectorCount = 0;
    pointStore.clear();
    edgeStore.reset();
    // With no columns or rows, FindSectorAt returns null for every position, so the bounds, which
    // keep their old values here, do no harm. ResetForBuild is what zeroes them and restarts the
    // stamp.
    gridColumns = gridRows = 0;
    cellFirst.clear();
    cellSectors.clear();
    sectorReach.clear();
    built = false;
}

TSector* CNavMap::FindSectorAt(const TVector2& position) const
{
    if (!IsFinite(position) || position.x < minX || position.y < minZ || position.x > maxX ||
        position.y > maxZ)
        return nullptr;
    // The bounds keep both offsets below 2^32 (the grid is limited), and 64 bits hold them whatever rounding.
    const uint64_t column = static_cast<uint64_t>(position.x - minX) >> kCellShift;
    // With minZ = 1, a y of 9000 lies 8999 past the edge, and 8999 >> 12 gives row 2, which spans
    // offsets 8192 to 12287.
    const uint64_t row = static_cast<uint64_t>(position.y - minZ) >> kCellShift;
    if (column >= gridColumns || row >= gridRows)
        return nullptr;
    // A cell lists its sectors in increasing index, so where two sectors both contain the point,
    // the lower index wins.
    for (uint32_t index : GetCell(static_cast<uint32_t>(column), static_cast<uint32_t>(row)))
    {
        const SSectorReach& reach = sectorReach[index];
        if (position.y < reach.lowZ || position.y > reach.highZ || position.x > reach.highX)
            continue;
        if (GetSectors()[index].Contains(position))
            return &GetSectors()[index];
    }
    return nullptr;
}

// Bounds of 1 to 999 keep a coordinate within 31 to 969. A NaN fails both comparisons and passes
// through unchanged, which is why Locate tests for finite input first.
void CNavMap::ClampToBounds(TVector2& position) const
{
    if (position.x < minX + kBoundsMargin)
        position.x = minX + kBoundsMargin;
    else if (position.x > maxX - kBoundsMargin)
        position.x = maxX - kBoundsMargin;
    if (position.y < minZ + kBoundsMargin)
        position.y = minZ + kBoundsMargin;
    else if (position.y > maxZ - kBoundsMargin)
        position.y = maxZ - kBoundsMargin;
}

TPosMundo CNavMap::Locate(const TVector2& position, uint32_t mask)
{
    // A position that is not a number (or infinitely far) names no place at all.
    if (!IsFinite(position))
        return {position, nullptr};
    TPosMundo result{position, nullptr};
    ClampToBounds(result.pos);
    // The lookup uses the clamped point, so a finite position far off the map is located near its
    // border. If no sector lies there, the null sector is returned without snapping.
    result.sec = FindSectorAt(result.pos);
    if (result.sec != nullptr && !result.sec->IsUsable(mask))
    {
        // The outline's edges carry the joins that lead out of the whole group, so the search
        // weighs the group's entire rim at once instead of crossing it member by member.
        if (result.sec->blockedGroup != nullptr)
            result.sec = result.sec->blockedGroup;
        SnapSearch(result, mask);
    }
    return result;
}

// Neither clamps nor snaps: the sector may be null or unusable for the mover, and whatever the
// position held before is overwritten.
TSector* CNavMap::LocateSector(TPosMundo& position) const
{
    position.sec = FindSectorAt(position.pos);
    return position.sec;
}

void CNavMap::SnapToPassable(TPosMundo& position, uint32_t mask)
{
    if (position.sec == nullptr || position.sec->IsUsable(mask))
        return;
    // If the search then finds nothing usable, the position keeps this outline as its sector, for
    // which IndexOf gives SIZE_MAX.
    if (position.sec->blockedGroup != nullptr)
        position.sec = position.sec->blockedGroup;
    SnapSearch(position, mask);
}

// Needs a non-null sector. The first sector taken from the stack that borders a usable one decides
// the result, so the point is the nearest on that sector's edges, not necessarily the nearest on
// the map. With nothing usable in reach, the position is left alone.
void CNavMap::SnapSearch(TPosMundo& position, uint32_t mask)
{
    NewStamp();
    std::vector<TPosMundo> stack{position};
    while (!stack.empty())
    {
        const TPosMundo entry = stack.back();
        stack.pop_back();

        // The nearest point of an edge that leads straight into a usable sector.
        const TArista* bestEdge = nullptr;
        float bestDistance = 0.0f, bestT = 0.0f;
        for (const TArista& edge : entry.sec->edges)
        {
            if (edge.neighbour == nullptr || !edge.neighbour->IsUsable(mask))
                continue;
            float t = 0.0f;
            const float distance =
                Segment2D{edge.start, edge.end - edge.start}.DistanceToPoint(entry.pos, &t);
            if (bestEdge == nullptr || distance < bestDistance)
            {
                bestEdge = &edge;
                bestDistance = distance;
                bestT = t;
            }
        }
        if (bestEdge != nullptr)
        {
            // An edge from (0, 0) to (0, 100) with t = 0.25 gives (0, 25), then nudged into the
            // neighbour so that the mover does not stand on the border.
            position =
                PlaceIn(bestEdge->neighbour, bestEdge->start + (bestEdge->end - bestEdge->start) * bestT);
            return;
        }

        // Marked when handled, not when pushed, so a sector can wait on the stack twice with
        // different entry points; the one pushed last is handled first.
        SetMark(entry.sec);
        for (const TArista& edge : entry.sec->edges)
            if (edge.neighbour != nullptr && !HasMark(edge.neighbour))
                stack.push_back(
                    PlaceIn(edge.neighbour, ClosestPointOnSegment2D(edge.start, edge.end, entry.pos)));
    }
}

void CNavMap::SnapAlongDirection(TPosMundo& position, const TVector2& direction, uint32_t mask,
                                 bool bGroupOutline) const
{
    if (position.sec == nullptr || position.sec->IsUsable(mask))
        return;
    TSector* current =
        bGroupOutline && position.sec->blockedGroup != nullptr ? position.sec->blockedGroup : position.sec;
    const Line2D ray{position.pos, direction};
    const TArista* entered = nullptr;
    // Distances along the ray count in lengths of direction. Starting at 0 admits only crossings
    // ahead of the position, and raising it at each step stops the march from turning back.
    float previousT = 0.0f;
    // Each step crosses one more edge; bad joins cannot make the march run forever.
    for (size_t steps = 0; steps <= 2 * sectorCount + 2; ++steps)
    {
        const TArista* crossed = nullptr;
        float crossedT = 0.0f;
        for (const TArista& edge : current->edges)
        {
            // The edge just come through lies at exactly previousT and would pass the test below,
            // sending the march back where it came from. Walls lead nowhere and are skipped.
            if (&edge == entered || edge.neighbour == nullptr)
                continue;
            float t = 0.0f, u = 0.0f;
            if (ray.IntersectLines(Line2D{edge.start, edge.end - edge.start}, t, u) == kLinesCross &&
                u >= 0.0f && u <= 1.0f && t >= previousT)
            {
                // The first edge that qualifies is taken, in edge order, without comparing it with
                // later ones.
                crossed = &edge;
                crossedT = t;
                break;
            }
        }
        if (crossed == nullptr)
            return;
        if (crossed->neighbour->IsUsable(mask))
        {
            position = PlaceIn(crossed->neighbour, position.pos + direction * crossedT);
            return;
        }
        current = crossed->neighbour;
        // The twin is the same border as the new sector holds it, so its address is what the skip
        // above will meet.
        entered = crossed->twin;
        previousT = crossedT;
    }
}

// Sector A wins when both contain the point, as they may on a shared border.
TSector* CNavMap::PickContainingSector(const TVector2& position, TSector* sectorA, TSector* sectorB)
{
    if (sectorA != nullptr && sectorA->Contains(position))
        return sectorA;
    if (sectorB != nullptr && sectorB != sectorA && sectorB->Contains(position))
        return sectorB;
    return nullptr;
}

// Scans the sectors in order, so the first one with the id answers. Group outlines are not
// searched, though their ids also count from 0.
TSector* CNavMap::GetSector(uint32_t id) const
{
    for (TSector& sector : GetSectors())
        if (sector.id == id)
            return &sector;
    return nullptr;
}

TArista* CNavMap::GetArista(const TArista::TIdArista& id) const
{
    TSector* sector = GetSector(id.secId);
    if (sector == nullptr || id.numPared >= sector->edges.size())
        return nullptr;
    return &sector->edges[id.numPared];
}

// Gives the first match if the two share several edges; a null neighbour finds the sector's first
// wall.
TArista* CNavMap::GetEdgeTo(TSector* sector, const TSector* neighbour)
{
    for (TArista& edge : sector->edges)
        if (edge.neighbour == neighbour)
            return &edge;
    return nullptr;
}

// Stops at the first sector hit in storage order, which need not be the hit nearest the ray's
// origin.
bool CNavMap::RayHitSurfaces(const CRay& ray, TVector3& point) const
{
    for (const TSector& sector : GetSectors())
        if (sector.RayHitSurface(ray, point))
            return true;
    return false;
}

void CNavMap::NewStamp()
{
    // Before the counter wraps, old marks are wiped, or a reused stamp would make long-unvisited
    // sectors look visited. Outlines are included because SnapSearch marks them too. Restarting at
    // 1 keeps 0 meaning unmarked.
    if (stamp == 0xFFFFFFFFu)
    {
        for (TSector& sector : GetSectors())
            sector.mark = 0;
        for (const auto& outline : groupOutlines)
            outline->mark = 0;
        stamp = 1;
        return;
    }
    ++stamp;
}

const TGrupoBloqueo* CNavMap::GetGroupByOutline(const TSector* outline) const
{
    const auto found = groupByOutline.find(outline);
    return found != groupByOutline.end() ? found->second : nullptr;
}

void CNavMap::SetSectorsState(std::span<const uint32_t> ids, bool changeWalkable, bool newWalkable,
                              bool changeOcclusion, uint32_t newOcclusion, bool changeUseY, bool newUseY)
{
    for (uint32_t id : ids)
    {
        TSector* sector = GetSector(id);
        if (sector == nullptr)
            continue;
        if (changeWalkable && sector->walkable != newWalkable)
        {
            // The outline describes a fully blocked set, so one change ends it for all: opening
            // one of three members leaves the other two blocked but ungrouped. Nothing here joins
            // them again.
            if (sector->blockedGroup != nullptr)
                DissolveGroup(sector->blockedGroup);
            sector->walkable = newWalkable;
        }
        if (changeOcclusion)
            sector->occlusion = newOcclusion;
        if (changeUseY)
            sector->useY = newUseY;
    }
}

// The outline sector itself stays in groupOutlines until Clear, so a position still holding it
// keeps a valid pointer.
void CNavMap::DissolveGroup(TSector* outline)
{
    const auto found = groupByOutline.find(outline);
    if (found == groupByOutline.end())
        return;
    TGrupoBloqueo* group = found->second;
    for (TSector* member : group->members)
        member->blockedGroup = nullptr;
    // The map holds only a raw pointer to the record, so its entry goes before the record is
    // destroyed below.
    groupByOutline.erase(found);
    std::erase_if(blockedGroups,
                  [group](const std::unique_ptr<TGrupoBloqueo>& record) { return record.get() == group; });
}
} // namespace game

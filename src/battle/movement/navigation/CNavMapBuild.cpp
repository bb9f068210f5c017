// Building the navigation map: reading a scenario's navigation chunk (or one rectangle), joining blocked
// sectors into groups, the usable bounds, obstacle corners and the grid.
#include "battle/movement/navigation/CNavMap.h"

#include "core/files/Stream.h"
#include "core/math/Angles.h"
#include "core/math/Lines2D.h"
#include "core/math/Polygon2D.h"
#include "platform/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace game
{
namespace
{
bool FailNavMap(const std::string& what)
{
    platform::LogLine("navigation map: " + what);
    return false;
}

uint32_t U32At(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

float FloatAt(const uint8_t* bytes)
{
    const uint32_t bits = U32At(bytes);
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

/// Reads a stream in runs through a buffer of its own, so that the many small fields of a chunk cost no
/// stream call each. What it read ahead and did not hand out is given back to the stream at the end.
class CRunReader
{
public:
    static constexpr uint32_t kRun = 4096;

    explicit CRunReader(CStream* source) : stream(source)
    {
        const uint32_t size = stream->Size(), position = stream->Tell();
        streamValid = position <= size;
        streamLeft = streamValid ? size - position : 0;
    }
    ~CRunReader()
    {
        if (end > at)
            stream->Seek(STREAM_SEEK_CUR, -static_cast<int32_t>(end - at));
    }
    CRunReader(const CRunReader&) = delete;
    CRunReader& operator=(const CRunReader&) = delete;

    /// The next `count` bytes (at most kRun), or null when the stream has fewer left.
    const uint8_t* Take(uint32_t count)
    {
        if (end - at < count && !Refill(count))
            return nullptr;
        const uint8_t* bytes = buffer + at;
        at += count;
        return bytes;
    }
    bool U32(uint32_t& value)
    {
        const uint8_t* bytes = Take(4);
        if (bytes != nullptr)
            value = U32At(bytes);
        return bytes != nullptr;
    }
    /// True when `bytes` bytes are left, in the buffer and the stream together. Only this reader moves the
    /// stream while it reads, so what the stream has left is counted here rather than asked each time.
    bool Holds(uint64_t bytes) const { return streamValid && bytes <= uint64_t{streamLeft} + (end - at); }

private:
    bool Refill(uint32_t count)
    {
        const uint32_t kept = end - at;
        std::memmove(buffer, buffer + at, kept);
        at = 0;
        end = kept;
        while (end < count)
        {
            const int32_t got = stream->Read(buffer + end, static_cast<int32_t>(kRun - end));
            if (got <= 0)
                return false;
            end += static_cast<uint32_t>(got);
            streamLeft -= std::min(streamLeft, static_cast<uint32_t>(got));
        }
        return true;
    }

    CStream* stream;
    bool streamValid = false;
    uint32_t streamLeft = 0;
    uint8_t buffer[kRun];
    uint32_t at = 0;
    uint32_t end = 0;
};

/// Hands `count` records of `size` bytes (at most 64) to `each(bytes, index)` in runs, stopping when `each`
/// returns false; false when the stream runs out or `each` stops.
template <typename F> bool ReadRecords(CRunReader& reader, uint32_t count, uint32_t size, F each)
{
    const uint32_t perRun = CRunReader::kRun / size;
    for (uint32_t first = 0; first < count; first += perRun)
    {
        const uint32_t run = std::min(perRun, count - first);
        const uint8_t* bytes = reader.Take(run * size);
        if (bytes == nullptr)
            return false;
        for (uint32_t i = 0; i < run; ++i)
            if (!each(bytes + size_t{i} * size, first + i))
                return false;
    }
    return true;
}

/// Bytes of the smallest sector record a version stores (no surface, no points).
uint64_t MinimumSectorRecord(uint32_t version)
{
    uint64_t bytes = 4 + 4; // id, point count
    if (version >= 106)
        bytes += 1 + 4 + 1 + 1 + 12; // walkable, terrain, own floor, use y, extra
    if (version >= 160)
        bytes += 1; // has surface
    if (version >= 107)
        bytes += 24; // plane point and normal
    if (version == 130)
        bytes += 1;
    else if (version >= 131)
        bytes += 4;
    return bytes;
}

/// RectInsidePolygon(cell, polygon) || PolygonCrossesRect(polygon, cell) for a polygon whose bounds are
/// (low, high) as GetBounds gives them, answered in a cheaper order. A polygon reaching into the cell mostly
/// has an edge running across the line of a cell side that its bounds straddle, so those pairs of edge and
/// side are tried first, a straddled side at a time, and the others after; and the corner tests are skipped
/// when a corner lies above, below or right of every vertex, where it is never inside.
bool PolygonMeetsCell(std::span<const TVector2> polygon, const TVector2& low, const TVector2& high,
                      const Rect2D& cell)
{
    const TVector2 corners[4] = {
        {cell.x0, cell.y0}, {cell.x1, cell.y0}, {cell.x1, cell.y1}, {cell.x0, cell.y1}};
    // Plain comparisons, & rather than &&: branches here are hard to predict.
    auto strictlyBetween = [](float lowest, float value, float highest) -> bool
    { return (lowest < value) & (value < highest); };
    const bool straddled[4] = {
        strictlyBetween(high.y, cell.y0, low.y), strictlyBetween(low.x, cell.x1, high.x),
        strictlyBetween(high.y, cell.y1, low.y), strictlyBetween(low.x, cell.x0, high.x)};
    const size_t n = polygon.size();
    auto runsAcross = [&](const TVector2& a, const TVector2& b, int side)
    {
        if (side % 2 == 0)
            return (a.y < corners[side].y && b.y > corners[side].y) ||
                   (a.y > corners[side].y && b.y < corners[side].y);
        return (a.x < corners[side].x && b.x > corners[side].x) ||
               (a.x > corners[side].x && b.x < corners[side].x);
    };
    auto meets = [&](size_t i, int side)
    {
        const TVector2& a = polygon[i];
        const TVector2& b = polygon[i + 1 == n ? 0 : i + 1];
        // Side k runs from corner k to corner k + 1: bottom, right, top, left.
        const Segment2D sideSegment{corners[side], corners[(side + 1) % 4] - corners[side]};
        float first = 0.0f, second = 0.0f;
        return Segment2D{a, b - a}.Intersect(sideSegment, first, second) > 0;
    };
    for (int side = 0; side < 4; ++side)
        if (straddled[side])
            for (size_t i = 0; i < n; ++i)
                if (runsAcross(polygon[i], polygon[i + 1 == n ? 0 : i + 1], side) && meets(i, side))
                    return true;
    for (size_t i = 0; i < n; ++i)
        for (int side = 0; side < 4; ++side)
            if (!(straddled[side] && runsAcross(polygon[i], polygon[i + 1 == n ? 0 : i + 1], side)) &&
                meets(i, side))
                return true;
    const bool cornersMayBeInside = cell.y0 >= high.y && cell.y1 <= low.y && cell.x1 <= high.x;
    return cornersMayBeInside && RectInsidePolygon(cell, polygon);
}

bool Blocks(const TArista& edge)
{
    return edge.neighbour == nullptr || !edge.neighbour->walkable;
}

const TArista& EdgeAt(const TSector& sector, size_t index, int offset)
{
    const size_t n = sector.edges.size();
    if (offset < 0)
        return sector.edges[index == 0 ? n - 1 : index - 1];
    return sector.edges[index + 1 == n ? 0 : index + 1];
}
} // namespace

void CNavMap::ResetForBuild()
{
    Clear();
    stamp = 1;
    minX = maxX = minZ = maxZ = 0.0f;
    minArea = kFloatMax;
    maxArea = -kFloatMax;
    areaScale = 0.0f;
}

bool CNavMap::BuildFromStream(CStream* stream, uint32_t version)
{
    ResetForBuild();
    if (stream == nullptr || !ReadChunk(stream, version))
    {
        ResetForBuild();
        return false;
    }
    areaScale = 1.0f / (maxArea - minArea);
    JoinBlockedGroups();
    return FinishBuild();
}

bool CNavMap::FinishBuild()
{
    TSectorBoxes boxes(sectorCount);
    ComputeBounds(boxes);
    if (!FillGrid(boxes))
    {
        ResetForBuild();
        return false;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    sectorReach.resize(sectorCount);
    for (size_t s = 0; s < sectorCount; ++s)
    {
        // The bounds pass NaNs over; the centre, a sum of every point, carries one.
        const TVector2& centre = GetSectors()[s].centre;
        const auto& [low, high] = boxes[s];
        sectorReach[s] = std::isnan(centre.x) || std::isnan(centre.y) ? SSectorReach{-kInf, kInf, kInf}
                                                                      : SSectorReach{high.y, low.y, high.x};
    }
    built = true;
    return true;
}

bool CNavMap::ReadChunk(CStream* stream, uint32_t version)
{
    CRunReader reader(stream);
    uint32_t pointCount = 0;
    if (!reader.U32(pointCount) || !reader.Holds(uint64_t{pointCount} * 12))
        return FailNavMap("the point table is cut short");
    std::vector<TVector2> pointTable(pointCount);
    ReadRecords(reader, pointCount, 12,
                [&pointTable](const uint8_t* bytes, uint32_t i)
                {
                    pointTable[i] = {FloatAt(bytes), FloatAt(bytes + 8)};
                    return true;
                });

    uint32_t records = 0;
    if (!reader.U32(records) || !reader.Holds(uint64_t{records} * MinimumSectorRecord(version)))
        return FailNavMap("the sector count " + std::to_string(records) + " is more than the chunk holds");
    ReserveSectors(records);
    pointStore.reserve(size_t{records} * 4);
    std::vector<uint32_t> firstPoints(size_t{records} + 1);
    // The fixed fields before the optional surface, and those after it up to the point count.
    const uint32_t headBytes = 4 + (version >= 106 ? 6 : 0) + (version >= 160 ? 1 : 0);
    const uint32_t tailBytes = (version >= 107 ? 24 : 0) + (version >= 106 ? 13 : 0) +
                               (version == 130 ? 1 : (version >= 131 ? 4 : 0)) + 4;
    for (uint32_t s = 0; s < records; ++s)
    {
        auto record = [s] { return "sector record " + std::to_string(s); };
        uint32_t terrain = TT_CAMINO, occlusion = 0;
        uint8_t walkable = 1, ownFloor = 0, hasSurface = 0, useY = 0;
        float planePoint[3] = {0.0f, 0.0f, 0.0f}, planeNormal[3] = {0.0f, 1.0f, 0.0f}, extra[3] = {};
        std::unique_ptr<TSuperficieSector> surface;
        const uint8_t* head = reader.Take(headBytes);
        if (head == nullptr)
            return FailNavMap(record() + " is cut short");
        const uint32_t id = U32At(head);
        if (version >= 106)
        {
            walkable = head[4];
            terrain = U32At(head + 5);
            ownFloor = head[9];
        }
        if (version >= 160)
            hasSurface = head[10];
        if (version >= 160 && hasSurface != 0)
        {
            uint32_t vertexCount = 0, indexCount = 0;
            if (!reader.U32(vertexCount) || !reader.Holds(uint64_t{vertexCount} * 12))
                return FailNavMap(record() + ": the surface's vertices are cut short");
            std::vector<TVector3> vertices(vertexCount);
            ReadRecords(reader, vertexCount, 12,
                        [&vertices](const uint8_t* bytes, uint32_t i)
                        {
                            vertices[i] = {FloatAt(bytes), FloatAt(bytes + 4), FloatAt(bytes + 8)};
                            return true;
                        });
            if (!reader.U32(indexCount) || !reader.Holds(uint64_t{indexCount} * 4))
                return FailNavMap(record() + ": the surface's indices are cut short");
            surface = std::make_unique<TSuperficieSector>();
            surface->triangles.reserve(indexCount / 3);
            std::vector<uint32_t> indices(indexCount);
            for (uint32_t& index : indices)
            {
                reader.U32(index);
                if (index >= vertexCount)
                    return FailNavMap(record() + ": surface index " + std::to_string(index) +
                                      " is past its " + std::to_string(vertexCount) + " vertices");
            }
            for (uint32_t t = 0; t + 3 <= indexCount; t += 3)
            {
                TSuperficieSector::STriangle triangle;
                for (uint32_t k = 0; k < 3; ++k)
                    triangle.p[k] = vertices[indices[t + k]];
                triangle.plane = Plane::FromPoints(triangle.p[0], triangle.p[1], triangle.p[2]);
                surface->triangles.push_back(triangle);
            }
        }
        const uint8_t* at = reader.Take(tailBytes);
        if (at == nullptr)
            return FailNavMap(record() + " is cut short");
        if (version >= 107)
        {
            for (int k = 0; k < 3; ++k)
                planePoint[k] = FloatAt(at + 4 * k);
            for (int k = 0; k < 3; ++k)
                planeNormal[k] = FloatAt(at + 12 + 4 * k);
            at += 24;
        }
        if (version >= 106)
        {
            useY = at[0];
            for (int k = 0; k < 3; ++k)
                extra[k] = FloatAt(at + 1 + 4 * k);
            at += 13;
        }
        if (version == 130)
            occlusion = *at++ != 0 ? 1 : 0;
        else if (version >= 131)
        {
            occlusion = U32At(at);
            at += 4;
        }
        const uint32_t count = U32At(at);
        if (!reader.Holds(uint64_t{count} * 4))
            return FailNavMap(record() + " is cut short");
        // Fewer than 3 points leave the sector empty, but each is still checked.
        const size_t first = pointStore.size();
        pointStore.resize(first + count);
        uint32_t badIndex = 0;
        if (!ReadRecords(reader, count, 4,
                         [&](const uint8_t* bytes, uint32_t i)
                         {
                             const uint32_t index = U32At(bytes);
                             if (index >= pointCount)
                             {
                                 badIndex = index;
                                 return false;
                             }
                             pointStore[first + i] = pointTable[index];
                             return true;
                         }))
            return FailNavMap(record() + ": point index " + std::to_string(badIndex) + " is past the " +
                              std::to_string(pointCount) + " points");

        // A record of fewer than 3 points still makes a sector, empty and with id -1: no position is ever
        // inside it and no join can name it.
        if (count < 3)
            pointStore.resize(first);
        firstPoints[s + 1] = static_cast<uint32_t>(pointStore.size());
        TSector& sector = AddSector();
        sector.id = count < 3 ? 0xFFFFFFFFu : id;
        sector.terrain = terrain == TT_TERRENO_ELEVADO ? TT_ZONA_VERDE : terrain;
        sector.walkable = walkable != 0;
        sector.ownFloor = ownFloor != 0;
        sector.useY = useY != 0;
        sector.extra = {extra[0], extra[1], extra[2]};
        sector.plane = Plane::FromNormalAndPoint({planeNormal[0], planeNormal[1], planeNormal[2]},
                                                 {planePoint[0], planePoint[1], planePoint[2]});
        sector.occlusion = occlusion;
        sector.surface = std::move(surface);
    }
    SetSectorPolygons(firstPoints);
    for (const TSector& sector : GetSectors())
    {
        minArea = std::min(minArea, sector.area);
        maxArea = std::max(maxArea, sector.area);
    }

    uint32_t joinCount = 0;
    if (!reader.U32(joinCount) || !reader.Holds(uint64_t{joinCount} * 16))
        return FailNavMap("the join count " + std::to_string(joinCount) + " is more than the chunk holds");
    // Joins name sectors by id, and the first sector of an id answers. Ids are mostly small and dense: a
    // table indexed by id then; a sorted list of (id, sector) otherwise. Sectors are named by index, and a
    // sector's points and edges are found through firstPoints, so that a join touches no sector record.
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    auto hasPoints = [&firstPoints](size_t s) { return firstPoints[s + 1] != firstPoints[s]; };
    uint32_t largestId = 0;
    for (size_t s = 0; s < sectorCount; ++s)
        if (hasPoints(s))
            largestId = std::max(largestId, GetSectors()[s].id);
    std::vector<uint32_t> byIndex;
    std::vector<std::pair<uint32_t, uint32_t>> byId;
    if (uint64_t{largestId} < 4 * uint64_t{sectorCount} + 64)
    {
        byIndex.assign(size_t{largestId} + 1, kNone);
        for (uint32_t s = 0; s < sectorCount; ++s)
            if (hasPoints(s) && byIndex[GetSectors()[s].id] == kNone)
                byIndex[GetSectors()[s].id] = s;
    }
    else
    {
        byId.reserve(sectorCount);
        for (uint32_t s = 0; s < sectorCount; ++s)
            if (hasPoints(s))
                byId.emplace_back(GetSectors()[s].id, s);
        std::stable_sort(byId.begin(), byId.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
    }
    auto find = [&byIndex, &byId](uint32_t id) -> uint32_t
    {
        if (!byIndex.empty())
            return id < byIndex.size() ? byIndex[id] : kNone;
        const auto at =
            std::lower_bound(byId.begin(), byId.end(), id,
                             [](const auto& entry, uint32_t value) { return entry.first < value; });
        return at != byId.end() && at->first == id ? at->second : kNone;
    };
    // Edge i of a sector starts at its point i, and both stores run in step: the points are the smaller
    // table to scan.
    auto startingAt = [&](uint32_t s, const TVector2& point) -> TArista*
    {
        for (uint32_t i = firstPoints[s]; i < firstPoints[s + 1]; ++i)
            if (pointStore[i].x == point.x && pointStore[i].y == point.y)
                return edgeStore.get() + i;
        return nullptr;
    };
    // The message is made after the read, so that the step of each join stays small.
    uint32_t badJoin = kNone;
    if (ReadRecords(reader, joinCount, 16,
                    [&](const uint8_t* bytes, uint32_t j)
                    {
                        uint32_t words[4];
                        for (uint32_t k = 0; k < 4; ++k)
                            words[k] = U32At(bytes + 4 * k);
                        if (words[2] >= pointCount || words[3] >= pointCount)
                        {
                            badJoin = j;
                            return false;
                        }
                        const uint32_t a = find(words[0]);
                        const uint32_t b = find(words[1]);
                        if (a == kNone || b == kNone)
                            return true;
                        TArista* edgeA = startingAt(a, pointTable[words[2]]);
                        TArista* edgeB = startingAt(b, pointTable[words[3]]);
                        if (edgeA == nullptr || edgeB == nullptr)
                            return true;
                        edgeA->twin = edgeB;
                        edgeB->twin = edgeA;
                        edgeA->neighbour = &GetSectors()[b];
                        edgeB->neighbour = &GetSectors()[a];
                        return true;
                    }))
        return true;
    if (badJoin != kNone)
        return FailNavMap("join " + std::to_string(badJoin) + ": a point index is past the " +
                          std::to_string(pointCount) + " points");
    return false;
}

bool CNavMap::BuildRectangle(float width, float height)
{
    ResetForBuild();
    if (!std::isfinite(width) || !std::isfinite(height))
        return FailNavMap("the terrain's size is not finite");
    // A field without a size (no header read) gives no ground to stand on.
    if (!(width > 0.0f) || !(height > 0.0f))
        return FailNavMap("the terrain's size is not above 0");
    ReserveSectors(1);
    AddSector();
    pointStore = {{0.0f, 0.0f}, {0.0f, height}, {width, height}, {width, 0.0f}};
    const uint32_t firstPoints[2] = {0, 4};
    SetSectorPolygons(firstPoints);
    GetSectors()[0].id = 0;
    minArea = maxArea = GetSectors()[0].area;
    return FinishBuild();
}

void CNavMap::JoinBlockedGroups()
{
    NewStamp();
    std::vector<std::pair<uint32_t, std::vector<TSector*>>> kept;
    uint32_t groupNumber = 0;
    for (TSector& seed : GetSectors())
    {
        if (seed.walkable || HasMark(&seed))
            continue;
        std::vector<TSector*> members, stack{&seed};
        SetMark(&seed);
        while (!stack.empty())
        {
            TSector* sector = stack.back();
            stack.pop_back();
            members.push_back(sector);
            for (const TArista& edge : sector->edges)
                if (edge.neighbour != nullptr && !HasMark(edge.neighbour) && !edge.neighbour->walkable)
                {
                    SetMark(edge.neighbour);
                    stack.push_back(edge.neighbour);
                }
        }
        if (members.size() >= 2)
            kept.emplace_back(groupNumber, std::move(members));
        ++groupNumber;
    }

    for (auto& [number, members] : kept)
    {
        std::unique_ptr<TSector> outline =
            BuildOutline(members, static_cast<uint32_t>(groupOutlines.size()), true);
        if (outline == nullptr)
            continue;
        for (TSector* member : members)
            member->blockedGroup = outline.get();
        auto record = std::make_unique<TGrupoBloqueo>();
        record->number = number;
        record->members = members;
        groupByOutline[outline.get()] = record.get();
        blockedGroups.push_back(std::move(record));
        groupOutlines.push_back(std::move(outline));
    }
}

std::unique_ptr<TSector> CNavMap::BuildOutline(std::span<TSector* const> set, uint32_t id, bool copyJoins)
{
    NewStamp();
    for (TSector* member : set)
        SetMark(member);
    std::vector<TArista*> boundary;
    for (TSector* member : set)
        for (TArista& edge : member->edges)
            if (edge.neighbour == nullptr || !HasMark(edge.neighbour))
                boundary.push_back(&edge);
    if (boundary.empty())
        return nullptr;

    // From the last boundary edge, each step takes the first edge left, in boundary order, that starts where
    // the chain ends. To find it, the edges are sorted by start point, keeping boundary order within a point;
    // an edge starting at a point that is not a number is left out, as no end ever equals its start.
    auto before = [](const TVector2& a, const TVector2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::vector<uint32_t> byStart;
    byStart.reserve(boundary.size());
    for (uint32_t i = 0; i < boundary.size(); ++i)
        if (!std::isnan(boundary[i]->start.x) && !std::isnan(boundary[i]->start.y))
            byStart.push_back(i);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](uint32_t a, uint32_t b) { return before(boundary[a]->start, boundary[b]->start); });
    std::vector<bool> taken(boundary.size(), false);
    std::vector<TArista*> chain{boundary.back()};
    taken.back() = true;
    for (size_t left = boundary.size() - 1; left > 0; --left)
    {
        const TVector2 end = chain.back()->end;
        auto startsAtEnd = [&end](const TArista* edge)
        { return edge->start.x == end.x && edge->start.y == end.y; };
        auto next = std::lower_bound(byStart.begin(), byStart.end(), end,
                                     [&](uint32_t i, const TVector2& point)
                                     { return before(boundary[i]->start, point); });
        while (next != byStart.end() && taken[*next] && startsAtEnd(boundary[*next]))
            ++next;
        if (next == byStart.end() || !startsAtEnd(boundary[*next]))
            return nullptr; // not one closed loop (a set with holes, or parts that only touch)
        taken[*next] = true;
        chain.push_back(boundary[*next]);
    }

    std::vector<TVector2> polygon;
    polygon.reserve(chain.size());
    for (const TArista* edge : chain)
        polygon.push_back(edge->start);
    auto outline = std::make_unique<TSector>();
    if (!outline->Init(id, polygon))
        return nullptr;
    if (copyJoins)
        for (size_t i = 0; i < chain.size(); ++i)
        {
            outline->edges[i].neighbour = chain[i]->neighbour;
            outline->edges[i].twin = chain[i]->twin;
        }
    return outline;
}

void CNavMap::ComputeBounds(TSectorBoxes& boxes)
{
    bool any = false;
    for (size_t s = 0; s < sectorCount; ++s)
    {
        const TSector& sector = GetSectors()[s];
        if (sector.points.empty())
            continue;
        auto& [low, high] = boxes[s];
        sector.GetBounds(low, high);
        if (!any)
        {
            minX = low.x;
            maxZ = low.y;
            maxX = high.x;
            minZ = high.y;
            any = true;
            continue;
        }
        minX = std::min(minX, low.x);
        maxZ = std::max(maxZ, low.y);
        maxX = std::max(maxX, high.x);
        minZ = std::min(minZ, high.y);
    }

    std::vector<TSector*> all;
    all.reserve(sectorCount);
    for (TSector& sector : GetSectors())
        if (!sector.points.empty())
            all.push_back(&sector);
    if (std::unique_ptr<TSector> outline = BuildOutline(all, 0, false))
    {
        const std::span<const TVector2> ring = outline->points;
        const TVector2 corners[4] = {{minX, maxZ}, {maxX, maxZ}, {maxX, minZ}, {minX, minZ}};
        size_t nearest[4] = {};
        for (int c = 0; c < 4; ++c)
        {
            float best = kFloatMax;
            for (size_t i = 0; i < ring.size(); ++i)
            {
                const TVector2 offset = ring[i] - corners[c];
                const float distance = Dot(offset, offset);
                if (distance < best)
                {
                    best = distance;
                    nearest[c] = i;
                }
            }
        }
        // Top, right, bottom and left runs of the outline pull their side of the box in.
        float pulled[4] = {maxZ, maxX, minZ, minX};
        for (int c = 0; c < 4; ++c)
        {
            if (nearest[c] == nearest[(c + 1) % 4])
                continue;
            for (size_t i = (nearest[c] + 1) % ring.size(); i != nearest[(c + 1) % 4];
                 i = (i + 1) % ring.size())
            {
                const TVector2& p = ring[i];
                if (c == 0)
                    pulled[0] = std::min(pulled[0], p.y);
                else if (c == 1)
                    pulled[1] = std::min(pulled[1], p.x);
                else if (c == 2)
                    pulled[2] = std::max(pulled[2], p.y);
                else
                    pulled[3] = std::max(pulled[3], p.x);
            }
        }
        maxZ = pulled[0];
        maxX = pulled[1];
        minZ = pulled[2];
        minX = pulled[3];
    }
    minX += 1.0f;
    minZ += 1.0f;
    maxX -= 1.0f;
    maxZ -= 1.0f;
    MarkObstacleCorners();
}

void CNavMap::MarkObstacleCorners()
{
    for (TSector& sector : GetSectors())
        for (size_t i = 0; i < sector.edges.size(); ++i)
        {
            TArista& edge = sector.edges[i];
            bool startCorner = Blocks(EdgeAt(sector, i, -1));
            bool endCorner = Blocks(EdgeAt(sector, i, 1));
            if (edge.twin != nullptr)
            {
                const TSector& other = *edge.twin->owner;
                startCorner = startCorner || Blocks(EdgeAt(other, edge.twin->index, 1));
                endCorner = endCorner || Blocks(EdgeAt(other, edge.twin->index, -1));
            }
            edge.flags |= (startCorner ? kCornerAtStart : 0u) | (endCorner ? kCornerAtEnd : 0u);
        }
    for (const TSector& sector : GetSectors())
        for (TArista& edge : sector.edges)
            if (edge.twin != nullptr)
            {
                if (edge.flags & kCornerAtStart)
                    edge.twin->flags |= kCornerAtEnd;
                if (edge.flags & kCornerAtEnd)
                    edge.twin->flags |= kCornerAtStart;
            }
    for (TSector& sector : GetSectors())
        for (size_t i = 0; i < sector.edges.size(); ++i)
        {
            TArista& edge = sector.edges[i];
            if (EdgeAt(sector, i, -1).flags & kCornerAtEnd)
                edge.flags |= kCornerAtStart;
            if (EdgeAt(sector, i, 1).flags & kCornerAtStart)
                edge.flags |= kCornerAtEnd;
        }
}

bool CNavMap::FillGrid(const TSectorBoxes& boxes)
{
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ))
        return FailNavMap("the bounds are not finite");
    const double columns =
        std::floor(std::max(0.0, static_cast<double>(maxX) - static_cast<double>(minX)) / 4096.0) + 1.0;
    const double rows =
        std::floor(std::max(0.0, static_cast<double>(maxZ) - static_cast<double>(minZ)) / 4096.0) + 1.0;
    if (columns * rows > static_cast<double>(kMaxGridCells))
        return FailNavMap("the bounds need a grid of more than " + std::to_string(kMaxGridCells) + " cells");
    gridColumns = static_cast<uint32_t>(columns);
    gridRows = static_cast<uint32_t>(rows);

    // (cell, sector) pairs in sector order, then counted into runs per cell keeping that order.
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    pairs.reserve(sectorCount * 2);
    // Offsets are finite and below 2^33 (the bounds are, and boxes are clamped to them): a signed
    // conversion is exact, and cheaper than an unsigned one.
    auto cellOf = [](float offset)
    { return static_cast<uint32_t>(static_cast<int64_t>(std::max(0.0f, offset)) >> kCellShift); };
    const uint32_t lastColumn = gridColumns - 1;
    const uint32_t lastRow = gridRows - 1;
    // The cells' sides, each worked out once.
    std::vector<float> columnLines(size_t{gridColumns} + 1), rowLines(size_t{gridRows} + 1);
    for (uint32_t c = 0; c <= gridColumns; ++c)
        columnLines[c] = minX + 4096.0f * static_cast<float>(c);
    for (uint32_t r = 0; r <= gridRows; ++r)
        rowLines[r] = minZ + 4096.0f * static_cast<float>(r);
    const float* columnX = columnLines.data();
    const float* rowZ = rowLines.data();
    for (uint32_t s = 0; s < sectorCount; ++s)
    {
        const TSector& sector = GetSectors()[s];
        if (sector.points.empty())
            continue;
        const auto& [low, high] = boxes[s];
        const float boxMinX = std::clamp(low.x, minX, std::max(minX, maxX));
        const float boxMaxX = std::clamp(high.x, minX, std::max(minX, maxX));
        const float boxMinZ = std::clamp(high.y, minZ, std::max(minZ, maxZ));
        const float boxMaxZ = std::clamp(low.y, minZ, std::max(minZ, maxZ));
        const uint32_t firstColumn = std::min(cellOf(boxMinX - minX), lastColumn);
        const uint32_t endColumn = std::min(cellOf(boxMaxX - minX), lastColumn);
        const uint32_t firstRow = std::min(cellOf(boxMinZ - minZ), lastRow);
        const uint32_t endRow = std::min(cellOf(boxMaxZ - minZ), lastRow);
        for (uint32_t c = firstColumn; c <= endColumn; ++c)
        {
            const float cellX0 = columnX[c];
            const float cellX1 = columnX[c + 1];
            for (uint32_t r = firstRow; r <= endRow; ++r)
            {
                const Rect2D cell{cellX0, rowZ[r], cellX1, rowZ[r + 1]};
                const bool boxInside =
                    (low.x > cell.x0) & (high.x < cell.x1) & (high.y > cell.y0) & (low.y < cell.y1);
                if (boxInside || PolygonMeetsCell(sector.points, low, high, cell))
                    pairs.emplace_back(c * gridRows + r, s);
            }
        }
    }
    cellFirst.assign(size_t{gridColumns} * gridRows + 1, 0);
    for (const auto& [cell, s] : pairs)
        ++cellFirst[cell + 1];
    for (size_t i = 1; i < cellFirst.size(); ++i)
        cellFirst[i] += cellFirst[i - 1];
    cellSectors.resize(pairs.size());
    std::vector<uint32_t> next(cellFirst.begin(), cellFirst.end() - 1);
    for (const auto& [cell, s] : pairs)
        cellSectors[next[cell]++] = s;
    return true;
}

void CNavMap::SetSectorPolygons(std::span<const uint32_t> firstPoints)
{
    // Every point starts an edge of its sector, and SetPolygon makes each edge whole: the block is
    // written once.
    edgeStore.reset(
        static_cast<TArista*>(::operator new(sizeof(TArista) * std::max<size_t>(pointStore.size(), 1))));
    for (size_t s = 0; s < sectorCount; ++s)
    {
        const uint32_t first = firstPoints[s];
        const uint32_t count = firstPoints[s + 1] - first;
        if (count != 0)
            GetSectors()[s].SetPolygon({pointStore.data() + first, count}, {edgeStore.get() + first, count});
    }
}
void CNavMap::ReserveSectors(size_t count)
{
    sectors.reset();
    sectorCount = 0;
    sectors = std::unique_ptr<TSector, SSectorBlockDeleter>(
        static_cast<TSector*>(::operator new(sizeof(TSector) * std::max<size_t>(count, 1))));
}

TSector& CNavMap::AddSector()
{
    TSector* sector = new (sectors.get() + sectorCount) TSector;
    sectors.get_deleter().made = ++sectorCount;
    return *sector;
}

void SSectorBlockDeleter::operator()(TSector* first) const
{
    std::destroy_n(first, made);
    ::operator delete(first);
}

void SEdgeBlockDeleter::operator()(TArista* first) const
{
    static_assert(std::is_trivially_destructible_v<TArista>);
    ::operator delete(first);
}
} // namespace game

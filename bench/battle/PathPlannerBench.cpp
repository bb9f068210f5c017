// The path planner beside Detour's path search on the same map: 6,400 jittered convex sectors with rivers
// and blocked groups, written by the battle writer and handed to Detour as the same polygons. 1,000 random
// start and goal pairs in usable sectors; only pairs that both answer are timed.
#include "BattleWriter.h"
#include "GoalReport.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "core/files/ByteStream.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourNode.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

using namespace game;

namespace
{
// Bounds both the polygons of a Detour corridor and the points of its straightened route.
// DetourRoute puts arrays of this size on the stack, one of them with three floats per entry, so
// raising it costs stack space.
constexpr int kMaxPath = 4096;

/// 80 x 80 jittered cells of 600 units: two rivers (one deep, one shallow), woods, a road and blocked
/// two-by-two groups.
SNavGridDesc MapGrid()
{
    SNavGridDesc grid;
    grid.columns = 80;
    grid.rows = 80;
    grid.cell = 600.0f;
    grid.jitter = 0.2f;
    grid.seed = 5;
    grid.cells.resize(size_t{grid.columns} * grid.rows);
    for (uint32_t row = 0; row < grid.rows; ++row)
        for (uint32_t column = 0; column < grid.columns; ++column)
        {
            SNavGridKind& kind = grid.cells[row * grid.columns + column];
            kind.terrain = (column * 7 + row * 3) % 11 == 0 ? TT_BOSQUE : TT_ZONA_VERDE;
            // Row 60 is left out to keep a gap in the deep river. The road in row 40 makes a
            // second crossing, since it is assigned later.
            if ((column == 25 || column == 26) && row != 60)
                kind.terrain = TT_RIO_PROFUNDO;
            if (column == 55)
                kind.terrain = TT_RIO_POCO_PROFUNDO;
            if (row == 40)
                kind.terrain = TT_CAMINO;
            // The blocked groups are assigned last and override whatever terrain the cell had.
            // Rows 2 and 3 with columns 4 and 5 make the first group.
            if (column % 9 >= 4 && column % 9 <= 5 && row % 7 >= 2 && row % 7 <= 3 && row != 40)
            {
                kind.terrain = TT_OBSTACULO;
                kind.walkable = false;
            }
        }
    return grid;
}

float Length(const std::vector<TVector2>& points)
{
    float length = 0.0f;
    // Starting at the second point makes an empty route or a single point measure zero.
    for (size_t i = 1; i < points.size(); ++i)
    {
        const TVector2 d = points[i] - points[i - 1];
        length += std::sqrt(Dot(d, d));
    }
    return length;
}

/// Folds every point's coordinates, bit for bit, and its sector into a running FNV-1a sum: a faster planner
/// must give the same figure.
void FoldRoute(const CPath& path, uint64_t& sum)
{
    // Feeds a word in low byte first: each byte is XORed in before the multiplication, which wraps
    // at 64 bits. The result depends on the order of the words, so the same points in another
    // order give another sum.
    const auto fold = [&sum](uint32_t word)
    {
        for (int i = 0; i < 4; ++i)
            sum = (sum ^ ((word >> (8 * i)) & 0xffu)) * 1099511628211ull;
    };
    for (const TPosMundo& p : path.m_puntosRuta)
    {
        // Copying the raw bits makes the sum react to the smallest change in a coordinate; even
        // 0.0 and -0.0 count as different.
        uint32_t bits[2];
        std::memcpy(&bits[0], &p.pos.x, 4);
        std::memcpy(&bits[1], &p.pos.y, 4);
        fold(bits[0]);
        fold(bits[1]);
        // A point without a sector still contributes a word, so losing a sector changes the sum.
        fold(p.sec != nullptr ? p.sec->id : 0xffffffffu);
    }
}

// Holds one query in both forms, sectors for the planner and polygon references for Detour.
// PickPairs resolves both beforehand, so finding the endpoints is not part of the timed work. A
// reference of 0 means that no polygon was found.
struct SPair
{
    TPosMundo start;
    TPosMundo goal;
    dtPolyRef startRef = 0;
    dtPolyRef goalRef = 0;
    float startPos[3] = {};
    float goalPos[3] = {};
};

struct SFixture
{
    CNavMap map;
    // The mesh and the query belong to this fixture and stay null if Detour refuses the polygons.
    dtNavMesh* nav = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    std::vector<SPair> pairs;
    // Average over the kept pairs, measured once in PickPairs with the troop option left at its
    // default, and shown later as a counter.
    double nodesPerQuery = 0.0;

    SFixture()
    {
        const std::vector<uint8_t> contents = WriteNavChunkContents(BuildNavGrid(MapGrid()), 160);
        auto* stream = new CByteStream(contents.data(), contents.size());
        map.BuildFromStream(stream, 160);
        stream->Release();
        // The order matters: BuildDetour reads the sectors of the finished map, and PickPairs
        // needs both the map and the query.
        BuildDetour();
        PickPairs();
    }

    ~SFixture()
    {
        // The query works on the mesh, so it goes first. Detour's free functions accept null,
        // which covers a refused build.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(nav);
    }

    void BuildDetour()
    {
        const auto sectors = map.GetSectors();
        std::vector<unsigned short> verts;
        // Maps a rounded corner position to its vertex index, so that sectors meeting at a corner
        // share one vertex.
        std::map<std::pair<int, int>, unsigned short> vertexOf;
        int nvp = 3;
        // Detour's vertices are unsigned cells from bmin: the origin is the lowest sector corner, which may
        // lie below the map's own bounds.
        float originX = map.GetMinX();
        float originZ = map.GetMinZ();
        float topX = map.GetMaxX();
        float topZ = map.GetMaxZ();
        for (const TSector& sector : sectors)
        {
            nvp = std::max(nvp, static_cast<int>(sector.points.size()));
            for (const TVector2& point : sector.points)
            {
                originX = std::min(originX, std::floor(point.x));
                originZ = std::min(originZ, std::floor(point.y));
                topX = std::max(topX, std::ceil(point.x));
                topZ = std::max(topZ, std::ceil(point.y));
            }
        }
        // Each polygon takes two runs of nvp entries, first its vertex indices and then the
        // neighbour across each edge. With nvp at 4, polygon 3 starts at entry 24. The 0xffff fill
        // marks unused vertex slots and edges without a neighbour.
        std::vector<unsigned short> polys(sectors.size() * 2 * static_cast<size_t>(nvp), 0xffff);
        // One area for all polygons means Detour charges the same cost per unit on every terrain.
        std::vector<unsigned char> areas(sectors.size(), 0);
        std::vector<unsigned short> flags(sectors.size(), 0);
        for (size_t i = 0; i < sectors.size(); ++i)
        {
            const TSector& sector = sectors[i];
            // Unusable sectors stay in the mesh with no flag set, and the filter, which asks for
            // flag 1, keeps the search out of them.
            flags[i] = sector.IsUsable(MASK_INFANTRY_CAVALRY) ? 1 : 0;
            unsigned short* poly = &polys[i * 2 * static_cast<size_t>(nvp)];
            for (size_t j = 0; j < sector.points.size(); ++j)
            {
                // Positions become whole units from the origin: with the origin at -12, an x of
                // 100.4 becomes 112. The map spans about 80 x 600 = 48,000 units, which fits the
                // unsigned short that Detour stores.
                const std::pair<int, int> key{static_cast<int>(std::lround(sector.points[j].x - originX)),
                                              static_cast<int>(std::lround(sector.points[j].y - originZ))};
                auto found = vertexOf.find(key);
                if (found == vertexOf.end())
                {
                    // The index is taken before the three coordinates are appended, so it is the
                    // number of vertices so far: 0 for the first, 1 for the second.
                    found = vertexOf.emplace(key, static_cast<unsigned short>(verts.size() / 3)).first;
                    verts.insert(verts.end(), {static_cast<unsigned short>(key.first), 0,
                                               static_cast<unsigned short>(key.second)});
                }
                poly[j] = found->second;
                const TSector* neighbour = sector.edges[j].neighbour;
                // The sector id is used directly as a polygon index, so ids have to match
                // positions in the sector list. Slot j must describe the edge that starts at
                // corner j, as Detour expects.
                poly[nvp + static_cast<int>(j)] =
                    neighbour != nullptr ? static_cast<unsigned short>(neighbour->id) : 0xffff;
            }
        }
        // Zeroing the structure leaves out the detail mesh and off-mesh links, and keeps the lower
        // height bound at 0.
        dtNavMeshCreateParams params{};
        params.verts = verts.data();
        params.vertCount = static_cast<int>(verts.size() / 3);
        params.polys = polys.data();
        params.polyAreas = areas.data();
        params.polyFlags = flags.data();
        params.polyCount = static_cast<int>(sectors.size());
        params.nvp = nvp;
        params.walkableHeight = 2.0f;
        params.walkableRadius = 0.0f;
        params.walkableClimb = 1.0f;
        params.bmin[0] = originX;
        params.bmin[2] = originZ;
        params.bmax[0] = topX;
        params.bmax[1] = 10.0f;
        params.bmax[2] = topZ;
        // One unit per cell matches the rounding of the vertex keys above; another cell size would
        // need the keys scaled to it.
        params.cs = 1.0f;
        params.ch = 1.0f;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        // On refusal the query stays null, PickPairs returns at once and the benchmarks run over
        // an empty list.
        if (!dtCreateNavMeshData(&params, &data, &size))
        {
            std::printf("Detour refused the polygons\n");
            return;
        }
        nav = dtAllocNavMesh();
        // The flag hands the data buffer to the mesh, which frees it, so nothing here may free it
        // as well.
        nav->init(data, size, DT_TILE_FREE_DATA);
        query = dtAllocNavMeshQuery();
        // The largest node pool Detour takes with 16-bit node indices, far above the 6,400
        // polygons, so a search does not end early for lack of nodes.
        query->init(nav, 65535);
        filter.setIncludeFlags(1);
    }

    dtPolyRef Nearest(const TVector2& position, float* out) const
    {
        // Detour's second axis is height, so the map's y goes into the third coordinate. The
        // extents are half sizes: the search reaches 2 units to each side.
        const float centre[3] = {position.x, 0.0f, position.y};
        const float extents[3] = {2.0f, 4.0f, 2.0f};
        dtPolyRef ref = 0;
        query->findNearestPoly(centre, extents, &filter, &ref, out);
        return ref;
    }

    // Finds the polygon corridor first, then pulls it straight into corner points, so that the
    // work compares with a planner call that yields a finished route. False means that the goal
    // was not reached.
    bool DetourRoute(const SPair& pair, std::vector<TVector2>* points) const
    {
        dtPolyRef path[kMaxPath];
        int count = 0;
        // When the goal cannot be reached, Detour reports success with a corridor to the nearest
        // polygon it found. Only the check on the last polygon tells that apart from a full
        // answer.
        if (dtStatusFailed(query->findPath(pair.startRef, pair.goalRef, pair.startPos, pair.goalPos, &filter,
                                           path, &count, kMaxPath)) ||
            count == 0 || path[count - 1] != pair.goalRef)
            return false;
        float straight[kMaxPath * 3];
        int straightCount = 0;
        if (dtStatusFailed(query->findStraightPath(pair.startPos, pair.goalPos, path, count, straight,
                                                   nullptr, nullptr, &straightCount, kMaxPath)))
            return false;
        // The timed benchmark passes null and skips the copy; PickPairs passes a list to measure
        // the length. The height is dropped.
        if (points != nullptr)
            for (int i = 0; i < straightCount; ++i)
                points->push_back({straight[i * 3], straight[i * 3 + 2]});
        return true;
    }

    void PickPairs()
    {
        if (query == nullptr)
            return;
        uint32_t state = 4321;
        auto next = [&state](float low, float high)
        {
            state = state * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
        };
        const auto usable = [&]()
        {
            // Draws again until the point lands in a usable sector, so the map must have at least
            // one.
            for (;;)
            {
                const TVector2 p{next(map.GetMinX() + 50.0f, map.GetMaxX() - 50.0f),
                                 next(map.GetMinZ() + 50.0f, map.GetMaxZ() - 50.0f)};
                TPosMundo located{p, map.FindSectorAt(p)};
                if (located.sec != nullptr && located.sec->IsUsable(MASK_INFANTRY_CAVALRY))
                    return located;
            }
        };
        double ours = 0.0;
        double theirs = 0.0;
        size_t nodes = 0;
        size_t detourNodes = 0;
        uint64_t checksum = 14695981039346656037ull;
        for (int i = 0; i < 1000; ++i)
        {
            SPair pair;
            pair.start = usable();
            pair.goal = usable();
            pair.startRef = Nearest(pair.start.pos, pair.startPos);
            pair.goalRef = Nearest(pair.goal.pos, pair.goalPos);
            // Both endpoints are already drawn by now, so a skipped attempt does not shift the
            // random sequence of those that follow.
            if (pair.startRef == 0 || pair.goalRef == 0)
                continue;
            CPath path;
            CPathPlanner planner;
            planner.Reset(&map);
            SPathQuery request;
            request.uMask = MASK_INFANTRY_CAVALRY;
            std::vector<TVector2> detour;
            // The planner goes first, and Detour is asked only when the planner has answered.
            if (!planner.Start(pair.start, pair.goal, &path, request) || !DetourRoute(pair, &detour))
                continue;
            std::vector<TVector2> points;
            for (const TPosMundo& p : path.m_puntosRuta)
                points.push_back(p.pos);
            ours += Length(points);
            // The pool still holds the nodes of this pair's findPath, so the count must be read
            // before the next search clears it.
            detourNodes += static_cast<size_t>(query->getNodePool()->getNodeCount());
            theirs += Length(detour);
            // Read before the troop query below, which runs on the same planner and would put its
            // own nodes into the figure.
            nodes += planner.GetNodeCount();
            FoldRoute(path, checksum);
            request.bTroop = true;
            // The troop route enters the checksum when there is one, but a failure does not drop
            // the pair.
            if (planner.Start(pair.start, pair.goal, &path, request))
                FoldRoute(path, checksum);
            pairs.push_back(pair);
        }
        nodesPerQuery = pairs.empty() ? 0.0 : static_cast<double>(nodes) / static_cast<double>(pairs.size());
        // The ratio compares summed lengths, so long routes weigh more than short ones: 1,050
        // against 1,000 units prints 1.050.
        std::printf("%zu sectors, %zu of 1000 pairs answered by both; route length ratio (planner / Detour) "
                    "%.3f; planner nodes per query %.1f, Detour's %.1f; route checksum %016llx\n",
                    map.GetSectors().size(), pairs.size(), theirs > 0.0 ? ours / theirs : 0.0, nodesPerQuery,
                    pairs.empty() ? 0.0
                                  : static_cast<double>(detourNodes) / static_cast<double>(pairs.size()),
                    static_cast<unsigned long long>(checksum));
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void SetPerQuery(benchmark::State& state, size_t count)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(count));
    // Inverting the rate gives time per query: 10 iterations over 900 pairs in 0.9 s come to 0.1
    // ms.
    state.counters["per_query"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(count),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RunPlanner(benchmark::State& state, bool troop)
{
    SFixture& f = Fixture();
    CPath path;
    for (auto _ : state)
        for (const SPair& pair : f.pairs)
        {
            // Creating and resetting a planner is part of each timed query, while the path object
            // is reused for them all.
            CPathPlanner planner;
            planner.Reset(&f.map);
            SPathQuery request;
            request.uMask = MASK_INFANTRY_CAVALRY;
            request.bTroop = troop;
            benchmark::DoNotOptimize(planner.Start(pair.start, pair.goal, &path, request));
        }
    SetPerQuery(state, f.pairs.size());
    // This is PickPairs' figure for ordinary queries, also when the troop variant is running.
    state.counters["nodes"] = f.nodesPerQuery;
}

void BM_PlannerStart(benchmark::State& state)
{
    RunPlanner(state, false);
}
BENCHMARK(BM_PlannerStart)->Unit(benchmark::kMillisecond);

void BM_PlannerStartTroop(benchmark::State& state)
{
    RunPlanner(state, true);
}
BENCHMARK(BM_PlannerStartTroop)->Unit(benchmark::kMillisecond);

void BM_DetourFindPath(benchmark::State& state)
{
    SFixture& f = Fixture();
    size_t answered = 0;
    for (auto _ : state)
        for (const SPair& pair : f.pairs)
            answered += f.DetourRoute(pair, nullptr) ? 1 : 0;
    SetPerQuery(state, f.pairs.size());
    // Successes per pass. As the same pairs are repeated, 9,000 successes over 10 iterations give
    // 900, which should equal the number of kept pairs.
    state.counters["answered"] = static_cast<double>(answered) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DetourFindPath)->Unit(benchmark::kMillisecond);

// The strings have to match the registered benchmark names, and the second call is made only if
// the first returns true.
const bool g_bGoals = bench::AddRatioGoal("BM_PlannerStart", "BM_DetourFindPath", 1.0) &&
                      bench::AddRatioReport("BM_PlannerStartTroop", "BM_DetourFindPath");
} // namespace

// The battle AI's graph built over 300 sectors (a 20 x 15 grid of squares linked to their neighbours, some
// links across), beside a plain Dijkstra search from every node over the same links on index arrays.
#include "GoalReport.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/player/AIContext.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/BattleZones.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <queue>
#include <vector>

namespace
{
constexpr uint32_t kColumns = 20;
constexpr uint32_t kRows = 15;
// The 20 x 15 cells cover 70000 by 52500, which fits inside the 75000 square of the navigation map
// built below.
constexpr float kCell = 3500.0f;

// Lays the sectors out row by row with ids from 1000 to 1299. The id less 1000 is therefore the
// index in the returned vector, which the plain search depends on.
std::vector<game::SBattleZone> Sectors()
{
    std::vector<game::SBattleZone> sectors;
    for (uint32_t r = 0; r < kRows; ++r)
        for (uint32_t c = 0; c < kColumns; ++c)
        {
            game::SBattleZone zone;
            zone.m_second = 1000 + r * kColumns + c;
            const float x = kCell * static_cast<float>(c);
            const float z = kCell * static_cast<float>(r);
            zone.m_polygon = {{x, z}, {x + kCell, z}, {x + kCell, z + kCell}, {x, z + kCell}};
            zone.m_centre.pos = {x + kCell * 0.5f, z + kCell * 0.5f};
            // Adds a link by column and row offset and drops one that would leave the grid. Sector
            // 1000, in the corner, ends up with 1001, 1020 and the diagonal 1021.
            const auto link = [&](int dc, int dr)
            {
                const int nc = static_cast<int>(c) + dc;
                const int nr = static_cast<int>(r) + dr;
                if (nc >= 0 && nr >= 0 && nc < static_cast<int>(kColumns) && nr < static_cast<int>(kRows))
                    zone.m_ids.push_back(1000 + static_cast<uint32_t>(nr) * kColumns + static_cast<uint32_t>(nc));
            };
            link(1, 0);
            link(-1, 0);
            link(0, 1);
            link(0, -1);
            // One cell in three also gets a diagonal. It goes one way only: 1000 links to 1021,
            // but 1021 has no link back, while the straight links exist in both directions because
            // each neighbour adds its own.
            if ((r + c) % 3 == 0)
                link(1, 1);
            sectors.push_back(std::move(zone));
        }
    return sectors;
}

void BM_AIGraphBuild(benchmark::State& state)
{
    const std::vector<game::SBattleZone> sectors = Sectors();
    game::CNavMap map;
    map.BuildRectangle(75000.0f, 75000.0f);
    game::SAI_Context context;
    context.navMap = &map;
    // The current context is global state that points at a local object here, so it is set before
    // the first build and cleared before the function returns; otherwise it would be left pointing
    // at a dead object.
    game::SetCurrentAIContext(&context);
    game::CAI_Graph graph;
    for (auto _ : state)
    {
        graph.Build(sectors);
        benchmark::DoNotOptimize(graph.m_maximaDistanciaEntreNodos);
    }
    game::ClearCurrentAIContext();
    state.counters["nodes"] = static_cast<double>(graph.m_nodos.size());
}
BENCHMARK(BM_AIGraphBuild)->Unit(benchmark::kMicrosecond);

void BM_PlainDijkstraEveryNode(benchmark::State& state)
{
    const std::vector<game::SBattleZone> sectors = Sectors();
    const size_t n = sectors.size();
    // The links of node i occupy the places first[i] up to, but not including, first[i + 1] in
    // both arrays. Node 0 has three links, so first[1] is 3. All this is prepared outside the
    // timed loop.
    std::vector<size_t> first(n + 1, 0);
    std::vector<size_t> to;
    std::vector<float> weight;
    for (size_t i = 0; i < n; ++i)
    {
        for (const uint32_t id : sectors[i].m_ids)
        {
            const size_t j = id - 1000;
            const float dx = sectors[j].m_centre.pos.x - sectors[i].m_centre.pos.x;
            const float dz = sectors[j].m_centre.pos.y - sectors[i].m_centre.pos.y;
            to.push_back(j);
            // A link costs the straight distance between the centres: 3500 to a side neighbour,
            // about 4950 across a diagonal.
            weight.push_back(std::sqrt(dx * dx + dz * dz));
        }
        first[i + 1] = to.size();
    }
    std::vector<float> dist(n);
    for (auto _ : state)
    {
        float longest = 0.0f;
        for (size_t s = 0; s < n; ++s)
        {
            std::fill(dist.begin(), dist.end(), 3.4028235e38f);
            using Entry = std::pair<float, size_t>;
            // std::greater turns the queue into one that gives the nearest entry first; the
            // default order would give the farthest.
            std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
            dist[s] = 0.0f;
            open.emplace(0.0f, s);
            while (!open.empty())
            {
                const auto [d, u] = open.top();
                open.pop();
                // The queue cannot lower an entry in place, so a node is queued again whenever a
                // shorter way to it is found. An entry longer than the known distance is outdated
                // and is skipped.
                if (d > dist[u])
                    continue;
                for (size_t k = first[u]; k < first[u + 1]; ++k)
                    if (d + weight[k] < dist[to[k]])
                    {
                        dist[to[k]] = d + weight[k];
                        open.emplace(dist[to[k]], to[k]);
                    }
            }
            // The straight links connect the whole grid, so every distance is finite by now and
            // the starting value cannot pass for the longest path. Using all the distances also
            // keeps the searches from being optimised away.
            for (const float d : dist)
                longest = std::max(longest, d);
        }
        benchmark::DoNotOptimize(longest);
    }
}
BENCHMARK(BM_PlainDijkstraEveryNode)->Unit(benchmark::kMicrosecond);

// Registered while statics are initialised, before main runs. The names must match the case
// functions exactly, since the report looks the times up by name. If the plain search takes 2 ms,
// the build may take 3 ms.
const bool kGoal = bench::AddRatioGoal("BM_AIGraphBuild", "BM_PlainDijkstraEveryNode", 1.5);
} // namespace

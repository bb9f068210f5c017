// The navigation map's grid lookup beside a plain scan of every sector polygon, on a generated map of 5,000
// sectors with rivers and blocked groups; and the straight-line walk, per segment.
#include "BattleWriter.h"
#include "GoalReport.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/files/ByteStream.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace game;

namespace
{
/// 100 x 50 jittered cells of 1,500 units: a deep river and a shallow one running north to south, a road
/// across, woods, and a blocked two-by-two group every few cells.
SNavGridDesc MapGrid()
{
    SNavGridDesc grid;
    grid.columns = 100;
    grid.rows = 50;
    grid.cell = 1500.0f;
    grid.jitter = 0.2f;
    grid.seed = 11;
    grid.cells.resize(size_t{grid.columns} * grid.rows);
    for (uint32_t row = 0; row < grid.rows; ++row)
        for (uint32_t column = 0; column < grid.columns; ++column)
        {
            SNavGridKind& kind = grid.cells[row * grid.columns + column];
            // For a given row exactly one column in every eleven matches, because 7 and 11 share
            // no factor. Row 0 gives columns 0, 11 and 22, and row 1 starts at column 9 (63 + 3 =
            // 66). The assignments below overwrite this one, so their order decides which terrain
            // a cell ends up with.
            kind.terrain = (column * 7 + row * 3) % 11 == 0 ? TT_BOSQUE : TT_ZONA_VERDE;
            if (column == 30 || column == 31)
                kind.terrain = TT_RIO_PROFUNDO;
            if (column == 70)
                kind.terrain = TT_RIO_POCO_PROFUNDO;
            // Coming after both rivers, the road replaces their cells in row 25 and so forms a
            // crossing.
            if (row == 25)
                kind.terrain = TT_CAMINO;
            // Columns 4, 5, 13, 14 and so on meet rows 2, 3, 9, 10 and so on. Column 31 leaves a
            // remainder of 4, so parts of the deep river's second column become blocked cells as
            // well.
            if (column % 9 >= 4 && column % 9 <= 5 && row % 7 >= 2 && row % 7 <= 3 && row != 25)
            {
                kind.terrain = TT_OBSTACULO;
                kind.walkable = false;
            }
        }
    return grid;
}

struct SMapFixture
{
    CNavMap map;
    std::vector<TVector2> points;

    SMapFixture()
    {
        // The writer and BuildFromStream are given the same 160, and the two must be changed
        // together.
        const std::vector<uint8_t> contents = WriteNavChunkContents(BuildNavGrid(MapGrid()), 160);
        auto* stream = new CByteStream(contents.data(), contents.size());
        map.BuildFromStream(stream, 160);
        stream->Release();
        uint32_t state = 12345;
        auto next = [&state](float low, float high)
        {
            // The arithmetic wraps at 32 bits. Dropping the low 8 bits leaves 24, which a float
            // holds exactly, and dividing by 16,777,216 (2 to the 24th) gives a fraction below
            // one. The fixed starting state repeats the same points on each run.
            state = state * 1664525u + 1013904223u;
            return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
        };
        for (int i = 0; i < 10000; ++i)
            points.push_back({next(map.GetMinX(), map.GetMaxX()), next(map.GetMinZ(), map.GetMaxZ())});
    }
};

SMapFixture& Fixture()
{
    // Built on the first call and kept, so the benchmarks share one map and one set of points.
    // Callers fetch it before their timed loop, which keeps the building out of the measurement.
    static SMapFixture fixture;
    return fixture;
}

void BM_FindSectorAt(benchmark::State& state)
{
    SMapFixture& f = Fixture();
    for (auto _ : state)
        for (const TVector2& p : f.points)
            benchmark::DoNotOptimize(f.map.FindSectorAt(p));
    // One iteration looks up the whole set of 10,000 points, so the item count is what turns the
    // batch time into a rate per point.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.points.size()));
}
BENCHMARK(BM_FindSectorAt)->Unit(benchmark::kMicrosecond);

void BM_Locate(benchmark::State& state)
{
    SMapFixture& f = Fixture();
    for (auto _ : state)
        for (const TVector2& p : f.points)
            benchmark::DoNotOptimize(f.map.Locate(p, MASK_INFANTRY_CAVALRY));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.points.size()));
}
BENCHMARK(BM_Locate)->Unit(benchmark::kMicrosecond);

/// Every sector's polygon tested in order until one holds the point.
void BM_ScanEverySector(benchmark::State& state)
{
    SMapFixture& f = Fixture();
    for (auto _ : state)
        for (const TVector2& p : f.points)
        {
            // Stays null for a point that no sector holds, and such a point costs a test of the
            // entire list.
            const TSector* found = nullptr;
            for (const TSector& sector : f.map.GetSectors())
                if (sector.Contains(p))
                {
                    found = &sector;
                    break;
                }
            benchmark::DoNotOptimize(found);
        }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.points.size()));
}
BENCHMARK(BM_ScanEverySector)->Unit(benchmark::kMillisecond);

/// 2,000 segments of up to 20,000 units between random located points; the time is per segment.
void BM_IsLineWalkable(benchmark::State& state)
{
    SMapFixture& f = Fixture();
    std::vector<std::pair<TPosMundo, TPosMundo>> segments;
    // Each point belongs to at most one segment. The 10,000 points offer 5,000 candidates, and the
    // loop stops once 2,000 have been kept.
    for (size_t i = 0; segments.size() < 2000 && i + 1 < f.points.size(); i += 2)
    {
        TVector2 to = f.points[i + 1];
        const TVector2 d = to - f.points[i];
        const float length = std::sqrt(Dot(d, d));
        // Shortens the segment along its own direction: a length of 40,000 scales d by 0.5.
        if (length > 20000.0f)
            to = f.points[i] + d * (20000.0f / length);
        TPosMundo a{f.points[i], nullptr}, b{to, nullptr};
        f.map.LocateSector(a);
        f.map.LocateSector(b);
        // Endpoints without a sector are dropped here, before timing, so the timed walks start and
        // end in known sectors.
        if (a.sec != nullptr && b.sec != nullptr)
            segments.emplace_back(a, b);
    }
    size_t walkable = 0;
    for (auto _ : state)
        for (const auto& [from, to] : segments)
            walkable += f.map.IsLineWalkable(from, to, MASK_INFANTRY_CAVALRY) ? 1 : 0;
    benchmark::DoNotOptimize(walkable);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(segments.size()));
    // The rate is segments per second and kInvert turns it into seconds per segment: 20,000
    // segments in 0.02 s are 1,000,000 a second, shown as one microsecond.
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(segments.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IsLineWalkable)->Unit(benchmark::kMicrosecond);

// Initialising this constant makes the registrations before main runs. The strings repeat the
// benchmark function names, so renaming a function means changing them here too.
const bool g_bGoals = bench::AddRatioGoal("BM_FindSectorAt", "BM_ScanEverySector", 0.05) &&
                      bench::AddRatioReport("BM_Locate", "BM_ScanEverySector");
} // namespace

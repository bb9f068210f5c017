// Reading a battlefield's data from memory: a generated battle map section of 5,000 sectors with areas and
// zones, and a map-object chunk of 200 objects (scenery and two-module buildings), beside copying the same
// bytes; and the height grid's line of sight per segment on a 256 x 256 grid.
#include "BattleWriter.h"
#include "GoalReport.h"
#include "ScenarioWriter.h"
#include "battle/map/BattleMapData.h"
#include "battle/map/ObjetosMapa.h"
#include "core/files/ByteCursor.h"
#include "core/strings/StrHandle.h"
#include "render/terrain/GrxTerrain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace game;

namespace
{
// One sequence serves both the battlefield's objects and the line-of-sight segments, so the values
// a benchmark draws depend on what ran before it. Building the battlefield takes 400 draws, two
// for each of its 200 objects.
uint32_t g_seed = 2024;

// The product wraps modulo 2^32. The top 24 bits are kept and divided by 2^24, which a float holds
// exactly, so the result lies in [0, 1): the largest is 16777215 / 16777216 and never rounds up to
// 1.
float NextShare()
{
    g_seed = g_seed * 1664525u + 1013904223u;
    return static_cast<float>(g_seed >> 8) / 16777216.0f;
}

SBuildingDesc Building(uint32_t index)
{
    SBuildingDesc building;
    building.name = "Edificio" + std::to_string(index);
    for (int i = 0; i < 6; ++i)
        building.lists[0].push_back({100.0f * static_cast<float>(i), 0, 0, 0, 0});
    building.access = {{-500.0f, 0, 0, 0, 0}, {900.0f, 0, 0, 0, 0}};
    for (uint32_t m = 0; m < 2; ++m)
    {
        SModuleDesc module;
        module.name = m == 0 ? "Torre" : "Muro";
        // The modules get start 0 and start 3 with a count of 3 each, which together match the six
        // entries put in lists[0] above.
        module.start = 3 * m;
        module.count = 3;
        module.waiting[0] = {{-10.0f, 0, 0, 0, 0}};
        // The highest index passed in is 199, giving 199 and 200, well below the 5,000 sectors of
        // the grid.
        module.groups[0].sectors = {index, index + 1};
        building.modules.push_back(module);
    }
    return building;
}

struct SBattlefieldBytes
{
    // Both the writers and the loaders are given this value, so the bytes are read back under the
    // version they were written for.
    uint32_t version = 186;
    std::vector<uint8_t> section;
    std::vector<uint8_t> objects;

    SBattlefieldBytes()
    {
        SNavGridDesc grid;
        grid.columns = 100;
        grid.rows = 50;
        grid.cell = 1500.0f;
        grid.jitter = 0.2f;
        // 100 x 50 gives the 5,000 cells. At 1500 units each they span 150,000 by 75,000, the same
        // extents over which the objects are scattered below.
        grid.cells.resize(size_t{grid.columns} * grid.rows);
        SBattleMapDesc map;
        map.name = "Banco";
        map.cellsX = 600;
        map.cellsZ = 300;
        map.navigation = BuildNavGrid(grid);
        for (uint32_t i = 0; i < 10; ++i)
        {
            SAreaDesc area;
            area.name = "Area" + std::to_string(i);
            area.centre = {1000.0f * static_cast<float>(i), 0, 5000.0f};
            // Bit 0 is set in each area; even ones add 4 and odd ones 8, so the masks alternate
            // between 5 and 9.
            area.sideMask = 1u | (i % 2 == 0 ? 4u : 8u);
            area.countDepth = 2;
            area.countWidth = 3;
            map.areas.push_back(area);
            map.zones.push_back(
                {"Zona" + std::to_string(i), 1, 0, {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}});
        }
        map.objectives = SObjectivesDesc{{{{1, 100, ""}}}, {{{1, 100, ""}}}, 30.0f, 1.0f};
        section = WriteBattleMapChunks(map, version);
        CByteWriter end;
        // BeginChunk's result goes straight into EndChunk, so the closing chunk has no contents.
        // It has to be appended after the map's own chunks.
        end.EndChunk(end.BeginChunk(kBattleMapEndChunk));
        AppendBytes(section, end.m_v);

        SMapObjectsDesc scene;
        scene.models.push_back({0, "Arbol.V3D", {}});
        SModelDesc farm{1, "Granja.V3D", {}};
        for (int m = 0; m < 2; ++m)
        {
            SSubModelDesc sub{{"Ruina.V3D"}, true, {}};
            SPickShapeDesc shape;
            shape.vertices = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}};
            // Four triangles over the four vertices: a closed tetrahedron.
            shape.indices = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
            sub.shapes.push_back(shape);
            farm.subModels.push_back(sub);
        }
        // The order of the models matters: the tree is 0 and the farm 1, because an object's kind
        // doubles as its model number below.
        scene.models.push_back(farm);
        for (uint32_t i = 0; i < 200; ++i)
        {
            SMapObjectDesc object;
            // Each fourth object is a building: i = 3, 7, ... 199, so 50 buildings among 150
            // pieces of scenery.
            object.kind = i % 4 == 3 ? 1 : 0;
            object.model = object.kind;
            object.flags = object.kind == 1 ? 0x6 : 0;
            object.transform[12] = NextShare() * 150000.0f;
            object.transform[14] = NextShare() * 75000.0f;
            if (object.kind == 1)
                object.building = Building(i);
            scene.objects.push_back(object);
        }
        objects = WriteMapObjectsContents(scene, version);
    }
};

// Built on the first call and kept. Both benchmarks call this before their timed loop, so
// generation is not measured and the two work on identical bytes.
SBattlefieldBytes& Bytes()
{
    static SBattlefieldBytes bytes;
    return bytes;
}

void BM_LoadBattlefield(benchmark::State& state)
{
    SBattlefieldBytes& b = Bytes();
    // The table is set up before the first load and shut down after the loop, when the objects of
    // the last iteration have already been destroyed, also when an error breaks out.
    StrHandleTableInit();
    for (auto _ : state)
    {
        // Made anew in each iteration, so construction and destruction are part of the time. It is
        // declared before the map data, which receives its address, and is therefore destroyed
        // after it.
        svcObjetosMapa objects(nullptr, nullptr, nullptr);
        CByteCursor objectsCursor(b.objects.data(), b.objects.size());
        bool ok = objects.LoadChunk(objectsCursor, "Models/", b.version);
        CBattleMapData data(&objects, nullptr, nullptr);
        CByteCursor sectionCursor(b.section.data(), b.section.size());
        // The load stands to the left of &&, so the section is read even when the objects have
        // failed.
        ok = data.LoadBattleMapSection(sectionCursor, b.version) && ok;
        if (!ok)
        {
            state.SkipWithError("the generated battlefield does not load");
            break;
        }
        benchmark::DoNotOptimize(data.GetNavMap());
    }
    StrHandleTableShutdown();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(b.section.size() + b.objects.size()));
}
BENCHMARK(BM_LoadBattlefield)->Unit(benchmark::kMicrosecond);

/// The same bytes copied into fresh storage, as a reader that only copies would.
void BM_CopyBattlefieldBytes(benchmark::State& state)
{
    SBattlefieldBytes& b = Bytes();
    for (auto _ : state)
    {
        // New vectors in each iteration, so allocating and freeing count along with the copying.
        std::vector<uint8_t> section(b.section), objects(b.objects);
        benchmark::DoNotOptimize(section.data());
        benchmark::DoNotOptimize(objects.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(b.section.size() + b.objects.size()));
}
BENCHMARK(BM_CopyBattlefieldBytes)->Unit(benchmark::kMicrosecond);

/// 1,000 segments between random points of a 256 x 256 grid of rolling hills, 20 units above the ground at
/// both ends; the time is per segment.
void BM_LineOfSight(benchmark::State& state)
{
    auto* grid = new CGrxHeightGrid;
    grid->Resize(256, 256);
    float* heights = grid->GetHeightsForWriting();
    // Sine times cosine keeps the heights within -40 to 40. Segments run level at 60, so they stay
    // at least 20 above the highest crest along their whole length.
    for (uint32_t j = 0; j < 256; ++j)
        for (uint32_t i = 0; i < 256; ++i)
            heights[j * 256 + i] =
                40.0f * std::sin(static_cast<float>(i) * 0.07f) * std::cos(static_cast<float>(j) * 0.05f);
    std::vector<std::pair<TVector3, TVector3>> segments;
    for (int s = 0; s < 1000; ++s)
    {
        // Scaling by 254 keeps the coordinates short of 255, the last sample index in each
        // direction.
        const float x0 = NextShare() * 254.0f, z0 = NextShare() * 254.0f;
        const float x1 = NextShare() * 254.0f, z1 = NextShare() * 254.0f;
        segments.push_back({{x0, 60.0f, z0}, {x1, 60.0f, z1}});
    }
    size_t visible = 0;
    for (auto _ : state)
        for (const auto& segment : segments)
        {
            TVector3 hit{};
            visible += grid->LineOfSight(segment.first, segment.second, &hit) ? 1 : 0;
            benchmark::DoNotOptimize(hit);
        }
    benchmark::DoNotOptimize(visible);
    grid->Release();
    // Rate and invert together turn the count into seconds per segment: 10 iterations of 1,000
    // segments in 1 ms give 100 ns.
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(segments.size()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(segments.size()));
}
BENCHMARK(BM_LineOfSight)->Unit(benchmark::kMicrosecond);

// Tracked, not judged: loading builds the sectors, the height grid and the map objects the bytes describe.
const bool g_bGoals = bench::AddRatioReport("BM_LoadBattlefield", "BM_CopyBattlefieldBytes");
} // namespace

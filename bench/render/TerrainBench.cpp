// Ground-height queries at random points of a 1024 x 1024 terrain beside a plain bilinear sample of the same
// grid, and one frame's cull of 10,000 terrain cells through the spatial tree beside a frustum test of each.
#include "NullDeviceScope.h"
#include "core/files/ByteStream.h"
#include "render/scene/GrxCamera.h"
#include "render/terrain/GrxTerrain.h"
#include "TerrainWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
// Two pairs of benchmarks share the terrain builder and the rolling height function. The height
// pair asks for the same million points, once from the terrain object and once from the raw height
// array. The culling pair uses a smaller terrain with one cell per leaf and the same camera
// placement, once through Prepare() and once over a flat list of leaf boxes. Terrains are made
// before the timed loop and released while the null device still exists.
constexpr uint32_t kGrid = 1024;
constexpr float kCell = 10.0f;
constexpr size_t kPoints = 1000000;

std::vector<float> RollingHeights(uint32_t size)
{
    // Widened before multiplying, so that the product is not limited to 32 bits. Heights are
    // stored row by row with x running fastest, the layout PlainBilinear() indexes.
    std::vector<float> heights(static_cast<size_t>(size) * size);
    for (uint32_t j = 0; j < size; ++j)
        for (uint32_t i = 0; i < size; ++i)
            heights[static_cast<size_t>(j) * size + i] =
                20.0f * std::sin(0.05f * static_cast<float>(i)) * std::cos(0.03f * static_cast<float>(j));
    return heights;
}

/// A terrain read from its written block with its height grid set; null when either cannot be read.
CGrxTerrain* MakeTerrain(uint32_t size, const std::vector<float>& heights, uint32_t leafCells)
{
    const std::vector<uint8_t> block =
        WriteTerrainBlock(BuildGridTerrain(size, size, kCell, heights, leafCells));
    const std::vector<uint8_t> grid = WriteHeightGrid(size, size, heights);
    CGrxTerrain* terrain = CGrxTerrain::Create();
    auto* stream = new CByteStream(block.data(), block.size());
    auto* gridStream = new CByteStream(grid.data(), grid.size());
    auto* heightGrid = new CGrxHeightGrid;
    // The steps run left to right and stop at the first failure, so a grid that did not load is
    // never handed to the terrain.
    const bool ok =
        terrain->Read(stream, "") && heightGrid->Load(gridStream) && terrain->SetHeightGrid(heightGrid);
    // The local references are dropped on success and failure alike; only the terrain's release
    // depends on the outcome.
    heightGrid->Release();
    gridStream->Release();
    stream->Release();
    if (!ok)
    {
        terrain->Release();
        return nullptr;
    }
    return terrain;
}

/// Points spread over the grid and a little past its edges, from a fixed linear congruential sequence.
std::vector<TVector2> RandomPoints()
{
    std::vector<TVector2> points(kPoints);
    uint32_t state = 12345;
    auto next = [&state]()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, and dividing by 2 to the 24th gives a value from 0
        // up to but not including 1. The fixed seed makes both height benchmarks use the same
        // points.
        return static_cast<float>(state >> 8) / 16777216.0f;
    };
    const float span = static_cast<float>(kGrid) * kCell * 1.05f;
    // The span is 10,752, shifted back by 268.8, so coordinates run from -268.8 to about 10,483
    // while the grid ends at 10,230. The first x comes out near -49.4, before the grid's edge.
    for (TVector2& p : points)
        p = {next() * span - 0.025f * span, next() * span - 0.025f * span};
    return points;
}

/// The textbook sample: clamp into the grid, then blend the four corners along x and z.
float PlainBilinear(const std::vector<float>& heights, float x, float z)
{
    // Stopping just short of 1023 keeps the cell index at 1022 or less, so the reads of the next
    // column and next row below stay inside the array.
    const float fx = std::fmin(std::fmax(x / kCell, 0.0f), static_cast<float>(kGrid - 1) - 0.001f);
    const float fz = std::fmin(std::fmax(z / kCell, 0.0f), static_cast<float>(kGrid - 1) - 0.001f);
    const auto ix = static_cast<uint32_t>(fx), iz = static_cast<uint32_t>(fz);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    // With x = 25 and z = 10, fx is 2.5 and fz is 1: row points at column 2 of row 1, tx is 0.5
    // and tz is 0, so the result is the mean of row[0] and row[1].
    const float* row = &heights[static_cast<size_t>(iz) * kGrid + ix];
    const float a = row[0] + (row[1] - row[0]) * tx;
    const float b = row[kGrid] + (row[kGrid + 1] - row[kGrid]) * tx;
    return a + (b - a) * tz;
}

void BM_TerrainGetHeight(benchmark::State& state)
{
    CNullDeviceScope device;
    CGrxTerrain* terrain = MakeTerrain(kGrid, RollingHeights(kGrid), 32);
    if (terrain == nullptr)
    {
        state.SkipWithError("the terrain could not be read");
        return;
    }
    const std::vector<TVector2> points = RandomPoints();
    for (auto _ : state)
        for (const TVector2& p : points)
            benchmark::DoNotOptimize(terrain->GetHeight(p.x, p.y));
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPoints),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    terrain->Release();
}
BENCHMARK(BM_TerrainGetHeight)->Unit(benchmark::kMillisecond);

void BM_PlainBilinearSample(benchmark::State& state)
{
    const std::vector<float> heights = RollingHeights(kGrid);
    const std::vector<TVector2> points = RandomPoints();
    for (auto _ : state)
        for (const TVector2& p : points)
            benchmark::DoNotOptimize(PlainBilinear(heights, p.x, p.y));
    state.counters["ns_per_call"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kPoints),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainBilinearSample)->Unit(benchmark::kMillisecond);

constexpr uint32_t kCullGrid = 101; // 100 x 100 cells, one leaf each: 10,000 leaves

void LookOver(CGrxFreeCamera& camera)
{
    camera.SetViewport({0, 0, 1024, 768, 0.0f, 1.0f});
    // The terrain is 1,000 units on a side, so this far distance leaves part of it out of view.
    // Both culling benchmarks must use this setup for their visible counts to be comparable.
    camera.SetFar(400.0f);
    camera.SetPosition({500.0f, 40.0f, 100.0f});
    camera.SetAngles({0.3f, 0.4f, 0.0f});
}

void BM_CullThroughTree(benchmark::State& state)
{
    CNullDeviceScope device;
    CGrxTerrain* terrain = MakeTerrain(kCullGrid, RollingHeights(kCullGrid), 1);
    if (terrain == nullptr)
    {
        state.SkipWithError("the terrain could not be read");
        return;
    }
    auto* camera = new CGrxFreeCamera;
    LookOver(*camera);
    // Prepare() takes no camera argument, so the camera is made current through the stack before
    // the loop.
    camera->Push();
    size_t visible = 0;
    for (auto _ : state)
    {
        terrain->Prepare();
        visible = terrain->GetVisibleCells().GetPairs().size();
    }
    state.counters["visible"] = static_cast<double>(visible);
    // Empties the stack before the camera's own reference is released, so that no entry outlasts
    // this use of it.
    ClearCameraStack();
    camera->Release();
    terrain->Release();
}
BENCHMARK(BM_CullThroughTree)->Unit(benchmark::kMicrosecond);

// Walks depth first and copies the box of each node without children. The node must not be null; a
// root without children yields its own box.
void CollectLeaves(const CGrxSpatialNode* node, std::vector<CAABB>& out)
{
    if (node->m_vChildren.empty())
        out.push_back(node->m_box);
    for (const auto& child : node->m_vChildren)
        CollectLeaves(child.get(), out);
}

void BM_CullEveryCell(benchmark::State& state)
{
    CNullDeviceScope device;
    CGrxTerrain* terrain = MakeTerrain(kCullGrid, RollingHeights(kCullGrid), 1);
    if (terrain == nullptr)
    {
        state.SkipWithError("the terrain could not be read");
        return;
    }
    std::vector<CAABB> leaves;
    CollectLeaves(terrain->GetTree(), leaves);
    CGrxFreeCamera camera;
    LookOver(camera);
    std::vector<uint32_t> visible;
    for (auto _ : state)
    {
        // Keeps the vector's capacity, so once it has grown, later iterations add no allocation
        // cost to the tests.
        visible.clear();
        const Frustum& frustum = *camera.GetFrustum();
        // Boxes that are only partly inside count as visible, since just kFrustumOutside is
        // rejected.
        for (uint32_t i = 0; i < leaves.size(); ++i)
            if (frustum.ClassifyAABB(leaves[i]) != kFrustumOutside)
                visible.push_back(i);
        benchmark::DoNotOptimize(visible.data());
    }
    state.counters["visible"] = static_cast<double>(visible.size());
    terrain->Release();
}
BENCHMARK(BM_CullEveryCell)->Unit(benchmark::kMicrosecond);
} // namespace

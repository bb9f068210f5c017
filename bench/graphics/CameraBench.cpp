// The game camera's Normal-mode frame with ground following (121 ground samples) beside 121 plain
// height-field reads of the same terrain.
#include "GoalReport.h"
#include "NullRenderer.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/GrxCamera.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/scene/GrxCamera.h"
#include "render/terrain/GrxTerrain.h"
#include "support/FakeGround.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kGrid = 256;
constexpr float kCell = 40.0f;

/// The renderer on the null device, rolling ground with a raised deck, and a camera gliding over it.
struct SCameraScene
{
    SCameraScene()
    {
        StrHandleTableInit();
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "\\");
        StartNullRenderer();
        std::vector<float> heights(static_cast<size_t>(kGrid) * kGrid);
        for (uint32_t j = 0; j < kGrid; ++j)
            for (uint32_t i = 0; i < kGrid; ++i)
                heights[static_cast<size_t>(j) * kGrid + i] =
                    80.0f * std::sin(0.07f * static_cast<float>(i)) * std::cos(0.05f * static_cast<float>(j));
        if (!ground.Build(kGrid, kGrid, kCell, heights))
            std::fprintf(stderr, "the terrain could not be built\n");
        ground.SetRaised({4000.0f, 4000.0f, 4400.0f, 4200.0f, 150.0f});
        node = new CGrxFreeCamera;
        camera.Init(node);
        camera.SetFreeCamera(false);
        camera.SetGroundSource(&ground);
        game::IGrxCamera::SData& data = camera.GetDataForWriting();
        data.bUseTerrain = true;
        data.fHeight = 900.0f;
        data.fTargetPitchSpeed = 0.001f;
        data.limits = {0.0f, 0.0f, 0.0f, kGrid * kCell, 0.0f, kGrid * kCell};
        data.bUseLimits = true;
        node->SetPosition({2000.0f, 1000.0f, 2000.0f});
        node->SetAngles({0.6f, 0.3f, 0.0f});
        camera.SetMoveDirection({0.3f, 0.0f, 1.0f});
        camera.SetRotateDirection({0.0f, 0.2f, 0.0f});
    }

    ~SCameraScene()
    {
        camera.ReleaseResources();
        node->Release();
        ShutdownRenderer();
        StrHandleTableShutdown();
    }

    CFakeGround ground;
    CGrxFreeCamera* node = nullptr;
    game::IGrxCamera camera;
};

void BM_UpdateNormal(benchmark::State& state)
{
    SCameraScene scene;
    for (auto _ : state)
    {
        scene.camera.UpdateNormal(16.0f);
        benchmark::DoNotOptimize(scene.camera.GetData().inertia.mov);
    }
}

void BM_HeightFieldReads(benchmark::State& state)
{
    SCameraScene scene;
    const CGrxTerrain* pTerrain = scene.ground.GetTerrain();
    float x = 2000.0f;
    for (auto _ : state)
    {
        float highest = -1e30f;
        for (int row = -5; row <= 5; ++row)
            for (int column = -5; column <= 5; ++column)
                highest = std::fmax(highest, pTerrain->GetHeight(x + static_cast<float>(column) * 110.0f,
                                                                 2000.0f + static_cast<float>(row) * 110.0f));
        benchmark::DoNotOptimize(highest);
        x = x < 8000.0f ? x + 1.0f : 2000.0f;
    }
}

// A camera frame samples 121 points, a quarter of them through the costlier ground query; the rest is a few
// rebuilds of the camera node's matrices. It should cost a small multiple of the bare reads.
const bool g_bGoal = bench::AddRatioGoal("BM_UpdateNormal", "BM_HeightFieldReads", 5.0);
} // namespace

BENCHMARK(BM_UpdateNormal);
BENCHMARK(BM_HeightFieldReads);

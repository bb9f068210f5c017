// The scene manager's frame over 5,000 soldiers' models: in 40 troop groups (half of them behind the camera)
// that cull their soldiers with one sphere, beside the same models as 5,000 drawables each culled on its own.
#include "GoalReport.h"
#include "NullRenderer.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxTroopGroup.h"
#include "graphics/scene/ModelCache.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/RenderQueue.h"
#include "render/Renderer.h"
#include "render/scene/GrxCamera.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
constexpr int kGroups = 40;
constexpr int kPerGroup = 125;

/// The renderer on the null device, a camera looking along +z, and the scene with 5,000 unit models.
struct SSoldierScene
{
    explicit SSoldierScene(bool bGrouped)
    {
        StrHandleTableInit();
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "\\");
        StartNullRenderer();
        camera = new CGrxFreeCamera;
        camera->SetPosition({0.0f, 50.0f, 0.0f});
        camera->SetFar(20000.0f);
        camera->Push();
        game::RegisterBaseKinds();
        scene.Init();
        const StrHandle model("Models\\Soldado.V3D");
        for (int g = 0; g < kGroups; ++g)
        {
            // Even groups stand in front of the camera, odd ones behind it.
            const float z = (g % 2 == 0 ? 1.0f : -1.0f) * (500.0f + 100.0f * static_cast<float>(g));
            const float x = static_cast<float>(g % 8) * 200.0f - 700.0f;
            game::CGrxTroopGroup* pGroup = nullptr;
            if (bGrouped)
            {
                pGroup = static_cast<game::CGrxTroopGroup*>(scene.CreateObject(game::kGrxTroopGroup));
                pGroup->SetCentre({x, 0.0f, z});
            }
            for (int i = 0; i < kPerGroup; ++i)
            {
                auto* pUnit = static_cast<game::CGrxUnitModel*>(scene.CreateObject(game::kGrxUnitModel));
                pUnit->Load(model, kCacheFreeWhenUnused);
                pUnit->SetPosition(
                    {x + static_cast<float>(i % 25) * 2.0f, 0.0f, z + static_cast<float>(i / 25) * 2.0f});
                if (pGroup != nullptr)
                    pUnit->JoinGroup(pGroup);
            }
        }
    }
    ~SSoldierScene()
    {
        scene.Shutdown();
        game::ResetKindCreators();
        ClearCameraStack();
        camera->Release();
        ShutdownRenderer();
        UnmountAll();
        StrHandleTableShutdown();
    }

    game::CGrxScene scene;
    CGrxFreeCamera* camera = nullptr;
};

void RunFrames(benchmark::State& state, bool bGrouped)
{
    SSoldierScene soldiers(bGrouped);
    for (auto _ : state)
    {
        GetRenderQueue().ClearItems();
        soldiers.scene.Update({0.5f, 16.0f, 16});
    }
}

void BM_TroopGroups(benchmark::State& state)
{
    RunFrames(state, true);
}

void BM_DrawableModels(benchmark::State& state)
{
    RunFrames(state, false);
}

// Half the troops are culled whole; the rest cost what the drawables cost.
const bool g_bGoal = bench::AddRatioGoal("BM_TroopGroups", "BM_DrawableModels", 1.0);
} // namespace

BENCHMARK(BM_TroopGroups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawableModels)->Unit(benchmark::kMillisecond);

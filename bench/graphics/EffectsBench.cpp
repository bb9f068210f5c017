// 1,000 instances of a preloaded effect created, updated and given back every frame, beside 1,000 static
// models of one cached model updated every frame; ns per object.
#include "NullRenderer.h"
#include "app/builtins/BattleEffects.h"
#include "core/files/FileSystem.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/particles/ParticleSystem.h"
#include "render/scene/GrxCamera.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kObjects = 1000;

/// The renderer on the null device, a camera, the scene manager and the sample's effect table.
struct SEffectsScene
{
    // Runs before the timed loop, so none of this setup is counted. The destructor takes the
    // pieces down from the scene back to the string table.
    SEffectsScene()
    {
        StrHandleTableInit();
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "\\");
        StartNullRenderer();
        camera = new CGrxFreeCamera;
        camera->SetPosition({0.0f, 10.0f, -100.0f});
        camera->Push();
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        game::RegisterEffectKind();
        // The effect table is loaded only when the scene started. A failure is only printed, and
        // the case goes on to its loop.
        if (!scene.Init() || !game::LoadEffectTable())
            std::fprintf(stderr, "the scene could not be started\n");
        game::PreloadEffects(game::GetEffectTable(), kEffectKindLand);
        // The same 16 ms step in integer and float form; change both together.
        timing.iFrameMs = 16;
        timing.fFrameMs = 16.0f;
    }
    ~SEffectsScene()
    {
        // Shut down by hand because the member's own destructor runs after this body, when the
        // renderer is already gone.
        scene.Shutdown();
        game::GetEffectTable().Clear();
        game::ResetKindCreators();
        ClearParticleList();
        SBFileCacheClear();
        ClearCameraStack();
        camera->Release();
        ShutdownRenderer();
        UnmountAll();
        StrHandleTableShutdown();
    }

    CGrxFreeCamera* camera = nullptr;
    game::CGrxScene scene;
    game::SGrxFrameTiming timing;
};

void Report(benchmark::State& state)
{
    // The rate is 1000 * 1e-9 * iterations / seconds, and kInvert turns it over into nanoseconds
    // per object. A frame of 50 us gives 1e-6 / 50e-6 = 0.02, shown as 50.
    state.counters["ns_per_object"] =
        benchmark::Counter(static_cast<double>(kObjects) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EffectsCreatedUpdatedReleased(benchmark::State& state)
{
    SEffectsScene setup;
    // Looked up once here, so the search by name stays out of the timing.
    const uint32_t index = static_cast<uint32_t>(FindBattleEffect("DisparoInfDePie1"));
    std::vector<game::CGrxParticles*> effects(kObjects);
    for (auto _ : state)
    {
        // Taken by reference, so each new pointer lands in the vector for the release loop below.
        for (game::CGrxParticles*& pEffect : effects)
            pEffect =
                game::CreateObjectFromDefinition(game::GetEffectTable(), index, kCacheFreeAtShutdown);
        setup.scene.Update(setup.timing);
        for (game::CGrxParticles* pEffect : effects)
            setup.scene.ReleaseObject(pEffect);
        // Inside the timed loop, so its cost counts towards the figure per object.
        ClearParticleList();
    }
    Report(state);
}

void BM_StaticModelsUpdated(benchmark::State& state)
{
    SEffectsScene setup;
    const StrHandle name("Models/Arbol.V3D");
    // Fills a grid of 50 columns and 20 rows, 3 units apart: i = 123 stands in column 23, row 2,
    // at (69, 0, 6).
    for (uint32_t i = 0; i < kObjects; ++i)
    {
        auto* pModel = static_cast<game::CGrxStaticModel*>(setup.scene.CreateObject(game::kGrxStaticModel));
        if (pModel == nullptr || !pModel->Load(name, kCacheFreeWhenUnused))
            std::fprintf(stderr, "the sample tree could not be loaded\n");
        else
            pModel->SetPosition({static_cast<float>(i % 50) * 3.0f, 0.0f, static_cast<float>(i / 50) * 3.0f});
    }
    for (auto _ : state)
        setup.scene.Update(setup.timing);
    Report(state);
}

BENCHMARK(BM_EffectsCreatedUpdatedReleased)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticModelsUpdated)->Unit(benchmark::kMicrosecond);
} // namespace

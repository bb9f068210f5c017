// The rain's update and draw with all 5,000 drops and 500 splashes alive on the null device, beside a plain
// loop that moves 5,000 points by their velocities; the ratio is printed after the run.
#include "GoalReport.h"
#include "NullRenderer.h"
#include "core/procs/UpdateRegistry.h"
#include "core/strings/StrHandle.h"
#include "graphics/weather/GrxLluvia.h"
#include "graphics/weather/WeatherDefs.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/Renderer.h"
#include "render/device/GrxDevice.h"
#include "render/scene/GrxCamera.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr float kFrameMs = 16.0f;

/// The renderer on the null device, a camera looking along +z and down, and a rain that keeps every drop and
/// splash alive.
struct SRainScene
{
    SRainScene()
    {
        StrHandleTableInit();
        UpdateRegistryCreate();
        StartNullRenderer();
        camera = new CGrxFreeCamera;
        camera->SetPosition({0.0f, 200.0f, 0.0f});
        camera->SetAngles({0.3f, 0.0f, 0.0f});
        camera->Push();
        game::TDefLluvia def;
        def.m_fUp = 400.0f;
        def.m_fNear = 10.0f;
        def.m_fFar = 400.0f;
        def.m_fDens = 1.0f;
        def.m_fInterp = 0.0f;
        def.m_fFallSpeed = 50.0f;
        def.m_fFallSpeedVar = 40.0f;
        def.m_fAngMax = 0.1f;
        def.m_vSize[0] = 1.0f;
        def.m_vSize[1] = 12.0f;
        def.m_fWindSpeed = 5.0f;
        def.m_bSplash = true;
        def.m_vSplashSize[0] = 20.0f;
        def.m_vSplashSize[1] = 20.0f;
        def.m_fSplashLife = 5000.0f;
        rain.SetParams(def);
        rain.SetEnabled(true);
        // Long enough for the box to fill from its top and the splashes to reach their limit: drops live
        // eight seconds on average, the slow ones far longer, so new ones wait for free slots.
        for (int i = 0; i < 1000; ++i)
            Frame();
    }
    ~SRainScene()
    {
        rain.SetEnabled(false);
        ClearCameraStack();
        camera->Release();
        ShutdownRenderer();
        UpdateRegistryDestroy();
        StrHandleTableShutdown();
    }

    void Frame()
    {
        rain.Update(kFrameMs);
        IGrxDevice* pDevice = GetGrxDevice();
        pDevice->BeginScene();
        rain.Draw();
        pDevice->EndScene();
    }

    CGrxFreeCamera* camera = nullptr;
    game::CGrxLluvia rain{nullptr, nullptr};
};

size_t AliveSplashes(const game::CGrxLluvia& rain)
{
    size_t n = 0;
    for (const game::CGrxLluvia::SSplash& splash : rain.GetSplashes())
        n += splash.bAlive ? 1 : 0;
    return n;
}

void BM_RainUpdateAndDraw(benchmark::State& state)
{
    SRainScene scene;
    for (auto _ : state)
        scene.Frame();
    const std::vector<game::CGrxLluvia::SDrop>& drops = scene.rain.GetDrops();
    state.counters["alive_drops"] =
        static_cast<double>(game::CGrxLluvia::kMaxDrops - scene.rain.GetFreeDropCount());
    state.counters["alive_splashes"] = static_cast<double>(AliveSplashes(scene.rain));
    state.counters["visible_drops"] = static_cast<double>(scene.rain.GetVisibleDropCount());
    state.counters["visible_splashes"] = static_cast<double>(scene.rain.GetVisibleSplashCount());
    benchmark::DoNotOptimize(drops.data());
}

void BM_PointsMovedByVelocity(benchmark::State& state)
{
    struct SPoint
    {
        float x, y, z, vx, vy, vz;
    };
    std::vector<SPoint> points(game::CGrxLluvia::kMaxDrops);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {static_cast<float>(i), 100.0f, 0.0f, 1.0f, -400.0f, 0.5f};
    const float s = kFrameMs * 0.001f;
    for (auto _ : state)
    {
        for (SPoint& p : points)
        {
            p.x += p.vx * s;
            p.y += p.vy * s;
            p.z += p.vz * s;
        }
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_RainUpdateAndDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointsMovedByVelocity)->Unit(benchmark::kMicrosecond);
const bool kReport = bench::AddRatioReport("BM_RainUpdateAndDraw", "BM_PointsMovedByVelocity");
} // namespace

// Frames per second of the sample's terrain-and-models scene through the renderer's frame passes at 1024x768,
// on the null and the OpenGL backends (the OpenGL case needs a display: run under xvfb-run for Mesa's
// software renderer), so the backend's own cost per frame can be read.
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/d3d9/gl/GlD3D9.h"
#include "platform/system/Headless.h"
#include "platform/window/Window.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "support/D3D9Window.h"

#include "GoalReport.h"
#include "support/SampleBattlefield.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
// Times whole engine frames, from the renderer's passes over a sample scene to the present, once
// for each backend. One object brings up string table, window backend, renderer and scene in that
// order, and notes how far it got so that its destructor can undo a partial start. The benchmark
// draws only when Ready() says the scene exists; otherwise it reports the stored error text.
// Start-up and scene building stay outside the timed loop.
constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;

/// The window, the renderer and the scene of one backend, taken down in reverse order.
class CEngineBench
{
public:
    explicit CEngineBench(const char* pszBackend)
    {
        StrHandleTableInit();
        platform::d3d9::SelectBackend(pszBackend);
        const bool bGl = std::string(pszBackend) == "opengl";
        if (!StartWindowBackendPatiently(bGl ? "sdl" : "headless"))
        {
            m_error = "no window backend";
            return;
        }
        m_bWindows = true;
        const platform::HWND hWnd =
            MakeDrawingWindow("EngineFrameBench", static_cast<int>(kWidth), static_cast<int>(kHeight));
        // The sample data joins the search paths before the renderer starts and the scene is
        // built.
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "/");
        SRendererRequest request;
        request.iWidth = static_cast<int32_t>(kWidth);
        request.iHeight = static_cast<int32_t>(kHeight);
        request.iBpp = 32;
        // The window test comes first, so Start is not called with a null window.
        if (hWnd == nullptr || !GetRendererService()->Start(kRenderDeviceDirect3D9, hWnd, request))
        {
            m_error = std::string("the renderer cannot start: ") + platform::d3d9::GlLastError();
            return;
        }
        m_bRenderer = true;
        m_pScene = std::make_unique<CSampleBattlefield>();
        // Build is handed m_error as its last argument. When it returns false the scene is
        // dropped, which makes Ready() false although the renderer is running and still has to be
        // shut down.
        if (!m_pScene->Build(kWidth, kHeight, m_error))
            m_pScene.reset();
    }
    // The scene goes first, while the renderer is still up, and the string table last. The two
    // flags guard the shutdown of steps that an early return in the constructor never reached.
    ~CEngineBench()
    {
        m_pScene.reset();
        if (m_bRenderer)
            GetRendererService()->Shutdown();
        UnmountAll();
        if (m_bWindows)
            platform::WindowBackendShutdown();
        platform::d3d9::ResetBackend();
        StrHandleTableShutdown();
    }
    CEngineBench(const CEngineBench&) = delete;
    CEngineBench& operator=(const CEngineBench&) = delete;

    const std::string& Error() const { return m_error; }
    bool Ready() const { return m_pScene != nullptr; }

    // Needs Ready() to be true, as the scene pointer is dereferenced unchecked. DrawEngineFrame
    // gets the sky value and a callback that submits the scene; presenting is a separate step
    // after it, so its cost is part of the frame time.
    void Frame()
    {
        CSampleBattlefield& scene = *m_pScene;
        DrawEngineFrame(CSampleBattlefield::kSky, [&scene]() { scene.Submit(); });
        GetRendererService()->Present();
    }

private:
    std::string m_error;
    bool m_bWindows = false;
    bool m_bRenderer = false;
    std::unique_ptr<CSampleBattlefield> m_pScene;
};

void BM_TerrainAndModelsFrame(benchmark::State& state, const char* pszBackend)
{
    if (std::string(pszBackend) == "opengl" && !platform::IsDisplayAvailable())
    {
        bench::SkipCase(state, "no display (run under xvfb-run for this case)");
        return;
    }
    CEngineBench bench(pszBackend);
    // Ready() is asked rather than the error text, since it turns true only after every start-up
    // step has succeeded.
    if (!bench.Ready())
    {
        state.SkipWithError(bench.Error().c_str());
        return;
    }
    for (auto _ : state)
        bench.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Wall time is used so that waiting inside the present counts, not just this thread's CPU time.
BENCHMARK_CAPTURE(BM_TerrainAndModelsFrame, null, "null")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_TerrainAndModelsFrame, opengl, "opengl")->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

// A floating-text viewer holding 100 wrapped lines through 1,000 logic steps beside measuring the same 100
// texts once per step with the font: the ratio is what the viewer's layout and ageing cost over the
// measuring any drawing of the texts needs.
#include "app/plugins/Plugins.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/widgets/panels/UIC_VisorTextoEmergente.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kLines = 100;
constexpr int kSteps = 1000;
/// Long enough to outlive every step of the run.
constexpr uint32_t kLifeMs = 4000000000u;

class CNoTextures final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle&, int32_t&, int32_t&) override { return false; }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

/// Line i: about 70 characters, twice the viewer's 300-pixel width at 8 pixels a character.
std::string LineText(int i)
{
    return "Line " + std::to_string(i) + " of the floating texts crosses the wrap width and becomes pieces";
}

struct SFloatingWorld
{
    SFloatingWorld()
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        SystemRegistryInit();
        pTree = CProcTree::Init();
        SUIPorts ports;
        ports.pScene = &scene;
        RegisterUIFramework(Plugins(), ports);
        hFont = StrHandle("Fonts/Default.fnt");
        iFont = scene.LoadFont(hFont);
        for (int i = 0; i < kLines; ++i)
            texts.push_back(StrHandleGetWString(StrHandle(LineText(i).c_str()).Id()));
    }

    /// A viewer with every line added and wrapped.
    CUIC_VisorTextoEmergente* MakeViewer() const
    {
        auto* pViewer = dynamic_cast<CUIC_VisorTextoEmergente*>(
            CObjectFactory::Create("UI_VISOR_TEXTO_EMERGENTE", nullptr));
        CSBNode block;
        CSBParser parser;
        const std::string text = ".X 512 .Y 100 .HALIGN \"CENTER\" .MAX_LINES 1000 .MAX_WIDTH 300";
        parser.Parse(block, text.data(), text.size(), nullptr);
        pViewer->Start(block);
        for (int i = 0; i < kLines; ++i)
            pViewer->AddText(StrHandle(LineText(i).c_str()), 0xFFFFFFFF, hFont, 1.0f, kLifeMs, 1500, 500,
                             true, true);
        return pViewer;
    }

    CNoTextures textures;
    CFixedFontSource fonts{8.0f, 16.0f};
    CNullScene2D scene{&textures, &fonts, [] { return 0; }};
    CProcTree* pTree = nullptr;
    StrHandle hFont;
    int32_t iFont = -1;
    std::vector<std::u16string> texts;
};

SFloatingWorld& World()
{
    static SFloatingWorld s_World;
    return s_World;
}

void BM_ViewerSteps(benchmark::State& state)
{
    SFloatingWorld& world = World();
    CUIC_VisorTextoEmergente* pViewer = world.MakeViewer();
    for (auto _ : state)
    {
        for (int i = 0; i < kSteps; ++i)
            pViewer->Update();
        benchmark::DoNotOptimize(pViewer->GetLines().data());
    }
    state.counters["pieces"] = static_cast<double>(pViewer->GetLines().size());
    pViewer->Kill();
    world.pTree->UpdateAll();
}
BENCHMARK(BM_ViewerSteps)->Unit(benchmark::kMillisecond);

void BM_MeasureTextsPerStep(benchmark::State& state)
{
    SFloatingWorld& world = World();
    IUIScene2D* pScene = &world.scene;
    for (auto _ : state)
    {
        for (int i = 0; i < kSteps; ++i)
        {
            // Hidden from the optimiser each step, so the measures are not hoisted out of the loop.
            benchmark::DoNotOptimize(pScene);
            for (const std::u16string& text : world.texts)
            {
                benchmark::DoNotOptimize(pScene->GetTextWidth(world.iFont, text, 1.0f));
                benchmark::DoNotOptimize(pScene->GetTextHeight(world.iFont, text, 1.0f));
            }
        }
    }
}
BENCHMARK(BM_MeasureTextsPerStep)->Unit(benchmark::kMillisecond);

const bool kGoal = bench::AddRatioGoal("BM_ViewerSteps", "BM_MeasureTextsPerStep", 3.0);
} // namespace

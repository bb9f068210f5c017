// Laying out a 4 KB coded text in a 400-pixel justified control beside one measure of the whole text: the
// ratio is the cost of measuring per word and per widened gap.
#include "core/strings/StrHandle.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/windows/WrapTextLayout.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
class CNoTextures final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle&, int32_t&, int32_t&) override { return false; }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

struct SWrapBenchScene
{
    bool bTable = StrHandleTableInit();
    CNoTextures textures;
    CFixedFontSource fonts{8.0f, 16.0f};
    CNullScene2D scene{&textures, &fonts, [] { return 0; }};
    StrHandle hFont{"Fonts/Default.fnt"};
    int32_t iFont = scene.LoadFont(hFont);
};

/// About 4 KB of paragraphs with alignment, scale and colour codes.
std::u16string CodedText()
{
    const std::u16string paragraph =
        u"\\ACA title line\\N\\K1.0\\ALThe quick brown fox jumps over the lazy dog while the \\C20C020green "
        u"run\\C goes on across words of varied length, so that lines break and gaps widen.\\N";
    std::u16string text;
    while (text.size() < 4096)
        text += paragraph;
    return text;
}

void BM_WrapTextSetText4K(benchmark::State& state)
{
    SWrapBenchScene s;
    const std::u16string text = CodedText();
    CWrapTextLayout layout;
    layout.Configure(&s.scene, s.iFont, s.hFont, 1.0f, CWrapTextLayout::ALIGN_JUSTIFIED);
    layout.SetWidth(400);
    for (auto _ : state)
    {
        layout.SetText(text);
        benchmark::DoNotOptimize(layout.GetLines().data());
    }
    state.counters["lines"] = static_cast<double>(layout.GetLines().size());
}
BENCHMARK(BM_WrapTextSetText4K)->Unit(benchmark::kMicrosecond);

void BM_MeasureWidthWhole4K(benchmark::State& state)
{
    SWrapBenchScene s;
    const std::u16string text = CodedText();
    IUIScene2D* pScene = &s.scene;
    for (auto _ : state)
    {
        // Hidden from the optimiser each time, so the measure is not hoisted out of the loop.
        benchmark::DoNotOptimize(pScene);
        benchmark::DoNotOptimize(pScene->MeasureWidth(s.iFont, text, 1.0f));
    }
    state.counters["width"] = pScene->MeasureWidth(s.iFont, text, 1.0f);
}
BENCHMARK(BM_MeasureWidthWhole4K)->Unit(benchmark::kMicrosecond);
} // namespace

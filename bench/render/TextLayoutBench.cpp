// Laying out and queueing 10,000 words of text in lines of ten words: time per glyph.
#include "render/text/FntFile.h"
#include "render/text/Font.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
/// Printable ASCII on one page of a 256-pixel texture, 8 by 12 cells; no page image (no device needed).
CFont* MakeBenchFont()
{
    SFntFile file;
    file.uLineHeight = 16;
    file.uPageWidth = 256;
    file.uPageHeight = 256;
    file.vPages.resize(1);
    for (uint16_t c = 32; c < 127; ++c)
    {
        // Cells run 32 to a row, which fills the 256-pixel width exactly. 'A' (65) is the 34th
        // glyph, so it lands in column 1 of row 1, at x = 8, y = 12.
        const int32_t x = (c - 32) % 32 * 8;
        const int32_t y = (c - 32) / 32 * 12;
        // The last value cycles through 8, 9 and 10 by character code, so the glyphs do not all
        // share one; 'A' gets 10.
        file.vPages[0].vGlyphs.push_back({c, x, y, x + 7, y + 11, 0, 12, 8 + c % 3});
    }
    const std::vector<uint8_t> bytes = WriteFntFile(file);
    return CFont::LoadFromBytes("bench.fnt", bytes.data(), bytes.size());
}

void BM_LayoutAndQueueWords(benchmark::State& state)
{
    CFont* font = MakeBenchFont();
    const char* const words[] = {"musket", "cavalry", "smoke", "flank", "volley", "general", "fort", "river"};
    std::vector<std::string> lines;
    size_t uGlyphs = 0;
    for (int w = 0; w < 10000; w += 10)
    {
        std::string line;
        // Steps of 3 through 8 words visit all of them before repeating: the first line starts
        // musket, flank, fort, cavalry.
        for (int k = 0; k < 10; ++k)
            line += std::string(words[(w + k * 3) % 8]) + (k < 9 ? " " : "");
        // Spaces count as glyphs in the reported time.
        uGlyphs += line.size();
        lines.push_back(line);
    }
    for (auto _ : state)
    {
        int32_t y = 0;
        // The 1,000 lines use rows 0 to 699, then 0 to 299 again.
        for (const std::string& line : lines)
            font->DrawText(10, y++ % 700, line.c_str(), 0xFFFFFFFFu, 1.0f, true);
        benchmark::DoNotOptimize(GetQueuedTexts().data());
        // Without this the queue would gain another 1,000 lines on each iteration.
        ClearQueuedTexts();
    }
    state.counters["ns_per_glyph"] =
        benchmark::Counter(static_cast<double>(uGlyphs) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    font->Release();
}
} // namespace

BENCHMARK(BM_LayoutAndQueueWords)->Unit(benchmark::kMicrosecond);

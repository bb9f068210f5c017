// A full repaint of a 256 by 256 fog of war over a generated 20 by 20 province map 4000 units across, four
// reference points a province, D1 100 and D2 400: the painter, which passes over the points beyond D2 of a
// block of texels, against a plain loop visiting every point for every texel in the same order.
#include "GoalReport.h"
#include "graphics/campaign/FogPaint.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kTexels = 256;
constexpr int kProvinces = 20;
constexpr float kMapSize = 4000.0f;

struct SFogField
{
    SFogField()
    {
        rule.SetDistances(100.0f, 400.0f, 2.0f);
        rule.fWidth = kMapSize;
        rule.fDepth = kMapSize;
        const float cell = kMapSize / kProvinces;
        // Four points in each province's square, as the shapes' reference cells would stand.
        for (int r = 0; r < kProvinces; ++r)
            for (int c = 0; c < kProvinces; ++c)
                for (const auto& [u, v] : {std::pair{0.25f, 0.25f}, std::pair{0.75f, 0.3f},
                                           std::pair{0.3f, 0.7f}, std::pair{0.8f, 0.8f}})
                    points.push_back(
                        {(static_cast<float>(c) + u) * cell, (static_cast<float>(r) + v) * cell});
        bits.resize(static_cast<size_t>(kTexels) * kTexels * 4);
    }

    void PaintPlain(std::vector<uint8_t>& out) const
    {
        for (uint32_t i = 0; i < kTexels; ++i)
        {
            const float z = game::FogTexelZ(i, kTexels, rule);
            uint8_t* pRow = out.data() + static_cast<size_t>(kTexels - 1 - i) * kTexels * 4;
            for (uint32_t j = 0; j < kTexels; ++j)
            {
                const uint8_t alpha = game::FogAlphaAt(game::FogTexelX(j, kTexels, rule), z, points.data(),
                                                       points.size(), rule);
                const uint32_t texel = (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu;
                std::memcpy(pRow + static_cast<size_t>(j) * 4, &texel, 4);
            }
        }
    }

    game::SFogRule rule;
    std::vector<game::SFogPoint> points;
    std::vector<uint8_t> bits;
};

void BM_FogRepaint(benchmark::State& state)
{
    SFogField field;
    std::vector<uint8_t> plain(field.bits.size());
    field.PaintPlain(plain);
    game::PaintFog(field.bits.data(), kTexels * 4, kTexels, kTexels, field.points, field.rule);
    if (plain != field.bits)
    {
        state.SkipWithError("the painter's alphas differ from the plain loop's");
        return;
    }
    for (auto _ : state)
    {
        game::PaintFog(field.bits.data(), kTexels * 4, kTexels, kTexels, field.points, field.rule);
        benchmark::DoNotOptimize(field.bits.data());
        benchmark::ClobberMemory();
    }
}

void BM_FogPlainLoop(benchmark::State& state)
{
    SFogField field;
    for (auto _ : state)
    {
        field.PaintPlain(field.bits);
        benchmark::DoNotOptimize(field.bits.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_FogRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FogPlainLoop)->Unit(benchmark::kMillisecond);
const bool g_bGoal = bench::AddRatioGoal("BM_FogRepaint", "BM_FogPlainLoop", 0.4);

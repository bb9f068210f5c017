// One step of the sea's wave field (evolve the spectrum, three inverse 64 x 64 transforms) beside a plain
// loop nest over flat float arrays doing the same evolve and the same radix-2 transforms; the ratio is
// printed after the run, and each half of the step against its share of a 16.7 ms frame (the sea spreads
// one step over two frames, so the larger half may take 0.03 of one).
#include "GoalReport.h"
#include "graphics/environment/OceanWaves.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace
{
constexpr float kSeconds = 12.5f;
// Radix2 needs a power of two. The literals 32, 63 and 65 below also assume 64, so this can't be
// changed alone.
constexpr int kN = 64;

void BM_OceanStep(benchmark::State& state)
{
    auto waves = std::make_unique<game::COceanWaves>();
    float t = kSeconds;
    for (auto _ : state)
    {
        // The time moves on each pass, so every step evolves the spectrum to a new moment.
        waves->Step(t);
        t += 0.01f;
        benchmark::DoNotOptimize(waves->Heights());
        benchmark::ClobberMemory();
    }
}

void BM_OceanEvolve(benchmark::State& state)
{
    auto waves = std::make_unique<game::COceanWaves>();
    float t = kSeconds;
    for (auto _ : state)
    {
        waves->Evolve(t);
        t += 0.01f;
        benchmark::DoNotOptimize(waves->Heights());
        benchmark::ClobberMemory();
    }
}

void BM_OceanTransform(benchmark::State& state)
{
    auto waves = std::make_unique<game::COceanWaves>();
    // Fills the grids once, outside the timing, so the first transform has evolved data to work
    // on.
    waves->Evolve(kSeconds);
    for (auto _ : state)
    {
        // Transforming the transformed grids costs the same as transforming fresh ones.
        waves->Transform();
        benchmark::DoNotOptimize(waves->Heights());
        benchmark::ClobberMemory();
    }
}

/// The peer: separate real and imaginary arrays, the spectrum and tables filled once.
struct SPlainField
{
    // 65 a side, for wave numbers -32 to 32 inclusive: Evolve also reads the entry at -n, and the
    // mirror of -32 is +32.
    std::vector<float> h0re = std::vector<float>(65 * 65), h0im = std::vector<float>(65 * 65);
    // Held in transform order, where negative wave numbers wrap to the upper half.
    std::vector<float> omega = std::vector<float>(kN * kN), inverse = std::vector<float>(kN * kN);
    std::vector<float> re[3], im[3];

    SPlainField()
    {
        // Needed only to copy its spectrum, so both sides of the comparison start from the same
        // waves.
        const game::COceanWaves waves;
        for (int nz = -32; nz <= 32; ++nz)
            for (int nx = -32; nx <= 32; ++nx)
            {
                h0re[(nz + 32) * 65 + nx + 32] = waves.Spectrum(nx, nz).re;
                h0im[(nz + 32) * 65 + nx + 32] = waves.Spectrum(nx, nz).im;
            }
        for (int nz = -32; nz < 32; ++nz)
            for (int nx = -32; nx < 32; ++nx)
            {
                const float kx = 2.0f * std::numbers::pi_v<float> * static_cast<float>(nx);
                const float kz = 2.0f * std::numbers::pi_v<float> * static_cast<float>(nz);
                const float k = std::sqrt(kx * kx + kz * kz);
                // Deep-water dispersion, the square root of g * k. The mask wraps negatives: nz =
                // -1, nx = 2 goes to 63 * 64 + 2 = 4034.
                omega[(nz & 63) * kN + (nx & 63)] = std::sqrt(9.81f * k);
                // The floor keeps the zero wave finite. Evolve multiplies this by kx and kz, both
                // 0 there, so the entry adds nothing.
                inverse[(nz & 63) * kN + (nx & 63)] = 1.0f / std::max(k, 1e-8f);
            }
        for (int g = 0; g < 3; ++g)
        {
            re[g].resize(kN * kN);
            im[g].resize(kN * kN);
        }
    }

    void Evolve(float t)
    {
        for (int nz = -32; nz < 32; ++nz)
        {
            const float kz = 2.0f * std::numbers::pi_v<float> * static_cast<float>(nz);
            for (int nx = -32; nx < 32; ++nx)
            {
                const float kx = 2.0f * std::numbers::pi_v<float> * static_cast<float>(nx);
                const int i = (nz & 63) * kN + (nx & 63);
                // b is the entry of the opposite wave (-nx, -nz). For nz = 1, nx = 2, a is 2179
                // and b is 2045, equally far from the centre at 2112.
                const int a = (nz + 32) * 65 + nx + 32, b = (32 - nz) * 65 + 32 - nx;
                const float c = std::cos(omega[i] * t), s = std::sin(omega[i] * t);
                // h0(n) turned forward by omega * t plus the conjugate of h0(-n) turned back.
                // Opposite waves come out conjugate, which is what makes the transformed heights
                // real.
                const float hr = (h0re[a] + h0re[b]) * c - (h0im[a] + h0im[b]) * s;
                const float hi = (h0im[a] - h0im[b]) * c + (h0re[a] - h0re[b]) * s;
                re[0][i] = hr;
                im[0][i] = hi;
                // Two real fields share one complex grid: i * kx * h goes in as the real part and
                // i * kz * h as the imaginary part, so both slopes cost one transform.
                re[1][i] = -kx * hi - kz * hr;
                im[1][i] = kx * hr - kz * hi;
                const float r = inverse[i];
                // Packed the same way, with -i * h times kx / k and kz / k: the sideways
                // displacements.
                re[2][i] = kx * r * hi + kz * r * hr;
                im[2][i] = kz * r * hi - kx * r * hr;
            }
        }
    }

    /// 64 points at stride `step` from `first`, inverse and unscaled.
    static void Radix2(float* x, float* y, int first, int step)
    {
        // Puts the input in bit-reversed order, j being i with its six bits reversed. Swapping
        // only when j > i moves each pair once: 1 and 32 trade places at i = 1 and are left alone
        // at i = 32.
        for (int i = 0, j = 0; i < kN; ++i)
        {
            if (j > i)
            {
                std::swap(x[first + i * step], x[first + j * step]);
                std::swap(y[first + i * step], y[first + j * step]);
            }
            // Adds one to j from the top bit down, the carry running towards the low bits: 32
            // becomes 16, then 48.
            int bit = kN >> 1;
            for (; (j & bit) != 0; bit >>= 1)
                j ^= bit;
            j |= bit;
        }
        // Cosine and sine of the stage's angle, pi / half, starting at pi. The positive sine gives
        // the inverse direction.
        float c = -1.0f, s = 0.0f;
        for (int half = 1; half < kN; half <<= 1)
        {
            float wr = 1.0f, wi = 0.0f;
            for (int j = 0; j < half; ++j)
            {
                for (int i = j; i < kN; i += 2 * half)
                {
                    const int p = first + i * step, q = first + (i + half) * step;
                    const float tr = wr * x[q] - wi * y[q], ti = wr * y[q] + wi * x[q];
                    // The q half is written first, since it needs x[p] and y[p] before the sums
                    // replace them.
                    x[q] = x[p] - tr;
                    y[q] = y[p] - ti;
                    x[p] += tr;
                    y[p] += ti;
                }
                // Held aside because wi still needs the old wr.
                const float next = wr * c - wi * s;
                wi = wr * s + wi * c;
                wr = next;
            }
            // Half-angle formulas for the next stage: (-1, 0) becomes (0, 1), then about (0.707,
            // 0.707). The sine must come first, while c is still the old cosine.
            s = std::sqrt((1.0f - c) * 0.5f);
            c = std::sqrt((1.0f + c) * 0.5f);
        }
    }

    void Transform()
    {
        // Works in place: rows start at row * 64 with stride 1, columns at column with stride 64.
        for (int g = 0; g < 3; ++g)
        {
            for (int row = 0; row < kN; ++row)
                Radix2(re[g].data(), im[g].data(), row * kN, 1);
            for (int column = 0; column < kN; ++column)
                Radix2(re[g].data(), im[g].data(), column, kN);
        }
    }
};

void BM_PlainLoopNest(benchmark::State& state)
{
    auto field = std::make_unique<SPlainField>();
    float t = kSeconds;
    for (auto _ : state)
    {
        // Rewrites every cell of the three grids, so nothing of the previous pass's transform
        // carries over.
        field->Evolve(t);
        field->Transform();
        t += 0.01f;
        benchmark::DoNotOptimize(field->re[0].data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_OceanStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopNest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OceanEvolve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OceanTransform)->Unit(benchmark::kMicrosecond);
// The goals find their cases by these strings, so renaming a benchmark function means changing
// them too.
const bool kStepGoal = bench::AddRatioGoal("BM_OceanStep", "BM_PlainLoopNest", 1.3);
// 0.03 of a 16.7 ms frame.
const bool kEvolveGoal = bench::AddTimeGoal("BM_OceanEvolve", 501.0);
const bool kTransformGoal = bench::AddTimeGoal("BM_OceanTransform", 501.0);
} // namespace

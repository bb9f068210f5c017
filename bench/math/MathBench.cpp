// Matrix products and inverses per second.
#include "core/math/Matrix4.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
/// Rotated, scaled and moved matrices, all invertible, so no call takes the singular path.
std::vector<TMatrix4> MakeMatrices(size_t count)
{
    std::vector<TMatrix4> matrices(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float f = static_cast<float>(i);
        TMatrix4& m = matrices[i];
        MatrixRotationXYZ(m, {0.1f * f, 0.2f * f + 0.3f, -0.05f * f}, true);
        // Every scale factor stays above zero, which keeps the matrix invertible: x runs from 1.0
        // and z from 0.5 at i = 0 to 1.63 and 1.76 at i = 63.
        MatrixPostScale(m, {1.0f + 0.01f * f, 2.0f, 0.5f + 0.02f * f});
        MatrixSetTranslation(m, {f, -2.0f * f, 3.0f});
    }
    return matrices;
}

// A power of two, so the unsigned % kCount inside the timed loops can compile to a bit mask rather
// than a division.
constexpr size_t kCount = 64;

void BM_MatrixMultiply(benchmark::State& state)
{
    const std::vector<TMatrix4> matrices = MakeMatrices(kCount);
    TMatrix4 out;
    size_t i = 0;
    for (auto _ : state)
    {
        // Each matrix is multiplied by its successor; at i = 63 the modulo pairs the last with
        // matrix 0.
        MatrixMultiply(out, matrices[i], matrices[(i + 1) % kCount]);
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kCount;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixMultiply);

void BM_MatrixInverse(benchmark::State& state)
{
    const std::vector<TMatrix4> matrices = MakeMatrices(kCount);
    TMatrix4 out;
    size_t i = 0;
    for (auto _ : state)
    {
        // Both the return value and the matrix are kept alive, since nothing else reads them.
        benchmark::DoNotOptimize(MatrixInverse(out, matrices[i]));
        benchmark::DoNotOptimize(out);
        i = (i + 1) % kCount;
    }
    // One inverse per iteration, so the item rate is inverses per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatrixInverse);
} // namespace

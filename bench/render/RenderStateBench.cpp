// Setting 100,000 render states, half of them to the value they already hold: through the device's state
// cache and straight to the null backend, with the backend calls each makes.
#include "NullDeviceScope.h"
#include "platform/d3d9/NullD3D9.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <utility>
#include <vector>

namespace
{
constexpr size_t kSets = 100000;

struct SSet
{
    uint32_t uState;
    uint32_t uValue;
};

/// Pairs of sets of one state: the first changes it, the second repeats the value.
std::vector<SSet> MakeSets()
{
    const uint32_t states[] = {
        D3DRS_ZENABLE,       D3DRS_ZWRITEENABLE, D3DRS_ALPHATESTENABLE, D3DRS_SRCBLEND,
        D3DRS_DESTBLEND,     D3DRS_CULLMODE,     D3DRS_ALPHAREF,        D3DRS_ALPHABLENDENABLE,
        D3DRS_FOGENABLE,     D3DRS_FOGCOLOR,     D3DRS_LIGHTING,        D3DRS_AMBIENT,
        D3DRS_TEXTUREFACTOR, D3DRS_ZFUNC,        D3DRS_ALPHAFUNC,       D3DRS_COLORWRITEENABLE};
    std::vector<SSet> sets;
    sets.reserve(kSets);
    for (uint32_t i = 0; sets.size() < kSets; ++i)
    {
        const SSet set{states[i % 16], i};
        sets.push_back(set);
        sets.push_back(set);
    }
    return sets;
}

uint32_t BackendCalls()
{
    return platform::d3d9::NullControl().Count(platform::d3d9::ENullCall::SetRenderState);
}

void RunCached(const std::vector<SSet>& sets)
{
    IGrxDevice* device = GetGrxDevice();
    for (const SSet& set : sets)
        device->SetRenderState(set.uState, set.uValue);
}

void RunPassThrough(const std::vector<SSet>& sets)
{
    IDirect3DDevice9* device = GetGrxDevice()->GetD3DDevice();
    for (const SSet& set : sets)
        device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(set.uState), set.uValue);
}

template <void (*Run)(const std::vector<SSet>&)> void BM_SetRenderStates(benchmark::State& state)
{
    CNullDeviceScope scope;
    const std::vector<SSet> sets = MakeSets();
    uint32_t calls = 0;
    for (auto _ : state)
    {
        const uint32_t before = BackendCalls();
        Run(sets);
        calls = BackendCalls() - before;
    }
    state.counters["backend_calls"] = calls;
    // Inverted rate of kSets * 1e-9 per iteration: nanoseconds per set.
    state.counters["ns_per_set"] =
        benchmark::Counter(static_cast<double>(kSets) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

/// Both passes timed in one run, so that the ratio shows beside them.
void BM_CachedOverPassThrough(benchmark::State& state)
{
    CNullDeviceScope scope;
    const std::vector<SSet> sets = MakeSets();
    double cached = 0, passThrough = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        RunCached(sets);
        const auto t1 = std::chrono::steady_clock::now();
        RunPassThrough(sets);
        const auto t2 = std::chrono::steady_clock::now();
        cached += std::chrono::duration<double>(t1 - t0).count();
        passThrough += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["cached_over_pass_through"] = cached / passThrough;
}

BENCHMARK(BM_SetRenderStates<RunCached>)->Name("SetRenderStates/cached")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetRenderStates<RunPassThrough>)
    ->Name("SetRenderStates/pass_through")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CachedOverPassThrough)->Unit(benchmark::kMicrosecond);
} // namespace

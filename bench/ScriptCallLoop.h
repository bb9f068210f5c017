// The timed loop of the script benchmarks: one call of a script function that loops the given number of
// times, per iteration.
#pragma once

#include "core/script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <cstdint>

inline void RunScriptCallLoop(benchmark::State& state, CScriptHost& host, const char* function, uint32_t uCalls)
{
    VariantList results;
    for (auto _ : state)
    {
        host.BeginCall(function);
        host.PushArgUInt(uCalls);
        host.CallFunction(results);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(uCalls));
}

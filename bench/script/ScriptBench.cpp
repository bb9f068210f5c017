// A native function called from Lua with three numbers: through the host's variant path, and as a bare
// Lua C function doing the same work.
#include "BenchDataFolder.h"
#include "ScriptCallLoop.h"
#include "core/script/ScriptHost.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace
{
// Both benchmarks run a Lua loop that differs only in the native function it calls, so the gap
// between them is the cost of the variant path. Run() builds a fresh script host for each,
// registers both functions, executes the script that defines the loops, and then times the chosen
// loop by name.
constexpr int kCallsPerRun = 1000;

// Each call adds i + 5 to the sum, so n = 3 returns 6 + 7 + 8 = 21 from either loop.
constexpr const char* kBenchScript =
    "function loop(n) local s = 0 for i = 1, n do s = s + sum3(i, 2, 3) end return s end\n"
    "function loop_bare(n) local s = 0 for i = 1, n do s = s + sum3_bare(i, 2, 3) end return s end";

/// A data folder holding the benchmark's script, removed at the end.
class CBenchData
{
public:
    CBenchData() { m_Folder.Write("bench.lua", kBenchScript); }

private:
    CBenchDataFolder m_Folder;
};

int Sum3(const VariantList& args)
{
    bool ok = true;
    size_t index = 0;
    float values[3] = {};
    for (float& value : values)
        ScriptArgGetFloat(value, args, ok, index);
    // One check covers all three reads, because ok and index are carried from one argument to the
    // next.
    if (!ok)
        return CScriptHost::Get()->Error("sum3 takes three numbers");
    CScriptHost::Get()->PushReturnFloat(values[0] + values[1] + values[2]);
    return 1;
}

int Sum3Bare(lua_State* state)
{
    // luaL_checknumber raises a Lua error on a bad argument and does not return. The casts to
    // float match the precision of Sum3().
    const float a = static_cast<float>(luaL_checknumber(state, 1));
    const float b = static_cast<float>(luaL_checknumber(state, 2));
    const float c = static_cast<float>(luaL_checknumber(state, 3));
    lua_pushnumber(state, a + b + c);
    return 1;
}

void Run(benchmark::State& state, const char* function)
{
    CBenchData data;
    CScriptHost::Create();
    CScriptHost* host = CScriptHost::Get();
    host->RegisterFunction(std::make_unique<CScriptFunctionCallback>(Sum3), 3, "sum3");
    lua_register(host->GetLuaState(), "sum3_bare", Sum3Bare);
    if (!host->ExecuteFile("bench.lua", false, false))
        state.SkipWithError("bench.lua could not be run");
    RunScriptCallLoop(state, *host, function, kCallsPerRun);
    CScriptHost::Destroy();
}

void BM_NativeThroughVariants(benchmark::State& state)
{
    Run(state, "loop");
}

void BM_BareLuaCFunction(benchmark::State& state)
{
    Run(state, "loop_bare");
}
} // namespace

BENCHMARK(BM_NativeThroughVariants);
BENCHMARK(BM_BareLuaCFunction);

// The campaign AI's budget native called from a Lua loop, against the same loop calling a bare Lua C
// function that returns the same number: what the service's link, the argument reading and the president's
// budget add to a call.
#include "core/messaging/ReceptorMsg.h"
#include "core/script/ScriptHost.h"
#include "core/strings/StrHandle.h"

#include "CampanaIABench.h"
#include "GoalReport.h"
#include "ScriptCallLoop.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
constexpr uint32_t kCallsPerRun = 100000;

constexpr const char* kBenchLoops = "function loop(n) local s = 0 for i = 1, n do s = s + "
                                    "get_presupuesto_riqueza(0, 1, false) end return s end\n"
                                    "function loop_bare(n) local s = 0 for i = 1, n do s = s + "
                                    "presupuesto_bare(0, 1, false) end return s end\n";

int PresupuestoBare(lua_State* state)
{
    lua_pushinteger(state, 0);
    return 1;
}

/// The loops run beside the sample's AI script, with the service bound to the president of a great power of
/// the generated campaign (every minister needs a campaign world to start).
void Run(benchmark::State& state, const char* function)
{
    StrHandleTableInit();
    CreateMsgRegistry();
    {
        SCampanaIA c;
        CScriptHost* host = CScriptHost::Get();
        if (!c.bDefs || !c.bServicio || !c.bPresidente)
            state.SkipWithError("the sample's AI definitions, script or president did not start");
        else if (luaL_dostring(host->GetLuaState(), kBenchLoops) != 0)
            state.SkipWithError("the benchmark's loops did not load");
        else if (!c.pServicio->BindPresident(c.pPresidente.get()))
            state.SkipWithError("the AI script service did not take the president");
        else
        {
            lua_register(host->GetLuaState(), "presupuesto_bare", PresupuestoBare);
            RunScriptCallLoop(state, *host, function, kCallsPerRun);
            c.pServicio->UnbindPresident();
        }
    }
    DestroyMsgRegistry();
    StrHandleTableShutdown();
}

void BM_PresupuestoNative(benchmark::State& state)
{
    Run(state, "loop");
}

void BM_PresupuestoBare(benchmark::State& state)
{
    Run(state, "loop_bare");
}

const bool kGoal = bench::AddRatioGoal("BM_PresupuestoNative", "BM_PresupuestoBare", 4.0);
} // namespace

BENCHMARK(BM_PresupuestoNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresupuestoBare)->Unit(benchmark::kMillisecond);

// Parsing a generated definition file of several MB beside Lua compiling the same data as a table
// constructor.
#include "core/sb/SBParser.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
constexpr int kUnits = 40000;

struct SSources
{
    std::string sb;
    std::string lua;
};

// The same nesting and values in both notations: keyed numbers, floats, texts, codes, hex, arrays, blocks.
const SSources& Sources()
{
    static const SSources sources = []
    {
        SSources s;
        s.lua = "return {\n";
        for (int i = 0; i < kUnits; ++i)
        {
            const std::string n = std::to_string(i);
            s.sb += ".UNIT_" + n + " [\n  .NAME \"unit number " + n + "\"\n  .HP " +
                    std::to_string(100 + i % 50) + "\n  .SPEED " + std::to_string(i % 7) + ".25\n  .POS [ " +
                    n + " -3 17 ]\n  .TAG 'INFA'" +
                    "\n  .COLOR $FF00FF\n  .FLAGS [ .ACTIVE TRUE .VISIBLE FALSE ]\n]\n";
            s.lua += "UNIT_" + n + " = {\n  NAME = \"unit number " + n +
                     "\",\n  HP = " + std::to_string(100 + i % 50) + ",\n  SPEED = " + std::to_string(i % 7) +
                     ".25,\n  POS = { " + n + ", -3, 17 },\n  TAG = 1229866561,\n  COLOR = 0xFF00FF,\n" +
                     "  FLAGS = { ACTIVE = \"TRUE\", VISIBLE = \"FALSE\" }\n},\n";
        }
        s.lua += "}\n";
        return s;
    }();
    return sources;
}

void BM_SBParse(benchmark::State& state)
{
    const std::string& text = Sources().sb;
    StrHandleTableInit();
    for (auto _ : state)
    {
        CSBNode root;
        CSBParser parser;
        if (!parser.Parse(root, text.data(), text.size(), nullptr))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(root.GetData());
    }
    StrHandleTableShutdown();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
// Each run takes tens of milliseconds: a second per case gives enough of them for a stable median.
BENCHMARK(BM_SBParse)->Unit(benchmark::kMillisecond)->MinTime(1.0);

struct SLuaClose
{
    void operator()(lua_State* L) const { lua_close(L); }
};

void BM_LuaLoadBuffer(benchmark::State& state)
{
    const std::string& text = Sources().lua;
    const std::unique_ptr<lua_State, SLuaClose> lua(luaL_newstate());
    for (auto _ : state)
    {
        if (luaL_loadbuffer(lua.get(), text.data(), text.size(), "units") != 0)
            state.SkipWithError("load failed");
        lua_pop(lua.get(), 1);
        lua_gc(lua.get(), LUA_GCCOLLECT, 0);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LuaLoadBuffer)->Unit(benchmark::kMillisecond)->MinTime(1.0);

const bool g_bGoal = bench::AddRatioGoal("BM_SBParse", "BM_LuaLoadBuffer", 0.7);
} // namespace

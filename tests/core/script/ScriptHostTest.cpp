// The script host: files, calls by name, native functions, globals, libraries and the error path.
#include "core/script/ScriptHost.h"
#include "core/files/FileSystem.h"
#include "core/files/Packs.h"
#include "core/script/ScriptLibraries.h"

#include "platform/CrtRand.h"
#include "support/LogCapture.h"
#include "support/PackWriter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace
{
// Adapts any callable to IScriptCallback so a test can register a lambda. The host takes ownership
// and keeps it until it is destroyed in TearDown, after the test body's locals are gone, so a
// lambda that captures locals by reference must not be called later than the body.
class CLambdaCallback final : public IScriptCallback
{
public:
    explicit CLambdaCallback(std::function<int(const VariantList&)> function)
        : m_function(std::move(function))
    {
    }
    // The returned int is the number of results the native says it pushed for the script.
    int Invoke(const VariantList& args) override { return m_function(args); }

private:
    std::function<int(const VariantList&)> m_function;
};

/// "3 true 'x' [2] nil ptr fp none": one word per variant, lists as their marker.
std::string Describe(const VariantList& values)
{
    std::string text;
    // The list is flat: an array marker is an entry of its own and its elements follow it, so {10,
    // 20, 30} prints as "[3] 10 20 30" from four variants.
    for (const SVariant& value : values)
    {
        if (!text.empty())
            text += ' ';
        switch (value.GetType())
        {
        case VARIANT_BOOL:
            text += value.GetBool() ? "true" : "false";
            break;
        case VARIANT_NUMBER:
        {
            char number[32];
            // %g keeps whole numbers short (7, not 7.000000) and rounds to six significant digits,
            // so comparisons through Describe are no finer than that.
            std::snprintf(number, sizeof number, "%g", value.GetNumber());
            text += number;
            break;
        }
        case VARIANT_TEXT:
            // Building a std::string from a null pointer is undefined, so null text gets a visible
            // word instead.
            text += "'" + std::string(value.GetText() ? value.GetText() : "(null)") + "'";
            break;
        case VARIANT_POINTER:
            // A script's nil arrives as a null pointer variant, so nil and a null pointer print
            // alike.
            text += value.GetPointer() ? "ptr" : "nil";
            break;
        case VARIANT_ARRAY_SIZE:
            text += "[" + std::to_string(value.GetArraySize()) + "]";
            break;
        case VARIANT_FIGHT_POWER:
            text += "fp";
            break;
        default:
            text += "none";
            break;
        }
    }
    return text;
}

// Passed to the host as a game::SAI_FightPower through reinterpret_cast and copied back by size,
// so its five floats must fit the layout the host reads and writes for that type.
struct THostFightPower
{
    float values[5];
};
} // namespace

class ScriptHostTest : public ::testing::Test
{
protected:
    // Mounts are cleared first so nothing left by an earlier test can be found in place of this
    // folder's files. A failed ASSERT here makes gtest skip the test body, while TearDown still
    // runs.
    void SetUp() override
    {
        UnmountAll();
        AddSearchPath(m_dir.Path().string());
        ASSERT_TRUE(CScriptHost::Create());
        m_pHost = CScriptHost::Get();
    }
    // The host goes first, while the fixture members that registered lambdas reach through "this"
    // are still alive.
    void TearDown() override
    {
        CScriptHost::Destroy();
        UnmountAll();
    }

    /// Writes a script file into the data folder; the name may use either separator.
    void Write(std::string name, const std::string& text)
    {
        std::replace(name.begin(), name.end(), '\\', '/');
        m_dir.Write(name, text);
    }
    /// The full path under which the data folder's file of that name is found.
    std::string FoundPath(const std::string& name) const { return m_dir.Path().string() + "\\" + name; }
    /// Runs text as a script file of that name (again each time).
    bool Run(const std::string& text, const std::string& name = "t.lua")
    {
        Write(name, text);
        // The last argument allows a repeat. Without it the second Run in a test would return
        // false, because a path already run is not run again. The middle argument false looks in
        // the data root instead of Game\LuaScripts.
        return m_pHost->ExecuteFile(name.c_str(), false, true);
    }
    /// Calls a global script function with unsigned arguments and describes its results.
    std::string Call(const char* name, std::initializer_list<uint32_t> args = {})
    {
        // The order is fixed: BeginCall selects the function, each push adds one argument, and
        // CallFunction makes the call and uses up the preparation.
        m_pHost->BeginCall(name);
        for (uint32_t arg : args)
            m_pHost->PushArgUInt(arg);
        VariantList results;
        // The success flag is dropped, so a failed call and a function without results both give
        // "". Tests that need to tell them apart look at the log.
        m_pHost->CallFunction(results);
        return Describe(results);
    }
    void Register(const char* name, int argCount, std::function<int(const VariantList&)> function)
    {
        // An ASSERT inside a helper returns only from the helper; the test goes on after a failed
        // registration. An argCount of -1 accepts any number of arguments.
        ASSERT_TRUE(m_pHost->RegisterFunction(std::make_unique<CLambdaCallback>(std::move(function)),
                                              argCount, name));
    }
    /// A native "capture" that keeps a description of its arguments and returns them unchanged.
    void RegisterCapture()
    {
        Register("capture", -1,
                 [this](const VariantList& args)
                 {
                     m_captured = Describe(args);
                     // The return value counts script results, not variants: a marker and its
                     // elements become a single table.
                     return m_pHost->PushReturnVariantList(args);
                 });
    }
    // Tests compare this before and after an operation; a difference means the host left values
    // on, or took too many off, the main Lua stack.
    int Top() const { return lua_gettop(m_pHost->GetLuaState()); }

    LogCapture m_log;
    TempDir m_dir;
    // Not owned. It must be fetched again after each successful CScriptHost::Create(), which
    // replaces the host.
    CScriptHost* m_pHost = nullptr;
    std::string m_captured;
};

TEST_F(ScriptHostTest, ScriptValuesArriveAsVariants)
{
    RegisterCapture();
    int object = 0;
    m_pHost->SetGlobalVariant(SVariant(static_cast<void*>(&object)), "object");
    // A marker counts direct elements only. In "1, {2, {3, 4}}, 5" the outer [2] covers 2 and the
    // inner list, the inner [2] covers 3 and 4, and 5 is again a plain argument. Keyed tables pass
    // their values without the keys, and a function inside a list still keeps its place as "none".
    const struct
    {
        const char* arguments;
        const char* variants;
    } cases[] = {
        {"true, false", "true false"},
        {"7, -2.5", "7 -2.5"},
        {"'text', ''", "'text' ''"},
        {"nil", "nil"},
        {"object", "ptr"},
        {"{10, 20, 30}", "[3] 10 20 30"},
        {"1, {2, {3, 4}}, 5", "1 [2] 2 [2] 3 4 5"},
        {"{}", "[0]"},
        {"{x = 'a'}", "[1] 'a'"},
        {"print, {print, 1}", "none [2] none 1"},
        {"coroutine.create(function() end)", "none"},
    };
    for (const auto& c : cases)
    {
        const int top = Top();
        ASSERT_TRUE(Run(std::string("capture(") + c.arguments + ")")) << c.arguments;
        EXPECT_EQ(m_captured, c.variants) << c.arguments;
        EXPECT_EQ(Top(), top);
    }
    // Values with no variant form, such as functions and coroutines, are converted without a
    // complaint on the log.
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(ScriptHostTest, VariantsReachScriptsAndComeBack)
{
    RegisterCapture();
    ASSERT_TRUE(Run("function echo(...) return capture(...) end\n"
                    "function shape(...) local t = {capture(...)} local s = '' for i, v in ipairs(t) do\n"
                    "  s = s .. type(v) .. (type(v) == 'table' and #v or '') .. ' ' end return s end"));
    // A nested list becomes one table, plain values one result each.
    Register("make", 0,
             [this](const VariantList&)
             {
                 // Marker 3 covers "a", the inner list and "b"; marker 2 covers true and 2.5.
                 // Eight variants therefore become three results: 1, {'a', {true, 2.5}, 'b'} and
                 // false.
                 const VariantList values{
                     SVariant(1),    SVariant(SArraySize{3}), SVariant("a"), SVariant(SArraySize{2}),
                     SVariant(true), SVariant(2.5),           SVariant("b"), SVariant(false)};
                 return m_pHost->PushReturnVariantList(values);
             });
    ASSERT_TRUE(Run("result = {make()}\n"
                    "assert(#result == 3 and result[1] == 1 and result[3] == false)\n"
                    "assert(result[2][1] == 'a' and result[2][2][1] == true and result[2][2][2] == 2.5)\n"
                    "assert(result[2][3] == 'b')"));

    // A marker counting more elements than remain takes those that remain; type 0 and 7 push nil.
    Register("ragged", 0,
             [this](const VariantList&)
             {
                 const VariantList values{SVariant(), SVariant(SArraySize{5}), SVariant(1), SVariant(2)};
                 return m_pHost->PushReturnVariantList(values);
             });
    ASSERT_TRUE(Run("local a, b = ragged() assert(a == nil and #b == 2 and b[2] == 2)"));

    // Every push form, read back by a script function.
    Register("pushes", 0,
             [this](const VariantList&)
             {
                 int dummy = 0;
                 // The script sees a length of 2, so the closing null entry is counted as an
                 // element too.
                 void* pointers[] = {&dummy, nullptr};
                 m_pHost->PushReturnBool(true);
                 m_pHost->PushReturnInt(-3);
                 // This is above 2147483647, so it would turn negative if it passed through a
                 // signed 32-bit int on the way.
                 m_pHost->PushReturnUInt(4000000000u);
                 m_pHost->PushReturnFloat(0.5f);
                 // Beyond the range of a float, so it survives only if the value stays a double
                 // throughout.
                 m_pHost->PushReturnDouble(1e100);
                 m_pHost->PushReturnString("str");
                 m_pHost->PushReturnPointer(&dummy);
                 m_pHost->PushReturnPointerTable(pointers);
                 // One for each push above; the pointer table counts as a single result.
                 return 8;
             });
    ASSERT_TRUE(
        Run("local b, i, u, f, d, s, p, t = pushes()\n"
            "assert(b == true and i == -3 and u == 4000000000 and f == 0.5 and d == 1e100 and s == 'str')\n"
            "assert(type(p) == 'userdata' and #t == 2 and type(t[1]) == 'userdata')"));
    EXPECT_TRUE(m_log.Lines().empty()) << m_log.Lines().front();
}

TEST_F(ScriptHostTest, FightPowerTravelsAsATaggedUserValue)
{
    const THostFightPower power{{1, 2, 3, 4, 5}};
    Register("make_power", 0,
             [this, &power](const VariantList&)
             {
                 m_pHost->PushReturnFightPower(reinterpret_cast<const game::SAI_FightPower*>(&power));
                 return 1;
             });
    THostFightPower received{};
    bool ok = true;
    Register("take_power", 1,
             [&](const VariantList& args)
             {
                 // The getter reports through ok and reads at index, so both need a starting value
                 // before the first argument is read.
                 size_t index = 0;
                 const game::SAI_FightPower* record = nullptr;
                 ScriptArgGetFightPower(record, args, ok, index);
                 // The record is only usable when ok is still true. Its bytes are copied while the
                 // native runs, because the pointer refers to storage this test does not own.
                 if (ok)
                     std::memcpy(&received, record, sizeof received);
                 return 0;
             });
    ASSERT_TRUE(Run("local p = make_power() assert(type(p) == 'userdata') take_power(p)"));
    ASSERT_TRUE(ok);
    // A byte comparison, so the five floats must come back bit for bit.
    EXPECT_EQ(std::memcmp(&received, &power, sizeof power), 0);

    // A foreign user value of another size is no record, and is not read past its end.
    lua_State* state = m_pHost->GetLuaState();
    lua_pushcfunction(state,
                      [](lua_State* L)
                      {
                          *static_cast<unsigned char*>(lua_newuserdata(L, 2)) = 6;
                          // lua_newuserdata leaves the new block on top of the stack, so returning
                          // 1 hands it to the script. Two bytes are far fewer than a power record
                          // holds.
                          return 1;
                      });
    lua_setglobal(state, "foreign");
    RegisterCapture();
    // The genuine record follows the foreign one in the same call, which shows that rejecting the
    // first does not disturb the reading of the second.
    ASSERT_TRUE(Run("capture(foreign(), make_power())"));
    EXPECT_EQ(m_captured, "none fp");
}

TEST_F(ScriptHostTest, CallsByNameTakeArgumentsAndGiveAllResults)
{
    ASSERT_TRUE(Run("function f(a, b) return a + b, a * b, {'x', 'y', 'z'} end\n"
                    "function flags(a, p, t) return a, p, #t end\n"
                    "function none() end"));
    EXPECT_EQ(Call("f", {3, 4}), "7 12 [3] 'x' 'y' 'z'");
    // No results means an empty list, not a single nil.
    EXPECT_EQ(Call("none"), "");

    int first = 0;
    int second = 0;
    // As with returned pointer tables, the null entry is counted, hence #t is 3 for two objects.
    void* pointers[] = {&first, &second, nullptr};
    m_pHost->BeginCall("flags");
    m_pHost->PushArgBool(true);
    m_pHost->PushArgPointer(&first);
    m_pHost->PushArgPointerTable(pointers);
    VariantList results;
    ASSERT_TRUE(m_pHost->CallFunction(results));
    ASSERT_EQ(Describe(results), "true ptr 3");
    // Index 1 is the second result only because no list comes before it; a table result would
    // shift later positions in the flat list.
    EXPECT_EQ(results[1].GetPointer(), &first);

    // A prepared call that is never made is dropped by the next one; a call without preparation fails.
    const int top = Top();
    // This f(1) is left pending. The next BeginCall has to remove both the function and its
    // argument, or the result would be wrong and the top would stay raised.
    m_pHost->BeginCall("f");
    m_pHost->PushArgUInt(1);
    EXPECT_EQ(Call("f", {1, 1}), "2 1 [3] 'x' 'y' 'z'");
    // The call just made used up its preparation, so there is nothing left to call.
    EXPECT_FALSE(m_pHost->CallFunction(results));
    m_pHost->PushArgUInt(1); // nothing prepared: ignored
    EXPECT_EQ(Top(), top);
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(ScriptHostTest, CallingWhatIsNoFunctionLogsAndLeavesTheStack)
{
    ASSERT_TRUE(Run("fails = function() error('broken') end notfunction = 3"));
    const int top = Top();
    // Repeating the failure makes a small leak visible: one slot left behind per call would raise
    // the top by 100.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Call("undefined", {1, 2}), "");
    EXPECT_EQ(Top(), top);
    ASSERT_EQ(m_log.Lines().size(), 100u);
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
    // line is Lua's own wording and is not fixed here.
    EXPECT_EQ(m_log.Lines()[0].rfind("ERROR EN SCRIPT: Executing function [undefined]: ", 0), 0u)
        << m_log.Lines()[0];

    m_log.Clear();
    // An error raised inside a running function and a call to a global that holds a number take
    // the same path: an empty result, one log line and a level stack.
    EXPECT_EQ(Call("fails"), "");
    EXPECT_EQ(Call("notfunction"), "");
    ASSERT_EQ(m_log.Lines().size(), 2u);
    EXPECT_NE(m_log.Lines()[0].find("broken"), std::string::npos);
    EXPECT_EQ(Top(), top);
}

TEST_F(ScriptHostTest, ArgumentCountIsCheckedBeforeTheNativeRuns)
{
    // Counts real entries into the native, so a refused call can be told from one that ran and
    // then failed.
    int calls = 0;
    Register("add", 2,
             [&](const VariantList& args)
             {
                 ++calls;
                 m_pHost->PushReturnDouble(args[0].GetNumber() + args[1].GetNumber());
                 return 1;
             });
    Register("count", -1,
             [&](const VariantList& args)
             {
                 m_pHost->PushReturnUInt(static_cast<uint32_t>(args.size()));
                 return 1;
             });
    ASSERT_TRUE(Run("assert(add(2, 3) == 5)\nassert(count() == 0 and count(1, 2, 3, 4) == 4)"));
    EXPECT_EQ(calls, 1);

    const int top = Top();
    // The bad call sits on the second line, so the "(2)" expected in the message proves that the
    // caller's line is reported.
    EXPECT_FALSE(Run("local x = 1\nlocal y = add(x)\n", "count.lua"));
    EXPECT_FALSE(Run("add(1, 2, 3)", "count.lua"));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Top(), top);
    ASSERT_EQ(m_log.Lines().size(), 2u);
    // The chunk is named after the full path of the file, followed by the line of the call in
    // brackets.
    EXPECT_EQ(m_log.Lines()[0], "ERROR EN SCRIPT: [string \"" + FoundPath("count.lua") +
                                    "\"](2) : Function [add] call required 2 arguments, but 1 were provided");
    EXPECT_NE(m_log.Lines()[1].find("call required 2 arguments, but 3 were provided"), std::string::npos);
}

TEST_F(ScriptHostTest, BadScriptsFailOnTheLogAndLeaveTheStackBalanced)
{
    Register("strict", 1,
             [this](const VariantList& args)
             {
                 bool ok = true;
                 size_t index = 0;
                 float value = 0;
                 ScriptArgGetFloat(value, args, ok, index);
                 // Error does not leave the native by itself: it records the failure and returns a
                 // value to hand back, and the script error follows once the native has returned.
                 if (!ok)
                     return m_pHost->Error("strict wants a number, got %s", "something else");
                 m_pHost->PushReturnFloat(value);
                 return 1;
             });
    // A C++ exception must not unwind through Lua's C frames. The host catches it and raises a
    // script error with a general text.
    Register("throws", 0, [](const VariantList&) -> int { throw std::runtime_error("native fault"); });
    // Accepts any arguments and does nothing, so a failure in a call to it can only come from
    // converting the arguments.
    Register("swallow", -1, [](const VariantList&) { return 0; });
    // A null second field means nothing may be logged. The nesting cases bracket the limit: 32
    // levels around a number pass and 40 fail, while a table holding itself would never end. The
    // pattern cases do the same with 2000 and 100000 optional items. Compiled chunks given to
    // loadstring yield nil instead of raising an error.
    const struct
    {
        const char* script;
        const char* logged;
    } cases[] = {
        {"x = = 1", "unexpected symbol near '='"},
        {"local t = nil; t.x = 1", "attempt to index"},
        {"error({})", "(error object is not a string)"},
        {"strict('seven')", "t.lua\"](1) : strict wants a number, got something else"},
        {"throws()", "native function failed"},
        {"local function f(n) return 1 + f(n + 1) end f(1)", "stack overflow"},
        {"local t = {} t[1] = t swallow(t)", "nested too deeply or too many"},
        {"local t = {} for i = 1, 70000 do t[i] = i end swallow(t)", "nested too deeply or too many"},
        {"local u = 5 for i = 1, 32 do u = {u} end swallow(u)", nullptr},
        {"local u = 5 for i = 1, 40 do u = {u} end swallow(u)", "nested too deeply"},
        // Matching recurses once per pattern item: this one would end the C stack.
        {"string.find(string.rep('a', 100000), string.rep('a?', 100000) .. 'b')", "pattern too long"},
        {"assert(string.find(string.rep('a', 2000), string.rep('a?', 2000)) == 1)", nullptr},
        {"error(string.rep('x', 1000))", "xxxxxxxxxx"},
        {"assert(loadstring(string.dump(function() end)) == nil)", nullptr},
        {"assert(loadstring('\\27Lua junk') == nil)", nullptr},
        {"%d %s %n", "unexpected symbol"},
    };
    for (const auto& c : cases)
    {
        // Cleared per case, so the count of one below belongs to this script alone.
        m_log.Clear();
        const int top = Top();
        const bool ran = Run(c.script);
        // Checked before the two outcomes part, since failing scripts must leave the stack as
        // level as those that succeed.
        EXPECT_EQ(Top(), top) << c.script;
        if (!c.logged)
        {
            EXPECT_TRUE(m_log.Lines().empty()) << c.script;
            continue;
        }
        EXPECT_FALSE(ran) << c.script;
        ASSERT_EQ(m_log.Lines().size(), 1u) << c.script;
        EXPECT_EQ(m_log.Lines()[0].rfind("ERROR EN SCRIPT: ", 0), 0u);
        EXPECT_NE(m_log.Lines()[0].find(c.logged), std::string::npos) << m_log.Lines()[0];
        // The limit applies to the whole line with its prefix, also when the script's own message
        // is 1000 characters long.
        EXPECT_LE(m_log.Lines()[0].size(), kMaxScriptAlertLength);
    }

    // A script may catch a native's error like any other.
    m_log.Clear();
    // The empty table arrives as a list marker, which is no number. The last line then shows that
    // the native still works after a caught failure, and nothing reaches the log because the
    // script handled the error.
    ASSERT_TRUE(Run("local ok, message = pcall(strict, {})\n"
                    "assert(not ok and message:find('strict wants a number', 1, true))\n"
                    "assert(strict(2) == 2)"));
    EXPECT_TRUE(m_log.Lines().empty());
}

TEST_F(ScriptHostTest, ScriptsAreFoundInPacksToo)
{
    PackWriter()
        .Add("Game/LuaScripts/packed.lua", "packed = (packed or 0) + 1 source = chunk_name()")
        .Add("Game/LuaScripts/stored.lua", "error('stored fails')", false)
        .WriteTo(m_dir.Path() / "DATA.PAK");
    // The search path from SetUp is dropped and the folder mounted again now that the pack exists
    // on disk. The host was created earlier, so it must look files up when asked and not when it
    // is created.
    UnmountAll();
    ASSERT_TRUE(MountDataPacks(m_dir.Path().string()));
    lua_State* state = m_pHost->GetLuaState();
    lua_pushcfunction(state,
                      [](lua_State* L)
                      {
                          lua_Debug caller{};
                          // Level 0 is this C function itself; level 1 is the chunk that called
                          // it, whose source name is wanted.
                          lua_getstack(L, 1, &caller);
                          lua_getinfo(L, "S", &caller);
                          lua_pushstring(L, caller.source);
                          return 1;
                      });
    lua_setglobal(state, "chunk_name");

    // The second spelling shows that the lookup ignores case. Including the file twice must run it
    // twice, which the counter then confirms.
    ASSERT_TRUE(Run("assert(file_exists('packed.lua') and file_exists('PACKED.LUA'))\n"
                    "include_script('packed.lua') include_script('packed.lua')"));
    EXPECT_STREQ(m_pHost->GetGlobalString("packed"), "2");
    // A pack entry is named after search path 0.
    EXPECT_EQ(std::string(m_pHost->GetGlobalString("source")), FoundPath("Game\\LuaScripts\\packed.lua"));
    // A true second argument looks under Game\LuaScripts, where the pack entry lies.
    EXPECT_FALSE(m_pHost->ExecuteFile("stored.lua", true, false));
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_NE(m_log.Lines()[0].find("stored fails"), std::string::npos);
}

TEST_F(ScriptHostTest, PrecompiledFilesAreRefused)
{
    // These are the opening bytes Lua writes before precompiled code. There is no valid body
    // behind them, so the refusal has to rest on the header.
    Write("binary.lua", std::string("\x1bLua\x51", 5));
    EXPECT_FALSE(m_pHost->ExecuteFile("binary.lua", false, false));
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_NE(m_log.Lines()[0].find("precompiled"), std::string::npos);
}

TEST_F(ScriptHostTest, FilesRunOncePerHostUnlessRunAgain)
{
    // The scripts count their own runs in globals, so the test sees how often the text was
    // executed and not just what ExecuteFile returned.
    Write("once.lua", "runs = (runs or 0) + 1");
    Write("Game\\LuaScripts\\inc.lua", "includes = (includes or 0) + 1");
    Write("bad.lua", "bad = (bad or 0) + 1 error('bad')");

    EXPECT_TRUE(m_pHost->ExecuteFile("once.lua", false, false));
    EXPECT_FALSE(m_pHost->ExecuteFile("once.lua", false, false));
    EXPECT_TRUE(m_pHost->ExecuteFile("once.lua", false, true));
    // Two of the three calls ran the file. The counter is a number in the script and is read back
    // here as text.
    EXPECT_STREQ(m_pHost->GetGlobalString("runs"), "2");

    // Under the script folder it is another path; include_script always runs it again.
    EXPECT_TRUE(m_pHost->ExecuteFile("inc.lua", true, false));
    EXPECT_FALSE(m_pHost->ExecuteFile("inc.lua", true, false));
    // file_exists looks in the script folder, so once.lua, which lies in the data root, is not
    // found.
    ASSERT_TRUE(Run("include_script('inc.lua') include_script('inc.lua')\n"
                    "assert(file_exists('inc.lua') and not file_exists('once.lua'))"));
    // One run from ExecuteFile and two from include_script; the refused repeat adds nothing.
    EXPECT_STREQ(m_pHost->GetGlobalString("includes"), "3");

    // A failing script counts as run; a missing file fails quietly; an over-long path fails.
    EXPECT_FALSE(m_pHost->ExecuteFile("bad.lua", false, false));
    EXPECT_FALSE(m_pHost->ExecuteFile("bad.lua", false, false));
    // The second attempt returned false without running the file, and the single log line below
    // shows that this refusal is silent.
    EXPECT_STREQ(m_pHost->GetGlobalString("bad"), "1");
    EXPECT_EQ(m_log.Lines().size(), 1u);
    m_log.Clear();
    EXPECT_FALSE(m_pHost->ExecuteFile("missing.lua", false, true));
    EXPECT_FALSE(m_pHost->ExecuteFile(nullptr, false, true));
    EXPECT_TRUE(m_log.Lines().empty());
    // The folder prefix "Game\LuaScripts\" has 16 characters, so with it the path is
    // kMaxScriptPathLength + 1 long and is refused. Without it the same name is 15 under the
    // limit.
    const std::string longName(kMaxScriptPathLength - 15, 'n');
    // The file is written in both places, so the failure below cannot be put down to a missing
    // file.
    Write("Game\\LuaScripts\\" + longName, "");
    Write(longName, "");
    EXPECT_TRUE(m_pHost->ExecuteFile(longName.c_str(), false, true));
    EXPECT_TRUE(m_log.Lines().empty());
    EXPECT_FALSE(m_pHost->ExecuteFile(longName.c_str(), true, true));
    EXPECT_EQ(m_log.Lines().size(), 1u);

    // Names from scripts stay inside the data tree.
    m_log.Clear();
    Write("x.lua", "");
    // Leads out of the data folder and straight back to the x.lua that exists there. The refusal
    // must therefore come from the form of the name, not from a failed lookup.
    const std::string outsideName = m_dir.Path().filename().string() + "\\x.lua";
    for (const std::string& outside :
         {"../" + outsideName, "a/..\\..\\" + outsideName, FoundPath("x.lua"), std::string("\\x.lua"),
          std::string("C:x.lua"), std::string(".."), std::string("a/..")})
        EXPECT_FALSE(m_pHost->ExecuteFile(outside.c_str(), false, true)) << outside;
    // One line for each of the seven names, unlike a missing file, which fails without a log
    // entry.
    EXPECT_EQ(m_log.Lines().size(), 7u);
    // Dots within a name are allowed; only a whole path part of ".." is a step upwards, so a plain
    // search for two dots would refuse too much.
    Write("Game\\LuaScripts\\a..b\\.x.lua", "");
    ASSERT_TRUE(Run("assert(not file_exists('..\\\\x.lua') and file_exists('a..b\\\\.x.lua'))"));

    // Bad arguments to the host's own functions.
    m_log.Clear();
    EXPECT_FALSE(Run("include_script()"));
    EXPECT_FALSE(Run("file_exists(3)"));
    ASSERT_EQ(m_log.Lines().size(), 2u);
    // The message calls the native read_script although scripts know it as include_script.
    EXPECT_NE(m_log.Lines()[0].find("Function [read_script] call require 1 string argument"),
              std::string::npos);
    EXPECT_NE(m_log.Lines()[1].find("Function [file_exists] call require 1 string argument"),
              std::string::npos);
}

TEST_F(ScriptHostTest, GlobalsAreWrittenAndRead)
{
    m_pHost->SetGlobalBool(true, "b");
    m_pHost->SetGlobalInt(-5, "i");
    m_pHost->SetGlobalUInt(4000000000u, "u");
    m_pHost->SetGlobalFloat(0.25f, "f");
    char text[] = "copied";
    m_pHost->SetGlobalString(text, "s");
    // Overwrites the buffer after the call; the script must still see "copied", so the text cannot
    // be kept by pointer. Six letters and the terminator fill the array exactly.
    std::strncpy(text, "CHANGE", sizeof text);
    m_pHost->SetGlobalVariant(SVariant(3.5), "v");
    ASSERT_TRUE(
        Run("assert(b == true and i == -5 and u == 4000000000 and f == 0.25 and s == 'copied' and v == 3.5)\n"
            "t = {}"));
    EXPECT_STREQ(m_pHost->GetGlobalString("s"), "copied");
    EXPECT_STREQ(m_pHost->GetGlobalString("i"), "-5");
    // Only text and numbers can be read as a string. Tables, booleans and absent names give null,
    // which callers must check for.
    EXPECT_EQ(m_pHost->GetGlobalString("t"), nullptr);
    EXPECT_EQ(m_pHost->GetGlobalString("b"), nullptr);
    EXPECT_EQ(m_pHost->GetGlobalString("absent"), nullptr);

    // Globals are read and written raw: a guarded global table cannot make the host fail.
    ASSERT_TRUE(Run("setmetatable(_G, {__index = function() error('read') end, "
                    "__newindex = function() error('write') end})"));
    // The name is new on purpose: an ordinary write to an absent global would trigger __newindex
    // and raise its error.
    m_pHost->SetGlobalString("yes", "late");
    EXPECT_STREQ(m_pHost->GetGlobalString("late"), "yes");
    EXPECT_EQ(m_pHost->GetGlobalString("missing"), nullptr);
    // The function lookup is raw as well, so the __index handler is not run for an unknown name.
    EXPECT_EQ(Call("missing"), "");

    // A new host starts with no globals of the old one.
    ASSERT_TRUE(CScriptHost::Create());
    // The old pointer must not be used once Create has replaced the host.
    m_pHost = CScriptHost::Get();
    EXPECT_EQ(m_pHost->GetGlobalString("s"), nullptr);
}

TEST_F(ScriptHostTest, OnlyTheSafeLibrariesAreOpen)
{
    // loadstring stays available for text although the functions that load files are gone. The
    // last line checks that string methods also work through the colon form.
    ASSERT_TRUE(Run("assert(io == nil and os == nil and debug == nil and package == nil)\n"
                    "assert(require == nil and module == nil and dofile == nil and loadfile == nil)\n"
                    "assert(load == nil and newproxy == nil)\n"
                    "assert(string.format('%d', 3) == '3' and table.concat({1, 2}, ',') == '1,2')\n"
                    "assert(math.floor(2.5) == 2 and type(_ALERT) == 'function')\n"
                    "assert(loadstring('return 1 + 1')() == 2)\n"
                    "assert(('abc'):find('b') == 2 and ('x1'):gsub('%d', 'y') == 'xy')"));
    // _ALERT only writes to the log. It uses the same prefix as an error, yet the script carries
    // on and Run succeeds.
    ASSERT_TRUE(Run("_ALERT('from a script')"));
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_EQ(m_log.Lines()[0], "ERROR EN SCRIPT: from a script");
}

TEST_F(ScriptHostTest, MathRandomFollowsTheCRuntimeSequence)
{
    m_pHost->BeginCall("x");
    ASSERT_TRUE(Run("math.randomseed(12345)\n"
                    "r = {} for i = 1, 20 do r[i] = math.random() end\n"
                    "for i = 21, 40 do r[i] = math.random(6) end\n"
                    "for i = 41, 60 do r[i] = math.random(-3, 3) end\n"
                    "function get() return r end"));
    // Both sides start from the same seed, and each math.random call must draw exactly one number;
    // a single extra draw would shift all values after it.
    platform::CrtSrand(12345);
    std::string expected = "[60]";
    // The remainder is at most 32766, so the result stays below 1 and the scaling below cannot
    // reach one past the upper bound.
    auto draw = [] { return static_cast<double>(platform::CrtRand() % 32767) / 32767.0; };
    char number[32];
    for (int i = 0; i < 60; ++i)
    {
        const double r = draw();
        // For math.random(6), r = 0 gives 1 and the largest r gives 5 + 1 = 6. For math.random(-3,
        // 3) there are seven values, from 0 - 3 = -3 to 6 - 3 = 3.
        const double value = i < 20 ? r : i < 40 ? std::floor(r * 6) + 1 : std::floor(r * 7) - 3;
        std::snprintf(number, sizeof number, " %g", value);
        expected += number;
    }
    EXPECT_EQ(Call("get"), expected);

    // The whole int range, and arguments an int cannot hold.
    ASSERT_TRUE(Run("local v = math.random(-2147483648, 2147483647) assert(v == math.floor(v))"));
    // The first two describe empty ranges (1 to 0 and 3 to 2), the third has too many arguments,
    // and the last two, a number past the int range and a NaN, have no int value to convert to.
    const char* refused[] = {"math.random(0)", "math.random(3, 2)", "math.random(1, 2, 3)",
                             "math.random(1e10)", "math.randomseed(0/0)"};
    for (const char* script : refused)
        EXPECT_FALSE(Run(script)) << script;
}

TEST_F(ScriptHostTest, NativesNestThroughScriptsAndCoroutines)
{
    // add is registered only afterwards. That works because Lua looks a global up when the
    // function runs, not when it is defined.
    ASSERT_TRUE(Run("function twice(x) return add(x, x) end"));
    Register("add", 2,
             [this](const VariantList& args)
             {
                 m_pHost->PushReturnDouble(args[0].GetNumber() + args[1].GetNumber());
                 return 1;
             });
    // A native that calls back into a script, which calls another native.
    Register("quad", 1,
             [this](const VariantList& args)
             {
                 m_pHost->BeginCall("twice");
                 m_pHost->PushArgUInt(static_cast<uint32_t>(args[0].GetNumber()));
                 VariantList results;
                 m_pHost->CallFunction(results);
                 // quad(5) calls twice(5), which gives 10, and doubles it to 20. If the inner call
                 // failed, at(0) throws on the empty list instead of reading past it.
                 m_pHost->PushReturnDouble(2 * results.at(0).GetNumber());
                 return 1;
             });
    // Claims more results than it pushed: the script sees only what was pushed.
    Register("liar", 0,
             [this](const VariantList&)
             {
                 m_pHost->PushReturnBool(true);
                 return 50;
             });
    // The first resume yields add(1, 1) = 2. The second passes 3 to quad, which gives 12, so
    // natives must work with the coroutine's own stack and not just the main one.
    ASSERT_TRUE(
        Run("assert(quad(5) == 20)\n"
            "local co = coroutine.wrap(function(a) local b = coroutine.yield(add(a, 1)) return quad(b) end)\n"
            "assert(co(1) == 2 and co(3) == 12)\n"
            "assert(select('#', liar()) == 1)"));

    // An inner native's failure, caught by a script, leaves the outer native's own failure as it was.
    Register("inner", 0, [this](const VariantList&) { return m_pHost->Error("inner failed"); });
    Register("outer", 0,
             [this](const VariantList&)
             {
                 // The native keeps running after Error, so the recorded failure has to survive
                 // the nested call that follows until this native returns.
                 m_pHost->Error("outer failed");
                 m_pHost->BeginCall("call_inner");
                 VariantList results;
                 m_pHost->CallFunction(results);
                 return 0;
             });
    // The pcall handles the inner failure, so only the outer one may show up on the log.
    ASSERT_TRUE(Run("function call_inner() assert(not pcall(inner)) end"));
    EXPECT_FALSE(Run("outer()"));
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_NE(m_log.Lines()[0].find("outer failed"), std::string::npos) << m_log.Lines()[0];
    m_log.Clear();

    // Recreating the host from inside a script is refused.
    Register("recreate", 0,
             [this](const VariantList&)
             {
                 // Replacing the host here would destroy the Lua state while this native and its
                 // script are still running on it.
                 m_pHost->PushReturnBool(CScriptHost::Create());
                 return 1;
             });
    ASSERT_TRUE(Run("assert(recreate() == false)"));
    EXPECT_EQ(CScriptHost::Get(), m_pHost);

    // Natives re-entering without end meet a limit, not the end of the C stack.
    Register("again", 0,
             [this](const VariantList&)
             {
                 m_pHost->BeginCall("deeper");
                 VariantList results;
                 m_pHost->CallFunction(results);
                 return 0;
             });
    const int top = Top();
    // The failure at the limit is logged at the depth where it happens. The native ignores the
    // result of CallFunction, so the levels above finish normally and the outermost script
    // succeeds.
    EXPECT_TRUE(Run("function deeper() again() end deeper()"));
    EXPECT_FALSE(m_log.Lines().empty());
    EXPECT_EQ(Top(), top);
    m_log.Clear();
    // coroutine.resume returns an error as a value instead of raising it, so the chain ends at its
    // limit with nothing on the log.
    EXPECT_TRUE(Run("local function chain() coroutine.resume(coroutine.create(chain)) end chain()"));
    EXPECT_TRUE(m_log.Lines().empty());

    // include_script repeats a file without asking whether it has run, so a script that includes
    // itself is stopped only by the nesting limit.
    Write("Game\\LuaScripts\\self.lua", "depth = (depth or 0) + 1 include_script('self.lua')");
    EXPECT_TRUE(m_pHost->ExecuteFile("self.lua", true, false));
    EXPECT_FALSE(m_log.Lines().empty());
    EXPECT_EQ(Top(), top);
}

TEST_F(ScriptHostTest, ErrorOutsideANativeOnlyLogs)
{
    // The "%s%n" passed as an argument must appear literally and not be formatted a second time.
    // The result 0 lets a native write "return Error(...)" and claim no results.
    EXPECT_EQ(m_pHost->Error("%s and %d", "%s%n", 3), 0);
    ASSERT_EQ(m_log.Lines().size(), 1u);
    EXPECT_EQ(m_log.Lines()[0], "ERROR EN SCRIPT: %s%n and 3");
    m_pHost->PushReturnBool(true); // no native running: ignored
    EXPECT_EQ(Top(), 0);
}

TEST_F(ScriptHostTest, GarbageThresholdCollectsWhenExceeded)
{
    lua_State* state = m_pHost->GetLuaState();
    // With the automatic collector stopped, the 20000 dropped tables stay in memory until the host
    // asks for a collection.
    lua_gc(state, LUA_GCSTOP, 0);
    ASSERT_TRUE(Run("for i = 1, 20000 do local t = {i} end"));
    const int before = lua_gc(state, LUA_GCCOUNT, 0);
    // LUA_GCCOUNT is in kilobytes and the threshold is compared in the same unit. Being above
    // current use, it must not free anything, so the count stays exactly equal.
    m_pHost->SetGCThreshold(static_cast<uint32_t>(before) + 1000);
    EXPECT_EQ(lua_gc(state, LUA_GCCOUNT, 0), before);
    // Use is always above zero, so this forces a collection at once.
    m_pHost->SetGCThreshold(0);
    EXPECT_LT(lua_gc(state, LUA_GCCOUNT, 0), before);
}

TEST_F(ScriptHostTest, CallPreparedInsideANativeAndNeverMadeIsDropped)
{
    ASSERT_TRUE(Run("function noop() end"));
    // A native that prepares a call, then gives up on it (an early error return, say).
    Register("abandon", -1,
             [this](const VariantList&)
             {
                 m_pHost->BeginCall("noop");
                 m_pHost->PushArgUInt(7);
                 // Pushed while the abandoned call is still pending. The script must receive this
                 // true and not the leftover function or its argument.
                 m_pHost->PushReturnBool(true);
                 return 1;
             });
    ASSERT_TRUE(Run("assert(abandon(1, 2, 3) == true)"));
    EXPECT_EQ(Call("noop"), "");
    EXPECT_EQ(Top(), 0);

    // The same on a coroutine that is gone before the next call is prepared.
    ASSERT_TRUE(Run("gone = setmetatable({}, {__mode = 'k'})\n"
                    "local co = coroutine.create(function() abandon(1) end)\n"
                    "gone[co] = true\n"
                    "coroutine.resume(co)"));
    // The table has weak keys, so an empty table after the collection proves that the coroutine is
    // gone. The host must neither keep it alive through the pending call nor touch its stack when
    // the next call is prepared.
    ASSERT_TRUE(Run("collectgarbage() assert(next(gone) == nil)"));
    EXPECT_EQ(Call("noop"), "");
    EXPECT_EQ(Top(), 0);

    // A call prepared outside, with a script run before it is made, keeps its function and arguments.
    ASSERT_TRUE(Run("function echo(...) return ... end"));
    m_pHost->BeginCall("echo");
    m_pHost->PushArgUInt(5);
    m_pHost->PushArgUInt(6);
    // The native inside prepares and abandons a call of its own. Only that one may be dropped;
    // echo with 5 and 6, prepared outside, has to stay ready to be made.
    ASSERT_TRUE(Run("abandon()"));
    VariantList results;
    EXPECT_TRUE(m_pHost->CallFunction(results));
    EXPECT_EQ(Describe(results), "5 6");
    EXPECT_EQ(Top(), 0);
}

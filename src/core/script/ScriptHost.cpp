// The script host: the interpreter's life, script files, outgoing calls, native functions and globals.
#include "core/script/ScriptHost.h"

#include "core/script/ScriptFiles.h"
#include "core/script/ScriptLibraries.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <utility>

namespace
{
// Bridges C++ and one Lua interpreter in both directions. Outward, BeginCall puts a global
// function on the stack, the PushArg methods add arguments above it and CallFunction runs it
// protected. Inward, CallbackTrampoline enters DispatchNative, which checks the argument count,
// and RunNative, which sets the host's per-call state aside, invokes the callback and restores it.
// Work goes to m_pActive, so results land on the thread that made the call. A native function's
// error is recorded first and raised after its C++ frames are gone. The run depth keeps Create and
// Destroy from closing an interpreter in use.
std::unique_ptr<CScriptHost> g_pScriptHost;

/// Longest message that Error formats, before the location is put in front of it.
constexpr size_t kMaxErrorMessage = 251;
/// Native functions nested inside each other through scripts; deeper nesting fails the innermost call.
constexpr int kMaxNativeDepth = 64;

const char* ErrorText(lua_State* state)
{
    // A script may raise any value, as in error({}); lua_tostring gives null for what is neither a
    // string nor a number.
    const char* text = lua_tostring(state, -1);
    return text ? text : "(error object is not a string)";
}

/// Unprotected errors end the process inside the interpreter; at least say why.
int Panic(lua_State* state)
{
    ScriptAlert(ErrorText(state));
    return 0;
}

/// "source(line) : message" with the script line that called the running native function.
std::string Located(lua_State* state, const char* message)
{
    lua_Debug where{};
    const char* source = "?";
    int line = 0;
    // Level 0 is the running native function and level 1 its caller. With no caller on the stack
    // the prefix stays "?(0) : ".
    if (lua_getstack(state, 1, &where) && lua_getinfo(state, "Sl", &where))
    {
        source = where.short_src;
        line = where.currentline;
    }
    char prefix[LUA_IDSIZE + 32];
    std::snprintf(prefix, sizeof prefix, "%s(%d) : ", source, line);
    return std::string(prefix) + message;
}

/// The name upvalue of the running native function; read only when an error needs it.
const char* NativeName(lua_State* state)
{
    // Upvalue indices refer to the C function now running, so this works only beneath
    // CallbackTrampoline.
    const char* name = lua_tostring(state, lua_upvalueindex(3));
    return name ? name : "?";
}

bool CheckName(const char* name)
{
    return name && *name;
}

/// Script paths stay inside the data tree: relative, with no ".." folder and no drive.
bool IsScriptPathInsideDataTree(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\' ||
        path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // Whole folder names are compared, so "a..b" passes, while "x/../y" gives "x", then "..", and
    // is refused. The bound includes size() because a path ending in a separator has an empty last
    // piece, and substr accepts that start.
    while (start <= path.size())
    {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}
} // namespace

void SLuaStateDeleter::operator()(lua_State* state) const
{
    lua_close(state);
}

bool CScriptHost::Create()
{
    if (g_pScriptHost && g_pScriptHost->IsBusy())
        return false;
    // The old host goes before the new one is built, so a failed Init leaves Get returning null.
    g_pScriptHost.reset();
    std::unique_ptr<CScriptHost> host(new CScriptHost());
    if (!host->Init())
        return false;
    g_pScriptHost = std::move(host);
    return true;
}

CScriptHost* CScriptHost::Get()
{
    return g_pScriptHost.get();
}

void CScriptHost::Destroy()
{
    if (g_pScriptHost && !g_pScriptHost->IsBusy())
        g_pScriptHost.reset();
}

// Members are destroyed in reverse order of declaration, which would free m_callbacks before
// m_pLua; the explicit reset turns that round.
CScriptHost::~CScriptHost()
{
    // The interpreter goes first: its closures point at the callbacks.
    m_pLua.reset();
}

bool CScriptHost::Init()
{
    m_pLua.reset(luaL_newstate());
    if (!m_pLua)
        return false;
    // Set before the registrations below, which reach the interpreter through Active.
    m_pActive = m_pLua.get();
    lua_atpanic(m_pActive, Panic);
    if (!ScriptOpenLibraries(m_pActive))
        return false;
    // A count of -1 switches off the check in DispatchNative; both functions test their arguments
    // themselves and report in their own words.
    return RegisterFunction(std::make_unique<CScriptFunctionCallback>(IncludeScript), -1, "include_script") &&
           RegisterFunction(std::make_unique<CScriptFunctionCallback>(FileExists), -1, "file_exists");
}

// A single check at the time of the call, not a lasting setting. Use equal to the limit collects
// too, so 0 forces a full cycle.
void CScriptHost::SetGCThreshold(uint32_t kilobytes)
{
    // The incremental collector keeps no threshold of its own: collect now if the use is already beyond it.
    if (static_cast<uint32_t>(lua_gc(m_pLua.get(), LUA_GCCOUNT, 0)) >= kilobytes)
        lua_gc(m_pLua.get(), LUA_GCCOLLECT, 0);
}

bool CScriptHost::ExecuteFile(const char* name, bool underScriptFolder, bool runAgain)
{
    if (!CheckName(name))
        return false;
    std::string path = underScriptFolder ? std::string(kScriptFolder) + name : std::string(name);
    // The limit covers the folder as well: kScriptFolder takes 16 characters, which leaves 233 for
    // a name under it.
    if (path.size() > kMaxScriptPathLength || !IsScriptPathInsideDataTree(path))
    {
        ScriptAlert("script path refused: " + path);
        return false;
    }
    // Listed before it runs, so a failing script counts as run.
    if (std::find(m_scriptsRun.begin(), m_scriptsRun.end(), path) != m_scriptsRun.end())
    {
        if (!runAgain)
            return false;
    }
    else
        m_scriptsRun.push_back(path);

    std::string contents;
    std::string foundPath;
    if (!ScriptReadWholeFile(path, contents, foundPath))
        return false;
    // The path becomes the chunk name that Lua quotes in its messages, so the requested path
    // stands in when no full path came back.
    if (foundPath.empty())
        foundPath = path;

    // Lua tells bytecode from source by the first byte, so comparing that one is enough.
    if (!contents.empty() && contents[0] == LUA_SIGNATURE[0])
    {
        ScriptAlert(foundPath + ": precompiled chunks are not accepted");
        return false;
    }
    lua_State* state = Active();
    const int base = lua_gettop(state);
    if (!lua_checkstack(state, 2))
        return false;
    int status = luaL_loadbuffer(state, contents.data(), contents.size(), foundPath.c_str());
    // The compiled chunk no longer needs the source; freeing it now keeps nested includes from
    // holding every text at once.
    contents = std::string();
    if (status == 0)
    {
        // Raised around the run so that a native function called by the script can't replace or
        // destroy this host.
        ++m_iRunDepth;
        status = lua_pcall(state, 0, 0, 0);
        --m_iRunDepth;
    }
    if (status != 0)
        ScriptAlert(ErrorText(state));
    // Removes the error message, if any, so it has to follow ErrorText, whose pointer is into that
    // stack value.
    lua_settop(state, base);
    return status == 0;
}

void CScriptHost::BeginCall(const char* name)
{
    // A call begun earlier and never made still has its function and arguments on its stack; cut
    // them off before the base is overwritten.
    if (m_uArgCount != kNoCount)
        lua_settop(m_pCallState, m_iCallBase);
    m_uArgCount = kNoCount;
    lua_State* state = Active();
    // On this return the count stays kNoCount, which makes the PushArg methods do nothing and
    // CallFunction return false.
    if (!CheckName(name) || !lua_checkstack(state, 1))
        return;
    m_pCallState = state;
    m_iCallBase = lua_gettop(state);
    m_strCallName = name;
    lua_pushstring(state, name);
    // Raw access, since an __index metamethod could raise an error outside protected mode. An
    // undefined name gives nil here, and the failure shows up in CallFunction.
    lua_rawget(state, LUA_GLOBALSINDEX);
    m_uArgCount = 0;
}

void CScriptHost::PushArgBool(bool value)
{
    if (m_uArgCount == kNoCount || !lua_checkstack(m_pCallState, 1))
        return;
    lua_pushboolean(m_pCallState, value);
    ++m_uArgCount;
}

void CScriptHost::PushArgUInt(uint32_t value)
{
    if (m_uArgCount == kNoCount || !lua_checkstack(m_pCallState, 1))
        return;
    lua_pushnumber(m_pCallState, value);
    ++m_uArgCount;
}

void CScriptHost::PushArgPointer(void* pointer)
{
    if (m_uArgCount == kNoCount || !lua_checkstack(m_pCallState, 1))
        return;
    lua_pushlightuserdata(m_pCallState, pointer);
    ++m_uArgCount;
}

void CScriptHost::PushArgPointerTable(std::span<void* const> pointers)
{
    // Two slots, one for the table and one for the element being stored; the whole table counts as
    // one argument.
    if (m_uArgCount == kNoCount || !lua_checkstack(m_pCallState, 2))
        return;
    PushPointerTable(m_pCallState, pointers);
    ++m_uArgCount;
}

bool CScriptHost::CallFunction(VariantList& results)
{
    results.clear();
    if (m_uArgCount == kNoCount)
        return false;
    // The prepared call is moved into locals and marked as used before it runs: lua_pcall takes
    // the function and arguments off the stack, and the script may reach native functions that
    // prepare calls of their own.
    lua_State* state = m_pCallState;
    const int base = m_iCallBase;
    const int argCount = static_cast<int>(m_uArgCount);
    const std::string name = std::move(m_strCallName);
    m_uArgCount = kNoCount;

    ++m_iRunDepth;
    // With a base of 5 and two arguments, the function sits at 6 and the arguments at 7 and 8;
    // afterwards the results, or the one error message, start at 6, which is base + 1.
    const int status = lua_pcall(state, argCount, LUA_MULTRET, 0);
    --m_iRunDepth;
    bool ok = status == 0;
    if (!ok)
        ScriptAlert("Executing function [" + name + "]: " + ErrorText(state));
    else if (!GetResults(state, base + 1, results))
    {
        ScriptAlert("Executing function [" + name + "]: results nested too deeply or too many");
        results.clear();
        ok = false;
    }
    lua_settop(state, base);
    return ok;
}

// The closure keeps a bare pointer while m_callbacks owns the object. Entries stay until the host
// dies, because a script may still hold the old function after its name is registered again.
bool CScriptHost::RegisterFunction(std::unique_ptr<IScriptCallback> callback, int argCount, const char* name)
{
    lua_State* state = Active();
    if (!callback || argCount < -1 || !CheckName(name) || !lua_checkstack(state, 3))
        return false;
    // The order of these three upvalues is fixed: DispatchNative reads the first two by index and
    // NativeName the third.
    lua_pushlightuserdata(state, callback.get());
    lua_pushinteger(state, argCount);
    lua_pushstring(state, name);
    lua_pushcclosure(state, CallbackTrampoline, 3);
    SetGlobalFromTop(state, name);
    m_callbacks.push_back(std::move(callback));
    return true;
}

// The closure behind every native function. Lua errors unwind with longjmp, which must not cross C++ frames
// holding objects: all the work happens in DispatchNative, and the error, if any, is raised after it returns.
int CScriptHost::CallbackTrampoline(lua_State* state)
{
    const int results = DispatchNative(state);
    if (results < 0)
        return lua_error(state);
    return results;
}

/// The number of results, or -1 with the error message pushed.
int CScriptHost::DispatchNative(lua_State* state)
{
    auto* callback = static_cast<IScriptCallback*>(lua_touserdata(state, lua_upvalueindex(1)));
    const int expected = static_cast<int>(lua_tointeger(state, lua_upvalueindex(2)));
    // Taken before anything is pushed, while the stack holds just the arguments.
    const int given = lua_gettop(state);
    CScriptHost* host = Get();
    // This can happen during shutdown: unique_ptr::reset clears g_pScriptHost before deleting the
    // host, so a finalizer run by lua_close finds none.
    if (!host || !callback)
    {
        lua_pushliteral(state, "native function without a host");
        return -1;
    }
    if (expected >= 0 && expected != given)
    {
        char message[kMaxErrorMessage + 1];
        std::snprintf(message, sizeof message,
                      "Function [%s] call required %d arguments, but %d were provided", NativeName(state),
                      expected, given);
        // lua_pushstring copies the text, so the temporary string is destroyed here, before the
        // trampoline raises the error.
        lua_pushstring(state, Located(state, message).c_str());
        return -1;
    }
    return host->RunNative(state, *callback, given);
}

int CScriptHost::RunNative(lua_State* state, IScriptCallback& callback, int given)
{
    // Tested before any state is swapped, so this return has nothing to restore. With 64 functions
    // in progress, the 65th is refused.
    if (m_iNativeDepth >= kMaxNativeDepth)
    {
        lua_pushstring(state, Located(state, "native functions nested too deeply").c_str());
        return -1;
    }
    // Depth grows by one at a time and each level made its own list on entry, so one more list is
    // enough.
    if (static_cast<size_t>(m_iNativeDepth) >= m_argLists.size())
        m_argLists.push_back(std::make_unique<VariantList>());
    VariantList& args = *m_argLists[static_cast<size_t>(m_iNativeDepth)];
    args.clear();
    // One budget serves all arguments together: two tables of 40000 plain elements need 80002
    // variants and fail, though either alone would fit.
    uint32_t budget = kMaxConvertedValues;
    for (int index = 1; index <= given; ++index)
    {
        if (!GetVariant(state, index, args, budget, 0))
        {
            args.clear();
            const std::string message =
                std::string("Function [") + NativeName(state) + "]: arguments nested too deeply or too many";
            lua_pushstring(state, Located(state, message.c_str()).c_str());
            return -1;
        }
    }

    // Everything saved from here on is put back after the call, so a new per-call field needs both
    // a save and a restore.
    lua_State* const outerActive = m_pActive;
    const uint32_t outerResults = m_uResultCount;
    // A call prepared outside waits untouched; one the function prepares lives and dies in its own frame.
    const uint32_t outerArgCount = std::exchange(m_uArgCount, kNoCount);
    lua_State* const outerCallState = m_pCallState;
    const int outerCallBase = m_iCallBase;
    std::string outerCallName = std::move(m_strCallName);
    // An outer native function may have failed already and be calling scripts before it returns.
    const bool outerPending = std::exchange(m_bErrorPending, false);
    std::string outerError = outerPending ? std::move(m_strPendingError) : std::string();
    m_pActive = state;
    m_uResultCount = 0;
    ++m_iNativeDepth;
    ++m_iRunDepth;
    int returned = 0;
    // An exception must not travel through the interpreter's frames; it becomes a script error,
    // and the restoring code below runs either way.
    try
    {
        returned = callback.Invoke(args);
    }
    catch (...)
    {
        SetPendingError(state, "native function failed");
    }
    --m_iRunDepth;
    --m_iNativeDepth;
    m_pActive = outerActive;
    m_uResultCount = outerResults;
    // Has to come before the outer values return, since it works on the count, thread and base of
    // the call that this function prepared.
    DropPreparedCall();
    m_uArgCount = outerArgCount;
    m_pCallState = outerCallState;
    m_iCallBase = outerCallBase;
    m_strCallName = std::move(outerCallName);
    const bool failed = std::exchange(m_bErrorPending, outerPending);
    args.clear();

    if (failed)
    {
        // Discards results pushed before the failure, leaving the message on top, where lua_error
        // expects it.
        lua_settop(state, given);
        lua_pushstring(state, m_strPendingError.c_str());
    }
    // Restored only after this function's own message is on the Lua stack, because both use the
    // same string.
    if (outerPending)
        m_strPendingError = std::move(outerError);
    if (failed)
        return -1;
    // The count the function claims can never reach below its own results.
    const int pushed = lua_gettop(state) - given;
    // With 2 arguments and a height of 5, 3 values were pushed: a claim of 5 becomes 3. A claim of
    // -1 becomes 0, which keeps the trampoline from taking it for an error.
    return std::clamp(returned, 0, std::max(pushed, 0));
}

// Removes at one fixed position while the rest slides down. With base 4 and two arguments, three
// removals at 5 take the function and both arguments, and a result at 8 ends up at 5.
void CScriptHost::DropPreparedCall()
{
    if (m_uArgCount == kNoCount)
        return;
    // Results pushed after the call was prepared sit above it and stay.
    for (uint32_t slot = 0; slot <= m_uArgCount && m_iCallBase < lua_gettop(m_pCallState); ++slot)
        lua_remove(m_pCallState, m_iCallBase + 1);
    m_uArgCount = kNoCount;
}

// Must be called while the native function is still running, as Located looks up its caller. A
// later message replaces an earlier one.
void CScriptHost::SetPendingError(lua_State* state, const char* message)
{
    m_strPendingError = Located(state, message);
    m_bErrorPending = true;
}

int CScriptHost::Error(const char* format, ...)
{
    char message[kMaxErrorMessage + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Outside a native function there is no script call to fail, so the message is just shown.
    if (m_iNativeDepth == 0)
        ScriptAlert(message);
    else
        SetPendingError(m_pActive, message);
    return 0;
}

bool CScriptHost::CanPushResult(int slots)
{
    // Without a native function in progress no script is waiting for results, so the push is
    // dropped.
    if (m_iNativeDepth == 0)
        return false;
    if (lua_checkstack(m_pActive, slots))
        return true;
    // An error the function has already reported is kept, as it says more than this one.
    if (!m_bErrorPending)
        SetPendingError(m_pActive, "too many results");
    return false;
}

void CScriptHost::PushReturnBool(bool value)
{
    if (!CanPushResult(1))
        return;
    lua_pushboolean(m_pActive, value);
    ++m_uResultCount;
}

// Lua's default number type is double, which holds every 32-bit integer exactly, signed or
// unsigned.
void CScriptHost::PushReturnInt(int32_t value)
{
    PushReturnDouble(value);
}

void CScriptHost::PushReturnUInt(uint32_t value)
{
    PushReturnDouble(value);
}

void CScriptHost::PushReturnFloat(float value)
{
    PushReturnDouble(static_cast<double>(value));
}

void CScriptHost::PushReturnDouble(double value)
{
    if (!CanPushResult(1))
        return;
    lua_pushnumber(m_pActive, value);
    ++m_uResultCount;
}

void CScriptHost::PushReturnString(const char* text)
{
    PushReturnVariant(SVariant(text));
}

void CScriptHost::PushReturnPointer(void* pointer)
{
    PushReturnVariant(SVariant(pointer));
}

void CScriptHost::PushReturnVariant(const SVariant& value)
{
    if (!CanPushResult(1))
        return;
    PushVariant(m_pActive, value);
    ++m_uResultCount;
}

int CScriptHost::PushReturnVariantList(const VariantList& values)
{
    if (m_iNativeDepth == 0)
        return 0;
    const int base = lua_gettop(m_pActive);
    size_t position = 0;
    int pushed = 0;
    // Each pass consumes one whole value, nested lists included: a marker of 2 followed by a, b
    // and c gives two results, the table {a, b} and c.
    while (position < values.size())
    {
        if (!CanPushResult(1) || !PushListValue(m_pActive, values, position, 0))
        {
            // A list that fails midway leaves partly built tables behind; cutting back to base
            // makes the push all or nothing.
            lua_settop(m_pActive, base);
            if (!m_bErrorPending)
                SetPendingError(m_pActive, "result list nested too deeply");
            return 0;
        }
        ++pushed;
    }
    m_uResultCount += static_cast<uint32_t>(pushed);
    return pushed;
}

void CScriptHost::PushReturnPointerTable(std::span<void* const> pointers)
{
    if (!CanPushResult(2))
        return;
    PushPointerTable(m_pActive, pointers);
    ++m_uResultCount;
}

void CScriptHost::PushReturnFightPower(const game::SAI_FightPower* record)
{
    PushReturnVariant(SVariant(record));
}

void CScriptHost::SetGlobalFromTop(lua_State* state, const char* name)
{
    // Raw access: a metatable on the globals could otherwise raise an error outside protected mode.
    lua_pushstring(state, name);
    // lua_rawset wants the key below the value, so value, name becomes name, value; it then pops
    // both.
    lua_insert(state, -2);
    lua_rawset(state, LUA_GLOBALSINDEX);
}

void CScriptHost::SetGlobalBool(bool value, const char* name)
{
    SetGlobalVariant(SVariant(value), name);
}

void CScriptHost::SetGlobalInt(int32_t value, const char* name)
{
    SetGlobalVariant(SVariant(static_cast<double>(value)), name);
}

void CScriptHost::SetGlobalUInt(uint32_t value, const char* name)
{
    SetGlobalVariant(SVariant(static_cast<double>(value)), name);
}

void CScriptHost::SetGlobalFloat(float value, const char* name)
{
    SetGlobalVariant(SVariant(value), name);
}

void CScriptHost::SetGlobalString(const char* text, const char* name)
{
    SetGlobalVariant(SVariant(text), name);
}

// The other SetGlobal methods end here. Two slots are needed, for the value and for its name as
// the key; an empty name is ignored.
void CScriptHost::SetGlobalVariant(const SVariant& value, const char* name)
{
    lua_State* state = Active();
    if (!CheckName(name) || !lua_checkstack(state, 2))
        return;
    PushVariant(state, value);
    SetGlobalFromTop(state, name);
}

const char* CScriptHost::GetGlobalString(const char* name)
{
    lua_State* state = Active();
    if (!CheckName(name) || !lua_checkstack(state, 1))
        return nullptr;
    lua_pushstring(state, name);
    lua_rawget(state, LUA_GLOBALSINDEX);
    // lua_isstring accepts numbers too, and lua_tostring then converts the copy on the stack,
    // leaving the global a number.
    const char* text = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
    lua_pop(state, 1);
    return text;
}

int CScriptHost::IncludeScript(const VariantList& args)
{
    // Not null here, because DispatchNative has already found a host before the callback is
    // invoked.
    CScriptHost* host = Get();
    // The last argument counts: include_script("a", "b") runs b.
    if (args.empty() || args.back().GetType() != VARIANT_TEXT || !args.back().GetText())
        return host->Error("Function [read_script] call require 1 string argument");
    // The outcome is not passed on, so the including script continues after a failed include.
    // Running again is allowed, so each include executes the file anew.
    host->ExecuteFile(args.back().GetText(), true, true);
    return 0;
}

int CScriptHost::FileExists(const VariantList& args)
{
    CScriptHost* host = Get();
    if (args.empty() || args.back().GetType() != VARIANT_TEXT || !args.back().GetText())
        return host->Error("Function [file_exists] call require 1 string argument");
    const std::string path = std::string(kScriptFolder) + args.back().GetText();
    // The path test comes first, so a name that leads out of the data tree answers false without a
    // file lookup.
    host->PushReturnBool(IsScriptPathInsideDataTree(path) && ScriptFileExists(path));
    return 1;
}

#include "platform/Safeguards.h"

// The single Lua interpreter of the process: runs script files, calls script functions by name and hosts the
// native functions that scripts call.
#pragma once

#include "core/script/SVariant.h"
#include "core/script/ScriptCallback.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct lua_State;

struct SLuaStateDeleter
{
    void operator()(lua_State* state) const;
};
using LuaStatePtr = std::unique_ptr<lua_State, SLuaStateDeleter>;

inline constexpr const char* kScriptFolder = "Game\\LuaScripts\\";
/// Longest script path, folder included.
inline constexpr size_t kMaxScriptPathLength = 249;

class CScriptHost
{
public:
    /// Replaces the current host by a fresh one; false when none could be made. Refused (false, the current
    /// host kept) while the current host is running a script.
    static bool Create();
    static CScriptHost* Get();
    /// Destroys the current host (shutdown, tests); refused while it is running a script.
    static void Destroy();

    virtual ~CScriptHost();
    CScriptHost(const CScriptHost&) = delete;
    CScriptHost& operator=(const CScriptHost&) = delete;

    /// Collects at once when the interpreter holds more than this many kilobytes.
    void SetGCThreshold(uint32_t kilobytes);

    /// Runs a script file once per host, or again when runAgain is set; false when it was not run cleanly.
    bool ExecuteFile(const char* name, bool underScriptFolder, bool runAgain);

    // Calling a global script function: BeginCall, the PushArg operations, then CallFunction.
    void BeginCall(const char* name);
    void PushArgBool(bool value);
    void PushArgUInt(uint32_t value);
    void PushArgPointer(void* pointer);
    void PushArgPointerTable(std::span<void* const> pointers);
    /// Runs the prepared call; results in order (lists flattened). False and no results on an error. Texts
    /// among the results belong to the interpreter: use or copy them before the next call into it.
    bool CallFunction(VariantList& results);

    /// The global name becomes a native function; argCount is the exact count of arguments, or -1 for any.
    bool RegisterFunction(std::unique_ptr<IScriptCallback> callback, int argCount, const char* name);

    // Results of the native function now running; each pushes one value and counts it.
    void PushReturnBool(bool value);
    void PushReturnInt(int32_t value);
    void PushReturnUInt(uint32_t value);
    void PushReturnFloat(float value);
    void PushReturnDouble(double value);
    void PushReturnString(const char* text);
    void PushReturnPointer(void* pointer);
    void PushReturnVariant(const SVariant& value);
    /// Plain values one result each, every list one table; returns the number of results pushed.
    int PushReturnVariantList(const VariantList& values);
    void PushReturnPointerTable(std::span<void* const> pointers);
    void PushReturnFightPower(const game::SAI_FightPower* record);

    /// Fails the native function now running with "source(line) : message"; the script error is raised as
    /// soon as the native function returns, so it returns at once: `return host.Error(...)` (always 0).
    int Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void SetGlobalBool(bool value, const char* name);
    void SetGlobalInt(int32_t value, const char* name);
    void SetGlobalUInt(uint32_t value, const char* name);
    void SetGlobalFloat(float value, const char* name);
    void SetGlobalString(const char* text, const char* name);
    void SetGlobalVariant(const SVariant& value, const char* name);
    /// The global as text (a number converted), or null; valid until the next call into the interpreter.
    const char* GetGlobalString(const char* name);

    /// The interpreter, for code that registers plain Lua C functions.
    lua_State* GetLuaState() const { return m_pLua.get(); }

private:
    CScriptHost() = default;
    bool Init();
    bool IsBusy() const { return m_iRunDepth > 0; }
    /// The thread on which native functions run and calls are made.
    lua_State* Active() const { return m_pActive; }
    bool CanPushResult(int slots);
    void SetGlobalFromTop(lua_State* state, const char* name);
    void SetPendingError(lua_State* state, const char* message);
    int RunNative(lua_State* state, IScriptCallback& callback, int given);
    /// Removes the function and arguments of a call that was prepared and never made.
    void DropPreparedCall();

    static int CallbackTrampoline(lua_State* state);
    static int DispatchNative(lua_State* state);
    static int IncludeScript(const VariantList& args);
    static int FileExists(const VariantList& args);

    // Conversions between script values and variants (ScriptHostValues.cpp).
    static bool GetVariant(lua_State* state, int index, VariantList& out, uint32_t& budget, int depth);
    static void PushVariant(lua_State* state, const SVariant& value);
    static bool PushListValue(lua_State* state, const VariantList& values, size_t& position, int depth);
    static void PushPointerTable(lua_State* state, std::span<void* const> pointers);
    static bool GetResults(lua_State* state, int first, VariantList& out);

    static constexpr uint32_t kNoCount = 65535;
    /// Variants made from one call's arguments or results; more (a huge or cyclic table) fails the call.
    static constexpr uint32_t kMaxConvertedValues = 65536;

    LuaStatePtr m_pLua;
    lua_State* m_pActive = nullptr;     ///< the main thread, or the coroutine running the current native call
    uint32_t m_uArgCount = kNoCount;    ///< arguments pushed for the prepared call
    uint32_t m_uResultCount = kNoCount; ///< results pushed by the running native function
    lua_State* m_pCallState = nullptr;  ///< thread of the prepared call
    int m_iCallBase = 0;                ///< stack height below the prepared call's function
    std::string m_strCallName;
    int m_iRunDepth = 0;    ///< scripts, calls and native functions in progress
    int m_iNativeDepth = 0; ///< native functions in progress
    bool m_bErrorPending = false;
    std::string m_strPendingError;
    std::vector<std::unique_ptr<IScriptCallback>> m_callbacks;
    std::vector<std::string> m_scriptsRun;
    /// One reusable argument list per native nesting level, each at a fixed address while it is in use.
    std::vector<std::unique_ptr<VariantList>> m_argLists;
};

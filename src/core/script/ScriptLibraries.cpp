// The script libraries: the four standard ones trimmed of file access and precompiled chunks, the error
// reporter, random numbers from the C-runtime sequence and a bound on pattern length.
#include "core/script/ScriptLibraries.h"

#include "platform/CrtRand.h"
#include "platform/Log.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <string>

namespace
{
// These functions raise Lua errors, which unwind with longjmp: they must hold no C++ object with a
// destructor.

int Alert(lua_State* state)
{
    const char* text = lua_tostring(state, 1);
    ScriptAlert(text ? text : "");
    return 0;
}

/// Like the standard loadstring, but refuses precompiled chunks, which the interpreter does not verify.
int LoadStringText(lua_State* state)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
    {
        lua_pushnil(state);
        lua_pushliteral(state, "precompiled chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(state, text, length, chunkName) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

/// An integer argument truncated toward zero; refuses values an int cannot hold instead of converting them.
int CheckInt(lua_State* state, int argument)
{
    const lua_Number value = std::trunc(luaL_checknumber(state, argument));
    if (!(value >= INT_MIN && value <= INT_MAX))
        luaL_argerror(state, argument, "number out of integer range");
    return static_cast<int>(value);
}

// Random numbers over the C runtime's rand() as the 5.0 math library draws them: one draw per call, made
// before the arguments are checked, scaled by RAND_MAX (32767) with the modulo that keeps it below 1.
int MathRandom(lua_State* state)
{
    const lua_Number r = static_cast<lua_Number>(platform::CrtRand() % platform::kCrtRandMax) /
                         static_cast<lua_Number>(platform::kCrtRandMax);
    switch (lua_gettop(state))
    {
    case 0:
        lua_pushnumber(state, r);
        break;
    case 1:
    {
        const int upper = CheckInt(state, 1);
        luaL_argcheck(state, 1 <= upper, 1, "interval is empty");
        lua_pushnumber(state, std::floor(r * upper) + 1);
        break;
    }
    case 2:
    {
        const int lower = CheckInt(state, 1);
        const int upper = CheckInt(state, 2);
        luaL_argcheck(state, lower <= upper, 2, "interval is empty");
        // In double: upper - lower + 1 may not fit an int.
        const lua_Number span = static_cast<lua_Number>(upper) - lower + 1;
        lua_pushnumber(state, std::floor(r * span) + lower);
        break;
    }
    default:
        return luaL_error(state, "wrong number of arguments");
    }
    return 1;
}

int MathRandomSeed(lua_State* state)
{
    platform::CrtSrand(static_cast<uint32_t>(CheckInt(state, 1)));
    return 0;
}

/// Calls the library function in upvalue 1 once the pattern (argument 2) is short enough.
int GuardedPatternFunction(lua_State* state)
{
    size_t length = 0;
    if (lua_type(state, 2) == LUA_TSTRING)
        lua_tolstring(state, 2, &length);
    if (length > kMaxScriptPatternLength)
        return luaL_error(state, "pattern too long");
    lua_pushvalue(state, lua_upvalueindex(1));
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, LUA_MULTRET);
    return lua_gettop(state);
}

/// table is LUA_GLOBALSINDEX or -1 (the table on top).
void SetField(lua_State* state, int table, const char* name, lua_CFunction function)
{
    lua_pushcfunction(state, function);
    if (table == -1)
        table = -2;
    lua_setfield(state, table, name);
}

int OpenLibraries(lua_State* state)
{
    static const luaL_Reg kLibraries[] = {
        {"", luaopen_base},
        {LUA_TABLIBNAME, luaopen_table},
        {LUA_STRLIBNAME, luaopen_string},
        {LUA_MATHLIBNAME, luaopen_math},
    };
    for (const luaL_Reg& library : kLibraries)
    {
        lua_pushcfunction(state, library.func);
        lua_pushstring(state, library.name);
        lua_call(state, 1, 0);
    }

    // Files are reached only through the host; load takes reader functions that could feed precompiled
    // chunks, and newproxy makes user values whose collection hooks could fail outside protected mode.
    for (const char* removed : {"dofile", "loadfile", "load", "newproxy"})
    {
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, removed);
    }
    SetField(state, LUA_GLOBALSINDEX, "loadstring", LoadStringText);
    SetField(state, LUA_GLOBALSINDEX, "_ALERT", Alert);

    lua_getglobal(state, LUA_MATHLIBNAME);
    SetField(state, -1, "random", MathRandom);
    SetField(state, -1, "randomseed", MathRandomSeed);
    lua_pop(state, 1);

    lua_getglobal(state, LUA_STRLIBNAME);
    for (const char* name : {"find", "match", "gmatch", "gfind", "gsub"})
    {
        lua_getfield(state, -1, name);
        if (lua_isnil(state, -1))
        {
            lua_pop(state, 1);
            continue;
        }
        lua_pushcclosure(state, GuardedPatternFunction, 1);
        lua_setfield(state, -2, name);
    }
    lua_pop(state, 1);
    return 0;
}
} // namespace

void ScriptAlert(std::string_view text)
{
    std::string line(kScriptErrorPrefix);
    line.append(text.substr(0, kMaxScriptAlertLength - line.size()));
    platform::LogLine(line);
}

bool ScriptOpenLibraries(lua_State* state)
{
    if (lua_cpcall(state, OpenLibraries, nullptr) == 0)
        return true;
    const char* message = lua_tostring(state, -1);
    ScriptAlert(message ? message : "cannot open the script libraries");
    lua_pop(state, 1);
    return false;
}

#include "platform/Safeguards.h"

// Conversions between script values and variants: tables flatten into list markers and back.
#include "core/script/ScriptHost.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>

namespace
{
/// Deepest table nesting converted either way; deeper (or cyclic) tables are refused.
constexpr int kMaxListDepth = 32;
/// A fight-power record in a script: a 32-bit tag followed by the record.
constexpr uint32_t kFightPowerTag = VARIANT_FIGHT_POWER;
constexpr size_t kFightPowerUserSize = sizeof(uint32_t) + kFightPowerSize;
} // namespace

/// Every script value gives exactly one variant (a table: its marker and elements), so argument positions and
/// list sizes stay true; values with no variant form give type 0. budget bounds the variants produced.
bool CScriptHost::GetVariant(lua_State* state, int index, VariantList& out, uint32_t& budget, int depth)
{
    if (budget == 0)
        return false;
    --budget;
    switch (lua_type(state, index))
    {
    case LUA_TNIL:
        out.emplace_back(static_cast<void*>(nullptr));
        return true;
    case LUA_TBOOLEAN:
        out.emplace_back(lua_toboolean(state, index) != 0);
        return true;
    case LUA_TLIGHTUSERDATA:
        out.emplace_back(lua_touserdata(state, index));
        return true;
    case LUA_TNUMBER:
        out.emplace_back(static_cast<double>(lua_tonumber(state, index)));
        return true;
    case LUA_TSTRING:
        out.emplace_back(lua_tostring(state, index));
        return true;
    case LUA_TUSERDATA:
    {
        const auto* bytes = static_cast<const unsigned char*>(lua_touserdata(state, index));
        uint32_t tag = 0;
        if (lua_objlen(state, index) == kFightPowerUserSize)
            std::memcpy(&tag, bytes, sizeof tag);
        if (tag == kFightPowerTag)
            out.emplace_back(reinterpret_cast<const game::SAI_FightPower*>(bytes + sizeof tag));
        else
            out.emplace_back();
        return true;
    }
    case LUA_TTABLE:
        break;
    default:
        out.emplace_back();
        return true;
    }

    if (depth >= kMaxListDepth || !lua_checkstack(state, 2))
        return false;
    if (index < 0)
        index = lua_gettop(state) + index + 1;
    const size_t marker = out.size();
    out.emplace_back(SArraySize{0});
    uint32_t count = 0;
    lua_pushnil(state);
    while (lua_next(state, index) != 0)
    {
        if (!GetVariant(state, -1, out, budget, depth + 1))
        {
            lua_pop(state, 2);
            return false;
        }
        lua_pop(state, 1);
        ++count;
    }
    out[marker] = SVariant(SArraySize{count});
    return true;
}

/// Values with no script form of their own (none, a lone list marker, a needed-resources record) become nil,
/// so that every variant still occupies its one place.
void CScriptHost::PushVariant(lua_State* state, const SVariant& value)
{
    switch (value.GetType())
    {
    case VARIANT_BOOL:
        lua_pushboolean(state, value.GetBool());
        break;
    case VARIANT_NUMBER:
        lua_pushnumber(state, value.GetNumber());
        break;
    case VARIANT_TEXT:
        lua_pushstring(state, value.GetText());
        break;
    case VARIANT_POINTER:
        lua_pushlightuserdata(state, value.GetPointer());
        break;
    case VARIANT_FIGHT_POWER:
        if (const game::SAI_FightPower* record = value.GetFightPower())
        {
            auto* bytes = static_cast<unsigned char*>(lua_newuserdata(state, kFightPowerUserSize));
            std::memcpy(bytes, &kFightPowerTag, sizeof kFightPowerTag);
            std::memcpy(bytes + sizeof kFightPowerTag, record, kFightPowerSize);
        }
        else
            lua_pushnil(state);
        break;
    default:
        lua_pushnil(state);
        break;
    }
}

/// Pushes the value at position (a list: one table of its elements) and moves position past it. A list
/// whose marker counts more elements than remain takes those that remain.
bool CScriptHost::PushListValue(lua_State* state, const VariantList& values, size_t& position, int depth)
{
    const SVariant& value = values[position++];
    if (value.GetType() != VARIANT_ARRAY_SIZE)
    {
        PushVariant(state, value);
        return true;
    }
    if (depth >= kMaxListDepth || !lua_checkstack(state, 2))
        return false;
    const size_t count = std::min<size_t>(value.GetArraySize(), values.size() - position);
    lua_createtable(state, static_cast<int>(count), 0);
    for (size_t i = 1; i <= count && position < values.size(); ++i)
    {
        if (!PushListValue(state, values, position, depth + 1))
            return false;
        lua_rawseti(state, -2, static_cast<int>(i));
    }
    return true;
}

void CScriptHost::PushPointerTable(lua_State* state, std::span<void* const> pointers)
{
    const int count = static_cast<int>(std::min<size_t>(pointers.size(), INT32_MAX));
    lua_createtable(state, count, 0);
    for (int i = 0; i < count; ++i)
    {
        lua_pushlightuserdata(state, pointers[static_cast<size_t>(i)]);
        lua_rawseti(state, -2, i + 1);
    }
}

/// Converts the values from first to the top of the stack, first to last.
bool CScriptHost::GetResults(lua_State* state, int first, VariantList& out)
{
    uint32_t budget = kMaxConvertedValues;
    const int top = lua_gettop(state);
    for (int index = first; index <= top; ++index)
        if (!GetVariant(state, index, out, budget, 0))
            return false;
    return true;
}

#include "platform/Safeguards.h"

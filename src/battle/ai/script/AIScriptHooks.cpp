// The battle-AI script's decision points: each calls the Lua function its global names, if any.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "core/script/ScriptHost.h"

#include <lua.hpp>

#include <algorithm>

namespace game
{
namespace
{
template <class T> std::vector<void*> Pointers(const std::vector<T*>& list)
{
    return std::vector<void*>(list.begin(), list.end());
}

/// Begins the call of the hook's function; null when the hook is not set.
CScriptHost* BeginHook(const char* global)
{
    const std::string name = CAI_ScriptCallbacks::HookName(global);
    if (name.empty())
        return nullptr;
    CScriptHost* host = CScriptHost::Get();
    host->BeginCall(name.c_str());
    return host;
}

/// A live interest of the running player, else null: a pointer kept by the script may name a freed record.
CAI_Interes* LiveInterest(void* pointer)
{
    const SAI_Context* context = GetCurrentAIContext();
    const CAI_InterestManager* manager = context != nullptr ? context->interestManager : nullptr;
    if (pointer == nullptr || manager == nullptr)
        return nullptr;
    for (const auto* list : {&manager->m_interests, &manager->m_secondaryInterests})
        for (const std::unique_ptr<CAI_Interes>& interest : *list)
            if (interest.get() == pointer)
                return interest.get();
    return nullptr;
}
} // namespace

std::string CAI_ScriptCallbacks::HookName(const char* global)
{
    CScriptHost* host = CScriptHost::Get();
    lua_State* state = host != nullptr ? host->GetLuaState() : nullptr;
    if (state == nullptr || global == nullptr || !lua_checkstack(state, 1))
        return {};
    // Only a text names a hook: a number would be converted by the host's text reader.
    lua_pushstring(state, global);
    lua_rawget(state, LUA_GLOBALSINDEX);
    std::string name;
    if (lua_type(state, -1) == LUA_TSTRING)
        name.assign(lua_tostring(state, -1), lua_strlen(state, -1));
    lua_pop(state, 1);
    return name;
}

void CAI_ScriptCallbacks::FilterInterests(std::vector<CAI_Interes*>& interests) const
{
    CScriptHost* host = BeginHook(kHookFilterInterests);
    if (host == nullptr)
        return;
    const std::vector<CAI_Interes*> given = interests;
    const std::vector<void*> table = Pointers(given);
    host->PushArgPointerTable(table);
    VariantList results;
    host->CallFunction(results);
    interests.clear();
    if (results.empty() || results[0].GetType() != VARIANT_ARRAY_SIZE)
        return;
    const size_t count = std::min<size_t>(results[0].GetArraySize(), results.size() - 1);
    for (size_t i = 1; i <= count; ++i)
    {
        if (results[i].GetType() != VARIANT_POINTER)
            continue;
        // The script may only narrow the list: a pointer it did not get names no interest we know.
        auto* interest = static_cast<CAI_Interes*>(results[i].GetPointer());
        if (std::find(given.begin(), given.end(), interest) != given.end())
            interests.push_back(interest);
    }
}

bool CAI_ScriptCallbacks::EvaluateNecessaryResources(CAI_Interes* pInterest,
                                                     const std::vector<SAI_Resource*>& free,
                                                     const std::vector<SAI_Resource*>& extra,
                                                     const std::vector<SAI_Resource*>& busy,
                                                     const std::vector<CAI_Interes*>& interests) const
{
    CScriptHost* host = BeginHook(kHookEvaluateResources);
    if (host == nullptr)
        return false;
    host->PushArgPointer(pInterest);
    host->PushArgPointerTable(Pointers(free));
    host->PushArgPointerTable(Pointers(extra));
    host->PushArgPointerTable(Pointers(busy));
    host->PushArgPointerTable(Pointers(interests));
    VariantList results;
    host->CallFunction(results);
    return !results.empty() && results[0].GetType() == VARIANT_BOOL && results[0].GetBool();
}

CAI_Interes* CAI_ScriptCallbacks::SelectWinnerInterest(const std::vector<CAI_Interes*>& interests) const
{
    CScriptHost* host = BeginHook(kHookSelectWinner);
    if (host == nullptr)
        return nullptr;
    host->PushArgPointerTable(Pointers(interests));
    VariantList results;
    host->CallFunction(results);
    if (results.empty() || results[0].GetType() != VARIANT_POINTER)
        return nullptr;
    return LiveInterest(results[0].GetPointer());
}

void CAI_ScriptCallbacks::ActionsWithObjective(CAI_Objective* pObjective) const
{
    CScriptHost* host = BeginHook(kHookActionsWithObjective);
    if (host == nullptr)
        return;
    host->PushArgPointer(pObjective);
    VariantList results;
    host->CallFunction(results);
}
} // namespace game

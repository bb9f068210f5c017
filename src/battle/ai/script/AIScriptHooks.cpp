// The battle-AI script's decision points: each calls the Lua function its global names, if any.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "core/script/ScriptHost.h"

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
} // namespace

std::string CAI_ScriptCallbacks::HookName(const char* global)
{
    CScriptHost* host = CScriptHost::Get();
    const char* text = host != nullptr ? host->GetGlobalString(global) : nullptr;
    return text != nullptr ? std::string(text) : std::string();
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
    return static_cast<CAI_Interes*>(results[0].GetPointer());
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

// The battle-AI natives over the battle manager's named values, which keep the script's state per side.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "core/runtime/Random.h"
#include "core/script/ScriptHost.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

namespace game
{
namespace
{
CAI_BattleManager* BattleManager()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->battleManager : nullptr;
}

/// A script number cut to a whole number; out-of-range values (and NaN) are held to the 32-bit range.
int32_t Truncated(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

/// Shared by add_global_var and set_global_var: the name and the value, then the manager's answer.
int StoreVar(const VariantList& args, bool (CAI_BattleManager::*store)(const std::string&, const SVariant&))
{
    const char* name = nullptr;
    SVariant value;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetText(name, args, ok, index);
    ScriptArgGetValue(value, args, ok, index);
    CAI_BattleManager* manager = BattleManager();
    CScriptHost::Get()->PushReturnBool(ok && manager != nullptr && (manager->*store)(name, value));
    return 1;
}
} // namespace

int ScriptAddGlobalVar(const VariantList& args)
{
    return StoreVar(args, &CAI_BattleManager::AddVar);
}

int ScriptSetGlobalVar(const VariantList& args)
{
    return StoreVar(args, &CAI_BattleManager::SetVar);
}

int ScriptGetGlobalVar(const VariantList& args)
{
    const char* name = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetText(name, args, ok, index);
    const CAI_BattleManager* manager = BattleManager();
    CScriptHost::Get()->PushReturnVariant(ok && manager != nullptr ? manager->GetVar(name) : SVariant());
    return 1;
}

int ScriptGetUniqueRandom(const VariantList& args)
{
    float low = 0.0f;
    float high = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(low, args, ok, index);
    ScriptArgGetFloat(high, args, ok, index);
    CScriptHost& host = *CScriptHost::Get();
    if (!ok)
    {
        host.PushReturnInt(0);
        return 1;
    }
    int32_t first = Truncated(low);
    int32_t last = Truncated(high);
    // Reversed bounds would make the range's span wrap and the draw leave it.
    if (last < first)
        std::swap(first, last);
    const int32_t draw = RandomRange(first, last);
    static constexpr const char* kName = "randomVar";
    CAI_BattleManager* manager = BattleManager();
    if (manager != nullptr && !manager->AddVar(kName, SVariant(draw)))
    {
        host.PushReturnVariant(manager->GetVar(kName));
        return 1;
    }
    host.PushReturnInt(draw);
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"

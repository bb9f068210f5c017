// The registration of the battle-AI script's native functions, in the order the script host receives them.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "core/script/ScriptHost.h"

#include <memory>

namespace game
{
bool CAI_ScriptCallbacks::RegisterFunctions()
{
    CScriptHost* pHost = CScriptHost::Get();
    return pHost != nullptr && pHost->RegisterFunction(std::make_unique<CScriptFunctionCallback>(
                                                           &ScriptObjectiveSetATFlankTroopsProb),
                                                       1, "objective_setATFlankTroopsProb");
}
} // namespace game

#include "platform/Safeguards.h"

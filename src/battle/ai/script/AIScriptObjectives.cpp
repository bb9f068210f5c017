// The battle-AI natives that read and steer one objective of the running player.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "core/script/ScriptHost.h"

namespace game
{
// Takes one objective from the script's argument list and reads or changes a single setting on it.
// Each native starts with ok true and index 0 and hands both to each argument helper in script
// order, so the reads must stay in that order. The objective pointer is used only once ok has been
// checked. Setters push nothing and return 0; getters push one value and return 1, on failure too.
int ScriptObjectiveSetATFlankTroopsPer(const VariantList& args)
{
    CAI_Objective* objective = nullptr;
    float percentage = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetObjective(objective, args, ok, index);
    ScriptArgGetFloat(percentage, args, ok, index);
    // An objective of another kind is left as it is, and the script gets no sign of that.
    if (ok && objective->GetKind() == OBJ_ATTACK_TROOPS2)
        if (auto* flank = dynamic_cast<CAI_Objective_AttackTroops2*>(objective))
            flank->m_fFlankTroopsPercentage = percentage;
    return 0;
}

int ScriptObjectiveSetCZIFCenter(const VariantList& args)
{
    CAI_Objective* objective = nullptr;
    float x = 0.0f;
    float z = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetObjective(objective, args, ok, index);
    ScriptArgGetFloat(x, args, ok, index);
    ScriptArgGetFloat(z, args, ok, index);
    if (ok)
        SetConquestZoneCenter(objective, x, z);
    return 0;
}

int ScriptObjectiveGetInterest(const VariantList& args)
{
    CAI_Objective* objective = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetObjective(objective, args, ok, index);
    // Both branches push one value, to match the returned 1; a bad argument and an objective
    // without an interest look the same to the script.
    if (ok && objective->m_interest != nullptr)
        CScriptHost::Get()->PushReturnPointer(objective->m_interest);
    else
        PushNoneResult();
    return 1;
}

int ScriptObjectiveSetMayStealRes(const VariantList& args)
{
    CAI_Objective* objective = nullptr;
    bool maySteal = false;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetObjective(objective, args, ok, index);
    ScriptArgGetBool(maySteal, args, ok, index);
    if (ok)
        objective->m_bMayStealResources = maySteal;
    return 0;
}

int ScriptObjectiveGetMayStealRes(const VariantList& args)
{
    CAI_Objective* objective = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetObjective(objective, args, ok, index);
    // A bad argument answers true, and the short circuit then keeps the objective from being read.
    CScriptHost::Get()->PushReturnBool(!ok || objective->MayStealResources());
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"

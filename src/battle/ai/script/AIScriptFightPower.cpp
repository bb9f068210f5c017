// The battle-AI natives about fight power: comparing and reading records, summing a list of resources.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "core/script/ScriptHost.h"

namespace game
{
namespace
{
/// One component of the record argument; 0 for a bad argument.
int PushComponent(const VariantList& args, float SAI_FightPower::*component)
{
    // The record stays null until the reader succeeds, so the component is read through it only
    // when ok holds. The member pointer lets one body serve all the component natives.
    const SAI_FightPower* record = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFightPower(record, args, ok, index);
    CScriptHost::Get()->PushReturnFloat(ok ? record->*component : 0.0f);
    return 1;
}
} // namespace

int ScriptFpLess(const VariantList& args)
{
    const SAI_FightPower* a = nullptr;
    const SAI_FightPower* b = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFightPower(a, args, ok, index);
    ScriptArgGetFightPower(b, args, ok, index);
    // Less runs only when both records were read. A bad argument answers false, which the script
    // cannot tell from a true "not less".
    CScriptHost::Get()->PushReturnBool(ok && SAI_FightPower::Less(*a, *b));
    return 1;
}

int ScriptCalcFightpower(const VariantList& args)
{
    std::vector<SAI_Resource*> resources;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetResourceList(resources, args, ok, index);
    // A bad list, even one with a single stale resource, sums to a default fight power instead of
    // the total of the remaining ones.
    const SAI_FightPower sum = ok ? SumFightPower(resources) : SAI_FightPower{};
    CScriptHost::Get()->PushReturnFightPower(&sum);
    return 1;
}

int ScriptFpGetGlobal(const VariantList& args)
{
    return PushComponent(args, &SAI_FightPower::m_global);
}

int ScriptFpGetMelee(const VariantList& args)
{
    return PushComponent(args, &SAI_FightPower::m_melee);
}

int ScriptFpGetDistance(const VariantList& args)
{
    return PushComponent(args, &SAI_FightPower::m_distance);
}

int ScriptFpGetReferenceGlobal(const VariantList& args)
{
    static_cast<void>(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    // Half the number of enemy resources, so 7 of them give 3.5. Only a missing manager gives 1; a
    // manager with no enemy resources gives 0.
    CScriptHost::Get()->PushReturnFloat(
        resources != nullptr ? static_cast<float>(resources->m_enemyResources.size()) * 0.5f : 1.0f);
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"

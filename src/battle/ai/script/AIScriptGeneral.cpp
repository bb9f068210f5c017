// The battle-AI natives registered first and the general ones about the running player and its AI.
#include "battle/ai/script/AIScriptNatives.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/script/AIScriptArgs.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/procs/LogicStepCounter.h"
#include "core/script/ScriptHost.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace game
{
namespace
{
// Answers the battle script's general questions about the running player and lets it set deploy
// points, add strategic zones and mark interests fit for extra troops. Each native reads its
// arguments in order through a shared ok flag and index, fetches the current player, context or
// managers afresh, pushes its answer on the script host and returns how many results it pushed.
// Bad arguments and absent managers raise no script error; they give a neutral answer such as
// false, zero or none, or leave the AI state unchanged.
bool IsArtilleryResource(const SAI_Resource& resource)
{
    // A resource without a troop counts as not artillery, so a caller that needs a real troop must
    // test the pointer itself.
    return resource.m_ptrTropa != nullptr && resource.m_ptrTropa->m_svcDatosTropa.m_ClaseTropa == 2;
}
} // namespace

int ScriptLog(const VariantList& args)
{
    // The script's tracing is accepted and dropped: the game keeps no log of it.
    static_cast<void>(args);
    return 0;
}

int ScriptDefaultEvaluateNecessaryResources(const VariantList& args)
{
    // The built-in evaluation chooses nothing, whatever it is given.
    static_cast<void>(args);
    CScriptHost::Get()->PushReturnBool(false);
    return 1;
}

int ScriptDefaultSelectWinnerInterest(const VariantList& args)
{
    CScriptHost& host = *CScriptHost::Get();
    std::vector<CAI_Interes*> interests;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterestList(interests, args, ok, index);
    // One dead interest in the table spoils the whole list, and the answer is then none, just as
    // when SelectBest finds no winner.
    CAI_Interes* winner = ok ? CAI_InterestManager::SelectBest(interests) : nullptr;
    if (winner != nullptr)
        host.PushReturnPointer(winner);
    else
        PushNoneResult();
    return 1;
}

int ScriptIamAttacker(const VariantList& args)
{
    static_cast<void>(args);
    const CAI_Player* player = GetCurrentAIPlayer();
    // Outside a player's step the answer is false, the same as for a defender.
    CScriptHost::Get()->PushReturnBool(player != nullptr && player->m_atacante);
    return 1;
}

int ScriptGetInfluence(const VariantList& args)
{
    float x = 0.0f;
    float z = 0.0f;
    bool useOwn = false;
    std::vector<SAI_Resource*> leftOut;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(x, args, ok, index);
    ScriptArgGetFloat(z, args, ok, index);
    ScriptArgGetBool(useOwn, args, ok, index);
    // The table is read even when own resources are not wanted, so the script must always pass
    // one. Enemy resources are accepted in it but change nothing, because only the own list is
    // filtered by it.
    ScriptArgGetResourceList(leftOut, args, ok, index);
    float influence = 0.0f;
    const CAI_ResourceManager* resources = CurrentResourceManager();
    if (ok && resources != nullptr)
    {
        std::vector<SInfluenceSource> own;
        std::vector<SInfluenceSource> enemy;
        if (useOwn)
            for (const std::unique_ptr<SAI_Resource>& resource : resources->m_resources)
                if (std::find(leftOut.begin(), leftOut.end(), resource.get()) == leftOut.end())
                    own.push_back({resource->m_pos, resource->m_fightPower.m_global});
        // Enemy resources always count; own ones join only on request. Each source is a copy of
        // the position and global fight power at this moment.
        for (const std::unique_ptr<SAI_Resource>& resource : resources->m_enemyResources)
            enemy.push_back({resource->m_pos, resource->m_fightPower.m_global});
        influence = InfluenceAt({x, z}, own, enemy);
    }
    CScriptHost::Get()->PushReturnFloat(influence);
    return 1;
}

int ScriptNumEnemyGroups(const VariantList& args)
{
    static_cast<void>(args);
    const CAI_ResourceManager* resources = CurrentResourceManager();
    // Without a resource manager the count is 0, as it is when no enemy groups exist.
    const size_t count = resources != nullptr ? resources->m_enemyGroups.size() : 0;
    CScriptHost::Get()->PushReturnInt(static_cast<int32_t>(count));
    return 1;
}

int ScriptRound(const VariantList& args)
{
    float value = 0.0f;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(value, args, ok, index);
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    CScriptHost::Get()->PushReturnFloat(ok ? std::round(value) : 0.0f);
    return 1;
}

int ScriptTimeBored(const VariantList& args)
{
    static_cast<void>(args);
    const SAI_Context* context = GetCurrentAIContext();
    // Zero stands for "no combat yet", so zones that have not fought do not affect the maximum.
    uint32_t latest = 0;
    if (context != nullptr && context->objectiveManager != nullptr)
    {
        for (const std::unique_ptr<CAI_Objective>& objective : context->objectiveManager->m_objectives)
        {
            // The kind is compared first, so the dynamic cast is tried only on objectives that
            // claim to be conquest zones.
            const auto* zone = objective->GetKind() == OBJ_CONQUEST_ZONE
                                   ? dynamic_cast<const CAI_Objective_ConquestZone*>(objective.get())
                                   : nullptr;
            if (zone != nullptr)
                latest = std::max(latest, zone->m_uLastCombatTick);
        }
    }
    // Logic steps since the most recent combat in any conquest zone: with last combats at 120 and
    // 300 and the counter at 450, the result is 150. It is also 0 when no zone has fought, which
    // keeps the whole battle's length from being reported as idle time.
    CScriptHost::Get()->PushReturnUInt(latest != 0 ? GetLogicStepCounter() - latest : 0u);
    return 1;
}

int ScriptSetDeployPoint(const VariantList& args)
{
    float x = 0.0f;
    float z = 0.0f;
    bool forAttacker = false;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(x, args, ok, index);
    ScriptArgGetFloat(z, args, ok, index);
    ScriptArgGetBool(forAttacker, args, ok, index);
    // The point is set only when all three arguments were read; otherwise the player's deploy
    // point stays as it was.
    if (CAI_Player* player = GetCurrentAIPlayer(); ok && player != nullptr)
        player->SetDeployPoint(x, z, forAttacker);
    return 0;
}

int ScriptCreateStrategicZoneInterest(const VariantList& args)
{
    float priority = 0.0f;
    float x = 0.0f;
    float z = 0.0f;
    float degrees = 0.0f;
    bool infantry = false;
    bool cavalry = false;
    bool artillery = false;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetFloat(priority, args, ok, index);
    ScriptArgGetFloat(x, args, ok, index);
    ScriptArgGetFloat(z, args, ok, index);
    ScriptArgGetFloat(degrees, args, ok, index);
    ScriptArgGetBool(infantry, args, ok, index);
    ScriptArgGetBool(cavalry, args, ok, index);
    ScriptArgGetBool(artillery, args, ok, index);
    const SAI_Context* context = GetCurrentAIContext();
    CAI_InterestManager* interests = context != nullptr ? context->interestManager : nullptr;
    // Everything is checked before the interest is created, so a bad last flag cannot leave a
    // half-configured zone behind.
    if (!ok || interests == nullptr)
        return 0;
    CAI_Interes* zone = interests->CreateInterest(TI_ZONA_ESTRATEGICA, -1, -1, -1, {x, z}, true);
    if (zone == nullptr)
        return 0;
    // The script gives degrees and the interest stores radians: 90 becomes about 1.571.
    zone->m_fStrategicAngle = degrees * 3.14159265358979f / 180.0f;
    zone->m_fStrategicPriority = priority;
    zone->SetInterestingClasses(infantry, cavalry, artillery);
    CAI_Interes* best = nullptr;
    // Finds the map objective with the highest priority. The null test lets the first one in
    // whatever its priority, and the strict comparison keeps the earlier of equals: priorities 3,
    // 5, 5 choose the second.
    for (const std::unique_ptr<CAI_Interes>& interest : interests->m_interests)
        if (interest->m_type == TI_OBJETIVO_MAPA &&
            (best == nullptr || interest->m_priority > best->m_priority))
            best = interest.get();
    // Without a map objective the zone still exists but is linked to none.
    if (best != nullptr)
        best->AddNearInterest(zone);
    return 0;
}

int ScriptFitsForExtraTroops(const VariantList& args)
{
    CAI_Interes* interest = nullptr;
    bool ok = true;
    size_t index = 0;
    ScriptArgGetInterest(interest, args, ok, index);
    bool fits = false;
    if (ok)
    {
        // Cleared before any test, so a yes from an earlier call does not survive a no from this
        // one.
        interest->m_bFitsExtraTroops = false;
        const CAI_ResourceManager* resources = CurrentResourceManager();
        std::vector<SAI_Resource*> extra;
        if (resources != nullptr)
            resources->CollectExtraResources(extra);
        // The extra list is filled only when a manager exists, so testing that it is not empty
        // also guards the use of the manager below. With fewer than two enemy-army interests the
        // answer is no.
        if (interest->m_type == TI_EJERCITO_ENEMIGO && !extra.empty() &&
            CountPrimaryInterests(TI_EJERCITO_ENEMIGO) >= 2)
        {
            // One extra resource is needed for each member of the enemy group that is not
            // artillery: a group of 5 with 2 artillery needs 3. If the group is not found, the
            // need stays 0 and the extra list meets it.
            size_t needed = 0;
            if (const CAI_EnemyGroup* group = resources->FindEnemyGroup(interest->m_data.m_idElement))
                for (const SAI_Resource* member : group->m_resources)
                    needed += IsArtilleryResource(*member) ? 0 : 1;
            fits = extra.size() >= needed;
            interest->m_bFitsExtraTroops = fits;
        }
    }
    CScriptHost::Get()->PushReturnBool(fits);
    return 1;
}

int ScriptEnoughTroopsForOM(const VariantList& args)
{
    static_cast<void>(args);
    const SAI_Context* context = GetCurrentAIContext();
    // Without a context, victory conditions or an interest manager the answer stays true.
    bool enough = true;
    if (context != nullptr && context->victoryConditions != nullptr && context->interestManager != nullptr)
    {
        const int objectives = CountPrimaryInterests(TI_OBJETIVO_MAPA);
        int troops = 0;
        if (const CAI_ResourceManager* resources = CurrentResourceManager())
            for (const std::unique_ptr<SAI_Resource>& resource : resources->m_resources)
                if (resource->m_ptrTropa != nullptr && !IsArtilleryResource(*resource))
                    ++troops;
        // Asks for at least one troop other than artillery per map objective: 3 objectives with 2
        // such troops is not enough. With no objectives even zero troops suffice.
        enough = objectives == 0 || troops >= objectives;
    }
    CScriptHost::Get()->PushReturnBool(enough);
    return 1;
}
} // namespace game

#include "platform/Safeguards.h"

// The registration of the battle-AI script's native functions, in the order the script host receives them.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "battle/ai/script/AIScriptNatives.h"
#include "core/script/ScriptHost.h"

#include <memory>

namespace game
{
namespace
{
// Ties the names that the AI script calls to their C++ functions. One constant table holds a row
// per registration, and RegisterFunctions walks it from top to bottom, wrapping each function in a
// new callback object and passing it to the script host with its argument count and name. The walk
// ends at the first row the host refuses, and the rows before it are not taken back. Adding a
// native therefore means adding a row here as well as writing the function.
struct SNative
{
    // The loop builds one CScriptFunctionCallback from this for each row; the row itself owns
    // nothing.
    CScriptFunctionCallback::Function function;
    // Handed to the host beside the name, so it has to change together with the reads in the
    // native. For example, objective_setCZ_IFCenter has 3, for the objective, x and z, while
    // res_GetResources has 0 and ignores its list.
    int argCount;
    // Points to a string literal, which lives as long as the program. This is the spelling the
    // host gets, mixed case and underscores included, so renaming a row also means changing the
    // scripts that call it.
    const char* name;
};

// "log" appears twice: the second registration simply replaces the first.
constexpr SNative kNatives[] = {
    {&ScriptLog, 1, "log"},
    {&ScriptLog, 1, "log"},
    {&ScriptGetMap, 0, "get_map"},
    {&ScriptDefaultEvaluateNecessaryResources, 5, "default_evaluate_necessary_resources"},
    {&ScriptDefaultSelectWinnerInterest, 1, "default_select_winner_interest"},
    // General.
    {&ScriptIamAttacker, 0, "iam_attacker"},
    {&ScriptBridgeInTheMiddle, 4, "bridgeInTheMiddle"},
    {&ScriptNumMapObjectives, 0, "num_map_objectives"},
    {&ScriptGetInfluence, 4, "get_influence"},
    {&ScriptIsTotalVictory, 0, "is_total_victory"},
    {&ScriptNumEnemyGroups, 0, "num_enemy_groups"},
    {&ScriptGetMapObjectives, 1, "get_map_objectives"},
    {&ScriptRound, 1, "round"},
    {&ScriptAddGlobalVar, 2, "add_global_var"},
    {&ScriptGetGlobalVar, 1, "get_global_var"},
    {&ScriptSetGlobalVar, 2, "set_global_var"},
    {&ScriptGetUniqueRandom, 2, "get_unique_random"},
    {&ScriptGetMapObjectives36, 1, "get_map_objectives_36"},
    {&ScriptChangeConquestZoneFeaturesRadius, 1, "change_ConquestZone_FeaturesRadius"},
    {&ScriptChangeConquestZoneMinTroopPercentEsperando, 1, "change_ConquestZone_MinTroopPercentEsperando"},
    {&ScriptChangeConquestZoneDetectOpportunities, 1, "change_ConquestZone_DetectOpportunities"},
    {&ScriptChangeConquestZoneDetectCliffOffset, 1, "change_ConquestZone_DetectCliffOffset"},
    {&ScriptCreateStrategicZoneInterest, 7, "create_StrategicZoneInterest"},
    {&ScriptSetAttackTroopsFlankVars, 3, "set_AttackTroops_FlankVars"},
    {&ScriptGetGameDifficulty, 0, "get_GameDifficulty"},
    {&ScriptTimeBored, 0, "time_bored"},
    {&ScriptSetDeployPoint, 3, "set_DeployPoint"},
    {&ScriptChangeConquestZoneMaxRadius, 1, "change_ConquestZone_MaxRadius"},
    {&ScriptChangeConquestZoneUseElevatedCannons, 1, "change_ConquestZone_UseElevatedCannons"},
    {&ScriptFitsForExtraTroops, 1, "fits_for_extra_troops"},
    {&ScriptEnoughTroopsForOM, 0, "enough_troops_for_OM"},
    // Resources.
    {&ScriptResGetInfo, 1, "res_GetInfo"},
    {&ScriptResGetResources, 0, "res_GetResources"},
    {&ScriptResGetEnemyResources, 0, "res_GetEnemyResources"},
    {&ScriptResIsArtillery, 1, "res_IsArtillery"},
    {&ScriptResIsCavalry, 1, "res_IsCavalry"},
    {&ScriptResIsInfantry, 1, "res_IsInfantry"},
    {&ScriptResIsCannon, 1, "res_IsCannon"},
    {&ScriptResIsObus, 1, "res_IsObus"},
    {&ScriptResIsShootingInfantry, 1, "res_IsShootingInfantry"},
    {&ScriptResIsMilitia, 1, "res_IsMilitia"},
    {&ScriptResIsObjFree, 1, "res_IsObjFree"},
    // Fight power.
    {&ScriptFpLess, 2, "fp_Less"},
    {&ScriptCalcFightpower, 1, "calc_fightpower"},
    {&ScriptFpGetGlobal, 1, "fp_get_global"},
    {&ScriptFpGetMelee, 1, "fp_get_melee"},
    {&ScriptFpGetDistance, 1, "fp_get_distance"},
    {&ScriptFpGetReferenceGlobal, 0, "fp_get_reference_global"},
    // Interests.
    {&ScriptInterestGetType, 1, "interest_GetType"},
    {&ScriptInterestGetId, 1, "interest_GetId"},
    {&ScriptInterestTakeResources, 2, "interest_TakeResources"},
    {&ScriptInterestGetPos, 1, "interest_GetPos"},
    {&ScriptInterestMyDist, 1, "interest_MyDist"},
    {&ScriptInterestDistEnemy, 1, "interest_DistEnemy"},
    {&ScriptInterestHasObjective, 1, "interest_HasObjective"},
    {&ScriptInterestIsEnemyThere, 1, "interest_IsEnemyThere"},
    {&ScriptAccomplishedObjective, 1, "accomplished_Objective"},
    {&ScriptInterestGetTerrain, 1, "interest_GetTerrain"},
    {&ScriptInterestDistResource, 2, "interest_DistResource"},
    {&ScriptInterestObjHasRes, 2, "interest_ObjHasRes"},
    {&ScriptInterestRatified, 1, "interest_Ratified"},
    {&ScriptInterestGetResources, 1, "interest_GetResources"},
    {&ScriptInterestCreateSanPetersburgo, 0, "interest_CreateSanPetersburgo"},
    {&ScriptInterestDistMapBorder, 1, "interest_DistMapBorder"},
    {&ScriptInterestGetRandom, 1, "interest_GetRandom"},
    {&ScriptInterestFitsForExtraTroops, 1, "interest_FitsForExtraTroops"},
    // Objectives.
    {&ScriptObjectiveSetATFlankTroopsPer, 2, "objective_setATFlankTroopsPer"},
    {&ScriptObjectiveSetCZIFCenter, 3, "objective_setCZ_IFCenter"},
    {&ScriptObjectiveGetInterest, 1, "objective_GetInterest"},
    {&ScriptObjectiveSetATFlankTroopsProb, 1, "objective_setATFlankTroopsProb"},
    {&ScriptObjectiveSetMayStealRes, 2, "objective_setMayStealRes"},
    {&ScriptObjectiveGetMayStealRes, 1, "objective_getMayStealRes"},
};
} // namespace

// True means that the host exists and has accepted each row. False can leave the host partly
// filled: if it refused the tenth row, the first nine would already have been handed over.
bool CAI_ScriptCallbacks::RegisterFunctions()
{
    CScriptHost* pHost = CScriptHost::Get();
    // Fails before any callback is built, since there is nothing to register them with.
    if (pHost == nullptr)
        return false;
    // Table order is registration order, which matters where a name occurs twice. Each callback is
    // passed on as a temporary unique_ptr, so this function keeps no hold on it afterwards.
    for (const SNative& native : kNatives)
        if (!pHost->RegisterFunction(std::make_unique<CScriptFunctionCallback>(native.function),
                                     native.argCount, native.name))
            return false;
    return true;
}
} // namespace game

#include "platform/Safeguards.h"

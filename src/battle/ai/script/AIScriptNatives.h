// The battle-AI script's native functions. Each reads its arguments (AIScriptArgs.h), acts on the running
// player's AI and pushes its results through the host; a bad argument gives the function's default result.
#pragma once

#include "core/script/SVariant.h"

#include <string>

namespace game
{
// Registered first (AIScriptGeneral.cpp).
int ScriptLog(const VariantList& args);
int ScriptGetMap(const VariantList& args);
int ScriptDefaultEvaluateNecessaryResources(const VariantList& args);
int ScriptDefaultSelectWinnerInterest(const VariantList& args);

// General group (AIScriptGeneral.cpp, AIScriptMap.cpp, AIScriptTuning.cpp).
int ScriptIamAttacker(const VariantList& args);
int ScriptBridgeInTheMiddle(const VariantList& args);
int ScriptNumMapObjectives(const VariantList& args);
int ScriptGetInfluence(const VariantList& args);
int ScriptIsTotalVictory(const VariantList& args);
int ScriptNumEnemyGroups(const VariantList& args);
int ScriptGetMapObjectives(const VariantList& args);
int ScriptRound(const VariantList& args);
int ScriptAddGlobalVar(const VariantList& args);
int ScriptGetGlobalVar(const VariantList& args);
int ScriptSetGlobalVar(const VariantList& args);
int ScriptGetUniqueRandom(const VariantList& args);
int ScriptGetMapObjectives36(const VariantList& args);
int ScriptChangeConquestZoneFeaturesRadius(const VariantList& args);
int ScriptChangeConquestZoneMinTroopPercentEsperando(const VariantList& args);
int ScriptChangeConquestZoneDetectOpportunities(const VariantList& args);
int ScriptChangeConquestZoneDetectCliffOffset(const VariantList& args);
int ScriptCreateStrategicZoneInterest(const VariantList& args);
int ScriptSetAttackTroopsFlankVars(const VariantList& args);
int ScriptGetGameDifficulty(const VariantList& args);
int ScriptTimeBored(const VariantList& args);
int ScriptSetDeployPoint(const VariantList& args);
int ScriptChangeConquestZoneMaxRadius(const VariantList& args);
int ScriptChangeConquestZoneUseElevatedCannons(const VariantList& args);
int ScriptFitsForExtraTroops(const VariantList& args);
int ScriptEnoughTroopsForOM(const VariantList& args);

// Resource group (AIScriptResources.cpp).
int ScriptResGetInfo(const VariantList& args);
int ScriptResGetResources(const VariantList& args);
int ScriptResGetEnemyResources(const VariantList& args);
int ScriptResIsArtillery(const VariantList& args);
int ScriptResIsCavalry(const VariantList& args);
int ScriptResIsInfantry(const VariantList& args);
int ScriptResIsCannon(const VariantList& args);
int ScriptResIsObus(const VariantList& args);
int ScriptResIsShootingInfantry(const VariantList& args);
int ScriptResIsMilitia(const VariantList& args);
int ScriptResIsObjFree(const VariantList& args);

// Fight-power group (AIScriptFightPower.cpp).
int ScriptFpLess(const VariantList& args);
int ScriptCalcFightpower(const VariantList& args);
int ScriptFpGetGlobal(const VariantList& args);
int ScriptFpGetMelee(const VariantList& args);
int ScriptFpGetDistance(const VariantList& args);
int ScriptFpGetReferenceGlobal(const VariantList& args);

// Interest group (AIScriptInterests.cpp, AIScriptInterestPlaces.cpp).
int ScriptInterestGetType(const VariantList& args);
int ScriptInterestGetId(const VariantList& args);
int ScriptInterestTakeResources(const VariantList& args);
int ScriptInterestGetPos(const VariantList& args);
int ScriptInterestMyDist(const VariantList& args);
int ScriptInterestDistEnemy(const VariantList& args);
int ScriptInterestHasObjective(const VariantList& args);
int ScriptInterestIsEnemyThere(const VariantList& args);
int ScriptAccomplishedObjective(const VariantList& args);
int ScriptInterestGetTerrain(const VariantList& args);
int ScriptInterestDistResource(const VariantList& args);
int ScriptInterestObjHasRes(const VariantList& args);
int ScriptInterestRatified(const VariantList& args);
int ScriptInterestGetResources(const VariantList& args);
int ScriptInterestCreateSanPetersburgo(const VariantList& args);
int ScriptInterestDistMapBorder(const VariantList& args);
int ScriptInterestGetRandom(const VariantList& args);
int ScriptInterestFitsForExtraTroops(const VariantList& args);

// Objective group (AIScriptObjectives.cpp; the flank probability's in AIScriptCallbacks.cpp).
int ScriptObjectiveSetATFlankTroopsPer(const VariantList& args);
int ScriptObjectiveSetCZIFCenter(const VariantList& args);
int ScriptObjectiveGetInterest(const VariantList& args);
int ScriptObjectiveSetMayStealRes(const VariantList& args);
int ScriptObjectiveGetMayStealRes(const VariantList& args);

/// The map number of a scenario's map name: the two characters before its last one as a decimal number;
/// 0 for a shorter name or characters that are not digits.
int MapNumberFromName(const std::string& name);
} // namespace game

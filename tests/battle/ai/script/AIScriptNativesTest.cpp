// The battle-AI script's natives: every one with good and bad arguments through the script host, their exact
// argument counts, and the ones that change the player's state.
#include "AIScriptNativesFixture.h"

#include "battle/ai/script/AIScriptNatives.h"
#include "core/runtime/Random.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ai_script_natives_test
{
// Holds the natives to their contract through scripts: a table covers results and the defaults for
// bad arguments, one test covers argument counts, and the rest cover natives that change state.
// Table rows are evaluated by the fixture's Eval and compared as text, each in a freshly built
// world, so no row can disturb another. The state tests run a setter, read the C++ field or ask a
// getter, then repeat with a wrong type to see what stays. The last group needs no script and
// checks how a map number is read from a name.
struct SNativeCase
{
    const char* name;
    // Must be valid after Lua's return keyword, because Eval puts it there; nested calls and lists
    // are fine.
    const char* call;
    // Written in Describe's notation: texts in single quotes, tables in braces, records by name,
    // and an empty string for a call that returns nothing.
    const char* expected;
};

// gtest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const SNativeCase& c, std::ostream* os)
{
    *os << c.name;
}

class AIScriptNativesTable : public AIScriptNativesFixture, public ::testing::WithParamInterface<SNativeCase>
{
};

TEST_P(AIScriptNativesTable, GivesItsResultOrItsDefault)
{
    // Worked example: interest_DistEnemy(I1) averages the distances to the three enemy records,
    // (100 + 500 + 10000) / 3 = 3533.33. In the influence rows, RI adds 2 to the enemies' -8 and
    // gives -6, while RC, exactly at the outer radius, adds nothing. Rounding goes away from zero
    // at a half, so 2.5 gives 3 and -2.5 gives -3.
    EXPECT_EQ(Eval(GetParam().call), GetParam().expected) << GetParam().call;
}

// DEAD is a pointer to no record of the player; a resource passed as an interest (or the like) is as bad.
const SNativeCase kCases[] = {
    {"LogGivesNothing", "log('hola')", ""},
    {"MapWithoutScenarioIsZero", "get_map()", "{0}"},
    {"DefaultEvaluationIsFalse", "default_evaluate_necessary_resources(I1, {RI}, {}, {}, {I1})", "false"},
    {"DefaultWinnerIsTheBest", "default_select_winner_interest({I1, I3, I5})", "I3"},
    {"DefaultWinnerOfNoneIsNil", "default_select_winner_interest({})", "nil"},
    {"DefaultWinnerWithAStalePointer", "default_select_winner_interest({I3, DEAD})", "nil"},
    {"DefaultWinnerOfResources", "default_select_winner_interest({RI})", "nil"},
    {"DefenderIsNoAttacker", "iam_attacker()", "false"},
    {"BridgeCountsTheNearerSide", "bridgeInTheMiddle(5000, 5000, 10000, 10000)", "2,0,2"},
    {"BridgeTheOtherWay", "bridgeInTheMiddle(10000, 10000, 5000, 5000)", "0,2,2"},
    {"BridgeBadArgument", "bridgeInTheMiddle(5000, 5000, 10000, 'x')", "0,0,0"},
    {"MapObjectivesCounted", "num_map_objectives()", "3"},
    {"InfluenceOfEnemiesOnly", "get_influence(1000, 1000, false, {})", "-8"},
    {"InfluenceWithAllOwn", "get_influence(1000, 1000, true, {})", "-6"},
    {"InfluenceLeavingOneOut", "get_influence(1000, 1000, true, {RI})", "-8"},
    {"InfluenceStaleList", "get_influence(1000, 1000, true, {DEAD})", "0"},
    {"InfluenceNotAList", "get_influence(1000, 1000, true, RI)", "0"},
    {"ZoneConditionsAreNoTotalVictory", "is_total_victory()", "false"},
    {"EnemyGroups", "num_enemy_groups()", "1"},
    {"MapObjectivesOfTheFirstGroup", "get_map_objectives(I1)", "{I2}"},
    {"MapObjectivesBack", "get_map_objectives(I2)", "{I1}"},
    {"MapObjectivesOfTheSecondGroup", "get_map_objectives(I3)", "{I1}"},
    {"MapObjectivesOfAnArmy", "get_map_objectives(I4)", "{}"},
    {"MapObjectivesStale", "get_map_objectives(DEAD)", "{}"},
    {"RoundHalfUp", "round(2.5)", "3"},
    {"RoundHalfDown", "round(-2.5)", "-3"},
    {"RoundDown", "round(2.4)", "2"},
    {"RoundText", "round('x')", "0"},
    {"Difficulty", "get_GameDifficulty()", "0"},
    {"TimeBored", "time_bored()", "30"},
    {"FitsNoExtraTroops", "fits_for_extra_troops(I4)", "false"},
    {"FitsStale", "fits_for_extra_troops(DEAD)", "false"},
    {"EnoughTroopsForObjectives", "enough_troops_for_OM()", "true"},
    {"ResourceInfo", "res_GetInfo(R0)", "'0000002a: '"},
    {"ResourceInfoStale", "res_GetInfo(DEAD)", "''"},
    {"ResourceInfoOfAnInterest", "res_GetInfo(I1)", "''"},
    {"OwnResources", "res_GetResources()", "{RI,RC,RA,RM,RH,R0}"},
    {"EnemyResources", "res_GetEnemyResources()", "{E1,E2,E3}"},
    {"Artillery", "res_IsArtillery(RA)", "true"},
    {"InfantryIsNoArtillery", "res_IsArtillery(RI)", "false"},
    {"NoBattalionIsNoArtillery", "res_IsArtillery(R0)", "false"},
    {"ArtilleryStale", "res_IsArtillery(DEAD)", "false"},
    {"Cavalry", "res_IsCavalry(RC)", "true"},
    {"Infantry", "res_IsInfantry(RI)", "true"},
    {"MilitiaIsInfantry", "res_IsInfantry(RM)", "true"},
    {"InfantryOfAnObjective", "res_IsInfantry(OZ)", "false"},
    {"Cannon", "res_IsCannon(RA)", "true"},
    {"HowitzerIsNoCannon", "res_IsCannon(RH)", "false"},
    {"Howitzer", "res_IsObus(RH)", "true"},
    {"ShootingInfantry", "res_IsShootingInfantry(RI)", "true"},
    {"MilitiaDoesNotShoot", "res_IsShootingInfantry(RM)", "false"},
    {"Militia", "res_IsMilitia(RM)", "true"},
    {"MilitiaNil", "res_IsMilitia(nil)", "false"},
    {"FreeResource", "res_IsObjFree(RI)", "true"},
    {"BusyResource", "res_IsObjFree(RC)", "false"},
    {"FreeStale", "res_IsObjFree(DEAD)", "true"},
    {"Weaker", "fp_Less(calc_fightpower({RI}), calc_fightpower({RC}))", "true"},
    {"NotWeaker", "fp_Less(calc_fightpower({RC}), calc_fightpower({RI}))", "false"},
    {"LessOfNoRecord", "fp_Less(1, calc_fightpower({RI}))", "false"},
    {"SumOfPower", "calc_fightpower({RI, RC})", "fp(4 4 1 0 5)"},
    {"SumOfStaleList", "calc_fightpower({RI, DEAD})", "fp(0 0 0 0 0)"},
    {"Global", "fp_get_global(calc_fightpower({RI, RC}))", "5"},
    {"Melee", "fp_get_melee(calc_fightpower({RI, RC}))", "4"},
    {"Distance", "fp_get_distance(calc_fightpower({RI, RC}))", "1"},
    {"GlobalOfANumber", "fp_get_global(5)", "0"},
    {"ReferenceGlobal", "fp_get_reference_global()", "1.5"},
    {"Type", "interest_GetType(I5)", "'TI_PUENTE'"},
    {"TypeStale", "interest_GetType(DEAD)", "'TI_VOID'"},
    {"TypeOfAResource", "interest_GetType(RI)", "'TI_VOID'"},
    {"Id", "interest_GetId(I3)", "2"},
    {"IdStale", "interest_GetId(DEAD)", "0"},
    {"Pos", "interest_GetPos(I5)", "6000,2000"},
    {"PosStale", "interest_GetPos(DEAD)", "0,0"},
    {"MyDistWithoutResources", "interest_MyDist(I1)", "3.40282e+38"},
    {"DistEnemy", "interest_DistEnemy(I1)", "3533.33"},
    {"DistEnemyStale", "interest_DistEnemy(DEAD)", "3.40282e+38"},
    {"HasObjective", "interest_HasObjective(I5)", "true"},
    {"HasNoObjective", "interest_HasObjective(I1)", "false"},
    {"EnemyThere", "interest_IsEnemyThere(I1)", "true"},
    {"EnemyNotThere", "interest_IsEnemyThere(I2)", "false"},
    {"NotAccomplished", "accomplished_Objective(I1)", "false"},
    {"AccomplishedStale", "accomplished_Objective(DEAD)", "false"},
    {"Terrain", "interest_GetTerrain(I1)", "3,1,1"},
    {"TerrainWithoutNode", "interest_GetTerrain(I5)", "0,0,0"},
    {"TerrainStale", "interest_GetTerrain(DEAD)", "0,0,0"},
    {"DistResource", "interest_DistResource(I1, RI)", "200"},
    {"DistResourceSwapped", "interest_DistResource(RI, I1)", "0"},
    {"ObjectiveWithoutTheResource", "interest_ObjHasRes(I5, RI)", "false"},
    {"ObjHasResStale", "interest_ObjHasRes(I5, DEAD)", "false"},
    {"Ratified", "interest_Ratified(I5)", "true"},
    {"NotRatified", "interest_Ratified(I1)", "false"},
    {"NoChosenResources", "interest_GetResources(I1)", "{}"},
    {"ChosenResourcesStale", "interest_GetResources(DEAD)", "{}"},
    {"Random", "interest_GetRandom(I5)", "0.25"},
    {"RandomStale", "interest_GetRandom(DEAD)", "0"},
    {"FitsForExtraTroops", "interest_FitsForExtraTroops(I5)", "true"},
    {"FitsForExtraTroopsStale", "interest_FitsForExtraTroops(DEAD)", "false"},
    {"ObjectiveInterest", "objective_GetInterest(OF)", "I5"},
    {"ObjectiveWithoutInterest", "objective_GetInterest(OZ)", "nil"},
    {"ObjectiveInterestOfAnInterest", "objective_GetInterest(I5)", "nil"},
    {"MayNotSteal", "objective_getMayStealRes(OX)", "false"},
    {"MayStealStale", "objective_getMayStealRes(DEAD)", "true"},
    {"SettersGiveNothing", "objective_setMayStealRes(DEAD, true)", ""},
};

// Each row's name becomes part of the test's name, so it must be unique and made of characters
// gtest accepts there.
INSTANTIATE_TEST_SUITE_P(Natives, AIScriptNativesTable, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SNativeCase>& p) { return p.param.name; });

class AIScriptNativesTest : public AIScriptNativesFixture
{
};

// Lua itself drops surplus arguments silently, so the refusal has to come from the host. Each
// native is called with one argument too many and must name both counts in its message.
TEST_F(AIScriptNativesTest, EveryNativeTakesExactlyItsCountOfArguments)
{
    static const std::pair<const char*, int> kCounts[] = {
        {"log", 1},
        {"get_map", 0},
        {"default_evaluate_necessary_resources", 5},
        {"default_select_winner_interest", 1},
        {"iam_attacker", 0},
        {"bridgeInTheMiddle", 4},
        {"num_map_objectives", 0},
        {"get_influence", 4},
        {"is_total_victory", 0},
        {"num_enemy_groups", 0},
        {"get_map_objectives", 1},
        {"round", 1},
        {"add_global_var", 2},
        {"get_global_var", 1},
        {"set_global_var", 2},
        {"get_unique_random", 2},
        {"get_map_objectives_36", 1},
        {"change_ConquestZone_FeaturesRadius", 1},
        {"change_ConquestZone_MinTroopPercentEsperando", 1},
        {"change_ConquestZone_DetectOpportunities", 1},
        {"change_ConquestZone_DetectCliffOffset", 1},
        {"create_StrategicZoneInterest", 7},
        {"set_AttackTroops_FlankVars", 3},
        {"get_GameDifficulty", 0},
        {"time_bored", 0},
        {"set_DeployPoint", 3},
        {"change_ConquestZone_MaxRadius", 1},
        {"change_ConquestZone_UseElevatedCannons", 1},
        {"fits_for_extra_troops", 1},
        {"enough_troops_for_OM", 0},
        {"res_GetInfo", 1},
        {"res_GetResources", 0},
        {"res_GetEnemyResources", 0},
        {"res_IsArtillery", 1},
        {"res_IsCavalry", 1},
        {"res_IsInfantry", 1},
        {"res_IsCannon", 1},
        {"res_IsObus", 1},
        {"res_IsShootingInfantry", 1},
        {"res_IsMilitia", 1},
        {"res_IsObjFree", 1},
        {"fp_Less", 2},
        {"calc_fightpower", 1},
        {"fp_get_global", 1},
        {"fp_get_melee", 1},
        {"fp_get_distance", 1},
        {"fp_get_reference_global", 0},
        {"interest_GetType", 1},
        {"interest_GetId", 1},
        {"interest_TakeResources", 2},
        {"interest_GetPos", 1},
        {"interest_MyDist", 1},
        {"interest_DistEnemy", 1},
        {"interest_HasObjective", 1},
        {"interest_IsEnemyThere", 1},
        {"accomplished_Objective", 1},
        {"interest_GetTerrain", 1},
        {"interest_DistResource", 2},
        {"interest_ObjHasRes", 2},
        {"interest_Ratified", 1},
        {"interest_GetResources", 1},
        {"interest_CreateSanPetersburgo", 0},
        {"interest_DistMapBorder", 1},
        {"interest_GetRandom", 1},
        {"interest_FitsForExtraTroops", 1},
        {"objective_setATFlankTroopsPer", 2},
        {"objective_setCZ_IFCenter", 3},
        {"objective_GetInterest", 1},
        {"objective_setATFlankTroopsProb", 1},
        {"objective_setMayStealRes", 2},
        {"objective_getMayStealRes", 1},
    };
    // Pins the size of the table, so a row added or lost by accident is noticed; change it
    // together with the list.
    ASSERT_EQ(std::size(kCounts), 71u);
    for (const auto& [name, count] : kCounts)
    {
        std::string args;
        // The loop includes count itself and so writes count + 1 ones: a native taking none is
        // called with "1", one taking two with "1, 1, 1". Their type does not matter, as the call
        // is refused on the count.
        for (int k = 0; k <= count; ++k)
            args += k == 0 ? "1" : ", 1";
        const std::string message = "required " + std::to_string(count) + " arguments, but " +
                                    std::to_string(count + 1) + " were provided";
        EXPECT_FALSE(Run(std::string(name) + "(" + args + ")")) << name;
        EXPECT_NE(m_LastError.find(message), std::string::npos) << name << ": " << m_LastError;
    }
}

TEST_F(AIScriptNativesTest, GlobalVariablesAreTheBattleManagersAndRefuseTables)
{
    EXPECT_EQ(Eval("add_global_var('a', 1)"), "true");
    // Adding a name that exists is refused and keeps the old value, as the next line shows.
    EXPECT_EQ(Eval("add_global_var('a', 2)"), "false");
    EXPECT_EQ(Eval("get_global_var('a')"), "1");
    // Setting may change the type: the number 1 becomes a text.
    EXPECT_EQ(Eval("set_global_var('a', 'texto')"), "true");
    EXPECT_EQ(Eval("get_global_var('a')"), "'texto'");
    // Setting does not create a variable, so the name stays unknown and reads as nil.
    EXPECT_EQ(Eval("set_global_var('b', 1)"), "false");
    EXPECT_EQ(Eval("get_global_var('b')"), "nil");
    EXPECT_EQ(Eval("add_global_var('t', {1, 2})"), "false");
    // The name must be a text; a number is refused even though Lua could convert it.
    EXPECT_EQ(Eval("add_global_var(1, 2)"), "false");
    EXPECT_EQ(Eval("add_global_var('p', I1)"), "true");
    EXPECT_EQ(Eval("get_global_var('p')"), "I1");
    // Just 'a' and 'p' were stored; the refused calls left no entry behind.
    EXPECT_EQ(m_Manager.m_luaGlobalVars.size(), 2u);
}

TEST_F(AIScriptNativesTest, UniqueRandomKeepsItsFirstDrawButDrawsEveryTime)
{
    const std::string first = Eval("get_unique_random(1, 6)");
    // Read after the first draw, so a change seen below comes from the second call alone.
    const uint32_t seed = RandomGetSeed();
    // The second call returns the stored number but still moves the generator. Dropping that extra
    // draw would shift the random numbers that come after it.
    EXPECT_EQ(Eval("get_unique_random(1, 6)"), first);
    EXPECT_NE(RandomGetSeed(), seed) << "every call draws";
    // The stored value wins even over new bounds that it lies outside of: a number from 1 to 6
    // comes back for 100 to 200.
    EXPECT_EQ(Eval("get_unique_random(100, 200)"), first);
    EXPECT_EQ(Eval("get_unique_random('x', 200)"), "0");
}

TEST_F(AIScriptNativesTest, UniqueRandomWithReversedBoundsDrawsOnceWithinThem)
{
    for (int k = 0; k < 20; ++k)
    {
        // Without this the stored number would be returned and the loop would look at a single
        // value twenty times.
        m_Manager.m_luaGlobalVars.clear();
        const uint32_t seed = RandomGetSeed();
        const int value = std::stoi(Eval("get_unique_random(6, 1)"));
        EXPECT_GE(value, 1);
        EXPECT_LE(value, 6);
        const uint32_t after = RandomGetSeed();
        // Replays the step: from the seed before the call, one RandomRange must lead to the same
        // seed as the native did. The generator is left there, so the next round draws a new
        // number.
        RandomSetSeed(seed);
        RandomRange(1, 6);
        EXPECT_EQ(RandomGetSeed(), after) << "one draw";
    }
    m_Manager.m_luaGlobalVars.clear();
    // Checks just that a number comes back; which one is not fixed here.
    EXPECT_NE(Eval("get_unique_random(1e30, -1e30)").find_first_of("0123456789"), std::string::npos)
        << "bounds past the integer range are held to it";
}

TEST_F(AIScriptNativesTest, MapObjectives36PassOverTheGroupsOfTheDrawnObjective)
{
    EXPECT_EQ(Eval("get_map_objectives_36(I1)"), "{I2}") << "no draw yet: as get_map_objectives";
    // Stores I2's id, 1, as the drawn objective. I2 stands for zone B, so the first group, A and
    // B, is passed over, and the second, C and A, gives I3 for I1.
    ASSERT_TRUE(m_Manager.AddVar("randomVar", SVariant(I2->m_id)));
    EXPECT_EQ(Eval("get_map_objectives_36(I1)"), "{I3}");
    // The group of I3 does not contain zone B, so the draw changes nothing for it.
    EXPECT_EQ(Eval("get_map_objectives_36(I3)"), "{I1}");
    // The stored value has to be an id; with a text in its place the result is the same as with no
    // draw at all.
    ASSERT_TRUE(m_Manager.SetVar("randomVar", SVariant("I2")));
    EXPECT_EQ(Eval("get_map_objectives_36(I1)"), "{I2}") << "a stored text names no objective";
}

TEST_F(AIScriptNativesTest, TakeResourcesAddsOwnResourcesOnceAndCountsThoseHeld)
{
    // The answer counts resources the interest held already, not those added. RI is new at first
    // and held when it comes again, RC is new, so the count is 1.
    EXPECT_EQ(Eval("interest_TakeResources(I1, {RI, RI, RC})"), "1");
    EXPECT_EQ(Eval("interest_TakeResources(I1, {RI})"), "1");
    // RI is there once although it was passed three times.
    EXPECT_EQ(Eval("interest_GetResources(I1)"), "{RI,RC}");
    // The average distance of the held resources: RI at 200 and RC at 2000 give 1100.
    EXPECT_EQ(Eval("interest_MyDist(I1)"), "1100");
    EXPECT_EQ(Eval("interest_TakeResources(I1, {E1})"), "0") << "an enemy serves no objective";
    // One bad pointer voids the whole list, so RA is not taken either, as the last check shows.
    EXPECT_EQ(Eval("interest_TakeResources(I1, {RA, DEAD})"), "0");
    EXPECT_EQ(Eval("interest_TakeResources(RI, {RA})"), "0");
    EXPECT_EQ(Eval("interest_GetResources(I1)"), "{RI,RC}");
}

TEST_F(AIScriptNativesTest, APointerKeptAfterItsRecordWasRemovedCountsAsBad)
{
    // Destroys the interest, while the script global I2 keeps its old address. That global is what
    // the calls below pass.
    Interests().m_interests.erase(Interests().m_interests.begin() + 1); // I2
    // Clears just the fixture's own pointer, so that no C++ code uses it by mistake; the script's
    // copy is unaffected.
    I2 = nullptr;
    EXPECT_EQ(Eval("interest_GetId(I2)"), "0");
    EXPECT_EQ(Eval("interest_GetType(I2)"), "'TI_VOID'");
    // The victory group still names zone B, but no interest stands for it any more, so the list is
    // empty.
    EXPECT_EQ(Eval("get_map_objectives(I1)"), "{}");
    Resources().m_resources.erase(Resources().m_resources.begin()); // RI
    EXPECT_EQ(Eval("res_IsInfantry(RI)"), "false");
    // A list with a removed resource gives zero power.
    EXPECT_EQ(Eval("calc_fightpower({RI})"), "fp(0 0 0 0 0)");
}

TEST_F(AIScriptNativesTest, TuningSettersTakeTheirValues)
{
    // Refers to the record that the natives write to, so each check reads the current value.
    const game::svcDatosAIBatalla& tuning = *m_pAI->Player().m_context.tuning;
    ASSERT_TRUE(
        Run("change_ConquestZone_FeaturesRadius(300) change_ConquestZone_MaxRadius(500) "
            "change_ConquestZone_MinTroopPercentEsperando(0.5) change_ConquestZone_DetectOpportunities(true) "
            "change_ConquestZone_DetectCliffOffset(true) change_ConquestZone_UseElevatedCannons(true)"));
    EXPECT_FLOAT_EQ(tuning.CZ_POSDEF_VALUES.FEATURES_RADIUS, 300.0f);
    EXPECT_FLOAT_EQ(tuning.CZ_POSDEF_VALUES.MAX_RADIUS, 500.0f);
    EXPECT_FLOAT_EQ(tuning.m_fCZMinTroopPercentEsperando, 0.5f);
    EXPECT_TRUE(tuning.m_bCZDetectOpportunities);
    EXPECT_TRUE(tuning.m_bCZDetectCliffOffset);
    EXPECT_TRUE(tuning.m_bCZUseElevatedCannons);
    // The same six setters with a wrong type; here the number 1 does not pass for true.
    ASSERT_TRUE(
        Run("change_ConquestZone_FeaturesRadius('x') change_ConquestZone_MaxRadius('x') "
            "change_ConquestZone_MinTroopPercentEsperando('x') change_ConquestZone_DetectOpportunities(1) "
            "change_ConquestZone_DetectCliffOffset(1) change_ConquestZone_UseElevatedCannons(1)"));
    // The setters differ on a wrong type: FeaturesRadius and DetectOpportunities fall back to 0
    // and false, while the other four keep the value set above.
    EXPECT_FLOAT_EQ(tuning.CZ_POSDEF_VALUES.FEATURES_RADIUS, 0.0f) << "0 for a value of another type";
    EXPECT_FALSE(tuning.m_bCZDetectOpportunities) << "false for a value of another type";
    EXPECT_FLOAT_EQ(tuning.CZ_POSDEF_VALUES.MAX_RADIUS, 500.0f);
    EXPECT_FLOAT_EQ(tuning.m_fCZMinTroopPercentEsperando, 0.5f);
    EXPECT_TRUE(tuning.m_bCZDetectCliffOffset);
    EXPECT_TRUE(tuning.m_bCZUseElevatedCannons);
}

TEST_F(AIScriptNativesTest, FlankValuesAreSetOnlyFromThreeNumbers)
{
    // The arguments are, in order, probability, variance and average.
    ASSERT_TRUE(Run("set_AttackTroops_FlankVars(0.3, 2, 0.7)"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.3f);
    EXPECT_FLOAT_EQ(game::AttackTroops2Shared().flankVariance, 2.0f);
    EXPECT_FLOAT_EQ(game::AttackTroops2Shared().flankAverage, 0.7f);
    // The middle argument is bad, so none of the three is applied, not even the valid 0.9 before
    // it.
    ASSERT_TRUE(Run("set_AttackTroops_FlankVars(0.9, 'x', 0.1)"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.3f);
    EXPECT_FLOAT_EQ(game::AttackTroops2Shared().flankAverage, 0.7f);
}

TEST_F(AIScriptNativesTest, DeployPointOnlyForTheRunningSide)
{
    // The third argument names the side the point is for. The player here defends, so true is
    // refused without an error and false is accepted.
    ASSERT_TRUE(Run("set_DeployPoint(30, 40, true)"));
    EXPECT_FLOAT_EQ(m_pAI->Player().m_deployPoint.x, 0.0f);
    ASSERT_TRUE(Run("set_DeployPoint(10, 20, false)"));
    EXPECT_FLOAT_EQ(m_pAI->Player().m_deployPoint.x, 10.0f);
    EXPECT_FLOAT_EQ(m_pAI->Player().m_deployPoint.y, 20.0f);
    // One bad coordinate rejects the call as a whole: x stays 10 and does not become 50.
    ASSERT_TRUE(Run("set_DeployPoint(50, 'x', false)"));
    EXPECT_FLOAT_EQ(m_pAI->Player().m_deployPoint.x, 10.0f);
}

TEST_F(AIScriptNativesTest, StrategicZoneJoinsTheFirstMapObjective)
{
    // The arguments are priority, x, y, angle in degrees, and whether infantry, cavalry and
    // artillery are interested.
    ASSERT_TRUE(Run("create_StrategicZoneInterest(3, 100, 200, 90, true, false, true)"));
    // The fixture's H is the first entry and the new zone the second.
    ASSERT_EQ(Interests().m_secondaryInterests.size(), 2u);
    const game::CAI_Interes& zone = *Interests().m_secondaryInterests.back();
    EXPECT_EQ(zone.m_type, game::TI_ZONA_ESTRATEGICA);
    EXPECT_FLOAT_EQ(zone.m_pos.x, 100.0f);
    // The 90 degrees from the script are stored in radians, as half of pi.
    EXPECT_FLOAT_EQ(zone.m_fStrategicAngle, 1.5707964f);
    EXPECT_FLOAT_EQ(zone.m_fStrategicPriority, 3.0f);
    EXPECT_TRUE(zone.m_bInfantryInteresting);
    EXPECT_FALSE(zone.m_bCavalryInteresting);
    EXPECT_TRUE(zone.m_bArtilleryInteresting);
    // The zone is linked to I3, whose priority 5 beats the 1 of I1 and I2, although I3 was created
    // after them.
    ASSERT_EQ(I3->getNearInterests().size(), 1u) << "the map objective of the highest priority";
    EXPECT_EQ(I3->getNearInterests()[0], &zone);
    // The last flag is a number, not a boolean, so no interest is created and the script goes on.
    ASSERT_TRUE(Run("create_StrategicZoneInterest(3, 100, 200, 90, true, false, 1)"));
    EXPECT_EQ(Interests().m_secondaryInterests.size(), 2u);
}

TEST_F(AIScriptNativesTest, SanPetersburgoIsAPrimaryInterestAtItsFixedPoint)
{
    ASSERT_TRUE(Run("interest_CreateSanPetersburgo()"));
    // The fixture starts with I1 to I5 as primary interests, so the new one is the sixth; H is not
    // in this list.
    ASSERT_EQ(Interests().m_interests.size(), 6u);
    const game::CAI_Interes& interest = *Interests().m_interests.back();
    EXPECT_EQ(interest.m_type, game::TI_SAN_PETERSBURGO);
    EXPECT_FLOAT_EQ(interest.m_pos.x, 50000.0f);
    EXPECT_FLOAT_EQ(interest.m_pos.y, 35000.0f);
    EXPECT_EQ(interest.m_data.m_idNodo, -1);
}

TEST_F(AIScriptNativesTest, ObjectiveSettersReachOnlyTheirKinds)
{
    // Calls on an objective of another kind, or on an interest, are ignored without an error, so
    // the chunk runs to its end. OF keeps 0.4 and OZ keeps the centre 1, 2, while the stealing
    // flag works on the fake OX as well.
    ASSERT_TRUE(Run("objective_setATFlankTroopsPer(OF, 0.4) objective_setATFlankTroopsPer(OX, 0.9) "
                    "objective_setCZ_IFCenter(OZ, 1, 2) objective_setCZ_IFCenter(OF, 3, 4) "
                    "objective_setMayStealRes(OX, true) objective_setCZ_IFCenter(I1, 5, 6)"));
    EXPECT_FLOAT_EQ(OF->m_fFlankTroopsPercentage, 0.4f);
    EXPECT_TRUE(OZ->m_bIFCenterExternoSet);
    EXPECT_FLOAT_EQ(OZ->m_IFCenterExterno.x, 1.0f);
    EXPECT_FLOAT_EQ(OZ->m_IFCenterExterno.y, 2.0f);
    EXPECT_TRUE(OX->m_bMayStealResources);
}

TEST_F(AIScriptNativesTest, ExtraTroopsFitAnArmyWhenThereAreEnoughForItsNonArtillery)
{
    // The army of I4 has two members, E1 and E2, so it needs two extra troops; this is the first.
    RI->m_flg |= game::SAI_Resource::kExtra;
    EXPECT_EQ(Eval("fits_for_extra_troops(I4)"), "false") << "one army only";
    // The native wants more than one army interest. The second one refers to 7, a group that does
    // not exist, and yet is enough to meet that condition.
    game::CAI_Interes& second = Interest("I6", game::TI_EJERCITO_ENEMIGO, {0.0f, 0.0f}, 0.0f);
    second.m_data.m_idElement = 7;
    EXPECT_EQ(Eval("fits_for_extra_troops(I4)"), "false") << "two members, one extra troop";
    // The second extra troop matches the two members, and the answer turns true.
    RC->m_flg |= game::SAI_Resource::kExtra;
    EXPECT_EQ(Eval("fits_for_extra_troops(I4)"), "true");
    // The answer is also stored in the interest, so it can be read later without asking again.
    EXPECT_TRUE(I4->m_bFitsExtraTroops);
    I5->m_bFitsExtraTroops = true;
    // I5 is a bridge, not an army, so the answer is false and the stored flag, set to true just
    // above, is reset as well.
    EXPECT_EQ(Eval("fits_for_extra_troops(I5)"), "false");
    EXPECT_FALSE(I5->m_bFitsExtraTroops) << "cleared first";
}

TEST_F(AIScriptNativesTest, VictoryConditionsDecideObjectivesAndTotalVictory)
{
    // The condition kind decides: with kind 3 the objective counts as accomplished, while the
    // fixture's kind 2 does not.
    m_pAI->Graph().FindNode(3)->m_subCondicion = game::sSubCondicion(3);
    EXPECT_EQ(Eval("accomplished_Objective(I3)"), "true");
    // A single group with a kind 1 condition is a total victory, in contrast to the fixture's zone
    // conditions.
    m_Battle.m_Objetivos0 = {{game::sSubCondicion(1)}};
    EXPECT_EQ(Eval("is_total_victory()"), "true");
    // Having no victory groups at all counts as total victory too.
    m_Battle.m_Objetivos0.clear();
    EXPECT_EQ(Eval("is_total_victory()"), "true");
    // Without the victory conditions in the context the natives fall back to their defaults: I3,
    // accomplished a moment ago, is now reported as not.
    m_pAI->Player().m_context.victoryConditions = nullptr;
    EXPECT_EQ(Eval("num_map_objectives()"), "0");
    EXPECT_EQ(Eval("accomplished_Objective(I3)"), "false");
}

TEST_F(AIScriptNativesTest, TooFewTroopsForTheMapObjectives)
{
    // The fixture has three objectives and three battalions that are not artillery, RI, RC and RM,
    // which is just enough; a fourth objective tips the balance.
    Interest("I6", game::TI_OBJETIVO_MAPA, {0.0f, 0.0f}, 0.0f);
    EXPECT_EQ(Eval("enough_troops_for_OM()"), "false")
        << "three battalions that are not guns, four objectives";
}

TEST_F(AIScriptNativesTest, DifficultyIsTheReducedStoredOne)
{
    // Provides a difficulty the test can change between calls. It is declared before the battle
    // data that points at it, so it outlives it.
    struct SSettings final : game::IBattleSettings
    {
        bool IsBattleFlagSet() const override { return false; }
        uint32_t GetBattleSetting() const override { return 0; }
        uint32_t GetDifficulty() const override { return value; }
        uint32_t value = 2;
    } settings;
    game::CBattleMapData battle(nullptr, &settings, nullptr);
    m_pAI->Player().m_context.battleData = &battle;
    EXPECT_EQ(Eval("get_GameDifficulty()"), "2");
    // The value is read anew on each call: 2 comes through unchanged, while 5 is answered with 0.
    settings.value = 5;
    EXPECT_EQ(Eval("get_GameDifficulty()"), "0");
    // The local battle data ends with this test, so the context must point at the fixture's again
    // before TearDown runs.
    m_pAI->Player().m_context.battleData = &m_Battle;
}

TEST_F(AIScriptNativesTest, DistanceToTheMapBorder)
{
    // The shift turns a number of grid cells into world units, one cell being 2 to the power of
    // kCellShift.
    const float width = static_cast<float>(m_Map.GetGridColumns() << game::CNavMap::kCellShift);
    const float height = static_cast<float>(m_Map.GetGridRows() << game::CNavMap::kCellShift);
    // The nearest of the four edges: x and y are the distances to the low edges, width - x and
    // height - y those to the high ones.
    const float expected = std::min({1000.0f, width - 1000.0f, 11000.0f, height - 11000.0f});
    I1->m_pos = {1000.0f, 11000.0f};
    EXPECT_FLOAT_EQ(std::stof(Eval("interest_DistMapBorder(I1)")), expected);
    EXPECT_EQ(Eval("interest_DistMapBorder(DEAD)"), "0");
}

struct SMapName
{
    const char* name;
    int number;
};

// Uses no fixture, since the function needs neither a script host nor a battle.
class MapNumberTest : public ::testing::TestWithParam<SMapName>
{
};

// Drops the last character and reads the two before it: "Batalla07a" gives "07" and so 7. Both
// must be digits, so "x1yz" with "1y" and "m-5x" with "-5" give 0, and a minus sign is not taken
// as part of a number. Names shorter than three characters also give 0; "12b" is the shortest that
// works.
TEST_P(MapNumberTest, TwoDigitsBeforeTheLastCharacter)
{
    EXPECT_EQ(game::MapNumberFromName(GetParam().name), GetParam().number) << GetParam().name;
}

// The map names include an empty one and one with a minus sign, which gtest does not allow in test
// names, so they go through CaseNameOf.
INSTANTIATE_TEST_SUITE_P(Names, MapNumberTest,
                         ::testing::Values(SMapName{"Batalla07a", 7}, SMapName{"Mapa36_", 36},
                                           SMapName{"12b", 12}, SMapName{"ab", 0}, SMapName{"", 0},
                                           SMapName{"Muestra", 0}, SMapName{"x1yz", 0}, SMapName{"m-5x", 0}),
                         [](const ::testing::TestParamInfo<SMapName>& p)
                         { return CaseNameOf(p.param.name); });
} // namespace ai_script_natives_test

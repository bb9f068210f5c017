// The sample battle-AI script: it loads through the host and names its four hooks, and on a small battle the
// defender keeps map objectives and bridges, sending what it can spare against the enemy army, while the
// attacker goes for the enemy army.
#include "AIScriptNativesFixture.h"

#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ai_script_sample_test
{
constexpr const char* kHooks[] = {"FILTER_INTERESTS", "EVALUATE_NECESSARY_RESOURCES",
                                  "SELECT_WINNER_INTEREST", "ACTIONS_WITH_OBJECTIVE"};

class AIScriptSampleTest : public AIScriptNativesFixture
{
protected:
    void SetUp() override
    {
        AIScriptNativesFixture::SetUp();
        AddSearchPath(kSampleDataFolder);
    }
    bool Load()
    {
        return CScriptHost::Get()->ExecuteFile(game::CAI_ScriptCallbacks::kStartScript, true, true);
    }
    std::vector<game::SAI_Resource*> Free() const { return {RI, RC, RM}; }

    game::CAI_ScriptCallbacks m_Hooks;
};

TEST_F(AIScriptSampleTest, LoadsOutsideAnyPlayerAndNamesItsFourHookFunctions)
{
    game::ClearCurrentAIContext();
    ASSERT_TRUE(Load());
    for (const char* hook : kHooks)
    {
        const std::string function = game::CAI_ScriptCallbacks::HookName(hook);
        ASSERT_FALSE(function.empty()) << hook;
        EXPECT_TRUE(Run("assert(type(" + function + ") == 'function')")) << hook << ": " << m_LastError;
    }
}

TEST_F(AIScriptSampleTest, TheDefenderHoldsMapObjectivesAndBridges)
{
    ASSERT_TRUE(Load());
    std::vector<game::CAI_Interes*> candidates = {I1, I2, I3, I4, I5};
    m_Hooks.FilterInterests(candidates);
    EXPECT_EQ(candidates, (std::vector<game::CAI_Interes*>{I1, I2, I3, I4, I5}));
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I1, Free(), {}, {}, candidates));
    EXPECT_EQ(I1->m_interestingResources.list, (std::vector<game::SAI_Resource*>{RI}))
        << "its share, the nearest";
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I5, Free(), {}, {}, candidates))
        << "the enemy army must cross the bridge to reach the objective";
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(candidates), I5)
        << "a bridge to hold first: chosen after an objective that shares out every troop, it would find none";
    candidates.erase(std::find(candidates.begin(), candidates.end(), I5));
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(candidates), I3) << "then the objectives, by priority";
    EXPECT_EQ(m_Manager.GetVar("ganadores").GetNumber(), 2.0);
    OZ->m_interest = I1;
    m_Hooks.ActionsWithObjective(OZ);
    EXPECT_FALSE(OZ->m_bMayStealResources) << "a map objective keeps its troops";
}

// Troops that no map objective holds, or a defender without any, stood idle beside the enemy: they now go for
// the nearest enemy army.
TEST_F(AIScriptSampleTest, TheDefenderSendsTroopsNoObjectiveHoldsAgainstTheEnemyArmy)
{
    ASSERT_TRUE(Load());
    std::vector<game::CAI_Interes*> candidates = {I4};
    m_Hooks.FilterInterests(candidates);
    ASSERT_EQ(candidates, (std::vector<game::CAI_Interes*>{I4}));
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(candidates), I4);
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I4, Free(), {}, {}, candidates));
    EXPECT_EQ(I4->m_interestingResources.list.size(), 3u) << "one army takes every free troop";
    candidates = {I1, I4};
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(candidates), I1) << "a map objective still comes first";
}

// A map objective takes its whole share while the sides are even, half of it when the defender is at least
// twice as strong: the other half is left free to counter-attack.
TEST_F(AIScriptSampleTest, AMuchStrongerDefenderKeepsHalfItsTroopsOnTheObjective)
{
    ASSERT_TRUE(Load());
    const std::vector<game::CAI_Interes*> candidates = {I1, I4};
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I1, Free(), {}, {}, candidates));
    EXPECT_EQ(I1->m_interestingResources.list.size(), 3u) << "even sides: every free troop holds it";
    I1->m_interestingResources.list.clear();
    for (game::SAI_Resource* enemy : {E1, E2, E3})
    {
        enemy->m_fightPower.m_melee = 0.1f;
        enemy->m_fightPower.UpdateGlobal();
    }
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I1, Free(), {}, {}, candidates));
    EXPECT_EQ(I1->m_interestingResources.list, (std::vector<game::SAI_Resource*>{RI}))
        << "half of three, the nearest";
}

TEST_F(AIScriptSampleTest, TheAttackerGoesForTheEnemyArmy)
{
    m_pAI->Player().m_atacante = true;
    ASSERT_TRUE(Load());
    std::vector<game::CAI_Interes*> candidates = {I1, I2, I3, I4, I5};
    m_Hooks.FilterInterests(candidates);
    EXPECT_EQ(candidates, (std::vector<game::CAI_Interes*>{I4}));
    EXPECT_TRUE(m_Hooks.EvaluateNecessaryResources(I4, Free(), {}, {}, candidates));
    EXPECT_EQ(I4->m_interestingResources.list.size(), 3u) << "one army takes every free troop";
    EXPECT_FALSE(m_Hooks.EvaluateNecessaryResources(I1, Free(), {}, {}, candidates));
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(candidates), I4);
    EXPECT_FLOAT_EQ(m_pAI->Player().m_deployPoint.x, 0.0f) << "only the defender chooses a deployment point";
    EXPECT_EQ(Interests().m_interests.size(), 5u)
        << "no fortress interest away from the fortress battlefield";
}

TEST_F(AIScriptSampleTest, TheDefenderChoosesADeploymentPointWhenLoaded)
{
    ASSERT_TRUE(Load());
    const TVector2 point = m_pAI->Player().m_deployPoint;
    EXPECT_TRUE(point.x != 0.0f || point.y != 0.0f);
}
} // namespace ai_script_sample_test

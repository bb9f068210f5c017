// The flanking probability set from a script through the battle AI's native function.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "core/files/FileSystem.h"
#include "core/script/ScriptHost.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class AIScriptCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game::ResetATFlankTroopsProb();
        UnmountAll();
        AddSearchPath(m_Dir.Path().string());
        ASSERT_TRUE(CScriptHost::Create());
        ASSERT_TRUE(game::CAI_ScriptCallbacks::RegisterFunctions());
    }
    void TearDown() override
    {
        CScriptHost::Destroy();
        UnmountAll();
        game::ResetATFlankTroopsProb();
    }
    bool Run(const std::string& text)
    {
        m_Dir.Write("t.lua", text);
        return CScriptHost::Get()->ExecuteFile("t.lua", false, true);
    }
    TempDir m_Dir;
};
} // namespace

TEST_F(AIScriptCallbacksTest, ANumberSetsTheFlankProbabilityAndAnythingElseLeavesIt)
{
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.5f);
    ASSERT_TRUE(Run("r = objective_setATFlankTroopsProb(0.25)\nassert(r == nil)"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.25f);
    EXPECT_TRUE(Run("objective_setATFlankTroopsProb('mucho')"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.25f) << "a text is not a probability";
    EXPECT_FALSE(Run("objective_setATFlankTroopsProb()"));
    EXPECT_FALSE(Run("objective_setATFlankTroopsProb(0.75, 1)"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.25f) << "refused by the host before it runs";
}

TEST_F(AIScriptCallbacksTest, HooksStartWhenTheStartScriptRunsCleanly)
{
    game::CAI_ScriptCallbacks hooks;
    EXPECT_FALSE(hooks.Start(false)) << "no start script";
    EXPECT_FALSE(hooks.IsStarted());
    m_Dir.Write("Game/LuaScripts/IA_Batalla/start.lua", "objective_setATFlankTroopsProb(0.125)");
    ASSERT_TRUE(hooks.Start(false));
    EXPECT_TRUE(hooks.IsStarted());
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.125f);
}

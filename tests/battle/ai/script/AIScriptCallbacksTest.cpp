// The battle-AI script interface: starting the script, its globals, the four hooks and what they accept back;
// and the flanking probability set from a script through its native function.
#include "battle/ai/script/AIScriptCallbacks.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIContext.h"
#include "core/files/FileSystem.h"
#include "core/script/ScriptHost.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Checks the battle-AI script interface from both sides: Lua text is written into a temporary
// directory, run by a real script host, and its effect read back through C++ getters or hook
// answers. The base fixture resets the flank probability and rebuilds the host around each test,
// since both outlive a single test. The hooks fixture adds a current context with two interests
// and a started hooks object, so its tests only define globals and functions and then call the
// hooks. The table test runs the four hooks in turn against each script and compares the answers
// and the log.
class AIScriptCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probability is process-wide, so a value left by an earlier test would break the 0.5
        // expected at the start of the next one.
        game::ResetATFlankTroopsProb();
        UnmountAll();
        AddSearchPath(m_Dir.Path().string());
        ASSERT_TRUE(CScriptHost::Create());
        // Registration needs the host, so it comes after Create.
        ASSERT_TRUE(game::CAI_ScriptCallbacks::RegisterFunctions());
    }
    void TearDown() override
    {
        // The host goes before its search path is unmounted; m_Dir itself is removed later, with
        // the fixture.
        CScriptHost::Destroy();
        UnmountAll();
        game::ResetATFlankTroopsProb();
    }
    // Writes over the same file each time, so one test can run several scripts in a row. Globals
    // defined by an earlier run stay, because the host is kept.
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
    // An argument of the wrong type is no script error: the chunk still succeeds and the value
    // stays at 0.25.
    EXPECT_TRUE(Run("objective_setATFlankTroopsProb('mucho')"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.25f) << "a text is not a probability";
    // A wrong argument count, by contrast, makes the whole chunk fail, whether it is too few or
    // too many.
    EXPECT_FALSE(Run("objective_setATFlankTroopsProb()"));
    EXPECT_FALSE(Run("objective_setATFlankTroopsProb(0.75, 1)"));
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.25f) << "refused by the host before it runs";
}

TEST_F(AIScriptCallbacksTest, HooksStartWhenTheStartScriptRunsCleanly)
{
    game::CAI_ScriptCallbacks hooks;
    // Nothing has been written to the directory yet, so Start finds no file and the object stays
    // unstarted. The same object can be started later.
    EXPECT_FALSE(hooks.Start(false)) << "no start script";
    EXPECT_FALSE(hooks.IsStarted());
    // 0.125 differs from the reset value 0.5, so reading it back proves that the start script
    // really ran.
    m_Dir.Write("Game/LuaScripts/IA_Batalla/start.lua", "objective_setATFlankTroopsProb(0.125)");
    ASSERT_TRUE(hooks.Start(false));
    EXPECT_TRUE(hooks.IsStarted());
    EXPECT_FLOAT_EQ(game::GetATFlankTroopsProb(), 0.125f);
}

namespace
{
/// Two live interests of a current player, the start script run and the hooks file given per test.
class AIScriptHooksTest : public AIScriptCallbacksTest
{
protected:
    // The context must be current before Start, because Start ties the hooks and the current
    // context to each other.
    void SetUp() override
    {
        AIScriptCallbacksTest::SetUp();
        for (int i = 0; i < 2; ++i)
        {
            // The manager owns the interests and m_List holds plain pointers in the same order, so
            // index 0 in either is the interest with id 0.
            auto& interest = *m_Interests.m_interests.emplace_back(std::make_unique<game::CAI_Interes>());
            interest.m_id = i;
            m_List.push_back(&interest);
        }
        m_Context.interestManager = &m_Interests;
        game::SetCurrentAIContext(&m_Context);
        // An empty file is enough: Start asks for a script that exists and runs without an error.
        m_Dir.Write("Game/LuaScripts/IA_Batalla/start.lua", "");
        ASSERT_TRUE(m_Hooks.Start(false));
    }
    void TearDown() override
    {
        // The current context points at a member of this fixture, so it is cleared before that
        // member is destroyed.
        game::ClearCurrentAIContext();
        AIScriptCallbacksTest::TearDown();
    }
    // Returns nothing because gtest's ASSERT macros can only be used in functions returning void.
    void Hooks(const std::string& text) { ASSERT_TRUE(Run(text)); }
    // Asks about the first interest with the three middle lists empty; the last list holds both
    // interests, which the script sees as its fifth parameter.
    bool Evaluate() { return m_Hooks.EvaluateNecessaryResources(m_List[0], {}, {}, {}, m_List); }

    // Members are destroyed in reverse order, so m_Hooks goes first, while the context and the
    // interests it was given still exist.
    game::SAI_Context m_Context;
    game::CAI_InterestManager m_Interests;
    std::vector<game::CAI_Interes*> m_List;
    game::CAI_ScriptCallbacks m_Hooks;
};

struct SHookCase
{
    const char* name;
    // Run after the default assignments of the four hook globals, so it may define the named
    // functions or replace the globals themselves.
    const char* script;
    bool evaluate;   ///< EvaluateNecessaryResources' answer
    int winner;      ///< index of the interest SelectWinnerInterest names, -1 for none
    size_t filtered; ///< interests FilterInterests leaves
    bool logged;     ///< the host reported an error
};

// WithParamInterface is used because the fixture already derives from testing::Test; TestWithParam
// would bring in that base a second time.
class AIScriptHookCaseTest : public AIScriptHooksTest, public ::testing::WithParamInterface<SHookCase>
{
};
} // namespace

TEST_F(AIScriptHooksTest, StartRegistersTheCallbacksInTheContextAndDefinesTheGlobals)
{
    EXPECT_EQ(m_Context.scriptCallbacks, &m_Hooks);
    EXPECT_EQ(m_Hooks.GetContext(), &m_Context);
    EXPECT_TRUE(m_Hooks.IsStarted());
    // The TI_ globals hold their own names as texts, which is the form interest types take in
    // scripts.
    ASSERT_TRUE(Run("assert(MAP_ID == 1 and MAP_NAME == 2)\n"
                    "assert(TI_OBJETIVO_MAPA == 'TI_OBJETIVO_MAPA' and TI_PUENTE == 'TI_PUENTE')\n"
                    "assert(TI_ZONA_INTERESANTE == 'TI_ZONA_INTERESANTE' and TI_SAN_PETERSBURGO == "
                    "'TI_SAN_PETERSBURGO')\n"
                    "assert(TI_EJERCITO_ENEMIGO == 'TI_EJERCITO_ENEMIGO')"));
}

TEST_F(AIScriptHooksTest, AStartScriptThatRaisesFailsWithTheHostsReport)
{
    LogCapture log;
    // Replaces the empty start script from SetUp; a fresh hooks object is needed because m_Hooks
    // has already started.
    m_Dir.Write("Game/LuaScripts/IA_Batalla/start.lua", "error('no side to play')");
    game::CAI_ScriptCallbacks hooks;
    EXPECT_FALSE(hooks.Start(false));
    EXPECT_FALSE(hooks.IsStarted());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("no side to play"), std::string::npos) << log.Lines()[0];
}

TEST_P(AIScriptHookCaseTest, HooksAnswerOnlyWithResultsOfTheirKind)
{
    const SHookCase& c = GetParam();
    // A hook global holds the name of a Lua function, not the function itself. The case's script
    // follows, so its own assignments win.
    Hooks(std::string("EVALUATE_NECESSARY_RESOURCES = 'evaluate'\nSELECT_WINNER_INTEREST = 'select'\n"
                      "FILTER_INTERESTS = 'filter'\nACTIONS_WITH_OBJECTIVE = 'act'\n") +
          c.script);
    // Capturing starts after the script has loaded, so only what the hook calls report is counted.
    LogCapture log;
    EXPECT_EQ(Evaluate(), c.evaluate);
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(m_List),
              c.winner < 0 ? nullptr : m_List[static_cast<size_t>(c.winner)]);
    // FilterInterests changes the list it is given, so it gets a copy and m_List stays whole.
    std::vector<game::CAI_Interes*> list = m_List;
    m_Hooks.FilterInterests(list);
    EXPECT_EQ(list.size(), c.filtered);
    // This hook has no answer to compare; it is called for its effect on the log.
    m_Hooks.ActionsWithObjective(nullptr);
    EXPECT_EQ(!log.Lines().empty(), c.logged);
}

// The filter column separates two outcomes: a hook that is unset, empty or a number leaves both
// interests, while one that raises or returns something other than a table leaves none. In
// WrongTypes the filter returns two loose values, hence 0, and nothing is logged because the
// functions themselves ran without error.
INSTANTIATE_TEST_SUITE_P(
    Cases, AIScriptHookCaseTest,
    ::testing::Values(
        SHookCase{"Set", R"(
function evaluate(i, free, extra, busy, all) return table.getn(all) == 2 and i == all[1] end
function select(list) return list[2] end
function filter(list) return {list[2]} end
function act(o) end)",
                  true, 1, 1, false},
        SHookCase{"Unset",
                  "EVALUATE_NECESSARY_RESOURCES = nil SELECT_WINNER_INTEREST = nil FILTER_INTERESTS = nil "
                  "ACTIONS_WITH_OBJECTIVE = nil",
                  false, -1, 2, false},
        SHookCase{"Empty",
                  "EVALUATE_NECESSARY_RESOURCES = '' SELECT_WINNER_INTEREST = '' FILTER_INTERESTS = '' "
                  "ACTIONS_WITH_OBJECTIVE = ''",
                  false, -1, 2, false},
        SHookCase{"NumberGlobals",
                  "EVALUATE_NECESSARY_RESOURCES = 5 SELECT_WINNER_INTEREST = 5 FILTER_INTERESTS = 5 "
                  "ACTIONS_WITH_OBJECTIVE = 5",
                  false, -1, 2, false},
        SHookCase{"Raising", R"(
function evaluate() error('e') end
function select() error('s') end
function filter() error('f') end
function act() error('a') end)",
                  false, -1, 0, true},
        SHookCase{"WrongTypes", R"(
function evaluate() return 1 end
function select() return 'list[1]' end
function filter(list) return list[1], list[2] end
function act() return 7 end)",
                  false, -1, 0, false},
        // Only interests that were given come back, whatever else the list holds.
        SHookCase{"ForeignPointers", R"(
function evaluate() return false end
function select(list) return print end
function filter(list) return {list[2], 'x', print} end
function act() end)",
                  false, -1, 1, false}),
    CaseName<SHookCase>);

// A script fault must point its author at the line; the hook then answers as if unset, so the side's
// troops keep their last orders.
TEST_F(AIScriptHooksTest, AHookThatRaisesIsLoggedWithItsFileAndLine)
{
    // The error call stands on the third line of this text, after the assignment and the function
    // header, which is the 3 looked for in the log.
    Hooks("SELECT_WINNER_INTEREST = 'select'\nfunction select(list)\n  error('sin frente')\nend");
    LogCapture log;
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(m_List), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("t.lua\"]:3: sin frente"), std::string::npos) << log.Lines()[0];
}

TEST_F(AIScriptHooksTest, AWinnerKeptInTheScriptAfterItsInterestWentCountsAsNone)
{
    // The script stores the first interest it is given in a global and returns that same pointer
    // on later calls.
    Hooks("SELECT_WINNER_INTEREST = 'select'\n"
          "function select(list) if kept == nil then kept = list[1] end return kept end");
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(m_List), m_List[0]);
    // Erasing the owner destroys the interest, and the list loses it too, so the pointer kept by
    // the script matches no interest passed in the second call.
    m_Interests.m_interests.erase(m_Interests.m_interests.begin());
    m_List.erase(m_List.begin());
    EXPECT_EQ(m_Hooks.SelectWinnerInterest(m_List), nullptr);
}

// The staged state runner: single-step cycles, all-in-one cycles, time control, forced stages and names.
#include "battle/ai/manager/StateControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Runs CStateControl against an owner that journals its stage calls, then compares the journal,
// the answer of Run and the current stage with what the call should have done. The owner sets up
// its runner in its constructor, which already enters stage 0, so a test that wants only the
// effects of Run empties the journal first with Take. A test steers the flow by replacing m_Work,
// which decides whether a stage is done and can force another stage from inside the work. The
// names are indexed by stage and serve tables of up to six stages.
const char* const kStageNames[] = {"SCT_run_ST_CERO", "SCT_run_ST_UNO",    "SCT_run_ST_DOS",
                                   "SCT_run_ST_TRES", "SCT_run_ST_CUATRO", "SCT_run_ST_CINCO"};

/// An owner whose stages write "enter:k" and "work:k" to a journal; the work result is scripted.
template <uint32_t N> class CStagedOwner
{
public:
    // The members are initialised before this body runs, so the journal is ready for the enter:0
    // that Setup causes. The runner calls back through this owner's address, so the owner must
    // stay where it was built.
    CStagedOwner() { SetupRunner(std::make_index_sequence<N>()); }

    std::vector<std::string> m_Journal;
    /// The work result of stage k; every stage is done at once unless a test says otherwise.
    std::function<bool(CStagedOwner&, uint32_t)> m_Work = [](CStagedOwner&, uint32_t) { return true; };
    CStateControl<CStagedOwner, N> m_Runner;

    /// The journal since the last call, emptied.
    std::vector<std::string> Take() { return std::exchange(m_Journal, {}); }

private:
    // An entry call records itself and answers false without asking m_Work, so a scripted result
    // that counts its calls counts work calls alone.
    template <uint32_t K> bool Stage(bool bEntering)
    {
        m_Journal.push_back((bEntering ? "enter:" : "work:") + std::to_string(K));
        return bEntering ? false : m_Work(*this, K);
    }

    template <size_t... K> void SetupRunner(std::index_sequence<K...>)
    {
        // The pack expands to one row per stage in index order: N = 3 gives Stage<0>, Stage<1> and
        // Stage<2> with the first three names.
        const typename CStateControl<CStagedOwner, N>::TEntry entries[N] = {
            {99, &CStagedOwner::Stage<K>, kStageNames[K]}...};
        m_Runner.Setup(this, entries);
    }
};

template <class T> class StateControlCycle : public ::testing::Test
{
};
using StageCounts =
    ::testing::Types<std::integral_constant<uint32_t, 3>, std::integral_constant<uint32_t, 4>,
                     std::integral_constant<uint32_t, 5>, std::integral_constant<uint32_t, 6>>;
struct SStageCountName
{
    template <class T> static std::string GetName(int) { return "N" + std::to_string(T::value); }
};
TYPED_TEST_SUITE(StateControlCycle, StageCounts, SStageCountName);

TYPED_TEST(StateControlCycle, SingleStepDoesOneStageACallAndEntersTheNextInTheSameCall)
{
    constexpr uint32_t N = TypeParam::value;
    CStagedOwner<N> owner;
    EXPECT_EQ(owner.Take(), std::vector<std::string>{"enter:0"}) << "the set-up notifies stage 0";
    EXPECT_EQ(owner.m_Runner.GetCurrentState(), 0u);
    EXPECT_STREQ(owner.m_Runner.GetDiagnosticName(), "UNKNOWN");
    for (uint32_t round = 0; round < 2; ++round)
    {
        for (uint32_t k = 0; k < N; ++k)
        {
            const bool bEnded = owner.m_Runner.Run();
            // With N = 3 the calls answer false, false, true.
            EXPECT_EQ(bEnded, k == N - 1) << "call " << k;
            const uint32_t next = (k + 1) % N;
            EXPECT_EQ(owner.Take(), (std::vector<std::string>{"work:" + std::to_string(k),
                                                              "enter:" + std::to_string(next)}))
                << "call " << k;
            EXPECT_EQ(owner.m_Runner.GetCurrentState(), next);
        }
    }
}

// With N = 3 the one call writes work:0, enter:1, work:1, enter:2, work:2, enter:0. It stops at
// the wrap, although stage 0 would be done at once again.
TYPED_TEST(StateControlCycle, AllInOneRunsAWholeCycleInOneCall)
{
    constexpr uint32_t N = TypeParam::value;
    CStagedOwner<N> owner;
    owner.m_Runner.SetAllInOneTick(true);
    owner.Take();
    EXPECT_TRUE(owner.m_Runner.Run());
    std::vector<std::string> expected;
    for (uint32_t k = 0; k < N; ++k)
    {
        expected.push_back("work:" + std::to_string(k));
        expected.push_back("enter:" + std::to_string((k + 1) % N));
    }
    EXPECT_EQ(owner.Take(), expected) << "N entry notifications, the last for stage 0";
    EXPECT_EQ(owner.m_Runner.GetCurrentState(), 0u);
}

TEST(StateControl, AllInOneStopsAtAStageThatIsNotDoneAndResumesThere)
{
    CStagedOwner<4> owner;
    owner.m_Runner.SetAllInOneTick(true);
    int32_t iRefusals = 1;
    // The short-circuit keeps other stages from touching iRefusals. Stage 2's first work tests 1
    // <= 0 and refuses, leaving 0; its second tests 0 <= 0 and is done.
    owner.m_Work = [&iRefusals](CStagedOwner<4>&, uint32_t k) { return k != 2 || iRefusals-- <= 0; };
    owner.Take();
    EXPECT_FALSE(owner.m_Runner.Run());
    EXPECT_EQ(owner.Take(), (std::vector<std::string>{"work:0", "enter:1", "work:1", "enter:2", "work:2"}));
    // Stage 2 is worked again without a second enter:2, because the runner had not left it.
    EXPECT_TRUE(owner.m_Runner.Run());
    EXPECT_EQ(owner.Take(), (std::vector<std::string>{"work:2", "enter:3", "work:3", "enter:0"}));
}

// Run's answer goes with standing on stage 0 after the call, not with a completed cycle. Stuck at
// 0, each call answers true; stuck at 1, even the first call, which finishes stage 0, answers
// false.
TEST(StateControl, AStageThatNeverFinishesHoldsTheRunner)
{
    for (uint32_t stuck : {0u, 1u})
    {
        CStagedOwner<3> owner;
        owner.m_Work = [stuck](CStagedOwner<3>&, uint32_t k) { return k != stuck; };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(owner.m_Runner.Run(), stuck == 0) << "stuck at " << stuck << ", call " << i;
        EXPECT_EQ(owner.m_Runner.GetCurrentState(), stuck);
    }
}

struct SPauseCase
{
    uint32_t uPause;
    std::vector<int> workCallsOfStage0; ///< the calls, from 1, that do stage 0's work
};

class StateControlTimeControl : public ::testing::TestWithParam<SPauseCase>
{
};

// A cycle takes three calls and the pause counts from the call that ended it. With a pause of 3,
// calls 1 to 3 are the first cycle, 4 and 5 wait, and 3 + 3 = 6 starts the next. Pauses of 0 and 1
// both start it on the very next call.
TEST_P(StateControlTimeControl, CyclesStartOnlyAfterThePause)
{
    const SPauseCase& test = GetParam();
    CStagedOwner<3> owner;
    owner.m_Runner.SetTimeControl(true, test.uPause, 0);
    owner.Take();
    std::vector<int> workCalls;
    // With a pause of 5 a third cycle would start at call 15, just past this loop, so two starts
    // are expected.
    for (int call = 1; call <= 14; ++call)
    {
        const bool bResult = owner.m_Runner.Run();
        const std::vector<std::string> journal = owner.Take();
        if (journal.empty())
            EXPECT_TRUE(bResult) << "a waiting call answers true, call " << call;
        else if (journal.front() == "work:0")
            workCalls.push_back(call);
    }
    EXPECT_EQ(workCalls, test.workCallsOfStage0);
}

INSTANTIATE_TEST_SUITE_P(Pauses, StateControlTimeControl,
                         ::testing::Values(SPauseCase{0, {1, 4, 7, 10, 13}}, SPauseCase{1, {1, 4, 7, 10, 13}},
                                           SPauseCase{3, {1, 6, 11}}, SPauseCase{5, {1, 8}}),
                         [](const ::testing::TestParamInfo<SPauseCase>& testCase)
                         { return "Pause" + std::to_string(testCase.param.uPause); });

struct SForceCase
{
    const char* name;
    uint32_t uForced;   ///< the stage that stage 1's work forces
    bool bResult;       ///< what that work call returns
    uint32_t uExpected; ///< where the runner stands afterwards
};

class StateControlForce : public ::testing::TestWithParam<SForceCase>
{
};

// A stage inside the table wins over the work result: ItselfDone stays on 1, though finished work
// would move on to 2. A stage outside it is ignored and the result decides as usual.
TEST_P(StateControlForce, AForcedStageHoldsWhateverTheWorkReturned)
{
    const SForceCase& test = GetParam();
    CStagedOwner<4> owner;
    bool bOnce = true;
    owner.m_Work = [&test, &bOnce](CStagedOwner<4>& self, uint32_t k)
    {
        // Only the first work of stage 1 forces. Otherwise ItselfDone would force again on the
        // last call and the flag would still be set at the end.
        if (k != 1 || !std::exchange(bOnce, false))
            return true;
        self.m_Runner.ForceState(test.uForced);
        return test.bResult;
    };
    owner.m_Runner.Run();
    owner.Take();
    owner.m_Runner.Run();
    EXPECT_EQ(owner.m_Runner.GetCurrentState(), test.uExpected);
    const bool bIgnored = test.uForced >= 4;
    EXPECT_EQ(owner.m_Runner.IsForcedState(), !bIgnored);
    const std::vector<std::string> journal = owner.Take();
    // Two entries, work:1 and enter:2, appear only when the force is ignored and the work is done.
    EXPECT_EQ(journal.size(), bIgnored && test.bResult ? 2u : 1u) << "no entry notification by the runner";
    // The next call works the stage it stands on.
    owner.m_Runner.Run();
    EXPECT_EQ(owner.Take().front(), "work:" + std::to_string(test.uExpected));
    EXPECT_FALSE(owner.m_Runner.IsForcedState());
}

INSTANTIATE_TEST_SUITE_P(Cases, StateControlForce,
                         ::testing::Values(SForceCase{"BackToZeroDone", 0, true, 0},
                                           SForceCase{"AheadNotDone", 3, false, 3},
                                           SForceCase{"ItselfDone", 1, true, 1},
                                           SForceCase{"OutsideTableDoneAdvances", 4, true, 2},
                                           SForceCase{"FarOutsideTableNotDoneStays", 0xFFFFFFFFu, false, 1}),
                         [](const ::testing::TestParamInfo<SForceCase>& testCase)
                         { return testCase.param.name; });

// The SCT_run_ prefix is cut from a table name, and a name without it comes back unchanged. Three
// stages make index 3 the first one outside.
TEST(StateControl, NamesArePlainAndUnknownOutsideTheTable)
{
    CStagedOwner<3> owner;
    const CStateControl<CStagedOwner<3>, 3>& runner = owner.m_Runner;
    EXPECT_STREQ(runner.GetCurrentStateName(), "ST_CERO");
    EXPECT_STREQ(runner.GetStateName(2), "ST_DOS");
    EXPECT_STREQ(runner.GetStateName(3), "UNKNOWN");
    EXPECT_STREQ(runner.GetStateName(0xFFFFFFFFu), "UNKNOWN");
    owner.m_Runner.Run();
    EXPECT_STREQ(runner.GetCurrentStateName(), "ST_UNO");
    EXPECT_STREQ(StateControlPlainName(nullptr), "UNKNOWN");
    EXPECT_STREQ(StateControlPlainName("ST_SIN_PREFIJO"), "ST_SIN_PREFIJO");
}
} // namespace

// The game clock: steps per frame, the drawing fraction, catching up, long gaps, step mode and clock wraps.
#include "core/runtime/GameTimer.h"

#include "platform/Clock.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace
{
// One scripted frame: the time that passes, then what the clock must report after its tick. The
// clock keeps its state between frames, so each row builds on those before it.
struct SFrame
{
    uint32_t uElapsedMs;
    uint32_t uSteps;
    // Position between two steps, from 0 up to but not including 1.
    float fFraction;
    // Milliseconds not yet turned into steps. It can exceed a step length when the maximum holds
    // steps back.
    float fRemainder;
    uint32_t uMaxSteps; ///< the maximum after this frame
};

class GameTimerTest : public ::testing::Test
{
protected:
    // The timer takes its zero point from the platform clock when it is constructed. It is
    // therefore created in the body, after the fake clock and the scope that installs it. Members
    // are destroyed in reverse order, so the timer also goes first.
    explicit GameTimerTest(uint32_t startMs = 5000) : m_Clock(startMs), m_Scope(m_Clock)
    {
        m_Timer.emplace();
    }

    CGameTimer& Timer() { return *m_Timer; }

    void StartAt(uint32_t rate)
    {
        ASSERT_TRUE(Timer().Init(rate));
        Timer().Start();
    }

    // Moves the fake clock on and ticks once; returns the number of steps granted.
    uint32_t Frame(uint32_t elapsedMs)
    {
        m_Clock.Advance(elapsedMs);
        return Timer().Tick();
    }

    void RunFrames(const std::vector<SFrame>& frames)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const SFrame& frame = frames[i];
            // Names the failing row, since every row fails on the same source lines.
            SCOPED_TRACE(testing::Message() << "frame " << i << " of " << frame.uElapsedMs << " ms");
            EXPECT_EQ(Frame(frame.uElapsedMs), frame.uSteps);
            EXPECT_EQ(Timer().GetStepsThisFrame(), frame.uSteps);
            EXPECT_NEAR(Timer().GetFraction(), frame.fFraction, 1e-5f);
            EXPECT_NEAR(Timer().GetRemainder(), frame.fRemainder, 1e-3f);
            EXPECT_EQ(Timer().GetMaxStepsPerFrame(), frame.uMaxSteps);
        }
    }

    platform::FakeClock m_Clock;
    platform::ScopedClock m_Scope;
    std::optional<CGameTimer> m_Timer; ///< built after the fake clock is installed
};

TEST_F(GameTimerTest, ConstructedClockHasTheDefaultRateAndDoesNotRun)
{
    // Ten steps per second make a step of 1000 / 10 = 100 ms, which is also the frame time
    // reported before the first tick.
    EXPECT_EQ(Timer().GetRate(), 10u);
    EXPECT_EQ(Timer().GetStepLength(), 100.0f);
    EXPECT_EQ(Timer().GetFrameTime(), 100.0f);
    EXPECT_EQ(Timer().GetFrameTimeWhole(), 100);
    EXPECT_EQ(Timer().GetMaxStepsPerFrame(), 1u);
    EXPECT_FALSE(Timer().IsInitialised());
    // The reading counts from construction, so it is 0 although the platform clock stands at 5000.
    EXPECT_EQ(Timer().GetTimeMs(), 0);

    // A tick without Start grants no steps and sets the frame times to zero, while GetTimeMs goes
    // on counting.
    EXPECT_EQ(Frame(300), 0u);
    EXPECT_EQ(Timer().GetFrameTime(), 0.0f);
    EXPECT_EQ(Timer().GetMeasuredFrameTime(), 0.0f);
    EXPECT_EQ(Timer().GetFrameTimeWhole(), 0);
    EXPECT_EQ(Timer().GetTimeMs(), 300);
}

TEST_F(GameTimerTest, ShortFramesStepOnceAccumulatedAndRaiseTheMaximumAfterFive)
{
    StartAt(10);
    // The fourth frame brings the sum to 120 ms: one step is taken, 20 ms stay, and the fraction
    // is 20 / 100. The fifth frame in a row that is no longer than a step raises the maximum from
    // one to two.
    RunFrames({
        {30, 0, 0.3f, 30.0f, 1},
        {30, 0, 0.6f, 60.0f, 1},
        {30, 0, 0.9f, 90.0f, 1},
        {30, 1, 0.2f, 20.0f, 1},
        {30, 0, 0.5f, 50.0f, 2}, // the fifth short frame
        {30, 0, 0.8f, 80.0f, 2},
        {30, 1, 0.1f, 10.0f, 2},
    });
    EXPECT_EQ(Timer().GetFrameTime(), 30.0f);
    EXPECT_EQ(Timer().GetFrameTimeWhole(), 30);
}

TEST_F(GameTimerTest, LongFrameRunsOneStepAndTheRestIsCaughtUpAtTwoPerFrameLater)
{
    StartAt(10);
    // The 350 ms frame holds 3.5 steps, but the maximum drops to one at once, so 250 ms wait. Each
    // 100 ms frame then adds a step and uses one. The fifth raises the maximum and already
    // benefits from it: 350 ms minus two steps leaves 150, the next frame leaves 50, and after
    // that one step per frame is enough again.
    RunFrames({
        {20, 0, 0.2f, 20.0f, 1},
        {20, 0, 0.4f, 40.0f, 1},
        {20, 0, 0.6f, 60.0f, 1},
        {20, 0, 0.8f, 80.0f, 1},
        {20, 1, 0.0f, 0.0f, 2},
        // Longer than a step: the maximum falls to one; the fraction is the unlimited quotient's.
        {350, 1, 0.5f, 250.0f, 1},
        // A frame of exactly one step counts as short.
        {100, 1, 0.5f, 250.0f, 1},
        {100, 1, 0.5f, 250.0f, 1},
        {100, 1, 0.5f, 250.0f, 1},
        {100, 1, 0.5f, 250.0f, 1},
        {100, 2, 0.5f, 150.0f, 2}, // fifth short frame: two steps again
        {100, 2, 0.5f, 50.0f, 2},
        {100, 1, 0.5f, 50.0f, 2},
    });
}

TEST_F(GameTimerTest, FramesSteadilyLongerThanAStepLetTheRemainderGrow)
{
    StartAt(10);
    // Each frame adds 150 ms and uses 100, so 50 ms more wait every time. No frame is short, so
    // the maximum stays at one and the backlog is not worked off. The fraction comes from the
    // whole quotient: 200 ms is 2.0 steps, hence 0.
    RunFrames({
        {150, 1, 0.5f, 50.0f, 1},
        {150, 1, 0.0f, 100.0f, 1},
        {150, 1, 0.5f, 150.0f, 1},
        {150, 1, 0.0f, 200.0f, 1},
    });
}

// A frame with no time, or of 1000 ms and more, is skipped: frame time and steps become zero, the
// rest stays as the last counted frame left it. A frame of 999 ms still counts: 70 + 999 = 1069 ms
// is 10.69 steps, of which one runs and 969 ms remain.
TEST_F(GameTimerTest, SkippedFramesKeepRemainderFractionAndMeasuredTime)
{
    StartAt(10);
    RunFrames({{30, 0, 0.3f, 30.0f, 1}, {40, 0, 0.7f, 70.0f, 1}});

    struct SSkip
    {
        uint32_t uElapsedMs;
        const char* pszWhy;
    };
    const SSkip skips[] = {{0, "no time passed"}, {1000, "long gap"}, {60000, "very long gap"}};
    for (const SSkip& skip : skips)
    {
        SCOPED_TRACE(skip.pszWhy);
        EXPECT_EQ(Frame(skip.uElapsedMs), 0u);
        EXPECT_EQ(Timer().GetFrameTime(), 0.0f);
        EXPECT_EQ(Timer().GetFrameTimeWhole(), 0);
        EXPECT_EQ(Timer().GetStepsThisFrame(), 0u);
        EXPECT_NEAR(Timer().GetFraction(), 0.7f, 1e-5f);
        EXPECT_EQ(Timer().GetRemainder(), 70.0f);
        // Unlike GetFrameTime, this keeps the 40 ms of the last counted frame.
        EXPECT_EQ(Timer().GetMeasuredFrameTime(), 40.0f);
        EXPECT_EQ(Timer().GetShortFrameCount(), 2u);
    }
    // Just under the gap still counts, and the gap itself was forgotten.
    RunFrames({{999, 1, 0.69f, 969.0f, 1}});
}

TEST_F(GameTimerTest, ClockGoingBackwardsIsDroppedLikeALongGap)
{
    StartAt(10);
    Frame(50);
    // The unsigned difference is 2^32 - 10 ms, far above the gap limit, so the frame is dropped.
    m_Clock.Set(m_Clock.NowMs() - 10);
    EXPECT_EQ(Timer().Tick(), 0u);
    EXPECT_EQ(Timer().GetRemainder(), 50.0f);
    // Measured from the set-back reading: 50 + 60 = 110 ms gives one step and 10 ms over. Measured
    // from the older reading it would be exactly 100.
    RunFrames({{60, 1, 0.1f, 10.0f, 1}});
}

// In step mode the budget decides how many steps a tick may run, and each step run is taken off
// it. Time that gets no step stays in the remainder.
TEST_F(GameTimerTest, StepModeGrantsOnlyTheBudgetUpToTen)
{
    StartAt(10);
    Timer().SetStepMode(true);
    Timer().AddStepBudget(3);
    // 500 ms would allow five steps, but the budget grants three, so 200 ms remain.
    RunFrames({{500, 3, 0.0f, 200.0f, 1}});
    EXPECT_EQ(Timer().GetStepBudget(), 0);

    // No budget: the time waits in the remainder, and long frames are not dropped.
    RunFrames({{1500, 0, 0.0f, 1700.0f, 1}});
    // The budget does not go below zero.
    Timer().AddStepBudget(-4);
    EXPECT_EQ(Timer().GetStepBudget(), 0);

    Timer().AddStepBudget(10);
    // 1700 + 100 = 1800 ms; all ten steps of the budget run and 800 ms remain.
    RunFrames({{100, 10, 0.0f, 800.0f, 1}});
    EXPECT_EQ(Timer().GetStepBudget(), 0);

    // Above ten the clock falls back to its own maximum, not to ten.
    Timer().AddStepBudget(30);
    // 800 + 1200 = 2000 ms, but a budget of 30 is above ten, so the clock's own maximum of one
    // applies. One step is taken off the budget, which leaves 29.
    RunFrames({{1200, 1, 0.0f, 1900.0f, 1}});
    EXPECT_EQ(Timer().GetStepBudget(), 29);

    // Leaving step mode keeps the unused budget; entering it clears the budget.
    Timer().SetStepMode(false);
    EXPECT_EQ(Timer().GetStepBudget(), 29);
    Timer().SetStepMode(true);
    EXPECT_EQ(Timer().GetStepBudget(), 0);
}

TEST_F(GameTimerTest, StepModeSurvivesAClockGoingBackwardsAndAHugeBudget)
{
    StartAt(10);
    Timer().SetStepMode(true);
    Timer().AddStepBudget(std::numeric_limits<int32_t>::max());
    // The sum stops at the largest int32_t and does not wrap to a negative budget.
    Timer().AddStepBudget(5);
    EXPECT_EQ(Timer().GetStepBudget(), std::numeric_limits<int32_t>::max());

    Frame(50);
    m_Clock.Set(m_Clock.NowMs() - 1); // a duration of 2^32 - 1 ms, kept in step mode
    // One step, because a budget above ten falls back to the clock's maximum.
    EXPECT_EQ(Timer().Tick(), 1u);
    // The duration does not fit in a signed 32-bit integer, so the whole-number frame time is held
    // at its largest value.
    EXPECT_EQ(Timer().GetFrameTimeWhole(), std::numeric_limits<int32_t>::max());
    EXPECT_GE(Timer().GetFraction(), 0.0f);
    EXPECT_LT(Timer().GetFraction(), 1.0f);
}

TEST_F(GameTimerTest, NegativeRemainderGivesNoStepsAndAZeroFraction)
{
    StartAt(10);
    // A negative remainder is a debt that elapsed time pays off first: -250 + 30 = -220, then
    // -200. Meanwhile the fraction is held at zero.
    Timer().SetRemainder(-250.0f);
    RunFrames({{30, 0, 0.0f, -220.0f, 1}, {20, 0, 0.0f, -200.0f, 1}});
}

TEST_F(GameTimerTest, StartStopAndResetMeasureFromTheRightMoment)
{
    StartAt(10);
    Frame(30);

    // Starting a running clock does not move its last reading.
    m_Clock.Advance(20);
    // The next frame therefore covers both advances of 20 ms, 40 in total.
    Timer().Start();
    Frame(20);
    EXPECT_EQ(Timer().GetFrameTime(), 40.0f);

    // Time while stopped does not count.
    Timer().Stop();
    EXPECT_EQ(Frame(500), 0u);
    EXPECT_EQ(Timer().GetFrameTime(), 0.0f);
    EXPECT_EQ(Timer().GetMeasuredFrameTime(), 0.0f);
    m_Clock.Advance(700);
    // Starting again after a stop does take a new reading, so neither the 500 nor the 700 ms is
    // counted.
    Timer().Start();
    Frame(25);
    EXPECT_EQ(Timer().GetFrameTime(), 25.0f);
    // The remainder survives the stop: 30 + 40 + 25 = 95 ms.
    EXPECT_NEAR(Timer().GetRemainder(), 95.0f, 1e-3f);

    // Reset forgets the remainder and restarts the measure, keeping fraction and adaptation.
    const float fraction = Timer().GetFraction();
    const uint32_t shortFrames = Timer().GetShortFrameCount();
    m_Clock.Advance(400);
    // The 400 ms before the reset are lost, and the frame times go back to one step length. The
    // clock keeps running, so the 30 ms frame at the end counts without another Start.
    Timer().Reset();
    EXPECT_EQ(Timer().GetRemainder(), 0.0f);
    EXPECT_EQ(Timer().GetFrameTime(), 100.0f);
    EXPECT_EQ(Timer().GetMeasuredFrameTime(), 100.0f);
    EXPECT_EQ(Timer().GetFrameTimeWhole(), 100);
    EXPECT_EQ(Timer().GetStepsThisFrame(), 0u);
    EXPECT_EQ(Timer().GetFraction(), fraction);
    EXPECT_EQ(Timer().GetShortFrameCount(), shortFrames);
    RunFrames({{30, 0, 0.3f, 30.0f, 1}});
}

TEST_F(GameTimerTest, InitKeepsTheFirstUsableRateAndRefusesZero)
{
    EXPECT_FALSE(Timer().Init(0));
    EXPECT_FALSE(Timer().IsInitialised());
    EXPECT_EQ(Timer().GetRate(), 10u);
    EXPECT_EQ(Timer().GetStepLength(), 100.0f);

    EXPECT_TRUE(Timer().Init(20));
    // Once a rate is set, further calls succeed but change nothing, even with zero. True therefore
    // means that the clock has a rate, not that it took this one.
    EXPECT_TRUE(Timer().Init(40));
    EXPECT_TRUE(Timer().Init(0));
    EXPECT_EQ(Timer().GetRate(), 20u);
    EXPECT_EQ(Timer().GetStepLength(), 50.0f);
    EXPECT_EQ(Timer().GetFrameTimeWhole(), 50);
    // Init sets the rate alone; the clock does not run until Start.
    EXPECT_FALSE(Timer().IsStarted());
}

TEST_F(GameTimerTest, RefusedZeroRateLeavesAWorkingDefaultClock)
{
    EXPECT_FALSE(Timer().Init(0));
    Timer().Start();
    // Start works without a successful Init: at the default rate, 60 + 60 = 120 ms gives one step
    // and 20 ms over.
    RunFrames({{60, 0, 0.6f, 60.0f, 1}, {60, 1, 0.2f, 20.0f, 1}});
}

struct SRateCase
{
    uint32_t uRate;
    float fStepLength;
    uint32_t uFrameMs;
    uint32_t auSteps[3]; ///< three frames of uFrameMs
};

// Prints a case as, for example, "Rate20 Frame50ms".
void PrintTo(const SRateCase& c, std::ostream* os)
{
    *os << "Rate" << c.uRate << " Frame" << c.uFrameMs << "ms";
}

class GameTimerRateTest : public GameTimerTest, public ::testing::WithParamInterface<SRateCase>
{
};

TEST_P(GameTimerRateTest, StepsFollowTheStepLength)
{
    const SRateCase& rate = GetParam();
    StartAt(rate.uRate);
    // Compared with a tolerance, because lengths such as 1000 / 30 have no exact float value.
    EXPECT_FLOAT_EQ(Timer().GetStepLength(), rate.fStepLength);
    for (uint32_t expected : rate.auSteps)
    {
        EXPECT_EQ(Frame(rate.uFrameMs), expected);
        EXPECT_GE(Timer().GetFraction(), 0.0f);
        EXPECT_LT(Timer().GetFraction(), 1.0f);
    }
}

// At rate 1 two frames of 500 ms make one step and the third starts over. At rates 30 and 1000 a
// frame is longer than a step, so the maximum of one holds back the rest. The largest rate rounds
// up to 2^32 as a float, which gives the step length in its row; that tiny step must still yield
// one step per frame and a fraction below 1.
INSTANTIATE_TEST_SUITE_P(
    Rates, GameTimerRateTest,
    ::testing::Values(
        // A one-second step is reached only by accumulation: such a frame is a gap.
        SRateCase{1, 1000.0f, 500, {0, 1, 0}}, SRateCase{10, 100.0f, 100, {1, 1, 1}},
        SRateCase{20, 50.0f, 50, {1, 1, 1}}, SRateCase{30, 1000.0f / 30.0f, 50, {1, 1, 1}},
        SRateCase{1000, 1.0f, 16, {1, 1, 1}},
        SRateCase{std::numeric_limits<uint32_t>::max(), 1000.0f / 4294967296.0f, 16, {1, 1, 1}}),
    SCaseNameFromPrint());

// Two starting points, each 0x40 = 64 ms before a boundary, which the third 30 ms frame crosses.
struct SWrapCase
{
    uint32_t uBaseMs;  ///< platform reading when the clock is built
    uint32_t uStartMs; ///< platform reading just before the boundary
    const char* pszName;
};

void PrintTo(const SWrapCase& c, std::ostream* os)
{
    *os << c.pszName;
}

// The 32-bit platform counter wraps, and the clock's own signed reading changes sign; neither may disturb
// the steps.
class GameTimerWrapTest : public GameTimerTest, public ::testing::WithParamInterface<SWrapCase>
{
protected:
    // The base reading has to be known when the timer is built, so it goes through the constructor
    // and not through SetUp. GetParam is static and already usable at this point.
    GameTimerWrapTest() : GameTimerTest(GetParam().uBaseMs) {}
};

TEST_P(GameTimerWrapTest, StepsAreUnchangedAcrossTheBoundary)
{
    StartAt(10);
    m_Clock.Set(GetParam().uStartMs);
    // The skipped gap leaves the remainder at zero, so the rows below are those of a clock that
    // has just started.
    EXPECT_EQ(Timer().Tick(), 0u); // the jump there is a long gap
    RunFrames({
        {30, 0, 0.3f, 30.0f, 1},
        {30, 0, 0.6f, 60.0f, 1},
        {30, 0, 0.9f, 90.0f, 1},
        {30, 1, 0.2f, 20.0f, 1},
        {30, 0, 0.5f, 50.0f, 2},
    });
}

INSTANTIATE_TEST_SUITE_P(Boundaries, GameTimerWrapTest,
                         ::testing::Values(SWrapCase{0, 0x7FFFFFC0u, "ReadingChangesSign"},
                                           SWrapCase{0x10, 0xFFFFFFC0u, "PlatformCounterWraps"}),
                         [](const auto& testCase) { return std::string(testCase.param.pszName); });

TEST(GameTimerGlobal, ResetRebuildsTheClockOnTheInstalledTimeBase)
{
    platform::FakeClock clock(123456);
    platform::ScopedClock scope(clock);
    GetGameTimer().Init(25);
    GetGameTimer().Start();

    // Needed to get rid of a rate, since Init keeps the first one. The new clock takes its zero
    // point from the installed fake clock, so its reading is 0 and not 123456.
    ResetGameTimer();
    EXPECT_FALSE(GetGameTimer().IsInitialised());
    EXPECT_FALSE(GetGameTimer().IsStarted());
    EXPECT_EQ(GetGameTimer().GetRate(), 10u);
    EXPECT_EQ(GetGameTimer().GetTimeMs(), 0);
    clock.Advance(42);
    EXPECT_EQ(GetGameTimer().GetTimeMs(), 42);
    // The clock is global, so it is put back to its default, stopped state for whatever runs next
    // in this process.
    ResetGameTimer();
}
} // namespace

// Timed value ramps: speed in real time, never past the target, snapping, idle modes and clock wraps.
#include "core/runtime/TimedRamp.h"

#include "platform/Clock.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// Drives a ramp from a fake clock, so elapsed time is exactly what each test advances. The clock
// starts at 1000 ms and the scope puts it in place of the real one; m_Clock is declared before
// m_Scope because the scope refers to it and must be destroyed first. A ramp is started, the clock
// advanced and Update called, which moves m_fCurrent by the time since m_uLastTime.
class TimedRampTest : public ::testing::Test
{
protected:
    TimedRampTest() : m_Clock(1000), m_Scope(m_Clock) {}

    platform::FakeClock m_Clock;
    platform::ScopedClock m_Scope;
    CTimedRamp m_Ramp;
};

TEST_F(TimedRampTest, FadeInOverOneSecondReachesTheTopExactlyAfterTenUpdates)
{
    m_Ramp.StartRise();
    m_Ramp.SetToMin();
    for (int i = 1; i <= 10; ++i)
    {
        m_Clock.Advance(100);
        m_Ramp.Update();
        EXPECT_NEAR(m_Ramp.m_fCurrent, 0.1f * static_cast<float>(i), 1e-5f) << "update " << i;
    }
    // Ten float steps of 0.1 need not add up to exactly 1, so this exact comparison relies on the
    // ramp landing on its target.
    EXPECT_EQ(m_Ramp.m_fCurrent, 1.0f);

    const uint32_t lastTime = m_Ramp.m_uLastTime;
    m_Clock.Advance(100);
    m_Ramp.Update();
    EXPECT_EQ(m_Ramp.m_fCurrent, 1.0f);
    EXPECT_EQ(m_Ramp.m_uLastTime, lastTime); // at the target, time is not taken
}

// One row sets up a ramp, lets uElapsedMs pass and gives the value expected after a single Update.
struct SRampCase
{
    const char* pszName;
    int32_t iMode;
    float fMin;
    float fMax;
    float fCurrent;
    float fDuration;
    uint32_t uElapsedMs;
    float fExpected;
};

// GoogleTest finds this overload and prints the case name on failure instead of the raw bytes.
void PrintTo(const SRampCase& c, std::ostream* os)
{
    *os << c.pszName;
}

class TimedRampCaseTest : public TimedRampTest, public ::testing::WithParamInterface<SRampCase>
{
};

TEST_P(TimedRampCaseTest, OneUpdate)
{
    const SRampCase& c = GetParam();
    m_Ramp.m_fMin = c.fMin;
    m_Ramp.m_fMax = c.fMax;
    m_Ramp.SetDuration(c.fDuration);
    if (c.iMode == CTimedRamp::kRise)
    {
        m_Ramp.StartRise();
    }
    else if (c.iMode == CTimedRamp::kFall)
    {
        m_Ramp.StartFall();
    }
    else
    {
        // Modes other than rise and fall are set directly, and the last time must then be set by
        // hand so that only the row's elapsed time counts.
        m_Ramp.m_iMode = c.iMode;
        m_Ramp.m_uLastTime = m_Clock.NowMs();
    }
    m_Ramp.m_fCurrent = c.fCurrent;
    m_Clock.Advance(c.uElapsedMs);
    m_Ramp.Update();
    EXPECT_NEAR(m_Ramp.m_fCurrent, c.fExpected, 1e-6f);
}

// Speed is the range divided by the duration: from 2 to 6 in one second, 250 ms moves 1, so 2
// becomes 3. Direction follows from where the target lies, so a rise from 1.5 towards 1 comes down
// to 1.25. A gap of 0.00005 is closed even with no time elapsed.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimedRampCaseTest,
    ::testing::Values(
        SRampCase{"LateRiseStopsAtTheTop", CTimedRamp::kRise, 0.0f, 1.0f, 0.3f, 1.0f, 5000, 1.0f},
        SRampCase{"LateFallStopsAtTheBottom", CTimedRamp::kFall, 0.0f, 1.0f, 0.6f, 1.0f, 5000, 0.0f},
        SRampCase{"FallQuarter", CTimedRamp::kFall, 0.0f, 1.0f, 1.0f, 1.0f, 250, 0.75f},
        SRampCase{"SlowerWithLongerDuration", CTimedRamp::kRise, 0.0f, 1.0f, 0.0f, 2.0f, 500, 0.25f},
        SRampCase{"SpeedFollowsTheRange", CTimedRamp::kRise, 2.0f, 6.0f, 2.0f, 1.0f, 250, 3.0f},
        SRampCase{"RiseFromAboveTheTopComesDown", CTimedRamp::kRise, 0.0f, 1.0f, 1.5f, 1.0f, 250, 1.25f},
        SRampCase{"IdleModeZero", CTimedRamp::kIdle, 0.0f, 1.0f, 0.4f, 1.0f, 500, 0.4f},
        SRampCase{"UnknownModeIsIdle", 7, 0.0f, 1.0f, 0.4f, 1.0f, 500, 0.4f},
        SRampCase{"WithinSnapDistanceLandsExactly", CTimedRamp::kRise, 0.0f, 1.0f, 0.99995f, 1.0f, 0, 1.0f},
        SRampCase{"NoTimeNoMove", CTimedRamp::kRise, 0.0f, 1.0f, 0.5f, 1.0f, 0, 0.5f},
        SRampCase{"ZeroDurationJumps", CTimedRamp::kRise, 0.0f, 1.0f, 0.2f, 0.0f, 10, 1.0f},
        SRampCase{"NegativeDurationJumps", CTimedRamp::kFall, 0.0f, 1.0f, 0.8f, -2.0f, 10, 0.0f},
        SRampCase{"EndsTheWrongWayRoundStillApproach", CTimedRamp::kRise, 1.0f, 0.0f, 1.0f, 1.0f, 250,
                  0.75f}),
    [](const auto& testCase) { return std::string(testCase.param.pszName); });

TEST_F(TimedRampTest, ElapsedTimeCountsAcrossTheCounterWrap)
{
    m_Clock.Set(0xFFFFFF9Cu); // 100 ms before the wrap
    m_Ramp.StartRise();
    // The counter wraps to 200, and the unsigned difference from 0xFFFFFF9C is still 300 ms.
    m_Clock.Advance(300);
    m_Ramp.Update();
    EXPECT_NEAR(m_Ramp.m_fCurrent, 0.3f, 1e-6f);
    EXPECT_EQ(m_Ramp.m_uLastTime, 200u);
}

TEST_F(TimedRampTest, InitRestoresTheStartingValues)
{
    m_Ramp.m_fMax = 4.0f;
    m_Ramp.SetDuration(3.0f);
    m_Ramp.StartFall();
    m_Ramp.SetToMax();
    EXPECT_EQ(m_Ramp.m_fCurrent, 4.0f);

    m_Ramp.Init();
    EXPECT_EQ(m_Ramp.m_fMin, 0.0f);
    EXPECT_EQ(m_Ramp.m_fMax, 1.0f);
    EXPECT_EQ(m_Ramp.m_fCurrent, 0.0f);
    EXPECT_EQ(m_Ramp.m_iMode, CTimedRamp::kIdle);
    EXPECT_EQ(m_Ramp.m_uLastTime, 0u);
    EXPECT_EQ(m_Ramp.m_fDuration, 1.0f);
}
} // namespace

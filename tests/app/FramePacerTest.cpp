// The frame loop's pace on a simulated clock: when each next frame may start.
#include "app/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace std::chrono_literals;
using Clock = CFramePacer::Clock;

TEST(FramePeriod, IsOneRefreshOfTheDisplaySixtyHertzWhenItNamesNone)
{
    const struct
    {
        uint32_t uHz;
        std::chrono::nanoseconds period;
    } kCases[] = {{0, 16'666'666ns}, {60, 16'666'666ns}, {144, 6'944'444ns}, {1, 1s}};
    for (const auto& c : kCases)
        EXPECT_EQ(FramePeriodForRefresh(c.uHz), c.period) << c.uHz << " Hz";
}

/// Frames of the given lengths, each started when the pacer let it: the start of every frame after the first.
std::vector<Clock::duration> Starts(std::initializer_list<Clock::duration> lengths, Clock::duration period)
{
    CFramePacer pacer;
    const Clock::time_point origin{};
    Clock::time_point start = origin;
    std::vector<Clock::duration> starts;
    for (const Clock::duration length : lengths)
    {
        start = std::max(pacer.FrameEnded(start + length, period), start + length);
        starts.push_back(start - origin);
    }
    return starts;
}

TEST(FramePacer, ShortFramesStartOncePerPeriod)
{
    // The first frame, whose start the pacer did not see, counts from its end.
    EXPECT_EQ(Starts({4ms, 4ms, 9ms, 1ms}, 10ms), (std::vector<Clock::duration>{14ms, 24ms, 34ms, 44ms}));
}

TEST(FramePacer, AFrameLongerThanThePeriodIsFollowedAtOnceWithoutABurstAfterIt)
{
    // The 35 ms frame ends at 49 ms: the next starts then, and the ones after it a period apart again.
    EXPECT_EQ(Starts({4ms, 35ms, 2ms, 2ms}, 10ms), (std::vector<Clock::duration>{14ms, 49ms, 59ms, 69ms}));
}

TEST(FramePacer, AnOversleptWakeIsNotCarriedIntoTheNextPeriods)
{
    // Each start is a period after the one before was due, not after the late wake: the rate holds.
    CFramePacer pacer;
    const Clock::time_point origin{};
    EXPECT_EQ(pacer.FrameEnded(origin + 2ms, 10ms) - origin, 12ms);
    EXPECT_EQ(pacer.FrameEnded(origin + 13ms, 10ms) - origin, 22ms) << "woken 1 ms late, frame 0 ms long";
    EXPECT_EQ(pacer.FrameEnded(origin + 25ms, 10ms) - origin, 32ms);
}

TEST(FramePacer, APeriodOfZeroNeverWaits)
{
    EXPECT_EQ(Starts({4ms, 1ms, 0ms}, Clock::duration::zero()),
              (std::vector<Clock::duration>{4ms, 5ms, 5ms}));
}
} // namespace

// The frame loop's pace: frames start at most at the display's refresh rate, and the loop sleeps between
// them, so that a game waiting for its player does not draw as fast as the machine allows.
#pragma once

#include <chrono>
#include <cstdint>

/// The refresh rate of a display that names none.
inline constexpr uint32_t kDefaultRefreshRate = 60;

/// The shortest time between the starts of two frames shown on a display of that refresh rate in hertz
/// (0: the display does not say).
std::chrono::nanoseconds FramePeriodForRefresh(uint32_t uRefreshHz);

class CFramePacer
{
public:
    using Clock = std::chrono::steady_clock;

    /// A frame has ended at `now`: the time at which the next one may start, a period after this one's start.
    /// After a frame longer than the period the next starts at once: time lost is not caught up with a burst
    /// of frames. A period of zero never waits.
    Clock::time_point FrameEnded(Clock::time_point now, Clock::duration period);

private:
    Clock::time_point m_start{}; ///< when the frame that is ending was due to start
    bool m_bStarted = false;
};

// When the frame loop's next frame may start.
#include "app/FramePacer.h"

std::chrono::nanoseconds FramePeriodForRefresh(uint32_t uRefreshHz)
{
    const uint32_t uHz = uRefreshHz != 0 ? uRefreshHz : kDefaultRefreshRate;
    return std::chrono::nanoseconds(std::chrono::seconds(1)) / uHz;
}

CFramePacer::Clock::time_point CFramePacer::FrameEnded(Clock::time_point now, Clock::duration period)
{
    // The first frame is taken to have started as it ended.
    const Clock::time_point start = m_bStarted ? m_start : now;
    m_bStarted = true;
    m_start = period > Clock::duration::zero() && start + period > now ? start + period : now;
    return m_start;
}

#include "platform/Safeguards.h"

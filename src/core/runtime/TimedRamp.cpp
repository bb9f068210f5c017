// Timed value ramps.
#include "core/runtime/TimedRamp.h"

#include "platform/Clock.h"

#include <cmath>

void CTimedRamp::Init()
{
    *this = CTimedRamp();
}

void CTimedRamp::StartRise()
{
    m_iMode = kRise;
    m_uLastTime = platform::TimeGetTime();
}

void CTimedRamp::StartFall()
{
    m_iMode = kFall;
    m_uLastTime = platform::TimeGetTime();
}

void CTimedRamp::Update()
{
    float target = 0.0f;
    if (m_iMode == kRise)
        target = m_fMax;
    else if (m_iMode == kFall)
        target = m_fMin;
    else
        return;

    const float distance = std::fabs(target - m_fCurrent);
    if (distance < kSnapDistance)
    {
        m_fCurrent = target;
        return;
    }

    const uint32_t now = platform::TimeGetTime();
    // Unsigned difference: a wrap of the millisecond counter still counts forwards.
    const float seconds = static_cast<float>(now - m_uLastTime) / 1000.0f;
    // A zero or negative duration means at once; ends given the wrong way round still move towards the
    // target.
    const float step = m_fDuration > 0.0f ? seconds * std::fabs(m_fMax - m_fMin) / m_fDuration : distance;
    if (step < distance)
    {
        m_fCurrent += m_fCurrent > target ? -step : step;
    }
    else
    {
        // Land exactly: adding the float distance back may miss the target by a rounding step.
        m_fCurrent = target;
    }
    m_uLastTime = now;
}

#include "platform/Safeguards.h"

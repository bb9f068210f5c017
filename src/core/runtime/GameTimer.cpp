// The fixed-step game clock.
#include "core/runtime/GameTimer.h"

#include "platform/Clock.h"

#include <cmath>
#include <limits>

namespace
{
// Float to integer without the undefined behaviour of out-of-range conversions.
uint32_t WholeSteps(float whole)
{
    // Written as a negated comparison so that NaN, which fails every comparison, gives 0 along
    // with zero and negative values.
    if (!(whole > 0.0f))
        return 0;
    // The bound is 2^32; the largest float below it, 4294967040, still fits the cast.
    if (whole >= 4294967296.0f)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(whole);
}

// Clamps at the upper end only, because both values passed in, the step length and the elapsed
// time, are never negative.
int32_t TruncateMs(float ms)
{
    if (ms >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(ms);
}
} // namespace

// The first GetTimeMs call, made through Reset, takes the time base, so a new clock starts at 0
// ms.
CGameTimer::CGameTimer()
{
    Reset();
}

bool CGameTimer::Init(uint32_t rate)
{
    if (m_bInit)
        return true;
    // A configured rate of 0 would make the step length infinite; keep the default instead.
    if (rate == 0)
        return false;
    m_uRate = rate;
    m_fStepLength = 1000.0f / static_cast<float>(rate);
    m_bStarted = false;
    m_bStepMode = false;
    m_iStepBudget = 0;
    m_uShortFrames = 0;
    // Must follow the new step length, which Reset copies into the frame times: a rate of 30 gives
    // 33.33 ms and a whole frame time of 33.
    Reset();
    m_bInit = true;
    return true;
}

// Taking the time here keeps the stopped period out of the next Tick. A call while already running
// leaves m_iLastTime alone, so no elapsed time is lost.
void CGameTimer::Start()
{
    if (!m_bStarted)
    {
        m_bStarted = true;
        m_iLastTime = GetTimeMs();
    }
}

void CGameTimer::Stop()
{
    m_bStarted = false;
}

void CGameTimer::Reset()
{
    m_iLastTime = GetTimeMs();
    m_fFrameTime = m_fStepLength;
    m_fMeasuredFrameTime = m_fStepLength;
    m_fRemainder = 0.0f;
    m_uStepsThisFrame = 0;
    m_iFrameTimeWhole = TruncateMs(m_fStepLength);
}

int32_t CGameTimer::GetTimeMs()
{
    const uint32_t now = platform::GetClock().NowMs();
    if (m_bTimeBaseUnread)
    {
        m_bTimeBaseUnread = false;
        m_uBaseMs = now;
    }
    // The unsigned difference survives a wrap of the platform counter. The result turns negative
    // after 2^31 ms, which is why Tick subtracts as unsigned too.
    return static_cast<int32_t>(now - m_uBaseMs);
}

// Leaves the remainder and the drawing fraction alone, so a skipped frame neither loses
// accumulated time nor moves the picture.
void CGameTimer::SkipFrame()
{
    m_fFrameTime = 0.0f;
    m_iFrameTimeWhole = 0;
    m_uStepsThisFrame = 0;
}

// Turns the time since the last call into whole steps and carries the rest. With 100 ms steps, a
// 130 ms frame and no remainder, it returns 1, sets the fraction to 0.3 and keeps 30 ms.
uint32_t CGameTimer::Tick()
{
    if (!m_bStarted)
    {
        m_fMeasuredFrameTime = 0.0f;
        SkipFrame();
        return 0;
    }

    const int32_t now = GetTimeMs();
    // A clock going backwards gives a huge duration, which the long-gap rule drops.
    const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(m_iLastTime);
    // Stored before the skip test, so a dropped gap is not measured again by the next frame.
    m_iLastTime = now;
    m_fFrameTime = static_cast<float>(elapsed);
    if (elapsed == 0 || (elapsed >= kLongGapMs && !m_bStepMode))
    {
        SkipFrame();
        return 0;
    }
    m_fMeasuredFrameTime = m_fFrameTime;

    const float accumulated = m_fFrameTime + m_fRemainder;
    float whole = 0.0f;
    float fraction = std::modf(accumulated / m_fStepLength, &whole);
    // The lockstep may pull the remainder below zero; drawing still needs a fraction in [0, 1).
    m_fFraction = (fraction >= 0.0f && fraction < 1.0f) ? fraction : 0.0f;
    uint32_t steps = WholeSteps(whole);

    // A frame longer than a step lowers the maximum at once, so slow logic cannot demand ever more
    // steps; a frame of exactly one step counts as short. The changed maximum already applies to
    // this frame.
    if (m_fFrameTime > m_fStepLength)
    {
        m_uShortFrames = 0;
        if (m_uMaxStepsPerFrame > 1)
            --m_uMaxStepsPerFrame;
    }
    else if (++m_uShortFrames == kShortFramesToRaise)
    {
        m_uShortFrames = 0;
        if (m_uMaxStepsPerFrame < 2)
            ++m_uMaxStepsPerFrame;
    }

    if (m_bStepMode)
    {
        const uint32_t budget = static_cast<uint32_t>(m_iStepBudget); // never negative
        steps = steps < budget ? steps : budget;
    }
    const uint32_t limit = m_bStepMode ? kStepModeLimit : m_uMaxStepsPerFrame;
    if (steps > limit)
        steps = m_uMaxStepsPerFrame;

    m_uStepsThisFrame = steps;
    // Charged after the limit, so the budget pays only for steps that run and cannot fall below
    // zero.
    if (m_bStepMode)
        m_iStepBudget -= static_cast<int32_t>(steps);
    // Time held back by the limit stays here and is caught up in later frames.
    m_fRemainder = accumulated - static_cast<float>(steps) * m_fStepLength;
    m_iFrameTimeWhole = TruncateMs(m_fFrameTime);
    return steps;
}

// Switching on discards steps granted earlier, even if the mode was already on; Tick then returns
// 0 until AddStepBudget is called.
void CGameTimer::SetStepMode(bool on)
{
    m_bStepMode = on;
    if (on)
        m_iStepBudget = 0;
}

void CGameTimer::AddStepBudget(int32_t steps)
{
    if (steps <= 0)
        return;
    // Saturates at the int32_t maximum instead of overflowing, which keeps the budget non-negative
    // for the unsigned cast in Tick.
    const int32_t room = std::numeric_limits<int32_t>::max() - m_iStepBudget;
    m_iStepBudget += steps < room ? steps : room;
}

CGameTimer& GetGameTimer()
{
    static CGameTimer timer;
    return timer;
}

void ResetGameTimer()
{
    // Assigns over the same object, so references from GetGameTimer stay valid; Init must be
    // called again for a rate other than the default.
    GetGameTimer() = CGameTimer();
}

#include "platform/Safeguards.h"

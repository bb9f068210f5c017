// The fixed-step game clock: real milliseconds in, whole logic steps and a drawing fraction out.
#pragma once

#include <cstdint>

class CGameTimer
{
public:
    static constexpr uint32_t kDefaultRate = 10;
    /// A frame gap this long or longer is dropped rather than caught up (outside step mode).
    static constexpr uint32_t kLongGapMs = 1000;
    /// The most steps one frame may run in step mode; outside it the adaptive maximum (1 or 2) rules.
    static constexpr uint32_t kStepModeLimit = 10;
    /// Consecutive short frames that raise the maximum steps per frame back to two.
    static constexpr uint32_t kShortFramesToRaise = 5;

    /// Reads the time base from the installed platform clock and resets.
    CGameTimer();

    /// The first successful call fixes the rate; later calls change nothing. A rate of 0 is refused
    /// (false) and leaves the clock at its default rate, still waiting for a usable one.
    bool Init(uint32_t rate);
    void Start();
    void Stop();
    void Reset();
    /// Once per frame: the number of logic steps to run now.
    uint32_t Tick();
    /// Milliseconds since this clock's time base; wraps like the platform counter.
    int32_t GetTimeMs();

    void SetStepMode(bool on);
    void AddStepBudget(int32_t steps);

    uint32_t GetRate() const { return m_uRate; }
    float GetStepLength() const { return m_fStepLength; }
    float GetRemainder() const { return m_fRemainder; }
    /// The network lockstep holds the clock back through this.
    void SetRemainder(float ms) { m_fRemainder = ms; }
    float GetFraction() const { return m_fFraction; }
    uint32_t GetMaxStepsPerFrame() const { return m_uMaxStepsPerFrame; }
    uint32_t GetShortFrameCount() const { return m_uShortFrames; }
    float GetFrameTime() const { return m_fFrameTime; }
    float GetMeasuredFrameTime() const { return m_fMeasuredFrameTime; }
    uint32_t GetStepsThisFrame() const { return m_uStepsThisFrame; }
    int32_t GetFrameTimeWhole() const { return m_iFrameTimeWhole; }
    bool IsStarted() const { return m_bStarted; }
    bool IsStepMode() const { return m_bStepMode; }
    int32_t GetStepBudget() const { return m_iStepBudget; }
    bool IsInitialised() const { return m_bInit; }

private:
    void SkipFrame();

    uint32_t m_uRate = kDefaultRate;
    float m_fStepLength = 1000.0f / kDefaultRate;
    float m_fRemainder = 0.0f; ///< real time not yet turned into steps
    float m_fFraction = 0.0f;  ///< 0 to <1, how far drawing lies between the last two steps
    uint32_t m_uMaxStepsPerFrame = 1;
    uint32_t m_uShortFrames = 0; ///< consecutive frames no longer than one step
    int32_t m_iLastTime = 0;
    float m_fFrameTime = 0.0f;         ///< this frame as used for stepping; 0 when skipped
    float m_fMeasuredFrameTime = 0.0f; ///< last measured frame; a skipped frame leaves it
    uint32_t m_uStepsThisFrame = 0;
    int32_t m_iFrameTimeWhole = 0;
    bool m_bStarted = false;
    bool m_bStepMode = false; ///< steps come only from the budget the lockstep grants
    int32_t m_iStepBudget = 0;
    bool m_bTimeBaseUnread = true;
    uint32_t m_uBaseMs = 0;
    bool m_bInit = false;
};

/// The program's one game clock.
CGameTimer& GetGameTimer();

/// Rebuilds the game clock as it is at program load, its time base read from the clock installed now (tests).
void ResetGameTimer();

// A value that moves between two ends at a speed set in real seconds, whatever the frame rate.
#pragma once

#include <cstdint>

class CTimedRamp
{
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kRise = 1;
    static constexpr int32_t kFall = 2;
    /// Closer than this to the target counts as there.
    static constexpr float kSnapDistance = 0.0001f;

    CTimedRamp() = default;

    void Init();
    /// Start a fade in with StartRise then SetToMin; a fade out with StartFall then SetToMax.
    void StartRise();
    void StartFall();
    void SetToMax() { m_fCurrent = m_fMax; }
    void SetToMin() { m_fCurrent = m_fMin; }
    void SetDuration(float seconds) { m_fDuration = seconds; }
    /// Once per frame.
    void Update();

    float m_fMin = 0.0f;
    float m_fMax = 1.0f;
    float m_fCurrent = 0.0f;
    int32_t m_iMode = kIdle;  ///< kRise, kFall; any other value is idle
    uint32_t m_uLastTime = 0; ///< platform milliseconds at the start or the last update
    float m_fDuration = 1.0f; ///< seconds for a change over the whole range
};

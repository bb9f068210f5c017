// The one music channel: one track at a time, with cross-fades of 100 logic steps between tracks.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CSoundManager;

inline constexpr uint32_t kCrossFadeSteps = 100;

class CMusicChannel
{
public:
    bool Init(CSoundManager* pManager);
    /// The new track's voice handle, or 0 (nothing changes then).
    uint32_t Play(const StrHandle& hSound, bool bCrossFade);
    void Stop();
    /// One cross-fade step.
    void Tick();

    uint32_t GetCurrent() const { return m_uCurrent; }
    uint32_t GetIncoming() const { return m_uIncoming; }
    float GetFade() const { return static_cast<float>(m_uFadeStep) / static_cast<float>(kCrossFadeSteps); }

private:
    bool m_bInit = false;
    uint32_t m_uCurrent = 0;
    uint32_t m_uIncoming = 0;
    CSoundManager* m_pManager = nullptr;
    /// Steps taken by the running cross-fade; counting steps keeps a fade at exactly 100 of them, where a
    /// float adding 0.01 would need 101.
    uint32_t m_uFadeStep = 0;
};

// Plays keyframed animations: a fractional frame position advanced by elapsed time, segments that loop or
// play once, fades into a queued animation, and messages to a named listener.
#pragma once

#include "core/runtime/RefCounted.h"
#include "core/strings/StrHandle.h"
#include "render/scene/GrxAnimation.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

/// Messages sent to the listener; P1 (and P2 for a replacement) carry animations' name words.
enum EAnimMessage : uint32_t
{
    kAnimStarted = 1,
    kAnimEnded = 2,
    kAnimReplaced = 3,
    kAnimLooped = 4,
};

inline constexpr uint32_t kAnimLastFrame = 0xFFFFFFFF;
inline constexpr uint8_t kAnimLoopForever = 255;

/// The two key frames to blend and the blend factor; frames are clamped into their animations.
struct SAnimFramePair
{
    IGrxAnimation* pFrom = nullptr;
    uint32_t uFromFrame = 0;
    IGrxAnimation* pTo = nullptr;
    uint32_t uToFrame = 0;
    float fBlend = 0.0f;
};

class CAnimController final : public CRefCounted
{
public:
    /// Stopped: finished, no animation, 30 frames per second at speed 1.
    static CAnimController* Create() { return new CAnimController; }
    /// Controllers come from pools of their own: every soldier's is read each logic step, and those made
    /// one after another then lie side by side.
    static void* operator new(std::size_t size);
    static void operator delete(void* pMemory, std::size_t size) noexcept;

    void SetRate(float fps);
    void SetSpeed(float speed);
    void SetRateAndSpeed(float fps, float speed);
    float GetRate() const { return m_fRate; }
    float GetSpeed() const { return m_fSpeed; }
    void SetListener(const StrHandle& name) { m_Listener = name; }
    const StrHandle& GetListener() const { return m_Listener; }
    void SetPaused(bool bPaused) { m_bPaused = bPaused; }
    void SetLoop(uint8_t loop) { m_current.loop = loop; }
    uint8_t GetLoop() const { return m_current.loop; }
    void ClearAnimation() { m_current.pAnimation = nullptr; }

    /// Starts the request at once, or queues it to fade in when a transition time is given and something
    /// plays. False, with nothing changed, for a null or empty animation or a segment outside its frames.
    bool Play(IGrxAnimation* pAnimation, uint32_t start, uint32_t end, uint32_t transitionMs, uint8_t loop);
    bool PlayWhole(IGrxAnimation* pAnimation);
    void Update(uint32_t elapsedMs);
    SAnimFramePair GetFramePair() const;

    float GetFrame() const { return m_fFrame; }
    bool IsFinished() const { return m_bFinished; }
    IGrxAnimation* GetAnimation() const { return m_current.pAnimation; }
    /// The request waiting to fade in, or null.
    IGrxAnimation* GetPendingAnimation() const { return m_pending ? m_pending->pAnimation : nullptr; }
    uint32_t GetStartFrame() const { return m_current.start; }
    uint32_t GetEndFrame() const { return m_current.end; }

private:
    CAnimController() = default;

    struct SRequest
    {
        IGrxAnimation* pAnimation = nullptr;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t transitionMs = 0;
        uint8_t loop = 0;
    };
    enum class EState
    {
        Playing,
        Pending,
        Fading,
    };

    void Send(uint32_t uMsg, const IGrxAnimation* p1, const IGrxAnimation* p2) const;
    void UpdateStep() { m_fFrameStep = m_fSpeed * m_fRate * 0.001f; }
    /// Makes the pending request current; false when nothing pends.
    bool TakePending();

    bool m_bPaused = false;
    bool m_bFinished = true;
    float m_fFrame = 0.0f;
    float m_fFrameStep = 0.03f;
    float m_fTransitionStep = 0.0f;
    float m_fEndFrame = std::numeric_limits<float>::max();
    StrHandle m_Listener;
    float m_fSpeed = 1.0f;
    float m_fRate = 30.0f;
    SRequest m_current;
    std::optional<SRequest> m_pending;
    EState m_eState = EState::Playing;
};

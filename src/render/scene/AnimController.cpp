// Keyframe animation playback: segments, loops, fades into a queued request and listener messages.
#include "render/scene/AnimController.h"

#include "core/containers/SlabPools.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace
{
// Plays one animation segment at a time by moving a fractional frame position towards an end
// frame, and turns that position into two key frames and a blend factor. Play starts a request at
// once or queues it; Update then carries a queued one from Pending through Fading to Playing.
// While fading, the position's fraction measures the fade's progress instead of motion between
// frames, and both Update and GetFramePair rely on that. Animations are kept as plain pointers
// with no reference taken, so they must outlive their use here.
uint32_t ClampFrame(const IGrxAnimation* animation, int64_t frame)
{
    if (animation == nullptr || animation->GetFrameCount() == 0)
        return 0;
    return static_cast<uint32_t>(std::clamp<int64_t>(frame, 0, animation->GetFrameCount() - 1));
}
} // namespace

void* CAnimController::operator new(std::size_t size)
{
    return CSlabPools::For<CAnimController>().Allocate(size);
}

void CAnimController::operator delete(void* pMemory, std::size_t size) noexcept
{
    CSlabPools::For<CAnimController>().Free(pMemory, size);
}

void CAnimController::SetRate(float fps)
{
    if (fps == m_fRate)
        return;
    m_fRate = fps;
    UpdateStep();
}

void CAnimController::SetSpeed(float speed)
{
    if (speed == m_fSpeed)
        return;
    m_fSpeed = speed;
    UpdateStep();
}

void CAnimController::SetRateAndSpeed(float fps, float speed)
{
    m_fRate = fps;
    m_fSpeed = speed;
    UpdateStep();
}

void CAnimController::Send(uint32_t uMsg, const IGrxAnimation* p1, const IGrxAnimation* p2) const
{
    if (!m_Listener)
        return;
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1 != nullptr ? p1->GetNameWord().Id() : 0;
    msg.m_P2 = p2 != nullptr ? p2->GetNameWord().Id() : 0;
    // A listener may call Play from its handler, so the name is copied first.
    const StrHandle listener = m_Listener;
    SendMsg(listener, &msg);
}

bool CAnimController::Play(IGrxAnimation* pAnimation, uint32_t start, uint32_t end, uint32_t transitionMs,
                           uint8_t loop)
{
    // Frame indices reach the vertex buffers of the animation's key frames: refuse what lies outside them.
    if (pAnimation == nullptr || pAnimation->GetFrameCount() == 0)
        return false;
    // The marker is replaced before the range check, which would otherwise refuse it.
    if (end == kAnimLastFrame)
        end = pAnimation->GetFrameCount() - 1;
    if (start > end || end >= pAnimation->GetFrameCount())
        return false;
    m_bFinished = false;
    const SRequest request{pAnimation, start, end, transitionMs, loop};

    if (transitionMs > 0 && m_current.pAnimation != nullptr)
    {
        // The fade has not begun, so the newest request simply replaces the queued one and the
        // planned fade frame stays.
        if (m_eState == EState::Pending)
        {
            m_pending = request;
        }
        else if (m_eState == EState::Fading)
        {
            // The fraction says which animation dominates. At 12.4 the old one stays, snapped to
            // frame 12, and fades into the new request. At 12.7 the queued one becomes current at
            // its start frame and the new request fades in from there.
            const float whole = std::floor(m_fFrame);
            if (m_fFrame - whole <= 0.5f)
            {
                m_pending = request;
                m_fFrame = whole;
            }
            else
            {
                m_current = *m_pending;
                m_fFrame = static_cast<float>(m_current.start);
                m_fEndFrame = static_cast<float>(m_current.start) + 1.0f;
                m_pending = request;
            }
        }
        else
        {
            m_pending = request;
            m_eState = EState::Pending;
            // The fade waits for the next whole frame, so at 7.3 the current animation first plays
            // on to 8.
            m_fEndFrame = std::floor(m_fFrame) + 1.0f;
        }
        return true;
    }

    if (m_eState != EState::Playing)
    {
        m_pending.reset();
        m_eState = EState::Playing;
    }
    IGrxAnimation* previous = m_current.pAnimation;
    m_current = request;
    m_current.transitionMs = 0;
    m_fFrame = static_cast<float>(start);
    m_fEndFrame = static_cast<float>(end);
    // The new state is complete before either message goes out, since a listener may call back
    // into this controller.
    if (previous != nullptr)
        Send(kAnimReplaced, previous, pAnimation);
    Send(kAnimStarted, pAnimation, nullptr);
    return true;
}

bool CAnimController::PlayWhole(IGrxAnimation* pAnimation)
{
    return Play(pAnimation, 0, kAnimLastFrame, 0, 1);
}

bool CAnimController::TakePending()
{
    if (!m_pending)
        return false;
    m_current = *m_pending;
    m_pending.reset();
    return true;
}

// Each turn of the loop handles one boundary and carries the overshoot into the next phase, so a
// long step can finish a segment, fade and continue in one call.
void CAnimController::Update(uint32_t elapsedMs)
{
    if (m_bPaused || m_bFinished || m_current.pAnimation == nullptr)
        return;
    const float ms = static_cast<float>(elapsedMs);
    m_fFrame += ms * (m_eState == EState::Fading ? m_fTransitionStep : m_fFrameStep);
    while (m_fFrame >= m_fEndFrame)
    {
        if (m_eState == EState::Fading)
        {
            // Converts overshoot from fade units to milliseconds, then to frames: in a 200 ms
            // fade, 0.1 over is 20 ms, or 0.6 frames at 0.03 per millisecond.
            const float carry = (m_fFrame - m_fEndFrame) / m_fTransitionStep * m_fFrameStep;
            TakePending();
            m_fFrame = static_cast<float>(m_current.start) + carry;
            m_eState = EState::Playing;
            m_fEndFrame = static_cast<float>(m_current.end);
            // A one-frame request has nothing left to play past its start.
            if (m_current.end == m_current.start)
                m_fEndFrame += 1.0f;
            continue;
        }
        if (m_pending && m_pending->transitionMs > 0)
        {
            // A fade spans exactly one unit of position, so a 200 ms fade moves 0.005 per
            // millisecond. Overshoot is rescaled the other way here; a step of zero gives none
            // rather than a division by zero.
            m_fTransitionStep = 1.0f / static_cast<float>(m_pending->transitionMs);
            const float excess = m_fFrameStep > 0.0f ? (m_fFrame - m_fEndFrame) / m_fFrameStep : 0.0f;
            m_fFrame = m_fEndFrame + excess * m_fTransitionStep;
            m_eState = EState::Fading;
            m_fEndFrame += 1.0f;
            continue;
        }
        m_eState = EState::Playing;
        // Any loop value but kAnimLoopForever ends after one pass, and a queued request ends even
        // an endless loop. Later passes start at frame 0: a segment 10 to 20 repeats as 0 to 20.
        if (m_current.loop == kAnimLoopForever && !m_pending)
        {
            Send(kAnimLooped, m_current.pAnimation, nullptr);
            m_current.start = 0;
        }
        else
        {
            Send(kAnimEnded, m_current.pAnimation, nullptr);
            if (!TakePending())
            {
                m_bFinished = true;
                // Stops just short of the end: with end 20 the position is 19.99, so GetFramePair
                // blends frame 19 almost wholly into 20.
                m_fFrame = m_fEndFrame - 0.01f;
                return;
            }
            Send(kAnimStarted, m_current.pAnimation, nullptr);
        }
        // For a segment 0 to 20, a position of 47 is 27 past the end, and the remainder by 20 puts
        // it at 7.
        const float length = static_cast<float>(m_current.end - m_current.start);
        // A segment of one frame cannot wrap by its length: it shows that frame for one frame's time.
        if (length <= 0.0f)
        {
            m_fFrame = static_cast<float>(m_current.start);
            m_fEndFrame = m_fFrame + 1.0f;
            return;
        }
        // Many passes in one update wrap at once rather than one by one.
        m_fFrame = static_cast<float>(m_current.start) + std::fmod(m_fFrame - m_fEndFrame, length);
        m_fEndFrame = static_cast<float>(m_current.end);
    }
}

SAnimFramePair CAnimController::GetFramePair() const
{
    SAnimFramePair pair;
    const float whole = std::floor(m_fFrame);
    const auto frame = static_cast<int64_t>(whole);
    pair.pFrom = m_current.pAnimation;
    pair.uFromFrame = ClampFrame(pair.pFrom, frame);
    // During a fade the target is the queued request's start frame. Otherwise it is the next
    // frame, which clamping turns into the last frame itself at the animation's end.
    if (m_eState == EState::Fading && m_pending)
    {
        pair.pTo = m_pending->pAnimation;
        pair.uToFrame = ClampFrame(pair.pTo, m_pending->start);
    }
    else
    {
        pair.pTo = pair.pFrom;
        pair.uToFrame = ClampFrame(pair.pTo, frame + 1);
    }
    pair.fBlend = m_fFrame - whole;
    return pair;
}

// The colour and alpha controller: colour changes, pulses and alpha fades advanced by the frame time.
#include "render/scene/GrxColourController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// The tolerance is absolute and inclusive: a difference of exactly kEpsilon still counts as equal.
bool Near(float x, float y)
{
    return std::fabs(x - y) <= CGrxColourController::kEpsilon;
}

float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}

// The product is truncated, not rounded: 0.5 gives 127.5 and so 127, and only 1.0 or more reaches
// 255.
uint32_t ToByte(float v)
{
    // Colours may be given outside [0, 1]; converting those unclamped would not fit a byte.
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}
} // namespace

// Settles the resting alpha and its state together. Values within kEpsilon of either end snap to
// exactly 0 or 1, so the state and the number agree.
void CGrxColourController::ClampAlpha(float a)
{
    if (a < kEpsilon)
    {
        m_eAlphaState = kAlphaInvisible;
        m_fAlpha = 0.0f;
    }
    else if (a > 1.0f - kEpsilon)
    {
        m_eAlphaState = kAlphaOpaque;
        m_fAlpha = 1.0f;
    }
    else
    {
        m_eAlphaState = kAlphaTranslucent;
        m_fAlpha = a;
    }
}

void CGrxColourController::SetColour(float r, float g, float b, float a)
{
    m_colour.r = r;
    m_colour.g = g;
    m_colour.b = b;
    StopChange();
    m_bChanged = true;
    ClampAlpha(a);
    StopFade();
    RefreshRegistration();
}

void CGrxColourController::SetAlpha(float a)
{
    ClampAlpha(a);
    StopFade();
    RefreshRegistration();
}

void CGrxColourController::FadeAlpha(float target)
{
    // Starting from the alpha shown now lets a fade that interrupts another carry on without a
    // jump.
    const float from = GetAlpha();
    if (!Near(target, from))
    {
        m_fFadeFrom = from;
        m_fFadeTo = target;
        m_fFadeElapsed = 0.0f;
        m_bFading = true;
    }
    else
    {
        // Already close enough: a running fade must still end here, or it would go on towards its
        // old target.
        StopFade();
        ClampAlpha(target);
    }
    RefreshRegistration();
}

void CGrxColourController::ChangeColour(float r, float g, float b)
{
    // Taken before any field changes, because ShownColour reads the same change and pulse fields
    // that are overwritten below.
    const SGrxColour from = ShownColour();
    if (Near(r, from.r) && Near(g, from.g) && Near(b, from.b))
    {
        m_colour.r = r;
        m_colour.g = g;
        m_colour.b = b;
        StopChange();
    }
    else
    {
        m_fChangeStart = 0.0f;
        m_changeFrom = from;
        // The end time is copied when the change starts, and ShownColour and Update measure the
        // running change against this copy.
        m_fChangeEnd = m_fChangeDuration;
        m_changeTo = {r, g, b, from.a};
        m_fColourElapsed = 0.0f;
        m_bPulse = false;
        m_bChanging = true;
    }
    RefreshRegistration();
}

void CGrxColourController::StartPulse(float frequency, float r, float g, float b)
{
    // A pulse restarted on its way back keeps the colour the first pulse left from.
    if (m_bReturning)
        m_bReturning = false;
    else
        m_saved = ShownColour();
    m_pulseColour = {r, g, b, m_saved.a};
    // Half the distance between the two colours, because the wave in ShownColour runs from 0 to 2.
    // With saved red 1.0 and pulse red 0.2 the amplitude is 0.4: the pulse starts at 2 * 0.4 + 0.2
    // = 1.0 and reaches 0.2 half a period later.
    m_pulseAmplitude = {(m_saved.r - r) * 0.5f, (m_saved.g - g) * 0.5f, (m_saved.b - b) * 0.5f, 0.0f};
    m_fPulseFrequency = frequency;
    m_fColourElapsed = 0.0f;
    m_bChanging = true;
    m_bPulse = true;
    RefreshRegistration();
}

void CGrxColourController::EndPulse()
{
    if (!IsPulsing() || m_bReturning)
        return;
    // Marks the change back to m_saved as a return, so that a StartPulse during it doesn't take a
    // half-blended colour as the one to go back to. If the colour is already there, ChangeColour
    // clears the mark through StopChange.
    m_bReturning = true;
    ChangeColour(m_saved.r, m_saved.g, m_saved.b);
}

void CGrxColourController::StopColourChange()
{
    // m_colour isn't written while a change or pulse runs, so the colour shown afterwards is the
    // last settled one, not the blend of the moment.
    StopChange();
    RefreshRegistration();
}

SGrxColour CGrxColourController::ShownColour() const
{
    if (!m_bChanging)
        return m_colour;
    SGrxColour c = m_colour;
    if (m_bPulse)
    {
        // Frequency is in cycles per unit of the time passed to Update: 0.001 gives one cycle per
        // 1000 units.
        const float wave =
            std::cos(2.0f * std::numbers::pi_v<float> * m_fPulseFrequency * m_fColourElapsed) + 1.0f;
        c.r = wave * m_pulseAmplitude.r + m_pulseColour.r;
        c.g = wave * m_pulseAmplitude.g + m_pulseColour.g;
        c.b = wave * m_pulseAmplitude.b + m_pulseColour.b;
        return c;
    }
    if (m_fColourElapsed >=
        m_fChangeEnd) // first, so a change of no duration shows its end: nothing to divide by
        return m_changeTo;
    if (m_fColourElapsed <= m_fChangeStart)
        return m_changeFrom;
    // Both ends are handled above, so the divisor is positive and t lies between 0 and 1. From 0.2
    // to 1.0 over 0 to 200, an elapsed 50 gives t = 0.25 and 0.4.
    const float t = (m_fColourElapsed - m_fChangeStart) / (m_fChangeEnd - m_fChangeStart);
    c.r = Lerp(m_changeFrom.r, m_changeTo.r, t);
    c.g = Lerp(m_changeFrom.g, m_changeTo.g, t);
    c.b = Lerp(m_changeFrom.b, m_changeTo.b, t);
    return c;
}

void CGrxColourController::GetColour(float& r, float& g, float& b, float& a) const
{
    const SGrxColour c = ShownColour();
    r = c.r;
    g = c.g;
    b = c.b;
    // Alpha runs on its own fade clock, so the alpha carried in the shown colour is ignored.
    a = GetAlpha();
}

uint32_t CGrxColourController::GetPackedColour() const
{
    float r, g, b, a;
    GetColour(r, g, b, a);
    // Alpha takes the top byte, then red, green and blue: (1, 0.5, 0) with alpha 1 packs to
    // 0xFFFF7F00.
    return (ToByte(a) << 24) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

float CGrxColourController::GetAlpha() const
{
    if (!m_bFading)
        return m_fAlpha;
    if (m_fFadeElapsed >= m_fFadeDuration) // a fade of no duration is at its target
        return m_fFadeTo;
    return m_fFadeFrom + (m_fFadeTo - m_fFadeFrom) * m_fFadeElapsed / m_fFadeDuration;
}

EGrxAlphaState CGrxColourController::GetAlphaState() const
{
    if (!m_bFading)
        return m_eAlphaState;
    // m_eAlphaState is only settled by ClampAlpha, so during a fade the state is worked out from
    // the current alpha with the same limits.
    const float a = GetAlpha();
    if (a < kEpsilon)
        return kAlphaInvisible;
    if (a > 1.0f - kEpsilon)
        return kAlphaOpaque;
    return kAlphaTranslucent;
}

void CGrxColourController::Update(float frameMs)
{
    if (m_bChanging)
    {
        m_bChanged = true;
        m_fColourElapsed += frameMs;
        // A pulse has no end time and runs until it is stopped or replaced. A finished change
        // stores its target in m_colour first, since ShownColour returns that once m_bChanging is
        // cleared.
        if (!m_bPulse && m_fColourElapsed > m_fChangeEnd)
        {
            m_colour.r = m_changeTo.r;
            m_colour.g = m_changeTo.g;
            m_colour.b = m_changeTo.b;
            StopChange();
        }
    }
    if (m_bFading)
    {
        m_bChanged = true;
        m_fFadeElapsed += frameMs;
        if (m_fFadeElapsed > m_fFadeDuration)
        {
            StopFade();
            // StopFade leaves m_fFadeTo intact, so the target can still be settled as the resting
            // alpha.
            ClampAlpha(m_fFadeTo);
        }
    }
    RefreshRegistration();
}

void CGrxColourController::StopChange()
{
    m_bChanging = false;
    m_bPulse = false;
    m_bReturning = false;
}

void CGrxColourController::StopFade()
{
    m_bFading = false;
}

// Asks for updates only while a change, pulse or fade runs. It has to come after the flags have
// their final values, which is why the public operations call it last.
void CGrxColourController::RefreshRegistration()
{
    SetUpdateActive(this, m_bRegistered, m_bChanging || m_bFading);
}

void ApplyColourToSubtree(const CGrxColourController& controller, CGrxNode* pNode, bool bRecursive)
{
    float r, g, b, a;
    controller.GetColour(r, g, b, a);
    SetSubtreeTint(pNode, r, g, b, bRecursive);
    SetSubtreeAlpha(pNode, a, false, false, bRecursive);
}

#include "platform/Safeguards.h"

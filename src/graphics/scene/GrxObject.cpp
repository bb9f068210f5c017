// The graphic-object bases: colour and alpha handed to the nodes with the band rules, and the interpolation
// of positioned objects between logic steps.
#include "graphics/scene/GrxObject.h"

#include "core/math/Angles.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Colour and alpha requests are gathered in a colour controller and passed to the derived object's
// ApplyColour and ApplyAlpha once per frame by ApplyColourChanges. Alpha is sorted into bands, and
// BandStep turns a move between bands into a visibility call and drawing arguments. Positioned
// objects keep a previous and a current logic state, which Interpolate blends into the drawn one.
// This tolerance decides how close to 0 or 1 an alpha must be to count as invisible or opaque.
constexpr float kEpsilon = CGrxColourController::kEpsilon;

const StrHandle& NoName()
{
    // Static because callers receive a reference, which must outlive the call.
    static const StrHandle s_None;
    return s_None;
}

struct SBandStep
{
    int8_t iVisible; ///< -1 no call, 0 hide, 1 show
    bool bChanged;
    bool bTranslucent;
};

/// What a band transition does: the visibility call first, then the arguments of ApplyAlpha.
SBandStep BandStep(int32_t mode, int32_t from, int32_t to)
{
    // Within one band there is no visibility call and no change to report, only the blending
    // state. Mode 0 does not blend an invisible object, while the other modes blend everything
    // that is not opaque.
    if (from == to)
        return {-1, false, mode == 0 ? to == kBandTranslucent : to != kBandOpaque};
    if (mode == 0)
    {
        // Mode 0 hides invisible objects, so leaving that band must show them again. Going from
        // invisible to opaque gives {1, false, false}, from opaque to translucent {-1, true,
        // true}.
        if (to == kBandOpaque)
            return {static_cast<int8_t>(from == kBandInvisible ? 1 : -1), from == kBandTranslucent, false};
        if (to == kBandTranslucent)
            return {static_cast<int8_t>(from == kBandInvisible ? 1 : -1), true, true};
        return {0, from == kBandTranslucent, false};
    }
    if (to == kBandOpaque)
        return {-1, true, false};
    // Into band 1 or 2 the object stays blended; only leaving band 0 changes how it is drawn.
    return {-1, from == kBandOpaque, true};
}
} // namespace

EGrxAlphaBand AlphaBand(float alpha)
{
    if (alpha < kEpsilon)
        return kBandInvisible;
    if (alpha > 1.0f - kEpsilon)
        return kBandOpaque;
    return kBandTranslucent;
}

const StrHandle& CGrxObject::GetName() const
{
    return NoName();
}

void CGrxObject::SetColourNow(float r, float g, float b)
{
    const bool bFading = m_colour.IsFading();
    if (bFading)
    {
        // SetColour would also end the alpha fade; only the colour is meant to change at once.
        m_colour.StopColourChange();
        const float duration = m_colour.GetChangeDuration();
        m_colour.SetChangeDuration(0.0f);
        // With a duration of 0, the zero-length Update completes the colour change at once. The
        // old duration is then put back for later changes.
        m_colour.ChangeColour(r, g, b);
        m_colour.Update(0.0f);
        m_colour.SetChangeDuration(duration);
    }
    else
    {
        m_colour.SetColour(r, g, b, m_colour.GetAlpha());
    }
    m_bColourChanged = true;
}

void CGrxObject::FadeColour(float r, float g, float b, float ms)
{
    m_colour.SetChangeDuration(ms);
    m_colour.ChangeColour(r, g, b);
    m_bColourChanged = true;
}

void CGrxObject::PulseColour(float r, float g, float b, float frequency)
{
    // The controller takes cycles per millisecond: 2 cycles per second become 0.002.
    m_colour.StartPulse(frequency * 0.001f, r, g, b);
    m_bColourChanged = true;
}

void CGrxObject::StopPulse()
{
    // These replace whatever durations earlier FadeColour and FadeAlpha calls had set.
    m_colour.SetChangeDuration(500.0f);
    m_colour.SetFadeDuration(500.0f);
    m_colour.EndPulse();
}

void CGrxObject::SetAlpha(float alpha)
{
    m_colour.SetAlpha(alpha);
    m_bAlphaChanged = true;
}

void CGrxObject::FadeAlpha(float alpha, float ms)
{
    m_colour.SetFadeDuration(ms);
    m_colour.FadeAlpha(alpha);
    m_bAlphaChanged = true;
}

void CGrxObject::ApplyColourChanges()
{
    SGrxColour present{};
    m_colour.GetColour(present.r, present.g, present.b, present.a);
    // The comparison catches fades and pulses that move the colour without a new request; the flag
    // forces a hand-over even when the value equals the last one applied.
    const bool bColourChanged =
        m_bColourChanged || present.r != m_applied.r || present.g != m_applied.g || present.b != m_applied.b;
    const bool bAlphaChanged = m_bAlphaChanged || present.a != m_applied.a;
    m_bColourChanged = false;
    m_bAlphaChanged = false;
    m_applied = present;
    // Mode 2 sends alpha along with the colour through ApplyColour and skips the bands, so m_iBand
    // and visibility stay untouched.
    if (m_iAlphaMode == 2)
    {
        if (bColourChanged || bAlphaChanged)
            ApplyColour(present);
        return;
    }
    if (bColourChanged)
        ApplyColour(present);
    if (!bAlphaChanged)
        return;
    const int32_t band = AlphaBand(present.a);
    const SBandStep step = BandStep(m_iAlphaMode, m_iBand, band);
    if (step.iVisible >= 0)
        SetVisible(step.iVisible == 1);
    // Called for alpha changes inside a band too: going from 0.4 to 0.6 stays translucent but the
    // nodes still need the new value.
    ApplyAlpha(present.a, step.bChanged, step.bTranslucent);
    m_iBand = band;
}

void CGrxModelObject::SetPosition(const TVector3& position)
{
    // Previous and current are made equal, so Interpolate yields this point for any fraction and
    // no glide from the old place is drawn.
    m_vPrevPosition = position;
    m_vPosition = position;
    m_vDrawnPosition = position;
    m_bPositionTeleported = true;
}

void CGrxModelObject::SetYawNow(float yaw)
{
    m_vPrevAngles.y = yaw;
    m_vAngles.y = yaw;
    m_vDrawnAngles.y = yaw;
    m_bYawTeleported = true;
}

void CGrxModelObject::SetAngles(const TVector3& angles)
{
    m_vPrevAngles = m_vAngles;
    m_vAngles = angles;
    m_bYawTeleported = false;
}

void CGrxModelObject::Interpolate(float fraction)
{
    // Moving from 10 to 14 with a fraction of 0.25 draws at 11.
    m_vDrawnPosition.x = m_vPrevPosition.x + (m_vPosition.x - m_vPrevPosition.x) * fraction;
    m_vDrawnPosition.y = m_vPrevPosition.y + (m_vPosition.y - m_vPrevPosition.y) * fraction;
    m_vDrawnPosition.z = m_vPrevPosition.z + (m_vPosition.z - m_vPrevPosition.z) * fraction;
    // Only yaw is blended; the drawn x and z angles keep their initial 0 whatever SetAngles
    // received.
    m_vDrawnAngles.y = m_vPrevAngles.y + AngleDifference(m_vPrevAngles.y, m_vAngles.y) * fraction;
}
} // namespace game

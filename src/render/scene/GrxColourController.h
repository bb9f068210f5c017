// The colour and alpha controller of a graphic object: colour changes, pulses and alpha fades over time.
#pragma once

#include "core/procs/UpdateRegistry.h"
#include "render/scene/GrxGeometry.h"

#include <cstdint>

/// How a graphic object draws for its alpha.
enum EGrxAlphaState : int32_t
{
    kAlphaOpaque = 0,
    kAlphaTranslucent = 1,
    kAlphaInvisible = 2,
};

/// Starts white and opaque; in the update registry only while a colour change, pulse or fade runs.
class CGrxColourController final : public IUpdatable
{
public:
    /// Two values closer than this are taken as equal.
    static constexpr float kEpsilon = 1e-5f;

    CGrxColourController() = default;

    /// Colour at once, stopping a change; alpha at once, stopping a fade.
    void SetColour(float r, float g, float b, float a);
    /// Alpha at once; a running fade stops.
    void SetAlpha(float a);
    /// Stores `a` snapped to 0 or 1 near the ends, with the state that goes with it.
    void ClampAlpha(float a);

    void SetChangeDuration(float ms) { m_fChangeDuration = ms; }
    float GetChangeDuration() const { return m_fChangeDuration; }
    void SetFadeDuration(float ms) { m_fFadeDuration = ms; }
    float GetFadeDuration() const { return m_fFadeDuration; }

    /// Fades from the alpha shown now to `target` over the fade duration.
    void FadeAlpha(float target);
    /// Changes from the colour shown now to (r, g, b) over the change duration.
    void ChangeColour(float r, float g, float b);
    /// Oscillates between the colour shown now and (r, g, b); `frequency` in cycles per millisecond.
    void StartPulse(float frequency, float r, float g, float b);
    /// Brings a running pulse back to the colour it started from, over the change duration.
    void EndPulse();
    /// Ends a running change or pulse where it is.
    void StopColourChange();

    /// Colour shown now, with the alpha shown now as a.
    void GetColour(float& r, float& g, float& b, float& a) const;
    /// ARGB, each component clamped to [0, 1] and scaled to 255.
    uint32_t GetPackedColour() const;
    float GetAlpha() const;
    EGrxAlphaState GetAlphaState() const;

    bool IsChangingColour() const { return m_bChanging; }
    bool IsPulsing() const { return m_bChanging && m_bPulse; }
    bool IsFading() const { return m_bFading; }
    bool IsReturning() const { return m_bReturning; }
    /// Set by every update that changes something, and by SetColour; the reader clears it.
    bool WasChanged() const { return m_bChanged; }
    void ClearChanged() { m_bChanged = false; }

    void Update(float frameMs) override;

private:
    SGrxColour ShownColour() const;
    void StopChange();
    void StopFade();
    void RefreshRegistration();

    bool m_bChanging = false;
    bool m_bFading = false;
    bool m_bPulse = false;
    bool m_bRegistered = false;

    SGrxColour m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fChangeStart = 0.0f;
    SGrxColour m_changeFrom{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fChangeEnd = 0.0f;
    SGrxColour m_changeTo{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fChangeDuration = 1000.0f;

    float m_fAlpha = 1.0f;
    float m_fFadeFrom = 1.0f;
    float m_fFadeTo = 1.0f;
    float m_fFadeDuration = 1000.0f;

    float m_fColourElapsed = 0.0f;
    float m_fFadeElapsed = 0.0f;

    SGrxColour m_saved{1.0f, 1.0f, 1.0f, 1.0f};
    SGrxColour m_pulseColour{1.0f, 1.0f, 1.0f, 1.0f};
    SGrxColour m_pulseAmplitude{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fPulseFrequency = 0.0f;

    bool m_bReturning = false;
    bool m_bChanged = false;
    EGrxAlphaState m_eAlphaState = kAlphaOpaque;
};

/// Gives a node (and, when recursive, its descendants) the controller's colour as tint and its alpha as tint
/// alpha.
void ApplyColourToSubtree(const CGrxColourController& controller, CGrxNode* pNode, bool bRecursive);

// The phase handlers of the weather cycle, one per weather kind: what each does when its entry starts,
// appears, holds and disappears, and the next phase it asks for.
#include "graphics/weather/EstadosClima.h"

#include "app/SoundHooks.h"
#include "graphics/weather/GestorClima.h"
#include "graphics/weather/WeatherDefs.h"
#include "graphics/weather/WeatherRenderers.h"

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Above this fraction of the maximum density the rain sound plays at full volume.
constexpr float kSoundFullRatio = 0.7f;
/// At or below this fraction the rain is silent.
constexpr float kSoundSilentRatio = 0.03f;

// Carries rain and sandstorm entries through their phases by driving the renderers, the thunder
// and the rain sound. The manager hands a handler its entry, calls Begin and then one update per
// step; the value returned by an update is the phase to run next. The rain handler keeps state
// between steps: the voice it plays, the loudness state and whether it is waiting for the last
// drops. Its sound follows the renderer's density, so StepSound runs in the appearing, holding and
// disappearing updates alike.
float FadingVolume(float ratio)
{
    // Maps the range 0.03 to 0.7 onto 0 to 1: a ratio of 0.365 gives 0.335 / 0.67 = 0.5. The
    // result is not clamped, so callers test the ratio against both limits first.
    return (ratio - kSoundSilentRatio) / (kSoundFullRatio - kSoundSilentRatio);
}

bool IsKind(const TDefClima* pEntry, int32_t kind)
{
    return pEntry != nullptr && pEntry->m_iKind == kind;
}
} // namespace

CEstadoLluvia::CEstadoLluvia(CGestorClima* pGestor) : CEstadoClima(pGestor)
{
    m_Thunder.Init();
}

CEstadoLluvia::~CEstadoLluvia()
{
    StopVoice();
}

// Voice and state are reset together even when no sound manager is present, so a handle of 0 goes
// with the silent state.
void CEstadoLluvia::StopVoice()
{
    if (m_uVoice != 0)
    {
        if (ISoundManagerHooks* pSound = GetSoundManagerHooks())
            pSound->StopSound(m_uVoice);
    }
    m_uVoice = 0;
    m_iSoundState = kSoundSilent;
}

void CEstadoLluvia::Begin()
{
    auto* pEntry = dynamic_cast<TDefLluvia*>(m_pEntry);
    IRainRenderer* pRain = m_pGestor->GetRainRenderer();
    if (pEntry == nullptr)
        return;
    m_bWaitDrops = false;
    if (pRain != nullptr)
    {
        pRain->SetParams(*pEntry);
        pRain->SetEnabled(true);
    }
    if (pEntry->m_bThunder)
    {
        m_Thunder.SetParams(*pEntry);
        m_Thunder.SetEnabled(true);
    }
    else
    {
        m_Thunder.SetEnabled(false);
    }
}

int32_t CEstadoLluvia::UpdateAppear()
{
    StepSound();
    IRainRenderer* pRain = m_pGestor->GetRainRenderer();
    // Without a renderer there is no fade to wait for, and the cycle moves on at once.
    return pRain == nullptr || pRain->IsFaded() ? kFaseEnterHold : kFaseAppear;
}

int32_t CEstadoLluvia::UpdateStable(bool bRunning)
{
    StepSound();
    m_Thunder.Step();
    return bRunning ? kFaseHold : kFaseLeave;
}

void CEstadoLluvia::BeginDisappear()
{
    IRainRenderer* pRain = m_pGestor->GetRainRenderer();
    if (pRain != nullptr && !IsKind(m_pGestor->GetNextEntry(), kWeatherRain))
        pRain->FadeTo(0.0f);
    m_bWaitDrops = false;
    m_Thunder.SetEnabled(false);
}

// Ends in two stages: first the density fade must finish, then the drops already falling must
// leave view. Switching the renderer off after the first stage would make those drops vanish in
// mid-air.
int32_t CEstadoLluvia::UpdateDisappear()
{
    StepSound();
    // When rain follows rain the renderer stays enabled, and the next Begin gives it the new
    // entry's parameters.
    if (IsKind(m_pGestor->GetNextEntry(), kWeatherRain))
        return kFaseSwitch;
    IRainRenderer* pRain = m_pGestor->GetRainRenderer();
    if (pRain == nullptr)
        return kFaseSwitch;
    if (!m_bWaitDrops)
    {
        if (!pRain->IsFaded())
            return kFaseDisappear;
        m_bWaitDrops = true;
    }
    if (pRain->HasVisibleDrops())
        return kFaseDisappear;
    pRain->SetEnabled(false);
    m_bWaitDrops = false;
    return kFaseSwitch;
}

// Moves between silent, fading and full by comparing the density ratio with the two limits.
// Without a renderer the ratio is 0, which stops a playing voice.
void CEstadoLluvia::StepSound()
{
    const TDefClima* pEntry = m_pEntry;
    if (pEntry == nullptr || !pEntry->m_bSound)
    {
        StopVoice();
        return;
    }
    IRainRenderer* pRain = m_pGestor->GetRainRenderer();
    const float ratio = pRain != nullptr ? pRain->GetDensityRatio() : 0.0f;
    ISoundManagerHooks* pSound = GetSoundManagerHooks();
    switch (m_iSoundState)
    {
    case kSoundSilent:
        if (pSound == nullptr)
            break;
        if (ratio > kSoundFullRatio)
        {
            m_uVoice = pSound->PlaySound(StrHandle(pEntry->m_Sound.c_str()), 1.0f);
            // A handle of 0 means nothing was started; the state then stays silent and the next
            // step tries again.
            if (m_uVoice != 0)
                m_iSoundState = kSoundFull;
        }
        else if (ratio > kSoundSilentRatio)
        {
            m_uVoice = pSound->PlaySound(StrHandle(pEntry->m_Sound.c_str()), FadingVolume(ratio));
            if (m_uVoice != 0)
                m_iSoundState = kSoundFading;
        }
        break;
    case kSoundFading:
        if (ratio > kSoundFullRatio)
        {
            if (pSound != nullptr)
                pSound->SetVoiceVolume(m_uVoice, 1.0f);
            m_iSoundState = kSoundFull;
        }
        else if (ratio > kSoundSilentRatio)
        {
            if (pSound != nullptr)
                pSound->SetVoiceVolume(m_uVoice, FadingVolume(ratio));
        }
        else
        {
            StopVoice();
        }
        break;
    // This is the full state. The volume is set only on leaving it, so steady heavy rain makes no
    // volume calls.
    default:
        if (ratio <= kSoundSilentRatio)
        {
            StopVoice();
        }
        else if (ratio <= kSoundFullRatio)
        {
            if (pSound != nullptr)
                pSound->SetVoiceVolume(m_uVoice, FadingVolume(ratio));
            m_iSoundState = kSoundFading;
        }
        break;
    }
}

// The entry must really be a sand entry and the renderer must exist; otherwise the renderer is
// left untouched.
void CEstadoArena::Begin()
{
    auto* pEntry = dynamic_cast<TDefArena*>(m_pEntry);
    ISandRenderer* pSand = m_pGestor->GetSandRenderer();
    if (pEntry == nullptr || pSand == nullptr)
        return;
    pSand->SetParams(*pEntry);
    pSand->SetEnabled(true);
}

void CEstadoArena::BeginDisappear()
{
    ISandRenderer* pSand = m_pGestor->GetSandRenderer();
    if (pSand != nullptr && !IsKind(m_pGestor->GetNextEntry(), kWeatherSand))
        pSand->FadeTo(0.0f);
}
} // namespace game

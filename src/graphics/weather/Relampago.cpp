// The thunder flash: a white screen sprite flickering by noise while a flash lasts, then fading out, with the
// thunder sound; flashes are drawn at random while the rain holds.
#include "graphics/weather/Relampago.h"

#include "app/SoundHooks.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "graphics/weather/WeatherDefs.h"
#include "platform/CrtRand.h"
#include "platform/d3d9/D3D9.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// The 2-D layer the flash covers the scene in, below the interface's layers.
constexpr int32_t kFlashLayer = 0;

// Both ends can come out: a draw of 0 gives 0 and a draw of kCrtRandMax gives exactly 1.
float RandUnit()
{
    return static_cast<float>(platform::CrtRand()) / static_cast<float>(platform::kCrtRandMax);
}
} // namespace

CRelampago::CRelampago()
{
    m_Noise.SetScale(0.8f, 0.03f);
}

CRelampago::~CRelampago()
{
    Shutdown();
}

bool CRelampago::Init()
{
    // Keeps an existing sprite, so a second call is harmless and Step can call this as a late
    // retry.
    if (m_pSprite != nullptr)
        return true;
    CGrxScene* pScene = GetScene();
    if (pScene == nullptr)
        return false;
    CGrxObject* pObject = pScene->CreateObject(kGrxSprite);
    m_pSprite = dynamic_cast<CGrxSprite*>(pObject);
    if (m_pSprite == nullptr)
    {
        // An object that is not a CGrxSprite still belongs to the scene and is handed back before
        // failing.
        if (pObject != nullptr)
            pScene->ReleaseObject(pObject);
        return false;
    }
    m_pSprite->LoadPlain(0, 0, 1024, 768, kFlashLayer);
    // The sprite's colour is scaled by its alpha and added to the scene, so alpha alone sets the
    // brightness of the flash, and alpha 0 adds nothing.
    m_pSprite->SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_ONE);
    m_pSprite->SetForceBlend(true);
    m_pSprite->SetColourARGB(0x00FFFFFFu);
    m_pSprite->SetVisible(false);
    return true;
}

void CRelampago::Shutdown()
{
    UpdateRegistryRemove(this);
    m_bFlashing = false;
    if (m_pSprite != nullptr)
    {
        // The scene may already be gone at shutdown; the pointer is dropped either way, so a later
        // Init starts afresh.
        if (CGrxScene* pScene = GetScene())
            pScene->ReleaseObject(m_pSprite);
        m_pSprite = nullptr;
    }
    if (m_uVoice != 0)
    {
        if (ISoundManagerHooks* pSound = GetSoundManagerHooks())
            pSound->StopSound(m_uVoice);
        m_uVoice = 0;
    }
}

void CRelampago::SetParams(const TDefLluvia& entry)
{
    // The same half amplitude scales the noise here and is added to it in Update, so the flicker
    // swings around it. With an amplitude of 0.8, a noise value of zero gives alpha 0.4.
    m_fHalfAmplitude = entry.m_fThunderAmp * 0.5f;
    m_Noise.SetScale(entry.m_fThunderAmp * 0.5f, entry.m_fThunderFreq);
    m_fBaseDuration = entry.m_fThunderDuration;
    m_fFadeTime = entry.m_fThunderFade;
    m_fProbability = std::clamp(entry.m_fThunderProb, 0.0f, 1.0f);
    m_Sound = entry.m_ThunderSound;
}

void CRelampago::Step()
{
    // Only the flickering part blocks a new flash; m_bFlashing is already false during the
    // fade-out.
    if (!m_bEnabled || m_bFlashing)
        return;
    if (!(RandUnit() < m_fProbability))
        return;
    m_bFlashing = true;
    m_fElapsed = 0.0f;
    // The scene manager may have started after the weather was loaded.
    if (m_pSprite == nullptr)
        Init();
    if (m_pSprite != nullptr)
        m_pSprite->SetVisible(true);
    // Between one and two base durations: a base of 300 gives 300 to 600 ms.
    m_fDuration = (RandUnit() + 1.0f) * m_fBaseDuration;
    // Starts each flash at a random place along the noise, so that flashes do not all repeat one
    // flicker pattern.
    m_fNoiseOffset = static_cast<float>(platform::CrtRand()) * 0.9155553f;
    UpdateRegistryAdd(this);
    if (ISoundManagerHooks* pSound = GetSoundManagerHooks())
        m_uVoice = pSound->PlaySound(StrHandle(m_Sound.c_str()), 1.0f);
}

void CRelampago::Update(float frameMs)
{
    if (m_bFlashing)
    {
        m_fElapsed += frameMs;
        if (m_fElapsed < m_fDuration)
        {
            // The clamp keeps the byte conversion below in range: 0.5 becomes 127 in the top byte,
            // while a sum of -0.1 becomes 0.
            const float alpha =
                std::clamp(m_Noise.Get(m_fElapsed + m_fNoiseOffset) + m_fHalfAmplitude, 0.0f, 1.0f);
            if (m_pSprite != nullptr)
                m_pSprite->SetColourARGB((static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu);
        }
        else
        {
            // The object stays registered after the flicker, because a later update has to hide
            // the sprite once its fade is over.
            m_bFlashing = false;
            if (m_pSprite != nullptr)
                m_pSprite->FadeAlpha(0.0f, m_fFadeTime);
        }
        return;
    }
    // Without a sprite there is no fade to wait for, so the first update after the flicker
    // unregisters at once.
    if (m_pSprite == nullptr || !m_pSprite->GetColourController().IsFading())
    {
        if (m_pSprite != nullptr)
            m_pSprite->SetVisible(false);
        UpdateRegistryRemove(this);
    }
}
} // namespace game

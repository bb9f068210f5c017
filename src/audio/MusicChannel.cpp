// Playing music tracks and cross-fading from the current track to the next.
#include "audio/MusicChannel.h"

#include "audio/SoundManager.h"

bool CMusicChannel::Init(CSoundManager* pManager)
{
    m_pManager = pManager;
    m_uCurrent = 0;
    m_uIncoming = 0;
    m_uFadeStep = 0;
    m_bInit = true;
    return true;
}

uint32_t CMusicChannel::Play(const StrHandle& hSound, bool bCrossFade)
{
    if (m_pManager == nullptr)
        return 0;
    const bool bFade = bCrossFade && m_uCurrent != 0;
    // The incoming track starts at the first fade step's volume: at 1.0 it would be heard at full volume
    // until the next step, and at 0 that step would take it for silent and pause or free it.
    const float fFirstStep = 1.0f / static_cast<float>(kCrossFadeSteps);
    const uint32_t uVoice = m_pManager->AllocateVoice(hSound, nullptr, bFade ? fFirstStep : 1.0f);
    if (uVoice == 0)
        return 0;
    if (bFade)
    {
        if (m_uIncoming != 0)
            m_pManager->StopSound(m_uIncoming);
        m_uIncoming = uVoice;
        m_uFadeStep = 0;
        m_pManager->StartVoice(uVoice);
        return uVoice;
    }
    if (m_uCurrent != 0)
        m_pManager->StopSound(m_uCurrent);
    m_uCurrent = uVoice;
    m_pManager->StartVoice(uVoice);
    return uVoice;
}

void CMusicChannel::Stop()
{
    if (m_pManager == nullptr)
        return;
    m_pManager->StopSound(m_uCurrent);
    m_pManager->StopSound(m_uIncoming);
    m_uCurrent = 0;
    m_uIncoming = 0;
    m_uFadeStep = 0;
}

void CMusicChannel::Tick()
{
    if (m_pManager == nullptr || m_uIncoming == 0)
        return;
    ++m_uFadeStep;
    const bool bFinished = m_uFadeStep >= kCrossFadeSteps;
    const float fFade = bFinished ? 1.0f : GetFade();
    m_pManager->SetVoiceVolume(m_uIncoming, fFade);
    m_pManager->SetVoiceVolume(m_uCurrent, 1.0f - fFade);
    if (bFinished)
    {
        m_pManager->StopSound(m_uCurrent);
        m_uCurrent = m_uIncoming;
        m_uIncoming = 0;
        m_uFadeStep = 0;
    }
}

#include "platform/Safeguards.h"

// Starting a battle's music and environment sounds, and replaying a naval battle's ambient sounds.
#include "audio/AmbienceManager.h"

#include "audio/AudioDescriptions.h"
#include "audio/MusicChannel.h"
#include "audio/SbValues.h"
#include "audio/SoundManager.h"
#include "platform/Clock.h"
#include "platform/CrtRandSonido.h"

// Fills one list of sounds from either of two sources and keeps it playing. StartBattleSounds
// takes the scripts given to SetScripts and plays each sound once, while Load reads a data list
// and gives sounds with a minimum interval a time for Update to play them. Both begin with
// StopAll, so the list holds one battle's sounds, and both restart the clock that those times are
// measured from. Update does nothing until Init has run and one of the two has set the active
// flag.
bool CAmbienceManager::Init(CSoundManager* pManager)
{
    m_pManager = pManager;
    m_bInit = true;
    m_bActive = false;
    return true;
}

void CAmbienceManager::Close()
{
    StopAll();
    m_pScripts = nullptr;
    m_bInit = false;
}

void CAmbienceManager::StopAll()
{
    // Without a manager no voice can be stopped, but the list and the active flag are still
    // cleared.
    if (m_pManager != nullptr)
    {
        for (const SAmbientSound& sound : m_vSounds)
            m_pManager->StopSound(sound.uVoice);
    }
    m_vSounds.clear();
    m_bActive = false;
}

bool CAmbienceManager::SetScripts(const CBattleAudioScripts* pScripts)
{
    StopAll();
    // Only the pointer is kept, so the scripts have to outlive any later StartBattleSounds.
    m_pScripts = pScripts;
    return pScripts != nullptr;
}

const char* CAmbienceManager::BattleMusicFor(int iRand)
{
    // For values from 0 to 32767, k runs from 0 to 4: 6553 gives 0, 6554 gives 1, and from 19661
    // up k is 3 or 4, which both mean the fourth track.
    const int k = iRand * 5 / 32768;
    return kBattleMusic[k < 3 ? k : 3];
}

void CAmbienceManager::StartBattleSounds()
{
    StopAll();
    if (m_pScripts != nullptr && m_pManager != nullptr)
    {
        if (CMusicChannel* pMusic = m_pManager->GetMusic())
            pMusic->Play(StrHandle(BattleMusicFor(platform::CrtRandSonido())), false);
        for (const auto& ref : m_pScripts->Music())
        {
            // References without an entry or a path have nothing to play and are left out of the
            // list.
            if (ref->pEntry == nullptr || ref->pEntry->sPath.empty())
                continue;
            SAmbientSound sound;
            sound.hId = StrHandle(ref->pEntry->sPath);
            // The script volume is a percentage, so 80 plays at 0.8. fNextPlay stays 0 for these
            // sounds, so Update never replays them.
            sound.uVoice = m_pManager->Play(sound.hId, nullptr, static_cast<float>(ref->iVolume) / 100.0f);
            m_vSounds.push_back(sound);
        }
        for (const auto& ref : m_pScripts->Environment())
        {
            if (ref->pEntry == nullptr || ref->pEntry->sPath.empty())
                continue;
            SAmbientSound sound;
            sound.hId = StrHandle(ref->pEntry->sPath);
            sound.position = ref->position;
            sound.uVoice =
                m_pManager->Play(sound.hId, &sound.position, static_cast<float>(ref->iVolume) / 100.0f);
            m_vSounds.push_back(sound);
        }
    }
    m_uStartMs = platform::TimeGetTime();
    m_bActive = true;
}

float CAmbienceManager::NextInterval(const SAmbientSound& sound) const
{
    // Gives only the random part above the minimum, which callers add themselves: with 5 and 15
    // seconds and r at 0.5 it returns 5, for a wait of 10.
    const float r = static_cast<float>(platform::CrtRandSonido()) / 32767.0f;
    return r * (sound.fMaxSecs - sound.fMinSecs);
}

uint32_t CAmbienceManager::PlaySound(const SAmbientSound& sound)
{
    // A volume of 0 or less plays at full level, so an entry whose VOLUMEN falls back to 0 is
    // still heard.
    return m_pManager->Play(sound.hId, &sound.position, sound.fVolume > 0.0f ? sound.fVolume : 1.0f);
}

void CAmbienceManager::Load(const CSBNode& list)
{
    StopAll();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode child = list.GetChildAt(i);
        SAmbientSound sound;
        sound.hId = child.GetChild("IDNAME").GetValueHandle();
        if (!sound.hId)
            continue;
        const CSBNode pos = child.GetChild("POS");
        // With fewer than three coordinates the sound stays at the origin.
        if (pos.GetCount() >= 3)
        {
            sound.position = {SbFloat(pos.GetChildAt(0), 0.0f), SbFloat(pos.GetChildAt(1), 0.0f),
                              SbFloat(pos.GetChildAt(2), 0.0f)};
        }
        sound.fVolume = static_cast<float>(SbInt(child.GetChild("VOLUMEN"), 0)) / 100.0f;
        sound.fMinSecs = SbFloat(child.GetChild("MIN_SECS"), 0.0f);
        sound.fMaxSecs = SbFloat(child.GetChild("MAX_SECS"), 0.0f);
        // A minimum of 0 means play once now and never again, as fNextPlay stays 0; any other
        // minimum delays even the first playing.
        if (sound.fMinSecs != 0.0f)
            sound.fNextPlay = sound.fMinSecs + NextInterval(sound);
        else if (m_pManager != nullptr)
            sound.uVoice = PlaySound(sound);
        m_vSounds.push_back(sound);
    }
    m_uStartMs = platform::TimeGetTime();
    m_bActive = true;
}

void CAmbienceManager::Update()
{
    if (!m_bInit || !m_bActive || m_pManager == nullptr)
        return;
    // The unsigned subtraction stays right when the millisecond clock wraps past its 32-bit limit.
    const float fElapsed = static_cast<float>(platform::TimeGetTime() - m_uStartMs) * 0.001f;
    for (SAmbientSound& sound : m_vSounds)
    {
        if (!(sound.fNextPlay > 0.0f && sound.fNextPlay < fElapsed))
            continue;
        // Counted from now and not from the missed time, so a late update causes one replay and no
        // burst. At 20 seconds elapsed, with 5 and 15 and r at 0.5, the next comes at 30.
        sound.fNextPlay = sound.fMinSecs + fElapsed + NextInterval(sound);
        // A looping sound replayed on top of itself would leave voices that never end.
        const SSoundDef* pDef = m_pManager->GetBanks() ? m_pManager->GetBanks()->Find(sound.hId) : nullptr;
        if (pDef != nullptr && pDef->Has(SOUND_DEF_LOOP))
            m_pManager->StopSound(sound.uVoice);
        sound.uVoice = PlaySound(sound);
    }
}

#include "platform/Safeguards.h"

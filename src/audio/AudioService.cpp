// Opening and closing the sound device for start-up and shutdown, with one log line saying which device.
#include "audio/AudioService.h"

#include "app/plugins/Plugins.h"

#include "app/input/DeviceLinks.h"
#include "audio/AudioSystem.h"
#include "audio/MusicChannel.h"
#include "audio/SoundManager.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstdint>
#include <string>

// The returned records are ignored; the lasting effect is that the count call fills the audio
// system's device list.
void CAudioService::EnumerateDevices()
{
    const uint32_t uCount = GetAudioSystem().DeviceCount(kAudioDeviceDirectSound);
    for (uint32_t i = 0; i < uCount; ++i)
        GetAudioSystem().DeviceInfo(kAudioDeviceDirectSound, i);
}

// Success means that some device is open, the silent one included. m_bLastOpenFailed carries the
// outcome of one call to the next, so that the log can say why the silent device was chosen.
bool CAudioService::OpenDevice(const SSoundDeviceRequest& request)
{
    SAudioDeviceConfig config;
    config.uKind = request.uKind;
    config.iIndex = request.iIndex;
    config.hWnd = request.hWnd;
    // Any flag bit that is set asks for software mixing; the bits are not told apart.
    config.bForceSoftware = request.uFlags != 0;
    const bool bOpen = GetAudioSystem().Open(config);
    if (request.uKind == kAudioDeviceDirectSound)
    {
        platform::LogLine(bOpen ? "sound device: DirectSound, default output"
                                : "sound device: DirectSound did not open");
    }
    else if (bOpen)
    {
        platform::LogLine(m_bLastOpenFailed ? "sound device: silent, because the output did not open"
                                            : "sound device: silent, as AUDIO/ENABLED asks");
    }
    // Set after the log line, which needs the previous call's outcome. A failed DirectSound open
    // sets it, the silent open that follows logs that reason and clears it, and a further silent
    // open logs the AUDIO/ENABLED text.
    m_bLastOpenFailed = !bOpen && request.uKind == kAudioDeviceDirectSound;
    return bOpen;
}

// Forgetting the failure keeps a later silent open from being logged as its result.
void CAudioService::CloseDevice()
{
    GetAudioSystem().Close();
    m_bLastOpenFailed = false;
}

bool CAudioService::StartSoundManager(int32_t iLanguage, bool bMusic, bool bFx, float fVolume, bool bFlag)
{
    const bool bStarted = GetSoundManager().Init(iLanguage, bMusic, bFx, fVolume, bFlag);
    platform::LogLine(bStarted ? "sound manager: started" : "sound manager: did not start");
    return bStarted;
}

void CAudioService::ShutdownSoundManager()
{
    GetSoundManager().Shutdown();
}

void CAudioService::TickSoundManager()
{
    GetSoundManager().Tick();
}

void CSoundManagerHooks::SetGroupEnabled(uint32_t uGroup, bool bEnabled)
{
    GetSoundManager().SetGroupEnabled(uGroup, bEnabled);
}

void CSoundManagerHooks::SetGroupVolume(uint32_t uGroup, uint32_t uPercent)
{
    // Capping before the cast keeps the value from turning negative: 3000000000 becomes
    // 2147483647.
    GetSoundManager().SetGroupVolume(uGroup, static_cast<int32_t>(std::min<uint32_t>(uPercent, INT32_MAX)));
}

void CSoundManagerHooks::LoadBankList(const StrHandle& hFile)
{
    // Without a bank set the request is dropped and the caller is not told.
    if (CSoundBankSet* pBanks = GetSoundManager().GetBanks())
        pBanks->LoadFileList(hFile);
}

uint32_t CSoundManagerHooks::GetGroupVolume(uint32_t uGroup) const
{
    return GetSoundManager().GetGroupVolume(uGroup);
}

bool CSoundManagerHooks::IsGroupEnabled(uint32_t uGroup) const
{
    return GetSoundManager().IsGroupEnabled(uGroup);
}

void CSoundManagerHooks::SetPaused(bool bPaused)
{
    GetSoundManager().SetPaused(bPaused);
}

void CSoundManagerHooks::StopAll()
{
    GetSoundManager().StopAll();
}

// Voice 0 means that nothing was started, either because there is no music channel or because the
// channel got no voice.
uint32_t CSoundManagerHooks::PlayMusic(const StrHandle& hSound, bool bCrossFade)
{
    CMusicChannel* pMusic = GetSoundManager().GetMusic();
    return pMusic != nullptr ? pMusic->Play(hSound, bCrossFade) : 0;
}

uint32_t CSoundManagerHooks::PlaySound(const StrHandle& hSound, float fVolumeScale)
{
    return GetSoundManager().Play(hSound, nullptr, fVolumeScale);
}

void CSoundManagerHooks::StopSound(uint32_t uVoice)
{
    GetSoundManager().StopSound(uVoice);
}

// During a cross-fade CMusicChannel::Tick sets the volume of both music voices at each step, so a
// value given here for one of them lasts only until the next step.
void CSoundManagerHooks::SetVoiceVolume(uint32_t uVoice, float fVolumeScale)
{
    GetSoundManager().SetVoiceVolume(uVoice, fVolumeScale);
}

// The plugins get plain pointers without ownership. Static objects keep these valid after the
// return, and a repeated call stores the same addresses. One hooks object serves both the sound
// manager and the input links.
void RegisterAudioServices(SPlugins& plugins)
{
    static CAudioService s_Audio;
    static CSoundManagerHooks s_Hooks;
    plugins.pAudio = &s_Audio;
    plugins.pSoundManager = &s_Hooks;
    plugins.inputLinks.pSoundGroups = &s_Hooks;
}

#include "platform/Safeguards.h"

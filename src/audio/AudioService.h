// The shell's audio service over the audio system and the sound manager, and the hooks lower code calls.
#pragma once

#include "app/SoundHooks.h"
#include "app/SubsystemServices.h"

class CAudioService final : public IAudioService
{
public:
    void EnumerateDevices() override;
    bool OpenDevice(const SSoundDeviceRequest& request) override;
    void CloseDevice() override;
    bool StartSoundManager(int32_t iLanguage, bool bMusic, bool bFx, float fVolume, bool bFlag) override;
    void ShutdownSoundManager() override;
    void TickSoundManager() override;

private:
    bool m_bLastOpenFailed = false;
};

/// The sound manager's operations for game modes, the options and the battles.
class CSoundManagerHooks final : public ISoundManagerHooks
{
public:
    void SetGroupEnabled(uint32_t uGroup, bool bEnabled) override;
    void SetGroupVolume(uint32_t uGroup, uint32_t uPercent) override;
    void LoadBankList(const StrHandle& hFile) override;
    uint32_t GetGroupVolume(uint32_t uGroup) const override;
    bool IsGroupEnabled(uint32_t uGroup) const override;
    void SetPaused(bool bPaused) override;
    void StopAll() override;
    uint32_t PlayMusic(const StrHandle& hSound, bool bCrossFade) override;
    uint32_t PlaySound(const StrHandle& hSound, float fVolumeScale) override;
    void StopSound(uint32_t uVoice) override;
    void SetVoiceVolume(uint32_t uVoice, float fVolumeScale) override;
};

/// Registers the audio service, the sound manager hooks and the options' sound groups (from main).
struct SPlugins;
void RegisterAudioServices(SPlugins& plugins);

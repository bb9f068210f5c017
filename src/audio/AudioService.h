// The shell's audio service over the audio system; the sound manager's steps are skipped until it exists.
#pragma once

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

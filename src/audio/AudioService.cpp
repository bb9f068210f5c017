// Opening and closing the sound device for start-up and shutdown, with one log line saying which device.
#include "audio/AudioService.h"

#include "audio/AudioSystem.h"
#include "platform/Log.h"

#include <string>

void CAudioService::EnumerateDevices()
{
    const uint32_t uCount = GetAudioSystem().DeviceCount(kAudioDeviceDirectSound);
    for (uint32_t i = 0; i < uCount; ++i)
        GetAudioSystem().DeviceInfo(kAudioDeviceDirectSound, i);
}

bool CAudioService::OpenDevice(const SSoundDeviceRequest& request)
{
    SAudioDeviceConfig config;
    config.uKind = request.uKind;
    config.iIndex = request.iIndex;
    config.hWnd = request.hWnd;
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
    m_bLastOpenFailed = !bOpen && request.uKind == kAudioDeviceDirectSound;
    return bOpen;
}

void CAudioService::CloseDevice()
{
    GetAudioSystem().Close();
    m_bLastOpenFailed = false;
}

bool CAudioService::StartSoundManager(int32_t, bool, bool, float, bool)
{
    platform::LogNotBuilt("sound manager");
    return true;
}

void CAudioService::ShutdownSoundManager() {}

void CAudioService::TickSoundManager() {}

#include "platform/Safeguards.h"

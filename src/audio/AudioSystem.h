// The one audio system of the run: the output device list and the open device.
#pragma once

#include "audio/AudioDevice.h"
#include "audio/DirectSoundDevice.h"

#include <cstdint>
#include <memory>

/// Fills the list on first use (and while it is empty): every output device DirectSound reports that opens
/// and answers its capabilities.
uint32_t AudioDeviceCount();
/// Null past the count.
const SAudioDeviceInfo* GetAudioDeviceInfo(uint32_t uIndex);
/// Empties the list (tests).
void ResetAudioDeviceList();

class CAudioSystem
{
public:
    CAudioSystem() = default;
    ~CAudioSystem() { Close(); }
    CAudioSystem(const CAudioSystem&) = delete;
    CAudioSystem& operator=(const CAudioSystem&) = delete;

    /// Kind 0 opens DirectSound (the configured device), kind 1 the silent device; any other kind nothing.
    bool Open(const SAudioDeviceConfig& config);
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // Only while a device is open.
    ISound* CreateSound(const SSoundDesc& desc);
    void ReleaseSound(ISound* pSound);
    void PreloadSample(const char* pszPath);
    void GetStats(SAudioStats* pStats);

    uint32_t DeviceCount(uint32_t uKind) const;
    const SAudioDeviceInfo* DeviceInfo(uint32_t uKind, uint32_t uIndex) const;

    /// The open device, or null.
    IAudioDevice* GetDevice() { return m_device.get(); }

private:
    bool m_bOpen = false;
    std::unique_ptr<IAudioDevice> m_device;
};

CAudioSystem& GetAudioSystem();

// Device enumeration and opening the device the configuration names.
#include "audio/AudioSystem.h"

#include <vector>

using namespace platform;

namespace
{
// The callback has no context argument to work with, as null is passed for it, so it reaches the
// list through this function.
std::vector<SAudioDeviceInfo>& DeviceList()
{
    static std::vector<SAudioDeviceInfo> devices;
    return devices;
}

// Opens each reported device for a moment to test it. A device that fails is left out, but the
// result is still 1, because 0 would end the enumeration.
BOOL AudioDeviceEnumCallback(GUID* pGuid, const char* pszDescription, const char* pszModule, void*)
{
    IDirectSound* pDirectSound = nullptr;
    if (FAILED(DirectSoundCreate(pGuid, &pDirectSound, nullptr)))
        return 1;
    DSCAPS caps{};
    // DirectSound requires the structure size to be set before GetCaps.
    caps.dwSize = kDSCapsSize;
    const bool bCaps = SUCCEEDED(pDirectSound->GetCaps(&caps));
    pDirectSound->Release();
    if (bCaps)
    {
        SAudioDeviceInfo info;
        info.sDescription = pszDescription != nullptr ? pszDescription : "";
        info.sModule = pszModule != nullptr ? pszModule : "";
        // The primary driver is reported with a null GUID and keeps the zero one, which
        // CDirectSoundDevice::Open turns back into null.
        if (pGuid != nullptr)
            info.guid = *pGuid;
        DeviceList().push_back(std::move(info));
    }
    return 1;
}

void FillDeviceList()
{
    // The check also keeps a second call from adding every device again.
    if (DeviceList().empty())
        DirectSoundEnumerateA(&AudioDeviceEnumCallback, nullptr);
}
} // namespace

uint32_t AudioDeviceCount()
{
    FillDeviceList();
    return static_cast<uint32_t>(DeviceList().size());
}

// The pointer leads into the list itself and is no longer valid after ResetAudioDeviceList.
const SAudioDeviceInfo* GetAudioDeviceInfo(uint32_t uIndex)
{
    FillDeviceList();
    return uIndex < DeviceList().size() ? &DeviceList()[uIndex] : nullptr;
}

void ResetAudioDeviceList()
{
    DeviceList().clear();
}

bool CAudioSystem::Open(const SAudioDeviceConfig& config)
{
    // The old device goes before the new one is tried, so a failed open leaves no device rather
    // than the previous one.
    if (m_device)
    {
        m_device.reset();
        m_bOpen = false;
    }
    m_bOpen = true;
    if (config.uKind == kAudioDeviceDirectSound)
    {
        // An index outside the list opens the default device.
        const SAudioDeviceInfo* pRecord =
            config.iIndex < 0 ? nullptr : GetAudioDeviceInfo(static_cast<uint32_t>(config.iIndex));
        // The device is kept only if it opens; otherwise it is destroyed at the end of this block.
        auto device = std::make_unique<CDirectSoundDevice>();
        if (device->Open(config, pRecord))
            m_device = std::move(device);
    }
    else if (config.uKind == kAudioDeviceNull)
    {
        auto device = std::make_unique<CNullAudioDevice>();
        device->Open();
        m_device = std::move(device);
    }
    // Catches both a DirectSound device that did not open and an unknown kind.
    if (!m_device)
        m_bOpen = false;
    return m_bOpen;
}

void CAudioSystem::Close()
{
    m_device.reset();
    m_bOpen = false;
}

// Callers must expect null even with a device open, as the silent one creates no sounds.
ISound* CAudioSystem::CreateSound(const SSoundDesc& desc)
{
    return m_device ? m_device->CreateSound(desc) : nullptr;
}

// With no device there is nothing left to release: closing the DirectSound device destroys its
// sounds.
void CAudioSystem::ReleaseSound(ISound* pSound)
{
    if (m_device)
        m_device->ReleaseSound(pSound);
}

void CAudioSystem::PreloadSample(const char* pszPath)
{
    if (m_device)
        m_device->PreloadSample(pszPath);
}

void CAudioSystem::GetStats(SAudioStats* pStats)
{
    // The figures are zeroed so that the caller does not read old ones.
    if (m_device)
        m_device->GetStats(pStats);
    else if (pStats != nullptr)
        *pStats = SAudioStats{};
}

uint32_t CAudioSystem::DeviceCount(uint32_t uKind) const
{
    return uKind == kAudioDeviceDirectSound ? AudioDeviceCount() : 0;
}

const SAudioDeviceInfo* CAudioSystem::DeviceInfo(uint32_t uKind, uint32_t uIndex) const
{
    return uKind == kAudioDeviceDirectSound ? GetAudioDeviceInfo(uIndex) : nullptr;
}

// Built on the first call and destroyed at program exit, where its destructor closes the device.
CAudioSystem& GetAudioSystem()
{
    static CAudioSystem system;
    return system;
}

#include "platform/Safeguards.h"

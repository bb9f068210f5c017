// The DirectSound output device: its command thread, the live sounds it owns and the sample cache.
#pragma once

#include "audio/AudioCommandQueue.h"
#include "audio/AudioDevice.h"
#include "audio/SampleCache.h"
#include "platform/dsound/DSound.h"
#include "platform/threads/Threads.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

struct SAudioDeviceInfo
{
    std::string sDescription;
    std::string sModule;
    platform::GUID guid{}; ///< all zero for the primary sound driver
};

inline constexpr uint32_t kAudioDeviceDirectSound = 0;
inline constexpr uint32_t kAudioDeviceNull = 1;

struct SAudioDeviceConfig
{
    uint32_t uKind = kAudioDeviceDirectSound;
    int32_t iIndex = -1; ///< into the device list; -1 the default device
    platform::HWND hWnd = nullptr;
    bool bForceSoftware = false;
};

class CDirectSoundDevice final : public IAudioDevice
{
public:
    CDirectSoundDevice() = default;
    ~CDirectSoundDevice() override;
    CDirectSoundDevice(const CDirectSoundDevice&) = delete;
    CDirectSoundDevice& operator=(const CDirectSoundDevice&) = delete;

    /// Opens the device of the record (null: the default device) and starts the command thread.
    bool Open(const SAudioDeviceConfig& config, const SAudioDeviceInfo* pRecord);
    /// Stops the thread and destroys every sound, the cache and pending commands.
    void Close();

    ISound* CreateSound(const SSoundDesc& desc) override;
    void ReleaseSound(ISound* pSound) override;
    CAudioCommandQueue* GetCommandQueue() override { return m_queue.get(); }
    void GetStats(SAudioStats* pStats) override;
    void PreloadSample(const char* pszPath) override;

    // Command thread.
    platform::IDirectSound8* GetDirectSound() { return m_pDirectSound; }
    CSampleCache& GetSampleCache() { return *m_cache; }

private:
    void CommandLoop();
    void DrainCommands();

    platform::IDirectSound8* m_pDirectSound = nullptr;
    platform::IDirectSoundBuffer* m_pPrimary = nullptr;
    std::unique_ptr<CSampleCache> m_cache;
    std::unique_ptr<CSampleLoader> m_loader;
    std::map<ISound*, ISound*> m_liveSounds;
    std::mutex m_deviceLock; ///< over the live sounds
    std::unique_ptr<CAudioCommandQueue> m_queue;
    std::atomic<bool> m_bStop{false};
    platform::CThread m_thread;
    platform::CEvent m_acknowledge;
    platform::DSCAPS m_caps{};
    bool m_bForceSoftware = false;
};

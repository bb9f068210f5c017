// The sound device interface, its statistics and the silent device.
#pragma once

#include "audio/Sound.h"

#include <cstdint>

class CAudioCommandQueue;

struct SAudioStats
{
    uint32_t uSounds = 0;
    uint32_t uSoundsNotPlaying = 0;
    uint32_t uSampleBytes = 0;
    uint32_t uSampleBytesInUse = 0;
};

class IAudioDevice
{
public:
    virtual ~IAudioDevice() = default;
    /// A sound in state "created", or null.
    virtual ISound* CreateSound(const SSoundDesc& desc) = 0;
    /// The sound is destroyed on the command thread after every command posted before; do not touch it after.
    virtual void ReleaseSound(ISound* pSound) = 0;
    virtual CAudioCommandQueue* GetCommandQueue() = 0;
    virtual void GetStats(SAudioStats* pStats) = 0;
    /// Returns once the file's sample is in the cache.
    virtual void PreloadSample(const char* pszPath) = 0;
};

/// The device of a silent game: it makes no sounds.
class CNullAudioDevice final : public IAudioDevice
{
public:
    ~CNullAudioDevice() override { m_bOpen = false; }
    bool Open()
    {
        m_bOpen = true;
        return true;
    }
    ISound* CreateSound(const SSoundDesc&) override { return nullptr; }
    void ReleaseSound(ISound*) override {}
    CAudioCommandQueue* GetCommandQueue() override { return nullptr; }
    void GetStats(SAudioStats* pStats) override
    {
        if (pStats != nullptr)
            *pStats = SAudioStats{};
    }
    void PreloadSample(const char*) override {}

private:
    bool m_bOpen = false;
};

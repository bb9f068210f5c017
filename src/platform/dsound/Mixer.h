// The software mixer behind the DirectSound stand-in: every playing buffer resampled by its frequency and
// summed into 44,100 Hz stereo 16-bit frames.
#pragma once

#include "platform/dsound/DSound.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
/// Sound data shared by a buffer and its duplicates.
struct SPcmData
{
    WAVEFORMATEX format{};
    uint32_t uFrames = 0;
    std::vector<uint8_t> bytes;
};

struct SMixNotify
{
    uint32_t uFrame; ///< the first frame whose start lies at or past the byte offset
    CEvent* pEvent;
};

/// One buffer's playing state. Everything but the sound data is guarded by the mixer's lock.
struct SMixVoice
{
    std::shared_ptr<SPcmData> pcm;
    uint64_t uPosition = 0; ///< frames in 32.32 fixed point, below uFrames
    uint32_t uFrequency = kMixRate;
    int32_t iVolume = DSBVOLUME_MAX;
    int32_t iPan = DSBPAN_CENTER;
    int32_t iGainLeft = 1 << 16; ///< 16.16; 1.0 leaves samples untouched
    int32_t iGainRight = 1 << 16;
    bool bPlaying = false;
    bool bLooping = false;
    std::vector<SMixNotify> notifies;
};

/// The gain of an attenuation in hundredths of a decibel, 16.16; DSBVOLUME_MIN and below are silence.
int32_t GainFromHundredthsDb(int32_t hundredthsDb);

class CMixer
{
public:
    /// Held by the stand-in's calls; the mixer takes it in Mix.
    std::mutex& Mutex() { return m_mutex; }

    // Under the lock.
    void AddVoice(SMixVoice* pVoice);
    void RemoveVoice(SMixVoice* pVoice);
    static void UpdateGains(SMixVoice& voice);
    /// Starts a voice; notifications at its current position fire at once, so that what they ask to be
    /// filled is filled before the voice reaches it.
    static void StartVoice(SMixVoice& voice, bool bLooping);

    /// Mixes up to `frames` stereo frames into `out`. With bStopAtNotification it returns right after the
    /// frame at which a notification fired, so that a stepped caller can let the notified threads work.
    /// Returns the frames written.
    uint32_t Mix(int16_t* out, uint32_t frames, bool bStopAtNotification);

private:
    uint32_t FramesToNextNotify(const SMixVoice& voice) const;

    std::mutex m_mutex;
    std::vector<SMixVoice*> m_voices;
    std::vector<int32_t> m_accumulator;
};
} // namespace platform

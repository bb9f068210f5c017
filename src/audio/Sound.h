// Sound objects as the sound manager holds them: every operation becomes a command for the device's thread.
#pragma once

#include "audio/AudioDecoder.h"
#include "platform/dsound/DSound.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class IAudioDevice;

enum ESoundState : int32_t
{
    SOUND_STOPPED = 0,
    SOUND_PLAYING = 1,
    SOUND_PAUSED = 2,
    SOUND_CREATED = 3, ///< never started; counts as playing
};

enum ESoundStartMode : int32_t
{
    SOUND_START_CURRENT = 0,
    SOUND_START_RANDOM = 1,
    SOUND_START_BEGINNING = 2,
};

enum EAudioCommandKind : int32_t
{
    AUDIO_COMMAND_PLAY = 0,
    AUDIO_COMMAND_STOP = 1,
    AUDIO_COMMAND_RELEASE = 2,
    AUDIO_COMMAND_SET_VOLUME = 3,
    AUDIO_COMMAND_SET_PAN = 4,
    AUDIO_COMMAND_SET_FREQUENCY = 5,
    AUDIO_COMMAND_PRELOAD = 6,
};

class ISound;

struct SAudioCommand
{
    int32_t iKind = AUDIO_COMMAND_PLAY;
    ISound* pTarget = nullptr;
    bool bLoop = false;
    int32_t iStartMode = SOUND_START_CURRENT;
    bool bKeepPosition = false;
    float fValue = 0.0f; ///< volume, pan or frequency factor
    std::string sPath;   ///< Preload
};

struct SSoundDesc
{
    std::string sPath;
    bool bStreaming = false;
};

/// The base of both kinds of sound. The game thread calls Play to HasFailed and IsPlaying; the rest runs on
/// the device's command thread.
class ISound
{
public:
    virtual ~ISound() = default;
    ISound(const ISound&) = delete;
    ISound& operator=(const ISound&) = delete;

    virtual void Play(bool bLoop, int32_t iStartMode);
    virtual void Stop(bool bKeepPosition);
    virtual bool IsPlaying();
    virtual void SetVolume(float fVolume);
    virtual void SetPan(float fPan);
    virtual void SetFrequency(float fFactor);
    virtual bool HasFailed() { return m_bFailed.load(); }
    virtual void Execute(const SAudioCommand& command) = 0;
    virtual IAudioDevice* GetDevice() = 0;
    virtual bool Prepare() = 0;
    virtual void ReleaseBuffer() = 0;
    /// Not counted; valid while the sound holds it.
    virtual platform::IDirectSoundBuffer* GetBuffer();

    int32_t GetState() const { return m_iState.load(); }

protected:
    ISound() = default;
    void Post(SAudioCommand command);
    /// Posts a volume, pan or frequency command.
    void PostSetting(int32_t iKind, float fValue);
    /// Runs a command of the kinds both sounds share; Play goes to StartPlaying.
    void ExecuteShared(const SAudioCommand& command);
    virtual void StartPlaying(bool bLoop, int32_t iStartMode) = 0;
    /// Starts the buffer from the place the start mode asks for.
    void PlayBuffer(bool bLoop, int32_t iStartMode);
    /// Plays the buffer and marks the sound playing in one step under the lock IsPlaying reads the buffer
    /// with, so that a status read just before the start cannot mark the restarted sound stopped.
    void StartBuffer(bool bLoop);
    void StopBuffer(bool bKeepPosition);
    /// Volume, pan or frequency, after a successful Prepare.
    void ApplySetting(const SAudioCommand& command);
    /// Swaps the buffer reference under the lock that IsPlaying reads it with; returns the old one.
    platform::IDirectSoundBuffer* ExchangeBuffer(platform::IDirectSoundBuffer* pBuffer);

    std::atomic<bool> m_bFailed{false};
    std::atomic<int32_t> m_iState{SOUND_CREATED};
    uint32_t m_uSize = 0;              ///< bytes in the buffer
    uint32_t m_uBaseFrequency = 44100; ///< what a frequency factor of 1 plays at
    bool m_bInitialised = false;
    platform::IDirectSoundBuffer* m_pBuffer = nullptr; ///< written under m_bufferMutex

private:
    std::mutex m_bufferMutex;
};

/// Volume 0..1 as hundredths of a decibel for SetVolume: 2000 log10 v, limited to -10000..0, truncated.
int32_t VolumeToHundredthsDb(float fVolume);
/// Pan -1..1 as SetPan's value: p x 10000 truncated.
int32_t PanToDirectSound(float fPan);
/// A frequency factor times the base frequency, truncated.
uint32_t FrequencyToDirectSound(float fFactor, uint32_t uBaseFrequency);
/// A random start: rand x size / 32767 rounded down to a multiple of 4, and never past the last 4 bytes.
uint32_t RandomStartOffset(int32_t iRand, uint32_t uSize);
/// The PCM format of a decoder's samples.
platform::WAVEFORMATEX PcmWaveFormat(const SAudioFormat& format);
/// Standard CRC-32 of a text's bytes, case-sensitive.
uint32_t StringCrc32(std::string_view text);

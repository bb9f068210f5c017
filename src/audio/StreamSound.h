// A sound that decodes its file while it plays, refilling a one-second buffer half by half on its own thread.
#pragma once

#include "audio/AudioDecoder.h"
#include "audio/Sound.h"
#include "platform/threads/Threads.h"

#include <memory>
#include <mutex>
#include <string>

class CDirectSoundDevice;

class CStreamSound final : public ISound
{
public:
    static constexpr uint32_t kBufferFrames = 44100;
    static constexpr uint32_t kHalfFrames = kBufferFrames / 2;
    static constexpr int32_t kEndCountdown = 2;

    CStreamSound() = default;
    /// Stops the refill thread.
    ~CStreamSound() override;

    /// Starts the refill thread; false when it cannot start.
    bool Init(std::string sPath, CDirectSoundDevice* pDevice);
    void Execute(const SAudioCommand& command) override;
    IAudioDevice* GetDevice() override;
    /// Opens the decoder and creates the buffer with its two notifications.
    bool Prepare() override;
    void ReleaseBuffer() override;

protected:
    void StartPlaying(bool bLoop, int32_t iStartMode) override;

private:
    void PlayStream(bool bLoop, int32_t iStartMode);
    void RefillLoop();
    void Refill(uint32_t uHalf);
    /// Lets the decoder stream frames into a range of the buffer (under m_fillMutex).
    bool Fill(uint32_t uOffsetBytes, uint32_t uFrames, bool bRewind);
    void Close();

    CDirectSoundDevice* m_pDevice = nullptr;
    std::unique_ptr<IAudioDecoder> m_decoder;
    platform::CEvent m_halfEvent;
    platform::CEvent m_startEvent;
    std::atomic<bool> m_bStop{false};
    platform::CThread m_thread;
    std::atomic<bool> m_bLoop{false};
    int32_t m_iEndCountdown = -1;
    std::string m_sPath;
    /// One fill at a time: Play on the command thread and the refill thread share the buffer and decoder.
    std::mutex m_fillMutex;
};

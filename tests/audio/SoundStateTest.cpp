// A sound's state as the game thread reads it while the command thread starts the sound again.
#include "audio/Sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
using namespace platform;

/// A buffer whose first status read lets another thread run (onStatusRead) between reading the playing flag
/// and answering, the window in which a real mixer thread may change it.
class CGatedBuffer final : public IDirectSoundBuffer
{
public:
    std::function<void()> onStatusRead;

    DWORD AddRef() override { return 1; }
    DWORD Release() override { return 1; }
    HRESULT QueryInterface(REFIID, void**) override { return DSERR_NOINTERFACE; }
    HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DS_OK; }
    HRESULT GetFormat(WAVEFORMATEX*, DWORD, DWORD*) override { return DS_OK; }
    HRESULT GetVolume(int32_t*) override { return DS_OK; }
    HRESULT GetPan(int32_t*) override { return DS_OK; }
    HRESULT GetFrequency(DWORD*) override { return DS_OK; }
    HRESULT GetStatus(DWORD* status) override
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        *status = m_bPlaying ? DSBSTATUS_PLAYING : 0;
        if (onStatusRead)
        {
            std::function<void()> gate = std::move(onStatusRead);
            onStatusRead = nullptr;
            lock.unlock();
            gate();
            lock.lock();
            // Long enough for an unhindered Play to land; a Play held off by the sound's lock never does.
            m_played.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_bPlaying; });
        }
        return DS_OK;
    }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bPlaying = true;
        }
        m_played.notify_all();
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD) override { return DS_OK; }
    HRESULT SetVolume(int32_t) override { return DS_OK; }
    HRESULT SetPan(int32_t) override { return DS_OK; }
    HRESULT SetFrequency(DWORD) override { return DS_OK; }
    HRESULT Stop() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bPlaying = false;
        return DS_OK;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DS_OK; }

private:
    std::mutex m_mutex;
    std::condition_variable m_played;
    bool m_bPlaying = false;
};

/// A whole-buffer sound over a given buffer, whose last play ended by itself (state still "playing").
class CEndedSound final : public ISound
{
public:
    explicit CEndedSound(IDirectSoundBuffer* pBuffer)
    {
        ExchangeBuffer(pBuffer);
        m_iState = SOUND_PLAYING;
    }
    void Execute(const SAudioCommand& command) override { ExecuteShared(command); }
    IAudioDevice* GetDevice() override { return nullptr; }
    bool Prepare() override { return true; }
    void ReleaseBuffer() override { ExchangeBuffer(nullptr); }

protected:
    void StartPlaying(bool bLoop, int32_t iStartMode) override { PlayBuffer(bLoop, iStartMode); }
};

TEST(SoundState, AStatusReadBeforeARestartNeverMarksTheRestartedSoundStopped)
{
    CGatedBuffer buffer;
    CEndedSound sound(&buffer);
    std::thread commandThread;
    buffer.onStatusRead = [&]
    {
        commandThread = std::thread(
            [&]
            {
                SAudioCommand play;
                play.iKind = AUDIO_COMMAND_PLAY;
                play.bLoop = true;
                sound.Execute(play);
            });
    };
    // The game thread finds the buffer stopped just as the command thread starts it again.
    sound.IsPlaying();
    commandThread.join();
    EXPECT_TRUE(sound.IsPlaying()) << "the buffer plays, so the sound must not read as stopped";
    EXPECT_EQ(sound.GetState(), SOUND_PLAYING);
}
} // namespace

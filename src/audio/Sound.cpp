// What both kinds of sound share: posting commands, starting and stopping the buffer, the conversions.
#include "audio/Sound.h"

#include "audio/AudioCommandQueue.h"
#include "audio/AudioDevice.h"
#include "core/strings/Crc32.h"
#include "platform/CrtRandSonido.h"

#include <algorithm>
#include <cmath>
#include <memory>

using namespace platform;

// Carries sound operations from the caller to the device's command queue and applies them to the
// DirectSound buffer. Play, Stop and the setters only build a command and post it; ExecuteShared
// later carries it out, calling Prepare where a buffer is needed. The two sides meet in the atomic
// m_iState and in m_pBuffer, which IsPlaying reads under m_bufferMutex. The free functions convert
// volume, pan, frequency and start position to DirectSound's units.
int32_t VolumeToHundredthsDb(float fVolume)
{
    // The lower bound is the smallest normal float and keeps zero and negative volumes out of the
    // logarithm; they end at -10000. A volume of 0.5 gives -602.06 and so -602.
    const float fDb = 2000.0f * std::log10(std::max(fVolume, 1.17549435e-38f));
    if (fDb > 0.0f)
        return 0;
    if (fDb < -10000.0f)
        return -10000;
    return static_cast<int32_t>(fDb);
}

int32_t PanToDirectSound(float fPan)
{
    return static_cast<int32_t>(fPan * 10000.0f);
}

uint32_t FrequencyToDirectSound(float fFactor, uint32_t uBaseFrequency)
{
    const float fHz = fFactor * static_cast<float>(uBaseFrequency);
    // Written as a negation so that NaN gives 0 as well as zero and negative products.
    if (!(fHz > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2 to the 32nd; converting anything greater to uint32_t
    // would be undefined.
    return fHz >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(fHz);
}

uint32_t RandomStartOffset(int32_t iRand, uint32_t uSize)
{
    if (uSize < 4)
        return 0;
    // The product needs 64 bits. With iRand 20000 and uSize 1000 it gives 610, rounded down to
    // 608; 32767 gives 1000, which the last line turns into 996.
    const uint64_t uOffset =
        (uint64_t{static_cast<uint32_t>(std::clamp(iRand, 0, 32767))} * uSize / 32767) & ~uint64_t{3};
    // rand() at its maximum lands on the size itself: the last block instead.
    return uOffset >= uSize ? (uSize - 4) & ~3u : static_cast<uint32_t>(uOffset);
}

WAVEFORMATEX PcmWaveFormat(const SAudioFormat& format)
{
    WAVEFORMATEX wave{};
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<uint16_t>(format.uChannels);
    wave.nSamplesPerSec = format.uSampleRate;
    wave.wBitsPerSample = static_cast<uint16_t>(format.uBits);
    wave.nBlockAlign = static_cast<uint16_t>(format.BlockAlign());
    wave.nAvgBytesPerSec = format.uSampleRate * format.BlockAlign();
    return wave;
}

uint32_t StringCrc32(std::string_view text)
{
    return Crc32(text.data(), text.size());
}

void ISound::Post(SAudioCommand command)
{
    command.pTarget = this;
    // On a device without a command queue the command is dropped.
    if (CAudioCommandQueue* pQueue = GetDevice()->GetCommandQueue())
        pQueue->Push(std::make_unique<SAudioCommand>(std::move(command)));
}

void ISound::Play(bool bLoop, int32_t iStartMode)
{
    SAudioCommand command;
    command.iKind = AUDIO_COMMAND_PLAY;
    command.bLoop = bLoop;
    command.iStartMode = iStartMode;
    Post(std::move(command));
}

void ISound::Stop(bool bKeepPosition)
{
    SAudioCommand command;
    command.iKind = AUDIO_COMMAND_STOP;
    command.bKeepPosition = bKeepPosition;
    Post(std::move(command));
}

void ISound::PostSetting(int32_t iKind, float fValue)
{
    SAudioCommand command;
    command.iKind = iKind;
    command.fValue = fValue;
    Post(std::move(command));
}

void ISound::SetVolume(float fVolume)
{
    PostSetting(AUDIO_COMMAND_SET_VOLUME, fVolume);
}

void ISound::SetPan(float fPan)
{
    PostSetting(AUDIO_COMMAND_SET_PAN, fPan);
}

void ISound::SetFrequency(float fFactor)
{
    PostSetting(AUDIO_COMMAND_SET_FREQUENCY, fFactor);
}

bool ISound::IsPlaying()
{
    {
        std::lock_guard<std::mutex> lock(m_bufferMutex);
        DWORD uStatus = 0;
        if (m_pBuffer != nullptr && SUCCEEDED(m_pBuffer->GetStatus(&uStatus)) &&
            (uStatus & DSBSTATUS_PLAYING) == 0)
        {
            // The sound ended by itself.
            int32_t iPlaying = SOUND_PLAYING;
            // The exchange succeeds only from SOUND_PLAYING, so a paused or never started sound,
            // whose buffer is not playing either, keeps its state.
            m_iState.compare_exchange_strong(iPlaying, SOUND_STOPPED);
        }
    }
    const int32_t iState = m_iState.load();
    // Play only queues a command, so a new sound reports playing until that command has run.
    return iState == SOUND_PLAYING || iState == SOUND_CREATED;
}

IDirectSoundBuffer* ISound::GetBuffer()
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    return m_pBuffer;
}

// The reference to the old buffer passes to the caller, who has to release it.
IDirectSoundBuffer* ISound::ExchangeBuffer(IDirectSoundBuffer* pBuffer)
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    IDirectSoundBuffer* pOld = m_pBuffer;
    m_pBuffer = pBuffer;
    return pOld;
}

void ISound::PlayBuffer(bool bLoop, int32_t iStartMode)
{
    if (!Prepare())
        return;
    // SOUND_START_CURRENT matches neither branch, so the buffer goes on from where it was stopped.
    if (iStartMode == SOUND_START_RANDOM)
        m_pBuffer->SetCurrentPosition(RandomStartOffset(platform::CrtRandSonido(), m_uSize));
    else if (iStartMode == SOUND_START_BEGINNING)
        m_pBuffer->SetCurrentPosition(0);
    StartBuffer(bLoop);
}

void ISound::StartBuffer(bool bLoop)
{
    std::lock_guard<std::mutex> lock(m_bufferMutex);
    m_pBuffer->Play(0, 0, bLoop ? DSBPLAY_LOOPING : 0);
    m_iState = SOUND_PLAYING;
}

void ISound::StopBuffer(bool bKeepPosition)
{
    // Stopping does not prepare the sound: without a buffer nothing happens and the state stays as
    // it was.
    if (m_pBuffer == nullptr)
        return;
    m_pBuffer->Stop();
    m_iState = SOUND_PAUSED;
    if (!bKeepPosition)
    {
        m_pBuffer->SetCurrentPosition(0);
        m_iState = SOUND_STOPPED;
    }
}

void ISound::ExecuteShared(const SAudioCommand& command)
{
    switch (command.iKind)
    {
    case AUDIO_COMMAND_PLAY:
        StartPlaying(command.bLoop, command.iStartMode);
        break;
    case AUDIO_COMMAND_STOP:
        StopBuffer(command.bKeepPosition);
        break;
    case AUDIO_COMMAND_SET_VOLUME:
    case AUDIO_COMMAND_SET_PAN:
    case AUDIO_COMMAND_SET_FREQUENCY:
        // Preparing here lets a volume, pan or frequency sent before the first Play reach the
        // buffer. If preparing fails, the setting is dropped.
        if (Prepare())
            ApplySetting(command);
        break;
    default:
        break;
    }
}

void ISound::ApplySetting(const SAudioCommand& command)
{
    switch (command.iKind)
    {
    case AUDIO_COMMAND_SET_VOLUME:
        m_pBuffer->SetVolume(VolumeToHundredthsDb(command.fValue));
        break;
    case AUDIO_COMMAND_SET_PAN:
        m_pBuffer->SetPan(PanToDirectSound(command.fValue));
        break;
    case AUDIO_COMMAND_SET_FREQUENCY:
        // The factor is relative to the sound's own rate: 1.5 on a base of 44100 sets 66150.
        m_pBuffer->SetFrequency(FrequencyToDirectSound(command.fValue, m_uBaseFrequency));
        break;
    default:
        break;
    }
}

#include "platform/Safeguards.h"

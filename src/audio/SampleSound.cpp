// Whole-sample sounds, prepared on the command thread on their first command.
#include "audio/SampleSound.h"

#include "audio/DirectSoundDevice.h"
#include "audio/SampleCache.h"

using namespace platform;

// Plays a duplicate of a cached sample, so that each sound has its own position, volume, pan and
// frequency over shared audio data. Construction only stores the device and path. Prepare fetches
// the sample and duplicates its buffer when a play or setting command first needs them, and
// ReleaseBuffer gives both back.
CSampleSound::CSampleSound(CDirectSoundDevice* pDevice, std::string sPath)
    : m_pDevice(pDevice), m_sPath(std::move(sPath))
{
    m_bInitialised = true;
}

CSampleSound::~CSampleSound()
{
    ReleaseBuffer();
}

IAudioDevice* CSampleSound::GetDevice()
{
    return m_pDevice;
}

bool CSampleSound::Prepare()
{
    if (m_bFailed)
        return false;
    if (m_pBuffer != nullptr)
        return true;
    CSampleCache& cache = m_pDevice->GetSampleCache();
    m_pSample = cache.Get(m_sPath);
    if (m_pSample == nullptr)
    {
        m_bFailed = true;
        return false;
    }
    IDirectSoundBuffer* pDuplicate = nullptr;
    if (FAILED(m_pDevice->GetDirectSound()->DuplicateSoundBuffer(m_pSample->GetBuffer(), &pDuplicate)))
    {
        // Without this the cache entry would stay marked in use and could never be trimmed.
        cache.Release(m_pSample);
        m_pSample = nullptr;
        m_bFailed = true;
        return false;
    }
    m_uSize = m_pSample->GetSize();
    m_uBaseFrequency = m_pSample->GetSampleRate();
    ExchangeBuffer(pDuplicate);
    return true;
}

void CSampleSound::ReleaseBuffer()
{
    // The pointer is cleared under the lock before the release, so IsPlaying cannot query a buffer
    // that is already gone.
    if (IDirectSoundBuffer* pBuffer = ExchangeBuffer(nullptr))
        pBuffer->Release();
    if (m_pSample != nullptr)
    {
        m_pDevice->GetSampleCache().Release(m_pSample);
        m_pSample = nullptr;
    }
}

void CSampleSound::Execute(const SAudioCommand& command)
{
    ExecuteShared(command);
}

void CSampleSound::StartPlaying(bool bLoop, int32_t iStartMode)
{
    PlayBuffer(bLoop, iStartMode);
}

#include "platform/Safeguards.h"

// Loading samples and keeping them: a sample nobody plays stays at least four seconds and goes, oldest
// first, only while the cache is over its size.
#include "audio/SampleCache.h"

#include "audio/AudioDecoder.h"
#include "audio/Sound.h"

#include <algorithm>
#include <limits>

using namespace platform;

// Decodes whole files into DirectSound buffers and shares them under the CRC-32 of their path. Get
// finds or loads an entry, adds a reference for the caller and then trims; Release makes an entry
// idle once only the cache's reference is left. m_entries owns that one reference per sample, and
// m_idle lists the entries not in use, so the two have to change together under m_statsMutex. Trim
// is called from Get alone, so a Release by itself frees no cached memory.
CSample* CSampleLoader::LoadSample(const std::string& sPath, uint32_t uId)
{
    const std::unique_ptr<IAudioDecoder> decoder = OpenDecoder(sPath);
    if (!decoder)
        return nullptr;
    const SAudioFormat& format = decoder->GetFormat();
    // Computed in 64 bits, so an overlong file is caught by the DSBSIZE_MAX check instead of
    // wrapping to a small size.
    const uint64_t uBytes = uint64_t{format.BlockAlign()} * format.uFrames;
    if (format.BlockAlign() == 0 || format.BlockAlign() > 0xFFFF || format.uChannels > 0xFFFF ||
        uBytes == 0 || uBytes > DSBSIZE_MAX)
        return nullptr;

    WAVEFORMATEX wave = PcmWaveFormat(format);
    DSBUFFERDESC desc{};
    desc.dwSize = kDSBufferDescSize;
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GETCURRENTPOSITION2 | (m_bForceSoftware ? DSBCAPS_LOCSOFTWARE : 0);
    desc.dwBufferBytes = static_cast<DWORD>(uBytes);
    desc.lpwfxFormat = &wave;

    IDirectSoundBuffer* pBuffer = nullptr;
    if (FAILED(m_pDirectSound->CreateSoundBuffer(&desc, &pBuffer, nullptr)))
        return nullptr;
    void* pData = nullptr;
    DWORD uLocked = 0;
    void* pData2 = nullptr;
    DWORD uLocked2 = 0;
    if (FAILED(pBuffer->Lock(0, 0, &pData, &uLocked, &pData2, &uLocked2, DSBLOCK_ENTIREBUFFER)))
    {
        pBuffer->Release();
        return nullptr;
    }
    // The decoder writes one continuous run, so the first locked piece must span the whole buffer.
    // Unlock follows whether or not the read worked.
    const bool bRead = uLocked == uBytes && decoder->Read(pData, -1, -1);
    pBuffer->Unlock(pData, uLocked, pData2, uLocked2);
    if (!bRead)
    {
        pBuffer->Release();
        return nullptr;
    }
    return new CSample(pBuffer, static_cast<uint32_t>(uBytes), uId, format.uSampleRate);
}

CSampleCache::CSampleCache(ISampleLoader& loader) : m_loader(loader)
{
    m_clock.Init(20);
}

CSampleCache::~CSampleCache()
{
    std::lock_guard<std::mutex> lock(m_statsMutex);
    for (auto& [uId, entry] : m_entries)
        m_loader.ReleaseSample(entry.pSample);
    m_entries.clear();
    m_idle.clear();
}

CSample* CSampleCache::Get(const std::string& sPath)
{
    const uint32_t uId = StringCrc32(sPath);
    CSample* pSample = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_statsMutex);
        auto found = m_entries.find(uId);
        if (found == m_entries.end())
        {
            pSample = m_loader.LoadSample(sPath, uId);
            // The loader's single reference becomes the cache's own. The AddRef below is the
            // caller's, so a sample with one user has a count of 2.
            if (pSample != nullptr)
                m_entries[uId] = SEntry{pSample, true, 0};
        }
        else
        {
            SEntry& entry = found->second;
            if (!entry.bInUse)
            {
                // Trim takes its victims from m_idle, so an entry in use again must leave the
                // list.
                m_idle.remove(uId);
                entry.bInUse = true;
            }
            pSample = entry.pSample;
        }
        if (pSample != nullptr)
            pSample->AddRef();
    }
    // Trim locks the same non-recursive mutex, so it must run after the block above has released
    // it. The sample just fetched is marked in use and cannot be trimmed.
    Trim();
    return pSample;
}

void CSampleCache::Release(CSample* pSample)
{
    if (pSample == nullptr)
        return;
    std::lock_guard<std::mutex> lock(m_statsMutex);
    auto found = m_entries.find(pSample->GetId());
    // A sample the cache does not hold under this very pointer only loses the caller's reference.
    if (found == m_entries.end() || found->second.pSample != pSample)
    {
        pSample->Release();
        return;
    }
    // Above 1, someone besides the cache still holds the sample, so it stays in use.
    if (pSample->Release() > 1)
        return;
    found->second.bInUse = false;
    found->second.iReleaseMs = m_clock.GetTimeMs();
    m_idle.push_back(found->first);
}

void CSampleCache::Trim()
{
    std::lock_guard<std::mutex> lock(m_statsMutex);
    uint64_t uTotal = 0;
    for (const auto& [uId, entry] : m_entries)
        uTotal += entry.pSample->GetSize();
    const int32_t iNow = m_clock.GetTimeMs();
    while (uTotal > kTrimAboveBytes && !m_idle.empty())
    {
        const uint32_t uOldest = m_idle.front();
        auto found = m_entries.find(uOldest);
        // Entries behind the front were released later, so none of them can be old enough either.
        // One released at 10000 ms stays at 13999 and may go at 14000.
        if (iNow - found->second.iReleaseMs < kMinIdleMs)
            break;
        CSample* pSample = found->second.pSample;
        uTotal -= pSample->GetSize();
        m_entries.erase(found);
        m_idle.pop_front();
        m_loader.ReleaseSample(pSample);
    }
}

void CSampleCache::GetStats(uint32_t* pTotal, uint32_t* pInUse)
{
    std::lock_guard<std::mutex> lock(m_statsMutex);
    uint64_t uTotal = 0;
    uint64_t uInUse = 0;
    for (const auto& [uId, entry] : m_entries)
    {
        uTotal += entry.pSample->GetSize();
        if (entry.bInUse)
            uInUse += entry.pSample->GetSize();
    }
    // The sums are 64-bit; a total too large for the result is reported as UINT32_MAX rather than
    // wrapped.
    if (pTotal != nullptr)
        *pTotal = static_cast<uint32_t>(std::min<uint64_t>(uTotal, UINT32_MAX));
    if (pInUse != nullptr)
        *pInUse = static_cast<uint32_t>(std::min<uint64_t>(uInUse, UINT32_MAX));
}

#include "platform/Safeguards.h"

// Decoded sound files shared by every sound that plays them, kept a while after their last use.
#pragma once

#include "core/runtime/GameTimer.h"
#include "core/runtime/RefCounted.h"
#include "platform/dsound/DSound.h"

#include <cstdint>
#include <list>
#include <map>
#include <mutex>
#include <string>

/// One decoded file in a DirectSound buffer; the cache holds the first reference.
class CSample final : public CRefCounted
{
public:
    CSample(platform::IDirectSoundBuffer* pBuffer, uint32_t uSize, uint32_t uId, uint32_t uSampleRate)
        : m_pBuffer(pBuffer), m_uSize(uSize), m_uId(uId), m_uSampleRate(uSampleRate)
    {
    }
    ~CSample() override
    {
        if (m_pBuffer != nullptr)
            m_pBuffer->Release();
    }
    platform::IDirectSoundBuffer* GetBuffer() const { return m_pBuffer; }
    uint32_t GetSize() const { return m_uSize; }
    uint32_t GetId() const { return m_uId; }
    uint32_t GetSampleRate() const { return m_uSampleRate; }

private:
    platform::IDirectSoundBuffer* m_pBuffer;
    uint32_t m_uSize;
    uint32_t m_uId;
    uint32_t m_uSampleRate;
};

class ISampleLoader
{
public:
    virtual ~ISampleLoader() = default;
    /// A new sample with one reference, or null.
    virtual CSample* LoadSample(const std::string& sPath, uint32_t uId) = 0;
    /// Drops one reference.
    virtual void ReleaseSample(CSample* pSample) = 0;
};

/// Loads whole files into buffers of one DirectSound object.
class CSampleLoader final : public ISampleLoader
{
public:
    CSampleLoader(platform::IDirectSound8* pDirectSound, bool bForceSoftware)
        : m_pDirectSound(pDirectSound), m_bForceSoftware(bForceSoftware)
    {
    }
    CSample* LoadSample(const std::string& sPath, uint32_t uId) override;
    void ReleaseSample(CSample* pSample) override { pSample->Release(); }

private:
    platform::IDirectSound8* m_pDirectSound;
    bool m_bForceSoftware;
};

class CSampleCache
{
public:
    static constexpr uint64_t kTrimAboveBytes = 35000000;
    static constexpr int32_t kMinIdleMs = 4000;

    explicit CSampleCache(ISampleLoader& loader);
    /// Hands every sample back to the loader.
    ~CSampleCache();
    CSampleCache(const CSampleCache&) = delete;
    CSampleCache& operator=(const CSampleCache&) = delete;

    /// The file's sample with a reference for the caller, loading it when needed; null when it cannot load.
    CSample* Get(const std::string& sPath);
    /// Drops the caller's reference; a sample only the cache holds becomes idle.
    void Release(CSample* pSample);
    /// Bytes of all samples and of those in use; safe from any thread.
    void GetStats(uint32_t* pTotal, uint32_t* pInUse);

private:
    struct SEntry
    {
        CSample* pSample = nullptr;
        bool bInUse = false;
        int32_t iReleaseMs = 0;
    };

    void Trim();

    ISampleLoader& m_loader;
    std::map<uint32_t, SEntry> m_entries;
    std::list<uint32_t> m_idle; ///< oldest release first
    CGameTimer m_clock;
    std::mutex m_statsMutex; ///< the entries, against GetStats from another thread
};

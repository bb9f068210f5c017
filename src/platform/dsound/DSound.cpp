// DirectSound objects and sound buffers over the mixer; each buffer's playing state lives in the mixer.
#include "platform/dsound/DSound.h"

#include "platform/Log.h"
#include "platform/dsound/Mixer.h"
#include "platform/dsound/OutputBackend.h"
#include "platform/system/Headless.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <set>

namespace platform
{
namespace
{
// Implements DirectSound devices and buffers on top of a mixer. Creating a device makes one CMixer
// and opens an output backend that draws on it; the device then passes that mixer to the buffers
// it creates. A secondary buffer registers its voice with the mixer, and calls that read or change
// the playing state take the mixer's mutex. Sound data is shared between a buffer and its
// duplicates, while position, volume, pan and frequency belong to each voice. A cooperative level
// must be set before buffers can be created.
constexpr DWORD kBufferFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_STATIC | DSBCAPS_LOCHARDWARE |
                               DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                               DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPOSITIONNOTIFY | DSBCAPS_GETCURRENTPOSITION2;

// The block size must agree with channels and sample width: 16-bit stereo needs 2 * 16 / 8 = 4.
// Passing this test therefore leaves nBlockAlign at 1, 2 or 4, which the later divisions by it
// depend on.
bool IsUsableFormat(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8 &&
           format.nSamplesPerSec >= DSBFREQUENCY_MIN && format.nSamplesPerSec <= DSBFREQUENCY_MAX;
}

// One object and one reference count serve both interfaces. A null m_voice.pcm marks the primary
// buffer, so methods that need sound data test IsSecondary first.
class CSoundBuffer final : public IDirectSoundBuffer, public IDirectSoundNotify
{
public:
    /// A secondary buffer over sound data (shared with duplicates), or the primary buffer (no data).
    CSoundBuffer(std::shared_ptr<CMixer> mixer, std::shared_ptr<SPcmData> pcm, DWORD flags)
        : m_mixer(std::move(mixer)), m_uFlags(flags)
    {
        m_voice.pcm = std::move(pcm);
        if (m_voice.pcm)
        {
            m_voice.uFrequency = m_voice.pcm->format.nSamplesPerSec;
            // The mixer keeps the address of m_voice, so the object must stay in place while
            // registered, and its list of voices changes only under the mutex.
            std::lock_guard<std::mutex> lock(m_mixer->Mutex());
            m_mixer->AddVoice(&m_voice);
        }
    }
    ~CSoundBuffer()
    {
        if (m_voice.pcm)
        {
            // The voice must leave the mixer before its memory goes, or the mixer would be left
            // with a dangling pointer.
            std::lock_guard<std::mutex> lock(m_mixer->Mutex());
            m_mixer->RemoveVoice(&m_voice);
        }
    }

    DWORD AddRef() override { return ++m_uRefs; }
    DWORD Release() override
    {
        // The count is kept in a local because m_uRefs no longer exists after the delete.
        const DWORD uRefs = --m_uRefs;
        if (uRefs == 0)
            delete this;
        return uRefs;
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr)
            return DSERR_INVALIDPARAM;
        *object = nullptr;
        // The notification interface is given only to buffers created with
        // DSBCAPS_CTRLPOSITIONNOTIFY. On refusal the caller's pointer has already been set to
        // null.
        if (!(iid == IID_IDirectSoundNotify) || (m_uFlags & DSBCAPS_CTRLPOSITIONNOTIFY) == 0)
            return DSERR_NOINTERFACE;
        // The returned pointer counts as a new reference. The cast matters because the two base
        // interfaces sit at different addresses within the object.
        AddRef();
        *object = static_cast<IDirectSoundNotify*>(this);
        return DS_OK;
    }

    HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override
    {
        if (!IsSecondary() || (count > 0 && positions == nullptr))
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        if (m_voice.bPlaying)
            return DSERR_INVALIDCALL;
        const SPcmData& pcm = *m_voice.pcm;
        // The new list is built aside, so one bad entry leaves the previous notifications in
        // place. A count of 0 clears them.
        std::vector<SMixNotify> notifies;
        for (DWORD i = 0; i < count; ++i)
        {
            if (positions[i].dwOffset >= pcm.bytes.size() || positions[i].hEventNotify == nullptr)
                return DSERR_INVALIDPARAM;
            // Rounds up to the first frame starting at or after the offset: with 4-byte frames,
            // offset 5 gives (5 + 3) / 4 = 2.
            const uint32_t uFrame =
                (positions[i].dwOffset + pcm.format.nBlockAlign - 1) / pcm.format.nBlockAlign;
            // An offset inside the last frame rounds up to the end and wraps to the start: with 10
            // frames of 4 bytes, offset 38 gives 10, stored as 0.
            notifies.push_back({uFrame % pcm.uFrames, positions[i].hEventNotify});
        }
        m_voice.notifies = std::move(notifies);
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override
    {
        if (!IsSecondary())
            return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        // The upper 32 bits of uPosition are the whole frame and the lower 32 its fraction. At
        // frame 100 with 4-byte frames the cursor is 400 bytes. Both cursors get this same value,
        // and either pointer may be null.
        const DWORD uPlay = static_cast<DWORD>(m_voice.uPosition >> 32) * m_voice.pcm->format.nBlockAlign;
        if (playCursor != nullptr)
            *playCursor = uPlay;
        if (writeCursor != nullptr)
            *writeCursor = uPlay;
        return DS_OK;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override
    {
        if (!IsSecondary())
            return DSERR_INVALIDCALL;
        // A null format asks only for the size, which is reported through sizeWritten.
        if (format != nullptr)
        {
            if (sizeAllocated < sizeof(WAVEFORMATEX))
                return DSERR_INVALIDPARAM;
            *format = m_voice.pcm->format;
        }
        if (sizeWritten != nullptr)
            *sizeWritten = sizeof(WAVEFORMATEX);
        return DS_OK;
    }

    HRESULT GetVolume(int32_t* volume) override
    {
        if (volume == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        *volume = m_voice.iVolume;
        return DS_OK;
    }

    HRESULT GetPan(int32_t* pan) override
    {
        if (pan == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        *pan = m_voice.iPan;
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override
    {
        if (frequency == nullptr || !IsSecondary())
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        *frequency = m_voice.uFrequency;
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override
    {
        if (status == nullptr)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        *status = 0;
        // Stop leaves bLooping as it was, so the looping bit is reported only together with the
        // playing bit.
        if (m_voice.bPlaying)
            *status = DSBSTATUS_PLAYING | (m_voice.bLooping ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    HRESULT Lock(DWORD offset, DWORD bytes, void** audio1, DWORD* bytes1, void** audio2, DWORD* bytes2,
                 DWORD flags) override
    {
        if (!IsSecondary() || audio1 == nullptr || bytes1 == nullptr)
            return DSERR_INVALIDPARAM;
        SPcmData& pcm = *m_voice.pcm;
        const DWORD uSize = static_cast<DWORD>(pcm.bytes.size());
        // The write cursor replaces the caller's offset. GetCurrentPosition takes the mutex
        // itself, so it must not be held here.
        if ((flags & DSBLOCK_FROMWRITECURSOR) != 0)
            GetCurrentPosition(nullptr, &offset);
        // Tested after the write cursor flag, so with both set the range is the whole buffer from
        // offset 0 and does not wrap.
        if ((flags & DSBLOCK_ENTIREBUFFER) != 0)
        {
            offset = 0;
            bytes = uSize;
        }
        if (offset >= uSize || bytes == 0 || bytes > uSize)
            return DSERR_INVALIDPARAM;
        // A range running past the end continues at the start: 300 bytes from offset 800 of a
        // 1000-byte buffer give 200 bytes there and 100 from the beginning.
        const DWORD uFirst = std::min(bytes, uSize - offset);
        // A wrapped range needs the second pair of pointers; without it the call fails rather than
        // locking less than was asked.
        if (bytes > uFirst && (audio2 == nullptr || bytes2 == nullptr))
            return DSERR_INVALIDPARAM;
        // The data never moves, so the locked ranges point straight into it.
        *audio1 = pcm.bytes.data() + offset;
        *bytes1 = uFirst;
        if (audio2 != nullptr && bytes2 != nullptr)
        {
            *audio2 = bytes > uFirst ? pcm.bytes.data() : nullptr;
            *bytes2 = bytes - uFirst;
        }
        return DS_OK;
    }

    // The caller has written straight into the buffer, so there is nothing to copy back and only
    // the ranges are checked.
    HRESULT Unlock(void* audio1, DWORD bytes1, void* audio2, DWORD bytes2) override
    {
        if (!IsSecondary())
            return DSERR_INVALIDPARAM;
        const auto inside = [this](const void* pStart, DWORD uBytes)
        {
            const uint8_t* pBegin = m_voice.pcm->bytes.data();
            const uint8_t* p = static_cast<const uint8_t*>(pStart);
            // The length is tested first so that the subtraction cannot go below zero. In a
            // 1000-byte buffer, 200 bytes from offset 900 fail because 900 is above 800.
            return p >= pBegin && uBytes <= m_voice.pcm->bytes.size() &&
                   static_cast<size_t>(p - pBegin) <= m_voice.pcm->bytes.size() - uBytes;
        };
        if (audio1 == nullptr || !inside(audio1, bytes1) || (audio2 != nullptr && !inside(audio2, bytes2)))
            return DSERR_INVALIDPARAM;
        return DS_OK;
    }

    // The first two arguments are ignored; only the looping flag has an effect.
    HRESULT Play(DWORD, DWORD, DWORD flags) override
    {
        if (!IsSecondary())
            return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        CMixer::StartVoice(m_voice, (flags & DSBPLAY_LOOPING) != 0);
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override
    {
        if (!IsSecondary())
            return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        if (position >= m_voice.pcm->bytes.size())
            return DSERR_INVALIDPARAM;
        // Rounds down to a whole frame and clears the fraction: byte 403 with 4-byte frames
        // becomes frame 100. Widening to 64 bits must come before the shift, as shifting a 32-bit
        // value by 32 is undefined.
        m_voice.uPosition = uint64_t{position / m_voice.pcm->format.nBlockAlign} << 32;
        return DS_OK;
    }

    HRESULT SetVolume(int32_t volume) override
    {
        if ((m_uFlags & DSBCAPS_CTRLVOLUME) == 0)
            return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        m_voice.iVolume = volume;
        // The gains are brought up to date under the same lock as the volume, so the mixer does
        // not see one without the other. SetPan does likewise.
        CMixer::UpdateGains(m_voice);
        return DS_OK;
    }

    HRESULT SetPan(int32_t pan) override
    {
        // Pan and frequency need a secondary buffer as well as their control flag, whereas volume
        // needs only the flag.
        if ((m_uFlags & DSBCAPS_CTRLPAN) == 0 || !IsSecondary())
            return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        m_voice.iPan = pan;
        CMixer::UpdateGains(m_voice);
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override
    {
        if ((m_uFlags & DSBCAPS_CTRLFREQUENCY) == 0 || !IsSecondary())
            return DSERR_CONTROLUNAVAIL;
        // The special value is replaced before the range check, which would otherwise refuse it as
        // below the minimum.
        if (frequency == DSBFREQUENCY_ORIGINAL)
            frequency = m_voice.pcm->format.nSamplesPerSec;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        m_voice.uFrequency = frequency;
        return DS_OK;
    }

    HRESULT Stop() override
    {
        if (!IsSecondary())
            return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        // Only the playing flag changes; uPosition stays where it was.
        m_voice.bPlaying = false;
        return DS_OK;
    }

    /// A new buffer over the same data with this one's flags, volume, pan and frequency, stopped at 0.
    CSoundBuffer* Duplicate()
    {
        // The constructor locks the mixer's mutex, and std::mutex is not recursive, so the lock
        // below may be taken only after construction.
        auto* pCopy = new (std::nothrow) CSoundBuffer(m_mixer, m_voice.pcm, m_uFlags);
        if (pCopy == nullptr)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mixer->Mutex());
        // Notification positions are not carried over. The gains are recomputed from the copied
        // volume and pan.
        pCopy->m_voice.iVolume = m_voice.iVolume;
        pCopy->m_voice.iPan = m_voice.iPan;
        pCopy->m_voice.uFrequency = m_voice.uFrequency;
        CMixer::UpdateGains(pCopy->m_voice);
        return pCopy;
    }

    bool IsSecondary() const { return m_voice.pcm != nullptr; }
    // Used for identity only, to tell whether a buffer belongs to a given device.
    const CMixer* Mixer() const { return m_mixer.get(); }

private:
    // Shared ownership lets a buffer outlive its device, since its destructor still needs the
    // mixer.
    std::shared_ptr<CMixer> m_mixer;
    DWORD m_uFlags;
    std::atomic<DWORD> m_uRefs{1};
    SMixVoice m_voice;
};

class CDirectSound final : public IDirectSound8
{
public:
    CDirectSound(std::shared_ptr<CMixer> mixer, std::unique_ptr<IOutputBackend> output)
        : m_mixer(std::move(mixer)), m_output(std::move(output))
    {
    }

    DWORD AddRef() override { return ++m_uRefs; }
    DWORD Release() override
    {
        const DWORD uRefs = --m_uRefs;
        if (uRefs == 0)
            delete this;
        return uRefs;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override
    {
        if (buffer == nullptr)
            return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        // Two descriptor sizes are accepted, and a flag outside kBufferFlags fails the call. The
        // caller's pointer is already null at this point, so failures do not leave a stale one.
        if (desc == nullptr || outer != nullptr ||
            (desc->dwSize != kDSBufferDescSize && desc->dwSize != sizeof(DSBUFFERDESC)) ||
            (desc->dwFlags & ~kBufferFlags) != 0)
            return DSERR_INVALIDPARAM;
        // The level is 0 until SetCooperativeLevel succeeds.
        if (m_uLevel == 0)
            return DSERR_INVALIDCALL;
        if ((desc->dwFlags & DSBCAPS_PRIMARYBUFFER) != 0)
        {
            // The primary buffer has no data of its own, so a size or format given for it is an
            // error.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr)
                return DSERR_INVALIDPARAM;
            *buffer = new (std::nothrow) CSoundBuffer(m_mixer, nullptr, desc->dwFlags);
            return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
        }
        if (desc->lpwfxFormat == nullptr || desc->dwBufferBytes < DSBSIZE_MIN ||
            desc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if (!IsUsableFormat(*desc->lpwfxFormat))
            return DSERR_BADFORMAT;
        auto pcm = std::make_shared<SPcmData>();
        pcm->format = *desc->lpwfxFormat;
        // The format is normalised: extra bytes are dropped and the byte rate is computed instead
        // of copied, for example 44100 * 4 = 176400 for 16-bit stereo.
        pcm->format.cbSize = 0;
        pcm->format.nAvgBytesPerSec = pcm->format.nSamplesPerSec * pcm->format.nBlockAlign;
        // Whole frames only; a fresh buffer holds silence.
        pcm->uFrames = desc->dwBufferBytes / pcm->format.nBlockAlign;
        if (pcm->uFrames == 0)
            return DSERR_INVALIDPARAM;
        // A trailing partial frame is cut: 1003 bytes in 4-byte frames give 250 frames and 1000
        // bytes, the size Lock and SetCurrentPosition then check against. 8-bit samples are
        // unsigned, so their silence is 0x80, the middle of the range.
        pcm->bytes.assign(size_t{pcm->uFrames} * pcm->format.nBlockAlign,
                          pcm->format.wBitsPerSample == 8 ? 0x80 : 0x00);
        *buffer = new (std::nothrow) CSoundBuffer(m_mixer, std::move(pcm), desc->dwFlags);
        return *buffer != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
    }

    HRESULT GetCaps(DSCAPS* caps) override
    {
        if (caps == nullptr || caps->dwSize != kDSCapsSize)
            return DSERR_INVALIDPARAM;
        // Clearing first makes every field not set below read as zero, which is why dwSize is
        // written again.
        std::memset(caps, 0, sizeof(*caps));
        caps->dwSize = kDSCapsSize;
        caps->dwFlags = DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY16BIT | DSCAPS_EMULDRIVER |
                        DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO | DSCAPS_SECONDARY8BIT |
                        DSCAPS_SECONDARY16BIT;
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override
    {
        if (duplicate == nullptr)
            return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // The cast gives null both for a null pointer and for another implementation's buffer. The
        // mixer must match too, because the copy joins the mixer of its original.
        auto* pOriginal = dynamic_cast<CSoundBuffer*>(original);
        if (pOriginal == nullptr || !pOriginal->IsSecondary() || pOriginal->Mixer() != m_mixer.get())
            return DSERR_INVALIDPARAM;
        *duplicate = pOriginal->Duplicate();
        return *duplicate != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override
    {
        // Levels above DSSCL_PRIORITY are refused, and the window is ignored. A failed call keeps
        // the earlier level.
        if (level < DSSCL_NORMAL || level > DSSCL_PRIORITY)
            return DSERR_INVALIDPARAM;
        m_uLevel = level;
        return DS_OK;
    }

private:
    // Members are destroyed in reverse order, so m_mixer must stay declared before m_output for
    // the output to go first.
    std::shared_ptr<CMixer> m_mixer;
    std::unique_ptr<IOutputBackend> m_output; ///< stops pulling the mix before the mixer may go
    std::atomic<DWORD> m_uRefs{1};
    DWORD m_uLevel = 0;
};
} // namespace

void LogOutputLine(const std::string& line)
{
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard<std::mutex> lock(mutex);
    // The set remembers lines for the whole run, so a repeated line is logged once. The lock also
    // covers the logging call.
    if (logged.insert(line).second)
        LogLine(line);
}

const SOutputBackendEntry& ActiveOutputBackend()
{
    // Enumeration and creation both come through here, so device GUIDs are reported and opened by
    // the same backend while the headless setting stays the same.
    return IsHeadless() ? HeadlessOutputBackend() : SdlOutputBackend();
}

HRESULT DirectSoundEnumerateA(LPDSENUMCALLBACKA callback, void* context)
{
    if (callback == nullptr)
        return DSERR_INVALIDPARAM;
    // The default device comes first, with a null GUID. A callback returning 0 ends the
    // enumeration, which still counts as success.
    if (callback(nullptr, "Primary Sound Driver", "", context) == 0)
        return DS_OK;
    std::vector<SOutputDevice> devices;
    ActiveOutputBackend().enumerate(devices);
    for (SOutputDevice& device : devices)
    {
        // The GUID and texts point into the local list, so a callback must copy what it wants to
        // keep.
        if (callback(&device.guid, device.sDescription.c_str(), device.sModule.c_str(), context) == 0)
            break;
    }
    return DS_OK;
}

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** ds, void* outer)
{
    if (ds == nullptr || outer != nullptr)
        return DSERR_INVALIDPARAM;
    *ds = nullptr;
    auto mixer = std::make_shared<CMixer>();
    // The backend gets the mixer before the device object exists; if it cannot open, the caller's
    // pointer stays null.
    std::unique_ptr<IOutputBackend> output = ActiveOutputBackend().open(device, mixer);
    if (!output)
        return DSERR_NODRIVER;
    *ds = new (std::nothrow) CDirectSound(std::move(mixer), std::move(output));
    return *ds != nullptr ? DS_OK : DSERR_OUTOFMEMORY;
}

HRESULT DirectSoundCreate(const GUID* device, IDirectSound** ds, void* outer)
{
    // Both entry points create the same object; passing `ds` on unchanged works because the two
    // interface names denote one type here.
    return DirectSoundCreate8(device, ds, outer);
}
} // namespace platform

#include "platform/Safeguards.h"

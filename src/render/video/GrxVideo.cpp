// Video textures: opening through the data tree, the video's own clock, the frames due and their copy into a
// locked texture surface.
#include "render/video/GrxVideo.h"

#include "app/SoundHooks.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "platform/Clock.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxResources.h"

#include <cmath>
#include <memory>

#include "platform/Safeguards.h"

using namespace platform;

namespace
{
// Plays a Bink video into a texture surface. Open sets the library's sound, track and rate
// choices, opens the handle and starts the clock; each Update then asks FramesDue how many frames
// the elapsed time calls for and steps through them with Decode and BinkNextFrame. Close gives the
// handle up and can be repeated. The flag kept here is shared by all videos, so the sound system
// and the file opener are installed at the first open and again only after ResetGrxVideoSystem.
bool& SoundSystemOpened()
{
    static bool s_bOpened = false;
    return s_bOpened;
}

/// A stream of the file system (a disk file or a pack entry) as the decoder reads it.
class CStreamVideoSource final : public IVideoSource
{
public:
    explicit CStreamVideoSource(CStream* pStream) : m_pStream(pStream) {}
    // The source owns the stream it was given, which is why it cannot be copied: two copies would
    // release it twice.
    ~CStreamVideoSource() override { StreamRelease(m_pStream); }
    CStreamVideoSource(const CStreamVideoSource&) = delete;
    CStreamVideoSource& operator=(const CStreamVideoSource&) = delete;

    int32_t Read(void* buffer, int32_t count) override { return m_pStream->Read(buffer, count); }
    bool Seek(uint64_t position) override
    {
        // The stream seeks by a signed 32-bit offset, so a position above 2147483647 is refused
        // before the cast could make it negative.
        return position <= INT32_MAX && m_pStream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(position));
    }
    uint64_t Size() override { return m_pStream->Size(); }

private:
    CStream* m_pStream;
};

std::unique_ptr<IVideoSource> OpenThroughFileSystem(const char* pszName)
{
    CStream* pStream = FileOpen(pszName, FILE_MODE_READ);
    if (pStream == nullptr)
        return nullptr;
    return std::make_unique<CStreamVideoSource>(pStream);
}
} // namespace

uint32_t VideoCopyFormat(uint32_t uSurfaceFormat)
{
    // The answer decides how many bytes per pixel the copy writes into the locked surface. Formats
    // without a case, such as X8R8G8B8, are copied as 32-bit pixels.
    switch (uSurfaceFormat)
    {
    case D3DFMT_R8G8B8:
        return BINKSURFACE24;
    case D3DFMT_R5G6B5:
        return BINKSURFACE565;
    case D3DFMT_X1R5G5B5:
        return BINKSURFACE555;
    default:
        return BINKSURFACE32;
    }
}

void ResetGrxVideoSystem()
{
    SoundSystemOpened() = false;
    ResetVideoSystem();
}

CGrxVideo::~CGrxVideo()
{
    Close();
}

bool CGrxVideo::Open(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate, const uint32_t* pTracks,
                     uint32_t uTrackCount)
{
    // A second open would otherwise lose the first handle.
    Close();
    // Stored before the rest because SetVolume, called further down, reads the no-sound flag from
    // the member.
    m_uFlags = uFlags;
    if (!SoundSystemOpened())
    {
        BinkSetSoundSystem(&BinkOpenDirectSound, 0);
        SetVideoOpener(&OpenThroughFileSystem);
        SoundSystemOpened() = true;
    }
    // Tracks and frame rate are set before BinkOpen, which takes them up through the open flags
    // built below.
    if ((uFlags & kGrxVideoNoSound) != 0)
        BinkSetSoundTrack(0, nullptr);
    else
    {
        if (pTracks != nullptr)
        {
            // The ids are copied because SetVolume walks the same list long after the caller's
            // array may be gone.
            m_vTracks.assign(pTracks, pTracks + uTrackCount);
            m_uTrackCount = uTrackCount;
        }
        else
        {
            // The count follows the list: a count left from an earlier open would read past it.
            m_vTracks.assign(1, 0);
            m_uTrackCount = 1;
        }
        BinkSetSoundTrack(m_uTrackCount, m_vTracks.data());
    }
    if ((uFlags & kGrxVideoFixedRate) != 0)
        BinkSetFrameRate(uFrameRate, 1);

    const uint32_t uOpenFlags = BINK_OPEN_STANDARD | BINK_OPEN_SOUND_TRACK |
                                ((uFlags & kGrxVideoFixedRate) != 0 ? BINK_OPEN_FRAME_RATE : 0);
    m_hBink = pszFile != nullptr ? BinkOpen(pszFile, uOpenFlags) : nullptr;
    if (m_hBink != nullptr)
    {
        m_bOpened = true;
        // The rate is the fraction FrameRate / FrameRateDiv, so this is milliseconds per frame:
        // 30000 over 1001 gives 1001 * 1000 / 30000, about 33.37.
        m_fFrameTime =
            static_cast<float>(m_hBink->FrameRateDiv) * 1000.0f / static_cast<float>(m_hBink->FrameRate);
        if ((uFlags & kGrxVideoNoSound) == 0)
            SetVolume(GetVideoSoundVolume());
        // Zero differs from the frame a fresh handle stands on, so the first Update decodes a
        // picture even when no time has passed.
        m_uCurrentFrame = 0;
        m_uLastTime = TimeGetTime();
        m_bPlaying = true;
    }
    return m_bOpened;
}

void CGrxVideo::Close()
{
    if (m_hBink != nullptr)
    {
        BinkSetSoundOnOff(m_hBink, 0);
        BinkClose(m_hBink);
        m_hBink = nullptr;
    }
    m_vTracks.clear();
    m_bOpened = false;
    m_bPlaying = false;
}

int32_t CGrxVideo::GetDimension(uint32_t uWhich) const
{
    if (m_hBink == nullptr)
        return -1;
    if (uWhich == 0)
        return static_cast<int32_t>(m_hBink->Height);
    if (uWhich == 1)
        return static_cast<int32_t>(m_hBink->Width);
    return -1;
}

void CGrxVideo::SetVolume(int32_t iPercent)
{
    if ((m_uFlags & kGrxVideoNoSound) != 0 || m_vTracks.empty() || m_hBink == nullptr)
        return;
    // Scales percent to 0 to 65535 and drops the fraction: 50 gives 32767.
    const auto iVolume = static_cast<int32_t>(static_cast<float>(iPercent) * 65535.0f * 0.01f);
    for (uint32_t uTrack : m_vTracks)
        BinkSetVolume(m_hBink, uTrack, iVolume);
}

void CGrxVideo::Play(bool bOn)
{
    if (m_hBink == nullptr)
        return;
    const bool bSound = (m_uFlags & kGrxVideoNoSound) == 0;
    if (bOn)
    {
        if (bSound)
            BinkSetSoundOnOff(m_hBink, 1);
        m_bPlaying = true;
        if (bSound)
            SetVolume(GetVideoSoundVolume());
    }
    else
    {
        BinkSetSoundOnOff(m_hBink, 0);
        BinkGoto(m_hBink, 1, BINKGOTOQUICKSOUND);
        // One less than the handle's frame makes the two differ, so the next Update decodes the
        // first frame again.
        m_uCurrentFrame = m_hBink->FrameNum - 1;
        m_bPlaying = false;
        // The next Update restarts the clock at its own time, so the time spent stopped is not
        // counted as frames due.
        m_uLastTime = kGrxVideoNotStarted;
    }
}

uint32_t CGrxVideo::FramesDue(uint32_t uNow)
{
    const uint32_t uFrames = m_hBink->Frames;
    uint32_t uDue = 0;
    // A skip leaves the clock alone and takes all that remains: at frame 40 of 100 it is 60.
    if (m_bSkipToEnd)
        uDue = uFrames - m_uCurrentFrame;
    else
    {
        const float fBefore = m_fFrameClock;
        // The unsigned difference stays right when the millisecond timer wraps round to zero.
        m_fFrameClock += static_cast<float>(uNow - m_uLastTime) / m_fFrameTime;
        m_uLastTime = uNow;
        // Counts the whole numbers the clock has passed, keeping the fraction for later. At 40 ms
        // a frame, 100 ms moves the clock from 1.0 to 3.5 and floor(3.5 - 1) gives 2; 20 ms more
        // reaches 4.0 and floor(4.0 - 3) gives 1.
        const float fCrossed = std::floor(m_fFrameClock - std::floor(fBefore));
        uDue = fCrossed > 0.0f ? static_cast<uint32_t>(std::fmin(fCrossed, 4294967295.0f)) : 0;
    }
    // A looping video drops whole rounds, so 250 due of 100 frames become 50. Otherwise the count
    // is cut at the end: at frame 95 of 100, 10 due become 5. The sum is taken in 64 bits so that
    // it cannot wrap.
    if ((m_uFlags & kGrxVideoLoop) != 0)
    {
        if (uDue > uFrames)
            uDue %= uFrames;
    }
    else if (m_uCurrentFrame + static_cast<uint64_t>(uDue) > uFrames)
        uDue = uFrames - m_uCurrentFrame;
    return uDue;
}

void CGrxVideo::Update(CGrxSurface* pSurface)
{
    if (m_hBink == nullptr)
        return;
    const bool bLoop = (m_uFlags & kGrxVideoLoop) != 0;
    if (m_uCurrentFrame == m_hBink->Frames && !bLoop)
        return;
    const uint32_t uNow = TimeGetTime();
    if (m_uLastTime == kGrxVideoNotStarted)
        m_uLastTime = uNow;

    // The frames due are counted once: a skip to the end counts every remaining frame already, and counting
    // them again on every pass would never end for a looping video.
    uint32_t uDue = FramesDue(uNow);
    for (;;)
    {
        // The frame the handle stands on is decoded only if that has not been done yet. With 2 due
        // on a fresh video, frames 1, 2 and 3 are decoded in three passes, the last of which
        // leaves at the zero count.
        if (m_uCurrentFrame != m_hBink->FrameNum)
            Decode(pSurface);
        if (uDue == 0)
            break;
        // A skip before the first decode counts from 0, one more than the steps left once frame 1
        // is decoded. The last pass then finds the video at its end and must not advance it.
        const bool bEnded = m_uCurrentFrame == m_hBink->Frames;
        if (!bEnded || bLoop)
            BinkNextFrame(m_hBink);
        --uDue;
    }
}

void CGrxVideo::Decode(CGrxSurface* pSurface)
{
    // Decompression comes before the surface checks because later frames build on earlier ones. A
    // missing surface or a failed lock therefore loses only the copy, and the frame still counts
    // as decoded.
    BinkDoFrame(m_hBink);
    m_uCurrentFrame = m_hBink->FrameNum;
    if (pSurface == nullptr)
        return;
    SGrxSurfaceDesc desc{};
    if (!pSurface->GetDesc(&desc))
        return;
    // Direct3D 9 accepts the discard flag only for dynamic resources, so other surfaces are locked
    // without flags.
    D3DLOCKED_RECT locked{};
    if (!pSurface->LockRect(nullptr, &locked,
                            (desc.uUsage & D3DUSAGE_DYNAMIC) != 0 ? uint32_t{D3DLOCK_DISCARD} : 0u))
        return;
    // Never more rows than the surface has, whatever the video's height.
    const uint32_t uRows = desc.uHeight < m_hBink->Height ? desc.uHeight : m_hBink->Height;
    BinkCopyToBuffer(m_hBink, locked.pBits, locked.Pitch, uRows, 0, 0, VideoCopyFormat(desc.uFormat));
    pSurface->UnlockRect();
}

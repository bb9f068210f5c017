// CGrxVideo: one open video played into a texture surface on its own clock, frame by frame as frames fall
// due.
#pragma once

#include "platform/video/Bink.h"

#include <cstdint>
#include <vector>

class CGrxSurface;

// Video flags.
inline constexpr uint8_t kGrxVideoLoop = 0x01;
inline constexpr uint8_t kGrxVideoNoSound = 0x02;
inline constexpr uint8_t kGrxVideoFixedRate = 0x04; ///< play at the frame rate given to Open

/// The last-time value of a video whose clock has not started.
inline constexpr uint32_t kGrxVideoNotStarted = 0xFFFFFFFFu;

class CGrxVideo final
{
public:
    CGrxVideo() = default;
    ~CGrxVideo();
    CGrxVideo(const CGrxVideo&) = delete;
    CGrxVideo& operator=(const CGrxVideo&) = delete;

    /// Opens a video file of the data tree (disk folders or packs) and starts playing it; false if it cannot
    /// be opened. Without track ids the video plays its first sound track.
    bool Open(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate, const uint32_t* pTracks = nullptr,
              uint32_t uTrackCount = 0);
    void Close();
    /// 0: the height, 1: the width, in pixels; -1 for another value or without a video.
    int32_t GetDimension(uint32_t uWhich) const;
    /// Percent of full volume, for every sound track.
    void SetVolume(int32_t iPercent);
    /// On: plays from where it stands, with sound unless it has none. Off: stops, silent, back at frame 1.
    void Play(bool bOn);
    /// At the next update, every remaining frame is run out and the last one stays.
    void SetSkipToEnd() { m_bSkipToEnd = true; }
    /// Decodes the frames that fell due into the surface (none: decoded but not shown).
    void Update(CGrxSurface* pSurface);

    bool IsOpened() const { return m_bOpened; }
    bool IsPlaying() const { return m_bPlaying; }
    uint32_t GetCurrentFrame() const { return m_uCurrentFrame; }
    /// The frame count of the open video, 0 without one.
    uint32_t GetFrameCount() const { return m_hBink != nullptr ? m_hBink->Frames : 0; }
    float GetFrameTime() const { return m_fFrameTime; }
    platform::HBINK GetHandle() const { return m_hBink; }

private:
    uint32_t FramesDue(uint32_t uNow);
    void Decode(CGrxSurface* pSurface);

    bool m_bOpened = false;
    uint32_t m_uLastTime = kGrxVideoNotStarted;
    float m_fFrameTime = 0.0f;
    platform::HBINK m_hBink = nullptr;
    uint8_t m_uFlags = 0;
    bool m_bPlaying = false;
    bool m_bSkipToEnd = false;
    uint32_t m_uCurrentFrame = 0;
    float m_fFrameClock = 1.0f;
    std::vector<uint32_t> m_vTracks;
    uint32_t m_uTrackCount = 1;
};

/// Copy format of the video library for a surface's Direct3D format.
uint32_t VideoCopyFormat(uint32_t uSurfaceFormat);
/// Forgets that the video sound system was opened (tests).
void ResetGrxVideoSystem();

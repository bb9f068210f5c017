// The video stand-in: the video library's calls, names and values that the renderer's video textures use,
// decoding with FFmpeg (loaded when the first video opens) and playing sound tracks through the DirectSound
// stand-in.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{
class IDirectSound8;
struct SBinkDecoder;

/// An open video. The fields are the ones the game reads; frames are numbered from 1.
struct BINK
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t Frames = 0;    ///< frames the file holds (counted at open, whatever its header claims)
    uint32_t FrameNum = 1;  ///< the frame the video is positioned on
    uint32_t FrameRate = 0; ///< frames per FrameRateDiv seconds
    uint32_t FrameRateDiv = 1;
    SBinkDecoder* pDecoder = nullptr; ///< the backend's state
};
using HBINK = BINK*;

// BinkOpen flags: the bits the game passes; others are ignored.
inline constexpr uint32_t BINK_OPEN_FRAME_RATE = 0x00001000;  ///< play at the rate of BinkSetFrameRate
inline constexpr uint32_t BINK_OPEN_SOUND_TRACK = 0x00004000; ///< open the tracks of BinkSetSoundTrack
inline constexpr uint32_t BINK_OPEN_STANDARD = 0x00100000;

// BinkCopyToBuffer formats; the low bits only.
inline constexpr uint32_t BINKSURFACE24 = 1;   ///< 3 bytes a pixel: blue, green, red
inline constexpr uint32_t BINKSURFACE32 = 5;   ///< 4 bytes: red, green, blue, 0xFF (D3DFMT_A8B8G8R8's order)
inline constexpr uint32_t BINKSURFACE555 = 9;  ///< 16 bits: x1 r5 g5 b5
inline constexpr uint32_t BINKSURFACE565 = 10; ///< 16 bits: r5 g6 b5
inline constexpr uint32_t BINKSURFACEMASK = 0x0F;

/// How BinkGoto finds the frame; the stand-in always lands exactly on it.
inline constexpr int32_t BINKGOTOQUICK = 1;
inline constexpr int32_t BINKGOTOQUICKSOUND = 2;

/// The sound system opener that BinkSetSoundSystem takes.
using BINKSNDSYSOPEN = int32_t (*)(uintptr_t param);
/// Sound through DirectSound: param is an IDirectSound8*, or 0 for the device registered with
/// SetVideoSoundDevice. Answers 1.
int32_t BinkOpenDirectSound(uintptr_t param);

int32_t BinkSetSoundSystem(BINKSNDSYSOPEN open, uintptr_t param);
/// The sound tracks (indexes among the file's sound streams) that the next BinkOpen with
/// BINK_OPEN_SOUND_TRACK plays; a count of 0 plays none.
void BinkSetSoundTrack(uint32_t count, const uint32_t* trackIds);
/// The frame rate the next BinkOpen with BINK_OPEN_FRAME_RATE reports; a rate or divider of 0 is ignored.
void BinkSetFrameRate(uint32_t frameRate, uint32_t frameRateDiv);

/// Opens a video by name through the installed file opener (the disk until one is installed). Null when
/// the file is missing, holds no video FFmpeg can decode, or FFmpeg's libraries cannot be loaded (the first
/// open loads them).
HBINK BinkOpen(const char* name, uint32_t flags);
void BinkClose(HBINK bink);
/// Decodes the frame the video is positioned on; 0 when it decoded, 1 when the file failed to give it (the
/// previous picture stays).
int32_t BinkDoFrame(HBINK bink);
/// Moves to the next frame; after the last, to the first.
void BinkNextFrame(HBINK bink);
/// Positions the video on a frame (1 to Frames; others are clamped).
void BinkGoto(HBINK bink, uint32_t frame, int32_t flags);
/// Copies the last decoded picture into a buffer of destHeight rows of pitch bytes, at (x, y), in the
/// format of flags; what does not fit the buffer is cut off. 0 when copied.
int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t pitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags);
/// Volume of a sound track, 0 (silent) to 65535 (full).
void BinkSetVolume(HBINK bink, uint32_t trackId, int32_t volume);
void BinkSetSoundOnOff(HBINK bink, int32_t on);

// Our own additions.

/// The bytes of a video file, read by the decoder from its own thread of calls.
class IVideoSource
{
public:
    virtual ~IVideoSource() = default;
    /// Bytes read, 0 at the end or on error.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    /// Moves to a byte position from the start; false if it is outside the file.
    virtual bool Seek(uint64_t position) = 0;
    virtual uint64_t Size() = 0;
};

/// A video held in memory (not copied: the bytes must outlive the source).
class CMemoryVideoSource final : public IVideoSource
{
public:
    CMemoryVideoSource(const void* data, uint64_t size)
        : m_pData(static_cast<const uint8_t*>(data)), m_uSize(size)
    {
    }
    int32_t Read(void* buffer, int32_t count) override;
    bool Seek(uint64_t position) override;
    uint64_t Size() override { return m_uSize; }

private:
    const uint8_t* m_pData;
    uint64_t m_uSize;
    uint64_t m_uPosition = 0;
};

/// Opens the bytes of a named video, or null.
using PFNVIDEOOPENER = std::unique_ptr<IVideoSource> (*)(const char* name);
/// Installs how BinkOpen finds files (null: the disk, by game path).
void SetVideoOpener(PFNVIDEOOPENER opener);
/// BinkOpen over bytes already opened.
HBINK BinkOpenSource(std::unique_ptr<IVideoSource> source, uint32_t flags);

/// The DirectSound device that videos play their sound through when the sound system was opened with 0
/// (null: none, and video sound is dropped). The audio library registers its device while it is open.
void SetVideoSoundDevice(IDirectSound8* device);

/// The DirectSound volume (hundredths of a decibel) a track of an open video plays at; false when the track
/// has no sound buffer.
bool BinkGetTrackBufferVolume(HBINK bink, uint32_t trackId, int32_t* volume);
/// Silences what every video sound buffer has played since the last call (a thread of the stand-in calls it
/// every 20 ms; tests call it to stay in step with the headless mixer).
void SilencePlayedVideoSound();
/// Whether any of the video's sound buffers is playing.
bool BinkIsSoundPlaying(HBINK bink);
/// Loads FFmpeg's library `library` ("avutil", "swresample", "swscale", "avcodec" or "avformat") from `file`
/// instead of the installed one (null: the installed one again), as tests do to simulate a missing library;
/// the next open loads the libraries again. False for another library name.
bool SetVideoLibraryFile(const char* library, const char* file);
/// The sound system opener, tracks and FFmpeg's library files back to their start (tests).
void ResetVideoSystem();
} // namespace platform

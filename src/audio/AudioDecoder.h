// The decoder interface of sound files, the stream-playing loop both decoders share, and the opener.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class CStream;

struct SAudioFormat
{
    uint32_t uFrames = 0; ///< samples per channel
    uint32_t uBits = 0;
    uint32_t uChannels = 0;
    uint32_t uSampleRate = 0;
    int32_t iLoopStart = -1;
    int32_t iLoopEnd = -1;
    bool bValid = false;

    uint32_t BlockAlign() const { return uBits / 8 * uChannels; }
};

class IAudioDecoder
{
public:
    virtual ~IAudioDecoder() = default;
    virtual const SAudioFormat& GetFormat() const = 0;
    /// Copies frames [start, start + count) as interleaved PCM (8-bit unsigned or 16-bit signed); start -1
    /// means 0 and count -1 every frame. A range outside the frames is refused.
    virtual bool Read(void* destination, int32_t start, int32_t count) = 0;
    /// The next `frames` frames of a playing stream; see CAudioDecoderBase. True when the end of the data
    /// was reached during the call.
    virtual bool Stream(uint32_t frames, void* destination, bool loop, bool rewind) = 0;
};

/// Holds the format and the stream position, and plays the stream through Read.
class CAudioDecoderBase : public IAudioDecoder
{
public:
    const SAudioFormat& GetFormat() const override { return m_format; }
    /// Delivers frames from the stream position; the last frame of a file is never delivered. At the end,
    /// without loop the rest is silence; with loop the position goes back to the loop start. A loop start at
    /// or past the last frame loops from 0, and a file of fewer than two frames is silence that has ended.
    bool Stream(uint32_t frames, void* destination, bool loop, bool rewind) override;

protected:
    SAudioFormat m_format;
    uint32_t m_uStreamPosition = 0;
};

/// A decoder for a sound file found through the file system (disk, then packs): WAV first, then the Ogg
/// container. Null when neither reads it.
std::unique_ptr<IAudioDecoder> OpenDecoder(std::string_view path);
/// The same over an open stream; the decoder takes a reference of its own.
std::unique_ptr<IAudioDecoder> OpenDecoderOnStream(CStream* stream);

/// The length of a sound file in whole milliseconds; 0 when no decoder opens it.
uint32_t SoundDurationMs(std::string_view path);

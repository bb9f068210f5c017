// Opening a decoder and the shared stream-playing loop.
#include "audio/AudioDecoder.h"

#include "audio/OggDecoder.h"
#include "audio/WavDecoder.h"
#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/runtime/RefCounted.h"

#include <algorithm>
#include <cstring>

namespace
{
// Finds a decoder for a sound and turns its random-access Read into continuous playback. The
// openers try WAV and then Ogg on one stream and return the first decoder that accepts it. Stream
// then copies runs of frames from a remembered position, looping or padding with silence at the
// end, so the whole buffer is filled whenever it returns.
void FillSilence(void* destination, uint32_t frames, const SAudioFormat& format)
{
    // Unsigned 8-bit samples are silent at their midpoint.
    std::memset(destination, format.uBits == 8 ? 0x80 : 0x00, size_t{frames} * format.BlockAlign());
}
} // namespace

bool CAudioDecoderBase::Stream(uint32_t frames, void* destination, bool loop, bool rewind)
{
    auto* pOut = static_cast<uint8_t*>(destination);
    const uint32_t uBlock = m_format.BlockAlign();
    const uint32_t uTotal = m_format.uFrames;
    if (rewind)
        m_uStreamPosition = 0;
    if (uTotal < 2)
    {
        FillSilence(pOut, frames, m_format);
        return true;
    }
    const uint32_t uLast = uTotal - 1;
    // The loop start must lie below uLast, otherwise a pass would deliver no frames and the loop
    // below would never finish.
    const uint32_t uLoopStart = m_format.iLoopStart > 0 && static_cast<uint32_t>(m_format.iLoopStart) < uLast
                                    ? m_format.iLoopStart
                                    : 0;
    bool bEnded = false;
    while (frames > 0)
    {
        // Keeps the unsigned subtraction below from wrapping.
        if (m_uStreamPosition > uLast)
            m_uStreamPosition = uLast;
        // With 1000 frames, position 900 and 200 wanted, 99 are taken up to frame 998; looping
        // from 0 then supplies the other 101.
        const uint32_t uTake = std::min(frames, uLast - m_uStreamPosition);
        if (uTake > 0)
        {
            if (!Read(pOut, static_cast<int32_t>(m_uStreamPosition), static_cast<int32_t>(uTake)))
            {
                // Data that cannot be read ends the stream as if the file ended there.
                FillSilence(pOut, frames, m_format);
                // Parked at the end, so the next call without loop or rewind gives silence at
                // once.
                m_uStreamPosition = uLast;
                return true;
            }
            m_uStreamPosition += uTake;
            pOut += size_t{uTake} * uBlock;
            frames -= uTake;
        }
        if (m_uStreamPosition == uLast)
        {
            // Set even when the request ends exactly here, so the caller learns of the end in the
            // same call.
            bEnded = true;
            if (!loop)
            {
                FillSilence(pOut, frames, m_format);
                return true;
            }
            m_uStreamPosition = uLoopStart;
        }
    }
    return bEnded;
}

std::unique_ptr<IAudioDecoder> OpenDecoderOnStream(CStream* stream)
{
    if (stream == nullptr)
        return nullptr;
    auto wav = std::make_unique<CWavDecoder>();
    if (wav->Open(stream))
        return wav;
    auto ogg = std::make_unique<COggDecoder>();
    if (ogg->Open(stream))
        return ogg;
    return nullptr;
}

std::unique_ptr<IAudioDecoder> OpenDecoder(std::string_view path)
{
    // Adopt takes over the reference from FileOpen and drops it on return; the decoder lives on
    // through its own.
    CRefPtr<CStream> stream = CRefPtr<CStream>::Adopt(FileOpen(path, FILE_MODE_READ));
    return OpenDecoderOnStream(stream.Get());
}

uint32_t SoundDurationMs(std::string_view path)
{
    const std::unique_ptr<IAudioDecoder> decoder = OpenDecoder(path);
    // The rate test also prevents a division by zero below.
    if (!decoder || decoder->GetFormat().uSampleRate == 0)
        return 0;
    const SAudioFormat& format = decoder->GetFormat();
    // The product needs 64 bits: 10,000,000 frames times 1000 exceeds 32, and at 44100 Hz gives
    // 226757 ms.
    return static_cast<uint32_t>(uint64_t{format.uFrames} * 1000 / format.uSampleRate);
}

#include "platform/Safeguards.h"

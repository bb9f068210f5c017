// The RIFF WAVE decoder: PCM samples of 8 or 16 bits and the first loop of a "smpl" chunk.
#pragma once

#include "audio/AudioDecoder.h"
#include "core/runtime/RefCounted.h"

class CWavDecoder final : public CAudioDecoderBase
{
public:
    /// Reads the chunks; false (and no reference kept) when the stream is no readable PCM WAV.
    bool Open(CStream* stream);
    bool Read(void* destination, int32_t start, int32_t count) override;

private:
    CRefPtr<CStream> m_stream;
    uint32_t m_uDataOffset = 0;
};

/// Checks a Read range against a frame count and resolves -1 for start and count; false when refused.
bool ResolveReadRange(uint32_t frames, int32_t& start, int32_t& count);

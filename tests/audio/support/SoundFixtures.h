// Writers of the tests' own sound files: WAVs chunk by chunk and Ogg files in the game's container.
#pragma once

#include "core/files/Stream.h"
#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct SWavChunk
{
    std::string sTag; ///< four characters
    Bytes body;
    uint32_t uClaimedSize = UINT32_MAX; ///< the size field written; UINT32_MAX: the body's size
};

/// "RIFF", size, "WAVE", then the chunks back to back (no pad byte after an odd size).
Bytes BuildRiffWave(const std::vector<SWavChunk>& chunks);
/// A "fmt " chunk of 16 bytes (plus `extra` zero bytes).
SWavChunk FmtChunk(uint16_t channels, uint32_t sampleRate, uint16_t bits, uint16_t formatTag = 1,
                   uint16_t blockAlign = 0xFFFF, size_t extra = 0);
SWavChunk DataChunk(Bytes pcm);
/// A sampler chunk with `loops` loop records, the first from start to end.
SWavChunk SmplChunk(uint32_t loops, uint32_t start, uint32_t end);

/// 16-bit PCM frames whose samples come from sample(frame, channel).
Bytes Pcm16(uint32_t frames, uint32_t channels, const std::function<int16_t(uint32_t, uint32_t)>& sample);
/// Frames that name themselves: left is the low 16 bits of the frame index, right the high bits, so a
/// bit-exact mix shows which frame played.
Bytes IndexedStereoPcm(uint32_t frames);
/// The frame index IndexedStereoPcm put into a left/right pair.
uint32_t FrameIndexOf(int16_t left, int16_t right);

/// A 16-bit WAV of the given PCM, optionally with a "smpl" loop before or after "data".
Bytes SimpleWav16(const Bytes& pcm, uint16_t channels, uint32_t rate = 44100);

/// Ogg Vorbis of interleaved float samples (libvorbisenc, quality 0.4).
Bytes EncodeOggVorbis(const std::vector<float>& interleaved, uint32_t channels, uint32_t rate);
/// A sine of the given frames as interleaved floats (the same on every channel).
std::vector<float> SineWave(uint32_t frames, uint32_t channels, uint32_t rate, float hz, float amplitude);

/// A memory stream over bytes, one reference for the caller.
CRefPtr<CStream> MemoryStreamOf(const Bytes& bytes);

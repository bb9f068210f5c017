// The decoder of the game's Ogg Vorbis container: a 24-byte header with loop records before an Ogg stream.
#pragma once

#include "audio/AudioDecoder.h"
#include "core/runtime/RefCounted.h"

#include <vorbis/vorbisfile.h>

#include <memory>

struct SVorbisCalls;

class COggDecoder final : public CAudioDecoderBase
{
public:
    COggDecoder();
    ~COggDecoder() override;
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;

    /// Reads the header and the Vorbis headers; false (no reference kept) when the stream is not readable.
    bool Open(CStream* stream);
    /// 16-bit PCM; a start other than the decoding position seeks first.
    bool Read(void* destination, int32_t start, int32_t count) override;

    /// Where the Ogg stream starts in the file.
    uint32_t OggOffset() const { return m_uBase; }

private:
    void Close();

    const SVorbisCalls* m_pCalls = nullptr; ///< set by the first open that loaded them
    CRefPtr<CStream> m_stream;
    uint32_t m_uBase = 0;
    uint32_t m_uSize = 0;
    std::unique_ptr<OggVorbis_File> m_file;
    uint64_t m_uDecodePosition = 0; ///< the frame the next decoded sample belongs to
};

/// Loads libvorbisfile from this file instead of the installed one (null: the installed one again), for tests
/// of a missing library; takes effect at the next open.
void SetOggLibraryFile(const char* file);

/// One decoded float sample as a 16-bit sample: times 32767, rounded to nearest, limited to the 16-bit range.
int16_t Pcm16FromFloat(float sample);

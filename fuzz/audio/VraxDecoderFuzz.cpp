// Fuzzes the Ogg container decoder: the header, loop records, the Vorbis stream, seeks and streaming.
#include "audio/OggDecoder.h"

#include "DecoderFuzz.h"
#include "core/files/Stream.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    // Most inputs get the header's tags for free, so that the fuzzer spends its time past them.
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 8 && (bytes[0] & 1) != 0)
        std::memcpy(bytes.data(), "OggSVRAX", 8);
    CStream* pStream = FuzzStream(bytes.data(), bytes.size());
    COggDecoder decoder;
    if (decoder.Open(pStream))
        ExerciseDecoder(decoder);
    pStream->Release();
    return 0;
}

#include "platform/Safeguards.h"

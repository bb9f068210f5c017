// Fuzzes the WAV decoder: chunk walking, format checks, reads and streaming.
#include "audio/WavDecoder.h"

#include "DecoderFuzz.h"
#include "core/files/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;
    CStream* pStream = FuzzStream(data, size);
    CWavDecoder decoder;
    if (decoder.Open(pStream))
        ExerciseDecoder(decoder);
    pStream->Release();
    return 0;
}

#include "platform/Safeguards.h"

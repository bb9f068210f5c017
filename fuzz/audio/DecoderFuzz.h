// Drives an opened decoder as the sample loader and a streamed sound would.
#pragma once

#include "audio/AudioDecoder.h"

#include <cstddef>
#include <cstdint>

class CStream;

/// A memory stream over the fuzzer's bytes, one reference for the caller.
CStream* FuzzStream(const uint8_t* data, size_t size);
/// Reads everything (when small enough) and streams a few pieces with a loop.
void ExerciseDecoder(IAudioDecoder& decoder);

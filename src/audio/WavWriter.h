// Writes 16-bit PCM as a plain RIFF WAVE file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// The bytes of a WAV file holding interleaved 16-bit samples.
std::vector<uint8_t> BuildWav16(const int16_t* samples, size_t frames, uint32_t channels,
                                uint32_t sampleRate);
/// Writes it to a host path; false when the file cannot be written.
bool WriteWav16File(const std::string& path, const int16_t* samples, size_t frames, uint32_t channels,
                    uint32_t sampleRate);

// The smallest WAV layout: "fmt " and "data", little-endian.
#include "audio/WavWriter.h"

#include <fstream>

namespace
{
// Builds a 16-bit PCM WAV in memory, low byte first, and can write it to disk in one go.
// BuildWav16 puts down 44 header bytes and then the samples; WriteWav16File only adds the file.
void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

void Put(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

std::vector<uint8_t> BuildWav16(const int16_t* samples, size_t frames, uint32_t channels, uint32_t sampleRate)
{
    // Two bytes a sample: 100 stereo frames give 400 data bytes, a RIFF size of 436 and a file of
    // 444.
    const uint32_t uData = static_cast<uint32_t>(frames * channels * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + uData);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 36 and not 44.
    Put(out, 36 + uData, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, channels, 2);
    Put(out, sampleRate, 4);
    Put(out, sampleRate * channels * 2, 4);
    Put(out, channels * 2, 2);
    Put(out, 16, 2);
    PutTag(out, "data");
    Put(out, uData, 4);
    for (size_t i = 0; i < frames * channels; ++i)
        Put(out, static_cast<uint16_t>(samples[i]), 2);
    return out;
}

bool WriteWav16File(const std::string& path, const int16_t* samples, size_t frames, uint32_t channels,
                    uint32_t sampleRate)
{
    const std::vector<uint8_t> bytes = BuildWav16(samples, frames, channels, sampleRate);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows here too, since it leaves the stream in a failed state.
    return static_cast<bool>(file);
}

#include "platform/Safeguards.h"

// The header of the game's Ogg sound files: "OggS", "VRAX", rate, frames, channels and loop records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kVraxHeaderSize = 24;
inline constexpr uint32_t kVraxLoopRecordSize = 8;

struct SVraxLoop
{
    uint32_t uStartFrame = 0;
    uint32_t uSecond = 0; ///< kept as written; playback ignores it
};

struct SVraxHeader
{
    uint32_t uSampleRate = 0;
    uint32_t uFrames = 0;
    uint32_t uChannels = 0;
    int32_t iLoopCount = 0; ///< as read; the writer takes the count of `loops`
    std::vector<SVraxLoop> loops;
};

/// Reads the 24 fixed bytes (not the loop records); false when the two tags are not there.
bool ParseVraxHeader(const uint8_t* bytes, SVraxHeader& header);

/// The header, its loop records and the Ogg stream, as one file's bytes.
std::vector<uint8_t> BuildVraxFile(const SVraxHeader& header, const uint8_t* ogg, size_t oggSize);

// Reading and writing the container header, little-endian.
#include "audio/VraxFile.h"

#include <cstring>

namespace
{
// Converts between SVraxHeader and its bytes with shifts, so the result does not depend on the
// host's byte order. ParseVraxHeader stops before the loop records, while BuildVraxFile writes
// header, records and Ogg data in one run.
uint32_t GetU32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
} // namespace

// No length is passed, so the caller must supply at least 24 bytes. When a tag is wrong, `header`
// is left untouched.
bool ParseVraxHeader(const uint8_t* bytes, SVraxHeader& header)
{
    if (std::memcmp(bytes, "OggS", 4) != 0 || std::memcmp(bytes + 4, "VRAX", 4) != 0)
        return false;
    header.uSampleRate = GetU32(bytes + 8);
    header.uFrames = GetU32(bytes + 12);
    header.uChannels = GetU32(bytes + 16);
    header.iLoopCount = static_cast<int32_t>(GetU32(bytes + 20));
    // A reused header would otherwise keep the loops of an earlier file; iLoopCount alone carries
    // the count read.
    header.loops.clear();
    return true;
}

std::vector<uint8_t> BuildVraxFile(const SVraxHeader& header, const uint8_t* ogg, size_t oggSize)
{
    std::vector<uint8_t> out;
    out.reserve(kVraxHeaderSize + header.loops.size() * kVraxLoopRecordSize + oggSize);
    for (const char c : {'O', 'g', 'g', 'S', 'V', 'R', 'A', 'X'})
        out.push_back(static_cast<uint8_t>(c));
    PutU32(out, header.uSampleRate);
    PutU32(out, header.uFrames);
    PutU32(out, header.uChannels);
    PutU32(out, static_cast<uint32_t>(header.loops.size()));
    for (const SVraxLoop& loop : header.loops)
    {
        PutU32(out, loop.uStartFrame);
        PutU32(out, loop.uSecond);
    }
    if (oggSize > 0)
        out.insert(out.end(), ogg, ogg + oggSize);
    return out;
}

#include "platform/Safeguards.h"

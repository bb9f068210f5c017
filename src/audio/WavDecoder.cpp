// Chunks are walked until "fmt ", "data" and "smpl" have been seen; every size is checked against the file.
#include "audio/WavDecoder.h"

#include "core/files/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Finds the format, samples and loop of a RIFF WAVE stream in Open, then serves ranges of frames
// in Read. Open gathers its findings in locals and sets the members only after the last check, so
// a refused stream leaves the decoder as it was. Read relies on the stored data offset and frame
// count and lets ResolveReadRange judge the range first.
uint32_t ReadU32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool IsTag(const uint8_t* p, const char* tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

constexpr uint32_t kFmtSize = 16;
constexpr uint32_t kSamplerHeaderSize = 36;
constexpr uint32_t kLoopRecordSize = 24;
} // namespace

// A count of -1 means the whole frame count, not the rest after `start`: with 100 frames, start 10
// and count -1 become 10 + 100 and are refused. With no frames even an empty range is refused,
// since `start` must lie below `frames`.
bool ResolveReadRange(uint32_t frames, int32_t& start, int32_t& count)
{
    if (start == -1)
        start = 0;
    if (count == -1)
    {
        if (frames > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
            return false;
        count = static_cast<int32_t>(frames);
    }
    if (start < 0 || count < 0 || static_cast<uint32_t>(start) >= frames)
        return false;
    return uint64_t{static_cast<uint32_t>(start)} + static_cast<uint32_t>(count) <= frames;
}

bool CWavDecoder::Open(CStream* stream)
{
    if (stream == nullptr || !stream->Seek(STREAM_SEEK_SET, 0))
        return false;
    uint8_t header[12];
    if (stream->Read(header, sizeof(header)) != sizeof(header) || !IsTag(header, "RIFF") ||
        !IsTag(header + 8, "WAVE"))
        return false;
    const uint64_t uFileSize = stream->Size();
    // Seek is given signed 32-bit offsets, so a larger file could not be walked.
    if (uFileSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return false;

    SAudioFormat format;
    bool bFmt = false;
    bool bData = false;
    bool bSmpl = false;
    uint32_t uDataOffset = 0;
    uint32_t uDataSize = 0;
    int64_t iSmplStart = -1;
    int64_t iSmplEnd = -1;
    // Running out of chunks only ends the walk; whether "fmt " and "data" were found decides
    // afterwards.
    while (!(bFmt && bData && bSmpl))
    {
        uint8_t chunk[8];
        if (stream->Read(chunk, sizeof(chunk)) != sizeof(chunk))
            break;
        const uint32_t uBodyAt = stream->Tell();
        const uint32_t uSize = ReadU32(chunk + 4);
        const uint64_t uAvailable = uFileSize > uBodyAt ? uFileSize - uBodyAt : 0;
        if (IsTag(chunk, "fmt "))
        {
            uint8_t fmt[kFmtSize];
            if (uSize < kFmtSize || stream->Read(fmt, kFmtSize) != static_cast<int32_t>(kFmtSize))
                break;
            // Format tag 1 is plain PCM. Another tag ends the walk, and Open fails unless an
            // earlier "fmt " was accepted.
            if (ReadU16(fmt) != 1)
                break;
            format.uChannels = ReadU16(fmt + 2);
            format.uSampleRate = ReadU32(fmt + 4);
            format.uBits = ReadU16(fmt + 14);
            bFmt = true;
        }
        else if (IsTag(chunk, "data"))
        {
            // A size past the end of the file counts the bytes that are there.
            uDataOffset = uBodyAt;
            uDataSize = static_cast<uint32_t>(std::min<uint64_t>(uSize, uAvailable));
            bData = true;
        }
        else if (IsTag(chunk, "smpl"))
        {
            uint8_t smpl[kSamplerHeaderSize + kLoopRecordSize];
            // Set even when no usable loop follows, so the walk can end early. iSmplStart then
            // stays -1 and the loop spans the whole sound.
            bSmpl = true;
            if (uSize >= kSamplerHeaderSize &&
                stream->Read(smpl, kSamplerHeaderSize) == static_cast<int32_t>(kSamplerHeaderSize) &&
                ReadU32(smpl + 28) >= 1 && uSize >= kSamplerHeaderSize + kLoopRecordSize &&
                stream->Read(smpl + kSamplerHeaderSize, kLoopRecordSize) ==
                    static_cast<int32_t>(kLoopRecordSize))
            {
                // The 64-bit variables hold the full unsigned range, so a large loop start cannot
                // be mistaken for the -1 that means none.
                iSmplStart = ReadU32(smpl + kSamplerHeaderSize + 8);
                iSmplEnd = ReadU32(smpl + kSamplerHeaderSize + 12);
            }
        }
        // Counted from the start of the body, so it does not matter how much of it was read. A
        // size past the end stops the walk, but a "data" chunk cut to the available bytes still
        // counts.
        const uint64_t uNext = uint64_t{uBodyAt} + uSize;
        if (uNext > uFileSize || !stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uNext)))
            break;
    }
    if (!bFmt || !bData)
        return false;
    // A zero block size must be refused here, before it divides the data size below.
    if ((format.uBits != 8 && format.uBits != 16) || format.BlockAlign() == 0 || format.uSampleRate == 0)
        return false;

    // "data" may come before "fmt ": the frames are counted once both are known.
    format.uFrames = uDataSize / format.BlockAlign();
    // The loop end is the last frame itself, not one past it. With 1000 frames the last is 999, so
    // a "smpl" loop from 200 to 5000 becomes 200 to 999, and an end before the start is raised to
    // the start.
    const int64_t iLast = format.uFrames == 0 ? 0 : int64_t{format.uFrames} - 1;
    if (iSmplStart >= 0)
    {
        format.iLoopStart = static_cast<int32_t>(std::min(iSmplStart, iLast));
        format.iLoopEnd = static_cast<int32_t>(std::clamp(iSmplEnd, int64_t{format.iLoopStart}, iLast));
    }
    else
    {
        format.iLoopStart = 0;
        format.iLoopEnd = static_cast<int32_t>(iLast);
    }
    format.bValid = true;
    m_format = format;
    m_uDataOffset = uDataOffset;
    m_uStreamPosition = 0;
    stream->AddRef();
    m_stream = CRefPtr<CStream>::Adopt(stream);
    return true;
}

bool CWavDecoder::Read(void* destination, int32_t start, int32_t count)
{
    if (!m_stream || !ResolveReadRange(m_format.uFrames, start, count))
        return false;
    const uint64_t uBlock = m_format.BlockAlign();
    const uint64_t uBytes = uint64_t{static_cast<uint32_t>(count)} * uBlock;
    if (uBytes == 0)
        return true;
    const uint64_t uOffset = m_uDataOffset + uint64_t{static_cast<uint32_t>(start)} * uBlock;
    // The byte count must fit the signed 32-bit length that Read takes. The offset needs no such
    // test, since it lies inside a file whose size Open has limited.
    if (uBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ||
        !m_stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(uOffset)))
        return false;
    return m_stream->Read(destination, static_cast<int32_t>(uBytes)) == static_cast<int32_t>(uBytes);
}

#include "platform/Safeguards.h"

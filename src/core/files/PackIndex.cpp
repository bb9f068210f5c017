// The zip records a pack index is built from.
#include "core/files/PackIndex.h"

#include "core/files/PackName.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace
{
// Turns the tail of a zip archive into a name-sorted list of entries. ReadPackIndex drives the
// work: it looks for the end record with XOR value 0, then with kPackKey, checks the record's
// fields against the file, and hands the decoded directory to ParseCentralDirectory. Bytes come
// raw from the caller's reader, so each buffer goes through PackXor before it is parsed.
// PackReadAt is a positional read that completes short reads.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr size_t kEndRecordSize = 22;
constexpr size_t kCentralHeaderSize = 46;
constexpr uint64_t kEndSearchSpan = 65535;

// The end record nearest the end of the file within the last 64 KiB; 0 when none (an end record at
// offset 0 would be an empty archive, which is no pack).
uint64_t FindEndRecord(uint64_t fileSize, const PackRangeReader& read, uint8_t xorValue)
{
    const uint64_t span = std::min(fileSize, kEndSearchSpan);
    // Keeps tail.size() - 4 below from wrapping around on a tiny file.
    if (span <= 4)
        return 0;
    std::vector<uint8_t> tail(static_cast<size_t>(span));
    const uint64_t tailStart = fileSize - span;
    if (!read(tailStart, tail.data(), tail.size()))
        return 0;
    PackXor(tail.data(), tail.size(), xorValue);
    // Walks backwards so that the match nearest the end wins. For a file of 100000 bytes the tail
    // starts at 34465 and the first offset tried is 99996.
    for (size_t at = tail.size() - 4;; --at)
    {
        if (ReadLe32(&tail[at]) == kEndSignature)
            return tailStart + at;
        // Tested before the decrement, because at is unsigned and would wrap past 0.
        if (at == 0)
            return 0;
    }
}

bool ParseCentralDirectory(const std::vector<uint8_t>& directory, uint32_t count,
                           std::vector<SPackEntry>& index)
{
    index.clear();
    index.reserve(count);
    size_t at = 0;
    std::string name;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The subtraction cannot wrap: at only grows by record sizes already checked against the
        // bytes left.
        if (directory.size() - at < kCentralHeaderSize)
            return false;
        const uint8_t* header = &directory[at];
        if (ReadLe32(header) != kCentralSignature)
            return false;
        const size_t nameLength = ReadLe16(header + 28);
        const size_t extraLength = ReadLe16(header + 30);
        const size_t commentLength = ReadLe16(header + 32);
        // The three variable parts follow the fixed header, so a 10-byte name with 4 extra bytes
        // and no comment makes a record of 60 bytes.
        const size_t recordSize = kCentralHeaderSize + nameLength + extraLength + commentLength;
        if (directory.size() - at < recordSize)
            return false;
        // Advances before the name is judged, so that an entry skipped below still leaves at on
        // the next header.
        at += recordSize;

        const std::string_view stored(reinterpret_cast<const char*>(header + kCentralHeaderSize), nameLength);
        // A rejected name drops only its own entry, so the index may end up shorter than count.
        if (nameLength == 0 || nameLength > kPackNameMax || !NormalisePackName(stored, name) ||
            name.empty() || !IsInsideDataTree(name))
            continue;
        SPackEntry entry;
        entry.sName = name;
        entry.uMethod = ReadLe16(header + 10);
        entry.uDateTime = ReadLe32(header + 12);
        entry.uCrc = ReadLe32(header + 16);
        entry.uCompressedSize = ReadLe32(header + 20);
        entry.uSize = ReadLe32(header + 24);
        entry.uNameExtraLength = static_cast<uint32_t>(nameLength + extraLength);
        entry.uAttributes = ReadLe32(header + 38);
        entry.uLocalOffset = ReadLe32(header + 42);
        index.push_back(std::move(entry));
    }
    // Entries whose normalised names are equal stay side by side in directory order.
    std::stable_sort(index.begin(), index.end(),
                     [](const SPackEntry& a, const SPackEntry& b) { return a.sName < b.sName; });
    return true;
}
} // namespace

bool PackReadAt(int fd, uint64_t offset, void* buffer, size_t count)
{
    auto* out = static_cast<uint8_t*>(buffer);
    for (size_t done = 0; done < count;)
    {
        // pread may deliver fewer bytes than asked for, so each pass continues after what has
        // arrived.
        const ssize_t got = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the file ended before count bytes were read, which fails just as an error
        // does.
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

void PackXor(void* data, size_t size, uint8_t value)
{
    if (value == 0)
        return;
    auto* bytes = static_cast<uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        bytes[i] ^= value;
}

int32_t ReadPackIndex(uint64_t fileSize, const PackRangeReader& read, uint8_t& xorValue,
                      std::vector<SPackEntry>& index)
{
    xorValue = 0;
    uint64_t endPos = FindEndRecord(fileSize, read, xorValue);
    if (endPos == 0)
    {
        // The second search reads the tail afresh, since the first one decoded its own copy.
        xorValue = kPackKey;
        endPos = FindEndRecord(fileSize, read, xorValue);
    }
    uint8_t record[kEndRecordSize];
    // The order matters: a found endPos lies below fileSize, and the size test ensures a whole
    // record before it is read.
    if (endPos == 0 || fileSize - endPos < kEndRecordSize || !read(endPos, record, sizeof(record)))
        return PACK_ERR_FORMAT;
    PackXor(record, sizeof(record), xorValue);

    const uint16_t thisDisk = ReadLe16(record + 4);
    const uint16_t directoryDisk = ReadLe16(record + 6);
    const uint16_t entriesHere = ReadLe16(record + 8);
    const uint16_t entriesTotal = ReadLe16(record + 10);
    // Held in 64 bits so that the sum of offset and size below cannot overflow.
    const uint64_t directorySize = ReadLe32(record + 12);
    const uint64_t directoryOffset = ReadLe32(record + 16);
    // The bounds keep endPos - directorySize from wrapping and the allocation smaller than the
    // file. Each entry needs at least 46 bytes, so a count of 3 demands a directory of 138 or
    // more.
    if (entriesHere != entriesTotal || (thisDisk != 0 && directoryDisk != 0) ||
        endPos < directoryOffset + directorySize ||
        directorySize < uint64_t{entriesTotal} * kCentralHeaderSize)
        return PACK_ERR_FORMAT;

    std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
    // Takes the bytes that end where the end record begins; directoryOffset serves only in the
    // check above. An empty directory needs no read and gives an empty index.
    if (!directory.empty() && !read(endPos - directorySize, directory.data(), directory.size()))
        return PACK_ERR_FORMAT;
    PackXor(directory.data(), directory.size(), xorValue);
    return ParseCentralDirectory(directory, entriesTotal, index) ? PACK_OK : PACK_ERR_FORMAT;
}

#include "platform/Safeguards.h"

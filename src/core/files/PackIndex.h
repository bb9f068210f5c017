// Reading the index of a pack: the zip end record and central directory, checked before use.
#pragma once

#include "core/files/PackFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

/// Reads exactly size bytes of the archive at an offset; false when it cannot.
using PackRangeReader = std::function<bool(uint64_t offset, void* buffer, size_t size)>;

/// Finds the end record (plainly, else through kPackKey) and reads the central directory into a sorted index.
/// Entries with no name, a name of more than kPackNameMax bytes, or a name that would leave the data tree
/// are left out. Answers PACK_OK, or PACK_ERR_FORMAT (index and XOR value then unspecified) when the end
/// record is missing or inconsistent or the directory does not lie whole inside the file.
int32_t ReadPackIndex(uint64_t fileSize, const PackRangeReader& read, uint8_t& xorValue,
                      std::vector<SPackEntry>& index);

/// Little-endian fields of zip records.
inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

/// Exactly `count` bytes of an open file at `offset`, through positional reads (the file's position is
/// not used, so readers of one descriptor do not disturb each other); false otherwise.
bool PackReadAt(int fd, uint64_t offset, void* buffer, size_t count);

/// XORs a run of bytes with a pack's value (0 leaves them).
void PackXor(void* data, size_t size, uint8_t value);

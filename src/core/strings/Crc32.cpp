// CRC-32 with a table built at static initialisation.
#include "core/strings/Crc32.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace
{
constexpr std::array<uint32_t, 256> MakeCrc32Table()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> kCrc32Table = MakeCrc32Table();
} // namespace

void BuildCrc32Table(uint32_t* table)
{
    for (size_t i = 0; i < kCrc32Table.size(); ++i)
        table[i] = kCrc32Table[i];
}

const uint32_t* GetCrc32Table()
{
    return kCrc32Table.data();
}

// zlib's routine computes the same CRC several bytes at a time.
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size)
{
    const auto* bytes = static_cast<const Bytef*>(data);
    while (size > 0)
    {
        const auto piece = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = static_cast<uint32_t>(crc32(crc, bytes, piece));
        bytes += piece;
        size -= piece;
    }
    return crc;
}

#include "platform/Safeguards.h"

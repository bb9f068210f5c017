// The standard reflected CRC-32 (polynomial 0xEDB88320, as zip and zlib compute it).
#pragma once

#include <cstddef>
#include <cstdint>

/// Fills a 256-entry lookup table of the reflected CRC-32.
void BuildCrc32Table(uint32_t* table);

/// The process-wide table, built once.
const uint32_t* GetCrc32Table();

/// Continues a CRC over more bytes; start from 0 (the preset and final inversion are applied inside).
uint32_t Crc32Update(uint32_t crc, const void* data, size_t size);

inline uint32_t Crc32(const void* data, size_t size)
{
    return Crc32Update(0, data, size);
}

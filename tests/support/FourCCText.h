// A four-character id written as a C string, for tests that keep ids in tables.
#pragma once

#include <cstdint>

inline uint32_t FourCCOf(const char* psz)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(psz[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(psz[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(psz[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(psz[3]));
}

// Four-character codes: 32-bit values with the first character in the most significant byte,
// packed the way the ".sb" notation packs 'MENU' or 'BATL'.
#pragma once

#include <cstdint>
#include <string>

constexpr uint32_t FourCC(const char (&code)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

/// The four characters of a code, most significant byte first; for logs and messages.
inline std::string FourCCToString(uint32_t code)
{
    return {static_cast<char>(code >> 24), static_cast<char>(code >> 16), static_cast<char>(code >> 8),
            static_cast<char>(code)};
}

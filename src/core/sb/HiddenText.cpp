// The hidden text, scrambled at compile time: each byte XOR a key that starts at a fixed value and
// grows by one per position.
#include "core/sb/HiddenText.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace
{
constexpr uint8_t kKeyStart = 0xA7;

template <size_t N> consteval std::array<uint8_t, kHiddenTextMax> Scramble(const char (&text)[N])
{
    static_assert(N - 1 <= kHiddenTextMax);
    std::array<uint8_t, kHiddenTextMax> stored{};
    for (size_t i = 0; i < kHiddenTextMax; ++i)
    {
        const uint8_t plain = i < N - 1 ? static_cast<uint8_t>(text[i]) : 0;
        stored[i] = static_cast<uint8_t>(plain ^ static_cast<uint8_t>(kKeyStart + i));
    }
    return stored;
}

constexpr std::array<uint8_t, kHiddenTextMax> kHiddenStored =
    Scramble("Corvessa demonstration edition - not for sale");
} // namespace

char* UnscrambleHiddenText(char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return buffer;
    const size_t count = std::min(size - 1, kHiddenTextMax);
    for (size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(kHiddenStored[i] ^ static_cast<uint8_t>(kKeyStart + i));
    buffer[count] = '\0';
    return buffer;
}

#include "platform/Safeguards.h"

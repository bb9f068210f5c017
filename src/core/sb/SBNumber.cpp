// Number shapes and conversions of the ".sb" notation.
#include "core/sb/SBNumber.h"

#include <bit>
#include <charconv>
#include <cstddef>
#include <limits>

namespace
{
// Recognises number tokens and turns them into the 32 bits that a node stores. The shape tests are
// templates shared by narrow and wide tokens; conversion takes narrow tokens only and picks its
// reading by the same tests. It reports no failure: a token of no known shape falls through to the
// integer reading, which gives 0 unless digits lead. Characters are widened through their unsigned
// type, so a byte above 0x7F does not turn into a huge value by sign extension.
template <typename Char> uint32_t Unit(Char c)
{
    return static_cast<std::make_unsigned_t<Char>>(c);
}

bool IsDigit(uint32_t c)
{
    return c >= '0' && c <= '9';
}

bool IsHexDigit(uint32_t c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

template <typename Char> bool IsPlain(std::basic_string_view<Char> token)
{
    // Only the characters are checked, not their order, so "1-2", "." and an empty token pass too.
    for (Char c : token)
    {
        const uint32_t u = Unit(c);
        if (!IsDigit(u) && u != '-' && u != '.')
            return false;
    }
    return true;
}

template <typename Char> bool IsHex(std::basic_string_view<Char> token)
{
    if (token.empty() || Unit(token[0]) != '$')
        return false;
    // A lone "$" passes and converts to 0.
    for (size_t i = 1; i < token.size(); ++i)
        if (!IsHexDigit(Unit(token[i])))
            return false;
    return true;
}

template <typename Char> bool IsFourCC(std::basic_string_view<Char> token)
{
    return token.size() == 6 && Unit(token[0]) == '\'' && Unit(token[5]) == '\'';
}

template <typename Char> bool HasShape(std::basic_string_view<Char> token)
{
    return IsPlain(token) || IsHex(token) || IsFourCC(token);
}

uint32_t ConvertFloat(std::string_view token)
{
    double value = 0.0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars leaves the value untouched when out of range, so the result is rebuilt from the
    // text: a nonzero digit before the point means too large, otherwise too small.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Too large or too small for a double: infinity or zero with the sign, as the C library gives.
        const bool negative = !token.empty() && token[0] == '-';
        bool large = false;
        for (char c : token.substr(negative ? 1 : 0))
        {
            if (c == '.' || c == '-')
                break;
            large = large || c != '0';
        }
        value = large ? std::numeric_limits<double>::infinity() : 0.0;
        if (negative)
            value = -value;
    }
    else if (result.ec != std::errc())
        value = 0.0;
    return std::bit_cast<uint32_t>(static_cast<float>(value));
}

uint32_t ConvertHex(std::string_view token)
{
    uint32_t value = 0;
    for (char c : token.substr(1))
    {
        const uint32_t u = Unit(c);
        // Setting bit 0x20 lowers the letter's case: 'F' (0x46) becomes 'f' (0x66), and 0x66 -
        // 0x61 + 10 is 15.
        const uint32_t digit = IsDigit(u) ? u - '0' : (u | 0x20) - 'a' + 10;
        // Beyond eight digits the leading ones shift out: "$123456789" gives 0x23456789.
        value = (value << 4) | digit;
    }
    return value;
}

uint32_t ConvertInteger(std::string_view token)
{
    size_t i = 0;
    const bool negative = !token.empty() && token[0] == '-';
    if (negative)
        ++i;
    // Accumulates one past the largest magnitude and stops there: out-of-range values are held at the ends.
    constexpr int64_t kLimit = int64_t{1} << 31;
    int64_t magnitude = 0;
    for (; i < token.size() && IsDigit(Unit(token[i])); ++i)
    {
        magnitude = magnitude * 10 + (token[i] - '0');
        // Holding the magnitude at 2^31 after each digit keeps the next multiplication far inside
        // 64 bits, however long the token.
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    int64_t value = negative ? -magnitude : magnitude;
    // Only the positive end needs trimming: "2147483648" becomes 2147483647, while "-2147483648"
    // fits as it is.
    if (value > std::numeric_limits<int32_t>::max())
        value = std::numeric_limits<int32_t>::max();
    return static_cast<uint32_t>(static_cast<int32_t>(value));
}
} // namespace

bool SBHasNumberShape(std::string_view token)
{
    return HasShape(token);
}

bool SBHasNumberShape(std::u16string_view token)
{
    return HasShape(token);
}

uint32_t SBConvertNumber(std::string_view token)
{
    // The first character lands in the top byte: 'ABCD' in quotes gives 0x41424344.
    if (IsFourCC(token))
        return (Unit(token[1]) << 24) | (Unit(token[2]) << 16) | (Unit(token[3]) << 8) | Unit(token[4]);
    if (IsPlain(token))
    {
        size_t points = 0;
        for (char c : token)
            points += c == '.' ? 1 : 0;
        // Exactly one point makes a float. "1.2.3" has two, so it goes to the integer reading,
        // which stops at the first point and gives 1.
        if (points == 1)
            return ConvertFloat(token);
    }
    if (IsHex(token))
        return ConvertHex(token);
    return ConvertInteger(token);
}

#include "platform/Safeguards.h"

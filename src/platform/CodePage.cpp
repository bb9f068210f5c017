// Windows-1252 and UTF-8 conversions over UTF-16.
#include "platform/CodePage.h"

#include <algorithm>

#include <array>
#include <cstdint>

namespace platform
{
namespace
{
// 0x80..0x9F; the unassigned bytes map to the C1 control of the same value, as Windows does.
constexpr std::array<char16_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsHighSurrogate(char32_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // Three bytes carry 4 + 6 + 6 bits: U+20AC gives E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
        out += static_cast<char16_t>(c);
    else
    {
        // The 20 bits left after the subtraction split into two halves of ten: U+1F600 leaves
        // 0xF600, which gives D83D DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes one code point at text[i], advancing i; a malformed sequence yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i)
{
    // The lead byte is consumed before any check, so the caller's loop advances even on a broken
    // sequence. The continuation bytes are consumed only on success; after a failure they are read
    // again as leads.
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0)
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    else if ((lead & 0xF0) == 0xE0)
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    else if ((lead & 0xF8) == 0xF0)
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    else
        return kReplacementChar;
    // i never passes the end, so the subtraction cannot wrap. A sequence cut off by the end of the
    // text is refused before its missing bytes are read.
    if (text.size() - i < static_cast<size_t>(extra))
        return kReplacementChar;
    for (int k = 0; k < extra; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((next & 0xC0) != 0x80)
            return kReplacementChar;
        c = (c << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 AF decodes to 0x2F, below 0x800, so it yields
    // U+FFFD, and its two remaining bytes then yield one each.
    if (c < minimum || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c))
        return kReplacementChar;
    i += static_cast<size_t>(extra);
    return c;
}
} // namespace

char16_t AnsiCharToWide(unsigned char c)
{
    if (c >= 0x80 && c <= 0x9F)
        return kHigh1252[c - 0x80];
    return c;
}

char WideCharToAnsi(char16_t c)
{
    // Units 0x80 to 0x9F must go through the table: U+0081 is found there and gives byte 0x81, but
    // U+0080 is not and gives the default character.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (size_t i = 0; i < kHigh1252.size(); ++i)
        if (kHigh1252[i] == c)
            return static_cast<char>(0x80 + i);
    return kAnsiDefaultChar;
}

std::u16string AnsiToWide(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out += AnsiCharToWide(static_cast<unsigned char>(c));
    return out;
}

std::string WideToAnsi(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A surrogate pair is one character, so it becomes one default character.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        // After a pair, i stands on the low surrogate, which is in neither the direct ranges nor
        // the table, so it gives the default character, as an unpaired surrogate does.
        out += WideCharToAnsi(text[i]);
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t c = text[i];
        // The bounds test must come before the look at the next unit. D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = U+1F600, and the ++i inside the sum consumes the second unit.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00u);
        else if (IsHighSurrogate(c) || IsLowSurrogate(c))
            c = kReplacementChar;
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    // The loop has no step of its own because DecodeUtf8 moves i by at least one byte.
    for (size_t i = 0; i < text.size();)
        AppendUtf16(out, DecodeUtf8(text, i));
    return out;
}

std::string AnsiToUtf8(std::string_view text)
{
    // Plain ASCII, the usual path or file name, reads the same in both.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(text);
    // The text can grow here: byte 0x80 becomes U+20AC, three bytes in UTF-8.
    return Utf16ToUtf8(AnsiToWide(text));
}

std::string Utf8ToAnsi(std::string_view text)
{
    // Lossy: a broken byte becomes U+FFFD and then '?', and a character beyond U+FFFF becomes a
    // pair and then a single '?'.
    return WideToAnsi(Utf8ToUtf16(text));
}
} // namespace platform

#include "platform/Safeguards.h"

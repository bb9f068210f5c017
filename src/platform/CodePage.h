// Text conversion: narrow text is Windows-1252 (the game's ANSI code page), wide text is UTF-16 in
// char16_t (wchar_t is 32-bit here), and the host's own file names are UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace platform
{
/// Written in narrow text for a wide character that Windows-1252 cannot hold, as the Windows default.
inline constexpr char kAnsiDefaultChar = '?';
/// Written in UTF-8 or UTF-16 for something that is no character (an unpaired surrogate, a broken sequence).
inline constexpr char16_t kReplacementChar = u'\xFFFD';

/// The UTF-16 unit of one Windows-1252 byte; every byte maps (the five unassigned ones to C1 controls).
char16_t AnsiCharToWide(unsigned char c);
/// The Windows-1252 byte of one UTF-16 unit, or kAnsiDefaultChar when it has none.
char WideCharToAnsi(char16_t c);

std::u16string AnsiToWide(std::string_view text);
std::string WideToAnsi(std::u16string_view text);

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
std::string AnsiToUtf8(std::string_view text);
std::string Utf8ToAnsi(std::string_view text);
} // namespace platform

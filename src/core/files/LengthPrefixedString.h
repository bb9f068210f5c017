// Texts stored with a 16-bit length in front: narrow bytes or UTF-16 code units, terminator included.
#pragma once

#include <cstdint>
#include <string>

class CStream;

/// Longest stored length: 255 characters and the terminator.
inline constexpr uint16_t kStreamStringMax = 256;

/// Writes the length (characters + 1), the characters and a zero; a null text is the empty text, and a text
/// longer than 255 characters is cut to 255 so that readers can take it back. Returns what the last write
/// returned.
int32_t StreamWriteString(CStream* stream, const char* text);
int32_t StreamWriteWString(CStream* stream, const char16_t* text);

/// Reads a text back up to its first zero. False (out emptied) for a null stream, a short read, a length of
/// 0 or above kStreamStringMax, or a text with no zero: nothing past the 256-unit buffer is ever touched.
bool StreamReadString(CStream* stream, std::string& out);
bool StreamReadWString(CStream* stream, std::u16string& out);
/// The same, giving the empty text on failure.
std::string StreamReadString(CStream* stream);
std::u16string StreamReadWString(CStream* stream);

// The text form of a hive file: one "[key\path]" line per key and one "\"name\"=type:data" line per value.
//
// Bytes outside '!'..'~', and '%' and '"', are written as %XX. Types: dword:XXXXXXXX (hexadecimal),
// sz:<text>, bin(N):<bytes> for any other type N. Lines starting with '#' are comments. Reading keeps every
// well-formed line and skips the rest; a last line without its newline is taken as cut short and skipped.
#pragma once

#include <string>
#include <string_view>

namespace platform
{
struct HiveKey;

/// Adds every well-formed key and value of the text to root.
void ParseHiveText(std::string_view text, HiveKey& root);
std::string WriteHiveText(const HiveKey& root);
} // namespace platform

// Letter-case folding for host file names, the way a case-insensitive Windows file system compares them.
#pragma once

#include <string>
#include <string_view>

namespace platform
{
/// The upper-case form of one UTF-16 unit for the letters of Windows-1252 (the only ones a game path
/// can name); every other unit stays.
char16_t FoldCase(char16_t c);

/// A UTF-8 name folded letter by letter; two names that Windows would take for one compare equal.
std::string FoldCaseUtf8(std::string_view name);
} // namespace platform

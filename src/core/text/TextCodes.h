// The visible part of a text that carries backslash layout codes, for measuring it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The characters of a coded text that are drawn: "\C" with six colour characters opens a colour run and
/// the next "\C" closes it (neither shows), "\S" hides itself and the character after it, any other
/// backslash pair is hidden, and so is a backslash that ends the text. A run still open at the end is
/// re-opened ("\c" and its six characters) at the end of pReopen when one is given.
std::u16string StripTextCodes(std::u16string_view text, std::u16string* pReopen = nullptr);

/// The length of StripTextCodes of the text.
size_t VisibleTextLength(std::u16string_view text);

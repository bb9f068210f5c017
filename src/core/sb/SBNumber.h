// Numbers of the ".sb" notation: which tokens are numbers, and the 32 bits each one stands for.
#pragma once

#include <cstdint>
#include <string_view>

/// Plain (digits, "-" and "."), hexadecimal ("$" and hex digits) or a four-character code ('ABCD').
bool SBHasNumberShape(std::string_view token);
bool SBHasNumberShape(std::u16string_view token);

/// The value of a token that has a number shape, given in its 8-bit form: a code packed first character
/// highest, a decimal with one point as the bits of a float, hexadecimal digits in 32 bits, else a decimal
/// integer read as far as it goes and held within the signed 32-bit range.
uint32_t SBConvertNumber(std::string_view token);

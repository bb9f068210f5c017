// The one hidden text of the program, kept scrambled in its data and unscrambled only on demand.
#pragma once

#include <cstddef>

/// Longest hidden text, in bytes.
inline constexpr size_t kHiddenTextMax = 255;

/// Writes the first min(size - 1, 255) bytes of the hidden text and a terminating zero; returns the buffer.
/// A null buffer or a size of 0 writes nothing.
char* UnscrambleHiddenText(char* buffer, size_t size);

// Starting the loads of memory that a loop is about to read, so that many objects lying apart arrive
// together instead of one after another. A hint only: nothing read or written changes.
#pragma once

#include <cstddef>

/// Asks for every cache line of the object's first `size` bytes; nothing for null.
inline void PrefetchLines(const void* object, std::size_t size)
{
    if (object == nullptr)
        return;
    constexpr std::size_t kLine = 64;
    const char* bytes = static_cast<const char*>(object);
    for (std::size_t offset = 0; offset < size; offset += kLine)
        __builtin_prefetch(bytes + offset);
}

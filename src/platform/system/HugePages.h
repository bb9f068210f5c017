// Asking the system to back a large aligned block with huge pages, so that walking many small objects in it
// costs few address translations.
#pragma once

#include <cstddef>

namespace platform
{
/// A hint for a block aligned to, and a multiple of, 2 MB; nothing where the system has no such advice.
void AdviseHugePages(void* pBlock, std::size_t bytes);
} // namespace platform

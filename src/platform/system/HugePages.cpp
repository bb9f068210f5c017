#include "platform/system/HugePages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform
{
void AdviseHugePages(void* pBlock, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Refused where transparent huge pages are off: the block then keeps ordinary pages.
    (void)madvise(pBlock, bytes, MADV_HUGEPAGE);
#else
    (void)pBlock;
    (void)bytes;
#endif
}
} // namespace platform

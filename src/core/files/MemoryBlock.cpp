// Memory blocks.
#include "core/files/MemoryBlock.h"

#include <new>

// Replaces a block's storage without keeping its bytes: the old memory is freed before the new is
// asked for, so a failed call leaves the block empty.
bool CMemoryBlock::Alloc(uint32_t size)
{
    if (size == m_uSize)
        return true;
    m_pData.reset();
    m_uSize = 0;
    if (size == 0)
        return true;
    m_pData.reset(new (std::nothrow) uint8_t[size]);
    if (!m_pData)
        return false;
    m_uSize = size;
    return true;
}

#include "platform/Safeguards.h"

// A reference-counted block of heap memory: the whole contents of a stream.
#pragma once

#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <memory>

class CMemoryBlock : public CRefCounted
{
public:
    virtual uint8_t* GetData() { return m_pData.get(); }
    virtual uint32_t GetSize() { return m_uSize; }

    /// Gives the block storage of this size (kept as it is when the size does not change); the bytes are
    /// not cleared. False, with size 0, when the memory cannot be had.
    bool Alloc(uint32_t size);

private:
    std::unique_ptr<uint8_t[]> m_pData;
    uint32_t m_uSize = 0;
};

/*
 * Routes each request by size to one of the slab pools or to the ordinary heap, and frees by the
 * same rule or, without a size, by searching the slabs.
 */
#include "core/containers/SlabPools.h"

CSlabPools::CSlabPools()
{
    for (std::size_t i = 0; i < kClasses; ++i)
        m_Classes[i] = std::make_unique<CSlabPool>((i + 1) * CSlabPool::kSlotAlign);
}

CSlabPool* CSlabPools::ClassOf(std::size_t bytes) const
{
    if (!IsPooledSize(bytes))
        return nullptr;
    // Subtracting one keeps exact multiples in their own class: 64 bytes give index 0, 65 give
    // index 1 with 128-byte slots.
    return m_Classes[(bytes - 1) / CSlabPool::kSlotAlign].get();
}

void* CSlabPools::Allocate(std::size_t bytes)
{
    void* pMemory = Allocate(bytes, std::nothrow);
    if (pMemory == nullptr)
        throw std::bad_alloc();
    return pMemory;
}

void* CSlabPools::Allocate(std::size_t bytes, const std::nothrow_t&) noexcept
{
    if (CSlabPool* pPool = ClassOf(bytes))
        return pPool->Allocate(bytes);
    return ::operator new(bytes, std::nothrow);
}

void CSlabPools::FreeUnsized(void* pMemory) noexcept
{
    if (pMemory == nullptr)
        return;
    // Memory found in none of the pools came from the heap.
    for (const std::unique_ptr<CSlabPool>& pPool : m_Classes)
        if (pPool->Owns(pMemory))
        {
            pPool->Free(pMemory);
            return;
        }
    ::operator delete(pMemory);
}

void CSlabPools::Free(void* pMemory, std::size_t bytes) noexcept
{
    if (pMemory == nullptr)
        return;
    if (CSlabPool* pPool = ClassOf(bytes))
        pPool->Free(pMemory);
    else
        ::operator delete(pMemory);
}

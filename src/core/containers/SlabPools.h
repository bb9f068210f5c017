// CSlabPools: one kind of object (soldiers, their engines, their states...) in slab pools by size class, so
// that each kind's objects made one after another lie side by side, apart from everything else.
#pragma once

#include "core/containers/SlabPool.h"

#include <array>
#include <cstddef>
#include <memory>
#include <new>

class CSlabPools final
{
public:
    /// Size classes step by a cache line up to kMaxBytes; larger objects come from the ordinary heap.
    static constexpr std::size_t kMaxBytes = 1024;

    CSlabPools();
    CSlabPools(const CSlabPools&) = delete;
    CSlabPools& operator=(const CSlabPools&) = delete;

    /// Throws std::bad_alloc when no memory can be had.
    void* Allocate(std::size_t bytes);
    /// Null when no memory can be had.
    void* Allocate(std::size_t bytes, const std::nothrow_t&) noexcept;
    /// Takes back what Allocate gave for the same `bytes`.
    void Free(void* pMemory, std::size_t bytes) noexcept;
    /// The same where the size is not known (a constructor that threw after a placement new): it searches
    /// the slabs.
    void FreeUnsized(void* pMemory) noexcept;

    static bool IsPooledSize(std::size_t bytes) { return bytes != 0 && bytes <= kMaxBytes; }
    /// The pool of the size class of `bytes`; null for sizes the pools do not take.
    CSlabPool* ClassOf(std::size_t bytes) const;

    /// The pools of one kind of object, `Kind` naming it. Never destroyed: pooled objects may outlive any
    /// static.
    template <typename Kind> static CSlabPools& For()
    {
        static CSlabPools* s_pPools = new CSlabPools;
        return *s_pPools;
    }

private:
    static constexpr std::size_t kClasses = kMaxBytes / CSlabPool::kSlotAlign;
    std::array<std::unique_ptr<CSlabPool>, kClasses> m_Classes;
};

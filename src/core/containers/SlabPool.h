// CSlabPool: slots of one size carved from 2 MB slabs, so that objects made one after another lie side by
// side and a walk over them touches few pages. Freed slots are reused newest first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class CSlabPool final
{
public:
    /// Slabs are aligned to their size: a slot finds its pool from its own address.
    static constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
    /// Every slot starts on a cache line, and slot sizes are whole lines.
    static constexpr std::size_t kSlotAlign = 64;

    /// Slots of `slotBytes`, rounded up to whole lines (at least one).
    explicit CSlabPool(std::size_t slotBytes);
    CSlabPool(const CSlabPool&) = delete;
    CSlabPool& operator=(const CSlabPool&) = delete;
    /// Gives the slabs back when no slot is in use; otherwise keeps them, as their objects still live.
    ~CSlabPool();

    /// A slot for an object of `bytes` (at most SlotBytes()), aligned to kSlotAlign; null when no slab can
    /// be had. Under AddressSanitizer only the object's bytes are usable: the rest of the slot stays
    /// poisoned.
    void* Allocate(std::size_t bytes) noexcept;
    /// Takes back a slot of this pool. Under AddressSanitizer the slot is poisoned until handed out again,
    /// and the slabs go back to the heap once no slot is in use (see m_uSlabs).
    void Free(void* pSlot) noexcept;

    /// Whether the address lies in one of this pool's slabs (a walk over them: for rare paths).
    bool Owns(const void* pAddress) const noexcept;
    /// The pool a slot came from: only for addresses inside a slot of some pool.
    static CSlabPool& OwnerOf(const void* pSlot) noexcept;

    std::size_t SlotBytes() const { return m_uSlotBytes; }
    std::size_t SlotsPerSlab() const;
    std::size_t SlabCount() const { return m_uSlabCount; }
    std::size_t LiveCount() const { return m_uLive; }

private:
    /// The first line of every slab.
    struct SSlabHeader
    {
        CSlabPool* pOwner;
        SSlabHeader* pNext;
    };
    struct SFreeSlot
    {
        SFreeSlot* pNext;
    };

    bool AddSlab() noexcept;
    void ReleaseSlabs() noexcept;
    void Lock() noexcept;
    void Unlock() noexcept { m_Lock.clear(std::memory_order_release); }

    SSlabHeader* Slabs() const;
    SFreeSlot* FirstFree() const;
    char* Bump() const;
    char* BumpEnd() const;

    std::size_t m_uSlotBytes;
    // The pool's own pointers into its slabs are kept disguised under AddressSanitizer, so that a slab is
    // alive for the leak checker only through the objects in it: a pooled object never deleted shows as its
    // slab leaked at exit. The slabs of a pool with no slot in use are given back there for the same reason.
    std::uintptr_t m_uSlabs = 0;   ///< the newest slab
    std::uintptr_t m_uFree = 0;    ///< the newest freed slot
    std::uintptr_t m_uBump = 0;    ///< the next never-used slot of the newest slab
    std::uintptr_t m_uBumpEnd = 0; ///< the end of the newest slab's slots
    std::size_t m_uSlabCount = 0;
    std::size_t m_uLive = 0;
    /// The game makes and frees pooled objects on its logic thread; the lock only keeps a stray other thread
    /// from corrupting the lists, at the cost of one uncontended atomic exchange.
    std::atomic_flag m_Lock = ATOMIC_FLAG_INIT;
};

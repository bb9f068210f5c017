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
    /// be had. Under AddressSanitizer only the object's bytes are usable: the rest of the slot stays poisoned.
    void* Allocate(std::size_t bytes) noexcept;
    /// Takes back a slot of this pool. Under AddressSanitizer the slot is poisoned until handed out again.
    void Free(void* pSlot) noexcept;

    /// Whether the address lies in one of this pool's slabs (a walk over them: for rare paths).
    bool Owns(const void* pAddress) const noexcept;
    /// The pool a slot came from: only for addresses inside a slot of some pool.
    static CSlabPool& OwnerOf(const void* pSlot) noexcept;

    std::size_t SlotBytes() const { return m_uSlotBytes; }
    std::size_t SlotsPerSlab() const;
    std::size_t SlabCount() const { return m_uSlabs; }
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
    void Lock() noexcept;
    void Unlock() noexcept { m_Lock.clear(std::memory_order_release); }

    std::size_t m_uSlotBytes;
    SSlabHeader* m_pSlabs = nullptr;
    SFreeSlot* m_pFree = nullptr;
    char* m_pBump = nullptr; ///< the next never-used slot of the newest slab
    char* m_pBumpEnd = nullptr;
    std::size_t m_uSlabs = 0;
    std::size_t m_uLive = 0;
    /// The game makes and frees pooled objects on its logic thread; the lock only keeps a stray other thread
    /// from corrupting the lists, at the cost of one uncontended atomic exchange.
    std::atomic_flag m_Lock = ATOMIC_FLAG_INIT;
};

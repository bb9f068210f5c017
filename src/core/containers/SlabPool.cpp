/*
 * Hands out slots of one size, taking the newest freed slot first, then the next unused slot of
 * the newest slab, and only then a new slab. Allocate and Free change this state under a spin
 * lock, which AddSlab and ReleaseSlabs do not take themselves. Free slots are chained through
 * their own first bytes, so the free list needs no extra memory. Pointers into slabs are stored as
 * integers through Hide and read back through Show.
 */
#include "core/containers/SlabPool.h"

#include "platform/system/AddressSanitizer.h"
#include "platform/system/HugePages.h"

#include <new>
#include <thread>

#if defined(CORVESSA_ASAN)
#define CORVESSA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CORVESSA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CORVESSA_POISON(p, n) ((void)(p), (void)(n))
#define CORVESSA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
#if defined(CORVESSA_ASAN)
// XOR with all ones flips every bit, so applying it twice restores the pointer.
constexpr std::uintptr_t kDisguise = ~std::uintptr_t{0};
constexpr bool kReleaseWhenEmpty = true;
#else
constexpr std::uintptr_t kDisguise = 0;
constexpr bool kReleaseWhenEmpty = false;
#endif

std::uintptr_t Hide(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p) ^ kDisguise;
}

template <typename T> T* Show(std::uintptr_t value)
{
    return value == 0 ? nullptr : reinterpret_cast<T*>(value ^ kDisguise);
}

std::uintptr_t HideOrZero(const void* p)
{
    // Keeps zero as the stored form of null; Hide alone would store null as all ones under
    // AddressSanitizer.
    return p == nullptr ? 0 : Hide(p);
}

constexpr std::size_t RoundToLines(std::size_t bytes)
{
    // 65 bytes give 128 / 64 = 2 lines, so 128 bytes; 0 bytes still take one line.
    const std::size_t lines = (bytes + CSlabPool::kSlotAlign - 1) / CSlabPool::kSlotAlign;
    return (lines == 0 ? 1 : lines) * CSlabPool::kSlotAlign;
}
} // namespace

CSlabPool::CSlabPool(std::size_t slotBytes) : m_uSlotBytes(RoundToLines(slotBytes)) {}

CSlabPool::~CSlabPool()
{
    if (m_uLive == 0)
        ReleaseSlabs();
}

CSlabPool::SSlabHeader* CSlabPool::Slabs() const
{
    return Show<SSlabHeader>(m_uSlabs);
}

CSlabPool::SFreeSlot* CSlabPool::FirstFree() const
{
    return Show<SFreeSlot>(m_uFree);
}

char* CSlabPool::Bump() const
{
    return Show<char>(m_uBump);
}

char* CSlabPool::BumpEnd() const
{
    return Show<char>(m_uBumpEnd);
}

std::size_t CSlabPool::SlotsPerSlab() const
{
    // The header takes one line. Slots of 128 bytes fit 16383 times, and the last 64 bytes stay
    // unused.
    return (kSlabBytes - kSlotAlign) / m_uSlotBytes;
}

void CSlabPool::Lock() noexcept
{
    while (m_Lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

bool CSlabPool::AddSlab() noexcept
{
    // A larger slot would leave room for none, and Allocate would then hand out memory past the
    // slab.
    if (m_uSlotBytes > kSlabBytes - kSlotAlign)
        return false;
    void* pMemory = ::operator new(kSlabBytes, std::align_val_t{kSlabBytes}, std::nothrow);
    if (pMemory == nullptr)
        return false;
    platform::AdviseHugePages(pMemory, kSlabBytes);
    auto* pSlab = static_cast<SSlabHeader*>(pMemory);
    pSlab->pOwner = this;
    pSlab->pNext = Slabs();
    m_uSlabs = Hide(pSlab);
    ++m_uSlabCount;
    char* pFirst = static_cast<char*>(pMemory) + kSlotAlign;
    // Replacing the old range loses nothing, as Allocate adds a slab only once that range is used
    // up.
    m_uBump = Hide(pFirst);
    m_uBumpEnd = Hide(pFirst + SlotsPerSlab() * m_uSlotBytes);
    // Nothing past the header is an object yet.
    CORVESSA_POISON(pFirst, kSlabBytes - kSlotAlign);
    return true;
}

void CSlabPool::ReleaseSlabs() noexcept
{
    SSlabHeader* pSlab = Slabs();
    while (pSlab != nullptr)
    {
        SSlabHeader* pNext = pSlab->pNext;
        // The heap must get the memory back unpoisoned, and the link is read before the slab is
        // gone.
        CORVESSA_UNPOISON(pSlab, kSlabBytes);
        ::operator delete(pSlab, std::align_val_t{kSlabBytes});
        pSlab = pNext;
    }
    m_uSlabs = m_uFree = m_uBump = m_uBumpEnd = 0;
    m_uSlabCount = 0;
}

void* CSlabPool::Allocate(std::size_t bytes) noexcept
{
    if (bytes > m_uSlotBytes)
        return nullptr;
    Lock();
    void* pSlot = nullptr;
    if (SFreeSlot* pFree = FirstFree())
    {
        pSlot = pFree;
        // The link to the next free slot lies in poisoned memory, so it is opened before the read.
        CORVESSA_UNPOISON(pSlot, sizeof(SFreeSlot));
        m_uFree = HideOrZero(pFree->pNext);
    }
    else if ((m_uBump != m_uBumpEnd && m_uBump != 0) || AddSlab())
    {
        pSlot = Bump();
        // The end is a whole number of slots from the first, so the bump pointer meets it exactly
        // and an equality test is enough.
        m_uBump = Hide(Bump() + m_uSlotBytes);
    }
    if (pSlot != nullptr)
    {
        ++m_uLive;
        CORVESSA_POISON(pSlot, m_uSlotBytes);
        CORVESSA_UNPOISON(pSlot, bytes);
    }
    Unlock();
    return pSlot;
}

void CSlabPool::Free(void* pSlot) noexcept
{
    if (pSlot == nullptr)
        return;
    Lock();
    CORVESSA_UNPOISON(pSlot, sizeof(SFreeSlot));
    auto* pFree = static_cast<SFreeSlot*>(pSlot);
    pFree->pNext = FirstFree();
    m_uFree = Hide(pFree);
    CORVESSA_POISON(pSlot, m_uSlotBytes);
    // The count drops in every build; the slabs are released only where kReleaseWhenEmpty is set.
    if (--m_uLive == 0 && kReleaseWhenEmpty)
        ReleaseSlabs();
    Unlock();
}

bool CSlabPool::Owns(const void* pAddress) const noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(pAddress);
    for (const SSlabHeader* pSlab = Slabs(); pSlab != nullptr; pSlab = pSlab->pNext)
    {
        const auto first = reinterpret_cast<std::uintptr_t>(pSlab);
        // Comparing the distance avoids computing the slab's end, which could wrap at the top of
        // the address space.
        if (address >= first && address - first < kSlabBytes)
            return true;
    }
    return false;
}

CSlabPool& CSlabPool::OwnerOf(const void* pSlot) noexcept
{
    // Clearing the low 21 bits gives the slab start: 0x7F401240 becomes 0x7F400000, where the
    // header lies.
    const auto address = reinterpret_cast<std::uintptr_t>(pSlot) & ~(std::uintptr_t{kSlabBytes} - 1);
    return *reinterpret_cast<const SSlabHeader*>(address)->pOwner;
}

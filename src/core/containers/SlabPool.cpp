#include "core/containers/SlabPool.h"

#include "platform/system/HugePages.h"

#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define CORVESSA_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define CORVESSA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define CORVESSA_POISON(p, n) ((void)(p), (void)(n))
#define CORVESSA_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{
constexpr std::size_t RoundToLines(std::size_t bytes)
{
    const std::size_t lines = (bytes + CSlabPool::kSlotAlign - 1) / CSlabPool::kSlotAlign;
    return (lines == 0 ? 1 : lines) * CSlabPool::kSlotAlign;
}
} // namespace

CSlabPool::CSlabPool(std::size_t slotBytes) : m_uSlotBytes(RoundToLines(slotBytes)) {}

CSlabPool::~CSlabPool()
{
    if (m_uLive != 0)
        return;
    while (m_pSlabs != nullptr)
    {
        SSlabHeader* pNext = m_pSlabs->pNext;
        CORVESSA_UNPOISON(m_pSlabs, kSlabBytes);
        ::operator delete(m_pSlabs, std::align_val_t{kSlabBytes});
        m_pSlabs = pNext;
    }
}

std::size_t CSlabPool::SlotsPerSlab() const
{
    return (kSlabBytes - kSlotAlign) / m_uSlotBytes;
}

void CSlabPool::Lock() noexcept
{
    while (m_Lock.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

bool CSlabPool::AddSlab() noexcept
{
    if (m_uSlotBytes > kSlabBytes - kSlotAlign)
        return false;
    void* pMemory = ::operator new(kSlabBytes, std::align_val_t{kSlabBytes}, std::nothrow);
    if (pMemory == nullptr)
        return false;
    platform::AdviseHugePages(pMemory, kSlabBytes);
    auto* pSlab = static_cast<SSlabHeader*>(pMemory);
    pSlab->pOwner = this;
    pSlab->pNext = m_pSlabs;
    m_pSlabs = pSlab;
    ++m_uSlabs;
    m_pBump = static_cast<char*>(pMemory) + kSlotAlign;
    m_pBumpEnd = m_pBump + SlotsPerSlab() * m_uSlotBytes;
    // Nothing past the header is an object yet.
    CORVESSA_POISON(m_pBump, kSlabBytes - kSlotAlign);
    return true;
}

void* CSlabPool::Allocate(std::size_t bytes) noexcept
{
    if (bytes > m_uSlotBytes)
        return nullptr;
    Lock();
    void* pSlot = nullptr;
    if (m_pFree != nullptr)
    {
        pSlot = m_pFree;
        CORVESSA_UNPOISON(pSlot, sizeof(SFreeSlot));
        m_pFree = m_pFree->pNext;
    }
    else if (m_pBump != m_pBumpEnd || AddSlab())
    {
        pSlot = m_pBump;
        m_pBump += m_uSlotBytes;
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
    pFree->pNext = m_pFree;
    m_pFree = pFree;
    --m_uLive;
    CORVESSA_POISON(pSlot, m_uSlotBytes);
    Unlock();
}

bool CSlabPool::Owns(const void* pAddress) const noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(pAddress);
    for (const SSlabHeader* pSlab = m_pSlabs; pSlab != nullptr; pSlab = pSlab->pNext)
    {
        const auto first = reinterpret_cast<std::uintptr_t>(pSlab);
        if (address >= first && address - first < kSlabBytes)
            return true;
    }
    return false;
}

CSlabPool& CSlabPool::OwnerOf(const void* pSlot) noexcept
{
    const auto address = reinterpret_cast<std::uintptr_t>(pSlot) & ~(std::uintptr_t{kSlabBytes} - 1);
    return *reinterpret_cast<const SSlabHeader*>(address)->pOwner;
}

// The radix trie's insertion and removal, and the pool of nodes that every trie shares.
#include "core/containers/IdTrie.h"

#include <bit>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kNodePoolBlock = 1024;
constexpr std::align_val_t kNodeAlign{64};

/// Key bits above the digit at `shift`; they are what every key below a node at that shift shares.
uint32_t HighBits(uint32_t key, uint32_t shift)
{
    return shift + 4 >= 32 ? 0u : key & (~0u << (shift + 4));
}

/// Nodes come from blocks that live until the last trie goes; a freed node links to the next through its
/// first slot. No list of nodes in use: a free touches only the node itself. The newest block is handed out
/// front to back as needed, so its untouched pages cost nothing until a trie grows into them.
struct SIdTrieNodePool
{
    struct SBlock
    {
        SBlock* m_pNext;
        void* m_pNodes;
    };
    SBlock* m_pBlocks = nullptr;
    void* m_pFree = nullptr;
    void* m_pFresh = nullptr; ///< the newest block's first node never handed out
    uint32_t m_uFresh = 0;    ///< nodes of the newest block never handed out
    uint32_t m_uInUse = 0;
    uint32_t m_uCapacity = 0;
    uint32_t m_uActiveTries = 0;

    ~SIdTrieNodePool()
    {
        while (m_pBlocks != nullptr)
        {
            SBlock* pNext = m_pBlocks->m_pNext;
            ::operator delete(m_pBlocks->m_pNodes, kNodeAlign);
            delete m_pBlocks;
            m_pBlocks = pNext;
        }
    }
};

SIdTrieNodePool* g_pNodePool = nullptr; ///< exists while a trie is active
} // namespace

uint32_t CIdTrie::GetActiveCount()
{
    return g_pNodePool == nullptr ? 0 : g_pNodePool->m_uActiveTries;
}

CIdTrie::SPoolStats CIdTrie::GetPoolStats()
{
    if (g_pNodePool == nullptr)
        return SPoolStats{};
    return SPoolStats{g_pNodePool->m_uInUse, g_pNodePool->m_uCapacity, kSlots * sizeof(SSlot)};
}

bool CIdTrie::Init()
{
    if (m_bActive)
        return true;
    if (g_pNodePool == nullptr)
    {
        g_pNodePool = new (std::nothrow) SIdTrieNodePool;
        if (g_pNodePool == nullptr)
            return false;
        // The first block is built at once, as the pool always starts with one.
        SSlot* pFirst = NewNode();
        if (pFirst == nullptr)
        {
            delete g_pNodePool;
            g_pNodePool = nullptr;
            return false;
        }
        FreeNode(pFirst);
    }
    ++g_pNodePool->m_uActiveTries;
    m_bActive = true;
    return true;
}

void CIdTrie::Destroy()
{
    if (!m_bActive)
        return;
    if (m_root.m_uTag >= kNodeTag)
        FreeSubtree(static_cast<SSlot*>(m_root.m_pPtr));
    if (m_root.m_uTag == kTopTag)
    {
        auto* pTable = static_cast<SSlot*>(m_root.m_pPtr);
        for (uint32_t i = 0; i < kTopSlots; ++i)
            if (pTable[i].m_uTag >= kNodeTag)
                FreeSubtree(static_cast<SSlot*>(pTable[i].m_pPtr));
        delete[] pTable;
    }
    m_root = SSlot{};
    m_uCount = 0;
    m_bActive = false;
    if (--g_pNodePool->m_uActiveTries == 0)
    {
        delete g_pNodePool;
        g_pNodePool = nullptr;
    }
}

CIdTrie::SSlot* CIdTrie::NewNode()
{
    SIdTrieNodePool& pool = *g_pNodePool;
    if (pool.m_pFree == nullptr && pool.m_uFresh == 0)
    {
        if (pool.m_uCapacity > UINT32_MAX - kNodePoolBlock)
            return nullptr;
        auto* pBlock = new (std::nothrow) SIdTrieNodePool::SBlock{pool.m_pBlocks, nullptr};
        if (pBlock == nullptr)
            return nullptr;
        pBlock->m_pNodes = ::operator new(sizeof(SSlot) * kSlots * kNodePoolBlock, kNodeAlign, std::nothrow);
        if (pBlock->m_pNodes == nullptr)
        {
            delete pBlock;
            return nullptr;
        }
        pool.m_pBlocks = pBlock;
        pool.m_pFresh = pBlock->m_pNodes;
        pool.m_uFresh = kNodePoolBlock;
        pool.m_uCapacity += kNodePoolBlock;
    }
    SSlot* pNode = nullptr;
    if (pool.m_pFree != nullptr)
    {
        pNode = static_cast<SSlot*>(pool.m_pFree);
        pool.m_pFree = pNode->m_pPtr;
    }
    else
    {
        pNode = static_cast<SSlot*>(pool.m_pFresh);
        pool.m_pFresh = pNode + kSlots;
        --pool.m_uFresh;
    }
    for (uint32_t i = 0; i < kSlots; ++i)
        pNode[i] = SSlot{};
    ++pool.m_uInUse;
    return pNode;
}

void CIdTrie::FreeNode(SSlot* pNode)
{
    pNode->m_pPtr = g_pNodePool->m_pFree;
    g_pNodePool->m_pFree = pNode;
    --g_pNodePool->m_uInUse;
}

void CIdTrie::FreeSubtree(SSlot* pNode)
{
    for (uint32_t i = 0; i < kSlots; ++i)
        if (pNode[i].m_uTag >= kNodeTag)
            FreeSubtree(static_cast<SSlot*>(pNode[i].m_pPtr));
    FreeNode(pNode);
}

bool CIdTrie::Insert(uint32_t key, void* value, bool replace)
{
    if (!m_bActive)
        return false;
    if (m_uCount == kTopTableKeys && m_root.m_uTag >= kNodeTag && ShiftOf(m_root.m_uTag) == 28)
    {
        // Failing to get the table only leaves the trie as it is.
        BuildTopTable();
    }
    SSlot* pSlot = StartOf(key);
    uint32_t diff = 0;
    for (;;)
    {
        if (pSlot->m_uTag == 0)
        {
            *pSlot = SSlot{key, kLeafTag, value};
            ++m_uCount;
            return true;
        }
        if (pSlot->m_uTag == kLeafTag)
        {
            if (pSlot->m_uKey == key)
            {
                if (replace)
                    pSlot->m_pPtr = value;
                return replace;
            }
            diff = key ^ pSlot->m_uKey;
            break;
        }
        const uint32_t shift = ShiftOf(pSlot->m_uTag);
        diff = HighBits(key, shift) ^ pSlot->m_uKey;
        if (diff != 0)
            break;
        pSlot = &static_cast<SSlot*>(pSlot->m_pPtr)[(key >> shift) & (kSlots - 1)];
    }
    // The key leaves the path here: a new node at the highest nibble where they differ takes both the
    // slot's old content and the new leaf. Shifts only fall along a path, so a path is at most 8 nodes.
    SSlot* pNode = NewNode();
    if (pNode == nullptr)
        return false;
    const uint32_t shift = static_cast<uint32_t>(31 - std::countl_zero(diff)) & ~3u;
    pNode[(pSlot->m_uKey >> shift) & (kSlots - 1)] = *pSlot;
    pNode[(key >> shift) & (kSlots - 1)] = SSlot{key, kLeafTag, value};
    *pSlot = SSlot{HighBits(key, shift), NodeTag(shift), pNode};
    ++m_uCount;
    return true;
}

bool CIdTrie::Remove(uint32_t key)
{
    if (!m_bActive)
        return false;
    constexpr uint32_t kMaxDepth = 8;
    SSlot* apOwners[kMaxDepth]; // the slots that lead to each node on the path
    uint32_t depth = 0;
    SSlot* pSlot = StartOf(key);
    while (pSlot->m_uTag >= kNodeTag && depth < kMaxDepth)
    {
        apOwners[depth++] = pSlot;
        pSlot = &static_cast<SSlot*>(pSlot->m_pPtr)[(key >> ShiftOf(pSlot->m_uTag)) & (kSlots - 1)];
    }
    if (pSlot->m_uTag != kLeafTag || pSlot->m_uKey != key)
        return false;
    *pSlot = SSlot{};
    --m_uCount;
    if (depth == 0)
        return true;
    // Every node holds at least two entries; one left alone takes its node's place in the slot above.
    SSlot* pOwner = apOwners[depth - 1];
    auto* pNode = static_cast<SSlot*>(pOwner->m_pPtr);
    const SSlot* pOnly = nullptr;
    for (uint32_t i = 0; i < kSlots; ++i)
    {
        if (pNode[i].m_uTag != 0)
        {
            if (pOnly != nullptr)
                return true;
            pOnly = &pNode[i];
        }
    }
    *pOwner = pOnly != nullptr ? *pOnly : SSlot{};
    FreeNode(pNode);
    return true;
}

void* CIdTrie::FindInTable(uint32_t key) const
{
    const SSlot* pSlot = &static_cast<const SSlot*>(m_root.m_pPtr)[key >> kTopShift];
    uint32_t tag = pSlot->m_uTag;
    while (tag >= kNodeTag)
    {
        pSlot =
            reinterpret_cast<const SSlot*>(static_cast<const char*>(pSlot->m_pPtr) + SlotOffset(key, tag));
        tag = pSlot->m_uTag;
    }
    return tag == kLeafTag && pSlot->m_uKey == key ? pSlot->m_pPtr : nullptr;
}

bool CIdTrie::BuildTopTable()
{
    auto* pTable = new (std::nothrow) SSlot[kTopSlots]{};
    if (pTable == nullptr)
        return false;
    MoveToTop(pTable, m_root);
    m_root = SSlot{0, kTopTag, pTable};
    return true;
}

void CIdTrie::MoveToTop(SSlot* pTable, const SSlot& slot)
{
    // Every key below a leaf or a node under the top nibbles shares its high 16 bits with no other entry,
    // so it moves whole into its own table slot; nodes above that are taken apart.
    if (slot.m_uTag >= kNodeTag && ShiftOf(slot.m_uTag) >= kTopShift)
    {
        auto* pNode = static_cast<SSlot*>(slot.m_pPtr);
        for (uint32_t i = 0; i < kSlots; ++i)
            if (pNode[i].m_uTag != 0)
                MoveToTop(pTable, pNode[i]);
        FreeNode(pNode);
        return;
    }
    pTable[slot.m_uKey >> kTopShift] = slot;
}

#include "platform/Safeguards.h"

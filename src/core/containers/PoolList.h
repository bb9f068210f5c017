// CPoolList: an intrusive doubly linked list whose nodes come from blocks allocated ahead, reused through a
// free list.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>

template <typename T> class CPoolList final
{
    // Nodes are zeroed and reused without construction or destruction.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "pooled payloads must be plain data");

public:
    struct SNode
    {
        T m_data;
        SNode* m_pNext;
        SNode* m_pPrev;
    };

    CPoolList() = default;
    CPoolList(const CPoolList&) = delete;
    CPoolList& operator=(const CPoolList&) = delete;
    ~CPoolList() { Destroy(); }

    /// One block of n nodes; later blocks hold `growth` nodes (n when 0). False when already initialised,
    /// or when no block could be allocated (the list is initialised all the same and grows on demand).
    bool Init(uint32_t n, uint32_t growth = 0);
    /// A zeroed node linked after the last one; null when no node can be had.
    SNode* PushBack();
    SNode* Append() { return PushBack(); }
    /// Unlinks the node and puts it on the free list; returns it (null for null).
    SNode* Release(SNode* pNode);
    void Clear();
    void Destroy();

    bool IsInitialised() const { return (m_uFlags & kInitialised) != 0; }
    uint32_t GetCount() const { return m_uCount; }
    uint32_t GetCapacity() const { return m_uCapacity; }
    uint32_t GetGrowth() const { return m_uGrowth; }
    SNode* GetFirst() const { return m_pFirst; }
    SNode* GetLast() const { return m_pLast; }

    /// The node that holds a payload handed out by this list.
    static SNode* NodeOf(T* pData)
    {
        static_assert(std::is_standard_layout_v<SNode>, "the payload must start its node");
        return reinterpret_cast<SNode*>(pData);
    }

private:
    struct SBlock
    {
        SBlock* m_pNext;
        SNode* m_pNodes;
    };

    static constexpr uint8_t kInitialised = 1;

    /// A zeroed, unlinked node; null when no block can be had.
    SNode* AllocNode();
    bool AddBlock(uint32_t n);
    void PoolChainFreeNodes(SNode* pNodes, uint32_t n);

    uint8_t m_uFlags = 0;
    uint32_t m_uCapacity = 0; ///< nodes in all blocks
    uint32_t m_uCount = 0;    ///< nodes in the list
    uint32_t m_uGrowth = 0;   ///< nodes of every further block
    SBlock* m_pBlocks = nullptr;
    SNode* m_pFirst = nullptr;
    SNode* m_pLast = nullptr;
    SNode* m_pFree = nullptr; ///< linked through m_pNext
};

template <typename T> bool CPoolList<T>::Init(uint32_t n, uint32_t growth)
{
    if (IsInitialised())
        return false;
    m_pFirst = m_pLast = m_pFree = nullptr;
    m_uCount = 0;
    m_uGrowth = growth != 0 ? growth : n;
    m_uFlags |= kInitialised;
    return n != 0 && AddBlock(n);
}

template <typename T> bool CPoolList<T>::AddBlock(uint32_t n)
{
    if (n == 0 || n > UINT32_MAX - m_uCapacity)
        return false;
    SBlock* pBlock = new (std::nothrow) SBlock{m_pBlocks, nullptr};
    if (pBlock == nullptr)
        return false;
    pBlock->m_pNodes = new (std::nothrow) SNode[n];
    if (pBlock->m_pNodes == nullptr)
    {
        delete pBlock;
        return false;
    }
    m_pBlocks = pBlock;
    PoolChainFreeNodes(pBlock->m_pNodes, n);
    m_uCapacity += n;
    return true;
}

template <typename T> void CPoolList<T>::PoolChainFreeNodes(SNode* pNodes, uint32_t n)
{
    // Blocks are only added while the free list is empty, so the block becomes the whole free list.
    for (uint32_t i = 0; i < n; ++i)
    {
        pNodes[i].m_pNext = i + 1 < n ? &pNodes[i + 1] : nullptr;
        pNodes[i].m_pPrev = i > 0 ? &pNodes[i - 1] : nullptr;
    }
    m_pFree = pNodes;
}

template <typename T> typename CPoolList<T>::SNode* CPoolList<T>::AllocNode()
{
    if (!IsInitialised())
        return nullptr;
    if (m_pFree == nullptr && !AddBlock(m_uGrowth))
        return nullptr;
    SNode* pNode = m_pFree;
    m_pFree = pNode->m_pNext;
    *pNode = SNode{};
    return pNode;
}

template <typename T> typename CPoolList<T>::SNode* CPoolList<T>::PushBack()
{
    SNode* pNode = AllocNode();
    if (pNode == nullptr)
        return nullptr;
    pNode->m_pPrev = m_pLast;
    if (m_pLast != nullptr)
        m_pLast->m_pNext = pNode;
    else
        m_pFirst = pNode;
    m_pLast = pNode;
    ++m_uCount;
    return pNode;
}

template <typename T> typename CPoolList<T>::SNode* CPoolList<T>::Release(SNode* pNode)
{
    if (pNode == nullptr)
        return nullptr;
    if (pNode->m_pPrev != nullptr)
        pNode->m_pPrev->m_pNext = pNode->m_pNext;
    else
        m_pFirst = pNode->m_pNext;
    if (pNode->m_pNext != nullptr)
        pNode->m_pNext->m_pPrev = pNode->m_pPrev;
    else
        m_pLast = pNode->m_pPrev;
    pNode->m_pPrev = nullptr;
    pNode->m_pNext = m_pFree;
    m_pFree = pNode;
    --m_uCount;
    return pNode;
}

template <typename T> void CPoolList<T>::Clear()
{
    while (m_pLast != nullptr)
        Release(m_pLast);
}

template <typename T> void CPoolList<T>::Destroy()
{
    // Payloads are plain data, so the blocks go without walking the list.
    while (m_pBlocks != nullptr)
    {
        SBlock* pNext = m_pBlocks->m_pNext;
        delete[] m_pBlocks->m_pNodes;
        delete m_pBlocks;
        m_pBlocks = pNext;
    }
    m_pFirst = m_pLast = m_pFree = nullptr;
    m_uCount = m_uCapacity = m_uGrowth = 0;
    m_uFlags &= static_cast<uint8_t>(~kInitialised);
}

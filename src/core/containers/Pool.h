// CPool: objects of one class handed out from blocks built ahead, each stamped with a running identifier.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <new>
#include <set>
#include <type_traits>

class IPoolNode
{
public:
    virtual ~IPoolNode() = default;

    uint32_t m_id = 0; ///< given each time the node is handed out
};

template <typename T> class CPool final
{
    static_assert(std::is_base_of_v<IPoolNode, T>, "pooled objects derive from IPoolNode");

public:
    static constexpr uint32_t kMaxNodes = 0xFFFFF;

    CPool() = default;
    CPool(uint32_t uInitMem, uint32_t uIncMem) { Init(uInitMem, uIncMem); }
    CPool(const CPool&) = delete;
    CPool& operator=(const CPool&) = delete;
    ~CPool();

    /// Sets the block sizes (an increment of 0 never grows by itself) and builds the first block.
    /// False when already initialised or when the first block cannot be built.
    bool Init(uint32_t uInitMem, uint32_t uIncMem);
    /// Builds one block of `count` nodes, all free. Refused past kMaxNodes nodes in all.
    bool Grow(uint32_t count);
    /// The free node with the lowest address, or null.
    T* Alloc();
    /// Takes back a node of this pool; false and nothing done for any other object.
    bool Free(T* pNode);
    /// Whether the address is that of one of the pool's nodes (a pointer into a node's middle is not).
    bool Contains(const T* pNode) const;

    bool IsInitialised() const { return m_bInit; }
    uint32_t GetNumNodes() const { return m_uNumNodes; }
    uint32_t GetNumFree() const { return static_cast<uint32_t>(m_free.size()); }
    uint32_t GetNextFreeId() const { return m_uNextFreeId; }

private:
    /// Blocks by their first node, with their node counts.
    std::map<T*, uint32_t, std::less<T*>> m_blocks;
    std::set<T*, std::less<T*>> m_free;
    uint32_t m_uInitMem = 0;
    uint32_t m_uIncMem = 0;
    uint32_t m_uNumNodes = 0;
    uint32_t m_uNextFreeId = 0;
    bool m_bInit = false;
};

template <typename T> CPool<T>::~CPool()
{
    for (auto& block : m_blocks)
        delete[] block.first;
}

template <typename T> bool CPool<T>::Init(uint32_t uInitMem, uint32_t uIncMem)
{
    if (m_bInit)
        return false;
    m_uNumNodes = 0;
    m_uInitMem = uInitMem;
    m_uIncMem = uIncMem;
    m_bInit = true;
    return Grow(m_uInitMem);
}

template <typename T> bool CPool<T>::Grow(uint32_t count)
{
    if (count == 0 || count > kMaxNodes - m_uNumNodes)
        return false;
    T* pNodes = new (std::nothrow) T[count];
    if (pNodes == nullptr)
        return false;
    m_blocks.emplace(pNodes, count);
    for (uint32_t i = 0; i < count; ++i)
        m_free.insert(m_free.end(), &pNodes[i]);
    m_uNumNodes += count;
    return true;
}

template <typename T> T* CPool<T>::Alloc()
{
    if (m_free.empty() && m_uIncMem != 0)
        Grow(m_uIncMem);
    if (m_free.empty())
        return nullptr;
    T* pNode = *m_free.begin();
    m_free.erase(m_free.begin());
    pNode->m_id = m_uNextFreeId++;
    return pNode;
}

template <typename T> bool CPool<T>::Contains(const T* pNode) const
{
    if (pNode == nullptr || m_blocks.empty())
        return false;
    // The block that starts at or below the node is the only one that can hold it. Addresses are compared
    // as integers: the pointer may belong to no block, where pointer arithmetic would be undefined.
    auto it = m_blocks.upper_bound(const_cast<T*>(pNode));
    if (it == m_blocks.begin())
        return false;
    --it;
    const auto uFirst = reinterpret_cast<std::uintptr_t>(it->first);
    const auto uNode = reinterpret_cast<std::uintptr_t>(pNode);
    if (uNode < uFirst)
        return false;
    const std::uintptr_t uOffset = uNode - uFirst;
    return uOffset % sizeof(T) == 0 && uOffset / sizeof(T) < it->second;
}

template <typename T> bool CPool<T>::Free(T* pNode)
{
    if (!Contains(pNode))
        return false;
    m_free.insert(pNode);
    return true;
}

// CKeyedPoolList: a set of 32-bit identifiers kept in insertion order, with a trie index for lookup.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"

#include <cstdint>

class CKeyedPoolList final
{
public:
    using SNode = CPoolList<uint32_t>::SNode;

    /// With true the set is ready at once, its nodes in blocks of 16; with false it waits for Init.
    explicit CKeyedPoolList(bool bInit = false);
    CKeyedPoolList(const CKeyedPoolList&) = delete;
    CKeyedPoolList& operator=(const CKeyedPoolList&) = delete;
    ~CKeyedPoolList() { Destroy(); }

    /// Readies an inactive set with blocks of n nodes. False when already active, for n = 0, or without
    /// memory.
    bool Init(uint32_t n);
    void Destroy();

    /// True when the key was added; false when inactive, already present or out of memory.
    bool Insert(uint32_t key);
    /// True when the key was present and is gone. Removing the key under the cursor keeps the iteration
    /// going.
    bool Remove(uint32_t key);
    bool Contains(uint32_t key) const { return m_bActive && m_index.Find(key) != nullptr; }
    uint32_t GetCount() const { return m_bActive ? m_list.GetCount() : 0; }
    bool IsActive() const { return m_bActive; }
    /// Nodes in all blocks of the list.
    uint32_t GetCapacity() const { return m_list.GetCapacity(); }

    /// The first node in insertion order, for walks that follow m_pNext without the cursor; null when empty.
    const SNode* GetFirst() const { return m_bActive ? m_list.GetFirst() : nullptr; }
    /// Starts an iteration in insertion order: the first node, or null.
    const SNode* Begin();
    /// The node after the cursor, or null at the end.
    const SNode* Next();

private:
    static constexpr uint32_t kDefaultBlock = 16;

    bool m_bActive = false;
    CIdTrie m_index; ///< key to its node
    CPoolList<uint32_t> m_list;
    SNode* m_pCursor = nullptr;
    bool m_bCursorBeforeFirst = false; ///< the node under the cursor was removed and had no predecessor
};

// CIdTrie: map from a 32-bit key to a pointer, a 16-way radix trie over the key's nibbles from the low end.
#pragma once

#include <cstdint>

class CIdTrie final
{
public:
    CIdTrie() = default;
    CIdTrie(const CIdTrie&) = delete;
    CIdTrie& operator=(const CIdTrie&) = delete;
    ~CIdTrie() { Destroy(); }

    /// Activates the trie; the first active trie creates the shared pools. False only when they cannot be
    /// made.
    bool Init();
    /// Gives every node and leaf back; the last active trie frees the shared pools.
    void Destroy();
    /// False when the key is present and `replace` is clear, when inactive, or when no memory can be had.
    bool Insert(uint32_t key, void* value, bool replace);
    /// The stored value, or null; a stored null cannot be told from absence.
    void* Find(uint32_t key) const;
    /// True when the key was held and is now gone.
    bool Remove(uint32_t key);

    bool IsActive() const { return m_bActive; }
    uint32_t GetCount() const { return m_uCount; }

    /// The shared pools, for checks and tests; all zero while no trie is active.
    struct SPoolStats
    {
        uint32_t m_uNodesInUse;
        uint32_t m_uNodeCapacity;
        uint32_t m_uLeavesInUse;
        uint32_t m_uLeafCapacity;
    };
    static SPoolStats GetPoolStats();
    static uint32_t GetActiveCount();

private:
    struct STrieNode;
    struct STrieLeaf;
    struct SPools;

    struct SPath
    {
        STrieNode* m_pNode = nullptr; ///< node whose slot ends the key's path
        uint32_t m_uSlot = 0;
        STrieNode* m_pParent = nullptr; ///< the node above it, null for the root
        uint32_t m_uParentSlot = 0;
    };

    /// True when the key's path ends in a leaf (of any key); false when it ends in an empty slot.
    bool FindPath(uint32_t key, SPath& path) const;
    static bool IsNodeEmpty(const STrieNode* pNode);
    void FreeSubtree(STrieNode* pNode, STrieNode* pParent, uint32_t parentSlot);

    static STrieNode* NewNode(STrieNode* pParent);
    static void FreeNode(STrieNode* pNode);
    static void FreeLeaf(STrieLeaf* pLeaf);

    static SPools* s_pPools; ///< shared by every trie; exists while one is active
    static uint32_t s_uActiveTries;

    STrieNode* m_pRoot = nullptr;
    bool m_bActive = false;
    uint32_t m_uCount = 0;
};

// CIdTrie: map from a 32-bit key to a pointer, a 16-way radix trie over the key's nibbles from the high end.
#pragma once

#include <bit>
#include <cstdint>

class CIdTrie final
{
public:
    CIdTrie() = default;
    CIdTrie(const CIdTrie&) = delete;
    CIdTrie& operator=(const CIdTrie&) = delete;
    ~CIdTrie() { Destroy(); }

    /// Activates the trie; the first active trie creates the shared node pool. False only when it cannot be
    /// made.
    bool Init();
    /// Gives every node back; the last active trie frees the shared pool.
    void Destroy();
    /// False when the key is present and `replace` is clear, when inactive, or when no memory can be had.
    bool Insert(uint32_t key, void* value, bool replace);
    /// The stored value, or null; a stored null cannot be told from absence.
    void* Find(uint32_t key) const
    {
        // Each level reads one slot: a leaf ends the path, a node names the nibble to take next.
        const SSlot* pSlot = &m_root;
        uint32_t tag = pSlot->m_uTag;
        while (tag >= kNodeTag)
        {
            pSlot = reinterpret_cast<const SSlot*>(static_cast<const char*>(pSlot->m_pPtr) +
                                                   SlotOffset(key, tag));
            tag = pSlot->m_uTag;
        }
        if (tag == kLeafTag) [[likely]]
            return pSlot->m_uKey == key ? pSlot->m_pPtr : nullptr;
        // Only the root of a large trie is a table, and only after the leaf test: small tries' finds stay as
        // short as they were.
        return tag == kTopTag ? FindInTable(key) : nullptr;
    }
    /// True when the key was held and is now gone.
    bool Remove(uint32_t key);

    bool IsActive() const { return m_bActive; }
    uint32_t GetCount() const { return m_uCount; }

    /// The shared node pool, for checks, tests and memory figures; all zero while no trie is active.
    struct SPoolStats
    {
        uint32_t m_uNodesInUse;
        uint32_t m_uNodeCapacity;
        uint32_t m_uNodeBytes; ///< size of one node
    };
    static SPoolStats GetPoolStats();
    static uint32_t GetActiveCount();

private:
    static constexpr uint32_t kSlots = 16;
    /// The top table has one slot per value of the key's high 16 bits.
    static constexpr uint32_t kTopShift = 16;
    static constexpr uint32_t kTopSlots = 1u << (32 - kTopShift);
    /// A trie gets its top table when it reaches this many keys with keys spread over the top nibble.
    static constexpr uint32_t kTopTableKeys = 1u << 16;
    static constexpr uint32_t kLeafTag = 1;
    /// The root's tag once the trie has its top table (the root's pointer): paths start at the table's slot.
    static constexpr uint32_t kTopTag = 2;
    /// A node's tag is kNodeTag or more: the rotation that brings its digit to bits 4..7, so that masking
    /// gives the slot's byte offset at once (a rotation counts modulo 32).
    static constexpr uint32_t kNodeTag = 32;

    static constexpr uint32_t NodeTag(uint32_t shift) { return kNodeTag + ((shift + 28) & 31); }
    static constexpr uint32_t ShiftOf(uint32_t nodeTag) { return (nodeTag + 4) & 31; }
    static uint32_t SlotOffset(uint32_t key, uint32_t nodeTag)
    {
        return std::rotr(key, static_cast<int>(nodeTag)) & ((kSlots - 1) << 4);
    }

    /// One slot of a node (a node is 16 of them), or the root: empty (tag 0), a leaf holding key and value,
    /// or a child node with the key bits above its digit that every key below it shares.
    struct alignas(16) SSlot
    {
        uint32_t m_uKey; ///< a leaf's key, or a node's shared high bits (lower bits zero)
        uint32_t m_uTag;
        void* m_pPtr; ///< a leaf's value, or the node's 16 slots
    };
    static_assert(sizeof(SSlot) == 16, "a slot's offset is its digit times 16");

    static SSlot* NewNode();
    static void FreeNode(SSlot* pNode);
    static void FreeSubtree(SSlot* pNode);
    /// Moves the nodes' entries into a new top table; false (and no change) when it cannot be had.
    bool BuildTopTable();
    void MoveToTop(SSlot* pTable, const SSlot& slot);
    /// Find's path below the top table, out of line.
    void* FindInTable(uint32_t key) const;
    /// The slot a key's path starts from.
    SSlot* StartOf(uint32_t key)
    {
        return m_root.m_uTag == kTopTag ? &static_cast<SSlot*>(m_root.m_pPtr)[key >> kTopShift] : &m_root;
    }

    SSlot m_root{}; ///< empty, a leaf, a node, or the top table
    bool m_bActive = false;
    uint32_t m_uCount = 0;
};

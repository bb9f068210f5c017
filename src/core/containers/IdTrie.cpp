// The radix trie's lookups and the pools of nodes and leaves that every trie shares.
#include "core/containers/IdTrie.h"

#include "core/containers/PoolList.h"

namespace
{
constexpr uint32_t kSlots = 16;
constexpr uint32_t kLevels = 8; ///< four key bits per level
constexpr uint32_t kNodePoolBlock = 1024;
constexpr uint32_t kLeafPoolBlock = 2048;

uint32_t Digit(uint32_t key, uint32_t level)
{
    return (key >> (4 * level)) & (kSlots - 1);
}
} // namespace

struct CIdTrie::STrieNode
{
    uint32_t m_uLeafMask; ///< bit i set: slot i holds a leaf, else a child node or nothing
    void* m_apSlots[kSlots];
    STrieNode* m_pParent;
};

struct CIdTrie::STrieLeaf
{
    uint32_t m_uKey;
    void* m_pValue;
};

struct CIdTrie::SPools
{
    CPoolList<STrieNode> m_nodes;
    CPoolList<STrieLeaf> m_leaves;
};

CIdTrie::SPools* CIdTrie::s_pPools = nullptr;
uint32_t CIdTrie::s_uActiveTries = 0;

uint32_t CIdTrie::GetActiveCount()
{
    return s_uActiveTries;
}

CIdTrie::SPoolStats CIdTrie::GetPoolStats()
{
    if (s_pPools == nullptr)
    {
        return SPoolStats{};
    }
    return SPoolStats{s_pPools->m_nodes.GetCount(), s_pPools->m_nodes.GetCapacity(),
                      s_pPools->m_leaves.GetCount(), s_pPools->m_leaves.GetCapacity()};
}

bool CIdTrie::Init()
{
    if (m_bActive)
    {
        return true;
    }
    if (s_pPools == nullptr)
    {
        s_pPools = new (std::nothrow) SPools;
        if (s_pPools == nullptr || !s_pPools->m_nodes.Init(kNodePoolBlock) ||
            !s_pPools->m_leaves.Init(kLeafPoolBlock))
        {
            delete s_pPools;
            s_pPools = nullptr;
            return false;
        }
    }
    ++s_uActiveTries;
    m_bActive = true;
    return true;
}

void CIdTrie::Destroy()
{
    if (!m_bActive)
    {
        return;
    }
    if (m_pRoot != nullptr)
    {
        FreeSubtree(m_pRoot, nullptr, 0);
    }
    m_pRoot = nullptr;
    m_uCount = 0;
    m_bActive = false;
    if (--s_uActiveTries == 0)
    {
        delete s_pPools;
        s_pPools = nullptr;
    }
}

CIdTrie::STrieNode* CIdTrie::NewNode(STrieNode* pParent)
{
    auto* pPoolNode = s_pPools->m_nodes.PushBack();
    if (pPoolNode == nullptr)
    {
        return nullptr;
    }
    pPoolNode->m_data.m_pParent = pParent;
    return &pPoolNode->m_data;
}

void CIdTrie::FreeNode(STrieNode* pNode)
{
    s_pPools->m_nodes.Release(CPoolList<STrieNode>::NodeOf(pNode));
}

void CIdTrie::FreeLeaf(STrieLeaf* pLeaf)
{
    s_pPools->m_leaves.Release(CPoolList<STrieLeaf>::NodeOf(pLeaf));
}

bool CIdTrie::Insert(uint32_t key, void* value, bool replace)
{
    if (!m_bActive)
    {
        return false;
    }
    if (m_pRoot == nullptr)
    {
        m_pRoot = NewNode(nullptr);
        if (m_pRoot == nullptr)
        {
            return false;
        }
    }
    STrieNode* pNode = m_pRoot;
    for (uint32_t level = 0; level < kLevels; ++level)
    {
        const uint32_t slot = Digit(key, level);
        const uint32_t bit = 1u << slot;
        if ((pNode->m_uLeafMask & bit) != 0)
        {
            auto* pLeaf = static_cast<STrieLeaf*>(pNode->m_apSlots[slot]);
            if (pLeaf->m_uKey == key)
            {
                if (!replace)
                {
                    return false;
                }
                pLeaf->m_pValue = value;
                return true;
            }
            // Two keys that agree on every nibble so far: the old leaf moves one level down. Keys that agree
            // on all eight nibbles are equal, so this never happens on the last level.
            STrieNode* pChild = NewNode(pNode);
            if (pChild == nullptr)
            {
                return false;
            }
            const uint32_t childSlot = Digit(pLeaf->m_uKey, level + 1);
            pChild->m_apSlots[childSlot] = pLeaf;
            pChild->m_uLeafMask = 1u << childSlot;
            pNode->m_apSlots[slot] = pChild;
            pNode->m_uLeafMask &= ~bit;
            pNode = pChild;
            continue;
        }
        if (pNode->m_apSlots[slot] != nullptr)
        {
            pNode = static_cast<STrieNode*>(pNode->m_apSlots[slot]);
            continue;
        }
        auto* pPoolLeaf = s_pPools->m_leaves.PushBack();
        if (pPoolLeaf == nullptr)
        {
            // Only a root made for this key can be left empty.
            if (IsNodeEmpty(m_pRoot))
            {
                FreeSubtree(m_pRoot, nullptr, 0);
            }
            return false;
        }
        pPoolLeaf->m_data.m_uKey = key;
        pPoolLeaf->m_data.m_pValue = value;
        pNode->m_apSlots[slot] = &pPoolLeaf->m_data;
        pNode->m_uLeafMask |= bit;
        ++m_uCount;
        return true;
    }
    return false;
}

void* CIdTrie::Find(uint32_t key) const
{
    const STrieNode* pNode = m_pRoot;
    for (uint32_t level = 0; level < kLevels && pNode != nullptr; ++level)
    {
        const uint32_t slot = Digit(key, level);
        if ((pNode->m_uLeafMask & (1u << slot)) != 0)
        {
            const auto* pLeaf = static_cast<const STrieLeaf*>(pNode->m_apSlots[slot]);
            return pLeaf->m_uKey == key ? pLeaf->m_pValue : nullptr;
        }
        pNode = static_cast<const STrieNode*>(pNode->m_apSlots[slot]);
    }
    return nullptr;
}

bool CIdTrie::FindPath(uint32_t key, SPath& path) const
{
    path = SPath{};
    STrieNode* pNode = m_pRoot;
    for (uint32_t level = 0; level < kLevels && pNode != nullptr; ++level)
    {
        const uint32_t slot = Digit(key, level);
        path.m_pNode = pNode;
        path.m_uSlot = slot;
        if ((pNode->m_uLeafMask & (1u << slot)) != 0)
        {
            return true;
        }
        path.m_pParent = pNode;
        path.m_uParentSlot = slot;
        pNode = static_cast<STrieNode*>(pNode->m_apSlots[slot]);
    }
    return false;
}

bool CIdTrie::Remove(uint32_t key)
{
    SPath path;
    if (!m_bActive || !FindPath(key, path))
    {
        return false;
    }
    auto* pLeaf = static_cast<STrieLeaf*>(path.m_pNode->m_apSlots[path.m_uSlot]);
    if (pLeaf->m_uKey != key)
    {
        return false;
    }
    --m_uCount;
    FreeLeaf(pLeaf);
    path.m_pNode->m_apSlots[path.m_uSlot] = nullptr;
    path.m_pNode->m_uLeafMask &= ~(1u << path.m_uSlot);
    if (IsNodeEmpty(path.m_pNode))
    {
        FreeSubtree(path.m_pNode, path.m_pParent, path.m_uParentSlot);
    }
    return true;
}

bool CIdTrie::IsNodeEmpty(const STrieNode* pNode)
{
    for (const void* pSlot : pNode->m_apSlots)
    {
        if (pSlot != nullptr)
        {
            return false;
        }
    }
    return true;
}

void CIdTrie::FreeSubtree(STrieNode* pNode, STrieNode* pParent, uint32_t parentSlot)
{
    for (uint32_t slot = 0; slot < kSlots; ++slot)
    {
        void* pSlot = pNode->m_apSlots[slot];
        if (pSlot == nullptr)
        {
            continue;
        }
        if ((pNode->m_uLeafMask & (1u << slot)) != 0)
        {
            FreeLeaf(static_cast<STrieLeaf*>(pSlot));
        }
        else
        {
            FreeSubtree(static_cast<STrieNode*>(pSlot), nullptr, 0);
        }
    }
    FreeNode(pNode);
    if (pNode == m_pRoot)
    {
        m_pRoot = nullptr;
    }
    if (pParent == nullptr || parentSlot >= kSlots || pParent->m_apSlots[parentSlot] != pNode)
    {
        return;
    }
    pParent->m_apSlots[parentSlot] = nullptr;
    if (!IsNodeEmpty(pParent))
    {
        return;
    }
    STrieNode* pGrandParent = pParent->m_pParent;
    uint32_t grandSlot = 0;
    while (pGrandParent != nullptr && grandSlot < kSlots && pGrandParent->m_apSlots[grandSlot] != pParent)
    {
        ++grandSlot;
    }
    FreeSubtree(pParent, grandSlot < kSlots ? pGrandParent : nullptr, grandSlot);
}

#include "platform/Safeguards.h"

// Definition documents: reference counting, node storage, copying and freeing of subtrees.
#include "core/sb/SBDocument.h"

namespace
{
// Blocks double from a small first one, so that the many tiny trees of includes stay cheap, up to a size
// that the allocator still serves from its heap rather than mapping fresh pages for every document.
constexpr uint32_t kFirstBlockNodes = 32;
constexpr uint32_t kLargestBlockNodes = 1024;

uint32_t BlockSize(size_t index)
{
    return index >= 5 ? kLargestBlockNodes : kFirstBlockNodes << index;
}

void ReleaseReferences(const SSBNodeData* pNode)
{
    StrHandleRelease(pNode->hKey);
    if (SBIsTextKind(pNode->uKind))
        StrHandleRelease(pNode->uValue);
}
} // namespace

CSBDocument* CSBDocument::Create()
{
    return new CSBDocument();
}

CSBDocument::CSBDocument()
{
    m_pRoot = AllocNode();
}

CSBDocument::~CSBDocument()
{
    FreeTree();
}

SSBNodeData* CSBDocument::AllocNode()
{
    SSBNodeData* pNode = m_pFree;
    if (pNode)
        m_pFree = pNode->pNext;
    else
    {
        if (m_Blocks.empty() || m_uBlockUsed == BlockSize(m_Blocks.size() - 1))
        {
            const uint32_t size = BlockSize(m_Blocks.size());
            // Raw storage: each node is written whole when it is handed out.
            m_Blocks.emplace_back(static_cast<SSBNodeData*>(::operator new(size * sizeof(SSBNodeData))));
            m_uBlockUsed = 0;
        }
        pNode = &m_Blocks.back()[m_uBlockUsed++];
    }
    *pNode = SSBNodeData();
    ++m_uLiveNodes;
    return pNode;
}

void CSBDocument::ReleaseNode(SSBNodeData* pNode)
{
    ReleaseReferences(pNode);
    *pNode = SSBNodeData();
    pNode->pNext = m_pFree;
    m_pFree = pNode;
    --m_uLiveNodes;
}

SSBNodeData* CSBDocument::AppendChild(SSBNodeData* pParent, uint32_t kind, StrHandleId hKey, uint32_t value)
{
    SSBNodeData* pNode = AllocNode();
    pNode->uKind = kind;
    pNode->hKey = hKey;
    pNode->uValue = value;
    pNode->pParent = pParent;
    pNode->pPrev = pParent->pLastChild;
    if (pParent->pLastChild)
        pParent->pLastChild->pNext = pNode;
    else
        pParent->pFirstChild = pNode;
    pParent->pLastChild = pNode;
    return pNode;
}

// Walks without recursion: trees from data may be deep.
void CSBDocument::CopyChildren(const SSBNodeData* pSource, SSBNodeData* pDest)
{
    const SSBNodeData* pFrom = pSource->pFirstChild;
    SSBNodeData* pInto = pDest;
    while (pFrom)
    {
        const uint32_t value = SBIsTextKind(pFrom->uKind) ? StrHandleAddRef(pFrom->uValue) : pFrom->uValue;
        SSBNodeData* pCopy = AppendChild(pInto, pFrom->uKind, StrHandleAddRef(pFrom->hKey), value);
        if (pFrom->pFirstChild)
        {
            pInto = pCopy;
            pFrom = pFrom->pFirstChild;
            continue;
        }
        while (pFrom && !pFrom->pNext)
        {
            pFrom = pFrom->pParent;
            if (pFrom == pSource)
                pFrom = nullptr;
            else
                pInto = pInto->pParent;
        }
        if (pFrom)
            pFrom = pFrom->pNext;
    }
}

uint32_t CSBDocument::CountBelow(const SSBNodeData* pNode)
{
    uint32_t count = 0;
    const SSBNodeData* pAt = pNode->pFirstChild;
    while (pAt)
    {
        ++count;
        if (pAt->pFirstChild)
        {
            pAt = pAt->pFirstChild;
            continue;
        }
        while (pAt && !pAt->pNext)
        {
            pAt = pAt->pParent;
            if (pAt == pNode)
                pAt = nullptr;
        }
        if (pAt)
            pAt = pAt->pNext;
    }
    return count;
}

// Frees leaves first, always taking the first child, so no stack is needed whatever the depth.
void CSBDocument::FreeChildren(SSBNodeData* pNode)
{
    SSBNodeData* pAt = pNode->pFirstChild;
    while (pAt)
    {
        while (pAt->pFirstChild)
            pAt = pAt->pFirstChild;
        SSBNodeData* pParent = pAt->pParent;
        SSBNodeData* pNext = pAt->pNext;
        pParent->pFirstChild = pNext;
        if (pNext)
            pNext->pPrev = nullptr;
        else
            pParent->pLastChild = nullptr;
        ReleaseNode(pAt);
        pAt = pNext ? pNext : (pParent == pNode ? nullptr : pParent);
    }
}

void CSBDocument::FreeNode(SSBNodeData* pNode)
{
    if (!pNode)
        return;
    FreeChildren(pNode);
    if (pNode == m_pRoot)
    {
        ReleaseReferences(pNode);
        pNode->uKind = SB_KIND_NONE;
        pNode->hKey = 0;
        pNode->uValue = 0;
        return;
    }
    SSBNodeData* pParent = pNode->pParent;
    if (pNode->pPrev)
        pNode->pPrev->pNext = pNode->pNext;
    else if (pParent)
        pParent->pFirstChild = pNode->pNext;
    if (pNode->pNext)
        pNode->pNext->pPrev = pNode->pPrev;
    else if (pParent)
        pParent->pLastChild = pNode->pPrev;
    ReleaseNode(pNode);
}

// Freed nodes hold no references, so releasing every node handed out, block by block, frees the whole tree
// in memory order.
void CSBDocument::FreeTree()
{
    if (!m_pRoot)
        return;
    for (size_t block = 0; block < m_Blocks.size(); ++block)
    {
        const uint32_t used = block + 1 == m_Blocks.size() ? m_uBlockUsed : BlockSize(block);
        for (uint32_t i = 0; i < used; ++i)
            ReleaseReferences(&m_Blocks[block][i]);
    }
    m_uLiveNodes = 0;
    m_pRoot = nullptr;
    m_pFree = nullptr;
    m_Blocks.clear();
    m_uBlockUsed = 0;
}

#include "platform/Safeguards.h"

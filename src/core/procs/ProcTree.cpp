// The process tree: adding, walking, killing and freeing procs, and the services on their nodes.
#include "core/procs/ProcTree.h"

#include "core/procs/LogicStepCounter.h"
#include "core/procs/Proc.h"
#include "core/procs/SystemRegistry.h"

#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kNodesPerBlock = 256;
constexpr uint32_t kFirstIndexSlots = 64;
} // namespace

struct CProcTree::SNodeBlock
{
    SNodeBlock* pNext;
    SProcNode aNodes[kNodesPerBlock];
};

CProcTree::~CProcTree()
{
    if (m_bReady)
    {
        Shutdown();
    }
    Destroy();
    FreeNodeBlocks();
}

SProcNode* CProcTree::NewNode()
{
    if (m_pFreeNodes == nullptr)
    {
        auto* pBlock = new (std::nothrow) SNodeBlock;
        if (pBlock == nullptr)
        {
            return nullptr;
        }
        pBlock->pNext = m_pNodeBlocks;
        m_pNodeBlocks = pBlock;
        // Chained so that the block is handed out front to back.
        for (uint32_t i = 0; i < kNodesPerBlock; ++i)
        {
            pBlock->aNodes[i].pNext = i + 1 < kNodesPerBlock ? &pBlock->aNodes[i + 1] : nullptr;
        }
        m_pFreeNodes = pBlock->aNodes;
    }
    SProcNode* pNode = m_pFreeNodes;
    m_pFreeNodes = pNode->pNext;
    *pNode = SProcNode{};
    return pNode;
}

void CProcTree::DeleteNode(SProcNode* pNode)
{
    *pNode = SProcNode{};
    pNode->pNext = m_pFreeNodes;
    m_pFreeNodes = pNode;
}

void CProcTree::FreeNodeBlocks()
{
    while (m_pNodeBlocks != nullptr)
    {
        SNodeBlock* pNext = m_pNodeBlocks->pNext;
        delete m_pNodeBlocks;
        m_pNodeBlocks = pNext;
    }
    m_pFreeNodes = nullptr;
    m_Index.Clear();
}

uint32_t CProcTree::SProcIndex::Home(const CProc* pProc) const
{
    // Objects are at least 8-byte aligned; a multiplicative hash spreads the rest.
    const uint64_t x = (reinterpret_cast<uintptr_t>(pProc) >> 3) * 0x9E3779B97F4A7C15ull;
    return static_cast<uint32_t>(x >> 32) & m_uMask;
}

SProcNode* CProcTree::SProcIndex::Find(const CProc* pProc) const
{
    if (m_pEntries == nullptr)
    {
        return nullptr;
    }
    for (uint32_t i = Home(pProc);; i = (i + 1) & m_uMask)
    {
        if (m_pEntries[i].pProc == pProc)
        {
            return m_pEntries[i].pNode;
        }
        if (m_pEntries[i].pProc == nullptr)
        {
            return nullptr;
        }
    }
}

bool CProcTree::SProcIndex::Grow()
{
    const uint32_t uSlots = m_pEntries == nullptr ? kFirstIndexSlots : (m_uMask + 1) * 2;
    if (uSlots == 0)
    {
        return false;
    }
    auto* pEntries = new (std::nothrow) SEntry[uSlots]();
    if (pEntries == nullptr)
    {
        return false;
    }
    SEntry* pOld = m_pEntries;
    const uint32_t uOldSlots = pOld == nullptr ? 0 : m_uMask + 1;
    m_pEntries = pEntries;
    m_uMask = uSlots - 1;
    for (uint32_t i = 0; i < uOldSlots; ++i)
    {
        if (pOld[i].pProc != nullptr)
        {
            uint32_t j = Home(pOld[i].pProc);
            while (m_pEntries[j].pProc != nullptr)
            {
                j = (j + 1) & m_uMask;
            }
            m_pEntries[j] = pOld[i];
        }
    }
    delete[] pOld;
    return true;
}

bool CProcTree::SProcIndex::Insert(const CProc* pProc, SProcNode* pNode)
{
    // At most half full, so probes stay short.
    if ((m_pEntries == nullptr || (m_uCount + 1) * 2 > m_uMask + 1) && !Grow())
    {
        return false;
    }
    uint32_t i = Home(pProc);
    while (m_pEntries[i].pProc != nullptr && m_pEntries[i].pProc != pProc)
    {
        i = (i + 1) & m_uMask;
    }
    if (m_pEntries[i].pProc == nullptr)
    {
        ++m_uCount;
    }
    m_pEntries[i] = SEntry{pProc, pNode};
    return true;
}

void CProcTree::SProcIndex::Erase(const CProc* pProc)
{
    if (m_pEntries == nullptr)
    {
        return;
    }
    uint32_t i = Home(pProc);
    while (m_pEntries[i].pProc != pProc)
    {
        if (m_pEntries[i].pProc == nullptr)
        {
            return;
        }
        i = (i + 1) & m_uMask;
    }
    --m_uCount;
    // Later entries of the same run move back into the gap when their home allows it, so no probe stops
    // early at a hole.
    for (uint32_t j = (i + 1) & m_uMask; m_pEntries[j].pProc != nullptr; j = (j + 1) & m_uMask)
    {
        const uint32_t home = Home(m_pEntries[j].pProc);
        if (((j - home) & m_uMask) >= ((j - i) & m_uMask))
        {
            m_pEntries[i] = m_pEntries[j];
            i = j;
        }
    }
    m_pEntries[i] = SEntry{};
}

void CProcTree::SProcIndex::Clear()
{
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_uMask = 0;
    m_uCount = 0;
}

CProcTree* CProcTree::Init()
{
    CProcTree* pTree = new (std::nothrow) CProcTree();
    if (pTree == nullptr)
    {
        return nullptr;
    }
    if (!SystemRegistryAdd(kSystemRegistryCode, pTree))
    {
        delete pTree;
        return nullptr;
    }
    pTree->m_bReady = true;
    SetLogicStepCounter(0);
    return pTree;
}

void CProcTree::Shutdown()
{
    const bool bRegistered = m_bReady;
    m_bReady = false;
    KillAll();
    if (bRegistered)
    {
        SystemRegistryRemove(kSystemRegistryCode);
    }
    Destroy();
}

SProcNode* CProcTree::AddProc(CProc* pProc, CProc* pParent)
{
    if (!m_bActive || pProc == nullptr || FindNode(pProc) != nullptr)
    {
        return nullptr;
    }
    SProcNode* pParentNode = FindNode(pParent);
    if (pParentNode == nullptr)
    {
        pParentNode = &m_Root;
    }
    SProcNode* pNode = NewNode();
    if (pNode == nullptr)
    {
        return nullptr;
    }
    if (!m_Index.Insert(pProc, pNode))
    {
        DeleteNode(pNode);
        return nullptr;
    }
    pNode->pProc = pProc;
    pNode->bAttached = true;
    pNode->pParent = pParentNode;
    pNode->pPrev = pParentNode->pLastChild;
    if (pParentNode->pLastChild != nullptr)
    {
        pParentNode->pLastChild->pNext = pNode;
    }
    else
    {
        pParentNode->pFirstChild = pNode;
    }
    pParentNode->pLastChild = pNode;
    // A node added below one that is being freed goes with it.
    pNode->bDead = pParentNode->bFreeing;
    m_pCurrent = pNode;
    return pNode;
}

void CProcTree::UpdateAll()
{
    if (!m_bActive || !m_bReady || m_bWalking)
    {
        return;
    }
    m_bWalking = true;
    m_pCurrent = nullptr;
    SProcNode* pNode = m_Root.pFirstChild;
    while (pNode != nullptr)
    {
        if (!pNode->bSuspended && !pNode->bDead)
        {
            m_pPin = pNode;
            pNode->pProc->Update();
            m_pCurrent = nullptr;
        }
        // The links are read only now: the update may have added or killed procs.
        if (!pNode->bDead)
        {
            if (!pNode->bSuspended && pNode->pFirstChild != nullptr)
            {
                pNode = pNode->pFirstChild;
                continue;
            }
            // The common step, to a live node's next sibling, needs no climbing.
            if (pNode->pNext != nullptr)
            {
                pNode = pNode->pNext;
                continue;
            }
        }
        pNode = LeaveNodes(pNode);
    }
    m_pPin = nullptr;
    m_bWalking = false;
}

SProcNode* CProcTree::LeaveNodes(SProcNode* pNode)
{
    for (;;)
    {
        const bool bClimb = pNode->pNext == nullptr;
        SProcNode* pNext = bClimb ? pNode->pParent : pNode->pNext;
        if (pNode->bDead)
        {
            // Callbacks of this kill cannot free the node the walk goes to next (they only mark).
            m_pPin = pNext;
            KillNodeNow(pNode);
        }
        if (!bClimb)
        {
            return pNext;
        }
        if (pNext == &m_Root)
        {
            return nullptr;
        }
        pNode = pNext;
    }
}

bool CProcTree::MustDefer(const SProcNode* pTarget, bool bBelowOnly) const
{
    if (m_uKillDepth > 0)
    {
        return true;
    }
    if (!m_bWalking || m_pPin == nullptr)
    {
        return false;
    }
    for (const SProcNode* pNode = bBelowOnly ? m_pPin->pParent : m_pPin; pNode != nullptr;
         pNode = pNode->pParent)
    {
        if (pNode == pTarget)
        {
            return true;
        }
    }
    return false;
}

void CProcTree::MarkSubtree(SProcNode* pNode, bool bFreeing)
{
    pNode->bDead = true;
    pNode->bFreeing = pNode->bFreeing || bFreeing;
    for (SProcNode* pChild = pNode->pFirstChild; pChild != nullptr; pChild = pChild->pNext)
    {
        MarkSubtree(pChild, bFreeing);
    }
}

void CProcTree::KillNode(SProcNode* pNode)
{
    if (!m_bActive || pNode == nullptr || pNode == &m_Root || pNode->bFreeing)
    {
        return;
    }
    if (MustDefer(pNode, false))
    {
        MarkSubtree(pNode, false);
        return;
    }
    KillNodeNow(pNode);
}

void CProcTree::KillNodeNow(SProcNode* pNode)
{
    ++m_uKillDepth;
    MarkSubtree(pNode, true);
    StopAndFree(pNode);
    --m_uKillDepth;
}

void CProcTree::StopAndFree(SProcNode* pNode)
{
    // Children first, last child first; the node is stopped after its whole subtree.
    while (pNode->pLastChild != nullptr)
    {
        StopAndFree(pNode->pLastChild);
    }
    if (pNode->bAttached)
    {
        pNode->bAttached = false;
        if (pNode->pProc != nullptr)
        {
            pNode->pProc->Stop();
        }
    }
    FreeNode(pNode);
}

void CProcTree::FreeNode(SProcNode* pNode)
{
    // Stop may have added procs below the node.
    while (pNode->pLastChild != nullptr)
    {
        StopAndFree(pNode->pLastChild);
    }
    Unlink(pNode);
    if (m_pCurrent == pNode)
    {
        m_pCurrent = nullptr;
    }
    CProc* pProc = pNode->pProc;
    if (pProc != nullptr)
    {
        m_Index.Erase(pProc);
    }
    while (pNode->pServices != nullptr)
    {
        SServiceEntry* pEntry = pNode->pServices;
        pNode->pServices = pEntry->pNext;
        delete pEntry;
    }
    delete pProc;
    DeleteNode(pNode);
}

void CProcTree::Unlink(SProcNode* pNode)
{
    SProcNode* pParent = pNode->pParent;
    if (pParent == nullptr)
    {
        return;
    }
    if (pNode->pPrev != nullptr)
    {
        pNode->pPrev->pNext = pNode->pNext;
    }
    else
    {
        pParent->pFirstChild = pNode->pNext;
    }
    if (pNode->pNext != nullptr)
    {
        pNode->pNext->pPrev = pNode->pPrev;
    }
    else
    {
        pParent->pLastChild = pNode->pPrev;
    }
    pNode->pParent = nullptr;
    pNode->pPrev = nullptr;
    pNode->pNext = nullptr;
}

void CProcTree::KillProc(CProc* pProc)
{
    KillNode(FindNode(pProc));
}

void CProcTree::KillChildren(CProc* pProc)
{
    SProcNode* pNode = FindNode(pProc);
    if (!m_bActive || pNode == nullptr || !pNode->bAttached || pNode->bFreeing)
    {
        return;
    }
    if (MustDefer(pNode, true))
    {
        for (SProcNode* pChild = pNode->pFirstChild; pChild != nullptr; pChild = pChild->pNext)
        {
            MarkSubtree(pChild, false);
        }
        return;
    }
    ++m_uKillDepth;
    for (SProcNode* pChild = pNode->pFirstChild; pChild != nullptr; pChild = pChild->pNext)
    {
        MarkSubtree(pChild, true);
    }
    // Stopped parent before children, first child first; then freed.
    SProcNode* pVisit = pNode->pFirstChild;
    while (pVisit != nullptr)
    {
        if (pVisit->bAttached)
        {
            pVisit->bAttached = false;
            if (pVisit->pProc != nullptr)
            {
                pVisit->pProc->Stop();
            }
        }
        if (pVisit->pFirstChild != nullptr)
        {
            pVisit = pVisit->pFirstChild;
            continue;
        }
        while (pVisit != pNode && pVisit->pNext == nullptr)
        {
            pVisit = pVisit->pParent;
        }
        pVisit = pVisit == pNode ? nullptr : pVisit->pNext;
    }
    while (pNode->pFirstChild != nullptr)
    {
        StopAndFree(pNode->pFirstChild);
    }
    --m_uKillDepth;
}

void CProcTree::KillAll()
{
    if (!m_bActive)
    {
        return;
    }
    if (m_bWalking || m_uKillDepth > 0)
    {
        for (SProcNode* pChild = m_Root.pFirstChild; pChild != nullptr; pChild = pChild->pNext)
        {
            MarkSubtree(pChild, false);
        }
        return;
    }
    while (m_Root.pLastChild != nullptr)
    {
        KillNodeNow(m_Root.pLastChild);
    }
}

void CProcTree::Destroy()
{
    if (!m_bActive)
    {
        return;
    }
    KillAll();
    m_bActive = false;
    while (m_Root.pServices != nullptr)
    {
        SServiceEntry* pEntry = m_Root.pServices;
        m_Root.pServices = pEntry->pNext;
        delete pEntry;
    }
    m_Index.Clear();
    m_pCurrent = nullptr;
}

void CProcTree::AddService(ServiceTypeKey key, void* pService)
{
    if (m_pCurrent == nullptr)
    {
        return;
    }
    SServiceEntry* pEntry = new (std::nothrow) SServiceEntry{key, pService, m_pCurrent->pServices};
    if (pEntry != nullptr)
    {
        m_pCurrent->pServices = pEntry;
    }
}

void* CProcTree::FindService(ServiceTypeKey key) const
{
    for (const SProcNode* pNode = m_pCurrent; pNode != nullptr; pNode = pNode->pParent)
    {
        for (const SServiceEntry* pEntry = pNode->pServices; pEntry != nullptr; pEntry = pEntry->pNext)
        {
            if (pEntry->pKey == key)
            {
                return pEntry->pService;
            }
        }
    }
    return nullptr;
}

CProc* CProcTree::GetCurrentProc() const
{
    return m_pCurrent == nullptr ? nullptr : m_pCurrent->pProc;
}

CProc* CProcTree::GetParentProc(const CProc* pProc) const
{
    const SProcNode* pNode = FindNode(pProc);
    if (pNode == nullptr || pNode->pParent == nullptr)
    {
        return nullptr;
    }
    return pNode->pParent->pProc;
}

SProcNode* CProcTree::FindNode(const CProc* pProc) const
{
    if (pProc == nullptr)
    {
        return nullptr;
    }
    return m_Index.Find(pProc);
}

void CProcTree::DetachDestroyedProc(CProc* pProc)
{
    SProcNode* pNode = FindNode(pProc);
    if (pNode == nullptr)
    {
        return;
    }
    // A proc already stopped by a kill that has not freed it yet must not be freed a second time.
    pNode->bAttached = false;
    pNode->pProc = nullptr;
    m_Index.Erase(pProc);
    if (pNode->bFreeing || MustDefer(pNode, false))
    {
        // The node stays, dead and without proc, until the walk or the running kill frees it.
        MarkSubtree(pNode, false);
        return;
    }
    KillNodeNow(pNode);
}

#include "platform/Safeguards.h"

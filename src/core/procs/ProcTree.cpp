// The process tree: adding, walking, killing and freeing procs, and the services on their nodes.
#include "core/procs/ProcTree.h"

#include "core/procs/LogicStepCounter.h"
#include "core/procs/MemberSerialiser.h"
#include "core/procs/Proc.h"
#include "core/procs/SystemRegistry.h"

#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kNodesPerBlock = 256;
constexpr uint32_t kFirstIndexPages = 16;
} // namespace

/// The header of a node's child array; the slots follow it. Holes (null slots) left by removals are squeezed
/// out by the walk, or at once when half the slots are holes and no walk is reading the array.
struct SProcKids
{
    SServiceEntry* pServices;
    uint32_t uCount; ///< slots in use, holes included
    uint32_t uCapacity;
    uint32_t uHoles;
    bool bOpen; ///< a walk frame is reading the array: slots must not move under it

    SProcNode** Slots() { return reinterpret_cast<SProcNode**>(this + 1); }
};

struct CProcTree::SNodeBlock
{
    alignas(64) SProcNode aNodes[kNodesPerBlock]; ///< two to a cache line
    SNodeBlock* pNext;
};

namespace
{
/// The first child at or after the slot. A walk frame nulls each slot it moves a node out of, so an open
/// array holds every child once, in order.
SProcNode* FirstChildFrom(SProcKids* pKids, uint32_t uFrom)
{
    if (pKids == nullptr)
        return nullptr;
    SProcNode** apSlots = pKids->Slots();
    for (uint32_t i = uFrom; i < pKids->uCount; ++i)
        if (apSlots[i] != nullptr)
            return apSlots[i];
    return nullptr;
}
} // namespace

SProcNode* SProcNode::FirstChild() const
{
    return FirstChildFrom(pKids, 0);
}

SProcNode* SProcNode::LastChild() const
{
    if (pKids == nullptr)
        return nullptr;
    SProcNode** apSlots = pKids->Slots();
    for (uint32_t i = pKids->uCount; i > 0; --i)
        if (apSlots[i - 1] != nullptr)
            return apSlots[i - 1];
    return nullptr;
}

SProcNode* SProcNode::NextSibling() const
{
    return pParent == nullptr ? nullptr : FirstChildFrom(pParent->pKids, uSlot + 1);
}

CProcTree::~CProcTree()
{
    if (m_bReady)
        Shutdown();
    Destroy();
    FreeKids(&m_Root);
    FreeNodeBlocks();
}

SProcKids* CProcTree::GetKids(SProcNode* pNode, uint32_t uMinCapacity)
{
    SProcKids* pOld = pNode->pKids;
    if (pOld != nullptr && pOld->uCapacity >= uMinCapacity)
        return pOld;
    uint32_t uCapacity = pOld == nullptr ? 0 : pOld->uCapacity;
    while (uCapacity < uMinCapacity)
        uCapacity = uCapacity == 0 ? 4 : uCapacity * 2;
    void* pMemory = ::operator new(sizeof(SProcKids) + sizeof(SProcNode*) * uCapacity, std::nothrow);
    if (pMemory == nullptr)
        return nullptr;
    auto* pKids = new (pMemory) SProcKids{};
    if (pOld != nullptr)
    {
        *pKids = *pOld;
        if (pOld->uCount > 0)
            std::memcpy(pKids->Slots(), pOld->Slots(), sizeof(SProcNode*) * pOld->uCount);
        ::operator delete(pOld);
    }
    pKids->uCapacity = uCapacity;
    pNode->pKids = pKids;
    return pKids;
}

void CProcTree::FreeKids(SProcNode* pNode)
{
    SProcKids* pKids = pNode->pKids;
    if (pKids == nullptr)
        return;
    while (pKids->pServices != nullptr)
    {
        SServiceEntry* pEntry = pKids->pServices;
        pKids->pServices = pEntry->pNext;
        delete pEntry;
    }
    ::operator delete(pKids);
    pNode->pKids = nullptr;
}

void CProcTree::RemoveFromArray(SProcNode* pNode)
{
    SProcKids* pKids = pNode->pParent->pKids;
    SProcNode** apSlots = pKids->Slots();
    apSlots[pNode->uSlot] = nullptr;
    ++pKids->uHoles;
    if (pKids->bOpen)
        return;
    while (pKids->uCount > 0 && apSlots[pKids->uCount - 1] == nullptr)
    {
        --pKids->uCount;
        --pKids->uHoles;
    }
    if (pKids->uHoles * 2 > pKids->uCount)
        SqueezeArray(pKids);
}

void CProcTree::SqueezeArray(SProcKids* pKids)
{
    SProcNode** apSlots = pKids->Slots();
    uint32_t uWrite = 0;
    for (uint32_t uRead = 0; uRead < pKids->uCount; ++uRead)
    {
        SProcNode* pNode = apSlots[uRead];
        if (pNode != nullptr)
        {
            apSlots[uWrite] = pNode;
            pNode->uSlot = uWrite;
            ++uWrite;
        }
    }
    pKids->uCount = uWrite;
    pKids->uHoles = 0;
}

SProcNode* CProcTree::NewNode()
{
    if (m_pFreeNodes == nullptr)
    {
        auto* pBlock = new (std::nothrow) SNodeBlock;
        if (pBlock == nullptr)
            return nullptr;
        pBlock->pNext = m_pNodeBlocks;
        m_pNodeBlocks = pBlock;
        // Chained so that the block is handed out front to back.
        for (uint32_t i = 0; i < kNodesPerBlock; ++i)
            pBlock->aNodes[i].pParent = i + 1 < kNodesPerBlock ? &pBlock->aNodes[i + 1] : nullptr;
        m_pFreeNodes = pBlock->aNodes;
    }
    SProcNode* pNode = m_pFreeNodes;
    m_pFreeNodes = pNode->pParent;
    *pNode = SProcNode{};
    return pNode;
}

void CProcTree::DeleteNode(SProcNode* pNode)
{
    const uint8_t uHome = pNode->uHome;
    if (uHome == SProcNode::kHomeFrontKept)
    {
        // The proc was destroyed while its node stayed in the tree; the allocation goes with the node.
        FreeProcAllocation(pNode);
        return;
    }
    const bool bPooled = pNode->bPooled;
    *pNode = SProcNode{};
    if (uHome != SProcNode::kHomeBlock)
    {
        // The proc's own delete frees the allocation.
        pNode->uHome = SProcNode::kHomeFrontIdle;
        pNode->bPooled = bPooled;
        return;
    }
    pNode->pParent = m_pFreeNodes;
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

uint32_t CProcTree::SProcIndex::Home(uintptr_t uPage) const
{
    return static_cast<uint32_t>((static_cast<uint64_t>(uPage) * 0x9E3779B97F4A7C15ull) >> 32) & m_uMask;
}

CProcTree::SProcIndex::SPage* CProcTree::SProcIndex::FindPage(uintptr_t uPage) const
{
    if (m_pPages == nullptr)
        return nullptr;
    for (uint32_t i = Home(uPage);; i = (i + 1) & m_uMask)
    {
        if (m_pPages[i].uPage == uPage)
            return &m_pPages[i];
        if (m_pPages[i].uPage == 0)
            return nullptr;
    }
}

SProcNode* CProcTree::SProcIndex::Find(const CProc* pProc) const
{
    const auto uAddress = reinterpret_cast<uintptr_t>(pProc);
    const SPage* pEntry = FindPage(uAddress >> kPageShift);
    if (pEntry == nullptr)
        return nullptr;
    const uintptr_t uPlace = (uAddress >> kPlaceShift) & (kWords * 64 - 1);
    if ((pEntry->aBits[uPlace / 64] >> (uPlace % 64) & 1) == 0)
        return nullptr;
    return pProc->GetNode();
}

bool CProcTree::SProcIndex::Grow()
{
    const uint32_t uSlots = m_pPages == nullptr ? kFirstIndexPages : (m_uMask + 1) * 2;
    if (uSlots == 0)
        return false;
    auto* pPages = new (std::nothrow) SPage[uSlots]();
    if (pPages == nullptr)
        return false;
    SPage* pOld = m_pPages;
    const uint32_t uOldSlots = pOld == nullptr ? 0 : m_uMask + 1;
    m_pPages = pPages;
    m_uMask = uSlots - 1;
    for (uint32_t i = 0; i < uOldSlots; ++i)
    {
        if (pOld[i].uPage != 0)
        {
            uint32_t j = Home(pOld[i].uPage);
            while (m_pPages[j].uPage != 0)
                j = (j + 1) & m_uMask;
            m_pPages[j] = pOld[i];
        }
    }
    delete[] pOld;
    return true;
}

bool CProcTree::SProcIndex::Insert(const CProc* pProc)
{
    const auto uAddress = reinterpret_cast<uintptr_t>(pProc);
    const uintptr_t uPage = uAddress >> kPageShift;
    SPage* pEntry = FindPage(uPage);
    if (pEntry == nullptr)
    {
        // At most half full, so probes stay short.
        if ((m_pPages == nullptr || (m_uPages + 1) * 2 > m_uMask + 1) && !Grow())
            return false;
        uint32_t i = Home(uPage);
        while (m_pPages[i].uPage != 0)
            i = (i + 1) & m_uMask;
        pEntry = &m_pPages[i];
        pEntry->uPage = uPage;
        ++m_uPages;
    }
    const uintptr_t uPlace = (uAddress >> kPlaceShift) & (kWords * 64 - 1);
    uint64_t& uWord = pEntry->aBits[uPlace / 64];
    const uint64_t uBit = uint64_t{1} << (uPlace % 64);
    if ((uWord & uBit) != 0)
        return false;
    uWord |= uBit;
    ++m_uCount;
    return true;
}

void CProcTree::SProcIndex::Erase(const CProc* pProc)
{
    const auto uAddress = reinterpret_cast<uintptr_t>(pProc);
    SPage* pEntry = FindPage(uAddress >> kPageShift);
    if (pEntry == nullptr)
        return;
    const uintptr_t uPlace = (uAddress >> kPlaceShift) & (kWords * 64 - 1);
    uint64_t& uWord = pEntry->aBits[uPlace / 64];
    const uint64_t uBit = uint64_t{1} << (uPlace % 64);
    if ((uWord & uBit) == 0)
        return;
    uWord &= ~uBit;
    --m_uCount;
    for (const uint64_t uBits : pEntry->aBits)
        if (uBits != 0)
            return;
    RemovePage(pEntry);
}

void CProcTree::SProcIndex::RemovePage(SPage* pEntry)
{
    --m_uPages;
    // Later entries of the same run move back into the gap when their home allows it, so no probe stops
    // early at a hole.
    auto i = static_cast<uint32_t>(pEntry - m_pPages);
    for (uint32_t j = (i + 1) & m_uMask; m_pPages[j].uPage != 0; j = (j + 1) & m_uMask)
    {
        const uint32_t home = Home(m_pPages[j].uPage);
        if (((j - home) & m_uMask) >= ((j - i) & m_uMask))
        {
            m_pPages[i] = m_pPages[j];
            i = j;
        }
    }
    m_pPages[i] = SPage{};
}

void CProcTree::SProcIndex::Clear()
{
    delete[] m_pPages;
    m_pPages = nullptr;
    m_uMask = 0;
    m_uPages = 0;
    m_uCount = 0;
}

CProcTree* CProcTree::Init()
{
    CProcTree* pTree = new (std::nothrow) CProcTree();
    if (pTree == nullptr)
        return nullptr;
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
        SystemRegistryRemove(kSystemRegistryCode);
    Destroy();
}

SProcNode* CProcTree::AddProc(CProc* pProc, CProc* pParent, SProcNode* pFront)
{
    // A proc already in the tree is refused by the index below; one with a node elsewhere is refused here, as
    // the index finds a proc's node through the proc.
    if (!m_bActive || pProc == nullptr || pProc->GetNode() != nullptr)
        return nullptr;
    SProcNode* pParentNode = FindNode(pParent);
    if (pParentNode == nullptr)
        pParentNode = &m_Root;
    SProcNode* pNode = nullptr;
    if (pFront != nullptr && pFront->uHome == SProcNode::kHomeFrontIdle)
    {
        pNode = pFront;
        pNode->uHome = SProcNode::kHomeFront;
    }
    else
    {
        pNode = NewNode();
        if (pNode == nullptr)
            return nullptr;
    }
    const uint32_t uSlot = pParentNode->pKids == nullptr ? 0 : pParentNode->pKids->uCount;
    SProcKids* pKids = GetKids(pParentNode, uSlot + 1);
    if (pKids == nullptr || !m_Index.Insert(pProc))
    {
        DeleteNode(pNode);
        return nullptr;
    }
    pNode->pProc = pProc;
    pNode->bAttached = true;
    pNode->pParent = pParentNode;
    pKids->Slots()[uSlot] = pNode;
    pNode->uSlot = uSlot;
    pKids->uCount = uSlot + 1;
    pParentNode->bMayHaveKids = true;
    // A node added below one that is being freed goes with it.
    pNode->bDead = pParentNode->bFreeing;
    m_pCurrent = pNode;
    return pNode;
}

void CProcTree::UpdateAll()
{
    if (!m_bActive || !m_bReady || m_bWalking)
        return;
    m_bWalking = true;
    ++m_uWalks;
    m_pCurrent = nullptr;
    if (m_Root.pKids != nullptr && m_Root.pKids->uCount > 0)
    {
        m_Root.pKids->bOpen = true;
        m_Walk.push_back(SWalkFrame{&m_Root, 0, 0});
    }
    while (!m_Walk.empty())
    {
        // The frame's positions stay in registers while its array is read.
        SProcNode* const pParent = m_Walk.back().pParent;
        uint32_t uRead = m_Walk.back().uRead;
        uint32_t uWrite = m_Walk.back().uWrite;
        for (;;)
        {
            SProcKids* pKids = pParent->pKids;
            if (uRead >= pKids->uCount) [[unlikely]]
            {
                m_Walk.back().uRead = uRead;
                m_Walk.back().uWrite = uWrite;
                LeaveFrames();
                break;
            }
            SProcNode** apSlots = pKids->Slots();
            SProcNode* pNode = apSlots[uRead];
            if (pNode == nullptr) [[unlikely]]
            {
                ++uRead;
                --pKids->uHoles;
                continue;
            }
            // Unconditional: past a hole every later child moves down, and a branch costs more than stores.
            apSlots[uRead] = nullptr;
            apSlots[uWrite] = pNode;
            pNode->uSlot = uWrite;
            ++uRead;
            ++uWrite;
            if (!pNode->IsIdle()) [[likely]]
            {
                m_pPin = pNode;
                pNode->pProc->Update();
                m_pCurrent = nullptr;
                // The flags are read only now: the update may have added, suspended or killed procs.
                if (pNode->IsLiveLeaf()) [[likely]]
                    continue;
                if (!pNode->IsIdle())
                {
                    // A closed array ends with a live child, so a count above 0 means children.
                    if (pNode->pKids == nullptr || pNode->pKids->uCount == 0)
                    {
                        pNode->bMayHaveKids = false;
                        continue;
                    }
                    m_Walk.back().uRead = uRead;
                    m_Walk.back().uWrite = uWrite;
                    pNode->pKids->bOpen = true;
                    m_Walk.push_back(SWalkFrame{pNode, 0, 0});
                    break;
                }
            }
            if (!pNode->bDead)
                continue;
            m_Walk.back().uRead = uRead;
            m_Walk.back().uWrite = uWrite;
            const bool bLast = KillReached(m_Walk.back(), pNode);
            uWrite = m_Walk.back().uWrite;
            if (bLast)
            {
                LeaveFrames();
                break;
            }
        }
    }
    m_pPin = nullptr;
    m_bWalking = false;
}

bool CProcTree::KillReached(SWalkFrame& frame, SProcNode* pNode)
{
    // Decided before the kill: procs its callbacks add to the parent wait for the next walk.
    const bool bLast = FirstChildFrom(frame.pParent->pKids, frame.uRead) == nullptr;
    // Callbacks of this kill only mark nodes, so the parent stays.
    m_pPin = frame.pParent;
    KillNodeNow(pNode);
    SProcKids* pKids = frame.pParent->pKids;
    if (frame.uWrite > 0 && pKids->Slots()[frame.uWrite - 1] == nullptr)
    {
        --frame.uWrite;
        --pKids->uHoles;
    }
    return bLast;
}

void CProcTree::LeaveFrames()
{
    for (;;)
    {
        const SWalkFrame frame = m_Walk.back();
        m_Walk.pop_back();
        CloseFrame(frame);
        if (m_Walk.empty() || !frame.pParent->bDead || !KillReached(m_Walk.back(), frame.pParent))
            return;
    }
}

void CProcTree::CloseFrame(const SWalkFrame& frame)
{
    // Slots past the read position (added by a kill's callbacks after the walk decided to leave) move down.
    SProcKids* pKids = frame.pParent->pKids;
    SProcNode** apSlots = pKids->Slots();
    uint32_t uWrite = frame.uWrite;
    for (uint32_t uRead = frame.uRead; uRead < pKids->uCount; ++uRead)
    {
        SProcNode* pNode = apSlots[uRead];
        if (pNode == nullptr)
        {
            --pKids->uHoles;
            continue;
        }
        apSlots[uWrite] = pNode;
        pNode->uSlot = uWrite;
        ++uWrite;
    }
    pKids->uCount = uWrite;
    pKids->bOpen = false;
    while (pKids->uCount > 0 && apSlots[pKids->uCount - 1] == nullptr)
    {
        --pKids->uCount;
        --pKids->uHoles;
    }
}

bool CProcTree::MustDefer(const SProcNode* pTarget, bool bBelowOnly) const
{
    if (m_uKillDepth > 0)
        return true;
    if (!m_bWalking || m_pPin == nullptr)
        return false;
    for (const SProcNode* pNode = bBelowOnly ? m_pPin->pParent : m_pPin; pNode != nullptr;
         pNode = pNode->pParent)
        if (pNode == pTarget)
            return true;
    return false;
}

void CProcTree::MarkSubtree(SProcNode* pNode, bool bFreeing)
{
    pNode->bDead = true;
    pNode->bFreeing = pNode->bFreeing || bFreeing;
    MarkChildren(pNode, bFreeing);
}

void CProcTree::MarkChildren(SProcNode* pNode, bool bFreeing)
{
    SProcKids* pKids = pNode->pKids;
    if (pKids == nullptr)
        return;
    for (uint32_t i = 0; i < pKids->uCount; ++i)
        if (SProcNode* pChild = pKids->Slots()[i])
            MarkSubtree(pChild, bFreeing);
}

void CProcTree::KillNode(SProcNode* pNode)
{
    if (!m_bActive || pNode == nullptr || pNode == &m_Root || pNode->bFreeing)
        return;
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
    while (SProcNode* pLast = pNode->LastChild())
        StopAndFree(pLast);
    if (pNode->bAttached)
    {
        pNode->bAttached = false;
        if (pNode->pProc != nullptr)
            pNode->pProc->Stop();
    }
    FreeNode(pNode);
}

void CProcTree::FreeNode(SProcNode* pNode)
{
    // Stop may have added procs below the node.
    while (SProcNode* pLast = pNode->LastChild())
        StopAndFree(pLast);
    Unlink(pNode);
    if (m_pCurrent == pNode)
        m_pCurrent = nullptr;
    CProc* pProc = pNode->pProc;
    if (pProc != nullptr)
    {
        m_Index.Erase(pProc);
        // Tells the proc's destructor that the tree is freeing it already.
        pNode->pProc = nullptr;
    }
    FreeKids(pNode);
    delete pProc;
    DeleteNode(pNode);
}

void CProcTree::Unlink(SProcNode* pNode)
{
    SProcNode* pParent = pNode->pParent;
    if (pParent == nullptr)
        return;
    RemoveFromArray(pNode);
    pNode->pParent = nullptr;
}

void CProcTree::KillProc(CProc* pProc)
{
    KillNode(FindNode(pProc));
}

void CProcTree::KillChildren(CProc* pProc)
{
    SProcNode* pNode = FindNode(pProc);
    if (!m_bActive || pNode == nullptr || !pNode->bAttached || pNode->bFreeing)
        return;
    if (MustDefer(pNode, true))
    {
        MarkChildren(pNode, false);
        return;
    }
    ++m_uKillDepth;
    MarkChildren(pNode, true);
    // Stopped parent before children, first child first; then freed.
    SProcNode* pVisit = pNode->FirstChild();
    while (pVisit != nullptr)
    {
        if (pVisit->bAttached)
        {
            pVisit->bAttached = false;
            if (pVisit->pProc != nullptr)
                pVisit->pProc->Stop();
        }
        // Pre-order: the first child, else the next sibling of the nearest ancestor below the node.
        SProcNode* pNext = pVisit->FirstChild();
        for (const SProcNode* pUp = pVisit; pNext == nullptr && pUp != pNode; pUp = pUp->pParent)
            pNext = pUp->NextSibling();
        pVisit = pNext;
    }
    // Nothing but StopAndFree removes a node while the kill runs (callbacks only mark), so the next sibling
    // stays the first child; procs the callbacks add come last and are found again.
    SProcNode* pFirst = pNode->FirstChild();
    while (pFirst != nullptr)
    {
        SProcNode* pAfter = pFirst->NextSibling();
        StopAndFree(pFirst);
        pFirst = pAfter != nullptr ? pAfter : pNode->FirstChild();
    }
    --m_uKillDepth;
}

void CProcTree::KillAll()
{
    if (!m_bActive)
        return;
    if (m_bWalking || m_uKillDepth > 0)
    {
        MarkChildren(&m_Root, false);
        return;
    }
    while (SProcNode* pLast = m_Root.LastChild())
        KillNodeNow(pLast);
}

void CProcTree::Destroy()
{
    if (!m_bActive)
        return;
    KillAll();
    m_bActive = false;
    if (m_Root.pKids != nullptr)
    {
        while (m_Root.pKids->pServices != nullptr)
        {
            SServiceEntry* pEntry = m_Root.pKids->pServices;
            m_Root.pKids->pServices = pEntry->pNext;
            delete pEntry;
        }
    }
    m_Index.Clear();
    m_pCurrent = nullptr;
}

void CProcTree::AddService(ServiceTypeKey key, void* pService)
{
    if (m_pCurrent == nullptr)
        return;
    SProcKids* pKids = GetKids(m_pCurrent, 0);
    if (pKids == nullptr)
        return;
    SServiceEntry* pEntry = new (std::nothrow) SServiceEntry{key, pService, pKids->pServices};
    if (pEntry != nullptr)
        pKids->pServices = pEntry;
}

void CProcTree::AddServiceTo(const CProc* pProc, ServiceTypeKey key, void* pService)
{
    SProcNode* pNode = FindNode(pProc);
    SProcKids* pKids = pNode != nullptr ? GetKids(pNode, 0) : nullptr;
    if (pKids == nullptr)
        return;
    SServiceEntry* pEntry = new (std::nothrow) SServiceEntry{key, pService, pKids->pServices};
    if (pEntry != nullptr)
        pKids->pServices = pEntry;
}

void* CProcTree::FindService(ServiceTypeKey key) const
{
    for (const SProcNode* pNode = m_pCurrent; pNode != nullptr; pNode = pNode->pParent)
    {
        const SServiceEntry* pFirst = pNode->pKids == nullptr ? nullptr : pNode->pKids->pServices;
        for (const SServiceEntry* pEntry = pFirst; pEntry != nullptr; pEntry = pEntry->pNext)
            if (pEntry->pKey == key)
                return pEntry->pService;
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
        return nullptr;
    return pNode->pParent->pProc;
}

SProcNode* CProcTree::FindNode(const CProc* pProc) const
{
    if (pProc == nullptr)
        return nullptr;
    return m_Index.Find(pProc);
}

void CProcTree::DetachDestroyedProc(CProc* pProc)
{
    SProcNode* pNode = FindNode(pProc);
    if (pNode == nullptr)
        return;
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

void CProcTree::NumberForArchive(CProc* pProc) const
{
    if (GetArchiveContext().uStatus == 0 || pProc == nullptr)
        return;
    int32_t count = 0;
    const SProcNode* node = m_Root.FirstChild();
    while (node != nullptr)
    {
        ++count;
        if (node->pProc == pProc)
        {
            pProc->SetFactoryTag(count);
            return;
        }
        // Pre-order: children first, then the next sibling of the nearest ancestor.
        const SProcNode* next = node->FirstChild();
        for (const SProcNode* up = node; next == nullptr && up != nullptr && up != &m_Root; up = up->pParent)
            next = up->NextSibling();
        node = next;
    }
}

#include "platform/Safeguards.h"

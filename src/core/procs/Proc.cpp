// CProc: joining and leaving the process tree, and the default operations.
#include "core/procs/Proc.h"

#include "core/containers/SlabPools.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include <new>

namespace
{
/// The last allocation made by CProc::operator new whose proc has not been constructed yet: its node in
/// front and the proc's address. A proc whose base lies elsewhere (not first base) or that was made inside
/// another proc's new-expression takes a node from the tree's blocks instead.
struct SFreshProc
{
    SProcNode* pNode;
    void* pProc;
};
// One entry per thread, so a proc under construction on one thread cannot claim the node of an
// allocation made on another.
thread_local SFreshProc t_Fresh{nullptr, nullptr};

void* AllocateWithFront(void* pMemory, bool bPooled = false)
{
    if (pMemory == nullptr)
        return nullptr;
    SProcNode* pNode = new (pMemory) SProcNode{};
    pNode->uHome = SProcNode::kHomeFrontIdle;
    pNode->bPooled = bPooled;
    // The proc starts right behind the node, so sizeof(SProcNode) must keep the alignment that new
    // promises.
    void* pProc = pNode + 1;
    t_Fresh = SFreshProc{pNode, pProc};
    return pProc;
}

SProcNode* FrontOf(void* pProc)
{
    return std::launder(reinterpret_cast<SProcNode*>(static_cast<char*>(pProc) - sizeof(SProcNode)));
}
} // namespace

void FreeProcAllocation(SProcNode* pFront)
{
    if (pFront->bPooled)
        CSlabPool::OwnerOf(pFront).Free(pFront);
    else
        ::operator delete(pFront);
}

void* CProc::NewInPools(std::size_t size, CSlabPools& pools)
{
    const std::size_t total = sizeof(SProcNode) + size;
    // The pooled flag must come from the same total that was allocated, node included, because
    // FreeProcAllocation picks the pool or the heap by it alone.
    return AllocateWithFront(pools.Allocate(total), CSlabPools::IsPooledSize(total));
}

void* CProc::NewInPools(std::size_t size, CSlabPools& pools, const std::nothrow_t&) noexcept
{
    const std::size_t total = sizeof(SProcNode) + size;
    return AllocateWithFront(pools.Allocate(total, std::nothrow), CSlabPools::IsPooledSize(total));
}

void* CProc::operator new(std::size_t size)
{
    return AllocateWithFront(::operator new(sizeof(SProcNode) + size));
}

void* CProc::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateWithFront(::operator new(sizeof(SProcNode) + size, std::nothrow));
}

void CProc::operator delete(void* pMemory) noexcept
{
    if (pMemory == nullptr)
        return;
    SProcNode* pNode = FrontOf(pMemory);
    // Still set when CProc's constructor never claimed the entry; left in place, a later proc at
    // this address would take a freed node.
    if (t_Fresh.pNode == pNode)
        t_Fresh = SFreshProc{nullptr, nullptr};
    // A kill by the tree comes through here too: FreeNode deletes the proc first, then DeleteNode
    // sees kHomeFrontKept and frees the allocation.
    if (pNode->uHome == SProcNode::kHomeFront)
    {
        // The tree still holds the node (dead, without proc); it frees the allocation with it.
        pNode->uHome = SProcNode::kHomeFrontKept;
        return;
    }
    // The node never joined, or the tree has already let go of it and DeleteNode set it back to
    // idle.
    FreeProcAllocation(pNode);
}

void CProc::operator delete(void* pMemory, const std::nothrow_t&) noexcept
{
    CProc::operator delete(pMemory);
}

void* CProc::operator new(std::size_t size, std::align_val_t align)
{
    // No node goes in front and t_Fresh is untouched, so the matching delete must not look for a
    // node before the proc.
    return ::operator new(size, align);
}

void* CProc::operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return ::operator new(size, align, std::nothrow);
}

void CProc::operator delete(void* pMemory, std::align_val_t align) noexcept
{
    ::operator delete(pMemory, align);
}

void CProc::operator delete(void* pMemory, std::align_val_t align, const std::nothrow_t&) noexcept
{
    ::operator delete(pMemory, align);
}

CProc::CProc(CProc* pParent)
{
    SProcNode* pFront = nullptr;
    if (t_Fresh.pProc == this)
    {
        pFront = t_Fresh.pNode;
        t_Fresh = SFreshProc{nullptr, nullptr};
    }
    m_pProcTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (m_pProcTree != nullptr)
        m_pNode = m_pProcTree->AddProc(this, pParent, pFront);
}

CProc::CProc(SFueraDelArbol) noexcept
{
    if (t_Fresh.pProc == this)
        t_Fresh = SFreshProc{nullptr, nullptr};
}

CProc::~CProc()
{
    if (m_pProcTree != nullptr)
    {
        // FreeNode nulls the node's pProc before it deletes the proc, so the test fails there and
        // the node is not freed twice.
        if (m_pNode != nullptr && m_pNode->pProc == this)
            m_pProcTree->DetachDestroyedProc(this);
        // Cleared only after the detach, since the tree's index reads the node through GetNode.
        m_pNode = nullptr;
        SystemRegistryRelease(kSystemRegistryCode);
    }
}

uint32_t CProc::GetID() const
{
    return 0;
}

bool CProc::Start(const CSBNode& /*params*/)
{
    return GetID() != 0;
}

void CProc::Stop() {}

void CProc::Update() {}

void CProc::Resume()
{
    if (m_pNode != nullptr)
        m_pNode->bSuspended = false;
}

void CProc::Suspend()
{
    if (m_pNode != nullptr)
        m_pNode->bSuspended = true;
}

void CProc::Kill()
{
    // Only this node's flag changes; its children still answer false to IsDead until the walk
    // reaches the node and KillNodeNow marks the whole subtree.
    if (m_pNode != nullptr)
        m_pNode->bDead = true;
}

void CProc::Serialize() {}

void CProc::Hook() {}

void CProc::KillChildren()
{
    if (m_pProcTree != nullptr && IsAttached())
        m_pProcTree->KillChildren(this);
}

bool CProc::IsAttached() const
{
    // The tree clears bAttached before it calls Stop, so this is already false inside Stop, and
    // the base KillChildren called there does nothing.
    return m_pNode != nullptr && m_pNode->bAttached;
}

bool CProc::IsSuspended() const
{
    return m_pNode != nullptr && m_pNode->bSuspended;
}

bool CProc::IsDead() const
{
    return m_pNode != nullptr && m_pNode->bDead;
}

#include "platform/Safeguards.h"

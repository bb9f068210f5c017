// CProc: joining and leaving the process tree, and the default operations.
#include "core/procs/Proc.h"

#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

CProc::CProc(CProc* pParent)
{
    m_pProcTree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode));
    if (m_pProcTree != nullptr)
        m_pNode = m_pProcTree->AddProc(this, pParent);
}

CProc::~CProc()
{
    if (m_pProcTree != nullptr)
    {
        if (m_pNode != nullptr && m_pNode->pProc == this)
            m_pProcTree->DetachDestroyedProc(this);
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

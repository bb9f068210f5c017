// Helpers of composite controls: making a child control that reports to its parent, and telling whether a
// control survived a message it sent (its receiver may kill it).
#pragma once

#include "core/procs/ObjectFactory.h"
#include "ui/framework/service/UIC.h"

/// A control of the factory key under the parent, with the parent's identifier and the parent as receiver;
/// null, with nothing left behind, when the key makes no control of that type.
template <class T> T* CreateChildControl(const char* key, CUIC* pParent)
{
    CProc* pProc = CObjectFactory::Create(key, pParent);
    if (pProc == nullptr)
        return nullptr;
    T* pControl = dynamic_cast<T*>(pProc);
    if (pControl == nullptr)
    {
        pProc->Kill();
        return nullptr;
    }
    pControl->m_uFliID = pParent->m_uFliID;
    pControl->SetReceiverControl(pParent);
    return pControl;
}

/// A control of the factory key (a handle) under the parent, reporting to it, with the id; null, with
/// nothing left behind, when the key makes no control.
inline CUIC* CreateControlUnder(const StrHandle& hKey, CUIC* pParent, uint32_t uId)
{
    CProc* pProc = hKey ? CObjectFactory::CreateByHandle(hKey, pParent) : nullptr;
    auto* pControl = dynamic_cast<CUIC*>(pProc);
    if (pControl == nullptr)
    {
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    pControl->SetReceiverControl(pParent);
    pControl->m_uFliID = uId;
    return pControl;
}

/// Logs a control of a definition file that did not start, by its identifier and factory key, so that a
/// screen that fails names the entry to mend.
void LogControlNotStarted(const CUIC& control, const StrHandle& hKey);

/// Kills a child and clears the caller's pointer to it.
template <class T> void KillChild(T*& pChild)
{
    if (pChild != nullptr)
        pChild->Kill();
    pChild = nullptr;
}

/// Remembers a control before it hands a message on, to learn afterwards whether the tree freed it
/// meanwhile; a freed control must not touch its members.
class CControlGuard
{
public:
    explicit CControlGuard(const CUIC& control)
        : m_pTree(control.GetTree()), m_pControl(&control), m_uSerial(control.GetSerial())
    {
    }
    /// A control outside any tree cannot be freed by it.
    bool Alive() const { return m_pTree == nullptr || IsControlAlive(m_pTree, m_pControl, m_uSerial); }

private:
    const CProcTree* m_pTree;
    const CUIC* m_pControl;
    uint32_t m_uSerial;
};

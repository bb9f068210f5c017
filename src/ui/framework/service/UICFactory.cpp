// The child-control factory.
#include "ui/framework/service/UICFactory.h"

#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/service/UIChildControl.h"

namespace game
{
// Builds a group of child controls from a definition list, then drives them together or one by id.
// Init supplies the receiver and the proc parent that CreateControls hands to each new child, so
// it comes first. CreateControls makes, wires and starts a control per usable entry and stores its
// pointer with its serial. The proc tree may free a control while the group still lists it, so
// lookups and group calls prune the list before they touch a pointer. Reset empties the group, and
// Init can then start a new one.
bool UICFactory::Init(CUIC* pParent, CProc* pRNParent)
{
    m_pParent = pParent;
    m_pRNParent = pRNParent;
    m_bInitd = true;
    return true;
}

bool UICFactory::Init(CUIC* pParent)
{
    m_pParent = pParent;
    m_pRNParent = pParent;
    m_bInitd = pParent != nullptr;
    return m_bInitd;
}

void UICFactory::CreateControls(const CSBNode& list)
{
    const uint32_t uCount = list.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        const StrHandle hKey = entry.GetChild("TIPO").GetValueHandle();
        const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
        // A missing "ID" reads as 0 and ends here too; nothing has been made yet, so there is
        // nothing to undo.
        if (!hKey || uId == 0)
            continue;
        CProc* pProc = CObjectFactory::CreateByHandle(hKey, m_pRNParent);
        if (pProc == nullptr)
            continue;
        auto* pControl = dynamic_cast<CUIC*>(pProc);
        if (pControl == nullptr)
        {
            // The key may make a proc that is no control; it already hangs under the proc parent,
            // so it has to be killed.
            pProc->Kill();
            continue;
        }
        // Receiver and id go in before Start, so that both are in place for whatever the control
        // does while starting.
        pControl->SetReceiverControl(m_pParent);
        pControl->m_uFliID = uId;
        if (!pControl->Start(entry.GetChild("PARAMS")))
        {
            LogControlNotStarted(*pControl, hKey);
            pControl->Kill();
            continue;
        }
        m_pTree = pControl->GetTree();
        m_vControls.push_back({pControl, pControl->GetSerial()});
    }
}

bool UICFactory::CreateFromFile(const StrHandle& hFile)
{
    CSBNode root;
    if (!hFile || !root.LoadFile(hFile))
        return false;
    // The result only tells that the file was loaded; single entries may still have been left out.
    CreateControls(root);
    return true;
}

void UICFactory::Prune() const
{
    // If a control with serial 7 is freed and its address is reused by one with serial 9, the
    // stored 7 no longer matches and the entry goes.
    std::erase_if(m_vControls, [this](const SEntry& entry)
                  { return !IsControlAlive(m_pTree, entry.pControl, entry.uSerial); });
}

uint32_t UICFactory::GetCount() const
{
    Prune();
    return static_cast<uint32_t>(m_vControls.size());
}

CUIC* UICFactory::GetControl(uint32_t uId) const
{
    Prune();
    // Creation order decides between equal ids: the earliest living control is returned.
    for (const SEntry& entry : m_vControls)
    {
        if (entry.pControl->m_uFliID == uId)
            return entry.pControl;
    }
    return nullptr;
}

CUIC* UICFactory::GetControlAt(uint32_t uIndex) const
{
    Prune();
    return uIndex < m_vControls.size() ? m_vControls[uIndex].pControl : nullptr;
}

void UICFactory::SetActive(bool bActive)
{
    Prune();
    for (const SEntry& entry : m_vControls)
        entry.pControl->SetActive(bActive);
}

void UICFactory::SetRunning(bool bRunning)
{
    Prune();
    for (const SEntry& entry : m_vControls)
    {
        if (bRunning)
            entry.pControl->Resume();
        else
            entry.pControl->Suspend();
    }
}

void UICFactory::SetControlActive(uint32_t uId, bool bActive)
{
    if (CUIC* pControl = GetControl(uId))
        pControl->SetActive(bActive);
}

void UICFactory::SetControlRunning(uint32_t uId, bool bRunning)
{
    CUIC* pControl = GetControl(uId);
    if (pControl == nullptr)
        return;
    if (bRunning)
        pControl->Resume();
    else
        pControl->Suspend();
}

void UICFactory::SetPosition(int32_t iX, int32_t iY)
{
    Prune();
    for (const SEntry& entry : m_vControls)
        entry.pControl->SetPosition(iX, iY);
}

void UICFactory::SetPriority(int32_t iPriority)
{
    Prune();
    for (const SEntry& entry : m_vControls)
        entry.pControl->SetPriority(iPriority);
}

void UICFactory::SetLayer(int32_t iLayer)
{
    Prune();
    for (const SEntry& entry : m_vControls)
        entry.pControl->SetLayer(iLayer);
}

void UICFactory::KillAll()
{
    Prune();
    for (const SEntry& entry : m_vControls)
        entry.pControl->Kill();
}

void UICFactory::Reset(bool bKill)
{
    if (!m_bInitd)
        return;
    // Killing walks the list, so it must come before the clear; without it the children live on,
    // merely forgotten here.
    if (bKill)
        KillAll();
    m_pParent = nullptr;
    m_pRNParent = nullptr;
    m_bInitd = false;
    m_vControls.clear();
}
} // namespace game

#include "platform/Safeguards.h"

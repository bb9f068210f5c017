// The interface service: the definitions, the global service proc, and the created and active screens.
#include "ui/framework/service/ControlInterfaces.h"

#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/UI.h"

#include <vector>

namespace
{
constexpr uint32_t kListNodes = 16;

struct SGlobals
{
    bool bExists = false; ///< set by the first creation, never cleared: one service per process
    CControlInterfaces* pService = nullptr;
    uint32_t uIdCounter = 0;
    CSBNode defs;
};

// The state is built on the first call, so code that runs early in the process never sees it
// unconstructed.
SGlobals& Globals()
{
    static SGlobals s_Globals;
    return s_Globals;
}

// Called after a screen is activated or deactivated, since the control under the pointer may then
// be a different one. Without an input port it does nothing.
void UpdateHover()
{
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->UpdateHover();
}
} // namespace

SVC_CONTROL_INT::SVC_CONTROL_INT() = default;

SVC_CONTROL_INT::~SVC_CONTROL_INT() = default;

// A repeated call returns at once, so screens already registered keep their nodes. Until it has
// run, FindNode gives null for every id, which makes the lookups and list changes no-ops.
void SVC_CONTROL_INT::Init()
{
    if (m_bInit)
        return;
    m_Ids.Init();
    m_listaInterfacesActivos.Init(kListNodes, kListNodes);
    m_listaInterfacesCreados.Init(kListNodes, kListNodes);
    m_bInit = true;
}

void SVC_CONTROL_INT::Clear()
{
    m_Ids.Destroy();
    m_listaInterfacesActivos.Destroy();
    m_listaInterfacesCreados.Destroy();
    m_bInit = false;
}

// One id table serves both lists: an id leads to the node that currently holds the screen, and
// that node's bActivo tells which list it must be released from. Id 0 means no screen.
SVC_CONTROL_INT::List::SNode* SVC_CONTROL_INT::FindNode(uint32_t uId) const
{
    if (!m_bInit || uId == 0)
        return nullptr;
    return static_cast<List::SNode*>(m_Ids.Find(uId));
}

CUI* SVC_CONTROL_INT::Find(uint32_t uId) const
{
    const List::SNode* pNode = FindNode(uId);
    return pNode != nullptr ? pNode->m_data.pUI : nullptr;
}

// Enters a screen as created but not active. An id that is already registered keeps its first
// screen, and when no node can be had the id stays unknown.
void SVC_CONTROL_INT::RegisterCreated(uint32_t uId, CUI* pUI)
{
    if (!m_bInit || uId == 0 || pUI == nullptr || FindNode(uId) != nullptr)
        return;
    List::SNode* pNode = m_listaInterfacesCreados.PushBack();
    if (pNode == nullptr)
        return;
    pNode->m_data.pUI = pUI;
    m_Ids.Insert(uId, pNode, true);
}

// Moves a screen from the created list to the top of the active one and returns its name; the
// handle is empty when the id is unknown, already active or no node can be had. A non-exclusive
// screen suspends nothing beneath it.
StrHandle SVC_CONTROL_INT::Activate(uint32_t uId, bool bExclusive)
{
    List::SNode* pOld = FindNode(uId);
    if (pOld == nullptr || pOld->m_data.bActivo || pOld->m_data.pUI == nullptr)
        return StrHandle();
    List::SNode* pNew = m_listaInterfacesActivos.PushBack();
    if (pNew == nullptr)
        return StrHandle();
    // With A at the bottom and exclusive B above it, activating exclusive C suspends B and stops
    // there, because A was already suspended when B arrived.
    if (bExclusive)
    {
        // From just below the new top downwards, through the first exclusive screen met.
        for (List::SNode* pBelow = pNew->m_pPrev; pBelow != nullptr; pBelow = pBelow->m_pPrev)
        {
            CUI* pUI = pBelow->m_data.pUI;
            // Records the state before the Suspend below, so that uncovering the screen later does
            // not resume one that was already suspended on its own account. A screen without a
            // node counts as paused too.
            pBelow->m_data.bPaused = pUI->GetNode() == nullptr || pUI->IsSuspended();
            pUI->Suspend();
            if (pBelow->m_data.bExcusivo)
                break;
        }
    }
    CUI* pUI = pOld->m_data.pUI;
    pNew->m_data.pUI = pUI;
    pNew->m_data.bActivo = true;
    pNew->m_data.bExcusivo = bExclusive;
    pUI->SetExclusive(bExclusive);
    pUI->Resume();
    StrHandle hName = pUI->GetNameComm();
    // The id has to lead to the new node, because the old one is released next.
    m_Ids.Insert(uId, pNew, true);
    m_listaInterfacesCreados.Release(pOld);
    UpdateHover();
    return hName;
}

// Moves an active screen back to the created list, resuming what it covered if nothing exclusive
// lies above it. With bKeepRunning the screen itself is not suspended. The new node is obtained
// first, so a failure leaves everything as it was.
void SVC_CONTROL_INT::Deactivate(uint32_t uId, bool bKeepRunning)
{
    List::SNode* pOld = FindNode(uId);
    if (pOld == nullptr || !pOld->m_data.bActivo || pOld->m_data.pUI == nullptr)
        return;
    List::SNode* pNew = m_listaInterfacesCreados.PushBack();
    if (pNew == nullptr)
        return;
    // From the top down: an exclusive screen above this one still covers the ones beneath.
    for (List::SNode* pNode = m_listaInterfacesActivos.GetLast(); pNode != nullptr; pNode = pNode->m_pPrev)
    {
        if (pNode == pOld)
        {
            // Mirrors Activate: screens are resumed down through the next exclusive one, which
            // still covers those beneath it. With A, exclusive B and exclusive C stacked, removing
            // B resumes nothing as C stops the outer walk; removing C afterwards finds A directly
            // below and resumes it.
            if (pOld->m_data.bExcusivo)
            {
                for (List::SNode* pBelow = pOld->m_pPrev; pBelow != nullptr; pBelow = pBelow->m_pPrev)
                {
                    CUI* pUI = pBelow->m_data.pUI;
                    // Screens that were paused before being covered stay paused, and dead ones are
                    // not revived.
                    if (!pBelow->m_data.bPaused && !pUI->IsDead())
                        pUI->Resume();
                    if (pBelow->m_data.bExcusivo)
                        break;
                }
            }
            break;
        }
        if (pNode->m_data.bExcusivo)
            break;
    }
    CUI* pUI = pOld->m_data.pUI;
    pNew->m_data.pUI = pUI;
    if (!bKeepRunning)
        pUI->Suspend();
    m_listaInterfacesActivos.Release(pOld);
    m_Ids.Insert(uId, pNew, true);
    UpdateHover();
}

// Deactivating first lets the covered screens resume; the screen itself is not suspended, as it is
// going away. This drops only the bookkeeping and does not kill the screen.
void SVC_CONTROL_INT::Destroy(uint32_t uId)
{
    Deactivate(uId, true);
    List::SNode* pNode = FindNode(uId);
    if (pNode == nullptr)
        return;
    // Normally the node is in the created list by now. It is still active only if Deactivate could
    // not get a new node.
    if (pNode->m_data.bActivo)
        m_listaInterfacesActivos.Release(pNode);
    else
        m_listaInterfacesCreados.Release(pNode);
    m_Ids.Remove(uId);
}

// Fills the array with active screens from the bottom up, then the created ones, stopping at uMax;
// uCount receives the number written.
void SVC_CONTROL_INT::CollectScreens(CUI** apOut, uint32_t uMax, uint32_t& uCount) const
{
    uCount = 0;
    for (const List* pList : {&m_listaInterfacesActivos, &m_listaInterfacesCreados})
    {
        for (const List::SNode* pNode = pList->GetFirst(); pNode != nullptr && uCount < uMax;
             pNode = pNode->m_pNext)
            apOut[uCount++] = pNode->m_data.pUI;
    }
}

CControlInterfaces::CControlInterfaces(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
        pTree->AddService<SVC_CONTROL_INT>(&m_svc);
}

// Stop may already have run; the service is then cleared and its screens are not visited again.
CControlInterfaces::~CControlInterfaces()
{
    CControlInterfaces::Stop();
}

void CControlInterfaces::Initialise()
{
    m_svc.Init();
    m_bInit = true;
}

void CControlInterfaces::Stop()
{
    if (m_svc.IsInit())
    {
        // The pointers are copied out so that the loop does not walk the lists while screens are
        // being killed.
        std::vector<CUI*> screens(m_svc.GetActiveCount() + m_svc.GetCreatedCount());
        uint32_t uCount = 0;
        m_svc.CollectScreens(screens.data(), static_cast<uint32_t>(screens.size()), uCount);
        for (uint32_t i = 0; i < uCount; ++i)
        {
            // A screen outside this proc's subtree outlives the service: it must not call back into it.
            screens[i]->SetService(nullptr);
            screens[i]->Kill();
        }
        m_svc.Clear();
    }
    m_bInit = false;
    // Only the published service withdraws the global pointer; another instance stopping leaves it
    // alone.
    if (Globals().pService == this)
        Globals().pService = nullptr;
}

// Builds a screen from the first definition whose NAME matches and returns its id, or 0 on
// failure. The screen is not activated here; that takes a separate ActivateInterface call.
uint32_t CControlInterfaces::CreateInterface(const StrHandle& hName, IUIOwner* pOwner, CProc* pParent)
{
    if (!m_bInit || !hName)
        return 0;
    const CSBNode& defs = Globals().defs;
    CSBNode definition;
    const uint32_t uCount = defs.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = defs.GetChildAt(i);
        if (entry.GetChild("NAME").GetValueHandle() == hName)
        {
            definition = entry;
            break;
        }
    }
    if (definition.IsEmpty() || !definition.HasKey("PROC"))
        return 0;
    // Without a given parent the screen hangs from this proc.
    CProc* pProc = CObjectFactory::CreateByHandle(definition.GetChild("PROC").GetValueHandle(),
                                                  pParent != nullptr ? pParent : this);
    if (pProc == nullptr)
        return 0;
    auto* pUI = dynamic_cast<CUI*>(pProc);
    // PROC may name an object that is not a screen; it has already been created under the parent,
    // so it is killed rather than left there.
    if (pUI == nullptr)
    {
        pProc->Kill();
        return 0;
    }
    // Incrementing first makes the first id 1, which keeps 0 free to mean failure.
    const uint32_t uId = ++Globals().uIdCounter;
    // The service is set before Open, so the screen already has it while opening.
    pUI->SetService(&m_svc);
    pUI->Open(hName, pOwner, uId, definition.GetChild("PARAMS"));
    return uId;
}

// hOut is overwritten even on failure, when it becomes an empty handle.
StrHandle& CControlInterfaces::ActivateInterface(StrHandle& hOut, uint32_t uId, bool bExclusive)
{
    hOut = m_svc.Activate(uId, bExclusive);
    return hOut;
}

void CControlInterfaces::DeactivateInterface(uint32_t uId, bool bKeepRunning)
{
    m_svc.Deactivate(uId, bKeepRunning);
}

CUI* CControlInterfaces::FindInterface(uint32_t uId) const
{
    return m_svc.Find(uId);
}

// The kill comes before the bookkeeping. Should the id be gone by then, Destroy finds no node and
// returns.
void CControlInterfaces::DestroyInterface(uint32_t uId)
{
    if (!m_bInit)
        return;
    CUI* pUI = m_svc.Find(uId);
    if (pUI == nullptr)
        return;
    pUI->Kill();
    m_svc.Destroy(uId);
}

bool CControlInterfaces::ShowInterface(uint32_t uId, bool bShow)
{
    CUI* pUI = m_svc.Find(uId);
    if (pUI == nullptr)
        return false;
    pUI->Show(bShow);
    return true;
}

void CControlInterfaces::ResumeInterface(uint32_t uId)
{
    if (CUI* pUI = m_svc.Find(uId))
        pUI->Resume();
}

void CControlInterfaces::SuspendInterface(uint32_t uId)
{
    if (CUI* pUI = m_svc.Find(uId))
        pUI->Suspend();
}

// After the first success, later calls return the current pointer, which is null once that service
// has been stopped. A failed attempt leaves bExists unset, so creation can be tried again.
CControlInterfaces* CreateControlInterfaces(CProc* pParent)
{
    SGlobals& globals = Globals();
    if (globals.bExists)
        return globals.pService;
    CProc* pProc = CObjectFactory::Create("CONTROL_INTERFACES", pParent);
    auto* pService = dynamic_cast<CControlInterfaces*>(pProc);
    if (pService == nullptr)
    {
        if (pProc != nullptr)
            pProc->Kill();
        return nullptr;
    }
    globals.uIdCounter = 0;
    pService->Initialise();
    globals.pService = pService;
    globals.bExists = true;
    return pService;
}

// Also drops the definitions and restarts the ids from 0, even when no service exists.
void DestroyControlInterfaces()
{
    SGlobals& globals = Globals();
    globals.uIdCounter = 0;
    if (globals.pService != nullptr)
        globals.pService->Kill();
    globals.pService = nullptr;
    globals.defs = CSBNode();
}

CControlInterfaces* GetControlInterfaces()
{
    return Globals().pService;
}

bool LoadInterfaceDefs(const StrHandle& hFile)
{
    SGlobals& globals = Globals();
    if (globals.pService == nullptr || !hFile)
        return false;
    // Loading into a local node keeps the current definitions intact when the file fails to load.
    CSBNode defs;
    return defs.LoadFile(hFile) && SetInterfaceDefs(defs);
}

// Replaces the whole set instead of merging into it, and refuses while there is no service.
bool SetInterfaceDefs(const CSBNode& defs)
{
    SGlobals& globals = Globals();
    if (globals.pService == nullptr)
        return false;
    globals.defs = defs;
    return true;
}

// Screens already open are not touched; only later creations are affected.
void UnloadInterfaceDefs()
{
    Globals().defs = CSBNode();
}

uint32_t GetInterfaceIdCounter()
{
    return Globals().uIdCounter;
}

// Also clears bExists, which nothing else does, so a test can create a service again. It kills
// nothing: a live service must be destroyed beforehand.
void ResetControlInterfacesForTests()
{
    Globals() = SGlobals();
}

#include "platform/Safeguards.h"

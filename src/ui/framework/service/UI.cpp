// Screens: opening from a definition, the control list and id map, UI data, show and hide, suspend and
// resume.
#include "ui/framework/service/UI.h"

#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UIC.h"
#include "ui/framework/service/UIChildControl.h"

namespace
{
constexpr uint32_t kControlNodes = 32;

/// A control killed and freed by other code is no longer in the tree; the list must not touch it.
bool IsLive(const CProc* pOwner, const CUI::CONTROL_NODE& entry)
{
    // The pointer alone proves nothing, since a new control may get the address of a freed one;
    // the serial stored at creation must match too.
    return IsControlAlive(pOwner->GetTree(), entry.pUIC, entry.uSerial);
}

// Called once controls appear or vanish under a pointer that has not moved, when no mouse event
// would bring the hover up to date.
void RefreshHover()
{
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->UpdateHover();
}
} // namespace

CUI::CUI(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
        m_pService = pTree->FindService<SVC_CONTROL_INT>();
}

CUI::~CUI()
{
    // The derived parts are gone by now, so OnClose called from here is the base's empty one. A
    // derived screen's OnClose runs only if Stop ran earlier.
    CUI::Stop();
}

// Until m_bOpened is set near the end, Stop, Suspend, Resume and Show return at once, so a control
// calling them while it is being created changes nothing.
bool CUI::Open(const StrHandle& hName, IUIOwner* pOwner, uint32_t uInstanceId, const CSBNode& params)
{
    if (m_bOpened)
        return true;
    m_hNameComm = hName;
    // AddControl may already have made the list before the screen was opened.
    if (!m_listaControles.IsInitialised())
        m_listaControles.Init(kControlNodes, kControlNodes);
    m_Ids.Destroy();
    m_Ids.Init();
    Register(hName);
    m_pOwner = pOwner;
    const CSBNode list = params.GetChild("CONTROLES");
    if (list.GetCount() > 0)
        CreateControls(list);
    m_instanceID = uInstanceId;
    ReadUIData(params.GetChild("UI_DATA"));
    m_bOpened = true;
    // The service is told last, when the controls exist and the screen counts as opened.
    if (m_pService != nullptr)
        m_pService->RegisterCreated(uInstanceId, this);
    return true;
}

void CUI::CreateControls(const CSBNode& list)
{
    const uint32_t uCount = list.GetCount();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        // The result is ignored, so one bad entry does not stop the rest. A missing ID reads as 0,
        // which AddControl refuses.
        AddControl(entry.GetChild("TIPO").GetValueHandle(),
                   static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)), entry.GetChild("PARAMS"));
    }
}

CUIC* CUI::AddControl(const StrHandle& hKey, uint32_t uId, const CSBNode& params)
{
    if (!hKey || uId == 0)
        return nullptr;
    CProc* pProc = CObjectFactory::CreateByHandle(hKey, this);
    if (pProc == nullptr)
        return nullptr;
    auto* pControl = dynamic_cast<CUIC*>(pProc);
    if (pControl == nullptr)
    {
        // A key that makes no control is never used as one.
        pProc->Kill();
        return nullptr;
    }
    // Receiver and id are set before Start, because a control may already send messages from
    // inside it.
    pControl->SetReceiverScreen(this);
    pControl->m_uFliID = uId;
    if (!pControl->Start(params))
    {
        LogControlNotStarted(*pControl, hKey);
        // Killed before it enters the list or the map, so GetControl never finds it; only the
        // caller sees this pointer.
        pControl->Kill();
        return pControl;
    }
    if (!m_listaControles.IsInitialised())
        m_listaControles.Init(kControlNodes, kControlNodes);
    if (!m_Ids.IsActive())
        m_Ids.Init();
    ControlList::SNode* pNode = m_listaControles.PushBack();
    if (pNode == nullptr)
    {
        pControl->Kill();
        return pControl;
    }
    pNode->m_data.pUIC = pControl;
    pNode->m_data.uSerial = pControl->GetSerial();
    // Read after Start, which may have switched the control off through ACTIVO.
    pNode->m_data.bActive = pControl->IsActive();
    // The first control of an id keeps the map; later ones are only in the list.
    m_Ids.Insert(uId, pNode, false);
    return pControl;
}

CUIC* CUI::GetControl(uint32_t uId) const
{
    // The map holds untyped list nodes. With two controls of id 5, once the first is freed this
    // gives null for 5, even though the second still lives.
    const auto* pNode = static_cast<const ControlList::SNode*>(m_Ids.Find(uId));
    return pNode != nullptr && IsLive(this, pNode->m_data) ? pNode->m_data.pUIC : nullptr;
}

bool CUI::ReadUIData(const CSBNode& node)
{
    const SUIPorts& ports = GetUIPorts();
    if (node.HasKey("CURSOR"))
    {
        const StrHandle hCursor = node.GetChild("CURSOR").GetValueHandle();
        if (ports.pCursor != nullptr)
        {
            if (hCursor == StrHandle("NO_CURSOR"))
            {
                ports.pCursor->SetVisible(false);
            }
            else
            {
                // The new cursor is set before it is made visible, so a hidden old one does not
                // show in between.
                ports.pCursor->SetCursor(hCursor);
                ports.pCursor->SetVisible(true);
            }
        }
    }
    // MUSIC wins over STOP_MUSIC when both are given, and its name is kept even without a music
    // port.
    if (node.HasKey("MUSIC"))
    {
        m_hIDMusic = node.GetChild("MUSIC").GetValueHandle();
        if (ports.pMusic != nullptr)
            ports.pMusic->Play(m_hIDMusic);
    }
    else if (node.GetChild("STOP_MUSIC").GetBool(false) && ports.pMusic != nullptr)
    {
        ports.pMusic->Stop();
    }
    return true;
}

void CUI::Stop()
{
    if (!m_bOpened)
        return;
    // OnClose still finds the owner, the controls and the id map in place.
    OnClose();
    // Cleared before the service is called, so a Stop that comes back through Destroy returns at
    // once.
    m_bOpened = false;
    if (m_pService != nullptr)
        m_pService->Destroy(m_instanceID);
    m_pOwner = nullptr;
    m_instanceID = 0;
    // The map points at the list's nodes, so it goes first. The nodes hold plain pointers:
    // dropping them does not kill the controls.
    m_Ids.Destroy();
    m_listaControles.Destroy();
    Unregister();
}

void CUI::Resume()
{
    if (!m_bOpened)
        return;
    CProc::Resume();
    for (auto* pNode = m_listaControles.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (IsLive(this, pNode->m_data))
            pNode->m_data.pUIC->Resume();
    OnResume();
}

void CUI::Suspend()
{
    if (!m_bOpened)
        return;
    CProc::Suspend();
    for (auto* pNode = m_listaControles.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
        if (IsLive(this, pNode->m_data))
            pNode->m_data.pUIC->Suspend();
    OnSuspend();
}

void CUI::Kill()
{
    CProc::Kill();
    // m_bOpened stays set, so a later Stop still runs OnClose and tells the service.
    m_pOwner = nullptr;
}

void CUI::Hook()
{
    if (m_bResumeAfterLoad)
        Resume();
    m_bResumeAfterLoad = false;
}

void CUI::OnUIMessage(sUIMsg&) {}

void CUI::NotifyOwner(sUIMsg& msg)
{
    // The owner is known from the start of Open to Stop: it also hears a control that speaks while it is
    // created (a page whose sequence ends at once switches pages inside its start).
    if (m_pOwner != nullptr)
        m_pOwner->OnUIMessage(msg);
}

void CUI::Show(bool bShow)
{
    // Hiding twice must do nothing: the first hide stores true for an active control and switches
    // it off, so a second would store false and the next show would leave it off.
    if (!m_bOpened || bShow == m_bIsActive)
        return;
    for (auto* pNode = m_listaControles.GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        CONTROL_NODE& entry = pNode->m_data;
        if (!IsLive(this, entry))
            continue;
        if (bShow)
        {
            // The remembered state wins over a SetActive made on the control while the screen was
            // hidden.
            entry.pUIC->SetActive(entry.bActive);
        }
        else
        {
            entry.bActive = entry.pUIC->IsActive();
            entry.pUIC->SetActive(false);
        }
    }
    RefreshHover();
    if (IUICursor* pCursor = GetUIPorts().pCursor)
        pCursor->SetVisible(bShow);
    m_bIsActive = bShow;
}

#include "platform/Safeguards.h"

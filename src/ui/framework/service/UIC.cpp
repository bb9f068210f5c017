// The control base: start and init with the first-start rule, activation, input registration, message
// delivery and focus keys.
#include "ui/framework/service/UIC.h"

#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UI.h"

#include <algorithm>

CInputReceiver::~CInputReceiver()
{
    // The input port was given this object's address and must not keep it after the object is
    // gone.
    Unregister();
}

bool CInputReceiver::OnInputEvent(const SUIInputEvent&)
{
    return false;
}

// A second call changes neither mask nor area; unregister first to change them. The flag is set
// even without an input port.
void CInputReceiver::Register(uint32_t uMask, const SUIRect* pArea)
{
    if (m_bRegistered)
        return;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->Register(this, uMask, pArea);
    m_bRegistered = true;
}

void CInputReceiver::Unregister()
{
    if (!m_bRegistered)
        return;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->Unregister(this);
    m_bRegistered = false;
}

// The result is 1 for next, 2 for previous, 3 for change state, 4 for a click that asks for focus,
// and 0 for nothing; HandleFocusKeys uses it as an index. With focus, only a key-up counts,
// matched by the sender's id against the three key controls, and the first match wins.
int32_t CFocusKeys::TestKey(const sUIMsg& msg) const
{
    if (!m_bInGestorFocus)
        return 0;
    if (!m_bHaveFocus)
        return msg.uMsg == MSG_MOUSE_L_CLICK ? 4 : 0;
    if (msg.uMsg != MSG_KEY_UP)
        return 0;
    const CUIC* apKeys[3] = {m_pFocusKeyNext, m_pFocusKeyPrev, m_pFocusKeyChangeState};
    for (int32_t i = 0; i < 3; ++i)
        if (apKeys[i] != nullptr && apKeys[i]->m_uFliID == msg.uSender)
            return i + 1;
    return 0;
}

void CFocusKeys::SetHaveFocus(bool bHave)
{
    // Outside focus management the call is ignored, so the flag cannot be set by a stray call.
    if (m_bInGestorFocus)
        m_bHaveFocus = bHave;
}

void CFocusKeys::ResetFocusKeys()
{
    m_bInGestorFocus = false;
    m_bHaveFocus = false;
    m_pFocusKeyNext = nullptr;
    m_pFocusKeyPrev = nullptr;
    m_pFocusKeyChangeState = nullptr;
}

bool IsControlAlive(const CProcTree* pTree, const CUIC* pControl, uint32_t uSerial)
{
    if (pTree == nullptr || pControl == nullptr)
        return false;
    // The control may already be freed, so the tree is searched by address first, and the serial
    // is read only once a node is found to hold this pointer.
    const SProcNode* pNode = pTree->FindNode(pControl);
    return pNode != nullptr && pNode->pProc == pControl && pControl->GetSerial() == uSerial;
}

bool ReadBaseParams(const CSBNode& node, CUIC::sUICInitParams& params)
{
    params.bIsActive = node.GetChild("ACTIVO").GetBool(params.bIsActive);
    // The key is inverted twice to keep the default: with bIsEnabled true and no DISABLED, GetBool
    // gives false and the control stays enabled; DISABLED true turns it off.
    params.bIsEnabled = !node.GetChild("DISABLED").GetBool(!params.bIsEnabled);
    // FADE sets both directions and hides FADE_IN and FADE_OUT. Without it each defaults to true,
    // whatever params held before.
    if (node.HasKey("FADE"))
    {
        const bool bFade = node.GetChild("FADE").GetBool(true);
        params.bWantFadeIn = bFade;
        params.bWantFadeOut = bFade;
    }
    else
    {
        params.bWantFadeIn = node.GetChild("FADE_IN").GetBool(true);
        params.bWantFadeOut = node.GetChild("FADE_OUT").GetBool(true);
    }
    return true;
}

CUIC::CUIC(CProc* pParent) : CProc(pParent) {}

CUIC::~CUIC()
{
    m_Receiver = sReceiver();
    m_FocusKeys.ResetFocusKeys();
    m_InputReceiver.Unregister();
}

// Only the first start counts: after one with ACTIVO false, another with ACTIVO true leaves the
// control inactive, yet Start still returns true. Stop clears m_bInit and lets new values in. The
// active flag is written directly, so SetActive's suspension does not happen here.
void CUIC::ApplyBaseParams(const sUICInitParams& params)
{
    if (m_bInit)
        return;
    m_bIsActive = params.bIsActive;
    m_bInitEnabled = params.bIsEnabled;
    m_bWantFadeIn = params.bWantFadeIn;
    m_bWantFadeOut = params.bWantFadeOut;
    m_bInit = true;
}

bool CUIC::Start(const CSBNode& params)
{
    sUICInitParams base;
    if (!ReadBaseParams(params, base))
        return false;
    ApplyBaseParams(base);
    return m_bInit;
}

bool CUIC::Init(const sUICInitParams& params)
{
    ApplyBaseParams(params);
    return m_bInit;
}

void CUIC::Stop()
{
    m_bInit = false;
}

void CUIC::Hook()
{
    if (m_bRestorePending)
        SetActive(m_bRestoredActive);
}

void CUIC::RegisterInputEvents()
{
    if (m_uFlagsEventosInterface == 0)
        return;
    IUIInput* pInput = GetUIPorts().pInput;
    SUIRect area;
    // The area must be read before Unregister, while the port still knows this receiver; Register
    // would otherwise get none.
    const bool bHasArea = pInput != nullptr && pInput->GetArea(&m_InputReceiver, area);
    m_InputReceiver.Unregister();
    m_InputReceiver.Register(m_uFlagsEventosInterface, bHasArea ? &area : nullptr);
    // A new registration has to take over the control's present state: in the tree, not suspended
    // and active.
    if (pInput != nullptr)
        pInput->SetEnabled(&m_InputReceiver, GetNode() != nullptr && !IsSuspended() && m_bIsActive);
}

void CUIC::SetActive(bool bActive)
{
    m_bIsActive = bActive;
    // Activating a control that was initialised as disabled suspends it; deactivating leaves the
    // suspended state alone.
    if (bActive && !m_bInitEnabled)
        Suspend();
}

void CUIC::SetReceiverControl(CUIC* pParent)
{
    m_Receiver = sReceiver();
    // Set even for a null parent; SendMessage then drops the message and does not turn to a
    // screen.
    m_Receiver.bParentCtrl = true;
    m_Receiver.pUIC = pParent;
}

void CUIC::SetReceiverScreen(CUI* pScreen)
{
    m_Receiver = sReceiver();
    m_Receiver.pUI = pScreen;
}

void CUIC::SendMessage(sUIMsg& msg)
{
    if (m_Receiver.bParentCtrl)
    {
        if (m_Receiver.pUIC != nullptr)
            m_Receiver.pUIC->OnChildMessage(msg);
    }
    else if (m_Receiver.pUI != nullptr)
    {
        m_Receiver.pUI->OnUIMessage(msg);
    }
}

void CUIC::SendMessageIfAlive(sUIMsg& msg)
{
    // The receiver must still exist in memory, since it is asked for its node. This filters out
    // one that was killed or has left the tree.
    const CProc* pTarget = m_Receiver.bParentCtrl ? static_cast<const CProc*>(m_Receiver.pUIC)
                                                  : static_cast<const CProc*>(m_Receiver.pUI);
    if (pTarget == nullptr || pTarget->GetNode() == nullptr || pTarget->IsDead())
        return;
    SendMessage(msg);
}

// Only reports to the receiver and leaves the focus flag as it is. For example, the next key's
// release gives class 1 and sends MSG_GAME_CONTROL_FOCUS_NEXT with this control's id as sender.
int32_t CUIC::HandleFocusKeys(const sUIMsg& msg)
{
    const int32_t iClass = m_pFocusKeys->TestKey(msg);
    static constexpr uint32_t kFocusMsgs[5] = {
        0, MSG_GAME_CONTROL_FOCUS_NEXT, MSG_GAME_CONTROL_FOCUS_PREVIOUS, MSG_GAME_CONTROL_FOCUS_CHANGE_STATE,
        MSG_GAME_CONTROL_FOCUS_ACQUIRE};
    if (iClass > 0 && iClass < 5)
    {
        sUIMsg focus;
        focus.uMsg = kFocusMsgs[iClass];
        focus.uSender = m_uFliID;
        SendMessage(focus);
    }
    return iClass;
}

// Right and bottom are one past the last pixel. Growing 10,10,50,30 by a 20x10 box at 40,5 gives
// 10,5,60,30. An all-zero start rectangle keeps the origin inside the result.
void CUIC::GrowRect(SUIRect& rect, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
{
    rect.left = std::min(rect.left, iX);
    rect.top = std::min(rect.top, iY);
    rect.right = std::max(rect.right, iX + iWidth);
    rect.bottom = std::max(rect.bottom, iY + iHeight);
}

#include "platform/Safeguards.h"

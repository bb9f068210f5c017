// The check-box group: its boxes and keys, the single choice, the focus among its boxes, and the boxes'
// messages passed on.
#include "ui/widgets/keyboard/UIC_GestorCheckBox.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BotonIntermitente.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/ManagedControls.h"

// Runs a single-choice group of check boxes that a focus manager sees as one control. Start makes
// the boxes and the optional hot keys; their messages come back through OnChildMessage, which
// updates the choice or the focus and then usually passes a copy on. Three pointers carry the
// state: m_pActual is the current choice, m_pChkFocus the box with the focus, and
// m_pChkFocusAcquire the box that last asked for the focus while the group did not have it.
// CGroupFocusKeys copies focus settings from the group to its boxes. Stop forgets the controls
// without killing them, so a failed Start goes through Fail.
void CUIC_GestorCheckBox::CGroupFocusKeys::SetInGestorFocus(bool bIn)
{
    CFocusKeys::SetInGestorFocus(bIn);
    for (CUIC_CheckBox* pBox : m_Group.m_CheckBoxes)
        pBox->GetFocusKeys().SetInGestorFocus(bIn);
}

void CUIC_GestorCheckBox::CGroupFocusKeys::SetKeyNext(CUIC* pKey)
{
    CFocusKeys::SetKeyNext(pKey);
    for (CUIC_CheckBox* pBox : m_Group.m_CheckBoxes)
        pBox->GetFocusKeys().SetKeyNext(pKey);
}

void CUIC_GestorCheckBox::CGroupFocusKeys::SetKeyPrev(CUIC* pKey)
{
    CFocusKeys::SetKeyPrev(pKey);
    for (CUIC_CheckBox* pBox : m_Group.m_CheckBoxes)
        pBox->GetFocusKeys().SetKeyPrev(pKey);
}

void CUIC_GestorCheckBox::CGroupFocusKeys::SetKeyChangeState(CUIC* pKey)
{
    CFocusKeys::SetKeyChangeState(pKey);
    for (CUIC_CheckBox* pBox : m_Group.m_CheckBoxes)
        pBox->GetFocusKeys().SetKeyChangeState(pKey);
}

// Passes a gain or loss of the group's focus to a single box. On a loss m_pChkFocus is left as it
// was, so the box that had the focus is the one told that it lost it.
void CUIC_GestorCheckBox::CGroupFocusKeys::SetHaveFocus(bool bHave)
{
    CFocusKeys::SetHaveFocus(bHave);
    // The request is not cleared after use: a later gain lands on the same box until another
    // request replaces it or Stop clears it.
    if (bHave)
        m_Group.m_pChkFocus = m_Group.m_pChkFocusAcquire;
    // The click key listens only while the group has the focus.
    SetInputListenerEnabled(m_Group.m_TeclaClick.pTecla, bHave);
    // Reached with null when no box has asked for the focus yet; the current choice then takes it.
    if (m_Group.m_pChkFocus == nullptr)
        m_Group.m_pChkFocus = m_Group.m_pActual;
    CUIC_CheckBox* pBox = m_Group.m_pChkFocus;
    if (pBox == nullptr)
        return;
    if (bHave)
        PointFocusKeysAt(pBox->GetFocusKeys(), pBox);
    pBox->GetFocusKeys().SetHaveFocus(bHave);
}

CUIC_GestorCheckBox::CUIC_GestorCheckBox(CProc* pParent) : CUIC(pParent)
{
    // Needed for focus settings made on the group to reach the overrides above. It stands in the
    // body because m_GroupFocusKeys is built only after the base class.
    ReplaceFocusKeys(m_GroupFocusKeys);
}

CUIC_GestorCheckBox::~CUIC_GestorCheckBox()
{
    // Virtual calls in a destructor stop at this class; the qualified name makes that plain.
    CUIC_GestorCheckBox::Stop();
}

// Undoes a partly done Start. The kills must come before Stop, which drops the only pointers the
// group has to these controls.
void CUIC_GestorCheckBox::Fail()
{
    for (CUIC_CheckBox*& pBox : m_CheckBoxes)
        KillChild(pBox);
    KillChild(m_TeclaNext.pTecla);
    KillChild(m_TeclaClick.pTecla);
    Stop();
}

// Reads the definition in order: position, boxes, keys, flags. Both "CHECKBOXES" and "TECLAS" may
// be absent, but a block that is present must be complete.
bool CUIC_GestorCheckBox::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
    {
        Fail();
        return false;
    }
    m_Pos[0] = params.GetChild("X").GetInt(0);
    m_Pos[1] = params.GetChild("Y").GetInt(0);
    if (params.HasKey("CHECKBOXES"))
    {
        const CSBNode list = params.GetChild("CHECKBOXES");
        if (list.GetCount() == 0)
        {
            Fail();
            return false;
        }
        for (uint32_t i = 0; i < list.GetCount(); ++i)
        {
            const CSBNode entry = list.GetChildAt(i);
            const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
            auto* pBox =
                dynamic_cast<CUIC_CheckBox*>(CreateControlUnder(StrHandle("UIC_CHECKBOX"), this, uId));
            if (pBox == nullptr || !pBox->Start(entry.GetChild("PARAMS")))
            {
                // This box is not in m_CheckBoxes yet, so Fail would not reach it.
                KillChild(pBox);
                Fail();
                return false;
            }
            // A box's configured position is relative to the group: with the group at X 100 and
            // the box at X 20, the box ends at 120.
            pBox->SetPosition(m_Pos[0] + pBox->GetX(), m_Pos[1] + pBox->GetY());
            // Unchecking inside a group is silent.
            pBox->m_bPlaySoundSoltandose = false;
            m_CheckBoxes.push_back(pBox);
        }
        // The first box becomes current but is not checked here; that is left to Resume or
        // SetActive.
        m_pActual = m_CheckBoxes.front();
    }
    if (params.HasKey("TECLAS"))
    {
        const CSBNode keys = params.GetChild("TECLAS");
        m_TeclaNext.pTecla =
            CreateManagerKey(this, kKeyNext, keys.GetChild("TECLA_SIGUIENTE").GetValueHandle(), m_bIsActive);
        m_TeclaClick.pTecla =
            CreateManagerKey(this, kKeyClick, keys.GetChild("TECLA_CLICK").GetValueHandle(), m_bIsActive);
        // One key without the other is not accepted: both names must give a key once "TECLAS" is
        // present.
        if (m_TeclaNext.pTecla == nullptr || m_TeclaClick.pTecla == nullptr)
        {
            Fail();
            return false;
        }
        m_bModoCircular = keys.GetChild("GESTION_CIRCULAR").GetBool(false);
    }
    m_bPermiteNingunaActivacion = params.GetChild("PERMITE_NINGUNA_ACTIVACION").GetBool(true);
    // A group that must have a choice selects on activation whatever the definition says: with
    // both flags configured false, false || !false gives true.
    m_bSelectFirstOnActive =
        params.GetChild("SELECT_FIRST_ON_ACTIVE").GetBool(true) || !m_bPermiteNingunaActivacion;
    return true;
}

// Drops the pointers and does not kill the controls, so the getters return null or an empty list
// afterwards.
void CUIC_GestorCheckBox::Stop()
{
    m_TeclaNext = sInfoKey();
    m_TeclaClick = sInfoKey();
    m_CheckBoxes.clear();
    m_pActual = nullptr;
    m_pChkFocus = nullptr;
    m_pChkFocusAcquire = nullptr;
    CUIC::Stop();
}

void CUIC_GestorCheckBox::Resume()
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->Resume();
    // Where a choice is compulsory, an unchecked current box is checked again, after the boxes
    // themselves have resumed.
    if (m_pActual != nullptr && !m_pActual->IsChecked() && !m_bPermiteNingunaActivacion)
        m_pActual->SetChecked(true);
    for (CUIC_Tecla* pKey : {m_TeclaNext.pTecla, m_TeclaClick.pTecla})
        if (pKey != nullptr)
            pKey->Resume();
    CUIC::Resume();
}

void CUIC_GestorCheckBox::Suspend()
{
    // The current box is released before it is suspended.
    if (m_pActual != nullptr)
        m_pActual->Release();
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->Suspend();
    for (CUIC_Tecla* pKey : {m_TeclaNext.pTecla, m_TeclaClick.pTecla})
        if (pKey != nullptr)
            pKey->Suspend();
    CUIC::Suspend();
}

void CUIC_GestorCheckBox::SetActive(bool bActive)
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->SetActive(bActive);
    for (CUIC_Tecla* pKey : {m_TeclaNext.pTecla, m_TeclaClick.pTecla})
        if (pKey != nullptr)
            pKey->SetActive(bActive);
    if (bActive)
    {
        // m_pActual can be null after SetActual was given null; the first box then stands in.
        if (m_pActual == nullptr && !m_CheckBoxes.empty())
            m_pActual = m_CheckBoxes.front();
        // Checks the current box, which is the first one only until another becomes current.
        // Activating again after UncheckAll therefore brings back the last choice.
        if (m_bSelectFirstOnActive && m_pActual != nullptr)
            m_pActual->SetChecked(true);
    }
    CUIC::SetActive(bActive);
}

void CUIC_GestorCheckBox::SetPosition(int32_t iX, int32_t iY)
{
    const int32_t iDX = iX - m_Pos[0];
    const int32_t iDY = iY - m_Pos[1];
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->SetPosition(pBox->GetX() + iDX, pBox->GetY() + iDY);
}

void CUIC_GestorCheckBox::SetPriority(int32_t iPriority)
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->SetPriority(iPriority);
}

void CUIC_GestorCheckBox::SetLayer(int32_t iLayer)
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->SetLayer(iLayer);
}

CUIC_CheckBox* CUIC_GestorCheckBox::GetBox(uint32_t uId) const
{
    // If two boxes share an id, the one configured first wins.
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        if (pBox->m_uFliID == uId)
            return pBox;
    return nullptr;
}

// Returns the number of boxes for a pointer that is not in the list, null included; FindEnabled
// relies on this to detect that it has no start box.
size_t CUIC_GestorCheckBox::IndexOf(const CUIC_CheckBox* pBox) const
{
    for (size_t i = 0; i < m_CheckBoxes.size(); ++i)
        if (m_CheckBoxes[i] == pBox)
            return i;
    return m_CheckBoxes.size();
}

// Either box may be null. When both are the same box, it loses the focus and gains it again.
void CUIC_GestorCheckBox::PassFocus(CUIC_CheckBox* pFrom, CUIC_CheckBox* pTo)
{
    if (pFrom != nullptr)
        pFrom->GetFocusKeys().SetHaveFocus(false);
    if (pTo == nullptr)
        return;
    // The keys are pointed at the new box only while the group itself has the focus; otherwise
    // they would be taken from the control that has it.
    if (HasFocus())
        PointFocusKeysAt(pTo->GetFocusKeys(), pTo);
    pTo->GetFocusKeys().SetHaveFocus(true);
}

// Moves the focus alone: m_pActual and the checked state stay, so a user can walk over the boxes
// without changing the choice.
void CUIC_GestorCheckBox::FocusBox(CUIC_CheckBox* pBox)
{
    CUIC_CheckBox* pOld = m_pChkFocus;
    m_pChkFocus = pBox;
    PassFocus(pOld, pBox);
}

void CUIC_GestorCheckBox::Check(uint32_t uId, bool bPlaySound)
{
    CUIC_CheckBox* pBox = GetBox(uId);
    if (pBox == nullptr)
        return;
    pBox->Press(bPlaySound);
    // The IsChecked test matters, because Toggle on an unchecked box would check it.
    if (pBox != m_pActual && m_pActual != nullptr && m_pActual->IsChecked())
        m_pActual->Toggle();
    PassFocus(m_pActual, pBox);
    // Set last, since the old current box is still needed above to be unchecked and to give up the
    // focus.
    m_pActual = pBox;
}

// The box becomes current even when the toggle unchecks it. Toggling the checked current box
// leaves it current and unchecked, so GetChecked then returns null.
void CUIC_GestorCheckBox::ToggleById(uint32_t uId)
{
    CUIC_CheckBox* pBox = GetBox(uId);
    if (pBox == nullptr)
        return;
    pBox->Toggle();
    if (pBox->IsChecked() && pBox != m_pActual && m_pActual != nullptr)
        m_pActual->Release();
    PassFocus(m_pActual, pBox);
    m_pActual = pBox;
}

void CUIC_GestorCheckBox::EnableById(uint32_t uId)
{
    CUIC_CheckBox* pBox = GetBox(uId);
    if (pBox == nullptr)
        return;
    pBox->Resume();
    // In a group that must have a choice but has an unchecked current box, the newly enabled box
    // takes the choice over.
    if (m_pActual != nullptr && !m_pActual->IsChecked() && !m_bPermiteNingunaActivacion)
    {
        m_pActual = pBox;
        pBox->SetChecked(true);
    }
    // Undoes the group suspension made by DisableById. The base version is called on purpose: the
    // override would resume every box.
    if (IsSuspended())
        CUIC::Resume();
}

void CUIC_GestorCheckBox::DisableById(uint32_t uId)
{
    CUIC_CheckBox* pBox = GetBox(uId);
    if (pBox == nullptr)
        return;
    // A box that does not hold the checked choice can go without finding a successor.
    if (pBox != m_pActual || !pBox->IsChecked())
    {
        pBox->Suspend();
        return;
    }
    if (m_bPermiteNingunaActivacion)
        pBox->Release();
    // Must come before the search: in circular mode FindEnabled scans the whole list, this box
    // included, and would otherwise return it.
    pBox->Suspend();
    CUIC_CheckBox* pNext = FindNextEnabled();
    if (pNext == nullptr)
        CUIC::Suspend();
    else if (!m_bPermiteNingunaActivacion)
        SetActual(pNext);
}

// Unlike DisableById, leaves the choice and the group's own state alone.
void CUIC_GestorCheckBox::SuspendById(uint32_t uId)
{
    if (CUIC_CheckBox* pBox = GetBox(uId))
        pBox->Suspend();
}

void CUIC_GestorCheckBox::ResumeById(uint32_t uId)
{
    if (CUIC_CheckBox* pBox = GetBox(uId))
        pBox->Resume();
}

bool CUIC_GestorCheckBox::IsChecked(uint32_t uId) const
{
    const CUIC_CheckBox* pBox = GetBox(uId);
    return pBox != nullptr && pBox->IsChecked();
}

CUIC_CheckBox* CUIC_GestorCheckBox::GetChecked() const
{
    return m_pActual != nullptr && m_pActual->IsChecked() ? m_pActual : nullptr;
}

// m_pActual stays, so the group remembers its current box although none is checked.
void CUIC_GestorCheckBox::UncheckAll()
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->SetChecked(false);
}

void CUIC_GestorCheckBox::EnableAll()
{
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->Resume();
}

void CUIC_GestorCheckBox::DisableAll()
{
    if (m_pActual != nullptr)
        m_pActual->Release();
    for (CUIC_CheckBox* pBox : m_CheckBoxes)
        pBox->Suspend();
}

// Does not check the new box: OnChildMessage calls this for a box that is already checked. Null is
// accepted and leaves the group without a current box.
void CUIC_GestorCheckBox::SetActual(CUIC_CheckBox* pBox)
{
    if (pBox == m_pActual)
        return;
    if (m_pActual != nullptr && m_pActual->IsChecked())
        m_pActual->Toggle();
    PassFocus(m_pActual, pBox);
    m_pActual = pBox;
}

// Searches in two passes, first from the start box to the end of the list in the given direction,
// then, if wrapping applies, over the whole list. Returns null when neither finds an enabled box.
CUIC_CheckBox* CUIC_GestorCheckBox::FindEnabled(bool bForward) const
{
    const size_t uCount = m_CheckBoxes.size();
    const size_t uStart = IndexOf(InFocusManager() ? m_pChkFocus : m_pActual);
    // Covers both an empty list and a null start box.
    if (uStart >= uCount)
        return nullptr;
    const auto enabled = [](const CUIC_CheckBox* pBox)
    { return pBox->GetNode() != nullptr && !pBox->IsSuspended(); };
    // Steps from the start box to the end it goes towards, then, when wrapping, over the whole list.
    for (size_t uStep = 1; uStep < uCount; ++uStep)
    {
        // With three boxes and start 1, forward tries index 2 and stops at 1 + 2 = 3; backward
        // tries index 0 and stops at step 2 > 1, before the unsigned subtraction below could wrap.
        const bool bPastEnd = bForward ? uStart + uStep >= uCount : uStep > uStart;
        if (bPastEnd)
            break;
        CUIC_CheckBox* pBox = m_CheckBoxes[bForward ? uStart + uStep : uStart - uStep];
        if (enabled(pBox))
            return pBox;
    }
    // Inside a focus manager the null result lets OnChildMessage send the request on, so the focus
    // can leave the group.
    if (!m_bModoCircular || InFocusManager())
        return nullptr;
    // Starts at step 0 and so includes the start box, which is returned when it is the only
    // enabled one.
    for (size_t uStep = 0; uStep < uCount; ++uStep)
    {
        CUIC_CheckBox* pBox = m_CheckBoxes[bForward ? uStep : uCount - 1 - uStep];
        if (enabled(pBox))
            return pBox;
    }
    return nullptr;
}

CUIC_CheckBox* CUIC_GestorCheckBox::FindNextEnabled() const
{
    return FindEnabled(true);
}

CUIC_CheckBox* CUIC_GestorCheckBox::FindPreviousEnabled() const
{
    return FindEnabled(false);
}

void CUIC_GestorCheckBox::OnChildMessage(sUIMsg& msg)
{
    // The group's reply is prepared first: its own id as sender and the box's id as parameter. A
    // box's id 7 in group 3 goes out as sender 3, parameter 7.
    sUIMsg copy = msg;
    copy.uSender = m_uFliID;
    copy.Param(1) = msg.uSender;
    CUIC_CheckBox* pBox = GetBox(msg.uSender);
    switch (msg.uMsg)
    {
    case MSG_GAME_CONTROL_FOCUS_NEXT:
    case MSG_GAME_CONTROL_FOCUS_PREVIOUS:
        // Only the focused box may move the focus; the same message from another sender is just
        // passed on.
        if (pBox != nullptr && pBox == m_pChkFocus)
        {
            CUIC_CheckBox* pTarget =
                msg.uMsg == MSG_GAME_CONTROL_FOCUS_NEXT ? FindNextEnabled() : FindPreviousEnabled();
            if (pTarget != nullptr && pTarget != m_pChkFocus)
            {
                // Handled inside the group, so nothing is sent and the parent does not move its
                // own focus.
                FocusBox(pTarget);
                return;
            }
            // Past the group's last box the focus manager moves the focus on.
            SendMessage(copy);
            return;
        }
        break;
    case MSG_GAME_CONTROL_FOCUS_ACQUIRE:
        // A group that already has the focus moves it to the asking box without telling the
        // parent.
        if (InFocusManager() && HasFocus())
        {
            if (pBox != nullptr && pBox != m_pChkFocus)
            {
                FocusBox(pBox);
                return;
            }
        }
        else
        {
            // Stored before the message goes out, because SetHaveFocus reads it when the focus is
            // granted.
            m_pChkFocusAcquire = pBox;
            SendMessage(copy);
            return;
        }
        break;
    case MSG_KEY_DOWN:
        if (msg.uSender == kKeyClick && m_TeclaClick.pTecla != nullptr)
        {
            if (m_pActual != nullptr && HasFocus() && m_pChkFocus != nullptr)
            {
                const uint32_t uId = m_pChkFocus->m_uFliID;
                ToggleById(uId);
                // The key press is reported as a push of the focused box, so a screen handles key
                // and mouse alike. Without focus the key message goes out as it came, with the
                // key's id as parameter.
                copy.uMsg = MSG_GAME_CHECKBOX_PUSHED;
                copy.Param(1) = uId;
            }
        }
        else if (msg.uSender == kKeyNext && m_TeclaNext.pTecla != nullptr)
        {
            if (CUIC_CheckBox* pNext = FindNextEnabled())
                m_pActual = pNext;
        }
        break;
    case MSG_GAME_CHECKBOX_PUSHED:
        if (pBox == nullptr)
            break;
        // Pushing the current box cannot leave a compulsory group without a choice: the box is
        // pressed again.
        if (pBox == m_pActual && !m_bPermiteNingunaActivacion)
            pBox->Press(true);
        else if (pBox->IsChecked())
            SetActual(pBox);
        break;
    default:
        break;
    }
    // Sent after the updates above, so a receiver that asks the group for its choice sees the new
    // one.
    SendMessage(copy);
}

#include "platform/Safeguards.h"

// The focus manager: its controls and keys, the focus's moves, and the controls' messages passed on.
#include "ui/widgets/keyboard/UIC_GestorFocus.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/ManagedControls.h"

// Moves one keyboard focus over an ordered list of controls that it creates from the definition.
// Start makes the optional hot keys first, then the controls, which are handed the keys, and ends
// by focusing the first control. The focus is the index m_uFocoActual, and SetFocusIndex is the
// one place that passes it on, pointing the keys at the new control. Controls ask for a move
// through OnChildMessage, which picks the target index and lets other messages through to the
// parent. Controls are held as plain pointers: Fail kills them, while Stop only forgets them.
CUIC_GestorFocus::CUIC_GestorFocus(CProc* pParent) : CUIC(pParent) {}

CUIC_GestorFocus::~CUIC_GestorFocus()
{
    CUIC_GestorFocus::Stop();
}

// Kills before Stop, which clears the list and the key pointers.
void CUIC_GestorFocus::Fail()
{
    for (CUIC*& pControl : m_Controles)
        KillChild(pControl);
    KillChild(m_pTeclaSiguiente);
    KillChild(m_pTeclaAnterior);
    KillChild(m_pTeclaCambioEstado);
    Stop();
}

bool CUIC_GestorFocus::ReadKeys(const CSBNode& keys)
{
    // The default is true only when a "TECLAS" block exists; without one this function does not
    // run and the flag stays false.
    m_bGestionCircular = keys.GetChild("GESTION_CIRCULAR").GetBool(true);
    const struct
    {
        CUIC_Tecla** ppKey;
        uint32_t uId;
        const char* pszName;
    } kKeys[3] = {{&m_pTeclaAnterior, kKeyPrevious, "TECLA_ANTERIOR_FOCO"},
                  {&m_pTeclaSiguiente, kKeyNext, "TECLA_SIGUIENTE_FOCO"},
                  {&m_pTeclaCambioEstado, kKeyChangeState, "TECLA_CAMBIO_ESTADO"}};
    for (const auto& key : kKeys)
    {
        // An absent key is fine and its pointer stays null; a key that is configured but does not
        // start fails the whole manager.
        if (!keys.HasKey(key.pszName))
            continue;
        *key.ppKey = StartKeyControl(this, key.uId, keys.GetChild(key.pszName));
        if (*key.ppKey == nullptr)
            return false;
    }
    return true;
}

// Needs ReadKeys to have run, since every control is given the key pointers here. On failure the
// controls already listed are left for Fail to kill.
bool CUIC_GestorFocus::ReadControls(const CSBNode& list)
{
    m_uNumControles = list.GetCount();
    if (m_uNumControles == 0)
        return false;
    for (uint32_t i = 0; i < m_uNumControles; ++i)
    {
        CUIC* pControl = StartEntryControl(this, list.GetChildAt(i), "TIPO");
        // The failed control is already gone; StartEntryControl killed it.
        if (pControl == nullptr)
            return false;
        m_Controles.push_back(pControl);
        CFocusKeys& keys = pControl->GetFocusKeys();
        keys.SetInGestorFocus(true);
        keys.SetKeyNext(m_pTeclaSiguiente);
        keys.SetKeyPrev(m_pTeclaAnterior);
        keys.SetKeyChangeState(m_pTeclaCambioEstado);
    }
    m_uFocoActual = 0;
    return true;
}

bool CUIC_GestorFocus::Start(const CSBNode& params)
{
    // The order of the conditions is the order of the work: base, keys, controls. The first
    // failure skips the rest.
    if (!CUIC::Start(params) || (params.HasKey("TECLAS") && !ReadKeys(params.GetChild("TECLAS"))) ||
        !ReadControls(params.GetChild("CONTROLES")))
    {
        Fail();
        return false;
    }
    // Registered after the controls, the keys hear their events first.
    for (CUIC_Tecla* pKey : {m_pTeclaSiguiente, m_pTeclaAnterior, m_pTeclaCambioEstado})
        if (pKey != nullptr)
            pKey->RegisterInputEvents();
    // The index is already 0, so the first control is told that it lost the focus and then that it
    // gained it.
    SetFocusIndex(0);
    return true;
}

void CUIC_GestorFocus::Stop()
{
    m_pTeclaSiguiente = nullptr;
    m_pTeclaAnterior = nullptr;
    m_pTeclaCambioEstado = nullptr;
    m_uNumControles = 0;
    m_uFocoActual = 0;
    m_bGestionCircular = false;
    m_Controles.clear();
    CUIC::Stop();
}

void CUIC_GestorFocus::Resume()
{
    CUIC::Resume();
    for (CUIC_Tecla* pKey : {m_pTeclaSiguiente, m_pTeclaAnterior, m_pTeclaCambioEstado})
        if (pKey != nullptr)
            pKey->Resume();
    // Each control is resumed, including one that was suspended on its own before.
    for (CUIC* pControl : m_Controles)
        pControl->Resume();
}

void CUIC_GestorFocus::Suspend()
{
    CUIC::Suspend();
    for (CUIC_Tecla* pKey : {m_pTeclaSiguiente, m_pTeclaAnterior, m_pTeclaCambioEstado})
        if (pKey != nullptr)
            pKey->Suspend();
    for (CUIC* pControl : m_Controles)
        pControl->Suspend();
}

void CUIC_GestorFocus::SetActive(bool bActive)
{
    for (CUIC_Tecla* pKey : {m_pTeclaSiguiente, m_pTeclaAnterior, m_pTeclaCambioEstado})
        if (pKey != nullptr)
            pKey->SetActive(bActive);
    for (CUIC* pControl : m_Controles)
        pControl->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_GestorFocus::SetPriority(int32_t iPriority)
{
    for (CUIC* pControl : m_Controles)
        pControl->SetPriority(iPriority);
}

void CUIC_GestorFocus::SetLayer(int32_t iLayer)
{
    for (CUIC* pControl : m_Controles)
        pControl->SetLayer(iLayer);
}

CUIC* CUIC_GestorFocus::GetControl(uint32_t uId) const
{
    const uint32_t uIndex = IndexOf(uId);
    // An unknown id gives an index equal to the size, which turns into null here.
    return uIndex < m_Controles.size() ? m_Controles[uIndex] : nullptr;
}

uint32_t CUIC_GestorFocus::IndexOf(uint32_t uId) const
{
    // With duplicate ids the first control in the list is found.
    for (size_t i = 0; i < m_Controles.size(); ++i)
        if (m_Controles[i]->m_uFliID == uId)
            return static_cast<uint32_t>(i);
    return static_cast<uint32_t>(m_Controles.size());
}

// Order matters: the old control loses the focus before the index changes, and the keys point at
// the new control before it is told. Giving the current index repeats both steps on the same
// control.
void CUIC_GestorFocus::SetFocusIndex(uint32_t uIndex)
{
    if (uIndex >= m_Controles.size())
        return;
    if (m_uFocoActual < m_Controles.size())
        m_Controles[m_uFocoActual]->GetFocusKeys().SetHaveFocus(false);
    CUIC* pControl = m_Controles[uIndex];
    m_uFocoActual = uIndex;
    // The focused control hears the focus keys; a composite hands them on to its focused part.
    PointFocusKeysAt(pControl->GetFocusKeys(), pControl);
    pControl->GetFocusKeys().SetHaveFocus(true);
}

// A control without a node counts as disabled, as does a suspended one or an index outside the
// list.
bool CUIC_GestorFocus::IsEnabled(uint32_t uIndex) const
{
    const CUIC* pControl = uIndex < m_Controles.size() ? m_Controles[uIndex] : nullptr;
    return pControl != nullptr && pControl->GetNode() != nullptr && !pControl->IsSuspended();
}

// With four controls, focus 2 and circular mode, tries 3, then 0 and 1. The focused control itself
// is not tested.
uint32_t CUIC_GestorFocus::NextIndex() const
{
    const uint32_t uCount = static_cast<uint32_t>(m_Controles.size());
    for (uint32_t i = m_uFocoActual + 1; i < uCount; ++i)
        if (IsEnabled(i))
            return i;
    if (m_bGestionCircular)
        for (uint32_t i = 0; i < m_uFocoActual && i < uCount; ++i)
            if (IsEnabled(i))
                return i;
    return m_uFocoActual;
}

uint32_t CUIC_GestorFocus::PreviousIndex() const
{
    const uint32_t uCount = static_cast<uint32_t>(m_Controles.size());
    // Testing before the decrement keeps the unsigned index from wrapping: focus 2 tries 1 and 0,
    // focus 0 tries nothing.
    for (uint32_t i = m_uFocoActual; i-- > 0;)
        if (IsEnabled(i))
            return i;
    // Goes from the last control down to the one after the focus: with four controls and focus 2,
    // only 3.
    if (m_bGestionCircular)
        for (uint32_t i = uCount; i-- > m_uFocoActual + 1;)
            if (IsEnabled(i))
                return i;
    return m_uFocoActual;
}

void CUIC_GestorFocus::OnChildMessage(sUIMsg& msg)
{
    if (m_uNumControles != 0)
    {
        switch (msg.uMsg)
        {
        case MSG_GAME_CONTROL_FOCUS_NEXT:
        case MSG_GAME_CONTROL_FOCUS_PREVIOUS:
        {
            const uint32_t uIndex = msg.uMsg == MSG_GAME_CONTROL_FOCUS_NEXT ? NextIndex() : PreviousIndex();
            // An unchanged index means that no other control can take the focus; the message is
            // still consumed.
            if (uIndex != m_uFocoActual)
                SetFocusIndex(uIndex);
            return;
        }
        case MSG_GAME_CONTROL_FOCUS_ACQUIRE:
            // A sender that is not in the list gives an index past the end, which SetFocusIndex
            // ignores.
            SetFocusIndex(IndexOf(msg.uSender));
            return;
        default:
            break;
        }
    }
    // The original sender is kept, so the parent sees which control or key spoke.
    sUIMsg copy = msg;
    SendMessage(copy);
}

#include "platform/Safeguards.h"

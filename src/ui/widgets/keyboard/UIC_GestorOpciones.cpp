// The option list and grid managers: their entries and keys, the highlight's moves, and the entries'
// messages passed on to the receiver.
#include "ui/widgets/keyboard/UIC_GestorOpciones.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/ManagedControls.h"

// Drives a set of buttons from the keyboard and the pointer while keeping one of them current.
// Start builds the entries and keys from the parameter block; afterwards the children's messages
// arrive in OnChildMessage, which moves the highlight, presses the current entry or rewrites the
// message for the receiver. m_pActOpcion is the shared state: key moves reach it through MoveTo,
// pointer moves through SetCurrent. The grid reuses this machinery and replaces the step along the
// list by a lookup in a table of entry ids.
CUIC_GestorOpciones::CUIC_GestorOpciones(CProc* pParent) : CUIC(pParent) {}

CUIC_GestorOpciones::~CUIC_GestorOpciones()
{
    CUIC_GestorOpciones::Stop();
}

// Skips keys that were not created, so it also works on a half-started manager, where Fail needs
// it. Being virtual, it lets the loops in Resume, Suspend, SetActive and Fail cover the grid's
// extra keys too.
std::vector<CUIC_Tecla*> CUIC_GestorOpciones::GetKeys() const
{
    std::vector<CUIC_Tecla*> keys;
    for (const sInfoKey* pInfo : {&m_TeclaSubir, &m_TeclaBajar, &m_TeclaClick})
        if (pInfo->pTecla != nullptr)
            keys.push_back(pInfo->pTecla);
    return keys;
}

// The children are killed before Stop, because Stop empties the list and the key records that lead
// to them. Stop is virtual, so for a grid it clears the table as well.
void CUIC_GestorOpciones::Fail()
{
    for (CUIC_Boton*& pEntry : m_Opciones)
        KillChild(pEntry);
    for (CUIC_Tecla* pKey : GetKeys())
        KillChild(pKey);
    Stop();
}

bool CUIC_GestorOpciones::StartEntries(const CSBNode& params)
{
    if (!CUIC::Start(params))
    {
        Fail();
        return false;
    }
    const CSBNode list = params.GetChild("OPCIONES");
    const uint32_t uCount = list.GetCount();
    if (uCount == 0)
    {
        Fail();
        return false;
    }
    for (uint32_t i = 0; i < uCount; ++i)
    {
        CUIC* pControl = StartEntryControl(this, list.GetChildAt(i), "TIPO_OPCION");
        // Entries are driven as buttons; any other control would be misused.
        auto* pEntry = dynamic_cast<CUIC_Boton*>(pControl);
        // One test covers a null control and one of the wrong type, since dynamic_cast of null
        // gives null. The control is not in m_Opciones yet, so Fail would not reach it.
        if (pEntry == nullptr)
        {
            KillChild(pControl);
            Fail();
            return false;
        }
        m_Opciones.push_back(pEntry);
    }
    // The first entry is current from here on but not yet highlighted; Resume or SetActive(true)
    // does that.
    m_pActOpcion = m_Opciones.front();
    const CSBNode keys = params.GetChild("TECLAS");
    const struct
    {
        sInfoKey* pInfo;
        uint32_t uId;
        const char* pszName;
    } kKeys[3] = {{&m_TeclaSubir, kKeyUp, "TECLA_SUBIR"},
                  {&m_TeclaBajar, kKeyDown, "TECLA_BAJAR"},
                  {&m_TeclaClick, kKeyClick, "TECLA_CLICK"}};
    for (const auto& key : kKeys)
    {
        key.pInfo->pTecla =
            CreateManagerKey(this, key.uId, keys.GetChild(key.pszName).GetValueHandle(), m_bIsActive);
        if (key.pInfo->pTecla == nullptr)
        {
            Fail();
            return false;
        }
    }
    m_bModoCircular = keys.GetChild("GESTION_CIRCULAR").GetBool(false);
    m_bCheck = params.GetChild("CHECK").GetBool(false);
    return true;
}

bool CUIC_GestorOpciones::Start(const CSBNode& params)
{
    return StartEntries(params);
}

void CUIC_GestorOpciones::Stop()
{
    m_Opciones.clear();
    m_pActOpcion = nullptr;
    m_TeclaSubir = sInfoKey();
    m_TeclaBajar = sInfoKey();
    m_TeclaClick = sInfoKey();
    m_bCheck = false;
    CUIC::Stop();
}

// Entries put out of use by DisableOption come back too, since that suspends them in the same way.
// The highlight is set last, once the entries run again.
void CUIC_GestorOpciones::Resume()
{
    CUIC::Resume();
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->Resume();
    for (CUIC_Tecla* pKey : GetKeys())
        pKey->Resume();
    if (m_pActOpcion != nullptr)
        m_pActOpcion->Select(false);
}

void CUIC_GestorOpciones::Suspend()
{
    CUIC::Suspend();
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->Suspend();
    for (CUIC_Tecla* pKey : GetKeys())
        pKey->Suspend();
}

void CUIC_GestorOpciones::SetActive(bool bActive)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->SetActive(bActive);
    for (CUIC_Tecla* pKey : GetKeys())
        pKey->SetActive(bActive);
    if (bActive && !m_Opciones.empty())
    {
        m_pActOpcion = m_Opciones.front();
        m_pActOpcion->Select(false);
    }
    CUIC::SetActive(bActive);
}

void CUIC_GestorOpciones::SetPriority(int32_t iPriority)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->SetPriority(iPriority);
}

void CUIC_GestorOpciones::SetLayer(int32_t iLayer)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->SetLayer(iLayer);
}

void CUIC_GestorOpciones::FadeIn(float fSeconds)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry->HasGraphic() && pEntry->GetWantFadeIn())
            pEntry->FadeIn(fSeconds);
}

void CUIC_GestorOpciones::FadeOut(float fSeconds)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry->HasGraphic() && pEntry->GetWantFadeOut())
            pEntry->FadeOut(fSeconds);
}

void CUIC_GestorOpciones::SetAlpha(uint8_t uAlpha)
{
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry->HasGraphic())
            pEntry->SetAlpha(uAlpha);
}

CUIC_Boton* CUIC_GestorOpciones::GetControl(uint32_t uId) const
{
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry != nullptr && pEntry->m_uFliID == uId)
            return pEntry;
    return nullptr;
}

// The size as the answer for an absent or null entry is what Next and Previous read as no current
// entry.
size_t CUIC_GestorOpciones::IndexOf(const CUIC_Boton* pEntry) const
{
    for (size_t i = 0; i < m_Opciones.size(); ++i)
        if (m_Opciones[i] == pEntry)
            return i;
    return m_Opciones.size();
}

void CUIC_GestorOpciones::SetCurrent(CUIC_Boton* pEntry)
{
    if (pEntry == m_pActOpcion)
        return;
    // A checked entry stays checked while the highlight moves on.
    if (m_pActOpcion != nullptr && !m_bCheck)
        m_pActOpcion->Release();
    m_pActOpcion = pEntry;
}

void CUIC_GestorOpciones::ReselectIfCurrent(CUIC_Boton* pEntry)
{
    if (pEntry != nullptr && pEntry == m_pActOpcion)
        pEntry->Select(false);
}

void CUIC_GestorOpciones::MoveTo(CUIC_Boton* pTarget)
{
    if (pTarget == nullptr)
        return;
    // Taken before Select: should the target's select message reach OnChildMessage, m_pActOpcion
    // already names the target and the old entry could no longer be found.
    CUIC_Boton* pPrevious = m_pActOpcion;
    pTarget->Select(true);
    if (pPrevious == nullptr)
    {
        m_pActOpcion = pTarget;
        return;
    }
    SetCurrent(pTarget);
    if (m_bCheck)
        pPrevious->Unselect();
    else
        pPrevious->Release();
    // Matters when target and old entry are the same: in a circular list of one entry Next moves
    // to the current entry, which has just been released and must be highlighted again.
    ReselectIfCurrent(pPrevious);
}

// With three entries and index 2, 3 < 3 fails and only circular mode goes on to entry 0. Without a
// current entry IndexOf gives 3, and the move lands on entry 0 in either mode. Suspended entries
// are not skipped.
void CUIC_GestorOpciones::Next()
{
    if (m_Opciones.empty())
        return;
    const size_t uIndex = IndexOf(m_pActOpcion);
    if (uIndex + 1 < m_Opciones.size())
        MoveTo(m_Opciones[uIndex + 1]);
    else if (uIndex >= m_Opciones.size() || m_bModoCircular)
        MoveTo(m_Opciones.front());
}

// From index 0 of three entries circular mode goes to index 2; without a current entry (index 3)
// either mode does.
void CUIC_GestorOpciones::Previous()
{
    if (m_Opciones.empty())
        return;
    const size_t uIndex = IndexOf(m_pActOpcion);
    if (uIndex > 0 && uIndex < m_Opciones.size())
        MoveTo(m_Opciones[uIndex - 1]);
    else if (uIndex >= m_Opciones.size() || m_bModoCircular)
        MoveTo(m_Opciones.back());
}

void CUIC_GestorOpciones::PassOn(const sUIMsg& msg)
{
    sUIMsg copy = msg;
    SendMessage(copy);
}

void CUIC_GestorOpciones::PressCurrent()
{
    if (m_pActOpcion == nullptr)
        return;
    if (!m_bCheck)
    {
        m_pActOpcion->Press(true);
        return;
    }
    // The key toggles the entry as a click would.
    if (m_pActOpcion->IsPressed())
        m_pActOpcion->Release();
    else
        m_pActOpcion->Press(true);
    OnChecked(m_pActOpcion);
}

// Expects the entry's new press state to be set already. If A is checked and B is clicked, A is
// released and the report carries B; a second click on B sends the same report with nothing
// checked, so the receiver tells the two apart by GetCheckedOption.
void CUIC_GestorOpciones::OnChecked(CUIC_Boton* pEntry)
{
    if (pEntry->IsPressed())
        for (CUIC_Boton* pOther : m_Opciones)
            if (pOther != pEntry && pOther->IsPressed())
                pOther->Release();
    sUIMsg pushed;
    pushed.uMsg = MSG_GAME_CHECKBOX_PUSHED;
    pushed.uSender = m_uFliID;
    pushed.Param(1) = pEntry->m_uFliID;
    SendMessage(pushed);
}

CUIC_Boton* CUIC_GestorOpciones::GetCheckedOption() const
{
    if (!m_bCheck)
        return nullptr;
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry->IsPressed())
            return pEntry;
    return nullptr;
}

// An unknown id changes nothing. With "CHECK" and A both checked and current, selecting B
// highlights B, releases A, presses B, unselects A and makes B current. Without it, the old entry
// is released only if it was held down.
void CUIC_GestorOpciones::SelectOption(uint32_t uId, bool bSound)
{
    CUIC_Boton* pEntry = GetControl(uId);
    if (pEntry == nullptr)
        return;
    pEntry->Select(bSound);
    if (m_bCheck)
    {
        for (CUIC_Boton* pOther : m_Opciones)
            if (pOther != pEntry && pOther->IsPressed())
                pOther->Release();
        pEntry->Press(false);
    }
    else if (m_pActOpcion != nullptr && m_pActOpcion != pEntry && m_pActOpcion->IsPressed())
        m_pActOpcion->Release();
    if (m_pActOpcion != nullptr && m_pActOpcion != pEntry)
        m_pActOpcion->Unselect();
    m_pActOpcion = pEntry;
}

void CUIC_GestorOpciones::EnableOption(uint32_t uId)
{
    if (CUIC_Boton* pEntry = GetControl(uId))
        pEntry->Resume();
}

void CUIC_GestorOpciones::DisableOption(uint32_t uId)
{
    if (CUIC_Boton* pEntry = GetControl(uId))
        pEntry->Suspend();
}

void CUIC_GestorOpciones::EnableAllOptions()
{
    for (CUIC_Boton* pEntry : m_Opciones)
        pEntry->Resume();
}

void CUIC_GestorOpciones::UncheckAllOptions()
{
    for (CUIC_Boton* pEntry : m_Opciones)
        if (pEntry->IsPressed())
            pEntry->Release();
}

// True keeps the key-down from the receiver, even when Next or Previous had nowhere to go. The
// matching key-up is not caught and is passed on.
bool CUIC_GestorOpciones::OnArrowKey(const sUIMsg& msg)
{
    if (msg.uSender == kKeyDown)
        Next();
    else if (msg.uSender == kKeyUp)
        Previous();
    else
        return false;
    return true;
}

// A case that breaks lets the message go on unchanged through PassOn at the end; one that returns
// has consumed it or sent its own.
void CUIC_GestorOpciones::OnChildMessage(sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    case MSG_KEY_DOWN:
        if (msg.uSender == kKeyClick)
        {
            PressCurrent();
            return;
        }
        if (OnArrowKey(msg))
            return;
        break;
    case MSG_KEY_UP:
        if (msg.uSender == kKeyClick && m_pActOpcion != nullptr)
        {
            // The click ends as the pointer's does: released, then highlighted while it stays current.
            m_pActOpcion->Release();
            m_pActOpcion->Select(false);
            // The receiver gets the key-up as a button release from the entry, so keyboard and
            // pointer clicks can be handled alike. Without a current entry the key-up goes on as
            // it came.
            sUIMsg release = msg;
            release.uMsg = MSG_GAME_BUTTON_RELEASE;
            release.uSender = m_pActOpcion->m_uFliID;
            SendMessage(release);
            return;
        }
        break;
    case MSG_GAME_BUTTON_SELECT:
        if (CUIC_Boton* pEntry = GetControl(msg.uSender))
            SetCurrent(pEntry);
        break;
    case MSG_GAME_BUTTON_NO_SELECT:
        // Losing the pointer must not leave the menu without a highlight, so the current entry is
        // lit again.
        ReselectIfCurrent(GetControl(msg.uSender));
        break;
    case MSG_GAME_BUTTON_DOWN:
        if (CUIC_Boton* pEntry = m_bCheck ? GetControl(msg.uSender) : nullptr)
        {
            PassOn(msg);
            OnChecked(pEntry);
            return;
        }
        break;
    case MSG_MOUSE_R_RELEASE:
        if (CUIC_Boton* pEntry = m_bCheck ? GetControl(msg.uSender) : nullptr)
        {
            sUIMsg info = msg;
            info.uSender = m_uFliID;
            info.Param(1) = pEntry->m_uFliID;
            SendMessage(info);
            return;
        }
        break;
    default:
        break;
    }
    PassOn(msg);
}

CUIC_GestorOpcionesGrid::CUIC_GestorOpcionesGrid(CProc* pParent) : CUIC_GestorOpciones(pParent) {}

CUIC_GestorOpcionesGrid::~CUIC_GestorOpcionesGrid()
{
    CUIC_GestorOpcionesGrid::Stop();
}

std::vector<CUIC_Tecla*> CUIC_GestorOpcionesGrid::GetKeys() const
{
    std::vector<CUIC_Tecla*> keys = CUIC_GestorOpciones::GetKeys();
    for (const sInfoKey* pInfo : {&m_TeclaDerecha, &m_TeclaIzquierda})
        if (pInfo->pTecla != nullptr)
            keys.push_back(pInfo->pTecla);
    return keys;
}

bool CUIC_GestorOpcionesGrid::Start(const CSBNode& params)
{
    if (!StartEntries(params))
        return false;
    const CSBNode keys = params.GetChild("TECLAS");
    m_TeclaDerecha.pTecla =
        CreateManagerKey(this, kKeyRight, keys.GetChild("TECLA_DERECHA").GetValueHandle(), m_bIsActive);
    m_TeclaIzquierda.pTecla =
        CreateManagerKey(this, kKeyLeft, keys.GetChild("TECLA_IZQUIERDA").GetValueHandle(), m_bIsActive);
    if (m_TeclaDerecha.pTecla == nullptr || m_TeclaIzquierda.pTecla == nullptr)
    {
        Fail();
        return false;
    }
    const CSBNode table = params.GetChild("NAVEGACION");
    // Same order as EDirection and as the key array in OnArrowKey; the three have to change
    // together.
    static const char* const kDirections[4] = {"UP", "RIGHT", "DOWN", "LEFT"};
    for (uint32_t i = 0; i < table.GetCount(); ++i)
    {
        // Row i belongs to the i-th entry of "OPCIONES". It adds one id to each of the four lists,
        // with 0 for a direction it does not name, so the lists stay equally long.
        const CSBNode element = table.GetChildAt(i);
        for (uint32_t uDirection = 0; uDirection < 4; ++uDirection)
            m_auMovMatrix[uDirection].push_back(
                static_cast<uint32_t>(element.GetChild(kDirections[uDirection]).GetInt(0)));
    }
    return true;
}

void CUIC_GestorOpcionesGrid::Stop()
{
    m_TeclaDerecha = sInfoKey();
    m_TeclaIzquierda = sInfoKey();
    for (std::vector<uint32_t>& ids : m_auMovMatrix)
        ids.clear();
    CUIC_GestorOpciones::Stop();
}

// For the entry at index 2 and direction 1 the target id is m_auMovMatrix[1][2]. The highlight
// stays put when the table has no such row, holds 0 or names an id that no entry has. Circular
// mode plays no part.
void CUIC_GestorOpcionesGrid::Move(uint32_t uDirection)
{
    if (uDirection >= m_auMovMatrix.size())
        return;
    const std::vector<uint32_t>& ids = m_auMovMatrix[uDirection];
    const size_t uIndex = IndexOf(m_pActOpcion);
    if (uIndex >= ids.size() || ids[uIndex] == 0)
        return;
    if (CUIC_Boton* pTarget = GetControl(ids[uIndex]))
        FocusOption(pTarget);
}

void CUIC_GestorOpcionesGrid::FocusOption(CUIC_Boton* pOption)
{
    MoveTo(pOption);
}

// Returns false for the four arrows too, where the list manager returns true. The move comes
// first, so the receiver finds the new current entry when the key-down arrives.
bool CUIC_GestorOpcionesGrid::OnArrowKey(const sUIMsg& msg)
{
    static constexpr uint32_t kKeys[4] = {kKeyUp, kKeyRight, kKeyDown, kKeyLeft};
    for (uint32_t uDirection = 0; uDirection < 4; ++uDirection)
        if (msg.uSender == kKeys[uDirection])
            Move(uDirection);
    // The grid's key-downs still reach the receiver.
    return false;
}

#include "platform/Safeguards.h"

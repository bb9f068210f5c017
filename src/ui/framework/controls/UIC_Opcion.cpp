// The option base: its record, its children and the translation of pointer and hot-key messages into the
// option messages.
#include "ui/framework/controls/UIC_Opcion.h"

#include "core/sb/SBNode.h"
#include "core/text/KeyBindings.h"
#include "ui/framework/service/UIChildControl.h"

// Turns the pointer and key messages of child controls into option messages for highlight, press
// and click. A record filled by ReadOpcionParams goes to Init, which builds the zone, sounds and
// hot key; after that OnChildMessage moves m_ActState and reports the change. The zone holds the
// geometry, so position and size calls go through to it. Derived options override the three state
// setters to change their look and then call the versions here.
bool ReadOpcionParams(const CSBNode& node, CUIC_Opcion::sUICOpcionInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    params.botonClick = node.GetChild("BOTON").GetInt(params.botonClick);
    params.hIDSelectSound = node.GetChild("IDSELECTSOUND").GetValueHandle(params.hIDSelectSound);
    params.hIDClickSound = node.GetChild("IDCLICKSOUND").GetValueHandle(params.hIDClickSound);
    const CSBNode key = node.GetChild("KEY");
    if (!key.IsEmpty())
    {
        // The presence of the block is what asks for a hot key, even when it names none; without
        // "MKEYS" the record keeps its modifier mask.
        params.bUseKey = true;
        params.hKeyName = key.GetChild("TECLA").GetValueHandle(params.hKeyName);
        if (key.HasKey("MKEYS"))
            params.uMKeys = ModifierMaskFromList(key);
    }
    return true;
}

CUIC_Opcion::CUIC_Opcion(CProc* pParent) : CUIC(pParent) {}

CUIC_Opcion::~CUIC_Opcion()
{
    // Inside a destructor the call resolves to this class's Stop, so derived options call their
    // own Stop from their own destructors.
    Stop();
}

// OnChildMessage compares against the numbers stored here. After a change in mid-press, the
// release of the old button no longer completes the click.
void CUIC_Opcion::SetMouseButton(int32_t iButton)
{
    switch (iButton)
    {
    case 1:
        m_ButtonEvents = sButtonEvents{MSG_MOUSE_M_RELEASE, MSG_MOUSE_M_CLICK, 0x400};
        break;
    case 2:
        m_ButtonEvents = sButtonEvents{MSG_MOUSE_R_RELEASE, MSG_MOUSE_R_CLICK, 0x4000};
        break;
    default:
        m_ButtonEvents = sButtonEvents{MSG_MOUSE_L_RELEASE, MSG_MOUSE_L_CLICK, 0x40};
        break;
    }
}

void CUIC_Opcion::KillOptionChildren()
{
    KillChild(m_pZonaSensible);
    KillChild(m_pSonidoClick);
    KillChild(m_pSonidoSelect);
    KillChild(m_pKey);
}

CUIC_Sound* CUIC_Opcion::CreateSound(const StrHandle& hName)
{
    return CreateChildSound(this, hName, false);
}

bool CUIC_Opcion::Init(const sUICOpcionInitParams& params)
{
    const auto fail = [this]
    {
        // Killing comes before Stop, because Stop may clear the pointers and the children could
        // then no longer be reached. Stop is virtual, so a derived option drops its own pointers
        // here too.
        KillOptionChildren();
        Stop();
        return false;
    };
    if (!CUIC::Init(params))
        return fail();
    KillOptionChildren();
    SetMouseButton(params.botonClick);
    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pZonaSensible == nullptr)
        return fail();
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    zone.rZona = params.rAreaZona;
    zone.uEventos = CUIC_ZonaSensible::kMouseEvents;
    zone.bDBClickAsRelease = params.bDBClickAsRelease;
    if (!m_pZonaSensible->Init(zone))
        return fail();
    // An empty name means no sound, but a named sound that cannot be made fails the whole option.
    if (params.hIDSelectSound && (m_pSonidoSelect = CreateSound(params.hIDSelectSound)) == nullptr)
        return fail();
    if (params.hIDClickSound && (m_pSonidoClick = CreateSound(params.hIDClickSound)) == nullptr)
        return fail();
    if (params.bUseKey)
    {
        m_pKey = CreateChildControl<CUIC_Tecla>("UIC_TECLA", this);
        CUIC_Tecla::sUICTeclaInitParams key;
        key.bIsActive = m_bIsActive;
        key.hTeclaName = params.hKeyName;
        key.uMKeys = params.uMKeys;
        key.uEvents = CUIC_ZonaSensible::kKeyEvents;
        if (m_pKey == nullptr || !m_pKey->Init(key))
            return fail();
    }
    return true;
}

void CUIC_Opcion::Stop()
{
    if (m_bInit)
    {
        m_pZonaSensible = nullptr;
        m_pSonidoClick = nullptr;
        m_pSonidoSelect = nullptr;
        m_pKey = nullptr;
    }
    CUIC::Stop();
}

void CUIC_Opcion::Resume()
{
    CUIC::Resume();
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Resume();
    if (m_pKey != nullptr)
        m_pKey->Resume();
}

void CUIC_Opcion::Suspend()
{
    CUIC::Suspend();
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Suspend();
    if (m_pKey != nullptr)
        m_pKey->Suspend();
}

void CUIC_Opcion::SetActive(bool bActive)
{
    // Activation starts again from the plain state, so an earlier highlight or press is forgotten;
    // deactivation leaves the state as it was.
    if (bActive)
        m_ActState = STATE_NO_SELECT;
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    if (m_pKey != nullptr)
        m_pKey->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Opcion::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
}

int32_t CUIC_Opcion::GetX() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetX() : 0;
}

int32_t CUIC_Opcion::GetY() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetY() : 0;
}

int32_t CUIC_Opcion::GetWidth() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetWidth() : 0;
}

int32_t CUIC_Opcion::GetHeight() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetHeight() : 0;
}

void CUIC_Opcion::SetPriority(int32_t iPriority)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPriority(iPriority);
}

bool CUIC_Opcion::CanShowLook() const
{
    return m_bIsActive && GetNode() != nullptr && !IsSuspended();
}

bool CUIC_Opcion::SetNoSelect()
{
    if (!m_bIsActive)
        return false;
    m_ActState = STATE_NO_SELECT;
    return true;
}

// A release passes false here when it brings the option back from pressed, so the highlight sound
// is not played again.
bool CUIC_Opcion::SetSelect(bool bPlaySound)
{
    if (!m_bIsActive)
        return false;
    m_ActState = STATE_SELECT;
    if (bPlaySound && m_pSonidoSelect != nullptr)
        m_pSonidoSelect->SetActive(true);
    return true;
}

bool CUIC_Opcion::SetClick(bool bPlaySound)
{
    if (!m_bIsActive)
        return false;
    m_ActState = STATE_CLICK;
    if (bPlaySound && m_pSonidoClick != nullptr)
        m_pSonidoClick->SetActive(true);
    return true;
}

void CUIC_Opcion::Send(uint32_t uNumber, const sUIMsg& cause)
{
    sUIMsg msg;
    msg.uMsg = uNumber;
    msg.uSender = m_uFliID;
    msg.Param(1) = cause.Param(1);
    msg.Param(2) = cause.Param(2);
    SendMessage(msg);
}

void CUIC_Opcion::OnChildMessage(sUIMsg& msg)
{
    // The receiver may free the option while it handles a message: nothing is touched after a send.
    if (msg.uMsg == MSG_KEY_DOWN)
    {
        // A hot key is replayed as the pointer entering and then pressing, so the receiver gets
        // the same highlight and press messages. When the option is already highlighted, the first
        // step sends nothing.
        sUIMsg own;
        own.uSender = m_uFliID;
        own.uMsg = MSG_MOUSE_ENTER;
        // The highlight message may destroy the option, so the guard is asked before
        // m_ButtonEvents is read for the second step.
        const CControlGuard guard(*this);
        OnChildMessage(own);
        if (!guard.Alive())
            return;
        own.uMsg = m_ButtonEvents.uClick;
        OnChildMessage(own);
        return;
    }
    if (msg.uMsg == MSG_KEY_UP)
    {
        sUIMsg own;
        own.uSender = m_uFliID;
        own.uMsg = m_ButtonEvents.uRelease;
        OnChildMessage(own);
        return;
    }
    if (msg.uMsg == MSG_MOUSE_LEAVE)
    {
        // Leaving while pressed cancels the click: the state drops from 3 to 1, and the later
        // release fails the STATE_CLICK test below.
        if (m_ActState != STATE_NO_SELECT)
        {
            SetNoSelect();
            Send(MSG_GAME_OPTION_NO_SELECT, msg);
        }
        return;
    }
    if (msg.uMsg == MSG_MOUSE_ENTER)
    {
        if (m_ActState != STATE_SELECT)
        {
            SetSelect(true);
            Send(MSG_GAME_OPTION_SELECT, msg);
        }
        return;
    }
    if (msg.uMsg == m_ButtonEvents.uClick)
    {
        SetClick(true);
        Send(MSG_GAME_OPTION_PRECLICK, msg);
        return;
    }
    // A release counts only after a press. Entering gives state 2, pressing 3, and the release
    // returns to 2 and sends the click; a release in state 2 sends nothing.
    if (msg.uMsg == m_ButtonEvents.uRelease && m_ActState == STATE_CLICK)
    {
        SetSelect(false);
        Send(MSG_GAME_OPTION_CLICK, msg);
    }
}

#include "platform/Safeguards.h"

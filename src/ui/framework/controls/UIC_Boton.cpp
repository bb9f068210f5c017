// The button base: its record, its children, and the behaviours that turn the zone's and the hot key's
// messages into button messages.
#include "ui/framework/controls/UIC_Boton.h"

#include "app/services/GestorVentanaTutorial.h"
#include "core/procs/ProcTree.h"
#include "core/sb/SBNode.h"
#include "core/text/KeyBindings.h"
#include "ui/framework/service/UIChildControl.h"

// Turns mouse and hot-key messages from child controls into button messages. Init builds a
// sensitive zone, optional sounds and an optional key from the record this reader fills, where a
// missing key keeps the record's default. Messages enter at OnChildMessage, pass the tutorial and
// the focus keys, and reach one of three behaviours: SIMPLE is pressed while held, FIJO toggles on
// each click, MANUAL only translates. Hot-key presses are replayed through Handle as mouse
// messages. A receiver may destroy the button, so state changes come before a send and guards are
// checked between steps.
bool ReadBotonParams(const CSBNode& node, CUIC_Boton::sUICBotonInitParams& params)
{
    ReadBaseParams(node, params);
    const CSBNode back = node.GetChild("FONDO");
    if (!back.IsEmpty())
    {
        SUIRect& rect = params.rAreaZona;
        rect = SUIRect{back.GetChild("X").GetInt(rect.left), back.GetChild("Y").GetInt(rect.top),
                       back.GetChild("SX").GetInt(rect.right), back.GetChild("SY").GetInt(rect.bottom)};
    }
    const StrHandle hBehaviour = node.GetChild("COMPORTAMIENTO").GetValueHandle();
    if (hBehaviour == StrHandle("SIMPLE"))
        params.tipoComportamiento = CUIC_Boton::BEHAVIOUR_SIMPLE;
    else if (hBehaviour == StrHandle("FIJO"))
        params.tipoComportamiento = CUIC_Boton::BEHAVIOUR_FIJO;
    else if (hBehaviour == StrHandle("MANUAL"))
        params.tipoComportamiento = CUIC_Boton::BEHAVIOUR_MANUAL;
    params.botonClick = static_cast<uint8_t>(node.GetChild("BOTON").GetInt(params.botonClick));
    // The key names are one step off the members: IDHIGHLIGHTSOUND names the sound Select plays
    // when the pointer enters, and IDSELECTSOUND names the one Press plays on a click.
    params.hIDSelectSound = node.GetChild("IDHIGHLIGHTSOUND").GetValueHandle(params.hIDSelectSound);
    params.hIDClickSound = node.GetChild("IDSELECTSOUND").GetValueHandle(params.hIDClickSound);
    params.bDBClickAsRelease = node.GetChild("DBCLICK_AS_RELEASE").GetBool(params.bDBClickAsRelease);
    params.bDBClick = node.GetChild("DBCLICK").GetBool(params.bDBClick);
    const CSBNode manual = node.GetChild("ZSENSIBLE_MANUAL");
    if (!manual.IsEmpty())
    {
        params.bUseZSensibleManual = true;
        SUIRect& rect = params.ZSensibleManualrect;
        rect = SUIRect{manual.GetChild("DX").GetInt(rect.left), manual.GetChild("DY").GetInt(rect.top),
                       manual.GetChild("SX").GetInt(rect.right), manual.GetChild("SY").GetInt(rect.bottom)};
    }
    const CSBNode key = node.GetChild("KEY");
    if (!key.IsEmpty())
    {
        params.bUseKey = true;
        params.hKeyName = key.GetChild("TECLA").GetValueHandle(params.hKeyName);
        if (key.HasKey("MKEYS"))
            params.uMKeys = ModifierMaskFromList(key);
    }
    params.bCanUseDrag = node.GetChild("CANUSEDRAG").GetBool(params.bCanUseDrag);
    if (node.HasKey("TOOL_TIP"))
    {
        // A tool tip block that cannot be read makes the reader fail, and with it Start.
        params.bUseToolTip = true;
        return ReadToolTipParams(node.GetChild("TOOL_TIP"), params.toolTipInitParams);
    }
    return true;
}

// Maps button 0, 1 or 2 to the left, middle or right mouse messages. Another number leaves the
// table as it was, so a repeated Init with 3 keeps the events of the earlier one.
void CUIC_Boton::GetButtonEvents(uint32_t uButton, sButtonEvents& events)
{
    switch (uButton)
    {
    case 0:
        events =
            sButtonEvents{MSG_MOUSE_L_RELEASE, MSG_MOUSE_L_CLICK, MSG_MOUSE_L_DBLCLICK, MSG_MOUSE_L_DRAG};
        break;
    case 1:
        events =
            sButtonEvents{MSG_MOUSE_M_RELEASE, MSG_MOUSE_M_CLICK, MSG_MOUSE_M_DBLCLICK, MSG_MOUSE_M_DRAG};
        break;
    case 2:
        events =
            sButtonEvents{MSG_MOUSE_R_RELEASE, MSG_MOUSE_R_CLICK, MSG_MOUSE_R_DBLCLICK, MSG_MOUSE_R_DRAG};
        break;
    default:
        break;
    }
}

CUIC_Boton::CUIC_Boton(CProc* pParent) : CUIC(pParent)
{
    // The tree's current node is this one while it is built, so the search runs from here to the root.
    if (GetTree() != nullptr)
        m_pTutorial = GetTree()->FindService<svcGestorVentanaTutorial>();
}

CUIC_Boton::~CUIC_Boton()
{
    Stop();
}

bool CUIC_Boton::Start(const CSBNode& params)
{
    sUICBotonInitParams record;
    if (!ReadBotonParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_Boton::KillOwnChildren()
{
    KillChild(m_pZonaSensible);
    KillChild(m_pSonidoPulsacion);
    KillChild(m_pSonidoSeleccion);
    KillChild(m_pKey);
}

// An empty name gives no sound. Null is not a failure: Init carries on, and Press and Select test
// the pointer before playing.
CUIC_Sound* CUIC_Boton::CreateSound(const StrHandle& hName)
{
    return hName ? CreateChildSound(this, hName, true) : nullptr;
}

bool CUIC_Boton::Init(const sUICBotonInitParams& params)
{
    // Children are killed before Stop, because Stop clears their pointers on an initialised button
    // and nothing could be killed afterwards.
    const auto fail = [this]
    {
        KillOwnChildren();
        Stop();
        return false;
    };
    if (!CUIC::Init(params))
        return fail();
    // A repeated Init replaces the children of the earlier one instead of adding a second set.
    KillOwnChildren();
    GetButtonEvents(params.botonClick, m_ButtonEvents);
    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    if (m_pZonaSensible == nullptr)
        return fail();
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    zone.bIsActive = params.bIsActive;
    zone.rZona = params.rAreaZona;
    zone.uEventos = kButtonZoneEvents;
    zone.bDBClickAsRelease = params.bDBClickAsRelease;
    zone.bUseToolTip = params.bUseToolTip;
    zone.toolTipParams = params.toolTipInitParams;
    if (!m_pZonaSensible->Init(zone))
        return fail();
    if (params.bDBClick)
        m_pZonaSensible->EnableDoubleClicks();
    m_pSonidoPulsacion = CreateSound(params.hIDClickSound);
    m_pSonidoSeleccion = CreateSound(params.hIDSelectSound);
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
    m_bCanUseDrag = params.bCanUseDrag;
    // The resting position, taken from the zone as it was really placed. A drag moves the zone but
    // leaves m_Pos alone, so the two differ until the button is released.
    m_Pos[0] = m_pZonaSensible->GetX();
    m_Pos[1] = m_pZonaSensible->GetY();
    m_bIsInArea = false;
    m_bIsPulsado = false;
    m_TipoComportamiento = params.tipoComportamiento;
    return true;
}

void CUIC_Boton::Stop()
{
    if (m_bInit)
    {
        m_pZonaSensible = nullptr;
        m_pSonidoPulsacion = nullptr;
        m_pSonidoSeleccion = nullptr;
        m_pKey = nullptr;
    }
    m_DragInfo = sDragInfo();
    CUIC::Stop();
}

// The sounds are left out, although Suspend reaches them; Press and Select switch them on when
// they are needed.
void CUIC_Boton::Resume()
{
    CUIC::Resume();
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->Resume();
    if (m_pKey != nullptr)
        m_pKey->Resume();
}

void CUIC_Boton::Suspend()
{
    CUIC::Suspend();
    // The casts give the list a single element type; without them the mixed pointer types would
    // not compile.
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_pSonidoPulsacion),
                         static_cast<CUIC*>(m_pSonidoSeleccion), static_cast<CUIC*>(m_pKey)})
        if (pChild != nullptr)
            pChild->Suspend();
}

void CUIC_Boton::RegisterInputEvents()
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->RegisterInputEvents();
    if (m_pKey != nullptr)
        m_pKey->RegisterInputEvents();
    CUIC::RegisterInputEvents();
}

void CUIC_Boton::SetActive(bool bActive)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive);
    // Sounds are only ever switched off here. Activating one is how Press and Select play it, so
    // passing true on would make the button sound whenever it is shown.
    if (!bActive)
    {
        if (m_pSonidoPulsacion != nullptr)
            m_pSonidoPulsacion->SetActive(false);
        if (m_pSonidoSeleccion != nullptr)
            m_pSonidoSeleccion->SetActive(false);
    }
    if (m_pKey != nullptr)
        m_pKey->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_Boton::SetPosition(int32_t iX, int32_t iY)
{
    // During a drag the zone belongs to the pointer, so only m_Pos changes. Moving the zone as
    // well would make it jump, as DragStep adds each movement to the zone's current place.
    if (!m_DragInfo.bIsDragActive && m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
    m_Pos[0] = iX;
    m_Pos[1] = iY;
}

int32_t CUIC_Boton::GetWidth() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetWidth() : 0;
}

int32_t CUIC_Boton::GetHeight() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetHeight() : 0;
}

void CUIC_Boton::SetPriority(int32_t iPriority)
{
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_pSonidoPulsacion),
                         static_cast<CUIC*>(m_pSonidoSeleccion)})
        if (pChild != nullptr)
            pChild->SetPriority(iPriority);
}

void CUIC_Boton::SetLayer(int32_t iLayer)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetLayer(iLayer);
}

void CUIC_Boton::Press(bool bSound)
{
    if (bSound && m_pSonidoPulsacion != nullptr)
        m_pSonidoPulsacion->SetActive(true);
    m_bIsPulsado = true;
}

void CUIC_Boton::Release()
{
    m_bIsPulsado = false;
}

void CUIC_Boton::Select(bool bSound)
{
    if (bSound && m_pSonidoSeleccion != nullptr)
        m_pSonidoSeleccion->SetActive(true);
    m_bIsInArea = true;
}

void CUIC_Boton::Unselect()
{
    m_bIsInArea = false;
}

// The corner is stored even without a zone, which keeps m_Pos in line with the rectangle last
// asked for.
void CUIC_Boton::SetZoneRect(const SUIRect& rect, bool bDBClickAsRelease)
{
    if (m_pZonaSensible != nullptr)
    {
        m_pZonaSensible->SetRect(rect);
        m_pZonaSensible->m_bDBClickAsRelease = bDBClickAsRelease;
    }
    m_Pos[0] = rect.left;
    m_Pos[1] = rect.top;
}

SUIRect CUIC_Boton::GetZoneRect() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetRect() : SUIRect();
}

void CUIC_Boton::SetDBClickAsRelease(bool bAsRelease)
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->m_bDBClickAsRelease = bAsRelease;
}

bool CUIC_Boton::IsDBClickAsRelease() const
{
    return m_pZonaSensible != nullptr && m_pZonaSensible->m_bDBClickAsRelease;
}

void CUIC_Boton::EnableDoubleClicks()
{
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->EnableDoubleClicks();
}

// Sends a fresh message under the button's own identifier, so the receiver sees the button and not
// its inner zone or key. Only parameters 1 and 2 are carried over from the source message.
void CUIC_Boton::SendNumber(uint32_t uNumber, const sUIMsg& from)
{
    sUIMsg msg;
    msg.uMsg = uNumber;
    msg.uSender = m_uFliID;
    msg.Param(1) = from.Param(1);
    msg.Param(2) = from.Param(2);
    SendMessage(msg);
}

// Feeds a made-up child message through the whole chain, tutorial included. The sender is the
// button itself, so the hot-key test in HandleButtonMessage does not match again and a replayed
// key cannot loop.
void CUIC_Boton::Handle(uint32_t uNumber, int32_t iX, int32_t iY)
{
    sUIMsg msg;
    msg.uMsg = uNumber;
    msg.uSender = m_uFliID;
    msg.Param(1) = static_cast<uint32_t>(iX);
    msg.Param(2) = static_cast<uint32_t>(iY);
    OnChildMessage(msg);
}

void CUIC_Boton::OnChildMessage(sUIMsg& msg)
{
    if (!m_bInit)
        return;
    // The tutorial and the focus keys can lead to this button being destroyed. After each of them
    // the guard has to be asked before a member is touched.
    const CControlGuard guard(*this);
    if (m_pTutorial != nullptr && m_pTutorial->m_pLuaManagerTutorial != nullptr &&
        m_pTutorial->m_pLuaManagerTutorial->IsSequencing())
    {
        // The local pointer is used after OnUIMessage because reading it again through this button
        // would need the button to be alive. The sequence sees the message first and can then
        // block it.
        ITutorialSequence* pSequence = m_pTutorial->m_pLuaManagerTutorial;
        pSequence->OnUIMessage(msg);
        if (!guard.Alive() || pSequence->IsUIMessageBlocked(msg))
            return;
    }
    HandleFocusKeys(msg);
    if (guard.Alive())
        HandleButtonMessage(msg);
}

void CUIC_Boton::HandleButtonMessage(sUIMsg& msg)
{
    // The hot key stands in for the chosen mouse button: with button 0, key down becomes a left
    // click and key up a left release at the button's position. Handle starts the chain again, so
    // the tutorial sees both the key message and the mouse message. No enter message is made, so
    // the key alone does not select.
    if (m_pKey != nullptr && msg.uSender == m_pKey->m_uFliID &&
        (msg.uMsg == MSG_KEY_DOWN || msg.uMsg == MSG_KEY_UP))
    {
        Handle(msg.uMsg == MSG_KEY_DOWN ? m_ButtonEvents.uClick : m_ButtonEvents.uRelease, GetX(), GetY());
        return;
    }
    switch (m_TipoComportamiento)
    {
    case BEHAVIOUR_SIMPLE:
        OnSimple(msg);
        break;
    case BEHAVIOUR_FIJO:
        OnFijo(msg);
        break;
    case BEHAVIOUR_MANUAL:
        OnManual(msg);
        break;
    default:
        break;
    }
}

void CUIC_Boton::OnSimple(sUIMsg& msg)
{
    const uint32_t uNumber = msg.uMsg;
    if (uNumber == MSG_MOUSE_LEAVE)
    {
        // The zone follows the pointer during a drag and may lose it for a moment. Acting on that
        // would clear the pressed state and turn the final release into a release outside.
        if (m_DragInfo.bIsDragActive)
            return;
        Release();
        Unselect();
        SendNumber(MSG_GAME_BUTTON_NO_SELECT, msg);
    }
    else if (uNumber == MSG_MOUSE_ENTER)
    {
        if (!m_bIsPulsado)
            Select(true);
        SendNumber(MSG_GAME_BUTTON_SELECT, msg);
    }
    else if (uNumber == m_ButtonEvents.uClick)
    {
        Press(true);
        SendNumber(MSG_GAME_BUTTON_DOWN, msg);
    }
    else if (uNumber == m_ButtonEvents.uRelease)
    {
        if (m_DragInfo.bIsDragActive)
        {
            // Ends the drag by putting the zone back at the button's own position; a receiver that
            // wants the button elsewhere has to call SetPosition.
            if (m_pZonaSensible != nullptr)
                m_pZonaSensible->SetPosition(GetX(), GetY());
            m_DragInfo.bIsDragActive = false;
        }
        if (!m_bIsPulsado)
        {
            // Leaving the zone clears the pressed state, so press, leave and release ends here and
            // not as a completed click.
            SendNumber(MSG_GAME_BUTTON_RELEASE_OUT, msg);
            return;
        }
        Release();
        // Still under the pointer, so the selected state is set again, this time without the
        // sound.
        if (m_bIsInArea)
            Select(false);
        SendNumber(MSG_GAME_BUTTON_RELEASE, msg);
    }
    else if (uNumber == m_ButtonEvents.uDrag)
    {
        if (m_bCanUseDrag)
            DragStep(msg);
    }
    else if (uNumber == MSG_MOUSE_WHEEL)
    {
        // The wheel goes on unchanged and keeps the child as its sender, unlike the remaining
        // messages, which are copied under the button's identifier.
        SendMessage(msg);
    }
    else
    {
        sUIMsg copy = msg;
        copy.uSender = m_uFliID;
        SendMessage(copy);
    }
}

// A latch: the first click presses, the second releases, and leaving or letting go changes
// nothing. Both clicks send MSG_GAME_BUTTON_DOWN, so a receiver has to ask the button which way it
// went. Pointer moves are dropped.
void CUIC_Boton::OnFijo(sUIMsg& msg)
{
    const uint32_t uNumber = msg.uMsg;
    if (uNumber == MSG_MOUSE_LEAVE)
    {
        Unselect();
        SendNumber(MSG_GAME_BUTTON_NO_SELECT, msg);
    }
    else if (uNumber == MSG_MOUSE_ENTER)
    {
        if (!m_bIsPulsado)
            Select(true);
        SendNumber(MSG_GAME_BUTTON_SELECT, msg);
    }
    else if (uNumber == m_ButtonEvents.uClick)
    {
        if (!m_bIsPulsado)
        {
            Press(true);
        }
        else
        {
            Release();
            // Release is silent, so the click sound is started by hand to make both directions of
            // the latch heard.
            if (m_pSonidoPulsacion != nullptr)
                m_pSonidoPulsacion->SetActive(true);
            if (m_bIsInArea)
                Select(false);
        }
        SendNumber(MSG_GAME_BUTTON_DOWN, msg);
    }
    else if (uNumber == m_ButtonEvents.uRelease)
    {
        SendNumber(MSG_GAME_BUTTON_RELEASE, msg);
    }
    else if (uNumber == m_ButtonEvents.uDBClick)
    {
        SendNumber(MSG_GAME_BUTTON_DBCLICK, msg);
    }
    else if (uNumber != MSG_MOUSE_MOVE)
    {
        sUIMsg copy = msg;
        copy.uSender = m_uFliID;
        SendMessage(copy);
    }
}

// Changes neither the pressed nor the selected state and plays no sound; it only renames messages,
// and code that wants those effects calls Press or Select itself.
void CUIC_Boton::OnManual(sUIMsg& msg)
{
    const uint32_t uNumber = msg.uMsg;
    if (uNumber == MSG_KEY_DOWN)
    {
        // One key press becomes an enter followed by a click. The receiver of the enter may
        // destroy the button, so the click is sent only if it is still alive.
        const CControlGuard guard(*this);
        Handle(MSG_MOUSE_ENTER, GetX(), GetY());
        if (guard.Alive())
            Handle(m_ButtonEvents.uClick, GetX(), GetY());
        return;
    }
    if (uNumber == MSG_KEY_UP)
    {
        Handle(m_ButtonEvents.uRelease, GetX(), GetY());
        return;
    }
    // Zero means no translation, and such a message is forwarded under the button's identifier.
    // The auxiliary events are compared only when set, because an unset 0 would otherwise match a
    // message numbered 0.
    uint32_t uSend = 0;
    if (uNumber == MSG_MOUSE_LEAVE)
        uSend = MSG_GAME_BUTTON_NO_SELECT;
    else if (uNumber == MSG_MOUSE_ENTER)
        uSend = MSG_GAME_BUTTON_SELECT;
    else if (uNumber == m_ButtonEvents.uDBClick)
        uSend = MSG_GAME_BUTTON_DBCLICK;
    else if (uNumber == m_ButtonEvents.uClick)
        uSend = MSG_GAME_BUTTON_DOWN;
    else if (uNumber == m_ButtonEvents.uRelease)
        uSend = MSG_GAME_BUTTON_RELEASE;
    else if (m_AuxButtonEvents.uDBClick != 0 && uNumber == m_AuxButtonEvents.uDBClick)
        uSend = MSG_GAME_AUX_BUTTON_DBCLICK;
    else if (m_AuxButtonEvents.uClick != 0 && uNumber == m_AuxButtonEvents.uClick)
        uSend = MSG_GAME_AUX_BUTTON_DOWN;
    else if (m_AuxButtonEvents.uRelease != 0 && uNumber == m_AuxButtonEvents.uRelease)
        uSend = MSG_GAME_AUX_BUTTON_RELEASE;
    else if (uNumber == MSG_MOUSE_MOVE)
        return;
    if (uSend != 0)
    {
        SendNumber(uSend, msg);
        return;
    }
    sUIMsg copy = msg;
    copy.uSender = m_uFliID;
    SendMessage(copy);
}

void CUIC_Boton::DragStep(const sUIMsg& msg)
{
    if (m_pZonaSensible == nullptr)
        return;
    // Coordinates travel as unsigned numbers; the cast brings back negative ones, so 4294967291
    // reads as -5.
    const auto param = [&msg](uint32_t uIndex) { return static_cast<int32_t>(msg.Param(uIndex)); };
    int32_t iX = m_pZonaSensible->GetX();
    int32_t iY = m_pZonaSensible->GetY();
    if (!m_DragInfo.bIsDragActive)
    {
        // The first step measures from parameters 1 and 2, later ones from the last position seen.
        // With the zone at 100, a drag from 110 to 115 moves it to 105; the next step to 122 adds
        // 7 and gives 112. Measuring from 110 again would count the first 5 twice.
        iX += param(3) - param(1);
        iY += param(4) - param(2);
        m_DragInfo.bIsDragActive = true;
    }
    else
    {
        iX += param(3) - m_DragInfo.lastDragPos[0];
        iY += param(4) - m_DragInfo.lastDragPos[1];
    }
    m_DragInfo.lastDragPos[0] = param(3);
    m_DragInfo.lastDragPos[1] = param(4);
    m_pZonaSensible->SetPosition(iX, iY);
    sUIMsg out;
    out.uMsg = MSG_GAME_BUTTON_DRAG;
    out.uSender = m_uFliID;
    // The receiver gets the zone's new corner, not the pointer's position.
    out.Param(1) = static_cast<uint32_t>(iX);
    out.Param(2) = static_cast<uint32_t>(iY);
    SendMessage(out);
}

#include "platform/Safeguards.h"

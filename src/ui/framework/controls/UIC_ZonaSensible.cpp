// The sensitive zone: its record, its input registration and the translation of input events to messages.
#include "ui/framework/controls/UIC_ZonaSensible.h"

#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

namespace
{
int32_t PointX(uint32_t uWord)
{
    // The low half is a signed 16-bit coordinate, so points left of the origin survive: 0xFFF60005
    // gives x 5 here and y -10 in PointY.
    return static_cast<int16_t>(uWord & 0xFFFF);
}

int32_t PointY(uint32_t uWord)
{
    return static_cast<int16_t>(uWord >> 16);
}
} // namespace

bool ReadZonaSensibleParams(const CSBNode& node, CUIC_ZonaSensible::sUICZonaSensibleInitParams& params)
{
    // When the base keys fail, the caller gets an empty rectangle and the other zone fields stay
    // as they were.
    if (!ReadBaseParams(node, params))
    {
        params.rZona = SUIRect();
        return false;
    }
    // A mask of 0 stands for no events chosen and is replaced by all the pointer events; keys have
    // to be asked for.
    params.uEventos = ReadEventMask(node);
    if (params.uEventos == 0)
        params.uEventos = CUIC_ZonaSensible::kMouseEvents;
    int32_t aRect[4] = {0, 0, 0, 0};
    node.GetChild("RECT").GetIntArray(aRect, 4);
    params.rZona = SUIRect{aRect[0], aRect[1], aRect[2], aRect[3]};
    params.bDBClickAsRelease = node.GetChild("DBCLICK_AS_RELEASE").GetBool(false);
    params.bCaptureKeys = node.GetChild("CAPTURE_KEYS").GetBool(false);
    if (node.HasKey("TOOL_TIP"))
    {
        params.bUseToolTip = true;
        // A tooltip block that cannot be read fails the whole zone.
        return ReadToolTipParams(node.GetChild("TOOL_TIP"), params.toolTipParams);
    }
    return true;
}

CUIC_ZonaSensible::CUIC_ZonaSensible(CProc* pParent) : CUIC(pParent) {}

CUIC_ZonaSensible::~CUIC_ZonaSensible()
{
    // Inside a destructor this runs the Stop of this class, which takes the receiver and its
    // pointer to m_Rect out of the input service before the members go.
    Stop();
}

bool CUIC_ZonaSensible::Start(const CSBNode& params)
{
    sUICZonaSensibleInitParams record;
    // The base is set up through Init from the record, so CUIC::Start is not called.
    return ReadZonaSensibleParams(params, record) && Init(record);
}

bool CUIC_ZonaSensible::Init(const sUICZonaSensibleInitParams& params)
{
    if (!CUIC::Init(params))
    {
        Stop();
        return false;
    }
    m_Rect = params.rZona;
    m_uFlagsEventosInterface = params.uEventos;
    m_bDBClickAsRelease = params.bDBClickAsRelease;
    m_bCaptureKeys = params.bCaptureKeys;
    // Capturing needs the key events to arrive, so they are added even when the block did not list
    // them.
    if (m_bCaptureKeys)
        m_uFlagsEventosInterface |= kKeyEvents;
    // A repeated Init kills the earlier tooltip, also when the new record asks for none.
    KillChild(m_pToolTip);
    if (params.bUseToolTip)
    {
        m_pToolTip = CreateChildControl<CUIC_ToolTip>("UIC_TOOLTIP", this);
        if (m_pToolTip == nullptr || !m_pToolTip->Init(params.toolTipParams))
        {
            KillChild(m_pToolTip);
            Stop();
            return false;
        }
    }
    CInputReceiver& receiver = GetInputReceiver();
    // Registration passes the address of m_Rect, so the zone has to unregister before it is
    // destroyed.
    if (!receiver.IsRegistered())
        receiver.Register(m_uFlagsEventosInterface, &m_Rect);
    // Input stays off until SetActive(true) or a Resume of an active zone turns it on.
    SetInputEnabled(false);
    return true;
}

void CUIC_ZonaSensible::Stop()
{
    if (m_bInit)
    {
        m_pToolTip = nullptr;
        // Runs while the mask is still set; clearing it afterwards keeps a second Stop from
        // unregistering again.
        if (m_uFlagsEventosInterface != 0)
            GetInputReceiver().Unregister();
        m_uFlagsEventosInterface = 0;
    }
    CUIC::Stop();
}

void CUIC_ZonaSensible::SetInputEnabled(bool bEnabled)
{
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->SetEnabled(&GetInputReceiver(), bEnabled);
}

void CUIC_ZonaSensible::UpdateArea()
{
    // Before registration there is no area to update; Init passes the current m_Rect when it
    // registers.
    if (!GetInputReceiver().IsRegistered())
        return;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->SetArea(&GetInputReceiver(), &m_Rect);
}

void CUIC_ZonaSensible::SetActive(bool bActive)
{
    if (bActive)
    {
        // A suspended zone only records the activation through the base call below; Resume then
        // enables the input from m_bIsActive.
        if (GetNode() != nullptr && !IsSuspended())
            SetInputEnabled(true);
    }
    else
    {
        SetInputEnabled(false);
        if (m_pToolTip != nullptr)
            m_pToolTip->SetActive(false);
    }
    CUIC::SetActive(bActive);
}

void CUIC_ZonaSensible::Resume()
{
    CUIC::Resume();
    // Restores what the activation asks for, so a zone that was deactivated stays without input
    // after resuming.
    SetInputEnabled(m_bIsActive);
    if (m_pToolTip != nullptr)
        m_pToolTip->Resume();
}

void CUIC_ZonaSensible::Suspend()
{
    CUIC::Suspend();
    SetInputEnabled(false);
    if (m_pToolTip != nullptr)
        m_pToolTip->Suspend();
}

void CUIC_ZonaSensible::SetPosition(int32_t iX, int32_t iY)
{
    // The size comes from the old rectangle, so it is read before the overwrite: {10, 20, 110, 70}
    // moved to (200, 300) becomes {200, 300, 300, 350}.
    const int32_t iWidth = GetWidth();
    const int32_t iHeight = GetHeight();
    m_Rect = SUIRect{iX, iY, iX + iWidth, iY + iHeight};
    UpdateArea();
    // The tooltip was placed for the old area; this class activates it again only on a pointer
    // enter event.
    if (m_pToolTip != nullptr)
        m_pToolTip->SetActive(false);
}

void CUIC_ZonaSensible::SetRect(const SUIRect& rect)
{
    m_Rect = rect;
    UpdateArea();
}

void CUIC_ZonaSensible::SetSize(int32_t iWidth, int32_t iHeight)
{
    // The top-left corner stays fixed and the right and bottom edges follow from it.
    m_Rect.right = m_Rect.left + iWidth;
    m_Rect.bottom = m_Rect.top + iHeight;
    UpdateArea();
}

void CUIC_ZonaSensible::EnableDoubleClicks()
{
    // The service takes a whole mask, so the new bits are joined to the current ones to keep the
    // events already chosen.
    m_uFlagsEventosInterface |= kDoubleClickEvents;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->SetMask(&GetInputReceiver(), m_uFlagsEventosInterface);
}

void CUIC_ZonaSensible::SetToolTipText(const StrHandle& hText)
{
    if (m_pToolTip != nullptr)
        m_pToolTip->SetText(hText);
}

void CUIC_ZonaSensible::SetLayer(int32_t iLayer)
{
    // The zone draws nothing itself, so the layer matters only to its tooltip.
    if (m_pToolTip != nullptr)
        m_pToolTip->SetLayer(iLayer);
}

bool CUIC_ZonaSensible::OnInputEvent(const SUIInputEvent& event)
{
    sUIMsg msg;
    msg.uSender = m_uFliID;
    const uint32_t uPoint = event.aWords[0];
    switch (event.uType)
    {
    case MSG_MOUSE_MOVE:
    case MSG_MOUSE_ENTER:
    case MSG_MOUSE_LEAVE:
        msg.uMsg = event.uType;
        // Negative coordinates keep their bits in the unsigned parameter: -10 travels as
        // 0xFFFFFFF6 and casts back to -10.
        msg.Param(1) = static_cast<uint32_t>(PointX(uPoint));
        msg.Param(2) = static_cast<uint32_t>(PointY(uPoint));
        if (m_pToolTip != nullptr)
        {
            if (event.uType == MSG_MOUSE_LEAVE)
            {
                m_pToolTip->SetActive(false);
            }
            else
            {
                // Only entering shows the tooltip; entering and moving both place it at the
                // pointer.
                if (event.uType == MSG_MOUSE_ENTER)
                    m_pToolTip->SetActive(true);
                m_pToolTip->FollowPointer(PointX(uPoint), PointY(uPoint));
            }
        }
        break;
    case MSG_MOUSE_L_DBLCLICK:
    case MSG_MOUSE_R_DBLCLICK:
        // The right double click's release is 14, one further than the left one's 6.
        msg.uMsg = m_bDBClickAsRelease ? event.uType + 1 : event.uType;
        [[fallthrough]];
    case MSG_MOUSE_L_CLICK:
    case MSG_MOUSE_L_RELEASE:
    case MSG_MOUSE_M_CLICK:
    case MSG_MOUSE_M_DBLCLICK:
    case MSG_MOUSE_M_RELEASE:
    case MSG_MOUSE_R_CLICK:
    case MSG_MOUSE_R_RELEASE:
    case MSG_MOUSE_WHEEL:
        // A double click has already chosen its message above; the other events arrive with 0 and
        // keep their own number.
        if (msg.uMsg == 0)
            msg.uMsg = event.uType;
        msg.Param(1) = static_cast<uint32_t>(PointX(uPoint));
        msg.Param(2) = static_cast<uint32_t>(PointY(uPoint));
        msg.Param(3) = event.aWords[1];
        break;
    case MSG_MOUSE_L_DRAG:
    case MSG_MOUSE_M_DRAG:
    case MSG_MOUSE_R_DRAG:
        msg.uMsg = event.uType;
        for (uint32_t i = 0; i < 3; ++i)
        {
            // The three packed points fill parameters 1 and 2, 3 and 4, then 5 and 6.
            msg.Param(1 + 2 * i) = static_cast<uint32_t>(PointX(event.aWords[i]));
            msg.Param(2 + 2 * i) = static_cast<uint32_t>(PointY(event.aWords[i]));
        }
        break;
    case MSG_KEY_DOWN:
    case MSG_KEY_UP:
        // A zone that captures keys keeps them from every receiver behind it.
        if (m_bCaptureKeys)
            return true;
        msg.uMsg = event.uType;
        msg.Param(1) = event.aWords[0];
        msg.Param(2) = event.aWords[1];
        break;
    default:
        return false;
    }
    // The receiver may free this zone while it handles the message: nothing of it is touched after.
    SendMessage(msg);
    return true;
}

#include "platform/Safeguards.h"

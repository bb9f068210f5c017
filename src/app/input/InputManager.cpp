// The input service: delivery to receivers, hover, clicks, double clicks, drags, capture and held keys.
#include "app/input/InputManager.h"

#include "app/input/DeviceLinks.h"
#include "app/input/GrxCursor.h"
#include "app/input/MouseCursorManager.h"

#include <algorithm>
#include <limits>

using namespace platform;

namespace
{
// Routes the window's mouse and keyboard messages to registered receivers, newest first, until one
// consumes the event. Mouse positions are limited to 16 bits on entry. Hover, Deliver and the
// double-click release go through Walk, which lets receivers register or unregister from inside
// their handlers. Each button has its own state: a press delivers a click, a later move can start
// a drag, and the release ends whichever of the two is running. A drag belongs to one receiver,
// chosen at its start. InputInit must come first; losing activation resets buttons, capture and
// keys.
constexpr uint32_t kRegistrationBlock = 32;
constexpr uint32_t kHeldKeyBlock = 16;

/// Positions travel in 16-bit fields; one beyond them (a captured mouse far outside the window) stops at
/// the edge of the range rather than wrapping to the other side.
int16_t Clamp16(int value)
{
    // 40000 becomes 32767; a plain cast would turn it into -25536.
    return static_cast<int16_t>(std::clamp(value, static_cast<int>(std::numeric_limits<int16_t>::min()),
                                           static_cast<int>(std::numeric_limits<int16_t>::max())));
}

POINT ToPoint(int x, int y)
{
    // Positions from here on fit 16 bits, which Pack and the casts in SendDrag rely on.
    return {Clamp16(x), Clamp16(y)};
}

uint32_t Pack(POINT p)
{
    // x is masked because the sign bits of a negative one would overwrite y: (-5, 10) packs to
    // 0x000AFFFB.
    return (static_cast<uint32_t>(p.y) << 16) | (static_cast<uint32_t>(p.x) & 0xFFFF);
}

uint32_t ClickEvent(uint32_t uButton)
{
    // Each button's four events are consecutive and the buttons follow left, middle, right, so the
    // right click is 4 + 4 * 2 = 12.
    return MSG_MOUSE_L_CLICK + 4 * uButton;
}
uint32_t DoubleClickEvent(uint32_t uButton)
{
    return MSG_MOUSE_L_DBLCLICK + 4 * uButton;
}
uint32_t ReleaseEvent(uint32_t uButton)
{
    return MSG_MOUSE_L_RELEASE + 4 * uButton;
}
uint32_t DragEvent(uint32_t uButton)
{
    return MSG_MOUSE_L_DRAG + 4 * uButton;
}

/// The modifier flag a key sets while held; 0 for other keys.
uint32_t ModifierOfKey(uint32_t uKey)
{
    switch (uKey)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return kModShift;
    case VK_LCONTROL:
        return kModLeftControl;
    case VK_RCONTROL:
        return kModRightControl;
    case VK_LMENU:
        return kModLeftAlt;
    case VK_RMENU:
        return kModRightAlt;
    default:
        return 0;
    }
}

} // namespace

CInputManager::~CInputManager()
{
    InputShutdown();
}

bool CInputManager::InputInit()
{
    if (m_bInitialised)
        return true;
    ICursorDevice* pDevice = GetInputOptionsLinks().pCursorDevice;
    m_bHardwareCursor = pDevice != nullptr && pDevice->HasColourHardwareCursor();
    if (pDevice != nullptr)
    {
        m_pCursor = std::make_unique<CGrxDeviceCursor>(pDevice, m_bHardwareCursor);
        m_pCursor->SetVisible(true);
        GetMouseCursorManager().Bind(m_pCursor.get(), pDevice);
    }
    m_mouse = m_press = m_drag = {0, 0};
    m_uButtons = kButtonsIdle;
    m_registrations.Init(kRegistrationBlock);
    m_receiverMap.clear();
    m_heldKeys.Init(kHeldKeyBlock);
    m_keyMap.Init();
    m_uModifiers = 0;
    m_pDragReceiver = nullptr;
    m_bInitialised = true;
    return true;
}

void CInputManager::InputShutdown()
{
    if (!m_bInitialised)
        return;
    // Idle before the capture goes: releasing it calls InputOnCaptureChanged, which would
    // otherwise find pressed buttons and end their drag.
    m_uButtons = kButtonsIdle;
    ReleaseCapture();
    // The key releases are delivered to receivers, so the registrations must still exist here.
    ReleaseAllKeys();
    if (m_pCursor != nullptr)
    {
        m_pCursor->SetVisible(false);
        m_pCursor.reset();
    }
    GetMouseCursorManager().Unbind();
    m_registrations.Destroy();
    m_receiverMap.clear();
    m_bRemovedPending = false;
    m_pDragReceiver = nullptr;
    m_keyMap.Destroy();
    m_heldKeys.Destroy();
    m_bInitialised = false;
}

CInputManager::SRegNode* CInputManager::Find(const IInputReceiver* pReceiver) const
{
    const auto it = m_receiverMap.find(pReceiver);
    return it != m_receiverMap.end() ? it->second : nullptr;
}

template <class TVisit> bool CInputManager::Walk(TVisit&& visit)
{
    // New registrations are appended after the last node, behind a walk that runs towards the first, and
    // removed ones stay linked until no walk runs, so the walk's next step is always a valid node.
    ++m_uWalkDepth;
    bool bStopped = false;
    for (SRegNode* pNode = m_registrations.GetLast(); pNode != nullptr; pNode = pNode->m_pPrev)
    {
        if (IsLive(pNode->m_data) && visit(pNode->m_data))
        {
            bStopped = true;
            break;
        }
    }
    // A handler can cause another walk inside this one. Only the outermost may free nodes, since
    // the outer walks still stand on theirs.
    if (--m_uWalkDepth == 0 && m_bRemovedPending)
        FreeRemoved();
    return bStopped;
}

void CInputManager::FreeRemoved()
{
    m_bRemovedPending = false;
    SRegNode* pNode = m_registrations.GetFirst();
    while (pNode != nullptr)
    {
        SRegNode* pNext = pNode->m_pNext;
        if (!IsLive(pNode->m_data))
            m_registrations.Release(pNode);
        pNode = pNext;
    }
}

bool CInputManager::InputRegisterReceiver(IInputReceiver* pReceiver, uint32_t uMask, const SInputArea* pArea)
{
    if (!m_bInitialised || pReceiver == nullptr)
        return false;
    if (Find(pReceiver) != nullptr)
        return true;
    SRegNode* pNode = m_registrations.PushBack();
    if (pNode == nullptr)
        return false;
    pNode->m_data.pReceiver = pReceiver;
    pNode->m_data.uMask = uMask & kInputMaskBits;
    pNode->m_data.uFlags = kRegEnabled;
    if (pArea != nullptr)
    {
        pNode->m_data.uFlags |= kRegHasArea;
        pNode->m_data.area = *pArea;
    }
    m_receiverMap.emplace(pReceiver, pNode);
    return true;
}

bool CInputManager::InputUnregisterReceiver(IInputReceiver* pReceiver)
{
    if (!m_bInitialised)
        return false;
    SRegNode* pNode = Find(pReceiver);
    if (pNode == nullptr)
        return false;
    // The map forgets the receiver at once, even during a walk. It can thus register again right
    // away and gets a second node, while the old one waits for FreeRemoved.
    m_receiverMap.erase(pReceiver);
    if (m_uWalkDepth > 0)
    {
        pNode->m_data.uFlags |= kRegRemoved;
        m_bRemovedPending = true;
    }
    else
        m_registrations.Release(pNode);
    return true;
}

bool CInputManager::InputSetReceiverArea(IInputReceiver* pReceiver, const SInputArea* pArea)
{
    SRegNode* pNode = m_bInitialised ? Find(pReceiver) : nullptr;
    if (pNode == nullptr)
        return false;
    // Changing the area sends no enter or leave; that waits for the next mouse move or
    // InputUpdateHover.
    if (pArea != nullptr)
    {
        pNode->m_data.area = *pArea;
        pNode->m_data.uFlags |= kRegHasArea;
    }
    else
        pNode->m_data.uFlags &= ~kRegHasArea;
    return true;
}

bool CInputManager::InputGetReceiverArea(IInputReceiver* pReceiver, SInputArea* pArea) const
{
    const SRegNode* pNode = m_bInitialised ? Find(pReceiver) : nullptr;
    if (pNode == nullptr || pArea == nullptr)
        return false;
    *pArea = pNode->m_data.area;
    return true;
}

bool CInputManager::InputSetReceiverMask(IInputReceiver* pReceiver, uint32_t uMask)
{
    SRegNode* pNode = m_bInitialised ? Find(pReceiver) : nullptr;
    if (pNode == nullptr)
        return false;
    pNode->m_data.uMask = uMask & kInputMaskBits;
    return true;
}

bool CInputManager::InputSetReceiverEnabled(IInputReceiver* pReceiver, bool bEnabled)
{
    SRegNode* pNode = m_bInitialised ? Find(pReceiver) : nullptr;
    if (pNode == nullptr)
        return false;
    // Disabling keeps the inside mark. Once enabled again, a receiver still under the mouse gets
    // no second enter, and one the mouse has left gets its leave at the next hover test, if its
    // mask takes it.
    if (bEnabled)
        pNode->m_data.uFlags |= kRegEnabled;
    else
        pNode->m_data.uFlags &= ~kRegEnabled;
    return true;
}

bool CInputManager::InputIsReceiverEnabled(IInputReceiver* pReceiver) const
{
    const SRegNode* pNode = m_bInitialised ? Find(pReceiver) : nullptr;
    return pNode != nullptr && (pNode->m_data.uFlags & kRegEnabled) != 0;
}

bool CInputManager::InputIsReceiverRegistered(IInputReceiver* pReceiver) const
{
    return m_bInitialised && Find(pReceiver) != nullptr;
}

void CInputManager::InputUpdateHover()
{
    // Receivers already inside can get another MSG_MOUSE_MOVE from this too, though the mouse has
    // not moved.
    if (m_bInitialised)
        Hover(m_mouse);
}

bool CInputManager::GetMousePosition(POINT* pPoint) const
{
    if (!m_bInitialised || pPoint == nullptr)
        return false;
    *pPoint = m_mouse;
    return true;
}

bool CInputManager::InputIsHardwareCursor() const
{
    return m_bInitialised && m_bHardwareCursor;
}

bool CInputManager::InputIsCursorVisible() const
{
    return m_bInitialised && m_pCursor != nullptr && m_pCursor->IsVisible();
}

void CInputManager::InputSetCursorVisible(bool bVisible)
{
    if (m_bInitialised && m_pCursor != nullptr)
        m_pCursor->SetVisible(bVisible);
}

bool CInputManager::Send(IInputReceiver* pReceiver, uint32_t uEvent, uint32_t uData, uint32_t uParam)
{
    UInputEventRecord record{};
    record.event = {uEvent, uData, uParam};
    return pReceiver->OnInputEvent(&record);
}

bool CInputManager::Deliver(uint32_t uEvent, uint32_t uData, uint32_t uParam, bool bAtPosition, POINT p)
{
    const uint32_t uBit = InputEventMaskBit(uEvent);
    return Walk(
        [&](const sInputRegistration& reg)
        {
            if ((reg.uFlags & kRegEnabled) == 0 || (reg.uMask & uBit) == 0)
                return false;
            if (bAtPosition && (reg.uFlags & kRegHasArea) != 0 && !reg.area.Holds(p.x, p.y))
                return false;
            return Send(reg.pReceiver, uEvent, uData, uParam);
        });
}

void CInputManager::Hover(POINT p)
{
    const uint32_t uPosition = Pack(p);
    constexpr uint32_t kLeaveFlags = kRegEnabled | kRegHasArea | kRegInside;
    // Leaves go out in a walk of their own, so that they come before the first enter. The visitor
    // returns false throughout: a leave cannot be consumed.
    Walk(
        [&](sInputRegistration& reg)
        {
            if ((reg.uFlags & kLeaveFlags) == kLeaveFlags && (reg.uMask & MOUSE_LEAVE) != 0 &&
                !reg.area.Holds(p.x, p.y))
            {
                // Cleared before the call, so a hover test started from the handler does not send
                // the leave twice.
                reg.uFlags &= ~kRegInside;
                Send(reg.pReceiver, MSG_MOUSE_LEAVE, uPosition, 0);
            }
            return false;
        });
    // Only an enter sets the inside mark, so a receiver needs an area and MOUSE_ENTER in its mask
    // before any move can reach it. A consumed move ends the walk, and older receivers then get
    // neither enter nor move from this test.
    Walk(
        [&](sInputRegistration& reg)
        {
            if ((reg.uFlags & (kRegEnabled | kRegHasArea | kRegInside)) == (kRegEnabled | kRegHasArea) &&
                (reg.uMask & MOUSE_ENTER) != 0 && reg.area.Holds(p.x, p.y))
            {
                reg.uFlags |= kRegInside;
                Send(reg.pReceiver, MSG_MOUSE_ENTER, uPosition, 0);
            }
            // The enter event's receiver may have unregistered itself.
            if (IsLive(reg) && (reg.uFlags & (kRegEnabled | kRegInside)) == (kRegEnabled | kRegInside) &&
                (reg.uMask & MOUSE_MOVE) != 0)
                return Send(reg.pReceiver, MSG_MOUSE_MOVE, uPosition, 0);
            return false;
        });
}

void CInputManager::SetButtonState(uint32_t uButton, uint32_t uState)
{
    const uint32_t uShift = 4 * uButton;
    // From idle 0x111, setting the middle button to dragging clears bits 4-7 to give 0x101 and
    // then adds 0x80, giving 0x181.
    m_uButtons = (m_uButtons & ~(0xFu << uShift)) | (uState << uShift);
}

void CInputManager::TakeCapture()
{
    if ((m_uButtons & kCaptureHeld) != 0)
        return;
    // With the capture, moves and the release still arrive when the mouse leaves the window during
    // a drag.
    SetCapture(GetMainWindow());
    m_uButtons |= kCaptureHeld;
}

void CInputManager::ReleaseCaptureBit()
{
    // Cleared first: releasing the capture tells this service at once, and it must find the capture gone.
    m_uButtons &= ~kCaptureHeld;
    ReleaseCapture();
}

void CInputManager::InputOnMouseMove(int x, int y)
{
    if (!m_bInitialised)
        return;
    const POINT p = ToPoint(x, y);
    m_mouse = p;
    if (m_pCursor != nullptr)
        m_pCursor->SetPosition(p);
    Hover(p);
    for (uint32_t uButton : {kButtonLeft, kButtonMiddle, kButtonRight})
    {
        const uint32_t uState = ButtonState(uButton);
        // Only one button drags at a time. Another one held down waits, and can start its own drag
        // at the first move after the current one ends.
        if (uState == kButtonDragging)
        {
            m_drag = p;
            SendDrag(uButton);
        }
        else if ((uState == kButtonDown || uState == kButtonDoubleDown) && !AnyButtonDragging())
        {
            m_drag = p;
            // The receiver is sought at the press position, since the mouse may already have left
            // the area it was pressed in.
            ChooseDragReceiver(m_press);
            SendDrag(uButton);
            // Set even when no receiver was found: from now on the release goes to EndDrag instead
            // of Deliver.
            SetButtonState(uButton, kButtonDragging);
            TakeCapture();
        }
    }
}

bool CInputManager::IsDragReceiverRegistered() const
{
    // Looks the pointer up without using the object, so it works even if the receiver was
    // destroyed after unregistering.
    return m_pDragReceiver != nullptr && Find(m_pDragReceiver) != nullptr;
}

void CInputManager::ChooseDragReceiver(POINT press)
{
    if (m_pDragReceiver != nullptr)
    {
        // A drag that a reset cut short ends here.
        if (IsDragReceiverRegistered())
        {
            GetMouseCursorManager().ReapplyImage();
            Send(m_pDragReceiver, MSG_MOUSE_L_RELEASE, 0, 0);
        }
        m_pDragReceiver = nullptr;
    }
    Walk(
        [&](const sInputRegistration& reg)
        {
            if ((reg.uFlags & kRegEnabled) == 0 || (reg.uMask & MOUSE_L_DRAG) == 0)
                return false;
            const bool bHasArea = (reg.uFlags & kRegHasArea) != 0;
            if (bHasArea && !reg.area.Holds(press.x, press.y))
                return false;
            m_pDragReceiver = reg.pReceiver;
            // The offset runs from the press point to the area's corner: left edge 100 and press
            // at 110 give -10, so a drag to x 150 reports origin 140. Without an area the origin
            // is the mouse position itself.
            m_dragOffset = bHasArea ? POINT{reg.area.iLeft - press.x, reg.area.iTop - press.y} : POINT{0, 0};
            return true;
        });
}

bool CInputManager::SendDrag(uint32_t uButton)
{
    // Looked up anew for each event, as the receiver may have unregistered or been disabled since
    // the last one.
    const SRegNode* pNode = m_pDragReceiver != nullptr ? Find(m_pDragReceiver) : nullptr;
    if (pNode == nullptr || (pNode->m_data.uFlags & kRegEnabled) == 0)
        return false;
    UInputEventRecord record{};
    record.drag.uEvent = DragEvent(uButton);
    record.drag.iPressX = static_cast<int16_t>(m_press.x);
    record.drag.iPressY = static_cast<int16_t>(m_press.y);
    record.drag.iCurrentX = static_cast<int16_t>(m_drag.x);
    record.drag.iCurrentY = static_cast<int16_t>(m_drag.y);
    record.drag.iOriginX = Clamp16(m_drag.x + m_dragOffset.x);
    record.drag.iOriginY = Clamp16(m_drag.y + m_dragOffset.y);
    record.drag.uParam = 0;
    return m_pDragReceiver->OnInputEvent(&record);
}

void CInputManager::EndDrag(uint32_t uButton, POINT p)
{
    IInputReceiver* pReceiver = m_pDragReceiver;
    if (pReceiver == nullptr)
        return;
    // Checked before the pointer is cleared, because the check reads it. Clearing it before the
    // calls below means that a capture change during them cannot end the same drag a second time.
    const bool bRegistered = IsDragReceiverRegistered();
    m_pDragReceiver = nullptr;
    if (!bRegistered)
        return;
    GetMouseCursorManager().ReapplyImage();
    Send(pReceiver, ReleaseEvent(uButton), Pack(p), 0);
}

void CInputManager::OnPress(uint32_t uButton, int x, int y, bool bDouble)
{
    if (!m_bInitialised)
        return;
    if (ButtonState(uButton) != kButtonUp)
    {
        // A press the button's state does not expect means a message was lost: start again from idle.
        Reset();
        // The press itself is dropped: no click is delivered for it.
        return;
    }
    const POINT p = ToPoint(x, y);
    // The press position stays that of the first click of a double click.
    if (!bDouble)
        m_press = p;
    SetButtonState(uButton, bDouble ? kButtonDoubleDown : kButtonDown);
    Deliver(bDouble ? DoubleClickEvent(uButton) : ClickEvent(uButton), Pack(p), m_uModifiers, true, p);
}

void CInputManager::OnButtonUp(uint32_t uButton, int x, int y)
{
    if (!m_bInitialised)
        return;
    const POINT p = ToPoint(x, y);
    switch (ButtonState(uButton))
    {
    case kButtonDown:
        SetButtonState(uButton, kButtonUp);
        Deliver(ReleaseEvent(uButton), Pack(p), m_uModifiers, true, p);
        break;
    case kButtonDoubleDown:
    {
        // The second click reaches the receivers that do not take double clicks as a click of its own.
        SetButtonState(uButton, kButtonUp);
        const uint32_t uClickBit = InputEventMaskBit(ClickEvent(uButton));
        const uint32_t uReleaseBit = InputEventMaskBit(ReleaseEvent(uButton));
        const uint32_t uDoubleBit = InputEventMaskBit(DoubleClickEvent(uButton));
        const uint32_t uData = Pack(p);
        // Copied so that each receiver gets the same flags, even if a handler causes the keys to
        // be reset.
        const uint32_t uModifiers = m_uModifiers;
        Walk(
            [&](const sInputRegistration& reg)
            {
                // Receivers whose mask takes double clicks were offered theirs at the press and
                // are skipped here, so they get no release for it.
                if ((reg.uFlags & kRegEnabled) == 0 || (reg.uMask & (uClickBit | uReleaseBit)) == 0 ||
                    (reg.uMask & uDoubleBit) != 0)
                    return false;
                if ((reg.uFlags & kRegHasArea) != 0 && !reg.area.Holds(p.x, p.y))
                    return false;
                bool bConsumed = Send(reg.pReceiver, ClickEvent(uButton), uData, uModifiers);
                // The click's handler may have unregistered the receiver. The release is sent even
                // if the click was consumed, which is why Send stands before bConsumed in the
                // test.
                if (IsLive(reg))
                    bConsumed = Send(reg.pReceiver, ReleaseEvent(uButton), uData, uModifiers) || bConsumed;
                return bConsumed;
            });
        break;
    }
    case kButtonDragging:
        SetButtonState(uButton, kButtonUp);
        EndDrag(uButton, m_press);
        // Runs after the drag has ended, so the capture message this causes finds no drag left to
        // end.
        if (!AnyButtonDragging())
            ReleaseCaptureBit();
        break;
    default:
        break;
    }
}

void CInputManager::InputOnMouseWheel(int x, int y, int iNotches)
{
    if (!m_bInitialised)
        return;
    const POINT p = ToPoint(x, y);
    // A count of -1 travels as 0xFFFFFFFF, so a receiver must cast uParam back to a signed value.
    Deliver(MSG_MOUSE_WHEEL, Pack(p), static_cast<uint32_t>(iNotches), true, p);
}

void CInputManager::InputOnCaptureChanged()
{
    if (!m_bInitialised)
        return;
    for (uint32_t uButton : {kButtonLeft, kButtonMiddle, kButtonRight})
    {
        const uint32_t uState = ButtonState(uButton);
        // The first call clears the drag receiver, so the calls for further buttons find nothing
        // to end. The button states are kept, and the later button-up returns them to up.
        if (uState == kButtonDown || uState == kButtonDoubleDown || uState == kButtonDragging)
            EndDrag(uButton, m_mouse);
    }
    m_uButtons &= ~kCaptureHeld;
}

void CInputManager::InputOnActivate(bool bActive)
{
    // Gaining activation needs nothing here: the window already has the keyboard with it.
    if (m_bInitialised && !bActive)
        Reset();
}

void CInputManager::InputOnChar(uint32_t uChar)
{
    if (m_bInitialised)
        Deliver(MSG_CHAR, uChar, 0, false, m_mouse);
}

void CInputManager::InputOnKeyDown(uint32_t uKey)
{
    if (!m_bInitialised)
        return;
    // A key pressed again without a release seen in between is held once, so one release ends it.
    if (auto* pOld = static_cast<SKeyNode*>(m_keyMap.Find(uKey)))
        ForgetKey(pOld);
    SKeyNode* pNode = m_heldKeys.PushBack();
    // Updated before the record and the event, so pressing the left Shift already reports
    // kModShift.
    m_uModifiers |= ModifierOfKey(uKey);
    // Without a node the press is still delivered, but its release will be ignored because the key
    // is not in the map.
    if (pNode != nullptr)
    {
        pNode->m_data = {uKey, m_uModifiers};
        m_keyMap.Insert(uKey, pNode, true);
    }
    Deliver(MSG_KEY_DOWN, uKey, m_uModifiers, false, m_mouse);
}

void CInputManager::InputOnKeyUp(uint32_t uKey)
{
    if (!m_bInitialised)
        return;
    auto* pNode = static_cast<SKeyNode*>(m_keyMap.Find(uKey));
    // A release of an unrecorded key is dropped, such as one whose MSG_KEY_UP ReleaseAllKeys
    // already sent.
    if (pNode == nullptr)
        return;
    ForgetKey(pNode);
    m_uModifiers &= ~ModifierOfKey(uKey);
    Deliver(MSG_KEY_UP, uKey, m_uModifiers, false, m_mouse);
}

void CInputManager::ForgetKey(SKeyNode* pNode)
{
    // The map entry goes first, since the key is read from the node that Release gives back.
    m_keyMap.Remove(pNode->m_data.uKey);
    m_heldKeys.Release(pNode);
}

void CInputManager::ReleaseAllKeys()
{
    m_uModifiers = 0;
    // Asks for the last node anew each time, as a handler may change the list. The newest press is
    // released first.
    while (SKeyNode* pNode = m_heldKeys.GetLast())
    {
        // Copied because the node is given back before delivery. The event carries the flags
        // stored at the press, not the cleared ones.
        const sHeldKey key = pNode->m_data;
        ForgetKey(pNode);
        Deliver(MSG_KEY_UP, key.uKey, key.uModifiers, false, m_mouse);
    }
}

void CInputManager::Reset()
{
    // The drag receiver stays: the next drag start tells it that its drag ended.
    m_uButtons = kButtonsIdle;
    ReleaseCapture();
    ReleaseAllKeys();
}

CInputManager& GetInputManager()
{
    // Created at the first call; its destructor shuts the service down at program exit if that has
    // not been done.
    static CInputManager s_manager;
    return s_manager;
}

#include "platform/Safeguards.h"

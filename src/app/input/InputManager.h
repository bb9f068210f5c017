// CInputManager: the input service. It turns the main window's mouse and keyboard messages into input events
// for the registered receivers, and keeps the mouse state, the keys held and the device cursor object.
#pragma once

#include "app/MainWindow.h"
#include "app/SubsystemServices.h"
#include "app/input/InputEvents.h"
#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "platform/window/Window.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class CGrxCursor;

/// One registered receiver.
struct sInputRegistration
{
    IInputReceiver* pReceiver; ///< not owned
    uint32_t uMask;            ///< 24 bits
    uint32_t uFlags;           ///< kRegEnabled, kRegHasArea, kRegInside, kRegRemoved
    SInputArea area;
};

/// A key held down and the modifier flags at its press.
struct sHeldKey
{
    uint32_t uKey;
    uint32_t uModifiers;
};

class CInputManager final : public IWindowInput, public IInputService
{
public:
    // Button states, four bits per button: left in bits 0-3, middle 4-7, right 8-11.
    static constexpr uint32_t kButtonUp = 1;
    static constexpr uint32_t kButtonDown = 2;
    static constexpr uint32_t kButtonDoubleDown = 4;
    static constexpr uint32_t kButtonDragging = 8;
    static constexpr uint32_t kButtonsIdle = 0x111;
    static constexpr uint32_t kCaptureHeld = 0x80000000u;

    CInputManager() = default;
    ~CInputManager() override;
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // Start-up and shutdown, as the program's start-up sequence calls them.
    bool Init() override { return InputInit(); }
    void Shutdown() override { InputShutdown(); }
    /// Always true. Creates the device cursor object when a cursor device is linked.
    bool InputInit();
    /// Releases every held key (receivers get their MSG_KEY_UP), destroys the cursor and the registrations.
    void InputShutdown();

    // Receivers. Every operation does nothing (false) while the service is down.
    /// Newest registrations receive first. A receiver already registered keeps its registration unchanged.
    bool InputRegisterReceiver(IInputReceiver* pReceiver, uint32_t uMask, const SInputArea* pArea);
    bool InputUnregisterReceiver(IInputReceiver* pReceiver);
    /// Null clears the area.
    bool InputSetReceiverArea(IInputReceiver* pReceiver, const SInputArea* pArea);
    bool InputGetReceiverArea(IInputReceiver* pReceiver, SInputArea* pArea) const;
    bool InputSetReceiverMask(IInputReceiver* pReceiver, uint32_t uMask);
    bool InputSetReceiverEnabled(IInputReceiver* pReceiver, bool bEnabled);
    bool InputIsReceiverEnabled(IInputReceiver* pReceiver) const;
    bool InputIsReceiverRegistered(IInputReceiver* pReceiver) const;
    /// The hover test at the current mouse position, for screens and controls that moved or appeared.
    void InputUpdateHover();
    bool GetMousePosition(platform::POINT* pPoint) const;

    // IWindowInput: the window procedure's calls, positions in virtual-screen units.
    bool InputIsInitialised() const override { return m_bInitialised; }
    bool InputIsHardwareCursor() const override;
    bool InputIsCursorVisible() const override;
    void InputSetCursorVisible(bool bVisible) override;
    void InputOnActivate(bool bActive) override;
    void InputOnCaptureChanged() override;
    void InputOnChar(uint32_t uChar) override;
    void InputOnKeyDown(uint32_t uKey) override;
    void InputOnKeyUp(uint32_t uKey) override;
    void InputOnMouseMove(int x, int y) override;
    void InputOnLeftButtonDown(int x, int y) override { OnPress(kButtonLeft, x, y, false); }
    void InputOnLeftButtonUp(int x, int y) override { OnButtonUp(kButtonLeft, x, y); }
    void InputOnLeftDoubleClick(int x, int y) override { OnPress(kButtonLeft, x, y, true); }
    void InputOnRightButtonDown(int x, int y) override { OnPress(kButtonRight, x, y, false); }
    void InputOnRightButtonUp(int x, int y) override { OnButtonUp(kButtonRight, x, y); }
    void InputOnRightDoubleClick(int x, int y) override { OnPress(kButtonRight, x, y, true); }
    void InputOnMiddleButtonDown(int x, int y) override { OnPress(kButtonMiddle, x, y, false); }
    void InputOnMiddleButtonUp(int x, int y) override { OnButtonUp(kButtonMiddle, x, y); }
    void InputOnMiddleDoubleClick(int x, int y) override { OnPress(kButtonMiddle, x, y, true); }
    void InputOnMouseWheel(int x, int y, int iNotches) override;

    /// The button state word (bit 31: the service holds the mouse capture).
    uint32_t GetButtonState() const { return m_uButtons; }
    uint32_t GetModifiers() const { return m_uModifiers; }
    uint32_t GetHeldKeyCount() const { return m_heldKeys.GetCount(); }
    /// Whether the key is down now (pressed with no release seen since).
    bool IsKeyHeld(uint32_t uKey) const { return m_keyMap.Find(uKey) != nullptr; }
    /// Null when no cursor device was linked at start-up.
    CGrxCursor* GetCursor() const { return m_pCursor.get(); }

private:
    using SRegNode = CPoolList<sInputRegistration>::SNode;
    using SKeyNode = CPoolList<sHeldKey>::SNode;

    enum EButton : uint32_t
    {
        kButtonLeft = 0,
        kButtonMiddle = 1,
        kButtonRight = 2,
    };

    static constexpr uint32_t kRegEnabled = 1;
    static constexpr uint32_t kRegHasArea = 2;
    static constexpr uint32_t kRegInside = 4;
    static constexpr uint32_t kRegRemoved = 8; ///< unregistered during a walk; freed once no walk runs

    SRegNode* Find(const IInputReceiver* pReceiver) const;
    /// Visits the live registrations newest first until the visitor returns true; registrations made or
    /// removed meanwhile are never visited.
    template <class TVisit> bool Walk(TVisit&& visit);
    void FreeRemoved();
    static bool IsLive(const sInputRegistration& reg) { return (reg.uFlags & kRegRemoved) == 0; }

    /// Offers the event newest first to the enabled registrations whose mask holds it (and, with bAtPosition,
    /// whose area holds the mouse position) until one consumes it.
    bool Deliver(uint32_t uEvent, uint32_t uData, uint32_t uParam, bool bAtPosition, platform::POINT p);
    static bool Send(IInputReceiver* pReceiver, uint32_t uEvent, uint32_t uData, uint32_t uParam);
    void Hover(platform::POINT p);

    uint32_t ButtonState(uint32_t uButton) const { return (m_uButtons >> (4 * uButton)) & 0xF; }
    void SetButtonState(uint32_t uButton, uint32_t uState);
    bool AnyButtonDragging() const { return (m_uButtons & 0x888) != 0; }
    /// A button-down or double-click message.
    void OnPress(uint32_t uButton, int x, int y, bool bDouble);
    void OnButtonUp(uint32_t uButton, int x, int y);
    void TakeCapture();
    void ReleaseCaptureBit();

    void ChooseDragReceiver(platform::POINT press);
    bool SendDrag(uint32_t uButton);
    void EndDrag(uint32_t uButton, platform::POINT p);
    bool IsDragReceiverRegistered() const;

    void ReleaseAllKeys();
    void ForgetKey(SKeyNode* pNode);
    void Reset();

    bool m_bInitialised = false;
    CPoolList<sInputRegistration> m_registrations; ///< oldest first; delivery walks from the last
    /// Receivers are addressed by pointer, which does not fit the 32-bit keys of the id trie.
    std::unordered_map<const IInputReceiver*, SRegNode*> m_receiverMap;
    uint32_t m_uWalkDepth = 0;
    bool m_bRemovedPending = false;

    IInputReceiver* m_pDragReceiver = nullptr;
    platform::POINT m_dragOffset{0, 0};
    platform::POINT m_mouse{0, 0};
    platform::POINT m_press{0, 0}; ///< where the last button-down was handled
    platform::POINT m_drag{0, 0};  ///< the position of the last drag event
    uint32_t m_uButtons = kButtonsIdle;
    uint32_t m_uModifiers = 0;
    CPoolList<sHeldKey> m_heldKeys; ///< oldest first; the last is the most recent press
    CIdTrie m_keyMap;               ///< key code to its node in m_heldKeys

    std::unique_ptr<CGrxCursor> m_pCursor;
    bool m_bHardwareCursor = false;
};

/// The one input service of the program.
CInputManager& GetInputManager();

// CUIInputAdapter: the interface's input port over the game's input service, turning the service's event
// records into the three-word events controls take.
#pragma once

#include "ui/framework/ports/UIPorts.h"

#include <memory>

class CInputManager;
union UInputEventRecord;

class CUIInputAdapter final : public IUIInput
{
public:
    explicit CUIInputAdapter(CInputManager& input);
    ~CUIInputAdapter();
    CUIInputAdapter(const CUIInputAdapter&) = delete;
    CUIInputAdapter& operator=(const CUIInputAdapter&) = delete;

    void Register(CInputReceiver* pReceiver, uint32_t uMask, const SUIRect* pArea) override;
    void Unregister(CInputReceiver* pReceiver) override;
    void SetEnabled(CInputReceiver* pReceiver, bool bEnabled) override;
    bool IsEnabled(CInputReceiver* pReceiver) override;
    bool GetArea(CInputReceiver* pReceiver, SUIRect& area) override;
    void UpdateHover() override;
    void SetMask(CInputReceiver* pReceiver, uint32_t uMask) override;
    void SetArea(CInputReceiver* pReceiver, const SUIRect* pArea) override;
    bool GetMousePosition(int32_t& iX, int32_t& iY) override;
    void SetHardwareCursorVisible(bool bVisible) override;

    /// The three words of a control's event from a service record: drags pack the press point, the pointer
    /// and the moved corner, x in the low half and y in the high half of each word.
    static SUIInputEvent Translate(const UInputEventRecord& record);

private:
    class CBridge;
    struct SBridges;

    CBridge* Find(CInputReceiver* pReceiver) const;

    CInputManager& m_Input;
    /// The service keeps raw receiver pointers; each control receiver gets one bridge for as long as it is
    /// registered.
    std::unique_ptr<SBridges> m_pBridges;
};

// The interface's input port over the game's input service.
#include "ui/framework/ports/UIInputAdapter.h"

#include "app/input/InputManager.h"
#include "ui/framework/service/InputReceiver.h"

#include <unordered_map>

// Lets controls' receivers take part in the input service without the service knowing them: it is
// given a bridge object in place of each receiver. An event arrives at the bridge, is translated
// into three words and goes on to the receiver, whose answer travels back. The map from receiver
// to bridge is the state the calls share, so Register comes first; the other calls on a receiver
// find its bridge there and otherwise do nothing or return false.
class CUIInputAdapter::CBridge final : public IInputReceiver
{
public:
    // Holds only a reference, so a receiver must be unregistered before it is destroyed.
    explicit CBridge(CInputReceiver& target) : m_Target(target) {}
    bool OnInputEvent(const UInputEventRecord* pRecord) override
    {
        // Nothing of the bridge is used after the receiver returns, because a receiver that
        // unregisters itself inside the call destroys this bridge.
        return pRecord != nullptr && m_Target.OnInputEvent(Translate(*pRecord));
    }

    /// The service does not say whether a registration has an area; the bridge remembers.
    bool m_bHasArea = false;
    SUIRect m_Area;

private:
    CInputReceiver& m_Target;
};

struct CUIInputAdapter::SBridges
{
    // Bridges live on the heap so that the address given to the service stays the same when
    // ownership moves into the map.
    std::unordered_map<CInputReceiver*, std::unique_ptr<CBridge>> map;
};

namespace
{
uint32_t Pack(int32_t iX, int32_t iY)
{
    // The 16-bit casts stop the sign bits of a negative x from overwriting the y half: (-1, 2)
    // gives 0x0002FFFF.
    return (static_cast<uint32_t>(static_cast<uint16_t>(iY)) << 16) | static_cast<uint16_t>(iX);
}

SInputArea ToArea(const SUIRect& rect)
{
    return SInputArea{rect.left, rect.top, rect.right, rect.bottom};
}
} // namespace

CUIInputAdapter::CUIInputAdapter(CInputManager& input)
    : m_Input(input), m_pBridges(std::make_unique<SBridges>())
{
}

CUIInputAdapter::~CUIInputAdapter()
{
    // The service holds raw pointers to the bridges, so each is taken out before the map frees
    // them; the service must therefore outlive the adapter.
    for (auto& entry : m_pBridges->map)
        m_Input.InputUnregisterReceiver(entry.second.get());
}

SUIInputEvent CUIInputAdapter::Translate(const UInputEventRecord& record)
{
    SUIInputEvent event;
    event.uType = InputEventNumber(record);
    // The number decides which member of the record union is read; for non-drag events the third
    // word stays 0.
    if (IsInputDragEvent(event.uType))
    {
        event.aWords[0] = Pack(record.drag.iPressX, record.drag.iPressY);
        event.aWords[1] = Pack(record.drag.iCurrentX, record.drag.iCurrentY);
        event.aWords[2] = Pack(record.drag.iOriginX, record.drag.iOriginY);
    }
    else
    {
        event.aWords[0] = record.event.uData;
        event.aWords[1] = record.event.uParam;
    }
    return event;
}

CUIInputAdapter::CBridge* CUIInputAdapter::Find(CInputReceiver* pReceiver) const
{
    const auto found = m_pBridges->map.find(pReceiver);
    return found == m_pBridges->map.end() ? nullptr : found->second.get();
}

void CUIInputAdapter::Register(CInputReceiver* pReceiver, uint32_t uMask, const SUIRect* pArea)
{
    // A repeated registration is ignored and keeps its first mask and area; SetMask and SetArea
    // change them.
    if (pReceiver == nullptr || Find(pReceiver) != nullptr)
        return;
    auto pBridge = std::make_unique<CBridge>(*pReceiver);
    SInputArea area{};
    if (pArea != nullptr)
        area = ToArea(*pArea);
    pBridge->m_bHasArea = pArea != nullptr;
    pBridge->m_Area = pArea != nullptr ? *pArea : SUIRect();
    // If the service refuses, the bridge is freed on return and the receiver counts as
    // unregistered.
    if (m_Input.InputRegisterReceiver(pBridge.get(), uMask, pArea != nullptr ? &area : nullptr))
        m_pBridges->map.emplace(pReceiver, std::move(pBridge));
}

void CUIInputAdapter::Unregister(CInputReceiver* pReceiver)
{
    const auto found = m_pBridges->map.find(pReceiver);
    if (found == m_pBridges->map.end())
        return;
    // The service only flags a registration removed during a walk, and never calls it again.
    m_Input.InputUnregisterReceiver(found->second.get());
    m_pBridges->map.erase(found);
}

void CUIInputAdapter::SetEnabled(CInputReceiver* pReceiver, bool bEnabled)
{
    if (CBridge* pBridge = Find(pReceiver))
        m_Input.InputSetReceiverEnabled(pBridge, bEnabled);
}

bool CUIInputAdapter::IsEnabled(CInputReceiver* pReceiver)
{
    CBridge* pBridge = Find(pReceiver);
    return pBridge != nullptr && m_Input.InputIsReceiverEnabled(pBridge);
}

bool CUIInputAdapter::GetArea(CInputReceiver* pReceiver, SUIRect& area)
{
    CBridge* pBridge = Find(pReceiver);
    // On false the caller's rectangle is left untouched.
    if (pBridge == nullptr || !pBridge->m_bHasArea)
        return false;
    area = pBridge->m_Area;
    return true;
}

void CUIInputAdapter::UpdateHover()
{
    m_Input.InputUpdateHover();
}

void CUIInputAdapter::SetMask(CInputReceiver* pReceiver, uint32_t uMask)
{
    if (CBridge* pBridge = Find(pReceiver))
        m_Input.InputSetReceiverMask(pBridge, uMask);
}

void CUIInputAdapter::SetArea(CInputReceiver* pReceiver, const SUIRect* pArea)
{
    CBridge* pBridge = Find(pReceiver);
    if (pBridge == nullptr)
        return;
    SInputArea area{};
    if (pArea != nullptr)
        area = ToArea(*pArea);
    // The bridge's copy must change together with the service's area, since GetArea answers from
    // the copy alone.
    pBridge->m_bHasArea = pArea != nullptr;
    pBridge->m_Area = pArea != nullptr ? *pArea : SUIRect();
    m_Input.InputSetReceiverArea(pBridge, pArea != nullptr ? &area : nullptr);
}

bool CUIInputAdapter::GetMousePosition(int32_t& iX, int32_t& iY)
{
    platform::POINT point{};
    if (!m_Input.GetMousePosition(&point))
        return false;
    iX = point.x;
    iY = point.y;
    return true;
}

void CUIInputAdapter::SetHardwareCursorVisible(bool bVisible)
{
    m_Input.InputSetCursorVisible(bVisible);
}

#include "platform/Safeguards.h"

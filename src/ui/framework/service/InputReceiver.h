// CInputReceiver: the part of a control that the input service calls, kept apart from the message
// numbers so the input adapter can see it beside the service's own event names.
#pragma once

#include "ui/framework/ports/UIPorts.h"

/// The part of every control that the input service calls.
class CInputReceiver
{
public:
    CInputReceiver() = default;
    CInputReceiver(const CInputReceiver&) = delete;
    CInputReceiver& operator=(const CInputReceiver&) = delete;
    virtual ~CInputReceiver();
    /// True when the event was consumed; the base consumes nothing.
    virtual bool OnInputEvent(const SUIInputEvent& event);

    /// Registers under the mask and area when not registered yet.
    void Register(uint32_t uMask, const SUIRect* pArea);
    void Unregister();
    bool IsRegistered() const { return m_bRegistered; }

private:
    bool m_bRegistered = false;
};

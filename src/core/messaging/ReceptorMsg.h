// Named-object messaging: the process-wide receiver registry, delivery by name and the receiver base.
#pragma once

#include "core/messaging/Msg.h"

#include <cstdint>

/// Creates the registry; false when it was created already or could not be allocated.
bool CreateMsgRegistry();
/// Frees the registry; receivers still registered keep their names but are no longer reached.
void DestroyMsgRegistry();
bool MsgRegistryExists();

/// Delivers the record at once to the receiver registered under `target`; dropped silently when nobody
/// holds the name. The caller keeps the record. Receivers may send, register, unregister or destroy
/// themselves while handling it.
void SendMsg(const StrHandle& target, const sMsg* pMsg);

/// Base of objects that receive messages by name.
class CReceptorMsg
{
public:
    CReceptorMsg() = default;
    CReceptorMsg(const CReceptorMsg&) = delete;
    CReceptorMsg& operator=(const CReceptorMsg&) = delete;
    virtual ~CReceptorMsg();

    /// True when registered under a name: the given one, or the name already held (which is kept). False
    /// when the registry is missing or another receiver holds the name; the object then stays unregistered.
    virtual bool Register(const StrHandle& name);
    virtual void Unregister();
    /// Sends with this object's registered name as sender (0 while unregistered).
    virtual void SendMsgFrom(const StrHandle& target, uint32_t uMsg, MsgParam p1, MsgParam p2, MsgParam p3,
                             MsgParam p4, MsgParam p5);
    virtual void OnMessage(const sMsg* pMsg) = 0;

    const StrHandle& GetName() const { return m_Name; }
    bool IsRegistered() const { return static_cast<bool>(m_Name); }

private:
    StrHandle m_Name; ///< 0 while not registered
};

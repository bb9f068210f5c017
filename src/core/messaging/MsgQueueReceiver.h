// CMsgQueueReceiver: a named receiver that keeps the messages it receives in arrival order.
#pragma once

#include "core/messaging/ReceptorMsg.h"

#include <deque>
#include <memory>

class CMsgQueueReceiver : public CReceptorMsg
{
public:
    CMsgQueueReceiver() = default;
    ~CMsgQueueReceiver() override;

    /// Registers and creates the queue. Every call, successful or not, arms Done's clean-up.
    bool Init(const StrHandle& name);
    bool Init(const char* name);
    /// Unregisters and drops the stored messages, releasing their sender names.
    void Done();

    bool Register(const StrHandle& name) override { return Init(name); }
    void Unregister() override { Done(); }
    /// Appends a copy of the message (adding a reference to its sender).
    void OnMessage(const sMsg* pMsg) override;

    bool IsInitialised() const { return m_bInit; }
    /// The stored messages, oldest first; null until a successful Init.
    const std::deque<sMsg>* GetQueue() const { return m_pQueue.get(); }

private:
    std::unique_ptr<std::deque<sMsg>> m_pQueue;
    bool m_bInit = false;
};

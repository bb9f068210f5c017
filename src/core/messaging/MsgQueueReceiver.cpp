// The receiver that keeps its messages in arrival order.
#include "core/messaging/MsgQueueReceiver.h"

CMsgQueueReceiver::~CMsgQueueReceiver()
{
    CMsgQueueReceiver::Done();
}

bool CMsgQueueReceiver::Init(const StrHandle& name)
{
    m_bInit = true;
    if (!CReceptorMsg::Register(name))
        return false;
    if (!m_pQueue)
        m_pQueue = std::make_unique<std::deque<sMsg>>();
    return true;
}

bool CMsgQueueReceiver::Init(const char* name)
{
    // The registration takes its own reference; the temporary one goes at the end of the call.
    return Init(StrHandle(name));
}

void CMsgQueueReceiver::Done()
{
    if (!m_bInit)
        return;
    CReceptorMsg::Unregister();
    if (m_pQueue)
    {
        while (!m_pQueue->empty())
            m_pQueue->pop_back();
        m_pQueue.reset();
    }
    m_bInit = false;
}

void CMsgQueueReceiver::OnMessage(const sMsg* pMsg)
{
    if (pMsg != nullptr && m_pQueue)
        m_pQueue->push_back(*pMsg);
}

#include "platform/Safeguards.h"

// CNetListener and CNetPeer's channel queues.
#include "net/NetPeer.h"

#include "net/NetLockstep.h"

namespace
{
// Queues messages per channel and delivers them in two stages. Enqueue appends to a channel's
// incoming list; DispatchMessages calls the listeners, which pull the ready list by index, then
// frees that list and makes the incoming one ready. A message is therefore seen one pass after the
// pass that collected it. Each queue's lock covers its messages but not its listener list, so
// subscribing and dispatching belong on one thread. A listener works with the peer it subscribed
// to, or else with the one GetNetPeer returns.
CNetPeer* s_pCurrentPeer = nullptr;
std::unique_ptr<CNetPeer>& GamePeer()
{
    static std::unique_ptr<CNetPeer> s_pPeer;
    return s_pPeer;
}
} // namespace

// A peer set with SetCurrentNetPeer wins and is not owned here. Otherwise the game's own peer is
// created on first use, also after DestroyNetPeer, so the result is not null.
CNetPeer* GetNetPeer()
{
    if (s_pCurrentPeer != nullptr)
        return s_pCurrentPeer;
    if (!GamePeer())
        GamePeer() = std::make_unique<CNetPeer>();
    return GamePeer().get();
}

void DestroyNetPeer()
{
    if (GamePeer())
        GamePeer()->Shutdown();
    GamePeer().reset();
}

void SetCurrentNetPeer(CNetPeer* pPeer)
{
    s_pCurrentPeer = pPeer;
}

CNetListener::~CNetListener()
{
    // Without this the queues would keep a pointer to a destroyed listener. The peer is null when
    // nothing was subscribed or Close has detached it.
    if (m_pPeer != nullptr)
        m_pPeer->ForgetListener(this);
}

CNetPeer* CNetListener::Peer() const
{
    // The fallback can create the game's peer, so even asking IsSubscribed may bring one into
    // being.
    return m_pPeer != nullptr ? m_pPeer : GetNetPeer();
}

bool CNetListener::Subscribe(uint8_t uChannel)
{
    CNetPeer* pPeer = Peer();
    if (pPeer == nullptr)
        return false;
    // A listener belongs to one peer: its destructor must find its registrations.
    if (m_pPeer != nullptr && m_pPeer != pPeer)
        return false;
    if (!pPeer->AddListener(uChannel, this))
        return false;
    // Bound only after AddListener succeeds, so a channel out of range leaves the listener free to
    // join another peer. Unsubscribe does not undo the binding.
    m_pPeer = pPeer;
    return true;
}

bool CNetListener::Unsubscribe(uint8_t uChannel)
{
    CNetPeer* pPeer = Peer();
    return pPeer != nullptr && pPeer->RemoveListener(uChannel, this);
}

bool CNetListener::IsSubscribed(uint8_t uChannel) const
{
    const CNetPeer* pPeer = Peer();
    return pPeer != nullptr && pPeer->IsListenerActive(uChannel, this);
}

void ForgetCurrentNetPeer(const CNetPeer* pPeer)
{
    // Compared first, so that one peer going away does not unseat another that is current.
    if (s_pCurrentPeer == pPeer)
        s_pCurrentPeer = nullptr;
}

CNetPeer::SChannelQueue* CNetPeer::Queue(uint8_t uChannel, bool bCreate)
{
    if (uChannel >= kNetChannels)
        return nullptr;
    // This lock guards only the table's slots and is released on return, before callers take the
    // queue's own lock. The returned pointer holds until Close takes the queue out of its slot.
    std::lock_guard<std::mutex> lock(m_ChannelTableLock);
    if (!m_Channels[uChannel] && bCreate)
        m_Channels[uChannel] = std::make_unique<SChannelQueue>();
    return m_Channels[uChannel].get();
}

const CNetPeer::SChannelQueue* CNetPeer::Queue(uint8_t uChannel) const
{
    if (uChannel >= kNetChannels)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_ChannelTableLock);
    return m_Channels[uChannel].get();
}

void CNetPeer::Enqueue(uint8_t uChannel, std::unique_ptr<SNetMessage> pMsg)
{
    SChannelQueue* pQueue = pMsg ? Queue(uChannel, true) : nullptr;
    if (pQueue == nullptr)
        return;
    std::lock_guard<std::mutex> lock(pQueue->m_Lock);
    pQueue->m_Incoming.push_back(std::move(pMsg));
}

void CNetPeer::DispatchMessages()
{
    for (uint8_t uChannel = 0; uChannel < kNetChannels; ++uChannel)
    {
        SChannelQueue* pQueue = Queue(uChannel, false);
        if (pQueue == nullptr)
            continue;
        // Listeners are called once per channel and pass, not once per message, and not at all
        // when nothing is ready.
        if (!pQueue->m_Ready.empty())
        {
            // By index: listeners may subscribe others, which are appended and reached by this pass.
            for (size_t i = 0; i < pQueue->m_Listeners.size(); ++i)
            {
                // A copy, because a subscription made inside the callback can reallocate the
                // vector and leave a reference dangling.
                const SListenerEntry entry = pQueue->m_Listeners[i];
                if (entry.m_pListener != nullptr && !entry.m_bRemoved)
                    entry.m_pListener->OnNetMessages(uChannel);
            }
        }
        std::vector<std::unique_ptr<SNetMessage>> delivered;
        {
            std::lock_guard<std::mutex> lock(pQueue->m_Lock);
            // With A ready and B incoming, the first swap makes B ready and the second moves A to
            // the local list. A is then freed after the lock is released, and incoming starts
            // empty.
            pQueue->m_Ready.swap(pQueue->m_Incoming);
            delivered.swap(pQueue->m_Incoming);
        }
        // Removal elsewhere only marks entries; erasing waits until here, where no loop is
        // indexing the list.
        std::erase_if(pQueue->m_Listeners,
                      [](const SListenerEntry& e) { return e.m_bRemoved || e.m_pListener == nullptr; });
    }
}

uint32_t CNetPeer::GetMessageCount(uint8_t uChannel) const
{
    const SChannelQueue* pQueue = Queue(uChannel);
    if (pQueue == nullptr)
        return 0;
    std::lock_guard<std::mutex> lock(pQueue->m_Lock);
    return static_cast<uint32_t>(pQueue->m_Ready.size());
}

const SNetMessage* CNetPeer::GetMessage(uint8_t uChannel, uint32_t uIndex) const
{
    const SChannelQueue* pQueue = Queue(uChannel);
    if (pQueue == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(pQueue->m_Lock);
    // The queue keeps ownership: the pointer is good until this channel's next swap in
    // DispatchMessages, or Close, so a listener that needs the message longer must copy it.
    return uIndex < pQueue->m_Ready.size() ? pQueue->m_Ready[uIndex].get() : nullptr;
}

bool CNetPeer::AddListener(uint8_t uChannel, CNetListener* pListener)
{
    SChannelQueue* pQueue = pListener != nullptr ? Queue(uChannel, true) : nullptr;
    if (pQueue == nullptr)
        return false;
    for (SListenerEntry& entry : pQueue->m_Listeners)
        if (entry.m_pListener == pListener)
        {
            // Subscribing again revives the existing entry in its old place, so a listener is
            // never called twice for one channel in a pass.
            entry.m_bRemoved = false;
            return true;
        }
    pQueue->m_Listeners.push_back({pListener, false});
    return true;
}

bool CNetPeer::RemoveListener(uint8_t uChannel, CNetListener* pListener)
{
    if (uChannel >= kNetChannels)
        return false;
    SChannelQueue* pQueue = Queue(uChannel, false);
    // Nothing to remove counts as success, as does a listener that was not on the list; only a
    // channel out of range fails.
    if (pQueue == nullptr)
        return true;
    for (SListenerEntry& entry : pQueue->m_Listeners)
        if (entry.m_pListener == pListener)
            entry.m_bRemoved = true;
    return true;
}

bool CNetPeer::IsListenerActive(uint8_t uChannel, const CNetListener* pListener) const
{
    const SChannelQueue* pQueue = Queue(uChannel);
    if (pQueue == nullptr)
        return false;
    for (const SListenerEntry& entry : pQueue->m_Listeners)
        if (entry.m_pListener == pListener)
            return !entry.m_bRemoved;
    return false;
}

void CNetPeer::RemoveListenerEverywhere(CNetListener* pListener)
{
    for (uint8_t uChannel = 0; uChannel < kNetChannels; ++uChannel)
        RemoveListener(uChannel, pListener);
}

void CNetPeer::ForgetListener(const CNetListener* pListener)
{
    for (uint8_t uChannel = 0; uChannel < kNetChannels; ++uChannel)
        if (SChannelQueue* pQueue = Queue(uChannel, false))
            for (SListenerEntry& entry : pQueue->m_Listeners)
                if (entry.m_pListener == pListener)
                    entry = {nullptr, true};
}

bool CNetPeer::IsInSession() const
{
    std::lock_guard<std::mutex> lock(m_StateLock);
    return m_bInSession;
}

bool CNetPeer::IsHost() const
{
    return m_bIsHost;
}

uint32_t CNetPeer::GetLocalPlayerId() const
{
    std::lock_guard<std::mutex> lock(m_PlayerIdLock);
    return m_uLocalId;
}

uint32_t CNetPeer::GetHostPlayerId() const
{
    std::lock_guard<std::mutex> lock(m_PlayerIdLock);
    return m_uHostId;
}

void CNetPeer::Close()
{
    CloseTransport();
    for (uint8_t uChannel = 0; uChannel < kNetChannels; ++uChannel)
    {
        std::unique_ptr<SChannelQueue> pQueue;
        {
            std::lock_guard<std::mutex> lock(m_ChannelTableLock);
            // Taken out under the lock but destroyed outside it, at the end of the iteration,
            // together with the messages still queued.
            pQueue.swap(m_Channels[uChannel]);
        }
        if (pQueue)
            for (const SListenerEntry& entry : pQueue->m_Listeners)
                if (entry.m_pListener != nullptr && entry.m_pListener->m_pPeer == this)
                    entry.m_pListener->m_pPeer = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_PlayerIdLock);
        m_uLocalId = m_uHostId = kNingunJugador;
    }
    {
        std::lock_guard<std::mutex> lock(m_StateLock);
        m_bInSession = false;
    }
    m_bIsHost = false;
    m_bAcceptConnections = true;
    m_PlayerName.clear();
    m_Players.clear();
}

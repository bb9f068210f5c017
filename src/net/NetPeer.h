// CNetPeer, the network session of the game, with its four channel queues that hand received messages to
// CNetListener objects once per frame; and CNetLoopbackHost, an in-process session of several peers, the
// session's headless form.
#pragma once

#include "net/NetMessage.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CNetLockstep;
class CNetLoopbackHost;
class CNetPeer;

/// The base of every receiver of network messages. Its operations do nothing while no peer exists; a
/// listener stays with the peer it first subscribed to, and leaves it when destroyed.
class CNetListener
{
public:
    CNetListener() = default;
    CNetListener(const CNetListener&) = delete;
    CNetListener& operator=(const CNetListener&) = delete;
    virtual ~CNetListener();
    /// Called once per frame for every subscribed channel that has ready messages.
    virtual void OnNetMessages(uint8_t uChannel) = 0;

    bool Subscribe(uint8_t uChannel);
    bool Unsubscribe(uint8_t uChannel);
    bool IsSubscribed(uint8_t uChannel) const;
    /// The peer the listener is registered with; null before its first subscription.
    CNetPeer* GetPeer() const { return m_pPeer; }

private:
    friend class CNetPeer;
    CNetPeer* Peer() const;
    CNetPeer* m_pPeer = nullptr;
};

class CNetPeer final
{
public:
    static constexpr uint32_t kTodos = 0xFFFFFFFFu; ///< every player, the sender included
    static constexpr uint32_t kNingunJugador = 0;

    CNetPeer() = default;
    ~CNetPeer();
    CNetPeer(const CNetPeer&) = delete;
    CNetPeer& operator=(const CNetPeer&) = delete;

    /// Appends a received message to the channel's incoming list; a channel beyond 3 takes nothing.
    void Enqueue(uint8_t uChannel, std::unique_ptr<SNetMessage> pMsg);
    /// Once per frame before anything else: hands every channel's ready messages to its listeners, then
    /// makes the messages that arrived since the last dispatch the ready ones.
    void DispatchMessages();
    uint32_t GetMessageCount(uint8_t uChannel) const;
    /// Null for an index out of range.
    const SNetMessage* GetMessage(uint8_t uChannel, uint32_t uIndex) const;

    bool AddListener(uint8_t uChannel, CNetListener* pListener);
    bool RemoveListener(uint8_t uChannel, CNetListener* pListener);
    bool IsListenerActive(uint8_t uChannel, const CNetListener* pListener) const;
    void RemoveListenerEverywhere(CNetListener* pListener);

    /// False when not in a session. `uTo` is a player id or kTodos.
    bool Send(const SNetMessage& msg, uint32_t uTo, bool bGuaranteed);
    bool IsInSession() const { return m_pSession != nullptr; }
    bool IsHost() const { return IsInSession() && m_uLocalId == m_uHostId; }
    uint32_t GetLocalPlayerId() const { return m_uLocalId; }
    uint32_t GetHostPlayerId() const { return m_uHostId; }
    /// Players in the session.
    uint32_t GetPlayerCount() const;
    /// The most players the session's game allows.
    uint32_t GetMaxPlayers() const { return m_uMaxPlayers; }
    /// Leaves the session: every queue and listener registration is gone.
    void Close();
    /// Whether a lobby started the program; what the lobby object reported when the peer was made.
    bool IsLobbyLaunched() const { return m_bLobbyLaunched; }
    void SetLobbyLaunched(bool bLaunched) { m_bLobbyLaunched = bLaunched; }

private:
    friend class CNetLoopbackHost;
    friend class CNetListener;

    struct SListenerEntry
    {
        CNetListener* m_pListener; ///< null once the listener is destroyed
        bool m_bRemoved;
    };
    struct SChannelQueue
    {
        std::vector<std::unique_ptr<SNetMessage>> m_Ready;
        std::vector<std::unique_ptr<SNetMessage>> m_Incoming;
        std::vector<SListenerEntry> m_Listeners;
        mutable std::mutex m_Lock;
    };

    SChannelQueue* Queue(uint8_t uChannel, bool bCreate);
    const SChannelQueue* Queue(uint8_t uChannel) const;
    /// The listener is going away: its entries no longer point at it.
    void ForgetListener(const CNetListener* pListener);

    std::unique_ptr<SChannelQueue> m_Channels[kNetChannels];
    mutable std::mutex m_ChannelTableLock;
    CNetLoopbackHost* m_pSession = nullptr;
    uint32_t m_uLocalId = kNingunJugador;
    uint32_t m_uHostId = kNingunJugador;
    uint32_t m_uMaxPlayers = 0;
    bool m_bLobbyLaunched = false;
};

/// The peer the game talks to now: the session's peer, or null when none exists.
CNetPeer* GetNetPeer();
/// Makes a peer the one GetNetPeer answers (null for none).
void SetCurrentNetPeer(CNetPeer* pPeer);

/// Several peers of one session in one process; peer 0 hosts. Each peer has its own lockstep. The peers'
/// frames run together: every peer dispatches and updates its lockstep, then every peer runs its logic
/// step. The host relays the orders its lockstep received as one batch stamped two steps ahead.
class CNetLoopbackHost final
{
public:
    /// Player ids are 1 to n; the host is 1. `uMaxPlayers` 0 means as many as the peers.
    explicit CNetLoopbackHost(uint32_t uPeers, uint32_t uMaxPlayers = 0);
    ~CNetLoopbackHost();
    CNetLoopbackHost(const CNetLoopbackHost&) = delete;
    CNetLoopbackHost& operator=(const CNetLoopbackHost&) = delete;

    uint32_t GetPeerCount() const { return static_cast<uint32_t>(m_Peers.size()); }
    CNetPeer& GetPeer(uint32_t uIndex) { return *m_Peers[uIndex]; }
    CNetLockstep& GetLockstep(uint32_t uIndex) { return *m_Locksteps[uIndex]; }
    /// GetNetPeer and GetNetLockstep answer this peer's objects until the next call.
    void MakeCurrent(uint32_t uIndex);
    /// Neither GetNetPeer nor GetNetLockstep answer a loopback peer any more.
    void ClearCurrent();

    /// The first half of a frame: every peer dispatches its messages and updates its lockstep.
    void BeginFrame();
    /// The second half: each peer, made current in turn, runs its logic step, then its lockstep counts it.
    template <class F> void RunLogic(F&& logic)
    {
        for (uint32_t i = 0; i < GetPeerCount(); ++i)
        {
            MakeCurrent(i);
            logic(i);
            EndLogicStep(i);
        }
    }
    /// Stops every peer's session.
    void Close();

    /// The transport: a copy of the message reaches every addressed peer's incoming list, stamped with the
    /// sender's id.
    bool Deliver(const SNetMessage& msg, uint32_t uFrom, uint32_t uTo);

private:
    void EndLogicStep(uint32_t uIndex);

    std::vector<std::unique_ptr<CNetPeer>> m_Peers;
    std::vector<std::unique_ptr<CNetLockstep>> m_Locksteps;
};

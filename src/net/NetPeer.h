// CNetPeer, the network session of the game over the DirectPlay stand-in, with its four channel queues that
// hand received messages to CNetListener objects once per frame.
#pragma once

#include "core/strings/StrHandle.h"
#include "net/NetMessage.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
struct GUID;
}

class CNetLockstep;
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

/// One session as the lobby shows it.
struct CNetSessionInfo
{
    StrHandle m_Name;
    StrHandle m_Address; ///< the host's name, without port
    uint32_t m_uMaxPlayers = 0;
    uint32_t m_uCurrentPlayers = 0;
};

/// The transport's figures for the connection to one player.
struct CNetConnectionStats
{
    uint32_t m_uLatencyMs = 0;
    uint32_t m_uThroughputBps = 0;
    uint32_t m_uMessagesSent = 0;
    uint32_t m_uMessagesReceived = 0;
    uint32_t m_uMessagesTimedOut = 0;
    uint32_t m_uBytesSent = 0;
    uint32_t m_uBytesDropped = 0;
    uint32_t m_uBytesReceived = 0;
};

class CNetPeer final
{
public:
    static constexpr uint32_t kTodos = 0xFFFFFFFFu; ///< every player, the sender included
    static constexpr uint32_t kNingunJugador = 0;

    CNetPeer();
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

    /// Creates the transport's peer and lobby objects for the game's application id; the port is the one
    /// sessions are hosted on and looked for (0: the system picks one when hosting). False leaves a peer
    /// whose session operations all fail.
    bool Init(const platform::GUID& appGuid, uint32_t uPort);
    /// The local address sessions are hosted on and joined from; empty (the default) for every address.
    void SetDeviceHostName(const std::string& hostName) { m_DeviceHostName = hostName; }
    /// Looks for sessions of the game at `hostName` (empty: broadcast) on the configured port; returns after
    /// the search. True when it could be started.
    bool EnumHosts(const StrHandle& hostName);
    uint32_t GetSessionCount() const;
    /// Empty for an index out of range.
    CNetSessionInfo GetSessionInfoAt(uint32_t uIndex) const;
    /// An empty password handle: none.
    bool Host(const StrHandle& sessionName, const StrHandle& password, uint32_t uMaxPlayers);
    /// Joins an enumerated session; returns when the join is settled.
    bool Connect(uint32_t uSessionIndex, const StrHandle& password);
    /// Hosts or joins as the lobby that launched the program says.
    bool ConnectFromLobby();

    /// False when not in a session or for a message longer than the writer can build (then nothing is
    /// sent). `uTo` is a player id or kTodos. A coalesced message may wait in the transport for the next send
    /// that is not, so that both leave in one datagram; the caller makes sure one follows soon.
    bool Send(const SNetMessage& msg, uint32_t uTo, bool bGuaranteed, bool bCoalesce = false);
    bool IsInSession() const;
    bool IsHost() const;
    uint32_t GetLocalPlayerId() const;
    uint32_t GetHostPlayerId() const;
    /// Whether the host lets further players join.
    void SetAcceptConnections(bool bAccept) { m_bAcceptConnections = bAccept; }
    bool GetAcceptConnections() const { return m_bAcceptConnections; }
    /// Players in the session.
    uint32_t GetPlayerCount();
    /// Refreshes the player list; its count (0 on failure).
    uint32_t EnumPlayers();
    /// 0 for an index not below the count.
    uint32_t GetPlayerIdAt(uint32_t uIndex) const;
    /// The most players the session's game allows (0 on failure).
    uint32_t GetMaxPlayers() const;
    /// The current session; as address this machine's name when hosting.
    CNetSessionInfo GetSessionInfo() const;
    /// The port the hosted session listens on, 0 when not hosting.
    uint32_t GetLocalPort() const;
    /// Keeps the old name when the session refuses the new one.
    void SetPlayerName(const StrHandle& name);
    /// The player's name in the session; empty when unknown.
    StrHandle GetPlayerName(uint32_t uPlayerId) const;
    bool SetPlayerData(const void* pData, uint32_t uSize);
    /// A copy of the player's data block; false when there is none to have.
    bool GetPlayerData(uint32_t uPlayerId, std::vector<uint8_t>& out) const;
    bool GetConnectionInfo(uint32_t uPlayerId, CNetConnectionStats& out) const;
    /// Leaves the session: every queue and listener registration is gone.
    void Close();
    /// Close, then releases the transport's objects.
    void Shutdown();
    /// Whether a lobby started the program.
    bool IsLobbyLaunched() const { return m_bLobbyLaunched; }
    void SetLobbyLaunched(bool bLaunched) { m_bLobbyLaunched = bLaunched; }

    /// One notification of the transport, on its threads: updates flags and enqueues, nothing more.
    int32_t HandleTransportMessage(uint32_t uType, void* pMessage);

private:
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
    void CloseTransport();
    bool EnsurePeerInitialised();
    bool PushPeerName(const std::u16string& name);
    void EnqueueControl(uint8_t uSubtype, const uint32_t* pPlayer);

    struct STransport;
    std::unique_ptr<STransport> m_pTransport; ///< the stand-in's objects and session list
    std::string m_DeviceHostName;
    std::u16string m_PlayerName;
    std::vector<uint32_t> m_Players;
    mutable std::mutex m_PlayerIdLock;
    mutable std::mutex m_StateLock;
    bool m_bInSession = false;
    bool m_bIsHost = false;
    std::atomic<bool> m_bAcceptConnections{true};

    std::unique_ptr<SChannelQueue> m_Channels[kNetChannels];
    mutable std::mutex m_ChannelTableLock;
    uint32_t m_uLocalId = kNingunJugador;
    uint32_t m_uHostId = kNingunJugador;
    bool m_bLobbyLaunched = false;
};

/// The peer the game talks to: the one made current, else the game's own, created on first use.
CNetPeer* GetNetPeer();
/// Makes a peer the one GetNetPeer answers (null: the game's own again).
void SetCurrentNetPeer(CNetPeer* pPeer);
/// A peer going away stops being the current one.
void ForgetCurrentNetPeer(const CNetPeer* pPeer);
/// Closes the game's own peer and deletes it.
void DestroyNetPeer();

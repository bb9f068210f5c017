// CNetChatSession: a client/server chat session of its own, beside the game's peer session: as server it
// hosts, relays private lines and announces players; as client it finds servers, joins one and exchanges
// lines. A worker thread expires servers that stop answering and hands queued data to the observers.
#pragma once

#include "net/InfoServidor.h"
#include "platform/dplay/DPlay8.h"
#include "platform/threads/Threads.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SNetChatPlayer
{
    uint32_t m_id = 0;
    bool m_bIsServer = false;
    std::u16string m_name;
};

/// One server found by enumeration. Its addresses are held references.
struct SNetChatServer
{
    SNetChatServer() = default;
    SNetChatServer(const SNetChatServer&) = delete;
    SNetChatServer& operator=(const SNetChatServer&) = delete;
    ~SNetChatServer();

    uint32_t m_id = 0;
    std::u16string m_gameName;
    uint32_t m_hostPlayerId = 0;
    std::u16string m_hostPlayerName;
    platform::GUID m_instance{};
    platform::IDirectPlay8Address* m_pHostAddress = nullptr;
    platform::IDirectPlay8Address* m_pDeviceAddress = nullptr;
    bool m_bRequiresPassword = false;
    std::u16string m_password;
    uint32_t m_maxPlayers = 0;
    uint32_t m_currentPlayers = 0;
    uint32_t m_latencyMs = 0;
    uint32_t m_lastResponseMs = 0;
};

/// Told of every event of the session; those that carry data answer whether they consumed it. Called on
/// the transport's threads and on the worker.
class INetChatObserver
{
public:
    virtual ~INetChatObserver() = default;
    virtual void OnServerFound(uint32_t /*uId*/, const std::u16string& /*gameName*/) {}
    virtual void OnServerUpdated(uint32_t /*uId*/) {}
    virtual void OnServerExpired(uint32_t /*uId*/) {}
    virtual void OnConnectionEnded(uint32_t /*uReason*/) {}
    virtual void OnPlayerJoined(uint32_t /*uId*/) {}
    virtual void OnPlayerLeft(uint32_t /*uId*/) {}
    virtual bool OnServerReceived(uint32_t /*uSender*/, const uint8_t* /*pData*/, uint32_t /*uLength*/)
    {
        return false;
    }
    virtual bool OnClientReceivedFromServer(const uint8_t* /*pData*/, uint32_t /*uLength*/) { return false; }
    virtual bool OnClientReceivedFromPlayer(uint32_t /*uPlayer*/, const uint8_t* /*pData*/, uint32_t /*uLength*/)
    {
        return false;
    }
    /// Queued data, from the server (uSender 0) or a player; true consumes it.
    virtual bool OnQueuedData(bool /*bForServer*/, uint32_t /*uSender*/, const uint8_t* /*pData*/,
                              uint32_t /*uLength*/)
    {
        return false;
    }
    virtual void OnSendCompleted(uint32_t /*uTarget*/, bool /*bSucceeded*/, const uint8_t* /*pData*/,
                                 uint32_t /*uLength*/)
    {
    }
};

/// A received packet waiting for the console, with the transport buffer that holds it.
struct SNetChatData
{
    uint32_t m_uSender = 0;
    std::vector<uint8_t> m_Data;
};

class CNetChatSession final
{
public:
    enum ESendTarget : uint32_t
    {
        SEND_SERVER = 0,
        SEND_ALL = 1,
        SEND_GROUP = 2,
    };
    enum ESendOption : uint32_t
    {
        SEND_GUARANTEED = 1,
        SEND_SYNCHRONOUS = 2,
        SEND_BORROW = 4,
        SEND_PRIORITY_LOW = 8,
        SEND_PRIORITY_HIGH = 16,
    };
    enum EDisconnect : uint32_t
    {
        DISCONNECT_NONE = 0,
        DISCONNECT_HOST_ENDED = 1,
        DISCONNECT_LOST = 2,
    };
    static constexpr uint32_t kDefaultPort = 31239;
    static constexpr uint32_t kExpiryMs = 3000;
    static constexpr uint32_t kEnumWakeMs = 250;
    static constexpr uint32_t kSendTimeoutMs = 5000;
    static constexpr uint32_t kObserverWaitMs = 2000;
    /// Queued entries kept per queue; beyond it the oldest goes.
    static constexpr size_t kMaxQueued = 256;

    CNetChatSession();
    ~CNetChatSession();
    CNetChatSession(const CNetChatSession&) = delete;
    CNetChatSession& operator=(const CNetChatSession&) = delete;

    /// The port hosted on and looked for; 0 lets the system pick one when hosting.
    void SetPort(uint32_t uPort) { m_uPort = uPort; }
    /// The local address hosted on and joined from; empty for every address.
    void SetDeviceHostName(const std::string& hostName) { m_DeviceHostName = hostName; }
    /// The lobbied application to register with when a lobby launched the program.
    void SetLobbiedApplication(platform::IDirectPlay8LobbiedApplication* pApplication) { m_pLobby = pApplication; }
    void SetInternet(bool bInternet) { m_bInternet = bInternet; }

    void AddObserver(INetChatObserver* pObserver);
    void RemoveObserver(INetChatObserver* pObserver);

    bool StartClient(bool bInternet);
    bool StartServer(bool bInternet);
    /// Starts the server when needed and hosts; an empty password is none.
    bool Host(const std::u16string& gameName, uint32_t uMaxPlayers, const std::u16string& password);
    /// Looks for servers at the host (empty: broadcast) until the client closes or connects.
    bool EnumServers(const std::string& hostAddress);
    /// Server id 0 is this machine's own server.
    bool Connect(uint32_t uServerId, const std::u16string& password);
    /// The result is the send's id, 0 when nothing was sent.
    uint32_t SendToServer(const void* pData, uint32_t uLength, uint32_t uOptions = SEND_GUARANTEED);
    uint32_t SendToPlayer(uint32_t uPlayer, const void* pData, uint32_t uLength, uint32_t uOptions = SEND_GUARANTEED);
    /// The server's line to every player.
    uint32_t SendToAll(const void* pData, uint32_t uLength, uint32_t uOptions = SEND_GUARANTEED);
    bool Kick(uint32_t uPlayer);

    bool GetServerInfo(uint32_t uId, SInfoServidor& out) const;
    bool GetPlayer(uint32_t uId, SNetChatPlayer& out) const;
    std::vector<uint32_t> GetPlayerIds() const;
    std::string GetPlayerAddressText(uint32_t uId) const;
    std::vector<uint32_t> GetServerIds() const;
    void SetName(const std::u16string& name);
    const std::u16string& GetName() const { return m_localName; }

    bool IsConnected() const { return m_bConnected; }
    uint32_t GetDisconnectReason() const { return m_uDisconnectReason; }
    bool IsServer() const { return m_pServer != nullptr; }
    bool IsClient() const { return m_pClient != nullptr; }
    uint32_t GetLocalPlayerId() const { return m_uLocalPlayerId; }
    uint32_t GetServerPlayerId() const { return m_uServerPlayerId; }
    uint32_t GetGroupId() const { return m_uGroupId; }
    /// The port the hosted server listens on; 0 when not hosting.
    uint32_t GetServerPort() const;
    bool GetLastSendSucceeded() const { return m_bLastSendOk; }
    bool IsWorkerRunning() const { return m_Worker.IsRunning(); }
    void SetRefuseEnumerations(bool bRefuse) { m_bRefuseEnum = bRefuse; }
    void SetRefuseConnections(bool bRefuse) { m_bRefuseConnect = bRefuse; }

    /// The oldest queued entry; false when none.
    bool PopServerData(SNetChatData& out);
    bool PopClientData(SNetChatData& out);

    void CloseClient();
    void CloseServer();
    void Close();

    /// One notification of the transport; `bServer` tells which object sent it.
    int32_t HandleMessage(bool bServer, uint32_t uType, void* pMessage);

    /// What each transport object hands its notifications back with.
    struct SContext
    {
        CNetChatSession* pSession;
        bool bServer;
    };

private:
    struct SQueued
    {
        uint32_t uSender = 0;
        const uint8_t* pData = nullptr;
        uint32_t uLength = 0;
        platform::DPNHANDLE hBuffer = 0;
    };
    struct SSendRecord
    {
        uint32_t uId = 0;
        uint32_t uTarget = 0;
        platform::CEvent done;
        std::atomic<bool> bFinished{false};
        bool bSucceeded = false;
        std::vector<uint8_t> data;
    };
    platform::IDirectPlay8Address* NewAddress(const std::string& hostName, uint32_t uPort) const;
    bool PushInfo(bool bServer);
    bool StartWorker();
    void StopWorker();
    void WorkerLoop();
    void ExpireServers();
    void DeliverQueued();
    uint32_t Send(bool bFromServer, uint32_t uTarget, std::vector<uint8_t> packet, uint32_t uOptions);
    void ReturnQueued(bool bServer);
    /// Runs f on every observer under the observer lock; skipped when the lock cannot be had in time.
    template <class F> bool ForObservers(F&& f);
    void OnServerCreatePlayer(const platform::DPNMSG_CREATE_PLAYER& msg);
    void OnServerDestroyPlayer(uint32_t uId);
    int32_t OnReceive(bool bServer, const platform::DPNMSG_RECEIVE& msg);
    void OnEnumResponse(const platform::DPNMSG_ENUM_HOSTS_RESPONSE& msg);
    int32_t OnEnumQuery(platform::DPNMSG_ENUM_HOSTS_QUERY& msg);
    void OnSendComplete(const platform::DPNMSG_SEND_COMPLETE& msg);

    uint32_t m_uGroupId = 0;
    std::u16string m_localName;
    bool m_bInternet = false;
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bRefuseEnum{false};
    std::atomic<bool> m_bRefuseConnect{false};
    std::atomic<uint32_t> m_uDisconnectReason{DISCONNECT_NONE};
    std::atomic<platform::DPNHANDLE> m_hLobbyConnection{0};
    bool m_bLobbyHost = false;
    platform::IDirectPlay8LobbiedApplication* m_pLobby = nullptr;
    platform::IDirectPlay8Client* m_pClient = nullptr;
    std::atomic<uint32_t> m_uLocalPlayerId{0};
    platform::IDirectPlay8Server* m_pServer = nullptr;
    uint32_t m_uPort = kDefaultPort;
    std::string m_DeviceHostName;
    std::u16string m_hostedName;
    uint32_t m_uMaxPlayers = 0;
    std::u16string m_password;
    std::atomic<uint32_t> m_uServerPlayerId{0};
    mutable std::mutex m_ServerPlayersLock;
    std::vector<SNetChatPlayer> m_ServerPlayers;
    mutable std::mutex m_ClientPlayersLock;
    std::vector<SNetChatPlayer> m_ClientPlayers;
    mutable std::mutex m_ServersLock;
    std::vector<std::unique_ptr<SNetChatServer>> m_Servers;
    uint32_t m_uNextServerId = 1;
    std::timed_mutex m_ObserversLock;
    std::vector<INetChatObserver*> m_Observers;
    std::atomic<bool> m_bExpiring{false};
    std::atomic<uint32_t> m_uWorkerTimeoutMs{0};
    std::mutex m_ServerQueueLock;
    std::deque<SQueued> m_ServerQueue;
    std::mutex m_ClientQueueLock;
    std::deque<SQueued> m_ClientQueue;
    std::atomic<bool> m_bLastSendOk{false};
    std::mutex m_SendsLock;
    std::map<uint32_t, std::shared_ptr<SSendRecord>> m_Sends;
    uint32_t m_uNextSendId = 1;
    std::map<const void*, std::unique_ptr<uint8_t[]>> m_EnumReplies;
    std::mutex m_EnumRepliesLock;
    platform::DPNHANDLE m_hEnum = 0;
    SContext m_ClientContext{this, false};
    SContext m_ServerContext{this, true};

    platform::CThread m_Worker;
    std::atomic<bool> m_bQuit{false};
    platform::CEvent m_DataQueued;
    platform::CEvent m_QuitEvent;
    platform::CEvent m_Wake;
};

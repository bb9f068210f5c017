// The session logic behind the peer, client and server objects: hosting (admitting players, assigning ids,
// relaying messages, replicating names and data, answering enumerations) and joining, over any transport.
#pragma once

#include "platform/dplay/TaskThread.h"
#include "platform/dplay/Transport.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace platform::dplay
{
enum class ENodeKind
{
    Peer,
    Client,
    Server
};

class CSessionNode final : public ILinkEvents
{
public:
    CSessionNode(ENodeKind kind, ITransport& transport);
    ~CSessionNode() override;
    CSessionNode(const CSessionNode&) = delete;
    CSessionNode& operator=(const CSessionNode&) = delete;

    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn);
    HRESULT EnumServiceProviders(const GUID* pguidServiceProvider, DPN_SERVICE_PROVIDER_INFO* pSPInfoBuffer,
                                 DWORD* pcbEnumData, DWORD* pcReturned) const;
    HRESULT EnumHosts(const DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                      IDirectPlay8Address* pDeviceInfo, const void* pUserEnumData, DWORD dwUserEnumDataSize,
                      DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                      DPNHANDLE* pAsyncHandle, DWORD dwFlags);
    HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags);
    HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* const* prgpDeviceInfo,
                 DWORD cDeviceInfo, void* pvPlayerContext);
    HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                    IDirectPlay8Address* pDeviceInfo, void* pvPlayerContext, void* pvAsyncContext,
                    DPNHANDLE* phAsyncHandle, DWORD dwFlags);
    HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, void* pvAsyncContext,
                   DPNHANDLE* phAsyncHandle, DWORD dwFlags);
    /// A client's send: to the server.
    HRESULT SendToHost(const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, void* pvAsyncContext,
                       DPNHANDLE* phAsyncHandle, DWORD dwFlags);
    HRESULT ReturnBuffer(DPNHANDLE hBufferHandle);
    HRESULT Close();
    HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* pAppDescBuffer, DWORD* pcbDataSize) const;
    HRESULT EnumPlayersAndGroups(DPNID* prgdpnid, DWORD* pcdpnid, DWORD dwFlags) const;
    /// The local player's name and data; when in a session, replicated before a synchronous call returns.
    HRESULT SetInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD dwFlags);
    HRESULT GetInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize) const;
    HRESULT GetHostId(DPNID& id) const;
    HRESULT GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress) const;
    HRESULT GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pdpConnectionInfo) const;
    HRESULT GetPlayerAddress(DPNID dpnid, IDirectPlay8Address** pAddress) const;
    HRESULT CreateGroup(void* pvGroupContext, void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags);
    HRESULT AddPlayerToGroup(DPNID idGroup, DPNID idClient);
    HRESULT DestroyClient(DPNID dpnidClient);
    HRESULT RegisterLobby(DPNHANDLE dpnHandle, IDirectPlay8LobbiedApplication* pApplication, DWORD dwFlags);

    // ILinkEvents, on the endpoint's network thread.
    void OnLinkOpened(uint32_t link) override;
    void OnLinkFrame(uint32_t link, const uint8_t* data, size_t size) override;
    void OnLinkClosed(uint32_t link) override;
    bool OnEnumQuery(const uint8_t* data, size_t size, const std::string& fromHost, uint16_t fromPort,
                     Bytes& answer) override;

private:
    enum class EState
    {
        Idle,
        Connecting,
        Hosting,
        Joined,
        Ended ///< the host ended the session or the link was lost; Close is still due
    };
    struct SPlayer
    {
        std::u16string name;
        Bytes data;
        void* context = nullptr;
        uint32_t link = 0; ///< on the host: the player's link (0 for the host itself)
    };

    bool IsClientServer() const { return m_kind != ENodeKind::Peer; }
    /// Calls the handler unless the object is closing; never under m_lock.
    HRESULT Notify(DWORD type, void* message);
    /// Runs a notification on the object's own network thread.
    void Post(std::function<void()> task);
    /// Posts a task and waits for it to run (notifications that must precede the call's return).
    void PostAndWait(std::function<void()> task);
    DPNHANDLE NewHandle();
    void DeliverReceive(DPNID from, Bytes payload);
    DWORD PlayerFlags(DPNID id) const;
    void* PlayerContext(DPNID id) const;
    SSessionDesc CurrentDesc() const;
    /// Under m_lock: the link that reaches another player.
    HRESULT LinkOfPlayer(DPNID dpnid, uint32_t& link) const;

    // Host side.
    void HostJoin(uint32_t link, const uint8_t* data, size_t size);
    void HostRelay(DPNID from, const uint8_t* data, size_t size);
    void HostInfo(DPNID from, const uint8_t* data, size_t size);
    /// Under m_lock: drops the player and tells the others; returns the host's own notification to run.
    std::function<void()> HostRemovePlayer(DPNID id, DWORD reason);
    void HostSendToLinks(const std::vector<uint32_t>& links, const Bytes& frame, bool reliable,
                         bool flush = true);
    std::vector<uint32_t> MemberLinks(DPNID except) const;

    // Player side.
    void MemberFrame(const uint8_t* data, size_t size);
    void FinishConnect(HRESULT result);

    /// Leaves the session and stops every network thread of the object.
    void EndSession(bool keepHandler);
    void RunEnumeration(SEnumRequest request, GUID application, void* userContext, DPNHANDLE handle,
                        bool async);
    void StopEnumeration();

    const ENodeKind m_kind;
    ITransport& m_transport;
    std::unique_ptr<IEndpoint> m_endpoint;
    CTaskThread m_local;

    mutable std::mutex m_lock;
    PFNDPNMESSAGEHANDLER m_handler = nullptr;
    void* m_context = nullptr;
    std::atomic<bool> m_bClosing{false};
    EState m_state = EState::Idle;
    SSessionDesc m_desc;
    std::u16string m_password;
    DPNID m_localId = 0;
    DPNID m_hostId = 0;
    DPNID m_nextId = 1;
    std::map<DPNID, SPlayer> m_players;
    std::map<DPNID, std::set<DPNID>> m_groups;
    std::map<uint32_t, DPNID> m_linkPlayers;
    std::set<uint32_t> m_pendingLinks;
    std::u16string m_localName;
    Bytes m_localData;
    void* m_localContext = nullptr;
    std::map<DPNHANDLE, std::unique_ptr<Bytes>> m_buffers;
    DPNHANDLE m_nextHandle = 1;

    // Joining.
    Bytes m_joinFrame;
    bool m_bAccepted = false;
    HRESULT m_connectResult = DPNERR_NORESPONSE;
    void* m_connectAsyncContext = nullptr;
    CEvent m_connectDone;
    CEvent m_infoAck;
    std::string m_hostName;
    uint16_t m_hostPort = 0;

    // Enumeration.
    CThread m_enumThread;
    std::atomic<bool> m_enumStop{false};
    DPNHANDLE m_enumHandle = 0;
};
} // namespace platform::dplay

// The peer, client and server objects: reference counts and DirectPlay's call shapes over one session node
// each; and the choice of backend.
#include "platform/dplay/ComObject.h"
#include "platform/dplay/SessionNode.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/Safeguards.h"

namespace platform
{
namespace
{
using dplay::CSessionNode;
using dplay::ENodeKind;

// Presents DirectPlay's peer, client and server interfaces, each over its own session node, and
// keeps the process-wide choice of transport. Each class builds a CSessionNode with its own
// ENodeKind, and its methods forward to that node, leaving out arguments the node does not take.
// The create functions share one template, which asks SelectedTransport for the transport and
// hands it to the new object's constructor. These classes pass on a transport only at
// construction, so a backend must be selected before creating the objects meant to use it.
std::mutex& BackendLock()
{
    // A function-local static is built on first use, and thread-safely, so the lock is ready even
    // if another file's static initialiser asks for it.
    static std::mutex lock;
    return lock;
}

// Hands out a reference to the shared string, so a caller must hold BackendLock for as long as it
// reads or writes through it. Until a backend is selected the name is "enet".
std::string& BackendName()
{
    static std::string name = "enet";
    return name;
}

// The one class here with both Host and Connect, so the same object type can open a session or
// join one.
class CPeer final : public dplay::CComObject<IDirectPlay8Peer>
{
public:
    explicit CPeer(dplay::ITransport& transport) : m_node(ENodeKind::Peer, transport) {}
    // A parameter name inside a comment, here and below, marks an argument that the interface
    // requires but that is not passed to the node. Such an argument has no effect, and if it is an
    // output pointer nothing is written through it.
    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD /*dwFlags*/) override
    {
        return m_node.Initialize(pvUserContext, pfn);
    }
    HRESULT EnumServiceProviders(const GUID* pguidServiceProvider, const GUID* /*pguidApplication*/,
                                 DPN_SERVICE_PROVIDER_INFO* pSPInfoBuffer, DWORD* pcbEnumData,
                                 DWORD* pcReturned, DWORD /*dwFlags*/) override
    {
        return m_node.EnumServiceProviders(pguidServiceProvider, pSPInfoBuffer, pcbEnumData, pcReturned);
    }
    HRESULT EnumHosts(DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                      IDirectPlay8Address* pDeviceInfo, void* pUserEnumData, DWORD dwUserEnumDataSize,
                      DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                      DPNHANDLE* pAsyncHandle, DWORD dwFlags) override
    {
        return m_node.EnumHosts(pApplicationDesc, pAddrHost, pDeviceInfo, pUserEnumData, dwUserEnumDataSize,
                                dwEnumCount, dwRetryInterval, dwTimeOut, pvUserContext, pAsyncHandle,
                                dwFlags);
    }
    HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) override
    {
        return m_node.CancelAsyncOperation(hAsyncHandle, dwFlags);
    }
    // The security description, the credentials and the flags stop here; the node sees only the
    // application description, the devices and the player context.
    HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address** prgpDeviceInfo,
                 DWORD cDeviceInfo, const DPN_SECURITY_DESC* /*pdnSecurity*/,
                 const DPN_SECURITY_CREDENTIALS* /*pdnCredentials*/, void* pvPlayerContext,
                 DWORD /*dwFlags*/) override
    {
        return m_node.Host(pdnAppDesc, prgpDeviceInfo, cDeviceInfo, pvPlayerContext);
    }
    // Besides the security arguments, the user connect data is not forwarded, so a host cannot
    // receive it through this call. The asynchronous context, handle and flags do reach the node.
    HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                    IDirectPlay8Address* pDeviceInfo, const DPN_SECURITY_DESC* /*pdnSecurity*/,
                    const DPN_SECURITY_CREDENTIALS* /*pdnCredentials*/, const void* /*pvUserConnectData*/,
                    DWORD /*dwUserConnectDataSize*/, void* pvPlayerContext, void* pvAsyncContext,
                    DPNHANDLE* phAsyncHandle, DWORD dwFlags) override
    {
        return m_node.Connect(pdnAppDesc, pHostAddr, pDeviceInfo, pvPlayerContext, pvAsyncContext,
                              phAsyncHandle, dwFlags);
    }
    // The time-out is not forwarded, so a caller's limit on how long a message may wait has no
    // effect.
    HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, DWORD /*dwTimeOut*/,
                   void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) override
    {
        return m_node.SendTo(dpnid, prgBufferDesc, cBufferDesc, pvAsyncContext, phAsyncHandle, dwFlags);
    }
    HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD /*dwFlags*/) override
    {
        return m_node.ReturnBuffer(hBufferHandle);
    }
    HRESULT Close(DWORD /*dwFlags*/) override { return m_node.Close(); }
    HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* pAppDescBuffer, DWORD* pcbDataSize,
                               DWORD /*dwFlags*/) override
    {
        return m_node.GetApplicationDesc(pAppDescBuffer, pcbDataSize);
    }
    HRESULT EnumPlayersAndGroups(DPNID* prgdpnid, DWORD* pcdpnid, DWORD dwFlags) override
    {
        return m_node.EnumPlayersAndGroups(prgdpnid, pcdpnid, dwFlags);
    }
    // The asynchronous context and handle are not forwarded, although the flags are. The caller's
    // handle variable keeps its old value, so it must not be used afterwards to cancel this
    // operation.
    HRESULT SetPeerInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* /*pvAsyncContext*/,
                        DPNHANDLE* /*phAsyncHandle*/, DWORD dwFlags) override
    {
        return m_node.SetInfo(pdpnPlayerInfo, dwFlags);
    }
    HRESULT GetPeerInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize,
                        DWORD /*dwFlags*/) override
    {
        return m_node.GetInfo(dpnid, pdpnPlayerInfo, pdwSize);
    }
    HRESULT GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress,
                                  DWORD /*dwFlags*/) override
    {
        return m_node.GetLocalHostAddresses(prgpAddress, pcAddress);
    }
    HRESULT GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pdpConnectionInfo, DWORD /*dwFlags*/) override
    {
        return m_node.GetConnectionInfo(dpnid, pdpConnectionInfo);
    }
    HRESULT RegisterLobby(DPNHANDLE dpnHandle, IDirectPlay8LobbiedApplication* pApplication,
                          DWORD dwFlags) override
    {
        return m_node.RegisterLobby(dpnHandle, pApplication, dwFlags);
    }

private:
    // Private, so outside code can neither delete the object directly nor create one on the stack.
    ~CPeer() override = default;
    // Held by value, so the node lives exactly as long as the object around it and the forwarding
    // calls need no null check.
    CSessionNode m_node;
};

// Nothing in this interface takes a player id: sends go to the host, and the calls about the
// server look up the host's id first.
class CClient final : public dplay::CComObject<IDirectPlay8Client>
{
public:
    explicit CClient(dplay::ITransport& transport) : m_node(ENodeKind::Client, transport) {}
    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD /*dwFlags*/) override
    {
        return m_node.Initialize(pvUserContext, pfn);
    }
    HRESULT EnumHosts(DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                      IDirectPlay8Address* pDeviceInfo, void* pUserEnumData, DWORD dwUserEnumDataSize,
                      DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                      DPNHANDLE* pAsyncHandle, DWORD dwFlags) override
    {
        return m_node.EnumHosts(pApplicationDesc, pAddrHost, pDeviceInfo, pUserEnumData, dwUserEnumDataSize,
                                dwEnumCount, dwRetryInterval, dwTimeOut, pvUserContext, pAsyncHandle,
                                dwFlags);
    }
    HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) override
    {
        return m_node.CancelAsyncOperation(hAsyncHandle, dwFlags);
    }
    HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                    IDirectPlay8Address* pDeviceInfo, const DPN_SECURITY_DESC* /*pdnSecurity*/,
                    const DPN_SECURITY_CREDENTIALS* /*pdnCredentials*/, const void* /*pvUserConnectData*/,
                    DWORD /*dwUserConnectDataSize*/, void* pvAsyncContext, DPNHANDLE* phAsyncHandle,
                    DWORD dwFlags) override
    {
        // The client's Connect has no player context, unlike the peer's, so null takes its place
        // among the node's arguments.
        return m_node.Connect(pdnAppDesc, pHostAddr, pDeviceInfo, nullptr, pvAsyncContext, phAsyncHandle,
                              dwFlags);
    }
    HRESULT Send(const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, DWORD /*dwTimeOut*/,
                 void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) override
    {
        // With no receiver id to pass on, this uses SendToHost where the peer and the server use
        // SendTo.
        return m_node.SendToHost(prgBufferDesc, cBufferDesc, pvAsyncContext, phAsyncHandle, dwFlags);
    }
    HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD /*dwFlags*/) override
    {
        return m_node.ReturnBuffer(hBufferHandle);
    }
    HRESULT Close(DWORD /*dwFlags*/) override { return m_node.Close(); }
    HRESULT SetClientInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* /*pvAsyncContext*/,
                          DPNHANDLE* /*phAsyncHandle*/, DWORD dwFlags) override
    {
        return m_node.SetInfo(pdpnPlayerInfo, dwFlags);
    }
    // Works in two steps: the node gives the host's id, then the information is looked up by that
    // id as for any other player. If the first step fails, its error is returned and the caller's
    // buffer and size are left as they were.
    HRESULT GetServerInfo(DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize, DWORD /*dwFlags*/) override
    {
        DPNID host = 0;
        const HRESULT hr = m_node.GetHostId(host);
        return FAILED(hr) ? hr : m_node.GetInfo(host, pdpnPlayerInfo, pdwSize);
    }
    // Follows the same two steps as GetServerInfo. When the host id cannot be had, *pAddress is
    // not written, so the result must be checked before the pointer is used.
    HRESULT GetServerAddress(IDirectPlay8Address** pAddress, DWORD /*dwFlags*/) override
    {
        DPNID host = 0;
        const HRESULT hr = m_node.GetHostId(host);
        return FAILED(hr) ? hr : m_node.GetPlayerAddress(host, pAddress);
    }
    HRESULT RegisterLobby(DPNHANDLE dpnHandle, IDirectPlay8LobbiedApplication* pApplication,
                          DWORD dwFlags) override
    {
        return m_node.RegisterLobby(dpnHandle, pApplication, dwFlags);
    }

private:
    ~CClient() override = default;
    CSessionNode m_node;
};

// Can host but not connect, and is the one class here that creates groups and removes clients.
class CServer final : public dplay::CComObject<IDirectPlay8Server>
{
public:
    explicit CServer(dplay::ITransport& transport) : m_node(ENodeKind::Server, transport) {}
    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD /*dwFlags*/) override
    {
        return m_node.Initialize(pvUserContext, pfn);
    }
    HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address** prgpDeviceInfo,
                 DWORD cDeviceInfo, const DPN_SECURITY_DESC* /*pdnSecurity*/,
                 const DPN_SECURITY_CREDENTIALS* /*pdnCredentials*/, void* pvPlayerContext,
                 DWORD /*dwFlags*/) override
    {
        return m_node.Host(pdnAppDesc, prgpDeviceInfo, cDeviceInfo, pvPlayerContext);
    }
    HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, DWORD /*dwTimeOut*/,
                   void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) override
    {
        return m_node.SendTo(dpnid, prgBufferDesc, cBufferDesc, pvAsyncContext, phAsyncHandle, dwFlags);
    }
    // The group information is not forwarded, so a name or data given there does not reach the
    // node. The group context and the asynchronous arguments do.
    HRESULT CreateGroup(const DPN_PLAYER_INFO* /*pdpnGroupInfo*/, void* pvGroupContext, void* pvAsyncContext,
                        DPNHANDLE* phAsyncHandle, DWORD dwFlags) override
    {
        return m_node.CreateGroup(pvGroupContext, pvAsyncContext, phAsyncHandle, dwFlags);
    }
    // Unlike CreateGroup, this forwards no asynchronous arguments or flags: the two ids are all
    // the node gets, and the caller's handle is not written.
    HRESULT AddPlayerToGroup(DPNID idGroup, DPNID idClient, void* /*pvAsyncContext*/,
                             DPNHANDLE* /*phAsyncHandle*/, DWORD /*dwFlags*/) override
    {
        return m_node.AddPlayerToGroup(idGroup, idClient);
    }
    HRESULT GetClientInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize,
                          DWORD /*dwFlags*/) override
    {
        return m_node.GetInfo(dpnid, pdpnPlayerInfo, pdwSize);
    }
    // Uses the same SetInfo call as the peer and the client, and no player id is passed. As with
    // them, the asynchronous context and handle are not forwarded.
    HRESULT SetServerInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* /*pvAsyncContext*/,
                          DPNHANDLE* /*phAsyncHandle*/, DWORD dwFlags) override
    {
        return m_node.SetInfo(pdpnPlayerInfo, dwFlags);
    }
    HRESULT GetClientAddress(DPNID dpnid, IDirectPlay8Address** pAddress, DWORD /*dwFlags*/) override
    {
        return m_node.GetPlayerAddress(dpnid, pAddress);
    }
    HRESULT GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress,
                                  DWORD /*dwFlags*/) override
    {
        return m_node.GetLocalHostAddresses(prgpAddress, pcAddress);
    }
    // Only the id is forwarded, so data meant to go with the removal is not delivered by this
    // call.
    HRESULT DestroyClient(DPNID dpnidClient, const void* /*pvDestroyData*/, DWORD /*dwDestroyDataSize*/,
                          DWORD /*dwFlags*/) override
    {
        return m_node.DestroyClient(dpnidClient);
    }
    HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD /*dwFlags*/) override
    {
        return m_node.ReturnBuffer(hBufferHandle);
    }
    HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) override
    {
        return m_node.CancelAsyncOperation(hAsyncHandle, dwFlags);
    }
    HRESULT Close(DWORD /*dwFlags*/) override { return m_node.Close(); }
    HRESULT RegisterLobby(DPNHANDLE dpnHandle, IDirectPlay8LobbiedApplication* pApplication,
                          DWORD dwFlags) override
    {
        return m_node.RegisterLobby(dpnHandle, pApplication, dwFlags);
    }

private:
    ~CServer() override = default;
    CSessionNode m_node;
};

template <class T, class I> HRESULT Create(I** out)
{
    // Tested first, so a null argument neither looks up a transport nor allocates an object.
    if (out == nullptr)
        return DPNERR_INVALIDPOINTER;
    *out = new (std::nothrow) T(dplay::SelectedTransport());
    // The nothrow form of new gives null when the object's memory cannot be had, so *out is then
    // null alongside DPNERR_OUTOFMEMORY.
    return *out != nullptr ? DPN_OK : DPNERR_OUTOFMEMORY;
}
} // namespace

namespace dplay
{
// A name other than "loopback" means ENet. LoopbackTransport and EnetTransport are called with
// BackendLock held, and std::mutex is not recursive, so neither may call back into this function
// or the two backend functions below.
ITransport& SelectedTransport()
{
    std::lock_guard<std::mutex> lock(BackendLock());
    return BackendName() == "loopback" ? LoopbackTransport() : EnetTransport();
}
} // namespace dplay

// Names must match exactly, including case: "ENet" is refused. After a refusal the earlier choice
// still stands.
bool DirectPlay8SelectBackend(const char* name)
{
    if (name == nullptr)
        return false;
    // The null test has to come before this line, because a std::string must not be built from a
    // null pointer.
    const std::string wanted = name;
    if (wanted != "enet" && wanted != "loopback")
        return false;
    std::lock_guard<std::mutex> lock(BackendLock());
    BackendName() = wanted;
    return true;
}

// Returns a literal rather than a pointer into BackendName(), since a later selection could change
// or free that string's storage after the lock is released. The literal stays valid for the whole
// run, and the caller must not free it.
const char* DirectPlay8GetBackend()
{
    std::lock_guard<std::mutex> lock(BackendLock());
    return BackendName() == "loopback" ? "loopback" : "enet";
}

// The class named in the template argument decides the node's kind: CPeer's constructor passes
// ENodeKind::Peer, and the client and server versions below work the same way.
HRESULT DirectPlay8PeerCreate(IDirectPlay8Peer** ppPeer)
{
    return Create<CPeer>(ppPeer);
}

HRESULT DirectPlay8ClientCreate(IDirectPlay8Client** ppClient)
{
    return Create<CClient>(ppClient);
}

HRESULT DirectPlay8ServerCreate(IDirectPlay8Server** ppServer)
{
    return Create<CServer>(ppServer);
}
} // namespace platform

// CNetChatSession: the client and server objects of the chat session, their notifications and the worker.
#include "net/NetChatSession.h"
#include "net/NetChatPacket.h"
#include "net/NetMessage.h"

#include "platform/Clock.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <chrono>
#include <cstring>

using namespace platform;

namespace
{
/// The chat session's own application id, different from the game session's.
constexpr GUID kChatApplication = {
    0x3E8B52D1, 0x7F40, 0x4C2A, {0x91, 0x0B, 0x5D, 0x6E, 0x27, 0xC4, 0x88, 0x13}};
/// The server's own player carries this context.
void* const kServerPlayerContext = reinterpret_cast<void*>(static_cast<uintptr_t>(1));

// One handler serves both DirectPlay objects. The context given to Initialize says whether the
// message came from the server or the client, and HandleMessage does the work. DirectPlay calls
// this on its own threads, so whatever HandleMessage touches needs its lock or an atomic.
HRESULT ChatHandler(void* pContext, DWORD dwType, void* pMessage)
{
    const auto* p = static_cast<const CNetChatSession::SContext*>(pContext);
    return p->pSession->HandleMessage(p->bServer, dwType, pMessage);
}

// Drops the reference and clears the caller's pointer, so a second call on the same pointer does
// nothing and later null tests see that the object is gone.
template <class T> void ReleaseObject(T*& p)
{
    if (p != nullptr)
        p->Release();
    p = nullptr;
}

/// Calls a query that fills a caller buffer until the buffer is big enough.
template <class F> bool FillBuffer(std::vector<uint64_t>& block, F&& query)
{
    // The first call passes no buffer and a size of zero, so that the query reports the size it
    // needs.
    DWORD size = 0;
    HRESULT hr = query(static_cast<void*>(nullptr), size);
    // The needed size can grow between two calls, for example when a name changes, so the query is
    // repeated, but at most eight times.
    for (int i = 0; hr == DPNERR_BUFFERTOOSMALL && i < 8; ++i)
    {
        // The block is made of 64-bit words so that a structure laid over it is aligned. The
        // division rounds down and the added word makes up for it: 20 bytes give 20 / 8 + 1 = 3
        // words, or 24 bytes.
        block.assign(size / sizeof(uint64_t) + 1, 0);
        hr = query(static_cast<void*>(block.data()), size);
    }
    // A query that succeeds without a buffer leaves the block empty. That counts as failure, since
    // NameOfInfo reads a structure from the block's start.
    return SUCCEEDED(hr) && !block.empty();
}

// Takes a block that FillBuffer has filled. The name pointer leads into that same block, so the
// text is copied out before the block goes away.
std::u16string NameOfInfo(const std::vector<uint64_t>& block)
{
    const auto* pInfo = reinterpret_cast<const DPN_PLAYER_INFO*>(block.data());
    if (pInfo->pwszName == nullptr)
        return {};
    std::u16string name(pInfo->pwszName);
    // The cut keeps the name within what DecodeNetChatPacket accepts, so a stored name can go out
    // again in a joined packet.
    if (name.size() > kNetChatMaxNameUnits)
        name.resize(kNetChatMaxNameUnits);
    return name;
}

// The type is checked as well as the result, because a component of another type would leave bytes
// in value that are no number. A null address gives false.
bool ComponentDword(IDirectPlay8Address* pAddress, const WCHAR* pKey, DWORD& value)
{
    DWORD size = sizeof(value);
    DWORD type = 0;
    return pAddress != nullptr && SUCCEEDED(pAddress->GetComponentByName(pKey, &value, &size, &type)) &&
           type == DPNA_DATATYPE_DWORD;
}

bool ComponentHost(IDirectPlay8Address* pAddress, std::string& host)
{
    char16_t text[256] = {};
    // The size offered is one unit short of the array, 510 of 512 bytes, so the last unit stays
    // zero and the text ends even if the component fills the rest.
    DWORD size = sizeof(text) - sizeof(char16_t);
    DWORD type = 0;
    if (pAddress == nullptr || FAILED(pAddress->GetComponentByName(DPNA_KEY_HOSTNAME, text, &size, &type)) ||
        type != DPNA_DATATYPE_STRING)
        return false;
    text[255] = 0;
    host = WideToAnsi(std::u16string_view(text));
    return true;
}

DWORD SendFlags(uint32_t uOptions)
{
    // With DPNSEND_NOCOPY DirectPlay reads the caller's bytes until the send completes. Any packet
    // sent with these flags must therefore stay in memory until then; Send keeps it in an
    // SSendRecord.
    DWORD flags = DPNSEND_NOCOPY;
    if ((uOptions & CNetChatSession::SEND_GUARANTEED) != 0)
        flags |= DPNSEND_GUARANTEED;
    // Completion is reported after the receiver's handler has processed the message, so a
    // synchronous Send waits for the other side and not just for the bytes to leave.
    if ((uOptions & CNetChatSession::SEND_SYNCHRONOUS) != 0)
        flags |= DPNSEND_COMPLETEONPROCESS;
    if ((uOptions & CNetChatSession::SEND_PRIORITY_LOW) != 0)
        flags |= DPNSEND_PRIORITY_LOW;
    if ((uOptions & CNetChatSession::SEND_PRIORITY_HIGH) != 0)
        flags |= DPNSEND_PRIORITY_HIGH;
    return flags;
}
} // namespace

// Each entry owns one reference to both addresses, taken by Duplicate in OnEnumResponse. Erasing
// an entry from m_Servers, or dropping a half-built one, releases them here.
SNetChatServer::~SNetChatServer()
{
    ReleaseObject(m_pHostAddress);
    ReleaseObject(m_pDeviceAddress);
}

CNetChatSession::CNetChatSession() = default;

CNetChatSession::~CNetChatSession()
{
    Close();
}

// Null and already registered observers are ignored, so an observer is called once per event
// however often it was added.
void CNetChatSession::AddObserver(INetChatObserver* pObserver)
{
    std::lock_guard<std::timed_mutex> lock(m_ObserversLock);
    if (pObserver != nullptr && std::find(m_Observers.begin(), m_Observers.end(), pObserver) == m_Observers.end())
        m_Observers.push_back(pObserver);
}

// Callbacks run with m_ObserversLock held, so this waits for a running one to end. After it
// returns the observer is not called again and may be destroyed. Calling it from inside a callback
// would lock the same non-recursive mutex twice.
void CNetChatSession::RemoveObserver(INetChatObserver* pObserver)
{
    std::lock_guard<std::timed_mutex> lock(m_ObserversLock);
    std::erase(m_Observers, pObserver);
}

// Calls f for the registered observers under m_ObserversLock and tells whether one of them
// returned true. If the lock is not free within kObserverWaitMs nobody is called and the result is
// false, which OnReceive treats as a line nobody took, so it goes to the queue.
template <class F> bool CNetChatSession::ForObservers(F&& f)
{
    std::unique_lock<std::timed_mutex> lock(m_ObserversLock, std::chrono::milliseconds(kObserverWaitMs));
    if (!lock.owns_lock())
        return false;
    bool bAny = false;
    // The call stands before the || so that it is made even when an earlier observer has already
    // returned true.
    for (INetChatObserver* pObserver : m_Observers)
        bAny = f(*pObserver) || bAny;
    return bAny;
}

// Builds a TCP/IP address, with host name and port added when they are given. The caller owns the
// returned reference and must release it; null means that a step failed and nothing is left to
// release.
IDirectPlay8Address* CNetChatSession::NewAddress(const std::string& hostName, uint32_t uPort) const
{
    IDirectPlay8Address* pAddress = nullptr;
    if (FAILED(DirectPlay8AddressCreate(&pAddress)))
        return nullptr;
    bool ok = SUCCEEDED(pAddress->SetSP(&CLSID_DP8SP_TCPIP));
    if (ok && !hostName.empty())
    {
        // The name is cut to 127 units, and its size is passed in bytes with the terminating zero:
        // "abc" gives (3 + 1) * 2 = 8.
        const std::u16string wide = AnsiToWide(hostName).substr(0, 127);
        ok = SUCCEEDED(pAddress->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(),
                                              static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)),
                                              DPNA_DATATYPE_STRING));
    }
    // Port 0 means that no port component is added, which leaves the choice to DirectPlay.
    if (ok && uPort != 0)
    {
        const DWORD port = uPort;
        ok = SUCCEEDED(pAddress->AddComponent(DPNA_KEY_PORT, &port, sizeof(port), DPNA_DATATYPE_DWORD));
    }
    if (!ok)
        ReleaseObject(pAddress);
    return pAddress;
}

// Gives the local name to the server or client object. The call is synchronous, so the structure
// and the local copy of the name may die on return. With no such object it returns false.
bool CNetChatSession::PushInfo(bool bServer)
{
    DPN_PLAYER_INFO info{};
    info.dwSize = sizeof(info);
    info.dwInfoFlags = DPNINFO_NAME;
    std::u16string name = m_localName;
    info.pwszName = name.data();
    if (bServer)
        return m_pServer != nullptr &&
               SUCCEEDED(m_pServer->SetServerInfo(&info, nullptr, nullptr, DPNSETSERVERINFO_SYNC));
    return m_pClient != nullptr &&
           SUCCEEDED(m_pClient->SetClientInfo(&info, nullptr, nullptr, DPNSETCLIENTINFO_SYNC));
}

// Creates the client, gives it its name and starts the worker. The name must be set before
// Connect, as the server reads it when the player is created. An existing client is kept as it is,
// even if bInternet differs.
bool CNetChatSession::StartClient(bool bInternet)
{
    if (m_pClient != nullptr)
        return true;
    m_bInternet = bInternet;
    if (FAILED(DirectPlay8ClientCreate(&m_pClient)))
        return false;
    const DWORD flags = m_bInternet ? 0 : DPNINITIALIZE_HINT_LANSESSION;
    bool ok = SUCCEEDED(m_pClient->Initialize(&m_ClientContext, &ChatHandler, flags));
    // A lobby connection exists here if a DPL_MSGID_CONNECT message has left its handle. The
    // result of the registration does not decide whether the start succeeds.
    if (ok && m_hLobbyConnection != 0 && m_pLobby != nullptr)
        m_pClient->RegisterLobby(m_hLobbyConnection, m_pLobby, DPNLOBBY_REGISTER);
    ok = ok && PushInfo(false) && StartWorker();
    if (!ok)
    {
        m_pClient->Close(0);
        ReleaseObject(m_pClient);
    }
    return ok;
}

// Prepares the server object without opening a session. Unlike StartClient it does not start the
// worker; Host does that once the session is open.
bool CNetChatSession::StartServer(bool bInternet)
{
    if (m_pServer != nullptr)
        return true;
    m_bInternet = bInternet;
    if (FAILED(DirectPlay8ServerCreate(&m_pServer)))
        return false;
    const DWORD flags = m_bInternet ? 0 : DPNINITIALIZE_HINT_LANSESSION;
    bool ok = SUCCEEDED(m_pServer->Initialize(&m_ServerContext, &ChatHandler, flags));
    if (ok && m_hLobbyConnection != 0 && m_pLobby != nullptr)
        m_pServer->RegisterLobby(m_hLobbyConnection, m_pLobby, DPNLOBBY_REGISTER);
    ok = ok && PushInfo(true);
    if (!ok)
    {
        m_pServer->Close(0);
        ReleaseObject(m_pServer);
    }
    return ok;
}

// Opens a session on this machine, starting the server object first if needed. A failure after
// that point goes through CloseServer, so no half-open server remains.
bool CNetChatSession::Host(const std::u16string& gameName, uint32_t uMaxPlayers, const std::u16string& password)
{
    if (!StartServer(m_bInternet))
        return false;
    // A search of the client's own would find this server as a stranger.
    if (m_pClient != nullptr && m_hEnum != 0)
    {
        m_pClient->CancelAsyncOperation(m_hEnum, 0);
        m_hEnum = 0;
    }
    m_bExpiring = false;
    IDirectPlay8Address* pDevice = NewAddress(m_DeviceHostName, m_uPort);
    if (pDevice == nullptr)
    {
        CloseServer();
        return false;
    }
    // The description takes non-const pointers, so the name and the password are copied into local
    // strings that live through the Host call.
    std::u16string name = gameName;
    std::u16string pass = password;
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    // With DPNSESSION_NODPNSVR the session is not offered through DirectPlay's shared enumeration
    // port, so a search has to ask the session's own port.
    desc.dwFlags = DPNSESSION_CLIENT_SERVER | DPNSESSION_NODPNSVR;
    desc.guidApplication = kChatApplication;
    desc.dwMaxPlayers = uMaxPlayers;
    desc.pwszSessionName = name.data();
    if (!pass.empty())
    {
        desc.dwFlags |= DPNSESSION_REQUIREPASSWORD;
        desc.pwszPassword = pass.data();
    }
    // The context marks the player that DirectPlay creates for the server itself.
    // OnServerCreatePlayer compares against it to tell that player from a client.
    const HRESULT hr = m_pServer->Host(&desc, &pDevice, 1, nullptr, nullptr, kServerPlayerContext, 0);
    pDevice->Release();
    if (FAILED(hr))
    {
        CloseServer();
        return false;
    }
    m_hostedName = gameName;
    m_uMaxPlayers = uMaxPlayers;
    m_password = password;
    if (!StartWorker())
    {
        CloseServer();
        return false;
    }
    // The new group's id comes back through DPN_MSGID_CREATE_GROUP, where HandleMessage keeps it
    // in m_uGroupId for sends to SEND_GROUP.
    DPN_PLAYER_INFO group{};
    group.dwSize = sizeof(group);
    m_pServer->CreateGroup(&group, nullptr, nullptr, nullptr, DPNCREATEGROUP_SYNC);
    return true;
}

// Reads the port from the first local address. The result is 0 when there is no server, the query
// fails or the address has no port.
uint32_t CNetChatSession::GetServerPort() const
{
    if (m_pServer == nullptr)
        return 0;
    IDirectPlay8Address* addresses[8] = {};
    DWORD count = 8;
    DWORD port = 0;
    if (SUCCEEDED(m_pServer->GetLocalHostAddresses(addresses, &count, 0)))
        for (DWORD i = 0; i < count && i < 8; ++i)
        {
            if (i == 0)
                ComponentDword(addresses[i], DPNA_KEY_PORT, port);
            // Each address returned carries a reference for the caller, so all of them are
            // released and not just the one that was read.
            addresses[i]->Release();
        }
    return port;
}

// Starts a search that runs until it is cancelled; found servers arrive through OnEnumResponse on
// DirectPlay's threads. An empty hostAddress leaves the host name out of the target address.
bool CNetChatSession::EnumServers(const std::string& hostAddress)
{
    if (m_pClient == nullptr)
        return false;
    IDirectPlay8Address* pHost = NewAddress(hostAddress, m_uPort);
    // The local side gets no fixed port, so the search does not claim m_uPort, which a server on
    // this machine may be using.
    IDirectPlay8Address* pDevice = NewAddress(m_DeviceHostName, 0);
    HRESULT hr = DPNERR_GENERIC;
    if (pHost != nullptr && pDevice != nullptr)
    {
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = kDpnApplicationDescSize;
        desc.guidApplication = kChatApplication;
        DPNHANDLE handle = 0;
        // Both the number of queries and the time to wait for replies are unlimited. The handle is
        // kept because Host, Connect and CloseClient must be able to end the search.
        hr = m_pClient->EnumHosts(&desc, pHost, pDevice, nullptr, 0, INFINITE, 0, INFINITE, nullptr, &handle, 0);
        if (SUCCEEDED(hr))
            m_hEnum = handle;
    }
    ReleaseObject(pHost);
    ReleaseObject(pDevice);
    if (FAILED(hr))
        return false;
    // The worker may be asleep with no timeout, so the flag and the timeout are set first and the
    // event then makes it read them. Without the wake-up, expiry would not begin until some other
    // event came.
    m_bExpiring = true;
    m_uWorkerTimeoutMs = kEnumWakeMs;
    m_Wake.Set();
    return true;
}

// Joins a server from the list, or this process's own server when uServerId is 0. The call blocks
// until DirectPlay has accepted or refused the connection.
bool CNetChatSession::Connect(uint32_t uServerId, const std::u16string& password)
{
    if (m_pClient == nullptr)
        return false;
    IDirectPlay8Address* pHost = nullptr;
    IDirectPlay8Address* pDevice = nullptr;
    if (uServerId == 0)
    {
        if (m_pServer == nullptr)
            return false;
        IDirectPlay8Address* addresses[8] = {};
        DWORD count = 8;
        if (FAILED(m_pServer->GetLocalHostAddresses(addresses, &count, 0)) || count == 0)
            return false;
        // The first address is kept and its reference passes to pHost. The others are released
        // here, since nothing below refers to them.
        pHost = addresses[0];
        for (DWORD i = 1; i < count && i < 8; ++i)
            addresses[i]->Release();
        pDevice = NewAddress(m_DeviceHostName, 0);
    }
    else
    {
        // The addresses are duplicated under the lock, because the worker may erase the entry, and
        // release its addresses, as soon as the lock is free.
        std::lock_guard<std::mutex> lock(m_ServersLock);
        for (const auto& pServer : m_Servers)
            if (pServer->m_id == uServerId)
            {
                pServer->m_pHostAddress->Duplicate(&pHost);
                if (pServer->m_pDeviceAddress != nullptr)
                    pServer->m_pDeviceAddress->Duplicate(&pDevice);
            }
    }
    if (pDevice == nullptr)
        pDevice = NewAddress(m_DeviceHostName, 0);
    if (pHost == nullptr || pDevice == nullptr)
    {
        ReleaseObject(pHost);
        ReleaseObject(pDevice);
        return false;
    }
    // The search is ended before connecting, and its handle is cleared so that it is not cancelled
    // a second time.
    if (m_hEnum != 0)
    {
        m_pClient->CancelAsyncOperation(m_hEnum, 0);
        m_hEnum = 0;
    }
    std::u16string pass = password;
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    desc.guidApplication = kChatApplication;
    if (!pass.empty())
        desc.pwszPassword = pass.data();
    const HRESULT hr =
        m_pClient->Connect(&desc, pHost, pDevice, nullptr, nullptr, nullptr, 0, nullptr, nullptr, DPNCONNECT_SYNC);
    ReleaseObject(pHost);
    ReleaseObject(pDevice);
    if (FAILED(hr))
        return false;
    // With no search running, no replies refresh the entries. Expiry stops too, or the whole list
    // would empty after kExpiryMs.
    m_bExpiring = false;
    m_bConnected = true;
    m_bRefuseEnum = false;
    m_bRefuseConnect = false;
    m_uDisconnectReason = DISCONNECT_NONE;
    // A synchronous guaranteed send: Connect returns after the host's handler has processed the
    // hello, or after kSendTimeoutMs at the latest.
    Send(false, SEND_SERVER, EncodeNetChatHello(), SEND_GUARANTEED | SEND_SYNCHRONOUS);
    return true;
}

// Every packet goes out through here. Returns the send's id, or 0 if it could not be started. An
// id means that the send was accepted; its outcome reaches OnSendComplete, also when a synchronous
// wait runs out of time.
uint32_t CNetChatSession::Send(bool bFromServer, uint32_t uTarget, std::vector<uint8_t> packet, uint32_t uOptions)
{
    if (bFromServer ? m_pServer == nullptr : m_pClient == nullptr)
        return 0;
    // The transport reads the bytes after the call returns: the record owns them until the completion.
    auto pRecord = std::make_shared<SSendRecord>();
    pRecord->uTarget = uTarget;
    pRecord->data = std::move(packet);
    {
        // The record is stored before the transport call because the completion can arrive on
        // another thread before that call returns, and OnSendComplete finds the record by this id.
        std::lock_guard<std::mutex> lock(m_SendsLock);
        pRecord->uId = m_uNextSendId++;
        // Zero is the failure result, so the counter skips it: after 0xFFFFFFFF the next id is 1.
        if (m_uNextSendId == 0)
            m_uNextSendId = 1;
        m_Sends[pRecord->uId] = pRecord;
    }
    DPN_BUFFER_DESC buffer{static_cast<DWORD>(pRecord->data.size()), pRecord->data.data()};
    // The context carries the id and not a pointer, so a completion for a record that is already
    // gone finds nothing instead of touching freed memory.
    void* pContext = reinterpret_cast<void*>(static_cast<uintptr_t>(pRecord->uId));
    DPNHANDLE handle = 0;
    const DWORD flags = SendFlags(uOptions);
    HRESULT hr = DPNERR_GENERIC;
    if (!bFromServer)
        hr = m_pClient->Send(&buffer, 1, kSendTimeoutMs, pContext, &handle, flags);
    else
    {
        DPNID to = uTarget;
        if (uTarget == SEND_ALL)
            to = DPNID_ALL_PLAYERS_GROUP;
        else if (uTarget == SEND_GROUP)
            to = m_uGroupId;
        hr = m_pServer->SendTo(to, &buffer, 1, kSendTimeoutMs, pContext, &handle, flags);
    }
    // A send that did not start needs no completion to free its bytes, so the record is removed
    // here.
    if (FAILED(hr))
    {
        std::lock_guard<std::mutex> lock(m_SendsLock);
        m_Sends.erase(pRecord->uId);
        return 0;
    }
    // The local shared pointer keeps the record and its event alive even though OnSendComplete
    // erases it from m_Sends before signalling. The wait is bounded by kSendTimeoutMs.
    if ((uOptions & SEND_SYNCHRONOUS) != 0 && !pRecord->bFinished)
        WaitForSingleEvent(pRecord->done, kSendTimeoutMs);
    return pRecord->uId;
}

uint32_t CNetChatSession::SendToServer(const void* pData, uint32_t uLength, uint32_t uOptions)
{
    return Send(false, SEND_SERVER, EncodeNetChatLine(pData, uLength), uOptions);
}

// The route depends on the connection: a connected client takes the first path even if this
// process also hosts, and its line then passes through the server's relay in OnReceive.
uint32_t CNetChatSession::SendToPlayer(uint32_t uPlayer, const void* pData, uint32_t uLength, uint32_t uOptions)
{
    // A client's private line goes through the server; the server speaks to its clients directly.
    if (m_pClient != nullptr && m_bConnected)
        return Send(false, SEND_SERVER, EncodeNetChatPrivate(uPlayer, pData, uLength), uOptions);
    // Send gives SEND_GROUP a meaning of its own, so values up to it are refused as player ids.
    if (uPlayer <= SEND_GROUP)
        return 0;
    return Send(true, uPlayer, EncodeNetChatLine(pData, uLength), uOptions);
}

uint32_t CNetChatSession::SendToAll(const void* pData, uint32_t uLength, uint32_t uOptions)
{
    return Send(true, SEND_ALL, EncodeNetChatLine(pData, uLength), uOptions);
}

// The list is not changed here. DirectPlay reports the departure as DPN_MSGID_DESTROY_PLAYER, and
// OnServerDestroyPlayer removes the player and tells the others.
bool CNetChatSession::Kick(uint32_t uPlayer)
{
    return m_pServer != nullptr && SUCCEEDED(m_pServer->DestroyClient(uPlayer, nullptr, 0, 0));
}

bool CNetChatSession::GetServerInfo(uint32_t uId, SInfoServidor& out) const
{
    std::lock_guard<std::mutex> lock(m_ServersLock);
    for (const auto& pServer : m_Servers)
        if (pServer->m_id == uId)
        {
            out.m_id = pServer->m_id;
            out.m_playerName = WideToAnsi(pServer->m_hostPlayerName);
            out.m_gameName = WideToAnsi(pServer->m_gameName);
            // The host's own player is not counted.
            out.m_numPlayers = pServer->m_currentPlayers > 0 ? pServer->m_currentPlayers - 1 : 0;
            out.m_maxPlayers = pServer->m_maxPlayers;
            out.m_bRequiresPassword = pServer->m_bRequiresPassword;
            out.m_dwPing = pServer->m_latencyMs;
            return true;
        }
    return false;
}

std::vector<uint32_t> CNetChatSession::GetServerIds() const
{
    std::lock_guard<std::mutex> lock(m_ServersLock);
    std::vector<uint32_t> ids;
    for (const auto& pServer : m_Servers)
        ids.push_back(pServer->m_id);
    return ids;
}

// While a server object exists its list answers, otherwise the client's. The player is copied out
// under the lock, so the result stays valid when the list changes.
bool CNetChatSession::GetPlayer(uint32_t uId, SNetChatPlayer& out) const
{
    const bool bServer = m_pServer != nullptr;
    std::lock_guard<std::mutex> lock(bServer ? m_ServerPlayersLock : m_ClientPlayersLock);
    for (const SNetChatPlayer& player : bServer ? m_ServerPlayers : m_ClientPlayers)
        if (player.m_id == uId)
        {
            out = player;
            return true;
        }
    return false;
}

std::vector<uint32_t> CNetChatSession::GetPlayerIds() const
{
    const bool bServer = m_pServer != nullptr;
    std::lock_guard<std::mutex> lock(bServer ? m_ServerPlayersLock : m_ClientPlayersLock);
    std::vector<uint32_t> ids;
    for (const SNetChatPlayer& player : bServer ? m_ServerPlayers : m_ClientPlayers)
        ids.push_back(player.m_id);
    return ids;
}

// Gives "host:port", with a question mark for a part the address does not have: an unknown host on
// port 5000 reads "?:5000". Without a server or an address for that client the text is
// "Desconocida".
std::string CNetChatSession::GetPlayerAddressText(uint32_t uId) const
{
    IDirectPlay8Address* pAddress = nullptr;
    if (m_pServer == nullptr || FAILED(m_pServer->GetClientAddress(uId, &pAddress, 0)) || pAddress == nullptr)
        return "Desconocida";
    std::string host;
    std::string text = ComponentHost(pAddress, host) ? host : "?";
    DWORD port = 0;
    text += ComponentDword(pAddress, DPNA_KEY_PORT, port) ? ":" + std::to_string(port) : ":?";
    pAddress->Release();
    return text;
}

// The name is kept even when neither object exists yet; StartClient and StartServer hand it over
// later.
void CNetChatSession::SetName(const std::u16string& name)
{
    m_localName = name.substr(0, kNetChatMaxNameUnits);
    PushInfo(false);
    PushInfo(true);
}

// Takes the oldest line that no observer consumed, or returns false at once when there is none.
// The lock covers just the removal from the queue, so OnReceive can go on adding while the bytes
// are copied.
bool CNetChatSession::PopServerData(SNetChatData& out)
{
    SQueued entry;
    {
        std::lock_guard<std::mutex> lock(m_ServerQueueLock);
        if (m_ServerQueue.empty())
            return false;
        entry = m_ServerQueue.front();
        m_ServerQueue.pop_front();
    }
    out.m_uSender = entry.uSender;
    // The entry points into DirectPlay's receive buffer. The copy has to come before ReturnBuffer,
    // after which those bytes belong to DirectPlay again.
    out.m_Data.assign(entry.pData, entry.pData + entry.uLength);
    if (m_pServer != nullptr)
        m_pServer->ReturnBuffer(entry.hBuffer, 0);
    return true;
}

bool CNetChatSession::PopClientData(SNetChatData& out)
{
    SQueued entry;
    {
        std::lock_guard<std::mutex> lock(m_ClientQueueLock);
        if (m_ClientQueue.empty())
            return false;
        entry = m_ClientQueue.front();
        m_ClientQueue.pop_front();
    }
    out.m_uSender = entry.uSender;
    out.m_Data.assign(entry.pData, entry.pData + entry.uLength);
    if (m_pClient != nullptr)
        m_pClient->ReturnBuffer(entry.hBuffer, 0);
    return true;
}

// Gives the waiting receive buffers back and empties the queue. It must run while the object still
// exists, which is why CloseClient and CloseServer call it before Close and ReleaseObject.
void CNetChatSession::ReturnQueued(bool bServer)
{
    std::lock_guard<std::mutex> lock(bServer ? m_ServerQueueLock : m_ClientQueueLock);
    std::deque<SQueued>& queue = bServer ? m_ServerQueue : m_ClientQueue;
    for (const SQueued& entry : queue)
    {
        if (bServer && m_pServer != nullptr)
            m_pServer->ReturnBuffer(entry.hBuffer, 0);
        else if (!bServer && m_pClient != nullptr)
            m_pClient->ReturnBuffer(entry.hBuffer, 0);
    }
    queue.clear();
}

// Order matters: operations are cancelled, queued buffers returned, then the object closed and
// released. The player and server lists are emptied even if there was no client.
void CNetChatSession::CloseClient()
{
    if (m_pClient != nullptr)
    {
        m_pClient->CancelAsyncOperation(0, DPNCANCEL_ALL_OPERATIONS);
        m_hEnum = 0;
        ReturnQueued(false);
        m_pClient->Close(0);
        ReleaseObject(m_pClient);
    }
    {
        std::lock_guard<std::mutex> lock(m_ClientPlayersLock);
        m_ClientPlayers.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_ServersLock);
        m_Servers.clear();
    }
    m_bExpiring = false;
    // The reason becomes DISCONNECT_LOST if the session was still marked connected. When
    // DPN_MSGID_TERMINATE_SESSION came first it has cleared the flag, and the reason it stored is
    // kept.
    if (m_bConnected.exchange(false))
        m_uDisconnectReason = DISCONNECT_LOST;
    m_uLocalPlayerId = 0;
    // Client and server share the worker, so it stops when the second of the two closes.
    if (m_pServer == nullptr)
        StopWorker();
}

void CNetChatSession::CloseServer()
{
    if (m_pServer != nullptr)
    {
        m_pServer->CancelAsyncOperation(0, DPNCANCEL_ALL_OPERATIONS);
        ReturnQueued(true);
        m_pServer->Close(0);
        ReleaseObject(m_pServer);
    }
    {
        std::lock_guard<std::mutex> lock(m_ServerPlayersLock);
        m_ServerPlayers.clear();
    }
    m_uGroupId = 0;
    m_uServerPlayerId = 0;
    if (m_pClient == nullptr)
        StopWorker();
}

void CNetChatSession::Close()
{
    CloseClient();
    CloseServer();
    // The send records go last. They own bytes that DirectPlay may still be reading, and closing
    // both objects ends those sends.
    std::lock_guard<std::mutex> lock(m_SendsLock);
    m_Sends.clear();
}

// Does nothing if the thread already runs. Otherwise the flag and the event left by an earlier
// StopWorker are cleared first, or the new thread would end at once.
bool CNetChatSession::StartWorker()
{
    if (m_Worker.IsRunning())
        return true;
    m_bQuit = false;
    m_QuitEvent.Reset();
    return m_Worker.Start([this] { WorkerLoop(); });
}

// Must not be called on the worker thread, since Join would wait for itself. An observer called by
// the worker therefore must not close the last open object from its callback.
void CNetChatSession::StopWorker()
{
    if (!m_Worker.IsRunning())
        return;
    // The worker is never cut off: it sees the flag at its next wake-up and the close waits for it.
    m_bQuit = true;
    m_QuitEvent.Set();
    m_Worker.Join();
    m_uWorkerTimeoutMs = 0;
}

// Sleeps until data is queued, a wake-up comes or the timeout passes. A signal on m_Wake has no
// branch of its own: it just makes the loop read m_uWorkerTimeoutMs again, where 0 means to wait
// without limit.
void CNetChatSession::WorkerLoop()
{
    while (!m_bQuit)
    {
        // Quit first: a steady flow of data cannot hide it.
        CEvent* events[] = {&m_QuitEvent, &m_DataQueued, &m_Wake};
        const uint32_t uTimeout = m_uWorkerTimeoutMs != 0 ? m_uWorkerTimeoutMs.load() : INFINITE;
        const uint32_t uResult = WaitForEvents(events, 3, uTimeout);
        if (m_bQuit || uResult == WAIT_OBJECT_0)
            break;
        if (uResult == WAIT_OBJECT_0 + 1)
            DeliverQueued();
        else if (uResult == WAIT_TIMEOUT && m_bExpiring)
            ExpireServers();
    }
}

// Drops servers that have not answered for kExpiryMs. Their ids are collected and reported after
// m_ServersLock is released, so an observer may call GetServerIds or GetServerInfo; the expired
// entry is already gone by then.
void CNetChatSession::ExpireServers()
{
    std::vector<uint32_t> expired;
    {
        std::lock_guard<std::mutex> lock(m_ServersLock);
        const uint32_t uNow = TimeGetTime();
        std::erase_if(m_Servers,
                      [&](const std::unique_ptr<SNetChatServer>& pServer)
                      {
                          // The unsigned difference stays right when the clock wraps: a reply at
                          // 0xFFFFFFF0 and a time of 0x10 give 0x20, or 32 ms.
                          if (uNow - pServer->m_lastResponseMs < kExpiryMs)
                              return false;
                          expired.push_back(pServer->m_id);
                          return true;
                      });
    }
    for (const uint32_t uId : expired)
        ForObservers([&](INetChatObserver& o) { o.OnServerExpired(uId); return false; });
}

// Offers the waiting lines to the observers again, the server's queue first. A line nobody takes
// stays in its queue for a later pass or for PopServerData and PopClientData.
void CNetChatSession::DeliverQueued()
{
    for (const bool bServer : {true, false})
    {
        std::mutex& queueLock = bServer ? m_ServerQueueLock : m_ClientQueueLock;
        std::deque<SQueued>& queue = bServer ? m_ServerQueue : m_ClientQueue;
        std::unique_lock<std::timed_mutex> observers(m_ObserversLock, std::chrono::milliseconds(kObserverWaitMs));
        if (!observers.owns_lock())
            return;
        // The queue stays locked while OnQueuedData runs, so an observer must not pop from the
        // same queue inside that callback. The order is observers first, then queue; other code
        // that needs both locks must keep it.
        std::lock_guard<std::mutex> lock(queueLock);
        // The predicate runs once per entry, from oldest to newest, so each consumed buffer is
        // returned once. Asking stops at the first observer that takes the line, unlike in
        // ForObservers.
        std::erase_if(queue,
                      [&](const SQueued& entry)
                      {
                          bool bConsumed = false;
                          for (INetChatObserver* pObserver : m_Observers)
                              if (!bConsumed)
                                  bConsumed = pObserver->OnQueuedData(bServer, entry.uSender, entry.pData,
                                                                      entry.uLength);
                          if (bConsumed)
                          {
                              if (bServer && m_pServer != nullptr)
                                  m_pServer->ReturnBuffer(entry.hBuffer, 0);
                              else if (!bServer && m_pClient != nullptr)
                                  m_pClient->ReturnBuffer(entry.hBuffer, 0);
                          }
                          return bConsumed;
                      });
    }
}

// Sorts DirectPlay's messages for both objects. The return value matters for some: it refuses an
// enumeration or a connection, or keeps a receive buffer. The rest return DPN_OK.
int32_t CNetChatSession::HandleMessage(bool bServer, uint32_t uType, void* pMessage)
{
    if (pMessage == nullptr)
        return DPN_OK;
    switch (uType)
    {
    case DPL_MSGID_CONNECT:
    {
        const auto* pConnect = static_cast<const DPL_MESSAGE_CONNECT*>(pMessage);
        if (pConnect->pdplConnectionSettings != nullptr)
        {
            m_bLobbyHost = (pConnect->pdplConnectionSettings->dwFlags & DPLCONNECTSETTINGS_HOST) != 0;
            m_hLobbyConnection = pConnect->hConnectId;
        }
        break;
    }
    case DPN_MSGID_CONNECT_COMPLETE:
    {
        const auto* pDone = static_cast<const DPNMSG_CONNECT_COMPLETE*>(pMessage);
        if (bServer || FAILED(pDone->hResultCode))
            break;
        // This id goes into the replies built by OnEnumQuery, which carry no player data until the
        // host's own client has connected. If this process hosts, the same id also replaces the
        // one OnServerCreatePlayer stored as the server's player.
        m_uLocalPlayerId = pDone->dpnidLocal;
        if (m_pServer != nullptr)
            m_uServerPlayerId = pDone->dpnidLocal;
        std::lock_guard<std::mutex> lock(m_ClientPlayersLock);
        m_ClientPlayers.push_back({pDone->dpnidLocal, false, m_localName});
        break;
    }
    case DPN_MSGID_CREATE_GROUP:
        if (bServer)
            m_uGroupId = static_cast<const DPNMSG_CREATE_GROUP*>(pMessage)->dpnidGroup;
        break;
    case DPN_MSGID_CREATE_PLAYER:
        if (bServer)
            OnServerCreatePlayer(*static_cast<const DPNMSG_CREATE_PLAYER*>(pMessage));
        break;
    case DPN_MSGID_DESTROY_PLAYER:
        if (bServer)
            OnServerDestroyPlayer(static_cast<const DPNMSG_DESTROY_PLAYER*>(pMessage)->dpnidPlayer);
        break;
    case DPN_MSGID_ENUM_HOSTS_QUERY:
        if (bServer)
            return OnEnumQuery(*static_cast<DPNMSG_ENUM_HOSTS_QUERY*>(pMessage));
        break;
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
        if (!bServer)
            OnEnumResponse(*static_cast<const DPNMSG_ENUM_HOSTS_RESPONSE*>(pMessage));
        break;
    case DPN_MSGID_INDICATE_CONNECT:
        if (bServer && m_bRefuseConnect)
            return DPNERR_HOSTREJECTEDCONNECTION;
        break;
    case DPN_MSGID_RECEIVE:
        return OnReceive(bServer, *static_cast<const DPNMSG_RECEIVE*>(pMessage));
    case DPN_MSGID_RETURN_BUFFER:
    {
        const auto* pBack = static_cast<const DPNMSG_RETURN_BUFFER*>(pMessage);
        // DirectPlay has finished with an enumeration reply. Its address is the key in
        // m_EnumReplies, and erasing the entry frees the bytes.
        std::lock_guard<std::mutex> lock(m_EnumRepliesLock);
        m_EnumReplies.erase(pBack->pvBuffer);
        break;
    }
    case DPN_MSGID_SEND_COMPLETE:
        OnSendComplete(*static_cast<const DPNMSG_SEND_COMPLETE*>(pMessage));
        break;
    case DPN_MSGID_TERMINATE_SESSION:
    {
        if (bServer)
            break;
        const HRESULT hr = static_cast<const DPNMSG_TERMINATE_SESSION*>(pMessage)->hResultCode;
        // The connected flag is cleared here so that a later CloseClient does not replace the
        // reason with DISCONNECT_LOST.
        m_bConnected = false;
        m_bRefuseEnum = false;
        m_bRefuseConnect = false;
        const uint32_t uReason = hr == DPNERR_HOSTTERMINATEDSESSION ? DISCONNECT_HOST_ENDED
                                 : hr == DPNERR_CONNECTIONLOST      ? DISCONNECT_LOST
                                                                    : DISCONNECT_NONE;
        m_uDisconnectReason = uReason;
        ForObservers([&](INetChatObserver& o) { o.OnConnectionEnded(uReason); return false; });
        break;
    }
    default:
        break;
    }
    return DPN_OK;
}

// Adds the player to the server's list and introduces clients to each other: the newcomer hears of
// those already present and each of them hears of the newcomer. The server's own player is listed
// but not announced.
void CNetChatSession::OnServerCreatePlayer(const DPNMSG_CREATE_PLAYER& msg)
{
    const bool bIsServer = msg.pvPlayerContext == kServerPlayerContext;
    std::vector<uint64_t> block;
    std::u16string name;
    if (m_pServer != nullptr && FillBuffer(block,
                                           [&](void* p, DWORD& n)
                                           {
                                               return m_pServer->GetClientInfo(
                                                   msg.dpnidPlayer, static_cast<DPN_PLAYER_INFO*>(p), &n, 0);
                                           }))
        name = NameOfInfo(block);
    // The name falls back in steps: what the client registered, the local name for the server's
    // own player, then a fixed text, so a listed player has a name that is not empty.
    if (name.empty() && bIsServer)
        name = m_localName;
    if (name.empty())
        name = u"<SERVIDOR>";
    std::vector<SNetChatPlayer> others;
    {
        std::lock_guard<std::mutex> lock(m_ServerPlayersLock);
        m_ServerPlayers.push_back({msg.dpnidPlayer, bIsServer, name});
        if (bIsServer)
        {
            m_uServerPlayerId = msg.dpnidPlayer;
            return;
        }
        // Two entries are the server's player and the newcomer, so nobody is left to tell. With
        // the server, A and a new B there are three: B is told of A, and A of B.
        if (m_ServerPlayers.size() <= 2)
            return;
        for (const SNetChatPlayer& player : m_ServerPlayers)
            if (!player.m_bIsServer && player.m_id != msg.dpnidPlayer)
                others.push_back(player);
    }
    // The sends work from copies after the lock is released, because DirectPlay's threads may need
    // m_ServerPlayersLock while a send is in progress. The flag is 0, as neither side of the
    // introduction is the server's player.
    for (const SNetChatPlayer& other : others)
        Send(true, msg.dpnidPlayer, EncodeNetChatJoined(other.m_id, 0, other.m_name), SEND_GUARANTEED);
    for (const SNetChatPlayer& other : others)
        Send(true, other.m_id, EncodeNetChatJoined(msg.dpnidPlayer, 0, name), SEND_GUARANTEED);
}

// The remaining clients are collected and the player removed under one lock, then the left packets
// go out without it. The server's own player gets none.
void CNetChatSession::OnServerDestroyPlayer(uint32_t uId)
{
    std::vector<uint32_t> others;
    {
        std::lock_guard<std::mutex> lock(m_ServerPlayersLock);
        for (const SNetChatPlayer& player : m_ServerPlayers)
            if (!player.m_bIsServer && player.m_id != uId)
                others.push_back(player.m_id);
        std::erase_if(m_ServerPlayers, [&](const SNetChatPlayer& p) { return p.m_id == uId; });
    }
    for (const uint32_t uOther : others)
        Send(true, uOther, EncodeNetChatLeft(uId), SEND_GUARANTEED);
}

// Answers a search with the host's player id and name. While m_bRefuseEnum is set the query is
// rejected; without a connected local client, or with too little room, the reply goes out with no
// extra data.
int32_t CNetChatSession::OnEnumQuery(DPNMSG_ENUM_HOSTS_QUERY& msg)
{
    if (m_bRefuseEnum)
        return DPNERR_GENERIC;
    const uint32_t uClient = m_uLocalPlayerId;
    if (uClient == 0 || msg.dwMaxResponseDataSize < kNetChatEnumReplyBytes)
        return DPN_OK;
    // DirectPlay reads the reply after this handler returns, so it lives on the heap until
    // DPN_MSGID_RETURN_BUFFER. Its 32 bytes hold the id in 4 and 14 name units in 28, which is 13
    // characters and the zero.
    auto pReply = std::make_unique<uint8_t[]>(kNetChatEnumReplyBytes);
    uint8_t bytes[kNetChatEnumReplyBytes];
    EncodeNetChatEnumReply(uClient, m_localName, bytes);
    std::memcpy(pReply.get(), bytes, sizeof(bytes));
    msg.pvResponseData = pReply.get();
    msg.dwResponseDataSize = kNetChatEnumReplyBytes;
    std::lock_guard<std::mutex> lock(m_EnumRepliesLock);
    // std::move is a cast and leaves pReply intact until the assignment itself, so get() still
    // yields the address used as the key.
    m_EnumReplies[pReply.get()] = std::move(pReply);
    return DPN_OK;
}

// Keeps one entry per running session and refreshes it at each reply. The time stored here is what
// ExpireServers measures against.
void CNetChatSession::OnEnumResponse(const DPNMSG_ENUM_HOSTS_RESPONSE& msg)
{
    const DPN_APPLICATION_DESC* pDesc = msg.pApplicationDescription;
    if (pDesc == nullptr || msg.pAddressSender == nullptr)
        return;
    bool bNew = true;
    uint32_t uId = 0;
    std::u16string gameName;
    {
        std::lock_guard<std::mutex> lock(m_ServersLock);
        // Servers are matched by instance id and not by address, so a session that answers over
        // two routes is one entry. Later replies update the player count, latency and time; the
        // names stay those of the first reply.
        for (const auto& pKnown : m_Servers)
            if (std::memcmp(&pKnown->m_instance, &pDesc->guidInstance, sizeof(GUID)) == 0)
            {
                pKnown->m_currentPlayers = pDesc->dwCurrentPlayers;
                pKnown->m_latencyMs = msg.dwRoundTripLatencyMS;
                pKnown->m_lastResponseMs = TimeGetTime();
                bNew = false;
                uId = pKnown->m_id;
            }
        if (bNew)
        {
            auto pServer = std::make_unique<SNetChatServer>();
            // On failure the return destroys the half-built entry, so the list does not get a
            // server without a host address, which Connect uses without a null test.
            if (FAILED(msg.pAddressSender->Duplicate(&pServer->m_pHostAddress)) || pServer->m_pHostAddress == nullptr)
                return;
            if (msg.pAddressDevice != nullptr)
                msg.pAddressDevice->Duplicate(&pServer->m_pDeviceAddress);
            // Id 0 is skipped when the counter wraps, because Connect takes it to mean this
            // process's own server.
            pServer->m_id = m_uNextServerId++;
            if (m_uNextServerId == 0)
                m_uNextServerId = 1;
            if (pDesc->pwszSessionName != nullptr && pDesc->pwszSessionName[0] != 0)
                pServer->m_gameName = std::u16string(pDesc->pwszSessionName).substr(0, kNetChatMaxNameUnits);
            else
                pServer->m_gameName = u"Nonamed Game";
            DecodeNetChatEnumReply(msg.pvResponseData, msg.dwResponseDataSize, pServer->m_hostPlayerId,
                                   pServer->m_hostPlayerName);
            if (pServer->m_hostPlayerName.empty())
                pServer->m_hostPlayerName = u"Nonamed";
            pServer->m_instance = pDesc->guidInstance;
            pServer->m_bRequiresPassword = (pDesc->dwFlags & DPNSESSION_REQUIREPASSWORD) != 0;
            pServer->m_maxPlayers = pDesc->dwMaxPlayers;
            pServer->m_currentPlayers = pDesc->dwCurrentPlayers;
            pServer->m_latencyMs = msg.dwRoundTripLatencyMS;
            pServer->m_lastResponseMs = TimeGetTime();
            uId = pServer->m_id;
            gameName = pServer->m_gameName;
            m_Servers.push_back(std::move(pServer));
        }
    }
    // The observers are told after m_ServersLock is released, so they may query the server. The
    // game name was copied because the entry can expire in between.
    if (bNew)
        ForObservers([&](INetChatObserver& o) { o.OnServerFound(uId, gameName); return false; });
    else
        ForObservers([&](INetChatObserver& o) { o.OnServerUpdated(uId); return false; });
}

// Offers a line to the observers first and queues it if none takes it. Bytes that are no valid
// packet are dropped. DPN_OK gives the buffer back to DirectPlay at once, while DPNSUCCESS_PENDING
// keeps it until ReturnBuffer.
int32_t CNetChatSession::OnReceive(bool bServer, const DPNMSG_RECEIVE& msg)
{
    SNetChatPacketView packet;
    if (!DecodeNetChatPacket(msg.pReceiveData, msg.dwReceiveDataSize, packet))
        return DPN_OK;
    auto queue = [&](uint32_t uSender) -> int32_t
    {
        std::mutex& lockRef = bServer ? m_ServerQueueLock : m_ClientQueueLock;
        std::deque<SQueued>& q = bServer ? m_ServerQueue : m_ClientQueue;
        {
            std::lock_guard<std::mutex> lock(lockRef);
            // A flood is not kept without end: beyond the bound the line is dropped.
            if (q.size() >= kMaxQueued)
                return DPN_OK;
            // The entry stores a pointer into the receive buffer and no copy, so it is valid just
            // because the handler then returns DPNSUCCESS_PENDING. The buffer handle is kept for
            // the later ReturnBuffer.
            q.push_back({uSender, packet.pData, packet.uDataLength, msg.hBufferHandle});
        }
        m_DataQueued.Set();
        return DPNSUCCESS_PENDING;
    };
    if (bServer)
    {
        // The id in a private packet changes its meaning on the way: player 5 sends one naming
        // target 7, and the server sends 7 a packet naming sender 5. The server's observers are
        // not shown these lines.
        if (packet.uCode == NETCHAT_PRIVATE)
        {
            bool bKnown = false;
            {
                std::lock_guard<std::mutex> lock(m_ServerPlayersLock);
                for (const SNetChatPlayer& player : m_ServerPlayers)
                    bKnown = bKnown || (player.m_id == packet.uPlayer && !player.m_bIsServer);
            }
            // The sender is whom the transport names; the target must be a client of this session.
            if (bKnown)
                Send(true, packet.uPlayer, EncodeNetChatPrivate(msg.dpnidSender, packet.pData, packet.uDataLength),
                     SEND_GUARANTEED);
            return DPN_OK;
        }
        if (packet.uCode != NETCHAT_LINE)
            return DPN_OK;
        const uint32_t uSender = msg.dpnidSender;
        if (ForObservers([&](INetChatObserver& o) { return o.OnServerReceived(uSender, packet.pData, packet.uDataLength); }))
            return DPN_OK;
        return queue(uSender);
    }
    switch (packet.uCode)
    {
    case NETCHAT_LINE:
        if (ForObservers([&](INetChatObserver& o) { return o.OnClientReceivedFromServer(packet.pData, packet.uDataLength); }))
            return DPN_OK;
        // Lines from the server carry sender 0, while private lines below carry the id of the
        // player who wrote them.
        return queue(0);
    case NETCHAT_PRIVATE:
        if (ForObservers([&](INetChatObserver& o)
                         { return o.OnClientReceivedFromPlayer(packet.uPlayer, packet.pData, packet.uDataLength); }))
            return DPN_OK;
        return queue(packet.uPlayer);
    case NETCHAT_JOINED:
    {
        {
            std::lock_guard<std::mutex> lock(m_ClientPlayersLock);
            // An id that is already listed is ignored without telling the observers, so a repeated
            // packet does not produce a second entry.
            for (const SNetChatPlayer& player : m_ClientPlayers)
                if (player.m_id == packet.uPlayer)
                    return DPN_OK;
            m_ClientPlayers.push_back({packet.uPlayer, packet.uFlag != 0, packet.name});
        }
        // The player is already in the list and the lock is free, so OnPlayerJoined may look the
        // id up.
        const uint32_t uId = packet.uPlayer;
        ForObservers([&](INetChatObserver& o) { o.OnPlayerJoined(uId); return false; });
        return DPN_OK;
    }
    case NETCHAT_LEFT:
    {
        const uint32_t uId = packet.uPlayer;
        // The observers are told before the entry is erased, so OnPlayerLeft can still find the
        // player's name in the client's list. In the joined case the order is the reverse.
        ForObservers([&](INetChatObserver& o) { o.OnPlayerLeft(uId); return false; });
        std::lock_guard<std::mutex> lock(m_ClientPlayersLock);
        std::erase_if(m_ClientPlayers, [&](const SNetChatPlayer& p) { return p.m_id == uId; });
        return DPN_OK;
    }
    default:
        return DPN_OK;
    }
}

// Ends a send: takes its record out of m_Sends, stores the result, wakes a synchronous sender and
// tells the observers. An id without a record is ignored, as after Close has emptied the map.
void CNetChatSession::OnSendComplete(const DPNMSG_SEND_COMPLETE& msg)
{
    const auto uId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(msg.pvUserContext));
    std::shared_ptr<SSendRecord> pRecord;
    {
        std::lock_guard<std::mutex> lock(m_SendsLock);
        const auto found = m_Sends.find(uId);
        if (found == m_Sends.end())
            return;
        pRecord = found->second;
        m_Sends.erase(found);
    }
    const bool bOk = SUCCEEDED(msg.hResultCode);
    m_bLastSendOk = bOk;
    // The result is stored before the finished flag and the event, so a thread that sees either
    // one finds it in place. Signalling comes before the observers so that a waiting sender is not
    // held up by their callbacks.
    pRecord->bSucceeded = bOk;
    pRecord->bFinished = true;
    pRecord->done.Set();
    // Past the code and, for a private line, the target: what the caller gave.
    const size_t uSkip = pRecord->data.size() >= 8 && NetLoadU32(pRecord->data.data()) == NETCHAT_PRIVATE ? 8 : 4;
    const uint8_t* pData = pRecord->data.size() > uSkip ? pRecord->data.data() + uSkip : nullptr;
    const uint32_t uLength = pRecord->data.size() > uSkip ? static_cast<uint32_t>(pRecord->data.size() - uSkip) : 0;
    // pData points into the record, which pRecord keeps alive until this function returns. An
    // observer that needs the bytes longer has to copy them.
    ForObservers([&](INetChatObserver& o) { o.OnSendCompleted(pRecord->uTarget, bOk, pData, uLength); return false; });
}

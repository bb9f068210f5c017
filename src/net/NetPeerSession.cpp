// CNetPeer over the DirectPlay stand-in: hosting, enumerating and joining, players, sends, and the
// notifications that the stand-in delivers on its own threads.
#include "net/NetPeer.h"
#include "net/NetWire.h"

#include "platform/CodePage.h"
#include "platform/Log.h"
#include "platform/dplay/DPlay8.h"

#include <cstring>
#include <string>

using namespace platform;

namespace
{
/// Longest text put into a transport's host name component.
constexpr size_t kMaxHostNameUnits = 127;
/// Longest address text handed back.
constexpr size_t kMaxAddressChars = 255;

// Both the peer and the lobby object are initialised with this function and the CNetPeer as
// context, so the notifications of the two end up in the same switch in HandleTransportMessage.
HRESULT Handler(void* pContext, DWORD dwType, void* pMessage)
{
    return static_cast<CNetPeer*>(pContext)->HandleTransportMessage(dwType, pMessage);
}

// Takes the pointer by reference and nulls it, so a second release of the same variable does
// nothing and error paths need not track what was created.
template <class T> void ReleasePeerObject(T*& p)
{
    if (p != nullptr)
        p->Release();
    p = nullptr;
}

// The cut comes after the conversion, so maxUnits counts UTF-16 units and not the bytes of the
// ANSI text.
std::u16string Widen(const std::string& text, size_t maxUnits)
{
    return AnsiToWide(text).substr(0, maxUnits);
}

// An empty handle gives an empty string, whose data() still points at a terminator, so callers can
// pass it to the transport without a null check.
std::u16string WideOf(const StrHandle& text)
{
    return text ? StrHandleGetWString(text.Id()) : std::u16string();
}

/// The "hostname" component as ANSI text, and ":port" when asked; empty when a component is missing. Runs
/// on the transport's threads too, so it makes no interned text.
std::string AddressText(IDirectPlay8Address* pAddress, bool bWithPort)
{
    if (pAddress == nullptr)
        return {};
    char16_t host[kMaxAddressChars + 1] = {};
    // The size offered is one unit short of the array: 256 units take 512 bytes and 510 are
    // offered, which leaves room for the terminator.
    DWORD size = sizeof(host) - sizeof(char16_t);
    DWORD type = 0;
    if (FAILED(pAddress->GetComponentByName(DPNA_KEY_HOSTNAME, host, &size, &type)) ||
        type != DPNA_DATATYPE_STRING)
        return {};
    // The last unit is zeroed whatever the query wrote, so the view built below ends inside the
    // array.
    host[kMaxAddressChars] = 0;
    std::string text = WideToAnsi(std::u16string_view(host));
    if (bWithPort)
    {
        DWORD port = 0;
        // The size is both input and output of the query, so it has to be set again after the host
        // name's length was written into it.
        size = sizeof(port);
        if (FAILED(pAddress->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type)) ||
            type != DPNA_DATATYPE_DWORD)
            return {};
        text += ":" + std::to_string(port);
    }
    return text;
}

// Interns text, so it is left to the getters; the notification code keeps plain strings in its
// session entries instead.
StrHandle HandleOf(const std::string& text)
{
    return text.empty() ? StrHandle() : StrHandle(std::string_view(text));
}

StrHandle HandleOf(const std::u16string& text)
{
    return text.empty() ? StrHandle() : StrHandle(std::u16string_view(text));
}

// Gives 0 for a null address, for an address without a port and for a port of another type, so
// callers read 0 as "no port named".
DWORD PortOf(IDirectPlay8Address* pAddress)
{
    DWORD port = 0;
    DWORD size = sizeof(port);
    DWORD type = 0;
    return pAddress != nullptr &&
                   SUCCEEDED(pAddress->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type)) &&
                   type == DPNA_DATATYPE_DWORD
               ? port
               : 0;
}

/// Calls a transport query that fills a caller buffer until the buffer is big enough.
template <class F> bool FillBuffer(std::vector<uint64_t>& block, DWORD& size, F&& query)
{
    // The first query passes no buffer and a size of 0, which makes the transport report the size
    // it needs.
    size = 0;
    HRESULT hr = query(static_cast<void*>(nullptr), size);
    // The data can grow between two calls, for example when a player takes a longer name, so the
    // query is repeated with the new size. The limit of 8 keeps a size that never settles from
    // looping for ever.
    for (int i = 0; hr == DPNERR_BUFFERTOOSMALL && i < 8; ++i)
    {
        // Whole 64-bit words keep the structures read from the block aligned. The extra word
        // covers the remainder of the division: 100 bytes give 100 / 8 + 1 = 13 words, or 104
        // bytes.
        block.assign(size / sizeof(uint64_t) + 1, 0);
        hr = query(static_cast<void*>(block.data()), size);
    }
    return SUCCEEDED(hr);
}
} // namespace

// The transport's state behind CNetPeer. The game thread and the transport's threads both use it:
// the session list is shared under sessionLock and the lobby handle is atomic. It owns one
// reference to each interface pointer and to each session's address.
struct CNetPeer::STransport
{
    struct SSession
    {
        DPN_APPLICATION_DESC desc{}; ///< the strings are not kept: only the instance and figures are used
        // An owned reference made by Duplicate and given back in the destructor.
        IDirectPlay8Address* pHostAddress = nullptr;
        // Index into the adapters list of the search that found the session; Connect uses it to
        // join through the same adapter.
        uint32_t uAdapter = 0;
        std::u16string name;
        std::string hostName; ///< without port
        uint32_t uMaxPlayers = 0;
        uint32_t uCurrentPlayers = 0;

        SSession() = default;
        // A copy would hold the same address pointer without a reference of its own, and both
        // destructors would release it.
        SSession(const SSession&) = delete;
        SSession& operator=(const SSession&) = delete;
        ~SSession() { ReleasePeerObject(pHostAddress); }
    };

    IDirectPlay8Peer* pPeer = nullptr;
    IDirectPlay8LobbiedApplication* pLobby = nullptr;
    GUID appGuid{};
    uint32_t uPort = 0;
    bool bInitialised = false;
    // Kept apart from bInitialised because closing a session clears this flag alone. The objects
    // stay, and EnsurePeerInitialised initialises the peer again before the next session.
    bool bPeerInitialised = false;
    // Atomic because a DPL_MSGID_CONNECT notification stores it on a transport thread while the
    // game thread may read it.
    std::atomic<DPNHANDLE> lobbyConnection{0};
    std::vector<GUID> adapters;
    mutable std::mutex sessionLock;
    std::vector<std::unique_ptr<SSession>> sessions;

    // Gives back the references and does not close anything. The peer's destructor and Shutdown
    // call Close before this runs.
    ~STransport()
    {
        ReleasePeerObject(pLobby);
        ReleasePeerObject(pPeer);
    }

    // Destroying the entries releases their host addresses. The lock is not recursive, so a caller
    // must not hold sessionLock already.
    void ClearSessions()
    {
        std::lock_guard<std::mutex> lock(sessionLock);
        sessions.clear();
    }

    bool RefreshAdapters()
    {
        // The list is emptied first, so after a failure DeviceAddress finds no adapter for any
        // index.
        adapters.clear();
        std::vector<uint64_t> block;
        DWORD size = 0;
        DWORD count = 0;
        const bool ok = FillBuffer(block, size,
                                   [&](void* p, DWORD& n)
                                   {
                                       return pPeer->EnumServiceProviders(
                                           &CLSID_DP8SP_TCPIP, nullptr,
                                           static_cast<DPN_SERVICE_PROVIDER_INFO*>(p), &n, &count, 0);
                                   });
        if (!ok)
            return false;
        const auto* pInfo = reinterpret_cast<const DPN_SERVICE_PROVIDER_INFO*>(block.data());
        // The count comes from the transport, so the loop is also bounded by what the block can
        // hold. An empty block gives 0 and its null data pointer is not read.
        const size_t maxCount = block.size() * sizeof(uint64_t) / sizeof(DPN_SERVICE_PROVIDER_INFO);
        for (DWORD i = 0; i < count && i < maxCount; ++i)
            adapters.push_back(pInfo[i].guid);
        // Having no adapter counts as failure, since no device address could be built.
        return !adapters.empty();
    }

    // Builds a TCP/IP address and hands the caller a reference to release, or null when any step
    // fails. An empty host name, a zero port or a null device leaves that component out of the
    // address.
    IDirectPlay8Address* NewAddress(const std::string& hostName, uint32_t uAddressPort,
                                    const GUID* pDevice) const
    {
        IDirectPlay8Address* pAddress = nullptr;
        if (FAILED(DirectPlay8AddressCreate(&pAddress)))
            return nullptr;
        bool ok = SUCCEEDED(pAddress->SetSP(&CLSID_DP8SP_TCPIP));
        if (ok && pDevice != nullptr)
            ok = SUCCEEDED(pAddress->SetDevice(pDevice));
        if (ok && !hostName.empty())
        {
            const std::u16string wide = Widen(hostName, kMaxHostNameUnits);
            // The size is in bytes and includes the terminator: a name of 4 units is passed as (4
            // + 1) * 2 = 10 bytes.
            ok = SUCCEEDED(pAddress->AddComponent(DPNA_KEY_HOSTNAME, wide.c_str(),
                                                  static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t)),
                                                  DPNA_DATATYPE_STRING));
        }
        if (ok && uAddressPort != 0)
        {
            const DWORD port = uAddressPort;
            ok = SUCCEEDED(pAddress->AddComponent(DPNA_KEY_PORT, &port, sizeof(port), DPNA_DATATYPE_DWORD));
        }
        // A half-built address is released and nulled here, so the return below yields null on
        // failure.
        if (!ok)
            ReleasePeerObject(pAddress);
        return pAddress;
    }

    // Null for an index outside the current adapters list, so callers must test the result before
    // they use it.
    IDirectPlay8Address* DeviceAddress(uint32_t uAdapter, const std::string& hostName, bool bWithPort) const
    {
        if (uAdapter >= adapters.size())
            return nullptr;
        return NewAddress(hostName, bWithPort ? uPort : 0, &adapters[uAdapter]);
    }
};

CNetPeer::CNetPeer() : m_pTransport(std::make_unique<STransport>()) {}

// Close runs while m_pTransport still exists, because members are destroyed after this body. The
// peer is then dropped as the current one, so GetNetPeer does not hand out a destroyed object.
CNetPeer::~CNetPeer()
{
    Close();
    ForgetCurrentNetPeer(this);
}

bool CNetPeer::Init(const GUID& appGuid, uint32_t uPort)
{
    STransport& t = *m_pTransport;
    // A second call succeeds without looking at its arguments: the first application id and port
    // stay until Shutdown.
    if (t.bInitialised)
        return true;
    t.appGuid = appGuid;
    t.uPort = uPort;
    if (FAILED(DirectPlay8PeerCreate(&t.pPeer)) || FAILED(DirectPlay8LobbiedApplicationCreate(&t.pLobby)))
    {
        ReleasePeerObject(t.pPeer);
        ReleasePeerObject(t.pLobby);
        return false;
    }
    // A failure here does not fail Init, because EnsurePeerInitialised tries again when a session
    // operation needs the peer.
    t.bPeerInitialised = SUCCEEDED(t.pPeer->Initialize(this, &Handler, DPNINITIALIZE_DISABLEPARAMVAL));
    DPNHANDLE connection = 0;
    if (FAILED(t.pLobby->Initialize(this, &Handler, &connection, DPLINITIALIZE_DISABLEPARAMVAL)))
    {
        ReleasePeerObject(t.pPeer);
        ReleasePeerObject(t.pLobby);
        t.bPeerInitialised = false;
        return false;
    }
    // A zero is not stored, so it cannot overwrite a handle that a connect notification has set in
    // the meantime.
    if (connection != 0)
        t.lobbyConnection = connection;
    m_bLobbyLaunched = connection != 0;
    // Set last, so a call that failed on the way here can be repeated from the start.
    t.bInitialised = true;
    return true;
}

// To be called before a session operation that can come first after Init or after Close. It does
// nothing once the peer is ready and fails when Init has not succeeded.
bool CNetPeer::EnsurePeerInitialised()
{
    STransport& t = *m_pTransport;
    if (!t.bInitialised)
        return false;
    if (!t.bPeerInitialised)
        t.bPeerInitialised = SUCCEEDED(t.pPeer->Initialize(this, &Handler, DPNINITIALIZE_DISABLEPARAMVAL));
    return t.bPeerInitialised;
}

// Sets the name alone, as the flag says, and leaves the player's data block as it is. pPeer must
// exist, so callers first check the peer or the session. The call is synchronous, so the string
// has to live only until it returns.
bool CNetPeer::PushPeerName(const std::u16string& name)
{
    DPN_PLAYER_INFO info{};
    info.dwSize = sizeof(info);
    info.dwInfoFlags = DPNINFO_NAME;
    info.pwszName = const_cast<WCHAR*>(name.c_str());
    return SUCCEEDED(m_pTransport->pPeer->SetPeerInfo(&info, nullptr, nullptr, DPNSETPEERINFO_SYNC));
}

bool CNetPeer::EnumHosts(const StrHandle& hostName)
{
    STransport& t = *m_pTransport;
    // The old results go before anything can fail, so a failed search shows no sessions of an
    // earlier one. Session indexes from before this call are void.
    t.ClearSessions();
    if (!EnsurePeerInitialised() || !t.RefreshAdapters())
        return false;
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    desc.guidApplication = t.appGuid;
    // Without a host name the address gets no such component, which leaves the search to
    // broadcast.
    IDirectPlay8Address* pHost = t.NewAddress(hostName ? hostName.Text() : "", t.uPort, nullptr);
    if (pHost == nullptr)
        return false;
    bool bAny = false;
    // The adapters are searched one after another and each call waits for its end, so the time
    // adds up with their number. Meanwhile the answers fill the list through
    // HandleTransportMessage. One started search is enough for success.
    for (uint32_t i = 0; i < t.adapters.size(); ++i)
    {
        // The local side gets no port; the configured one belongs to the host address that is
        // being asked.
        IDirectPlay8Address* pDevice = t.DeviceAddress(i, m_DeviceHostName, false);
        if (pDevice == nullptr)
            continue;
        // The adapter's index rides as the user context, which the answers carry back.
        void* pContext = reinterpret_cast<void*>(static_cast<uintptr_t>(i));
        if (SUCCEEDED(t.pPeer->EnumHosts(&desc, pHost, pDevice, nullptr, 0, 0, 0, 0, pContext, nullptr,
                                         DPNENUMHOSTS_SYNC)))
            bAny = true;
        pDevice->Release();
    }
    pHost->Release();
    return bAny;
}

uint32_t CNetPeer::GetSessionCount() const
{
    std::lock_guard<std::mutex> lock(m_pTransport->sessionLock);
    return static_cast<uint32_t>(m_pTransport->sessions.size());
}

CNetSessionInfo CNetPeer::GetSessionInfoAt(uint32_t uIndex) const
{
    // The lock is held while the strings are copied, because answers of a running search change
    // the list on other threads. The count may have changed since GetSessionCount, so the index is
    // tested here again.
    std::lock_guard<std::mutex> lock(m_pTransport->sessionLock);
    CNetSessionInfo info;
    if (uIndex < m_pTransport->sessions.size())
    {
        const STransport::SSession& s = *m_pTransport->sessions[uIndex];
        info = {HandleOf(s.name), HandleOf(s.hostName), s.uMaxPlayers, s.uCurrentPlayers};
    }
    return info;
}

bool CNetPeer::Host(const StrHandle& sessionName, const StrHandle& password, uint32_t uMaxPlayers)
{
    STransport& t = *m_pTransport;
    // The tests run left to right: PushPeerName relies on the peer being initialised, and the
    // adapter refresh must precede the device address below.
    if (IsInSession() || !EnsurePeerInitialised() || !PushPeerName(m_PlayerName) || !t.RefreshAdapters())
        return false;
    // Hosts on the first adapter. With a configured port of 0 no port is put into the address and
    // the system picks one.
    IDirectPlay8Address* pDevice = t.DeviceAddress(0, m_DeviceHostName, t.uPort != 0);
    if (pDevice == nullptr)
        return false;
    // The description holds bare pointers to these strings, so they must stay in scope until Host
    // has returned.
    std::u16string name = WideOf(sessionName);
    std::u16string pass = WideOf(password);
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    desc.guidApplication = t.appGuid;
    desc.dwMaxPlayers = uMaxPlayers;
    desc.pwszSessionName = name.data();
    // With a fixed port searchers ask that port directly, so the DirectPlay helper service that
    // forwards queries is not needed.
    if (t.uPort != 0)
        desc.dwFlags |= DPNSESSION_NODPNSVR;
    if (password)
    {
        desc.dwFlags |= DPNSESSION_REQUIREPASSWORD;
        desc.pwszPassword = pass.data();
    }
    // Set ahead of the call, so the flag is already true while Host runs; the result below puts it
    // back on failure.
    m_bIsHost = true;
    const HRESULT hr = t.pPeer->Host(&desc, &pDevice, 1, nullptr, nullptr, nullptr, 0);
    pDevice->Release();
    // Taken only after Host has returned, since the session-end notification needs the same lock
    // on a transport thread.
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_bIsHost = SUCCEEDED(hr);
    m_bInSession = m_bIsHost;
    return m_bInSession;
}

bool CNetPeer::Connect(uint32_t uSessionIndex, const StrHandle& password)
{
    STransport& t = *m_pTransport;
    if (uSessionIndex >= GetSessionCount() || IsInSession() || !EnsurePeerInitialised() ||
        !PushPeerName(m_PlayerName))
        return false;
    // The entry is copied under the lock and the join runs without it: answers of a search still under
    // way take that lock on the transport's threads.
    IDirectPlay8Address* pHost = nullptr;
    uint32_t uAdapter = 0;
    {
        std::lock_guard<std::mutex> lock(t.sessionLock);
        // The index is tested again because the lock was free since the first test. Duplicate
        // gives the join its own address, which stays valid if the entry is cleared.
        if (uSessionIndex >= t.sessions.size() ||
            FAILED(t.sessions[uSessionIndex]->pHostAddress->Duplicate(&pHost)))
            return false;
        uAdapter = t.sessions[uSessionIndex]->uAdapter;
    }
    std::u16string pass = WideOf(password);
    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    desc.guidApplication = t.appGuid;
    if (password)
        desc.pwszPassword = pass.data();
    // The adapters are not refreshed here, because uAdapter counts in the list made by the search.
    IDirectPlay8Address* pDevice = t.DeviceAddress(uAdapter, m_DeviceHostName, false);
    // This error stands when no device address could be made, so the join ends as failed without a
    // call to the transport.
    HRESULT hr = DPNERR_INVALIDDEVICEADDRESS;
    if (pDevice != nullptr)
        hr = t.pPeer->Connect(&desc, pHost, pDevice, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr,
                              DPNCONNECT_SYNC);
    ReleasePeerObject(pDevice);
    pHost->Release();
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_bInSession = SUCCEEDED(hr);
    return m_bInSession;
}

bool CNetPeer::ConnectFromLobby()
{
    STransport& t = *m_pTransport;
    // Read once, so the test for zero and the query below work with the same handle even if a
    // notification changes it.
    const DPNHANDLE connection = t.lobbyConnection;
    if (connection == 0 || IsInSession() || !EnsurePeerInitialised())
        return false;
    std::vector<uint64_t> block;
    DWORD size = 0;
    if (!FillBuffer(block, size,
                    [&](void* p, DWORD& n) {
                        return t.pLobby->GetConnectionSettings(
                            connection, static_cast<DPL_CONNECTION_SETTINGS*>(p), &n, 0);
                    }))
        return false;
    // The strings and arrays of the settings lie inside the block, so they are valid only while it
    // lives.
    auto* pSettings = reinterpret_cast<DPL_CONNECTION_SETTINGS*>(block.data());
    bool ok = false;
    // The lobby's name replaces the player's own and stays, even when hosting or joining fails
    // afterwards.
    m_PlayerName = pSettings->pwszPlayerName != nullptr ? std::u16string(pSettings->pwszPlayerName) : u"";
    if (PushPeerName(m_PlayerName))
    {
        // Stays in place when the settings neither ask to host nor give both a host and a device
        // address, so that case fails.
        HRESULT hr = DPNERR_GENERIC;
        if ((pSettings->dwFlags & DPLCONNECTSETTINGS_HOST) != 0)
        {
            m_bIsHost = true;
            hr = t.pPeer->Host(&pSettings->dpnAppDesc, pSettings->ppdp8DeviceAddresses,
                               pSettings->cNumDeviceAddresses, nullptr, nullptr, nullptr, 0);
            m_bIsHost = SUCCEEDED(hr);
        }
        else if (pSettings->pdp8HostAddress != nullptr && pSettings->cNumDeviceAddresses != 0)
        {
            m_bIsHost = false;
            // A host address without a port gets the default one before the join; a port named by
            // the lobby is kept.
            if (PortOf(pSettings->pdp8HostAddress) == 0)
            {
                const DWORD port = kDefaultDirectPlayPort;
                pSettings->pdp8HostAddress->AddComponent(DPNA_KEY_PORT, &port, sizeof(port),
                                                         DPNA_DATATYPE_DWORD);
            }
            hr = t.pPeer->Connect(&pSettings->dpnAppDesc, pSettings->pdp8HostAddress,
                                  pSettings->ppdp8DeviceAddresses[0], nullptr, nullptr, nullptr, 0, nullptr,
                                  nullptr, nullptr, DPNCONNECT_SYNC);
        }
        ok = SUCCEEDED(hr);
    }
    // The settings carry address references that belong to the receiver, so they are released
    // whichever branch ran and also when the name was refused.
    ReleasePeerObject(pSettings->pdp8HostAddress);
    for (DWORD i = 0; i < pSettings->cNumDeviceAddresses; ++i)
        ReleasePeerObject(pSettings->ppdp8DeviceAddresses[i]);
    std::lock_guard<std::mutex> lock(m_StateLock);
    m_bInSession = ok;
    return ok;
}

bool CNetPeer::Send(const SNetMessage& msg, uint32_t uTo, bool bGuaranteed, bool bCoalesce)
{
    if (!IsInSession())
        return false;
    // Tested before encoding, so an overlong message leaves a line in the log and nothing reaches
    // the transport.
    if (msg.m_uLength > kNetMaxPayloadBytes)
    {
        platform::LogLine("network: a message of " + std::to_string(msg.m_uLength) +
                          " payload bytes is longer than any the game builds; not sent");
        return false;
    }
    // Sends run on the game thread only; the transport copies the bytes.
    static uint8_t s_SendBuffer[kNetMaxWireBytes];
    const uint32_t uBytes = NetWireEncode(msg, s_SendBuffer, sizeof(s_SendBuffer));
    if (uBytes == 0)
        return false;
    // The host's own copy of a message for all or for itself goes straight into its queue, as the transport
    // would deliver it, without a hand-off to a network thread on every send of the lockstep's frame. All of
    // the host's own copies take this way, so they keep their order. Completions are not asked for: nothing
    // here waits on one.
    const uint32_t uSelf = IsHost() ? GetLocalPlayerId() : kNingunJugador;
    // The first test matters for clients: their uSelf is kNingunJugador, and a send to player 0
    // would otherwise look like one to themselves. For a host with id 5, kTodos and 5 give an own
    // copy, 7 does not.
    const bool bOwnCopy = uSelf != kNingunJugador && (uTo == kTodos || uTo == uSelf);
    DWORD dwFlags =
        (bGuaranteed ? DPNSEND_GUARANTEED : 0) | (bCoalesce ? DPNSEND_COALESCE : 0) | DPNSEND_NOCOMPLETE;
    // Keeps the transport from delivering a second copy of what is queued directly below.
    if (bOwnCopy)
        dwFlags |= DPNSEND_NOLOOPBACK;
    // Skipped only when the host writes to itself. With host id 5, a message to 5 is just queued,
    // one to 7 is just sent, and one to kTodos is both sent and queued.
    if (uTo != uSelf || !bOwnCopy)
    {
        DPN_BUFFER_DESC buffer{uBytes, s_SendBuffer};
        DPNHANDLE handle = 0;
        const DPNID to = uTo == kTodos ? DPNID_ALL_PLAYERS_GROUP : uTo;
        // A failed send returns before the own copy is queued, so the host does not act on a
        // message the transport refused.
        if (FAILED(m_pTransport->pPeer->SendTo(to, &buffer, 1, 0, nullptr, &handle, dwFlags)))
            return false;
    }
    // The copy is decoded from the wire bytes, so the host handles the same content that the other
    // players decode.
    if (bOwnCopy)
        if (auto pMsg = NetWireDecode(s_SendBuffer, uBytes, uSelf))
        {
            // Read before the move: the order in which arguments are evaluated is not fixed, and
            // pMsg could already be empty.
            const uint8_t uChannel = pMsg->m_uType;
            Enqueue(uChannel, std::move(pMsg));
        }
    return true;
}

uint32_t CNetPeer::EnumPlayers()
{
    // Cleared first, so a failure leaves an empty list and GetPlayerIdAt answers 0 for any index.
    m_Players.clear();
    if (!IsInSession())
        return 0;
    DWORD count = 0;
    std::vector<DPNID> ids;
    HRESULT hr = m_pTransport->pPeer->EnumPlayersAndGroups(nullptr, &count, DPNENUM_PLAYERS);
    // A player may join between the two calls and make the list too short again, hence the bounded
    // repeat with the new count.
    for (int i = 0; hr == DPNERR_BUFFERTOOSMALL && i < 8; ++i)
    {
        ids.resize(count);
        hr = m_pTransport->pPeer->EnumPlayersAndGroups(ids.data(), &count, DPNENUM_PLAYERS);
    }
    if (FAILED(hr))
        return 0;
    // The count can be smaller than the buffer when a player left in between: 4 slots and a count
    // of 3 keep 3 ids.
    ids.resize(std::min<size_t>(count, ids.size()));
    m_Players.assign(ids.begin(), ids.end());
    return static_cast<uint32_t>(m_Players.size());
}

// Answers from the list of the last EnumPlayers; players who joined or left since then do not show
// until the next refresh.
uint32_t CNetPeer::GetPlayerIdAt(uint32_t uIndex) const
{
    return uIndex < m_Players.size() ? m_Players[uIndex] : 0;
}

// Asks the transport anew on each call and rebuilds the list, so an index taken before it may name
// another player afterwards.
uint32_t CNetPeer::GetPlayerCount()
{
    return EnumPlayers();
}

uint32_t CNetPeer::GetMaxPlayers() const
{
    if (!IsInSession())
        return 0;
    std::vector<uint64_t> block;
    DWORD size = 0;
    if (!FillBuffer(block, size,
                    [&](void* p, DWORD& n) {
                        return m_pTransport->pPeer->GetApplicationDesc(static_cast<DPN_APPLICATION_DESC*>(p),
                                                                       &n, 0);
                    }))
        return 0;
    return reinterpret_cast<const DPN_APPLICATION_DESC*>(block.data())->dwMaxPlayers;
}

CNetSessionInfo CNetPeer::GetSessionInfo() const
{
    CNetSessionInfo info;
    if (!IsInSession())
        return info;
    std::vector<uint64_t> block;
    DWORD size = 0;
    if (!FillBuffer(block, size,
                    [&](void* p, DWORD& n) {
                        return m_pTransport->pPeer->GetApplicationDesc(static_cast<DPN_APPLICATION_DESC*>(p),
                                                                       &n, 0);
                    }))
        return info;
    const auto* pDesc = reinterpret_cast<const DPN_APPLICATION_DESC*>(block.data());
    // The name points into the block, so it is interned here, before the block goes.
    if (pDesc->pwszSessionName != nullptr)
        info.m_Name = StrHandle(std::u16string_view(pDesc->pwszSessionName));
    info.m_uMaxPlayers = pDesc->dwMaxPlayers;
    info.m_uCurrentPlayers = pDesc->dwCurrentPlayers;
    if (IsHost())
    {
        IDirectPlay8Address* addresses[8] = {};
        DWORD count = 8;
        if (SUCCEEDED(m_pTransport->pPeer->GetLocalHostAddresses(addresses, &count, 0)))
            for (DWORD i = 0; i < count && i < 8; ++i)
            {
                // The first address supplies the text, but each returned one carries a reference
                // and has to be released. If the query fails, the address stays empty.
                if (i == 0)
                    info.m_Address = HandleOf(AddressText(addresses[i], false));
                addresses[i]->Release();
            }
    }
    return info;
}

// Read from the address the transport really listens on, so a port picked by the system is
// reported as well.
uint32_t CNetPeer::GetLocalPort() const
{
    if (!IsInSession() || !IsHost())
        return 0;
    IDirectPlay8Address* addresses[8] = {};
    DWORD count = 8;
    uint32_t uPort = 0;
    if (SUCCEEDED(m_pTransport->pPeer->GetLocalHostAddresses(addresses, &count, 0)))
        for (DWORD i = 0; i < count && i < 8; ++i)
        {
            if (i == 0)
                uPort = PortOf(addresses[i]);
            addresses[i]->Release();
        }
    return uPort;
}

void CNetPeer::SetPlayerName(const StrHandle& name)
{
    const std::u16string wide = WideOf(name);
    // In a session the transport must accept the name before it is stored. Outside one it is just
    // kept, and Host or Connect pushes it later.
    if (IsInSession() && !PushPeerName(wide))
        return;
    m_PlayerName = wide;
}

StrHandle CNetPeer::GetPlayerName(uint32_t uPlayerId) const
{
    if (!IsInSession())
        return {};
    std::vector<uint64_t> block;
    DWORD size = 0;
    if (!FillBuffer(block, size,
                    [&](void* p, DWORD& n) {
                        return m_pTransport->pPeer->GetPeerInfo(uPlayerId, static_cast<DPN_PLAYER_INFO*>(p),
                                                                &n, 0);
                    }))
        return {};
    const auto* pInfo = reinterpret_cast<const DPN_PLAYER_INFO*>(block.data());
    return pInfo->pwszName != nullptr ? StrHandle(std::u16string_view(pInfo->pwszName)) : StrHandle();
}

// Needs an initialised peer but no session, so the data can be set before hosting or joining. The
// flag limits the change to the data and leaves the name alone.
bool CNetPeer::SetPlayerData(const void* pData, uint32_t uSize)
{
    if (!EnsurePeerInitialised())
        return false;
    DPN_PLAYER_INFO info{};
    info.dwSize = sizeof(info);
    info.dwInfoFlags = DPNINFO_DATA;
    info.pvData = const_cast<void*>(pData);
    // A null pointer counts as an empty block, whatever size the caller gave.
    info.dwDataSize = pData != nullptr ? uSize : 0;
    return SUCCEEDED(m_pTransport->pPeer->SetPeerInfo(&info, nullptr, nullptr, DPNSETPEERINFO_SYNC));
}

bool CNetPeer::GetPlayerData(uint32_t uPlayerId, std::vector<uint8_t>& out) const
{
    // Emptied before any test, so a false result never leaves the data of an earlier call in the
    // vector.
    out.clear();
    if (!IsInSession())
        return false;
    std::vector<uint64_t> block;
    DWORD size = 0;
    if (!FillBuffer(block, size,
                    [&](void* p, DWORD& n) {
                        return m_pTransport->pPeer->GetPeerInfo(uPlayerId, static_cast<DPN_PLAYER_INFO*>(p),
                                                                &n, 0);
                    }))
        return false;
    const auto* pInfo = reinterpret_cast<const DPN_PLAYER_INFO*>(block.data());
    if (pInfo->pvData == nullptr)
        return false;
    const auto* pBytes = static_cast<const uint8_t*>(pInfo->pvData);
    // The bytes lie in the local block and must be copied out before it is destroyed.
    out.assign(pBytes, pBytes + pInfo->dwDataSize);
    return true;
}

bool CNetPeer::GetConnectionInfo(uint32_t uPlayerId, CNetConnectionStats& out) const
{
    if (!IsInSession())
        return false;
    DPN_CONNECTION_INFO info{};
    info.dwSize = sizeof(info);
    // On failure `out` keeps its former values, so callers must look at the result before they use
    // the figures.
    if (FAILED(m_pTransport->pPeer->GetConnectionInfo(uPlayerId, &info, 0)))
        return false;
    out.m_uLatencyMs = info.dwRoundTripLatencyMS;
    out.m_uThroughputBps = info.dwThroughputBPS;
    // The transport counts by priority and the three figures are added: 10 high, 200 normal and 5
    // low give 215.
    out.m_uMessagesSent = info.dwMessagesTransmittedHighPriority + info.dwMessagesTransmittedNormalPriority +
                          info.dwMessagesTransmittedLowPriority;
    out.m_uMessagesReceived = info.dwMessagesReceived;
    out.m_uMessagesTimedOut = info.dwMessagesTimedOutHighPriority + info.dwMessagesTimedOutNormalPriority +
                              info.dwMessagesTimedOutLowPriority;
    // Bytes are counted by delivery kind instead, so the guaranteed and the other ones are added.
    out.m_uBytesSent = info.dwBytesSentGuaranteed + info.dwBytesSentNonGuaranteed;
    out.m_uBytesDropped = info.dwBytesDropped;
    out.m_uBytesReceived = info.dwBytesReceivedGuaranteed + info.dwBytesReceivedNonGuaranteed;
    return true;
}

void CNetPeer::CloseTransport()
{
    STransport& t = *m_pTransport;
    // The transport's threads are stopped before the queues they fill go.
    if (t.pPeer != nullptr)
        t.pPeer->Close(0);
    if (t.pLobby != nullptr && t.lobbyConnection != 0)
        t.pLobby->Close(0);
    // A closed peer must be initialised again before use; with this flag down
    // EnsurePeerInitialised does so.
    t.bPeerInitialised = false;
    t.lobbyConnection = 0;
    t.adapters.clear();
    // Emptied after the peer is closed, so a late answer to a search cannot add an entry again.
    t.ClearSessions();
}

// Close comes first because notifications reach into m_pTransport. A fresh, empty transport then
// replaces the old one, so the pointer is never null and other methods need no test for it.
// Sessions are possible again only after another Init.
void CNetPeer::Shutdown()
{
    Close();
    m_pTransport = std::make_unique<STransport>();
}

// Turns a transport event into a message on channel 0, so listeners learn of it in their normal
// dispatch on the game's side. The subtypes used are 1 for a session that ended, 2 for a player
// who came and 3 for one who left. The payload is the player's id, or nothing for a null pointer.
void CNetPeer::EnqueueControl(uint8_t uSubtype, const uint32_t* pPlayer)
{
    auto pMsg = std::make_unique<SNetMessage>();
    uint8_t payload[4] = {};
    if (pPlayer != nullptr)
        NetStoreU32(payload, *pPlayer);
    if (pMsg->Set(0, uSubtype, pPlayer != nullptr ? payload : nullptr, pPlayer != nullptr ? 4 : 0, 0))
        Enqueue(0, std::move(pMsg));
}

// Runs beside the game thread, so what both sides touch here is reached under a lock or is atomic.
// The locks are held briefly, and listeners are not called from here. The result matters where the
// transport asks a question, as for an incoming connection.
int32_t CNetPeer::HandleTransportMessage(uint32_t uType, void* pMessage)
{
    STransport& t = *m_pTransport;
    if (pMessage == nullptr)
        return DPN_OK;
    switch (uType)
    {
    case DPL_MSGID_CONNECT:
    {
        const auto* pConnect = static_cast<const DPL_MESSAGE_CONNECT*>(pMessage);
        if (pConnect->pdplConnectionSettings != nullptr)
        {
            t.lobbyConnection = pConnect->hConnectId;
            // Registering the peer with the lobby connection lets DirectPlay report the session's
            // state to the lobby.
            if (t.pPeer != nullptr)
                t.pPeer->RegisterLobby(pConnect->hConnectId, t.pLobby, DPNLOBBY_REGISTER);
        }
        break;
    }
    case DPN_MSGID_CREATE_PLAYER:
    {
        const DPNID id = static_cast<const DPNMSG_CREATE_PLAYER*>(pMessage)->dpnidPlayer;
        std::vector<uint64_t> block;
        DWORD size = 0;
        // The notification names just the id, so the player's flags are queried to learn whether
        // it is the host, the local player or both. On the host's machine both ids become the
        // same.
        if (FillBuffer(block, size,
                       [&](void* p, DWORD& n)
                       { return t.pPeer->GetPeerInfo(id, static_cast<DPN_PLAYER_INFO*>(p), &n, 0); }))
        {
            const DWORD flags = reinterpret_cast<const DPN_PLAYER_INFO*>(block.data())->dwPlayerFlags;
            std::lock_guard<std::mutex> lock(m_PlayerIdLock);
            if ((flags & DPNPLAYER_HOST) != 0)
                m_uHostId = id;
            if ((flags & DPNPLAYER_LOCAL) != 0)
                m_uLocalId = id;
        }
        // Queued after the ids are stored, so a listener that gets this message can already ask
        // for them. It is queued even when the query failed.
        EnqueueControl(2, &id);
        break;
    }
    case DPN_MSGID_DESTROY_PLAYER:
    {
        const DPNID id = static_cast<const DPNMSG_DESTROY_PLAYER*>(pMessage)->dpnidPlayer;
        // The local player's own departure is not reported as a player leaving.
        if (id != GetLocalPlayerId())
            EnqueueControl(3, &id);
        break;
    }
    case DPN_MSGID_ENUM_HOSTS_RESPONSE:
    {
        const auto* pResponse = static_cast<const DPNMSG_ENUM_HOSTS_RESPONSE*>(pMessage);
        const DPN_APPLICATION_DESC* pDesc = pResponse->pApplicationDescription;
        if (pDesc == nullptr || pResponse->pAddressSender == nullptr)
            break;
        std::lock_guard<std::mutex> lock(t.sessionLock);
        // A host can answer more than once, for example through two adapters. The instance GUID
        // tells sessions apart, and the first answer's adapter and figures are kept.
        for (const auto& pKnown : t.sessions)
            if (std::memcmp(&pKnown->desc.guidInstance, &pDesc->guidInstance, sizeof(GUID)) == 0)
                return DPN_OK;
        auto pEntry = std::make_unique<STransport::SSession>();
        // The sender's address belongs to the notification, so the entry needs its own copy for a
        // later Connect.
        if (FAILED(pResponse->pAddressSender->Duplicate(&pEntry->pHostAddress)) ||
            pEntry->pHostAddress == nullptr)
            break;
        pEntry->desc = *pDesc;
        // The copied pointers lead into the notification's memory, which is gone after the return,
        // so they are nulled and the name is copied separately below.
        pEntry->desc.pwszSessionName = pEntry->desc.pwszPassword = nullptr;
        pEntry->desc.pvReservedData = pEntry->desc.pvApplicationReservedData = nullptr;
        // Reverses the cast made in EnumHosts: a search on adapter 1 sent the value 1 as context
        // and gets it back here.
        pEntry->uAdapter = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pResponse->pvUserContext));
        if (pDesc->pwszSessionName != nullptr)
            pEntry->name = pDesc->pwszSessionName;
        pEntry->hostName = AddressText(pResponse->pAddressSender, false);
        pEntry->uMaxPlayers = pDesc->dwMaxPlayers;
        pEntry->uCurrentPlayers = pDesc->dwCurrentPlayers;
        t.sessions.push_back(std::move(pEntry));
        break;
    }
    case DPN_MSGID_INDICATE_CONNECT:
        // Any result other than DPN_OK makes the host turn the player away. The flag is atomic
        // because the game sets it on its own thread.
        return m_bAcceptConnections ? DPN_OK : DPNERR_HOSTREJECTEDCONNECTION;
    case DPN_MSGID_RECEIVE:
    {
        const auto* pReceive = static_cast<const DPNMSG_RECEIVE*>(pMessage);
        // The sender is whom the transport names, never the header's word; no named sender, no message.
        if (pReceive->dpnidSender == 0)
            break;
        // Bytes that do not decode give no message and are dropped without a reply.
        if (auto pMsg =
                NetWireDecode(pReceive->pReceiveData, pReceive->dwReceiveDataSize, pReceive->dpnidSender))
        {
            const uint8_t uChannel = pMsg->m_uType;
            Enqueue(uChannel, std::move(pMsg));
        }
        break;
    }
    case DPN_MSGID_TERMINATE_SESSION:
    {
        {
            // The flag goes down before the message is queued, so a listener that receives subtype
            // 1 already finds the session over. The inner scope frees the lock before Enqueue is
            // reached.
            std::lock_guard<std::mutex> lock(m_StateLock);
            m_bInSession = false;
        }
        EnqueueControl(1, nullptr);
        break;
    }
    default:
        break;
    }
    return DPN_OK;
}

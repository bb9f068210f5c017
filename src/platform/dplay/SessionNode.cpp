// The session logic. The host is the only authority: it admits players after checking the application,
// password, player count and its handler's answer, assigns ids, and relays every message, so what one player
// sends reaches each other player in send order. Frames from the network are checked before anything is
// created; a frame that does not decode, or names a player the host did not assign, is dropped.
#include "platform/dplay/SessionNode.h"

#include "platform/dplay/DPlayAddress.h"

#include <cstring>
#include <new>
#include <random>

#include "platform/Safeguards.h"

namespace platform::dplay
{
namespace
{
// Connect blocks its caller for up to this long; without an answer by then it fails with
// DPNERR_NORESPONSE.
constexpr uint32_t kConnectTimeoutMs = 8000;
// How long SetInfo with DPNSETPEERINFO_SYNC waits for the host's echo before it returns
// DPNERR_TIMEDOUT.
constexpr uint32_t kInfoTimeoutMs = 5000;
// Limits PostAndWait, so a handler that does not return cannot hold up the caller for good.
constexpr uint32_t kPostTimeoutMs = 5000;
// Enumeration defaults for a LAN: three queries 250 ms apart, answers awaited 500 ms after the last.
constexpr uint32_t kDefaultEnumCount = 3;
constexpr uint32_t kDefaultEnumRetryMs = 250;
constexpr uint32_t kDefaultEnumTimeoutMs = 500;

/// The one device of the TCP/IP provider: every adapter of the machine.
constexpr GUID kAllAdapters = {0x6B7E4A31, 0x0C55, 0x4D2E, {0x9A, 0x41, 0x5C, 0x33, 0x0E, 0x7D, 0x12, 0xA8}};

// In enumeration a null application stands for any application, both for the asking side and for
// the host.
bool IsNullGuid(const GUID& g)
{
    return g == GUID{};
}

// Fills all 128 bits from four random draws of 32 bits. The second is split: 0x12345678 gives
// Data2 0x5678 and Data3 0x1234.
GUID NewInstanceGuid()
{
    std::random_device device;
    GUID g{};
    g.Data1 = device();
    const uint32_t mid = device();
    g.Data2 = static_cast<uint16_t>(mid);
    g.Data3 = static_cast<uint16_t>(mid >> 16);
    for (int i = 0; i < 8; i += 4)
    {
        const uint32_t v = device();
        std::memcpy(&g.Data4[i], &v, 4);
    }
    return g;
}

// Null reads as empty text. Anything else must end with a zero unit.
std::u16string TextOf(const WCHAR* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Two structure sizes are accepted, the constant one and that of the structure as declared here.
// Null fails as well.
bool DescSizeValid(const DPN_APPLICATION_DESC* desc)
{
    return desc != nullptr &&
           (desc->dwSize == kDpnApplicationDescSize || desc->dwSize == sizeof(DPN_APPLICATION_DESC));
}

/// Gathers a send's buffers into one payload; false when it is too large.
bool Gather(const DPN_BUFFER_DESC* buffers, DWORD count, Bytes& out)
{
    // The sizes are added up and checked before anything is copied, so a send that is too large
    // costs no allocation. No buffers at all give an empty payload and true.
    size_t total = 0;
    for (DWORD i = 0; i < count; ++i)
    {
        total += buffers[i].dwBufferSize;
        if (total > kMaxPayloadBytes)
            return false;
    }
    out.reserve(total);
    for (DWORD i = 0; i < count; ++i)
    {
        // The pointer of an empty buffer is not touched, so it may be null.
        if (buffers[i].dwBufferSize != 0)
            out.insert(out.end(), buffers[i].pBufferData, buffers[i].pBufferData + buffers[i].dwBufferSize);
    }
    return true;
}

void ReleaseAddress(IDirectPlay8Address* address)
{
    if (address != nullptr)
        address->Release();
}
} // namespace

// m_lock guards the session's state. Calls to the application's handler go through Notify with
// m_lock released, both because Notify takes it itself and because the handler may call back into
// this object.
CSessionNode::CSessionNode(ENodeKind kind, ITransport& transport) : m_kind(kind), m_transport(transport) {}

CSessionNode::~CSessionNode()
{
    Close();
}

// A non-null m_handler is what marks the object as initialised. A second call is refused until
// Close has cleared it.
HRESULT CSessionNode::Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn)
{
    if (pfn == nullptr)
        return DPNERR_INVALIDPARAM;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_handler != nullptr)
        return DPNERR_ALREADYINITIALIZED;
    m_handler = pfn;
    m_context = pvUserContext;
    m_bClosing = false;
    return DPN_OK;
}

HRESULT CSessionNode::Notify(DWORD type, void* message)
{
    PFNDPNMESSAGEHANDLER handler = nullptr;
    void* context = nullptr;
    {
        // Handler and context are copied as a pair under the lock, and the call below is made
        // without it.
        std::lock_guard<std::mutex> lock(m_lock);
        handler = m_handler;
        context = m_context;
    }
    // Without a handler, or during closing, the message is dropped and reported as accepted.
    // Callers that ask for consent therefore read this as a yes.
    if (handler == nullptr || m_bClosing)
        return DPN_OK;
    return handler(context, type, message);
}

void CSessionNode::Post(std::function<void()> task)
{
    m_local.Post(std::move(task));
}

void CSessionNode::PostAndWait(std::function<void()> task)
{
    // Shared with the task: after a timeout this function returns while the task may still run and
    // set the event. For the same reason tasks should capture their values by copy, not by
    // reference to the caller's locals.
    auto done = std::make_shared<CEvent>();
    if (m_local.Post(
            [task = std::move(task), done]
            {
                task();
                done->Set();
            }))
        WaitForSingleEvent(*done, kPostTimeoutMs);
}

// Takes m_lock, so it must be called without it.
DPNHANDLE CSessionNode::NewHandle()
{
    std::lock_guard<std::mutex> lock(m_lock);
    DPNHANDLE handle = m_nextHandle++;
    // 0 means "no handle" elsewhere, as in m_enumHandle, so it is skipped when the counter wraps.
    if (handle == 0)
        handle = m_nextHandle++;
    return handle;
}

// Takes no lock; GetInfo calls it with m_lock held. For the host's own player on the host both
// flags are set.
DWORD CSessionNode::PlayerFlags(DPNID id) const
{
    DWORD flags = 0;
    if (id == m_hostId)
        flags |= DPNPLAYER_HOST;
    if (id == m_localId)
        flags |= DPNPLAYER_LOCAL;
    return flags;
}

// Takes m_lock itself, so call it without the lock. An unknown player gives null.
void* CSessionNode::PlayerContext(DPNID id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_players.find(id);
    return it != m_players.end() ? it->second.context : nullptr;
}

// The caller holds m_lock. The player count is taken from the roster at this moment, the host
// included, so m_desc need not be updated as players come and go.
SSessionDesc CSessionNode::CurrentDesc() const
{
    SSessionDesc desc = m_desc;
    desc.currentPlayers = static_cast<DWORD>(m_players.size());
    return desc;
}

void CSessionNode::DeliverReceive(DPNID from, Bytes payload)
{
    // Held through a pointer so the bytes keep their address when ownership moves to m_buffers;
    // the handler may still be reading them.
    auto buffer = std::make_unique<Bytes>(std::move(payload));
    const DPNHANDLE handle = NewHandle();
    DPNMSG_RECEIVE msg{};
    msg.dwSize = sizeof(msg);
    msg.dpnidSender = from;
    msg.pvPlayerContext = PlayerContext(from);
    msg.pReceiveData = buffer->data();
    msg.dwReceiveDataSize = static_cast<DWORD>(buffer->size());
    msg.hBufferHandle = handle;
    // With DPNSUCCESS_PENDING the handler keeps the data and gives it back later through
    // ReturnBuffer. With any other answer the bytes are freed when this function returns.
    if (Notify(DPN_MSGID_RECEIVE, &msg) == DPNSUCCESS_PENDING)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bClosing)
            m_buffers[handle] = std::move(buffer);
    }
}

HRESULT CSessionNode::ReturnBuffer(DPNHANDLE hBufferHandle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Erasing the entry frees the bytes. Returning the same handle twice gives
    // DPNERR_INVALIDHANDLE the second time.
    return m_buffers.erase(hBufferHandle) != 0 ? DPN_OK : DPNERR_INVALIDHANDLE;
}

// Reports exactly one entry, either the provider or its device. Callers usually ask twice: first
// for the size, then with a buffer that is large enough.
HRESULT CSessionNode::EnumServiceProviders(const GUID* pguidServiceProvider,
                                           DPN_SERVICE_PROVIDER_INFO* pSPInfoBuffer, DWORD* pcbEnumData,
                                           DWORD* pcReturned) const
{
    if (pcbEnumData == nullptr || pcReturned == nullptr)
        return DPNERR_INVALIDPOINTER;
    if (pguidServiceProvider != nullptr && !(*pguidServiceProvider == CLSID_DP8SP_TCPIP))
        return DPNERR_DOESNOTEXIST;
    // Without a provider: the providers (TCP/IP); with TCP/IP: its devices.
    const std::u16string name = pguidServiceProvider == nullptr ? u"TCP/IP" : u"All adapters";
    const GUID guid = pguidServiceProvider == nullptr ? CLSID_DP8SP_TCPIP : kAllAdapters;
    // The name is stored behind the structure with its end mark: "TCP/IP" adds (6 + 1) * 2 = 14
    // bytes, "All adapters" adds (12 + 1) * 2 = 26.
    const DWORD needed =
        static_cast<DWORD>(sizeof(DPN_SERVICE_PROVIDER_INFO) + (name.size() + 1) * sizeof(WCHAR));
    if (pSPInfoBuffer == nullptr || *pcbEnumData < needed)
    {
        *pcbEnumData = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    // The text lies in the caller's own buffer, so pointers in the entry are good for as long as
    // that buffer is.
    auto* text = reinterpret_cast<WCHAR*>(pSPInfoBuffer + 1);
    std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *pSPInfoBuffer = DPN_SERVICE_PROVIDER_INFO{0, guid, text, nullptr, 0};
    *pcbEnumData = needed;
    *pcReturned = 1;
    return DPN_OK;
}

// ---- Enumeration ----

HRESULT CSessionNode::EnumHosts(const DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                                IDirectPlay8Address* pDeviceInfo, const void* pUserEnumData,
                                DWORD dwUserEnumDataSize, DWORD dwEnumCount, DWORD dwRetryInterval,
                                DWORD dwTimeOut, void* pvUserContext, DPNHANDLE* pAsyncHandle, DWORD dwFlags)
{
    if (!DescSizeValid(pApplicationDesc))
        return DPNERR_INVALIDPARAM;
    if (dwUserEnumDataSize > kMaxEnumDataBytes || (pUserEnumData == nullptr && dwUserEnumDataSize != 0))
        return DPNERR_INVALIDPARAM;
    // An asynchronous call must supply a place for the handle, as the handle is how it can be
    // cancelled.
    const bool async = (dwFlags & DPNENUMHOSTS_SYNC) == 0;
    if (async && pAsyncHandle == nullptr)
        return DPNERR_INVALIDPOINTER;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_handler == nullptr)
            return DPNERR_UNINITIALIZED;
    }
    if (m_enumThread.IsRunning())
    {
        // A non-zero handle belongs to an asynchronous enumeration that StopEnumeration has not
        // ended. A synchronous one carries 0 and is waited for instead.
        if (m_enumHandle != 0)
            return DPNERR_NOTREADY;
        m_enumThread.Join();
    }
    SEnumRequest request;
    request.bindHost = AddressHostName(pDeviceInfo);
    request.host = AddressHostName(pAddrHost);
    // Without a host name the query goes to the broadcast address, so any host on the local
    // network may answer.
    if (request.host.empty())
        request.host = "255.255.255.255";
    request.port = AddressPort(pAddrHost);
    if (request.port == 0)
        request.port = static_cast<uint16_t>(kDefaultDirectPlayPort);
    // Zero asks for the default, for each of the three values on its own.
    request.count = dwEnumCount != 0 ? dwEnumCount : kDefaultEnumCount;
    request.retryMs = dwRetryInterval != 0 ? dwRetryInterval : kDefaultEnumRetryMs;
    request.timeoutMs = dwTimeOut != 0 ? dwTimeOut : kDefaultEnumTimeoutMs;
    request.query = EncodeEnumQuery(pApplicationDesc->guidApplication,
                                    static_cast<const uint8_t*>(pUserEnumData), dwUserEnumDataSize);
    const DPNHANDLE handle = async ? NewHandle() : 0;
    // Cleared before the thread starts; a flag left from an earlier cancel would end the new
    // enumeration at once.
    m_enumStop = false;
    m_enumHandle = handle;
    if (!m_local.Start())
        return DPNERR_OUTOFMEMORY;
    const GUID application = pApplicationDesc->guidApplication;
    // The request and the other values are captured by copy, because an asynchronous call returns
    // while the thread is still using them.
    if (!m_enumThread.Start([this, request, application, pvUserContext, handle, async]
                            { RunEnumeration(request, application, pvUserContext, handle, async); }))
        return DPNERR_OUTOFMEMORY;
    if (!async)
    {
        // A synchronous call blocks here. The answers have reached the handler by the time it
        // returns, and no completion message follows.
        m_enumThread.Join();
        return DPN_OK;
    }
    *pAsyncHandle = handle;
    return DPNSUCCESS_PENDING;
}

// Runs on the enumeration thread. Each valid answer becomes one message to the handler; an
// asynchronous run ends with a completion message.
void CSessionNode::RunEnumeration(SEnumRequest request, GUID application, void* userContext, DPNHANDLE handle,
                                  bool async)
{
    const bool forever = request.count == INFINITE || request.timeoutMs == INFINITE;
    if (forever)
    {
        // An endless enumeration is made of short rounds of one query each, repeated by the loop
        // below until it is stopped. Passing INFINITE on would make a product such as count *
        // retryMs overflow.
        request.count = 1;
        request.timeoutMs = request.retryMs;
    }
    const std::string bindHost = request.bindHost;
    auto onAnswer = [&](const SEnumAnswer& answer)
    {
        SSessionDesc session;
        Bytes data;
        // Answers that arrive after a cancel are ignored, like those that do not decode.
        if (m_enumStop || !DecodeEnumAnswer(answer.data.data(), answer.data.size(), session, data))
            return;
        if (!IsNullGuid(application) && !(session.application == application))
            return;
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = session.flags;
        desc.guidInstance = session.instance;
        desc.guidApplication = session.application;
        desc.dwMaxPlayers = session.maxPlayers;
        desc.dwCurrentPlayers = session.currentPlayers;
        // The name and the response data point into locals of this lambda, so the handler must
        // copy whatever it wants to keep.
        desc.pwszSessionName = session.name.data();
        IDirectPlay8Address* sender = MakeAddress(answer.host, answer.port);
        IDirectPlay8Address* device = MakeAddress(bindHost, 0);
        DPNMSG_ENUM_HOSTS_RESPONSE msg{};
        msg.dwSize = sizeof(msg);
        msg.pAddressSender = sender;
        msg.pAddressDevice = device;
        msg.pApplicationDescription = &desc;
        msg.pvResponseData = data.empty() ? nullptr : data.data();
        msg.dwResponseDataSize = static_cast<DWORD>(data.size());
        msg.pvUserContext = userContext;
        msg.dwRoundTripLatencyMS = answer.roundTripMs;
        // The handler is not called if either address could not be made. The references are
        // released right afterwards, so a handler that keeps an address has to add its own.
        if (sender != nullptr && device != nullptr)
            Notify(DPN_MSGID_ENUM_HOSTS_RESPONSE, &msg);
        ReleaseAddress(sender);
        ReleaseAddress(device);
    };
    // Runs at least once. The lambda holds references to locals of this function, so it must not
    // be called after Enumerate has returned.
    do
        m_transport.Enumerate(request, m_enumStop, onAnswer);
    while (forever && !m_enumStop);
    if (async)
    {
        // The result tells a cancelled run from one that ran its course. During Close, Notify
        // drops this message.
        DPNMSG_ASYNC_OP_COMPLETE msg{sizeof(DPNMSG_ASYNC_OP_COMPLETE), handle, userContext,
                                     m_enumStop ? DPNERR_USERCANCEL : DPN_OK};
        Notify(DPN_MSGID_ASYNC_OP_COMPLETE, &msg);
    }
}

// Blocks until the thread has ended, so no more answers are delivered afterwards. m_lock must not
// be held, because the thread takes it in Notify.
void CSessionNode::StopEnumeration()
{
    m_enumStop = true;
    m_enumThread.Join();
    m_enumHandle = 0;
}

HRESULT CSessionNode::CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags)
{
    // Enumerations are the only operations that can be cancelled. Either flag stops the current
    // one whatever the handle; otherwise the handle must match, so 5 while 7 is running gives
    // DPNERR_INVALIDHANDLE.
    const bool all = (dwFlags & (DPNCANCEL_ALL_OPERATIONS | DPNCANCEL_ENUM)) != 0;
    if (!all && (hAsyncHandle == 0 || hAsyncHandle != m_enumHandle))
        return hAsyncHandle == 0 ? DPNERR_INVALIDPARAM : DPNERR_INVALIDHANDLE;
    StopEnumeration();
    return DPN_OK;
}

// Called by the transport for each query that reaches this host. False means that nothing is sent
// back.
bool CSessionNode::OnEnumQuery(const uint8_t* data, size_t size, const std::string& fromHost,
                               uint16_t fromPort, Bytes& answer)
{
    GUID application{};
    Bytes userData;
    if (!DecodeEnumQuery(data, size, application, userData))
        return false;
    SSessionDesc desc;
    uint16_t ownPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != EState::Hosting)
            return false;
        if (!IsNullGuid(application) && !(application == m_desc.application))
            return false;
        // Copied while the lock is held, since the answer is encoded after the handler has run
        // unlocked. The player count is thus the one from before the handler's call.
        desc = CurrentDesc();
        ownPort = m_endpoint ? m_endpoint->GetPort() : 0;
    }
    IDirectPlay8Address* sender = MakeAddress(fromHost, fromPort);
    IDirectPlay8Address* device = MakeAddress({}, ownPort);
    DPNMSG_ENUM_HOSTS_QUERY msg{};
    msg.dwSize = sizeof(msg);
    msg.pAddressSender = sender;
    msg.pAddressDevice = device;
    msg.pvReceivedData = userData.empty() ? nullptr : userData.data();
    msg.dwReceivedDataSize = static_cast<DWORD>(userData.size());
    msg.dwMaxResponseDataSize = kMaxEnumDataBytes;
    const HRESULT hr = Notify(DPN_MSGID_ENUM_HOSTS_QUERY, &msg);
    ReleaseAddress(sender);
    ReleaseAddress(device);
    // The handler decides whether the host shows itself: a failure code keeps it silent.
    const bool answered = SUCCEEDED(hr);
    if (answered)
    {
        // Response data above the limit is left out, but the answer itself still goes out with the
        // session's description.
        const bool withData = msg.pvResponseData != nullptr && msg.dwResponseDataSize <= kMaxEnumDataBytes;
        answer = EncodeEnumAnswer(desc, withData ? static_cast<const uint8_t*>(msg.pvResponseData) : nullptr,
                                  withData ? msg.dwResponseDataSize : 0);
    }
    // The handler gets its memory back in every case where it supplied some, even if it refused or
    // the data was too large. This comes after encoding, which reads that memory.
    if (msg.pvResponseData != nullptr)
    {
        DPNMSG_RETURN_BUFFER back{sizeof(DPNMSG_RETURN_BUFFER), DPN_OK, msg.pvResponseData,
                                  msg.pvResponseContext};
        Notify(DPN_MSGID_RETURN_BUFFER, &back);
    }
    return answered;
}

// ---- Hosting ----

HRESULT CSessionNode::Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* const* prgpDeviceInfo,
                           DWORD cDeviceInfo, void* pvPlayerContext)
{
    // A client cannot host; servers and peers can.
    if (m_kind == ENodeKind::Client)
        return DPNERR_UNSUPPORTED;
    if (!DescSizeValid(pdnAppDesc) || prgpDeviceInfo == nullptr || cDeviceInfo == 0 ||
        prgpDeviceInfo[0] == nullptr)
        return DPNERR_INVALIDPARAM;
    const std::u16string name = TextOf(pdnAppDesc->pwszSessionName);
    const std::u16string password = TextOf(pdnAppDesc->pwszPassword);
    if (name.size() > kMaxNameUnits || password.size() > kMaxNameUnits)
        return DPNERR_INVALIDPARAM;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_handler == nullptr)
            return DPNERR_UNINITIALIZED;
        if (m_state != EState::Idle)
            return DPNERR_ALREADYCONNECTED;
    }
    // Started before the lock is taken again, since the host's first message is posted to this
    // thread.
    if (!m_local.Start())
        return DPNERR_OUTOFMEMORY;
    const std::string bindHost = AddressHostName(prgpDeviceInfo[0]);
    const uint16_t port = AddressPort(prgpDeviceInfo[0]);
    DPNID hostId = 0;
    {
        // Held across Listen: the endpoint's first events wait until the session is set up.
        std::lock_guard<std::mutex> lock(m_lock);
        // Tested a second time because the lock was free in between and another call may have
        // started a session.
        if (m_state != EState::Idle)
            return DPNERR_ALREADYCONNECTED;
        HRESULT error = DPN_OK;
        auto endpoint = m_transport.Listen(bindHost, port, *this, error);
        // Nothing of the session has been touched yet, so a failed Listen leaves the object idle
        // and ready for another try.
        if (!endpoint)
            return FAILED(error) ? error : DPNERR_GENERIC;
        m_desc = SSessionDesc{};
        // Two flags do not follow the caller: host migration is removed, and
        // DPNSESSION_CLIENT_SERVER is set or cleared by the kind of this node.
        m_desc.flags = pdnAppDesc->dwFlags & ~DPNSESSION_MIGRATE_HOST;
        if (IsClientServer())
            m_desc.flags |= DPNSESSION_CLIENT_SERVER;
        else
            m_desc.flags &= ~DPNSESSION_CLIENT_SERVER;
        m_desc.instance = NewInstanceGuid();
        m_desc.application = pdnAppDesc->guidApplication;
        m_desc.maxPlayers = pdnAppDesc->dwMaxPlayers;
        m_desc.name = name;
        // A password given without DPNSESSION_REQUIREPASSWORD is dropped, and joins are then not
        // checked for one.
        m_password = (m_desc.flags & DPNSESSION_REQUIREPASSWORD) != 0 ? password : std::u16string();
        // Ids start at 1, so the host's player has id 1 and 0 stays free to mean nobody. Groups
        // draw from the same counter.
        m_nextId = 1;
        hostId = m_nextId++;
        m_localId = m_hostId = hostId;
        m_players.clear();
        // The host's player has no link, hence the 0. Code that gathers links has to skip it by
        // id, as MemberLinks does.
        m_players[hostId] = SPlayer{m_localName, m_localData, pvPlayerContext, 0};
        m_endpoint = std::move(endpoint);
        m_endpoint->SetLocalPlayer(hostId);
        // Set last: events waiting for m_lock find a complete session once they see this state.
        m_state = EState::Hosting;
    }
    // Waiting makes the handler learn of the host's own player before Host returns, unless the
    // time limit of PostAndWait passes first.
    PostAndWait(
        [this, hostId]
        {
            DPNMSG_CREATE_PLAYER msg{sizeof(DPNMSG_CREATE_PLAYER), hostId, PlayerContext(hostId)};
            Notify(DPN_MSGID_CREATE_PLAYER, &msg);
            std::lock_guard<std::mutex> lock(m_lock);
            // Looked up afresh, because the handler ran without the lock. It may have replaced the
            // context, which is stored here.
            const auto it = m_players.find(hostId);
            if (it != m_players.end())
                it->second.context = msg.pvPlayerContext;
        });
    return DPN_OK;
}

// The caller holds m_lock. The host is left out since it has no link. Passing 0 for except leaves
// out nobody else, because ids start at 1.
std::vector<uint32_t> CSessionNode::MemberLinks(DPNID except) const
{
    std::vector<uint32_t> links;
    for (const auto& [id, player] : m_players)
    {
        if (id != m_hostId && id != except)
            links.push_back(player.link);
    }
    return links;
}

// Does nothing without an endpoint. It takes no lock, and its callers hold m_lock.
void CSessionNode::HostSendToLinks(const std::vector<uint32_t>& links, const Bytes& frame, bool reliable,
                                   bool flush)
{
    if (m_endpoint)
        m_endpoint->SendToLinks(links, frame, reliable, flush);
}

void CSessionNode::OnLinkOpened(uint32_t link)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_state == EState::Hosting)
    {
        // The link belongs to no player yet. It waits in this set until HostJoin admits or refuses
        // it.
        m_pendingLinks.insert(link);
        return;
    }
    // On the joining side the open link is the signal to send the join frame that Connect has
    // prepared.
    if (m_state == EState::Connecting && link == kHostLink && m_endpoint)
        m_endpoint->Send(kHostLink, m_joinFrame, true);
}

void CSessionNode::OnLinkFrame(uint32_t link, const uint8_t* data, size_t size)
{
    // The kind is read before anything else, so the code behind this point can rely on the first
    // byte being there.
    EFrame kind{};
    if (!FrameKind(data, size, kind))
        return;
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_state == EState::Hosting)
    {
        if (m_pendingLinks.count(link) != 0)
        {
            // HostJoin takes m_lock itself and calls the handler, so the lock goes first. From a
            // link without a player, frames other than Join are ignored.
            lock.unlock();
            if (kind == EFrame::Join)
                HostJoin(link, data, size);
            return;
        }
        const auto it = m_linkPlayers.find(link);
        if (it == m_linkPlayers.end())
            return;
        // The sender is determined by the link the frame came in on. An id written in the frame
        // cannot make it count as someone else's.
        const DPNID from = it->second;
        lock.unlock();
        if (kind == EFrame::Send)
            HostRelay(from, data, size);
        else if (kind == EFrame::PlayerInfo)
            HostInfo(from, data, size);
        return;
    }
    if (link != kHostLink || (m_state != EState::Connecting && m_state != EState::Joined))
        return;
    // MemberFrame locks for each kind of frame by itself and calls the handler in between.
    lock.unlock();
    MemberFrame(data, size);
}

// Admits or refuses a newcomer. The checks go from application to password to player count to the
// handler, and the first that fails decides the reason sent back. The player is entered after all
// have passed.
void CSessionNode::HostJoin(uint32_t link, const uint8_t* data, size_t size)
{
    SJoinFrame join;
    // The link is dropped before any player exists: a refusal says why, a broken frame gets nothing.
    auto refuse = [&](HRESULT reason)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Taken out of the set first, so later frames on this link belong to nobody and are
        // ignored.
        m_pendingLinks.erase(link);
        if (!m_endpoint)
            return;
        // DPN_OK marks a broken frame, which gets no reply. A real reason is sent guaranteed,
        // ahead of the closing.
        if (FAILED(reason))
            m_endpoint->Send(link, EncodeRefuse(reason), true);
        m_endpoint->CloseLink(link);
    };
    if (!DecodeJoin(data, size, join))
        return refuse(DPN_OK);
    bool sameApplication = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The kind of session must match as well as the application: a peer cannot join a
        // client/server session, nor a client a session of peers.
        sameApplication = join.application == m_desc.application && join.clientServer == IsClientServer();
    }
    if (!sameApplication)
        return refuse(DPNERR_INVALIDAPPLICATION);
    bool passwordOk = false;
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        passwordOk = (m_desc.flags & DPNSESSION_REQUIREPASSWORD) == 0 || join.password == m_password;
        // A maximum of 0 means no limit. The host counts as a player, so a maximum of 4 leaves
        // room for three others.
        full = m_desc.maxPlayers != 0 && m_players.size() >= m_desc.maxPlayers;
    }
    if (!passwordOk)
        return refuse(DPNERR_INVALIDPASSWORD);
    if (full)
        return refuse(DPNERR_SESSIONFULL);

    std::string remoteHost;
    uint16_t remotePort = 0;
    uint16_t ownPort = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_endpoint)
            return;
        m_endpoint->GetRemote(link, remoteHost, remotePort);
        ownPort = m_endpoint->GetPort();
    }
    IDirectPlay8Address* player = MakeAddress(remoteHost, remotePort);
    IDirectPlay8Address* device = MakeAddress({}, ownPort);
    DPNMSG_INDICATE_CONNECT indicate{};
    indicate.dwSize = sizeof(indicate);
    indicate.pAddressPlayer = player;
    indicate.pAddressDevice = device;
    // The application has the last word. It may also set pvPlayerContext here, which becomes the
    // new player's context.
    const HRESULT answer = Notify(DPN_MSGID_INDICATE_CONNECT, &indicate);
    ReleaseAddress(player);
    ReleaseAddress(device);
    if (FAILED(answer))
        return refuse(DPNERR_HOSTREJECTEDCONNECTION);

    DPNID id = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The handler ran unlocked: the session may have filled or ended meanwhile.
        if (m_state != EState::Hosting || m_pendingLinks.count(link) == 0 || !m_endpoint)
            return;
        // The same test as before, now under the lock that also enters the player, so two joins
        // cannot both take the last place.
        if (m_desc.maxPlayers != 0 && m_players.size() >= m_desc.maxPlayers)
        {
            m_pendingLinks.erase(link);
            m_endpoint->Send(link, EncodeRefuse(DPNERR_SESSIONFULL), true);
            m_endpoint->CloseLink(link);
            return;
        }
        id = m_nextId++;
        // The link moves from waiting to assigned under one lock, so no frame can find it in
        // neither place.
        m_pendingLinks.erase(link);
        m_players[id] = SPlayer{join.name, join.data, indicate.pvPlayerContext, link};
        m_linkPlayers[link] = id;

        // The acceptance must go first, as the newcomer ignores PlayerAdd frames before it. The
        // description already counts the newcomer.
        SAcceptFrame accept{id, m_hostId, CurrentDesc()};
        m_endpoint->Send(link, EncodeAccept(accept), true);
        // The roster, ending with the newcomer itself: its arrival completes the join. A client of a
        // client/server session learns of the server only.
        for (const auto& [otherId, other] : m_players)
        {
            // With host 1 and player 2 present, newcomer 3 gets the acceptance, then PlayerAdd for
            // 1, 2 and 3, while player 2 gets PlayerAdd for 3. In a client/server session the
            // newcomer gets 1 and 3, and player 2 gets nothing.
            if (otherId == id || (IsClientServer() && otherId != m_hostId))
                continue;
            SPlayerFrame add{otherId, otherId == m_hostId ? DPNPLAYER_HOST : 0u, other.name, other.data};
            m_endpoint->Send(link, EncodePlayer(EFrame::PlayerAdd, add), true);
        }
        const Bytes self = EncodePlayer(EFrame::PlayerAdd, SPlayerFrame{id, 0, join.name, join.data});
        // Still under the lock, so no change to the roster can come between the entries and this
        // last one.
        m_endpoint->Send(link, self, true);
        if (!IsClientServer())
            HostSendToLinks(MemberLinks(id), self, true);
    }
    // The handler hears of the player after the frames have gone out. It gets the context from the
    // connect request and may replace it.
    DPNMSG_CREATE_PLAYER created{sizeof(DPNMSG_CREATE_PLAYER), id, indicate.pvPlayerContext};
    Notify(DPN_MSGID_CREATE_PLAYER, &created);
    std::lock_guard<std::mutex> lock(m_lock);
    const auto it = m_players.find(id);
    if (it != m_players.end())
        it->second.context = created.pvPlayerContext;
}

// Passes a player's message on to its target. Forwarding happens under m_lock, while the host's
// own copy is delivered after it is released.
void CSessionNode::HostRelay(DPNID from, const uint8_t* data, size_t size)
{
    SMessageFrame msg;
    if (!DecodeMessage(data, size, msg))
        return;
    // Each leg of the way uses the guarantee the sender asked for.
    const bool reliable = (msg.flags & kMessageGuaranteed) != 0;
    bool toHost = false;
    std::vector<uint32_t> links;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (IsClientServer())
        {
            // A client talks to the server only.
            if (msg.peer != m_hostId)
                return;
            toHost = true;
        }
        else if (msg.peer == DPNID_ALL_PLAYERS_GROUP)
        {
            toHost = true;
            // If player 3 sends to all of 1, 2 and 3, the links are those of 2 and 3, and the host
            // gets its copy through toHost. With kMessageNoLoopback the sender's own link is left
            // out.
            links = MemberLinks((msg.flags & kMessageNoLoopback) != 0 ? from : 0);
        }
        else if (msg.peer == m_hostId)
            toHost = true;
        else
        {
            // One player is addressed. An id that is not in the roster, such as one that has just
            // left, makes the message vanish without a reply.
            const auto it = m_players.find(msg.peer);
            if (it == m_players.end())
                return;
            links.push_back(it->second.link);
        }
        if (!links.empty())
        {
            // The id field changes its meaning on the way: in a Send frame it names the target, in
            // a Deliver frame the sender. Only the guarantee flag is passed on.
            const Bytes deliver = EncodeMessage(EFrame::Deliver, from, msg.flags & kMessageGuaranteed,
                                                msg.payload.data(), msg.payload.size());
            HostSendToLinks(links, deliver, reliable);
        }
    }
    // DeliverReceive takes m_lock, so it must wait until here. The payload can be moved now that
    // the outgoing frame has been encoded.
    if (toHost)
        DeliverReceive(from, std::move(msg.payload));
}

void CSessionNode::HostInfo(DPNID from, const uint8_t* data, size_t size)
{
    SPlayerFrame info;
    if (!DecodePlayer(data, size, info) || data[0] != static_cast<uint8_t>(EFrame::PlayerInfo))
        return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto it = m_players.find(from);
        if (it == m_players.end() || !m_endpoint)
            return;
        // Only the flagged parts change. A frame flagged with the name alone leaves the stored
        // data as it was.
        if ((info.flags & DPNINFO_NAME) != 0)
            it->second.name = info.name;
        if ((info.flags & DPNINFO_DATA) != 0)
            it->second.data = info.data;
        // The id is the sender's, whatever the frame said.
        const Bytes echo =
            EncodePlayer(EFrame::PlayerInfo, SPlayerFrame{from, info.flags & (DPNINFO_NAME | DPNINFO_DATA),
                                                          it->second.name, it->second.data});
        // The echo also goes to the sender, where it is what a synchronous SetInfo waits for. In a
        // client/server session the other clients are not told.
        if (IsClientServer())
            m_endpoint->Send(it->second.link, echo, true);
        else
        {
            std::vector<uint32_t> links = MemberLinks(0);
            HostSendToLinks(links, echo, true);
        }
    }
    DPNMSG_PLAYER_INFO msg{sizeof(DPNMSG_PLAYER_INFO), from, PlayerContext(from)};
    // The same change reaches the handler as a client's or a peer's info, depending on the kind of
    // session.
    Notify(IsClientServer() ? DPN_MSGID_CLIENT_INFO : DPN_MSGID_PEER_INFO, &msg);
}

// The caller holds m_lock. The player is taken out at once, but the handler's message is returned
// as a function to be run once the lock is free. It is empty for an unknown id or the host itself.
std::function<void()> CSessionNode::HostRemovePlayer(DPNID id, DWORD reason)
{
    const auto it = m_players.find(id);
    if (it == m_players.end() || id == m_hostId)
        return {};
    // Saved before the entry goes, since the handler needs it in the message to free what belongs
    // to the player.
    void* context = it->second.context;
    // The link is read from the entry, so this has to come before the entry is erased.
    m_linkPlayers.erase(it->second.link);
    m_players.erase(it);
    // Group sends look up each member's link, so an id that has left must not stay in a group.
    for (auto& [group, members] : m_groups)
        members.erase(id);
    // The player is out of the roster by now, so the news goes to those who remain and not to the
    // one leaving.
    if (!IsClientServer())
        HostSendToLinks(MemberLinks(0), EncodePlayerRemove(id), true);
    return [this, id, context, reason]
    {
        DPNMSG_DESTROY_PLAYER msg{sizeof(DPNMSG_DESTROY_PLAYER), id, context, reason};
        Notify(DPN_MSGID_DESTROY_PLAYER, &msg);
    };
}

void CSessionNode::OnLinkClosed(uint32_t link)
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_state == EState::Hosting)
    {
        m_pendingLinks.erase(link);
        const auto it = m_linkPlayers.find(link);
        // A link that was still waiting to join has no player to report. The same holds for one
        // that DestroyClient has already removed, so its departure is not reported twice.
        if (it == m_linkPlayers.end())
            return;
        auto notify = HostRemovePlayer(it->second, DPNDESTROYPLAYERREASON_NORMAL);
        lock.unlock();
        if (notify)
            notify();
        return;
    }
    if (link != kHostLink)
        return;
    if (m_state == EState::Connecting)
    {
        lock.unlock();
        // The link was lost, or never came about, before the join was complete. This wakes Connect
        // before its time limit.
        FinishConnect(DPNERR_NORESPONSE);
        return;
    }
    if (m_state == EState::Joined)
    {
        // Changed under the lock, so the end of a session is reported once. After a Terminate
        // frame the state is already Ended, and the closing that follows is silent.
        m_state = EState::Ended;
        lock.unlock();
        DPNMSG_TERMINATE_SESSION msg{sizeof(DPNMSG_TERMINATE_SESSION), DPNERR_CONNECTIONLOST, nullptr, 0};
        Notify(DPN_MSGID_TERMINATE_SESSION, &msg);
    }
}

// ---- Joining ----

HRESULT CSessionNode::Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                              IDirectPlay8Address* pDeviceInfo, void* pvPlayerContext, void* pvAsyncContext,
                              DPNHANDLE* phAsyncHandle, DWORD dwFlags)
{
    // A server cannot join, just as a client cannot host.
    if (m_kind == ENodeKind::Server)
        return DPNERR_UNSUPPORTED;
    if (!DescSizeValid(pdnAppDesc) || pHostAddr == nullptr)
        return DPNERR_INVALIDPARAM;
    const std::u16string password = TextOf(pdnAppDesc->pwszPassword);
    if (password.size() > kMaxNameUnits)
        return DPNERR_INVALIDPARAM;
    const std::string hostName = AddressHostName(pHostAddr);
    uint16_t port = AddressPort(pHostAddr);
    if (port == 0)
        port = static_cast<uint16_t>(kDefaultDirectPlayPort);
    // Unlike enumeration, a join needs a definite host, so an empty name is refused and not taken
    // as a broadcast.
    if (hostName.empty())
        return DPNERR_INVALIDHOSTADDRESS;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_handler == nullptr)
            return DPNERR_UNINITIALIZED;
        if (m_state != EState::Idle)
            return DPNERR_ALREADYCONNECTED;
        SJoinFrame join{pdnAppDesc->guidApplication, IsClientServer(), password, m_localName, m_localData};
        // Encoded now with the current name and data, and sent when OnLinkOpened reports the link.
        m_joinFrame = EncodeJoin(join);
        m_desc = SSessionDesc{};
        m_desc.application = pdnAppDesc->guidApplication;
        m_players.clear();
        m_bAccepted = false;
        // A preset for the case that nothing ever answers. The event is reset below before any
        // callback can set it.
        m_connectResult = DPNERR_NORESPONSE;
        m_connectAsyncContext = pvAsyncContext;
        m_localContext = pvPlayerContext;
        m_hostName = hostName;
        m_hostPort = port;
        m_connectDone.Reset();
        // Entered before the transport is asked, so that no second Host or Connect can start
        // meanwhile.
        m_state = EState::Connecting;
    }
    if (!m_local.Start())
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_state = EState::Idle;
        return DPNERR_OUTOFMEMORY;
    }
    {
        // Held across the transport's Connect: its first events wait until m_endpoint is stored.
        std::lock_guard<std::mutex> lock(m_lock);
        HRESULT error = DPN_OK;
        m_endpoint = m_transport.Connect(AddressHostName(pDeviceInfo), hostName, port, *this, error);
        if (!m_endpoint)
        {
            m_state = EState::Idle;
            return FAILED(error) ? error : DPNERR_GENERIC;
        }
    }
    // The wait takes place for asynchronous calls too, so the outcome is known on return. m_lock
    // must be free here because the frames that complete the join need it.
    const bool answered = WaitForSingleEvent(m_connectDone, kConnectTimeoutMs) == WAIT_OBJECT_0;
    HRESULT result = DPNERR_NORESPONSE;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (answered)
            result = m_connectResult;
        // The state is tested along with the result, since the session may have ended between the
        // completed join and this line.
        if (SUCCEEDED(result) && m_state == EState::Joined)
        {
            // The operation is already over, so there is no handle to cancel: it is set to 0.
            if (phAsyncHandle != nullptr && (dwFlags & DPNCONNECT_SYNC) == 0)
                *phAsyncHandle = 0;
            // An asynchronous caller gets DPNSUCCESS_PENDING although DPN_MSGID_CONNECT_COMPLETE
            // has been delivered already. Its handler has to cope with that message arriving
            // before Connect returns.
            return (dwFlags & DPNCONNECT_SYNC) != 0 ? DPN_OK : DPNSUCCESS_PENDING;
        }
        if (SUCCEEDED(result))
            result = DPNERR_CONNECTIONLOST;
    }
    // A failed connect leaves the object initialised, as before the call.
    EndSession(true);
    return result;
}

// Ends an attempt with success or failure. The state test makes the first caller win: a link that
// closes after a refusal changes nothing.
void CSessionNode::FinishConnect(HRESULT result)
{
    DPNID local = 0;
    void* asyncContext = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != EState::Connecting)
            return;
        m_connectResult = result;
        m_state = SUCCEEDED(result) ? EState::Joined : EState::Ended;
        local = m_localId;
        asyncContext = m_connectAsyncContext;
    }
    DPNMSG_CONNECT_COMPLETE msg{};
    msg.dwSize = sizeof(msg);
    msg.pvUserContext = asyncContext;
    msg.hResultCode = result;
    msg.dpnidLocal = SUCCEEDED(result) ? local : 0;
    // Sent before the event is set, so Connect wakes up after the handler is done with this
    // message.
    Notify(DPN_MSGID_CONNECT_COMPLETE, &msg);
    m_connectDone.Set();
}

// Handles what a host sends to a player. A join runs Accept, then PlayerAdd for those present,
// then PlayerAdd for the player itself.
void CSessionNode::MemberFrame(const uint8_t* data, size_t size)
{
    switch (static_cast<EFrame>(data[0]))
    {
    case EFrame::Accept:
    {
        SAcceptFrame accept;
        if (!DecodeAccept(data, size, accept))
            return;
        std::lock_guard<std::mutex> lock(m_lock);
        // Taken once per attempt, and only for the application asked for. A second acceptance
        // could otherwise change the player's id in mid-session.
        if (m_state != EState::Connecting || m_bAccepted ||
            !(accept.session.application == m_desc.application))
            return;
        // The state stays Connecting: the ids are known now, but the roster is still to come.
        m_bAccepted = true;
        m_localId = accept.yourId;
        m_hostId = accept.hostId;
        m_desc = accept.session;
        m_endpoint->SetLocalPlayer(m_localId);
        return;
    }
    case EFrame::Refuse:
    {
        HRESULT reason = DPN_OK;
        if (!DecodeRefuse(data, size, reason))
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Once accepted, a refusal no longer counts.
            if (m_state != EState::Connecting || m_bAccepted)
                return;
        }
        FinishConnect(reason);
        return;
    }
    case EFrame::PlayerAdd:
    {
        SPlayerFrame add;
        // 0 means nobody and DPNID_ALL_PLAYERS_GROUP means everyone, so neither may become a
        // player.
        if (!DecodePlayer(data, size, add) || add.id == 0 || add.id == DPNID_ALL_PLAYERS_GROUP)
            return;
        bool completes = false;
        void* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Entries before the acceptance and duplicates are dropped, so the handler is told of
            // each player in the roster once.
            if (!m_bAccepted || m_players.count(add.id) != 0)
                return;
            if (IsClientServer() && add.id != m_hostId && add.id != m_localId)
                return;
            // The host sends the player's own entry last, so its arrival shows that the roster is
            // complete.
            completes = add.id == m_localId;
            context = completes ? m_localContext : nullptr;
            if (completes)
            {
                // The player's own details come from local storage and not from the frame, as
                // SetInfo may have changed them since the join frame was encoded.
                add.name = m_localName;
                add.data = m_localData;
            }
            m_players[add.id] = SPlayer{add.name, add.data, context, 0};
        }
        // A client's handler gets no message about players being created, not even for the server.
        // For peers the handler may replace the context, which is stored afterwards.
        if (!IsClientServer())
        {
            DPNMSG_CREATE_PLAYER msg{sizeof(DPNMSG_CREATE_PLAYER), add.id, context};
            Notify(DPN_MSGID_CREATE_PLAYER, &msg);
            std::lock_guard<std::mutex> lock(m_lock);
            const auto it = m_players.find(add.id);
            if (it != m_players.end())
                it->second.context = msg.pvPlayerContext;
        }
        // Comes after the message for the player itself, so a peer's handler knows all players
        // when the connect is reported complete.
        if (completes)
            FinishConnect(DPN_OK);
        return;
    }
    case EFrame::PlayerRemove:
    {
        DPNID id = 0;
        if (!DecodePlayerRemove(data, size, id))
            return;
        void* context = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const auto it = m_players.find(id);
            // The host cannot remove itself or the receiving player this way; those cases arrive
            // as the end of the session.
            if (m_state != EState::Joined || it == m_players.end() || id == m_localId || id == m_hostId)
                return;
            context = it->second.context;
            m_players.erase(it);
        }
        DPNMSG_DESTROY_PLAYER msg{sizeof(DPNMSG_DESTROY_PLAYER), id, context, DPNDESTROYPLAYERREASON_NORMAL};
        Notify(DPN_MSGID_DESTROY_PLAYER, &msg);
        return;
    }
    case EFrame::PlayerInfo:
    {
        SPlayerFrame info;
        if (!DecodePlayer(data, size, info))
            return;
        bool own = false;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const auto it = m_players.find(info.id);
            // An id that was not announced is ignored and does not add a player.
            if (it == m_players.end())
                return;
            if ((info.flags & DPNINFO_NAME) != 0)
                it->second.name = info.name;
            if ((info.flags & DPNINFO_DATA) != 0)
                it->second.data = info.data;
            own = info.id == m_localId;
        }
        // A client also gets the echo of its own change, but its handler hears only of changes to
        // the server.
        if (!IsClientServer() || info.id == m_hostId)
        {
            DPNMSG_PLAYER_INFO msg{sizeof(DPNMSG_PLAYER_INFO), info.id, PlayerContext(info.id)};
            Notify(IsClientServer() ? DPN_MSGID_SERVER_INFO : DPN_MSGID_PEER_INFO, &msg);
        }
        // Releases a synchronous SetInfo. It comes last, so a peer's handler has seen the change
        // before that call returns.
        if (own)
            m_infoAck.Set();
        return;
    }
    case EFrame::Deliver:
    {
        SMessageFrame msg;
        if (!DecodeMessage(data, size, msg))
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // Only players the host announced send; a client hears the server only.
            if (m_state != EState::Joined || m_players.count(msg.peer) == 0 ||
                (IsClientServer() && msg.peer != m_hostId))
                return;
        }
        // Called without the lock. The id in the frame is that of the original sender, though the
        // frame came from the host.
        DeliverReceive(msg.peer, std::move(msg.payload));
        return;
    }
    case EFrame::Terminate:
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_state != EState::Joined)
                return;
            // With the state at Ended, the link's closing, which follows this frame, does not
            // report the end a second time.
            m_state = EState::Ended;
        }
        DPNMSG_TERMINATE_SESSION msg{sizeof(DPNMSG_TERMINATE_SESSION), DPNERR_HOSTTERMINATEDSESSION, nullptr,
                                     0};
        Notify(DPN_MSGID_TERMINATE_SESSION, &msg);
        return;
    }
    // These two go from player to host, so a player ignores them.
    case EFrame::Join:
    case EFrame::Send:
        return;
    }
}

// ---- Sending ----

HRESULT CSessionNode::SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc,
                             void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags)
{
    if (prgBufferDesc == nullptr && cBufferDesc != 0)
        return DPNERR_INVALIDPOINTER;
    // DPNSEND_SYNC changes what is reported, not how the message is sent: both kinds hand it to
    // the transport within this call.
    const bool async = (dwFlags & DPNSEND_SYNC) == 0;
    Bytes payload;
    // The buffers are copied before anything else happens, so the caller may reuse them as soon as
    // this function returns.
    if (!Gather(prgBufferDesc, cBufferDesc, payload))
        return DPNERR_SENDTOOLARGE;
    const bool reliable = (dwFlags & DPNSEND_GUARANTEED) != 0;
    const uint8_t flags = static_cast<uint8_t>(
        (reliable ? kMessageGuaranteed : 0) | ((dwFlags & DPNSEND_NOLOOPBACK) != 0 ? kMessageNoLoopback : 0));
    bool toSelf = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_handler == nullptr)
            return DPNERR_UNINITIALIZED;
        // While joining, sending is refused, even for a handler that is already hearing of
        // players.
        if (m_state != EState::Hosting && m_state != EState::Joined)
            return DPNERR_NOCONNECTION;
        const bool group = m_groups.count(dpnid) != 0;
        // The target must be everyone, a group or a known player. Groups exist on the host alone,
        // so for a player a group's id counts as an invalid player.
        if (dpnid != DPNID_ALL_PLAYERS_GROUP && !group && m_players.count(dpnid) == 0)
            return DPNERR_INVALIDPLAYER;
        if (m_state == EState::Joined)
        {
            // Everything goes through the host, the player's own copies too, so they keep their order.
            if (IsClientServer() && dpnid != m_hostId)
                return DPNERR_INVALIDPLAYER;
            // The target travels in the frame, and HostRelay works out who gets it. toSelf stays
            // false, as a player's own copy comes back from the host.
            if (!m_endpoint->Send(kHostLink,
                                  EncodeMessage(EFrame::Send, dpnid, flags, payload.data(), payload.size()),
                                  reliable))
                return DPNERR_CONNECTIONLOST;
        }
        else
        {
            std::vector<uint32_t> links;
            if (dpnid == DPNID_ALL_PLAYERS_GROUP)
            {
                links = MemberLinks(0);
                // The host has no link to itself, so its own copy is delivered through toSelf.
                toSelf = (dwFlags & DPNSEND_NOLOOPBACK) == 0;
            }
            else if (group)
            {
                // Each member gets one copy, and the host's own place in the group is served by
                // toSelf.
                for (DPNID member : m_groups[dpnid])
                {
                    if (member == m_hostId)
                        toSelf = true;
                    else if (m_players.count(member) != 0)
                        links.push_back(m_players[member].link);
                }
            }
            else if (dpnid == m_hostId)
                toSelf = true;
            else
                links.push_back(m_players[dpnid].link);
            // Encoded once for all links. The sender named is the host itself, since this branch
            // runs only while hosting.
            const Bytes deliver = EncodeMessage(EFrame::Deliver, m_hostId, flags & kMessageGuaranteed,
                                                payload.data(), payload.size());
            HostSendToLinks(links, deliver, reliable, (dwFlags & DPNSEND_COALESCE) == 0);
        }
    }
    DPNHANDLE handle = 0;
    if (async)
    {
        // NewHandle takes m_lock, which is why it comes after the block above.
        handle = NewHandle();
        if (phAsyncHandle != nullptr)
            *phAsyncHandle = handle;
    }
    // A synchronous send gets no completion message, nor does one that declines it with
    // DPNSEND_NOCOMPLETE.
    const bool complete = async && (dwFlags & DPNSEND_NOCOMPLETE) == 0;
    if (toSelf || complete)
    {
        // One hand-off to the network thread for both: the sender's own copy first, then the completion.
        const DPNID self = m_hostId;
        // The handler is not called from within SendTo but from the node's own thread. The lambda
        // is mutable so that the payload can be moved on without another copy.
        Post(
            [this, self, toSelf, complete, handle, pvAsyncContext, payload = std::move(payload)]() mutable
            {
                if (toSelf)
                    DeliverReceive(self, std::move(payload));
                if (complete)
                {
                    // DPN_OK here means the message was handed to the transport. It does not say
                    // that the receivers have it.
                    DPNMSG_SEND_COMPLETE msg{sizeof(DPNMSG_SEND_COMPLETE), handle, pvAsyncContext, DPN_OK, 0};
                    Notify(DPN_MSGID_SEND_COMPLETE, &msg);
                }
            });
    }
    return async ? DPNSUCCESS_PENDING : DPN_OK;
}

HRESULT CSessionNode::SendToHost(const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc,
                                 void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags)
{
    DPNID host = 0;
    // The lock is free again between this call and SendTo, which therefore checks state and player
    // once more.
    if (FAILED(GetHostId(host)))
        return DPNERR_NOCONNECTION;
    return SendTo(host, prgBufferDesc, cBufferDesc, pvAsyncContext, phAsyncHandle, dwFlags);
}

HRESULT CSessionNode::GetHostId(DPNID& id) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != EState::Hosting && m_state != EState::Joined)
        return DPNERR_NOCONNECTION;
    id = m_hostId;
    return DPN_OK;
}

// ---- Players and the session ----

HRESULT CSessionNode::SetInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD dwFlags)
{
    if (pdpnPlayerInfo == nullptr)
        return DPNERR_INVALIDPOINTER;
    // Flags other than name and data are cut off here, so they do not reach the frame.
    const DWORD which = pdpnPlayerInfo->dwInfoFlags & (DPNINFO_NAME | DPNINFO_DATA);
    const std::u16string name = TextOf(pdpnPlayerInfo->pwszName);
    if (name.size() > kMaxNameUnits || pdpnPlayerInfo->dwDataSize > kMaxPlayerDataBytes ||
        (pdpnPlayerInfo->pvData == nullptr && pdpnPlayerInfo->dwDataSize != 0))
        return DPNERR_INVALIDPARAM;
    const auto* p = static_cast<const uint8_t*>(pdpnPlayerInfo->pvData);
    // A null pointer gives empty data. With DPNINFO_DATA set this clears what was stored before.
    const Bytes data = p != nullptr ? Bytes(p, p + pdpnPlayerInfo->dwDataSize) : Bytes();
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_handler == nullptr)
        return DPNERR_UNINITIALIZED;
    // Stored in any state, so a call before Host or Connect prepares what the session will start
    // with.
    if ((which & DPNINFO_NAME) != 0)
        m_localName = name;
    if ((which & DPNINFO_DATA) != 0)
        m_localData = data;
    if (m_state == EState::Hosting)
    {
        SPlayer& self = m_players[m_hostId];
        self.name = m_localName;
        self.data = m_localData;
        const Bytes info =
            EncodePlayer(EFrame::PlayerInfo, SPlayerFrame{m_hostId, which, self.name, self.data});
        HostSendToLinks(MemberLinks(0), info, true);
        const DPNID id = m_hostId;
        lock.unlock();
        // A peer's handler also hears of its own change, as the others do. A server's handler does
        // not.
        if (m_kind == ENodeKind::Peer)
        {
            Post(
                [this, id]
                {
                    DPNMSG_PLAYER_INFO msg{sizeof(DPNMSG_PLAYER_INFO), id, PlayerContext(id)};
                    Notify(DPN_MSGID_PEER_INFO, &msg);
                });
        }
        return (dwFlags & DPNSETPEERINFO_SYNC) != 0 ? DPN_OK : DPNSUCCESS_PENDING;
    }
    // Without a session there is nobody to tell; the values just wait for the next one.
    if (m_state != EState::Joined)
        return DPN_OK;
    // Reset before sending. In the other order a quick echo could be wiped out and the wait below
    // would run its full time.
    m_infoAck.Reset();
    const Bytes info =
        EncodePlayer(EFrame::PlayerInfo, SPlayerFrame{m_localId, which, m_localName, m_localData});
    if (!m_endpoint->Send(kHostLink, info, true))
        return DPNERR_CONNECTIONLOST;
    // The echo is handled under m_lock, so waiting with it held would end in a timeout.
    lock.unlock();
    if ((dwFlags & DPNSETPEERINFO_SYNC) == 0)
        return DPNSUCCESS_PENDING;
    return WaitForSingleEvent(m_infoAck, kInfoTimeoutMs) == WAIT_OBJECT_0 ? DPN_OK : DPNERR_TIMEDOUT;
}

// Writes the structure, the name and the data into one buffer of the caller. If the buffer is
// missing or too small, only the needed size is returned.
HRESULT CSessionNode::GetInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize) const
{
    if (pdwSize == nullptr)
        return DPNERR_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    // A joining player's handler may ask while the roster arrives.
    const bool joining = m_state == EState::Connecting && m_bAccepted;
    // Allowed after the end of a session too, since the roster is kept until the object is closed.
    if (m_state != EState::Hosting && m_state != EState::Joined && m_state != EState::Ended && !joining)
        return DPNERR_NOCONNECTION;
    const auto it = m_players.find(dpnid);
    if (it == m_players.end())
        return DPNERR_INVALIDPLAYER;
    const SPlayer& player = it->second;
    const size_t nameBytes = (player.name.size() + 1) * sizeof(WCHAR);
    // The name's end mark is counted: a name of 4 units and 10 bytes of data need (4 + 1) * 2 + 10
    // = 20 bytes beyond the structure.
    const auto needed = static_cast<DWORD>(sizeof(DPN_PLAYER_INFO) + nameBytes + player.data.size());
    if (pdpnPlayerInfo == nullptr || *pdwSize < needed)
    {
        *pdwSize = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    auto* base = reinterpret_cast<uint8_t*>(pdpnPlayerInfo);
    // The name comes before the data because it needs even alignment, while the data may start at
    // any byte.
    auto* name = reinterpret_cast<WCHAR*>(base + sizeof(DPN_PLAYER_INFO));
    std::memcpy(name, player.name.c_str(), nameBytes);
    uint8_t* data = base + sizeof(DPN_PLAYER_INFO) + nameBytes;
    if (!player.data.empty())
        std::memcpy(data, player.data.data(), player.data.size());
    pdpnPlayerInfo->dwSize = sizeof(DPN_PLAYER_INFO);
    pdpnPlayerInfo->dwInfoFlags = DPNINFO_NAME | DPNINFO_DATA;
    pdpnPlayerInfo->pwszName = name;
    // Empty data is reported as null and not as a pointer to the end of the buffer.
    pdpnPlayerInfo->pvData = player.data.empty() ? nullptr : data;
    pdpnPlayerInfo->dwDataSize = static_cast<DWORD>(player.data.size());
    pdpnPlayerInfo->dwPlayerFlags = PlayerFlags(dpnid);
    *pdwSize = needed;
    return DPN_OK;
}

HRESULT CSessionNode::GetApplicationDesc(DPN_APPLICATION_DESC* pAppDescBuffer, DWORD* pcbDataSize) const
{
    if (pcbDataSize == nullptr)
        return DPNERR_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != EState::Hosting && m_state != EState::Joined)
        return DPNERR_NOCONNECTION;
    const SSessionDesc desc = CurrentDesc();
    // As in GetInfo the text follows the structure, here with nothing after it. A name of 8 units
    // adds 18 bytes.
    const size_t nameBytes = (desc.name.size() + 1) * sizeof(WCHAR);
    const auto needed = static_cast<DWORD>(sizeof(DPN_APPLICATION_DESC) + nameBytes);
    if (pAppDescBuffer == nullptr || *pcbDataSize < needed)
    {
        *pcbDataSize = needed;
        return DPNERR_BUFFERTOOSMALL;
    }
    auto* name = reinterpret_cast<WCHAR*>(pAppDescBuffer + 1);
    std::memcpy(name, desc.name.c_str(), nameBytes);
    *pAppDescBuffer = DPN_APPLICATION_DESC{};
    pAppDescBuffer->dwSize = sizeof(DPN_APPLICATION_DESC);
    // The fields not set here stay zero from the line above, so the password is not given out.
    pAppDescBuffer->dwFlags = desc.flags;
    pAppDescBuffer->guidInstance = desc.instance;
    pAppDescBuffer->guidApplication = desc.application;
    pAppDescBuffer->dwMaxPlayers = desc.maxPlayers;
    pAppDescBuffer->dwCurrentPlayers = desc.currentPlayers;
    pAppDescBuffer->pwszSessionName = name;
    *pcbDataSize = needed;
    return DPN_OK;
}

HRESULT CSessionNode::EnumPlayersAndGroups(DPNID* prgdpnid, DWORD* pcdpnid, DWORD dwFlags) const
{
    if (pcdpnid == nullptr)
        return DPNERR_INVALIDPOINTER;
    // With neither kind asked for, the call is an error and not an empty list.
    if ((dwFlags & (DPNENUM_PLAYERS | DPNENUM_GROUPS)) == 0)
        return DPNERR_INVALIDFLAGS;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != EState::Hosting && m_state != EState::Joined)
        return DPNERR_NOCONNECTION;
    std::vector<DPNID> ids;
    if ((dwFlags & DPNENUM_PLAYERS) != 0)
    {
        for (const auto& [id, player] : m_players)
            ids.push_back(id);
    }
    if ((dwFlags & DPNENUM_GROUPS) != 0)
    {
        for (const auto& [id, members] : m_groups)
            ids.push_back(id);
    }
    // Players and groups share one list, players first. With players 1, 2 and 3 and group 4,
    // asking for both gives a count of 4.
    const auto count = static_cast<DWORD>(ids.size());
    // The list is written whole or not at all; a short buffer gets the count to try again with.
    if (prgdpnid == nullptr || *pcdpnid < count)
    {
        *pcdpnid = count;
        return DPNERR_BUFFERTOOSMALL;
    }
    for (DWORD i = 0; i < count; ++i)
        prgdpnid[i] = ids[i];
    *pcdpnid = count;
    return DPN_OK;
}

HRESULT CSessionNode::GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress) const
{
    if (pcAddress == nullptr)
        return DPNERR_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    // A player has no address to offer to others, so only a host gets an answer.
    if (m_state != EState::Hosting)
        return DPNERR_NOTHOST;
    const std::vector<std::string> names = m_endpoint->GetLocalHostNames();
    const uint16_t port = m_endpoint->GetPort();
    const auto count = static_cast<DWORD>(names.size());
    if (prgpAddress == nullptr || *pcAddress < count)
    {
        *pcAddress = count;
        return DPNERR_BUFFERTOOSMALL;
    }
    // One address for each local name, all with the session's port. The caller receives the
    // references and has to release them.
    for (DWORD i = 0; i < count; ++i)
        prgpAddress[i] = MakeAddress(names[i], port);
    *pcAddress = count;
    return DPN_OK;
}

// The caller holds m_lock. The local player is refused, as there is no link to oneself.
HRESULT CSessionNode::LinkOfPlayer(DPNID dpnid, uint32_t& link) const
{
    if (m_state != EState::Hosting && m_state != EState::Joined)
        return DPNERR_NOCONNECTION;
    const auto it = m_players.find(dpnid);
    if (it == m_players.end() || dpnid == m_localId)
        return DPNERR_INVALIDPLAYER;
    // A player reaches everyone through the host: its one link.
    link = m_state == EState::Hosting ? it->second.link : kHostLink;
    return DPN_OK;
}

HRESULT CSessionNode::GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pdpConnectionInfo) const
{
    if (pdpConnectionInfo == nullptr)
        return DPNERR_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t link = 0;
    const HRESULT hr = LinkOfPlayer(dpnid, link);
    if (FAILED(hr))
        return hr;
    SLinkStats stats;
    // The roster and the transport can disagree for a moment: the link may be closed while its
    // player is still listed.
    if (!m_endpoint->GetStats(link, stats))
        return DPNERR_INVALIDPLAYER;
    *pdpConnectionInfo = DPN_CONNECTION_INFO{};
    pdpConnectionInfo->dwSize = sizeof(DPN_CONNECTION_INFO);
    pdpConnectionInfo->dwRoundTripLatencyMS = stats.roundTripMs;
    pdpConnectionInfo->dwBytesSentGuaranteed = stats.bytesSentReliable;
    pdpConnectionInfo->dwBytesSentNonGuaranteed = stats.bytesSentUnreliable;
    pdpConnectionInfo->dwBytesDropped = stats.bytesDropped;
    pdpConnectionInfo->dwMessagesTransmittedNormalPriority = stats.framesSent;
    // The transport does not separate received bytes by guarantee, so the whole sum is reported
    // here.
    pdpConnectionInfo->dwBytesReceivedGuaranteed = stats.bytesReceived;
    pdpConnectionInfo->dwMessagesReceived = stats.framesReceived;
    return DPN_OK;
}

HRESULT CSessionNode::GetPlayerAddress(DPNID dpnid, IDirectPlay8Address** pAddress) const
{
    if (pAddress == nullptr)
        return DPNERR_INVALIDPOINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    uint32_t link = 0;
    const HRESULT hr = LinkOfPlayer(dpnid, link);
    if (FAILED(hr))
        return hr;
    std::string host;
    uint16_t port = 0;
    // On a joined player every id leads to the one link to the host, so the address returned is
    // the host's, even when another player was asked for.
    if (!m_endpoint->GetRemote(link, host, port))
        return DPNERR_INVALIDPLAYER;
    *pAddress = MakeAddress(host, port);
    return *pAddress != nullptr ? DPN_OK : DPNERR_OUTOFMEMORY;
}

HRESULT CSessionNode::CreateGroup(void* pvGroupContext, void* pvAsyncContext, DPNHANDLE* phAsyncHandle,
                                  DWORD dwFlags)
{
    DPNID group = 0;
    DPNID owner = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != EState::Hosting)
            return DPNERR_NOCONNECTION;
        // Players and groups draw from one counter, so an id names either a player or a group.
        // With the host at 1 and one player at 2, the first group is 3.
        group = m_nextId++;
        owner = m_hostId;
        // The lookup alone creates the empty group. Nothing is sent to the players: a group exists
        // on the host only.
        m_groups[group];
    }
    // Waiting lets the handler see the group, within the time limit, before the caller gets
    // control back.
    PostAndWait(
        [this, group, owner, pvGroupContext]
        {
            DPNMSG_CREATE_GROUP msg{sizeof(DPNMSG_CREATE_GROUP), group, owner, pvGroupContext,
                                    PlayerContext(owner)};
            Notify(DPN_MSGID_CREATE_GROUP, &msg);
        });
    if ((dwFlags & DPNCREATEGROUP_SYNC) != 0)
        return DPN_OK;
    const DPNHANDLE handle = NewHandle();
    if (phAsyncHandle != nullptr)
        *phAsyncHandle = handle;
    // Posted after the group's own message, so the completion follows it on the same thread.
    Post(
        [this, handle, pvAsyncContext]
        {
            DPNMSG_ASYNC_OP_COMPLETE msg{sizeof(DPNMSG_ASYNC_OP_COMPLETE), handle, pvAsyncContext, DPN_OK};
            Notify(DPN_MSGID_ASYNC_OP_COMPLETE, &msg);
        });
    return DPNSUCCESS_PENDING;
}

HRESULT CSessionNode::AddPlayerToGroup(DPNID idGroup, DPNID idClient)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != EState::Hosting)
            return DPNERR_NOCONNECTION;
        const auto group = m_groups.find(idGroup);
        if (group == m_groups.end())
            return DPNERR_INVALIDGROUP;
        // The host's own player is in the roster too, so it can be a member.
        if (m_players.count(idClient) == 0)
            return DPNERR_INVALIDPLAYER;
        group->second.insert(idClient);
    }
    // The member is entered by now, so group sends already reach it even if the handler has yet to
    // hear of it.
    Post(
        [this, idGroup, idClient]
        {
            DPNMSG_ADD_PLAYER_TO_GROUP msg{sizeof(DPNMSG_ADD_PLAYER_TO_GROUP), idGroup, idClient};
            Notify(DPN_MSGID_ADD_PLAYER_TO_GROUP, &msg);
        });
    return DPN_OK;
}

HRESULT CSessionNode::DestroyClient(DPNID dpnidClient)
{
    std::function<void()> notify;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_state != EState::Hosting)
            return DPNERR_NOCONNECTION;
        const auto it = m_players.find(dpnidClient);
        if (it == m_players.end() || dpnidClient == m_hostId)
            return DPNERR_INVALIDPLAYER;
        const uint32_t link = it->second.link;
        // Sent before the link closes. The player then reports DPNERR_HOSTTERMINATEDSESSION and
        // not a lost connection.
        m_endpoint->Send(link, EncodeTerminate(), true);
        m_endpoint->CloseLink(link);
        // Removed at once, without waiting for the link's end. A closing that is reported later
        // finds no player and stays silent.
        notify = HostRemovePlayer(dpnidClient, DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER);
    }
    // Posted, not called, so the handler gets the message on the node's thread and not inside this
    // call.
    if (notify)
        Post(std::move(notify));
    return DPN_OK;
}

HRESULT CSessionNode::RegisterLobby(DPNHANDLE dpnHandle, IDirectPlay8LobbiedApplication* pApplication,
                                    DWORD dwFlags)
{
    // The lobby here is the command line: there is nothing to report back to it.
    if ((dwFlags & DPNLOBBY_REGISTER) != 0 && (dpnHandle == 0 || pApplication == nullptr))
        return DPNERR_INVALIDPARAM;
    return DPN_OK;
}

// Drops the handler as well, so Initialize has to be called again before further use. With no
// session open it still succeeds.
HRESULT CSessionNode::Close()
{
    EndSession(false);
    return DPN_OK;
}

// Takes the session down in a fixed order: messages off, enumeration, farewell and links, local
// thread, and the data last. With keepHandler the object can start another session right away.
void CSessionNode::EndSession(bool keepHandler)
{
    // From here on Notify drops messages, so the application's handler is not called for the
    // effects of its own closing.
    m_bClosing = true;
    StopEnumeration();
    std::unique_ptr<IEndpoint> endpoint;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // The host's farewell goes out before its links close.
        if (m_state == EState::Hosting && m_endpoint)
            HostSendToLinks(MemberLinks(0), EncodeTerminate(), true);
        // Moved out so that it can be shut down without m_lock. Its thread may be waiting for that
        // lock in a callback, and stopping it with the lock held could hang.
        endpoint = std::move(m_endpoint);
        // Callbacks that still get through find an idle session and do nothing.
        m_state = EState::Idle;
    }
    if (endpoint)
        endpoint->Shutdown();
    // Stopped after the endpoint and before the clearing below, with m_lock free because its tasks
    // take it.
    m_local.Stop();
    std::lock_guard<std::mutex> lock(m_lock);
    m_state = EState::Idle;
    m_players.clear();
    m_groups.clear();
    m_linkPlayers.clear();
    m_pendingLinks.clear();
    // Buffers that the handler kept are freed here, so their data must not be used after Close.
    m_buffers.clear();
    m_localId = m_hostId = 0;
    m_bAccepted = false;
    if (!keepHandler)
    {
        m_handler = nullptr;
        m_context = nullptr;
    }
    // Reset last, so that messages flow again for the next session when the handler was kept.
    m_bClosing = false;
}
} // namespace platform::dplay

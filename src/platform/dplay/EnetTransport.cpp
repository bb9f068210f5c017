// The "enet" backend: a host is an ENet host that players connect to over UDP; enumeration queries reach the
// host's own socket and are answered from it. Each endpoint owns one ENet host and one network thread; one
// lock per endpoint guards every ENet call, since ENet is not thread-safe.
#include "platform/dplay/TaskThread.h"
#include "platform/dplay/Transport.h"

#include "platform/Log.h"

#include <enet/enet.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <ifaddrs.h>
#include <map>
#include <memory>
#include <mutex>
#include <netinet/in.h>

#include "platform/Safeguards.h"

namespace platform::dplay
{
namespace
{
// The number of peer slots Listen gives a host, so further connections find no free slot. A
// member's host is created with a single slot, for its one connection.
constexpr size_t kMaxPlayersPerHost = 64;
constexpr size_t kChannels = 2; ///< 0 guaranteed and ordered, 1 plain
// Longest sleep of an idle network thread. It bounds how late ENet's own resends, pings and
// timeouts are looked at when no datagram arrives, and how late a stop request is noticed.
constexpr uint32_t kIdleWaitMs = 5;
// Upper bound on how long Shutdown waits for far ends to acknowledge. The endpoint's lock is held
// meanwhile, so a larger value also blocks concurrent callers for longer.
constexpr uint32_t kShutdownFlushMs = 300;
/// A silent link is lost after 5 to 10 s: then the host drops the player, or the player learns the game
/// ended.
constexpr uint32_t kLinkTimeoutMinMs = 5000;
constexpr uint32_t kLinkTimeoutMaxMs = 10000;
/// Frames are at most a payload and a small header: anything larger is refused by ENet itself.
constexpr size_t kMaxPacketBytes = kMaxPayloadBytes + 1024;

// Destroying the host also frees its array of peers, so no ENetPeer pointer may be used
// afterwards. Shutdown therefore empties m_links before it resets the host.
struct SHostDeleter
{
    void operator()(ENetHost* host) const { enet_host_destroy(host); }
};
using HostPtr = std::unique_ptr<ENetHost, SHostDeleter>;

// Closes the socket on whichever return path Enumerate takes, including a failed creation, where
// there is nothing to close. A copy would close the same socket twice.
struct SSocketCloser
{
    ENetSocket socket;
    ~SSocketCloser()
    {
        if (socket != ENET_SOCKET_NULL)
            enet_socket_destroy(socket);
    }
};

// The static's initialiser runs once, even when several threads get here together, and its result
// is kept. A failure is therefore final for the process, and later calls return false without
// another attempt.
bool InitialiseEnet()
{
    static const bool ok = []
    {
        if (enet_initialize() != 0)
        {
            LogLine("network: ENet could not be initialised");
            return false;
        }
        return true;
    }();
    return ok;
}

// Gives the numeric form of the address, or an empty string when ENet cannot write it.
std::string HostText(const ENetAddress& address)
{
    char text[64] = {};
    if (enet_address_get_host_ip(&address, text, sizeof(text)) != 0)
        return {};
    return text;
}

// An empty host means any local interface, which suits binding but not a destination, so callers
// that need a target refuse it themselves. A host name may need a lookup, which blocks the calling
// thread. The port is written even when the lookup fails.
bool ResolveAddress(const std::string& host, uint16_t port, ENetAddress& out)
{
    out.port = port;
    if (host.empty())
    {
        out.host = ENET_HOST_ANY;
        return true;
    }
    return enet_address_set_host(&out, host.c_str()) == 0;
}

// Uses the steady clock, so changes to the system time do not disturb waits. The 32-bit result
// wraps after about 49 days, far beyond the waits measured here.
uint32_t ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
            .count());
}

class CEnetEndpoint;
// The endpoint whose Collect is running on this thread. ENet's intercept callback receives only
// the ENetHost, so this is how Intercept finds the endpoint; it is null outside Collect.
thread_local CEnetEndpoint* t_servicing = nullptr;

// One ENet host with its network thread, used both for a game's host and for a joining player
// (m_bMember). Run repeatedly lets Collect service ENet under m_lock, then reports the resulting
// events and queries to ILinkEvents with the lock released. That release matters because m_lock is
// not recursive: a handler that calls Send or CloseLink would otherwise deadlock. Other threads
// may send at any time, taking the same lock. Construction comes first, then ConnectTo for a
// member, then Start.
class CEnetEndpoint final : public IEndpoint
{
public:
    // Takes ownership of the host but keeps only a reference to events, which must outlive the
    // endpoint because the network thread calls it until Shutdown has joined that thread.
    CEnetEndpoint(HostPtr host, ILinkEvents& events, bool member)
        : m_host(std::move(host)), m_events(events), m_bMember(member)
    {
        m_host->maximumPacketSize = kMaxPacketBytes;
        m_host->intercept = &CEnetEndpoint::Intercept;
    }
    ~CEnetEndpoint() override { Shutdown(); }

    /// A player's endpoint: starts the connection to the host as its link 0.
    bool ConnectTo(const ENetAddress& address)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        ENetPeer* peer = enet_host_connect(m_host.get(), &address, kChannels, 0);
        if (peer == nullptr)
            return false;
        peer->data = nullptr;
        // A limit of 0 keeps ENet's default. The same times also bound an unanswered connection
        // attempt, which ENet then reports as a disconnection, so a member can see OnLinkClosed
        // without an earlier OnLinkOpened.
        enet_peer_timeout(peer, 0, kLinkTimeoutMinMs, kLinkTimeoutMaxMs);
        m_links[kHostLink] = peer;
        return true;
    }

    // Call this last: once the thread runs, handlers can be called before the caller even has the
    // endpoint in hand.
    bool Start()
    {
        return m_thread.Start([this] { Run(); });
    }

    // True means that ENet queued the frame, not that it arrived. A link still connecting, already
    // closing or unknown gives false.
    bool Send(uint32_t link, const Bytes& frame, bool reliable) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_links.find(link);
        if (it == m_links.end() || it->second->state != ENET_PEER_STATE_CONNECTED)
            return false;
        ENetPacket* packet =
            enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (packet == nullptr)
            return false;
        // ENet takes the packet over only when the send succeeds. After a refusal it still belongs
        // to this method and would leak if not destroyed.
        if (enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0)
        {
            enet_packet_destroy(packet);
            return false;
        }
        auto& s = m_stats[link];
        ++s.framesSent;
        (reliable ? s.bytesSentReliable : s.bytesSentUnreliable) += static_cast<uint32_t>(frame.size());
        // Sends at once; otherwise the frame would wait until the network thread next services the
        // host, up to kIdleWaitMs later when idle.
        enet_host_flush(m_host.get());
        return true;
    }

    /// One packet shared by the links and, when asked, one flush for all, under one hold of the lock.
    void SendToLinks(const std::vector<uint32_t>& links, const Bytes& frame, bool reliable,
                     bool flush) override
    {
        if (links.empty())
            return;
        std::lock_guard<std::mutex> guard(m_lock);
        ENetPacket* packet =
            enet_packet_create(frame.data(), frame.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        if (packet == nullptr)
            return;
        for (uint32_t link : links)
        {
            const auto it = m_links.find(link);
            // A link that is unknown, not connected or refused by ENet is skipped without an
            // error, and the others still get the frame. Its counters stay unchanged.
            if (it == m_links.end() || it->second->state != ENET_PEER_STATE_CONNECTED ||
                enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0)
                continue;
            auto& s = m_stats[link];
            ++s.framesSent;
            (reliable ? s.bytesSentReliable : s.bytesSentUnreliable) += static_cast<uint32_t>(frame.size());
        }
        // A packet that no link took is still ours.
        if (packet->referenceCount == 0)
            enet_packet_destroy(packet);
        else if (flush)
            enet_host_flush(m_host.get());
    }

    // Frames already queued are still delivered before the disconnection. Since the link leaves
    // m_links at once, LinkOf no longer recognises the peer, so later frames are discarded and no
    // OnLinkClosed follows. Events collected before this call can still reach the handler.
    void CloseLink(uint32_t link) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_links.find(link);
        if (it == m_links.end())
            return;
        enet_peer_disconnect_later(it->second, 0);
        m_links.erase(it);
        enet_host_flush(m_host.get());
    }

    void Shutdown() override
    {
        // The first caller does the work and later calls return at once, so an explicit Shutdown
        // followed by the destructor is fine. A second caller does not wait for the first to
        // finish.
        if (m_bShutDown.exchange(true))
            return;
        // The thread must be stopped and joined before m_lock is taken, because Run needs that
        // lock to finish its pass. The join also guarantees that nothing else uses m_host when it
        // is reset below.
        m_bStop = true;
        m_thread.Join();
        // Queued frames (a host's farewell) go out before the links close; a player that does not answer in
        // time learns of the end by its own timeout.
        std::lock_guard<std::mutex> guard(m_lock);
        // Walks ENet's own peer array rather than m_links, which no longer holds links that
        // CloseLink gave up but that may still be flushing, nor peers whose connection is half
        // made.
        for (size_t i = 0; i < m_host->peerCount; ++i)
        {
            ENetPeer* peer = &m_host->peers[i];
            if (peer->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_disconnect_later(peer, 0);
        }
        enet_host_flush(m_host.get());
        // Until every far end acknowledged the disconnection (connectedPeers drops as soon as it is asked).
        auto anyOpen = [this]
        {
            for (size_t i = 0; i < m_host->peerCount; ++i)
            {
                // A zombie peer is already disconnected and merely waits for its event to be
                // fetched, so it does not count as open.
                const ENetPeerState state = m_host->peers[i].state;
                if (state != ENET_PEER_STATE_DISCONNECTED && state != ENET_PEER_STATE_ZOMBIE)
                    return true;
            }
            return false;
        };
        const auto start = std::chrono::steady_clock::now();
        ENetEvent event;
        // Servicing has to continue here because the thread is gone and acknowledgements and
        // resends need it. Each call waits at most 10 ms, so the time limit is overrun by little
        // more than one such wait. Late frames are received just to free their packets.
        while (anyOpen() && ElapsedMs(start) < kShutdownFlushMs)
        {
            if (enet_host_service(m_host.get(), &event, 10) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
        m_links.clear();
        m_host.reset();
    }

    // After Shutdown there is no host any more, and 0 is returned.
    uint16_t GetPort() const override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_host ? m_host->address.port : 0;
    }

    // An endpoint bound to one address reports just that address. One bound to any interface lists
    // the IPv4 addresses of the machine's interfaces, with loopback last, so that callers trying
    // them in order meet reachable addresses first.
    std::vector<std::string> GetLocalHostNames() const override
    {
        std::vector<std::string> names;
        {
            // The lock covers just the look at m_host; listing the interfaces needs no endpoint
            // state and runs without it.
            std::lock_guard<std::mutex> guard(m_lock);
            if (m_host && m_host->address.host != ENET_HOST_ANY)
                return {HostText(m_host->address)};
        }
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0)
        {
            for (ifaddrs* a = list; a != nullptr; a = a->ifa_next)
            {
                if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
                    continue;
                char text[INET_ADDRSTRLEN] = {};
                const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
                if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text)) != nullptr &&
                    std::string(text) != "127.0.0.1")
                    names.emplace_back(text);
            }
            freeifaddrs(list);
        }
        // Added outside the loop, which skips it, so it appears exactly once and the list is not
        // empty even when getifaddrs fails.
        names.emplace_back("127.0.0.1");
        return names;
    }

    bool GetRemote(uint32_t link, std::string& host, uint16_t& port) const override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_links.find(link);
        if (it == m_links.end())
            return false;
        host = HostText(it->second->address);
        port = it->second->address.port;
        return true;
    }

    // The counters come from m_stats and the round trip from ENet's current estimate. A link that
    // has carried no frame yet has no m_stats entry and gets zero counters, but the call still
    // succeeds.
    bool GetStats(uint32_t link, SLinkStats& out) const override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto it = m_links.find(link);
        if (it == m_links.end())
            return false;
        const auto stats = m_stats.find(link);
        out = stats != m_stats.end() ? stats->second : SLinkStats{};
        out.roundTripMs = it->second->roundTripTime;
        return true;
    }

    // This backend keeps no state that depends on the local player's id.
    void SetLocalPlayer(DPNID /*id*/) override {}

private:
    // Holds its own copy of the frame, because the ENet packet is destroyed in Collect, before the
    // event is handed out.
    struct SEvent
    {
        enum EKind
        {
            Opened,
            Frame,
            Closed
        } kind;
        uint32_t link;
        Bytes frame;
    };
    struct SQuery
    {
        ENetAddress from;
        Bytes data;
    };

    /// Called by ENet inside enet_host_service for every datagram: enumeration queries are ours.
    static int Intercept(ENetHost* host, ENetEvent* /*event*/)
    {
        CEnetEndpoint* self = t_servicing;
        // Returning 0 lets ENet parse the datagram as its own traffic. That happens for a member,
        // which answers no queries, and during Shutdown's servicing, where t_servicing is null.
        if (self == nullptr || self->m_bMember || !IsEnumQuery(host->receivedData, host->receivedDataLength))
            return 0;
        // Runs inside Collect, so m_lock is already held and must not be taken again. A flood is
        // capped at 64 waiting queries; further ones are dropped, and the asker's next round gets
        // another chance.
        if (self->m_queries.size() < 64)
            self->m_queries.push_back(
                SQuery{host->receivedAddress,
                       Bytes(host->receivedData, host->receivedData + host->receivedDataLength)});
        // Tells ENet that the datagram is consumed, including one dropped by the cap, so it is not
        // parsed as protocol data.
        return 1;
    }

    /// Under m_lock: turns what ENet reports into events for later, outside the lock.
    void Collect(std::vector<SEvent>& events)
    {
        ENetEvent event;
        t_servicing = this;
        // A timeout of 0 never waits, so the lock is held just for the work at hand. The loop goes
        // on until ENet has no event left.
        while (enet_host_service(m_host.get(), &event, 0) > 0)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                if (m_bMember)
                {
                    // Reports the opening only if the link is still ours; CloseLink may have
                    // removed it while the connection was being made.
                    if (m_links.count(kHostLink) != 0 && m_links[kHostLink] == event.peer)
                        events.push_back(SEvent{SEvent::Opened, kHostLink, {}});
                }
                else
                {
                    // Numbers start at 1 and go up: the first player gets 1, the second 2, and a
                    // player who returns after a drop gets a fresh one. ENet reuses peer slots, so
                    // a slot index would not tell the two connections apart.
                    const uint32_t link = m_nextLink++;
                    event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(link));
                    m_links[link] = event.peer;
                    enet_peer_timeout(event.peer, 0, kLinkTimeoutMinMs, kLinkTimeoutMaxMs);
                    events.push_back(SEvent{SEvent::Opened, link, {}});
                }
                break;
            case ENET_EVENT_TYPE_RECEIVE:
            {
                const uint32_t link = LinkOf(event.peer);
                if (link != kNoLink)
                {
                    auto& s = m_stats[link];
                    ++s.framesReceived;
                    s.bytesReceived += static_cast<uint32_t>(event.packet->dataLength);
                    events.push_back(
                        SEvent{SEvent::Frame, link,
                               Bytes(event.packet->data, event.packet->data + event.packet->dataLength)});
                }
                // A received packet belongs to the receiver, so it is freed even when the peer had
                // no live link and the frame was ignored.
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT:
            {
                // LinkOf must come before the erase, as it looks the peer up in m_links. A link
                // that CloseLink already removed yields kNoLink and is not reported a second time.
                const uint32_t link = LinkOf(event.peer);
                if (link != kNoLink)
                {
                    m_links.erase(link);
                    events.push_back(SEvent{SEvent::Closed, link, {}});
                }
                break;
            }
            case ENET_EVENT_TYPE_NONE:
                break;
            }
        }
        t_servicing = nullptr;
    }

    static constexpr uint32_t kNoLink = 0xFFFFFFFFu;

    /// The live link of a peer, kNoLink for one closed by us or never admitted.
    uint32_t LinkOf(ENetPeer* peer) const
    {
        // On a host the number is read back from peer->data, where Collect stored it. The pointer
        // comparison then rejects a stale number, since the entry may be gone or belong to another
        // peer. A member ignores peer->data, having just the one link.
        const uint32_t link =
            m_bMember ? kHostLink : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(peer->data));
        const auto it = m_links.find(link);
        return it != m_links.end() && it->second == peer ? link : kNoLink;
    }

    // The network thread's loop: collect under the lock, answer queries, report events in the
    // order ENet gave them, and sleep only when the pass brought nothing. m_host stays valid
    // throughout, because Shutdown resets it after joining this thread.
    void Run()
    {
        std::vector<SEvent> events;
        std::vector<SQuery> queries;
        while (!m_bStop)
        {
            ENetSocket socket = ENET_SOCKET_NULL;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                Collect(events);
                // The local vector was cleared at the end of the last pass, so the swap leaves
                // m_queries empty and lets both buffers keep their capacity.
                queries.swap(m_queries);
                socket = m_host->socket;
            }
            for (const SQuery& query : queries)
                Answer(query);
            for (const SEvent& event : events)
            {
                // Once a stop is asked for, the remaining events are dropped, so Shutdown waits
                // for at most the handler now running.
                if (m_bStop)
                    break;
                switch (event.kind)
                {
                case SEvent::Opened:
                    m_events.OnLinkOpened(event.link);
                    break;
                case SEvent::Frame:
                    m_events.OnLinkFrame(event.link, event.frame.data(), event.frame.size());
                    break;
                case SEvent::Closed:
                    m_events.OnLinkClosed(event.link);
                    break;
                }
            }
            // Must be worked out before the vectors are cleared. After a busy pass the loop goes
            // straight back to ENet, as handlers may have taken long enough for more to arrive.
            const bool idle = events.empty() && queries.empty();
            events.clear();
            queries.clear();
            if (idle)
            {
                // Waits without the lock, so senders are not held up. An arriving datagram ends
                // the sleep early.
                enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                enet_socket_wait(socket, &condition, kIdleWaitMs);
            }
        }
    }

    // The handler composes the answer without the lock, and returning false leaves the query
    // unanswered. The reply leaves through the host's own socket, so the asker sees the game's
    // port as its source.
    void Answer(const SQuery& query)
    {
        Bytes answer;
        if (!m_events.OnEnumQuery(query.data.data(), query.data.size(), HostText(query.from), query.from.port,
                                  answer))
            return;
        ENetBuffer buffer;
        buffer.data = answer.data();
        buffer.dataLength = answer.size();
        std::lock_guard<std::mutex> guard(m_lock);
        enet_socket_send(m_host->socket, &query.from, &buffer, 1);
    }

    HostPtr m_host;
    ILinkEvents& m_events;
    const bool m_bMember;
    mutable std::mutex m_lock;
    std::map<uint32_t, ENetPeer*> m_links;  ///< guarded by m_lock
    std::map<uint32_t, SLinkStats> m_stats; ///< guarded by m_lock
    std::vector<SQuery> m_queries;          ///< guarded by m_lock
    // 0 is not handed out, so on a host a peer whose data is still null matches no link.
    uint32_t m_nextLink = 1;                ///< guarded by m_lock
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bShutDown{false};
    CThread m_thread;
};

class CEnetTransport final : public ITransport
{
public:
    // On failure the result is null and error tells why. On success the network thread is already
    // running, so events may be called from it before this returns.
    std::unique_ptr<IEndpoint> Listen(const std::string& bindHost, uint16_t port, ILinkEvents& events,
                                      HRESULT& error) override
    {
        ENetAddress address;
        if (!InitialiseEnet())
        {
            error = DPNERR_GENERIC;
            return nullptr;
        }
        if (!ResolveAddress(bindHost, port, address))
        {
            error = DPNERR_INVALIDDEVICEADDRESS;
            return nullptr;
        }
        HostPtr host(enet_host_create(&address, kMaxPlayersPerHost, kChannels, 0, 0));
        if (!host)
        {
            LogLine("network: cannot listen on port " + std::to_string(port) + " (in use?)");
            error = DPNERR_INVALIDDEVICEADDRESS;
            return nullptr;
        }
        auto endpoint = std::make_unique<CEnetEndpoint>(std::move(host), events, false);
        if (!endpoint->Start())
        {
            error = DPNERR_GENERIC;
            return nullptr;
        }
        error = DPN_OK;
        return endpoint;
    }

    // Returns as soon as the attempt has started. Whether the host was reached comes later, as
    // OnLinkOpened or OnLinkClosed on the network thread.
    std::unique_ptr<IEndpoint> Connect(const std::string& bindHost, const std::string& hostName,
                                       uint16_t port, ILinkEvents& events, HRESULT& error) override
    {
        ENetAddress bind;
        ENetAddress target;
        if (!InitialiseEnet())
        {
            error = DPNERR_GENERIC;
            return nullptr;
        }
        if (!ResolveAddress(bindHost, 0, bind))
        {
            error = DPNERR_INVALIDDEVICEADDRESS;
            return nullptr;
        }
        // The empty name must be refused first, because ResolveAddress would accept it as "any
        // interface", which is no place to connect to.
        if (hostName.empty() || !ResolveAddress(hostName, port, target) || port == 0)
        {
            error = DPNERR_INVALIDHOSTADDRESS;
            return nullptr;
        }
        // Without a bind host, ENet is given no address and the system picks the interface and
        // port. One peer slot is enough for the link to the host.
        HostPtr host(enet_host_create(bindHost.empty() ? nullptr : &bind, 1, kChannels, 0, 0));
        if (!host)
        {
            error = DPNERR_INVALIDDEVICEADDRESS;
            return nullptr;
        }
        auto endpoint = std::make_unique<CEnetEndpoint>(std::move(host), events, true);
        if (!endpoint->ConnectTo(target) || !endpoint->Start())
        {
            error = DPNERR_GENERIC;
            return nullptr;
        }
        error = DPN_OK;
        return endpoint;
    }

    // Blocks the caller for the whole search and calls onAnswer on the same thread. It uses a
    // plain socket, not an ENet host. A host that answers several rounds is reported once per
    // answer, so the callback has to expect repeats.
    HRESULT Enumerate(const SEnumRequest& request, const std::atomic<bool>& stop,
                      const std::function<void(const SEnumAnswer&)>& onAnswer) override
    {
        if (!InitialiseEnet())
            return DPNERR_GENERIC;
        ENetAddress bind;
        ENetAddress target;
        if (!ResolveAddress(request.bindHost, 0, bind))
            return DPNERR_INVALIDDEVICEADDRESS;
        const bool broadcast = request.host == "255.255.255.255";
        if (broadcast)
        {
            target.host = ENET_HOST_BROADCAST;
            // An empty or "any" host resolves to ENET_HOST_ANY, which is valid for binding but not
            // as a destination.
            target.port = request.port;
        }
        else if (!ResolveAddress(request.host, request.port, target) || target.host == ENET_HOST_ANY)
            return DPNERR_INVALIDHOSTADDRESS;
        SSocketCloser socket{enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM)};
        if (socket.socket == ENET_SOCKET_NULL || enet_socket_bind(socket.socket, &bind) < 0)
            return DPNERR_INVALIDDEVICEADDRESS;
        // Non-blocking, so a receive that finds nothing after the wait returns at once instead of
        // hanging past the round's end.
        enet_socket_set_option(socket.socket, ENET_SOCKOPT_NONBLOCK, 1);
        if (broadcast)
            enet_socket_set_option(socket.socket, ENET_SOCKOPT_BROADCAST, 1);

        ENetBuffer out;
        out.data = const_cast<uint8_t*>(request.query.data());
        out.dataLength = request.query.size();
        for (uint32_t round = 0; round < request.count && !stop.load(); ++round)
        {
            const auto sent = std::chrono::steady_clock::now();
            enet_socket_send(socket.socket, &target, &out, 1);
            // Rounds are retryMs apart, and just the last one waits the full timeoutMs. With count
            // 3, retryMs 1000 and timeoutMs 4000 the search takes 1000 + 1000 + 4000 = 6000 ms.
            // Answers to earlier queries are still accepted in later rounds.
            const uint32_t wait = round + 1 < request.count ? request.retryMs : request.timeoutMs;
            while (!stop.load())
            {
                const uint32_t elapsed = ElapsedMs(sent);
                if (elapsed >= wait)
                    break;
                enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
                // Waits in slices of at most 50 ms so that a stop request is noticed quickly.
                const uint32_t slice = std::min<uint32_t>(wait - elapsed, 50);
                if (enet_socket_wait(socket.socket, &condition, slice) < 0 ||
                    !(condition & ENET_SOCKET_WAIT_RECEIVE))
                    continue;
                uint8_t data[4096];
                ENetBuffer in;
                in.data = data;
                in.dataLength = sizeof(data);
                ENetAddress from;
                const int received = enet_socket_receive(socket.socket, &from, &in, 1);
                if (received <= 0)
                    continue;
                SEnumAnswer answer;
                answer.data.assign(data, data + received);
                answer.host = HostText(from);
                answer.port = from.port;
                answer.roundTripMs = ElapsedMs(sent);
                onAnswer(answer);
            }
        }
        return DPN_OK;
    }
};
} // namespace

ITransport& EnetTransport()
{
    // Built on first use and shared by callers. The transport has no data members of its own; the
    // state lives in the endpoints it returns.
    static CEnetTransport transport;
    return transport;
}
} // namespace platform::dplay

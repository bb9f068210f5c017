// What a transport backend gives the session logic: a host's endpoint that players link to, a player's link
// to a host, and host enumeration. Each endpoint reports its events on its own network thread, one at a
// time; sends may come from any thread.
#pragma once

#include "platform/dplay/SessionWire.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::dplay
{
/// The link of a player's endpoint to its host.
inline constexpr uint32_t kHostLink = 0;

class ILinkEvents
{
public:
    virtual ~ILinkEvents() = default;
    /// A link is up: on a host, a new player's (not yet admitted); on a player, the link to the host.
    virtual void OnLinkOpened(uint32_t link) = 0;
    virtual void OnLinkFrame(uint32_t link, const uint8_t* data, size_t size) = 0;
    /// The link is gone: closed by the other side, lost, or (on a player) never made.
    virtual void OnLinkClosed(uint32_t link) = 0;
    /// A host answers an enumeration query with `answer`; false for no answer.
    virtual bool OnEnumQuery(const uint8_t* data, size_t size, const std::string& fromHost, uint16_t fromPort,
                             Bytes& answer) = 0;
};

struct SLinkStats
{
    uint32_t roundTripMs = 0;
    uint32_t framesSent = 0;
    uint32_t framesReceived = 0;
    uint32_t bytesSentReliable = 0;
    uint32_t bytesSentUnreliable = 0;
    uint32_t bytesReceived = 0;
    uint32_t bytesDropped = 0;
};

class IEndpoint
{
public:
    virtual ~IEndpoint() = default;
    /// False when the link is gone or the frame could not be queued.
    virtual bool Send(uint32_t link, const Bytes& frame, bool reliable) = 0;
    /// The same frame on each link, as far as each is up. Without `flush` the frame may wait for the next
    /// send that flushes (or the network thread's next round).
    virtual void SendToLinks(const std::vector<uint32_t>& links, const Bytes& frame, bool reliable,
                             bool /*flush*/)
    {
        for (uint32_t link : links)
            Send(link, frame, reliable);
    }
    /// Sends what is queued on the link, then closes it; no event follows for it.
    virtual void CloseLink(uint32_t link) = 0;
    /// Closes every link (queued frames go first, briefly) and stops the network thread; no event follows.
    /// Must not be called from the endpoint's own thread.
    virtual void Shutdown() = 0;
    /// The port a host listens on (the bound one when 0 was asked).
    virtual uint16_t GetPort() const = 0;
    /// The host names players can reach this host at, the most useful first.
    virtual std::vector<std::string> GetLocalHostNames() const = 0;
    /// The far end of a link as host name and port; false when the link is gone.
    virtual bool GetRemote(uint32_t link, std::string& host, uint16_t& port) const = 0;
    virtual bool GetStats(uint32_t link, SLinkStats& out) const = 0;
    /// The session's player id of this endpoint, once known (the loopback backend can kill players by id).
    virtual void SetLocalPlayer(DPNID id) = 0;
};

struct SEnumAnswer
{
    Bytes data;
    std::string host;
    uint16_t port = 0;
    uint32_t roundTripMs = 0;
};

struct SEnumRequest
{
    std::string bindHost; ///< the device to send from; empty for any
    std::string host;     ///< "255.255.255.255" broadcasts
    uint16_t port = 0;
    Bytes query;
    uint32_t count = 0; ///< queries sent
    uint32_t retryMs = 0;
    uint32_t timeoutMs = 0; ///< wait after the last query
};

class ITransport
{
public:
    virtual ~ITransport() = default;
    /// Starts a host's endpoint on bindHost (empty for every address) and port (0 for any free one).
    virtual std::unique_ptr<IEndpoint> Listen(const std::string& bindHost, uint16_t port, ILinkEvents& events,
                                              HRESULT& error) = 0;
    /// Starts linking to a host: OnLinkOpened(kHostLink) or OnLinkClosed(kHostLink) follows.
    virtual std::unique_ptr<IEndpoint> Connect(const std::string& bindHost, const std::string& host,
                                               uint16_t port, ILinkEvents& events, HRESULT& error) = 0;
    /// Sends the query and reports every answer until the time is up or `stop` is set; on the calling thread.
    virtual HRESULT Enumerate(const SEnumRequest& request, const std::atomic<bool>& stop,
                              const std::function<void(const SEnumAnswer&)>& onAnswer) = 0;
};

/// The transport of the selected backend (lives as long as the program).
ITransport& SelectedTransport();
ITransport& EnetTransport();
ITransport& LoopbackTransport();
} // namespace platform::dplay

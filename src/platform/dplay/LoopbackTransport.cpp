// The "loopback" backend: endpoints of one process, joined by queues. Each endpoint has its own network
// thread; frames go out in send order, at once or after a number of pumps, and unguaranteed ones may be lost.
#include "platform/dplay/LoopbackNetwork.h"
#include "platform/dplay/TaskThread.h"
#include "platform/dplay/Transport.h"

#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/Safeguards.h"

namespace platform::dplay
{
namespace
{
// Made-up ports count up from here. FreePort returns to this value when its 16-bit counter
// overflows.
constexpr uint16_t kFirstPort = 50000;

struct SCore;

// One side's view of a link. Each side numbers its links itself: the third player to join a host
// may be link 3 there, while that player calls the same link kHostLink, so a frame must travel
// with the number the receiver knows.
struct SLinkEnd
{
    // Weak, because two linked cores would otherwise own each other and neither would be freed.
    std::weak_ptr<SCore> other;
    uint32_t otherLink = 0;
};

/// One endpoint's state, shared with the queued tasks that may outlive the endpoint object.
struct SCore
{
    // Not owned: MakeCore stores the address of the caller's object, which must stay valid while
    // tasks on the thread can still call it.
    ILinkEvents* events = nullptr;
    CTaskThread thread;
    mutable std::mutex lock;
    bool alive = true;                    ///< guarded by lock
    std::map<uint32_t, SLinkEnd> links;   ///< guarded by lock
    std::map<uint32_t, SLinkStats> stats; ///< guarded by lock
    uint32_t nextLink = 1;                ///< guarded by lock
    uint16_t port = 0;                    ///< own port: listened on, or a made-up one for a player
    uint16_t sessionPort = 0;             ///< the host's port of the session it belongs to
    DPNID player = 0;                     ///< guarded by lock

    // Also false once the core is shut down, whatever links still holds. The lock is released on
    // return, so the answer is a snapshot.
    bool HasLink(uint32_t link) const
    {
        std::lock_guard<std::mutex> guard(lock);
        return alive && links.count(link) != 0;
    }
};

// A frame or a closing on its way. It owns a reference to the receiving core, so the core still
// exists when its turn comes, even if the endpoint object has gone by then.
struct SPending
{
    std::shared_ptr<SCore> to;
    uint32_t link = 0;
    Bytes frame;
    bool close = false; ///< the link's closing, ordered after its frames
    // Pumps still to wait. Route fills it in from the delay in force at the time of sending.
    uint32_t left = 0;
};

// What all endpoints of the process share, under one lock. Where this lock and a core's are both
// needed, this one is taken first; code holding a core's lock must let it go before asking for
// this one, or two threads could block each other.
class CWorld
{
public:
    std::mutex lock;
    std::map<uint16_t, std::weak_ptr<SCore>> listeners; ///< by port
    // Hosts and players alike. Expired entries are taken out when DirectPlay8LoopbackKillPlayer
    // walks the list.
    std::vector<std::weak_ptr<SCore>> cores;
    uint16_t nextPort = kFirstPort;
    uint32_t delay = 0;
    bool dropUnreliable = false;
    std::deque<SPending> pending;

    // The caller holds the world's lock. Only listeners are checked, so the made-up ports of
    // players are kept apart by the counter alone.
    uint16_t FreePort()
    {
        for (;;)
        {
            // After 65535 the counter wraps to 0, which is below 50000, so the next port handed
            // out is 50000 and not a low number.
            const uint16_t port = nextPort++;
            if (nextPort < kFirstPort)
                nextPort = kFirstPort;
            if (listeners.count(port) == 0)
                return port;
        }
    }
};

CWorld& World()
{
    static CWorld world;
    return world;
}

/// Runs on the receiver's thread: the link may have gone in the meantime.
void HandOn(SPending p)
{
    // The task gets its own reference to the core, so links and stats are still there when it
    // runs.
    auto core = p.to;
    core->thread.Post(
        [core, link = p.link, frame = std::move(p.frame), close = p.close]
        {
            // Tested when the task runs, not when it is queued: frames that come after the link's
            // closing find no link and are dropped here.
            if (!core->HasLink(link))
                return;
            if (close)
            {
                {
                    std::lock_guard<std::mutex> guard(core->lock);
                    // Erased before the event, so a CloseLink made from within OnLinkClosed finds
                    // nothing and sends no second closing back.
                    core->links.erase(link);
                }
                core->events->OnLinkClosed(link);
                return;
            }
            {
                std::lock_guard<std::mutex> guard(core->lock);
                auto& s = core->stats[link];
                ++s.framesReceived;
                s.bytesReceived += static_cast<uint32_t>(frame.size());
            }
            // No lock is held here. The receiver may answer with Send, which takes the core's
            // lock, and the mutex is not recursive. The data pointer is good for the duration of
            // the call.
            core->events->OnLinkFrame(link, frame.data(), frame.size());
        });
}

/// Under the world's lock: at once, or behind the frames already waiting.
void Route(CWorld& world, SPending p)
{
    p.left = world.delay;
    // Both conditions are needed to keep send order. If A is sent with a delay of 2 and B after
    // the delay was set to 0, B still queues behind A; the second pump brings A to 0 and hands on
    // both.
    if (p.left == 0 && world.pending.empty())
        HandOn(std::move(p));
    else
        world.pending.push_back(std::move(p));
}

// Reports an opened or lost link on the core's own thread, past the world's queue, so no delay
// applies. It tests alive and not the link itself, because a failed Connect reports the loss of a
// link that was never entered.
void PostEvent(const std::shared_ptr<SCore>& core, uint32_t link, bool opened)
{
    core->thread.Post(
        [core, link, opened]
        {
            {
                std::lock_guard<std::mutex> guard(core->lock);
                if (!core->alive)
                    return;
                if (!opened)
                    core->links.erase(link);
            }
            if (opened)
                core->events->OnLinkOpened(link);
            else
                core->events->OnLinkClosed(link);
        });
}

class CLoopbackEndpoint final : public IEndpoint
{
public:
    explicit CLoopbackEndpoint(std::shared_ptr<SCore> core) : m_core(std::move(core)) {}
    ~CLoopbackEndpoint() override { Shutdown(); }

    // True means the frame was accepted, not that it arrived. The counters are raised before any
    // loss: a dropped unguaranteed frame of 100 bytes adds 100 to both bytesSentUnreliable and
    // bytesDropped.
    bool Send(uint32_t link, const Bytes& frame, bool reliable) override
    {
        // The link's end is copied out so that the core's lock is free again before the world's
        // lock is taken.
        SLinkEnd end;
        {
            std::lock_guard<std::mutex> guard(m_core->lock);
            const auto it = m_core->links.find(link);
            if (!m_core->alive || it == m_core->links.end())
                return false;
            end = it->second;
            auto& s = m_core->stats[link];
            ++s.framesSent;
            (reliable ? s.bytesSentReliable : s.bytesSentUnreliable) += static_cast<uint32_t>(frame.size());
        }
        // This fails once the other core no longer exists. A core that is shut down but still
        // referenced accepts the frame, and HandOn's task discards it.
        auto other = end.other.lock();
        if (!other)
            return false;
        CWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        if (!reliable && world.dropUnreliable)
        {
            std::lock_guard<std::mutex> coreGuard(m_core->lock);
            m_core->stats[link].bytesDropped += static_cast<uint32_t>(frame.size());
            return true;
        }
        // The frame is copied, so the caller may reuse its buffer at once. The final 0 is a
        // placeholder that Route overwrites.
        Route(world, SPending{other, end.otherLink, frame, false, 0});
        return true;
    }

    // This side forgets the link at once and gets no event for it. The other side hears of it
    // through Route, after the frames already sent to it. Closing an unknown link does nothing.
    void CloseLink(uint32_t link) override
    {
        SLinkEnd end;
        {
            std::lock_guard<std::mutex> guard(m_core->lock);
            const auto it = m_core->links.find(link);
            if (it == m_core->links.end())
                return;
            end = it->second;
            m_core->links.erase(it);
        }
        if (auto other = end.other.lock())
        {
            CWorld& world = World();
            std::lock_guard<std::mutex> guard(world.lock);
            Route(world, SPending{other, end.otherLink, {}, true, 0});
        }
    }

    void Shutdown() override
    {
        // The ids are collected first because CloseLink takes the same lock and erases from the
        // map being walked.
        std::vector<uint32_t> links;
        {
            std::lock_guard<std::mutex> guard(m_core->lock);
            if (!m_core->alive)
                return;
            for (const auto& [id, end] : m_core->links)
                links.push_back(id);
        }
        for (uint32_t link : links)
            CloseLink(link);
        {
            CWorld& world = World();
            std::lock_guard<std::mutex> guard(world.lock);
            const auto it = world.listeners.find(m_core->port);
            // The port may belong to another core by now, for instance a new host after this one
            // was killed, so the entry goes only if it is this core's own.
            if (it != world.listeners.end() && it->second.lock() == m_core)
                world.listeners.erase(it);
        }
        {
            std::lock_guard<std::mutex> guard(m_core->lock);
            // Set before the thread is stopped, so tasks still in its queue find the core dead and
            // make no more calls to events.
            m_core->alive = false;
        }
        m_core->thread.Stop();
    }

    uint16_t GetPort() const override { return m_core->port; }
    std::vector<std::string> GetLocalHostNames() const override { return {"127.0.0.1"}; }

    // False for an unknown link or a vanished peer, with both outputs left as they were.
    bool GetRemote(uint32_t link, std::string& host, uint16_t& port) const override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        const auto it = m_core->links.find(link);
        if (it == m_core->links.end())
            return false;
        auto other = it->second.other.lock();
        if (!other)
            return false;
        host = "127.0.0.1";
        port = other->port;
        return true;
    }

    bool GetStats(uint32_t link, SLinkStats& out) const override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        if (m_core->links.count(link) == 0)
            return false;
        // An open link without traffic yet has no entry and reports zeros. A closed one has
        // already failed above, though its counters remain in the map.
        const auto it = m_core->stats.find(link);
        out = it != m_core->stats.end() ? it->second : SLinkStats{};
        return true;
    }

    // Records the id by which DirectPlay8LoopbackKillPlayer finds this endpoint.
    void SetLocalPlayer(DPNID id) override
    {
        std::lock_guard<std::mutex> guard(m_core->lock);
        m_core->player = id;
    }

private:
    std::shared_ptr<SCore> m_core;
};

// Null, with error set, when the thread does not start. The core is not yet entered in the world;
// Listen and Connect do that.
std::shared_ptr<SCore> MakeCore(ILinkEvents& events, HRESULT& error)
{
    auto core = std::make_shared<SCore>();
    core->events = &events;
    if (!core->thread.Start())
    {
        error = DPNERR_OUTOFMEMORY;
        return nullptr;
    }
    return core;
}

class CLoopbackTransport final : public ITransport
{
public:
    std::unique_ptr<IEndpoint> Listen(const std::string& /*bindHost*/, uint16_t port, ILinkEvents& events,
                                      HRESULT& error) override
    {
        auto core = MakeCore(events, error);
        if (!core)
            return nullptr;
        CWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        if (port == 0)
            port = world.FreePort();
        const auto it = world.listeners.find(port);
        // An entry whose core has expired does not block the port; it is overwritten below.
        if (it != world.listeners.end() && !it->second.expired())
        {
            // No endpoint will own this core, so its thread has to be stopped here.
            core->thread.Stop();
            error = DPNERR_INVALIDDEVICEADDRESS;
            return nullptr;
        }
        core->port = core->sessionPort = port;
        world.listeners[port] = core;
        world.cores.push_back(core);
        error = DPN_OK;
        return std::make_unique<CLoopbackEndpoint>(core);
    }

    // The port alone picks the host; both host names are ignored. A missing host is not an error
    // here: the endpoint is returned all the same and its first event is OnLinkClosed.
    std::unique_ptr<IEndpoint> Connect(const std::string& /*bindHost*/, const std::string& /*host*/,
                                       uint16_t port, ILinkEvents& events, HRESULT& error) override
    {
        auto core = MakeCore(events, error);
        if (!core)
            return nullptr;
        CWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        core->port = world.FreePort();
        core->sessionPort = port;
        world.cores.push_back(core);
        const auto it = world.listeners.find(port);
        auto host = it != world.listeners.end() ? it->second.lock() : nullptr;
        bool linked = false;
        if (host)
        {
            std::lock_guard<std::mutex> hostGuard(host->lock);
            if (host->alive)
            {
                // Both directions are entered before either side hears of the link, so the first
                // Send from a handler finds its entry.
                const uint32_t hostLink = host->nextLink++;
                host->links[hostLink] = SLinkEnd{core, kHostLink};
                std::lock_guard<std::mutex> coreGuard(core->lock);
                core->links[kHostLink] = SLinkEnd{host, hostLink};
                linked = true;
                // This only queues the event. The host's is queued before the player's, so the
                // host learns of the link ahead of the first frame the player sends on it.
                PostEvent(host, hostLink, true);
            }
        }
        PostEvent(core, kHostLink, linked);
        error = DPN_OK;
        return std::make_unique<CLoopbackEndpoint>(core);
    }

    HRESULT Enumerate(const SEnumRequest& request, const std::atomic<bool>& stop,
                      const std::function<void(const SEnumAnswer&)>& onAnswer) override
    {
        // Shared with the tasks, since a slow host may answer after Enumerate has given up and
        // returned.
        struct SState
        {
            std::mutex lock;
            std::vector<SEnumAnswer> answers;
            uint32_t left = 0;
            CEvent done;
        };
        auto state = std::make_shared<SState>();
        std::vector<std::shared_ptr<SCore>> hosts;
        {
            CWorld& world = World();
            std::lock_guard<std::mutex> guard(world.lock);
            const auto it = world.listeners.find(request.port);
            if (it != world.listeners.end())
            {
                if (auto host = it->second.lock())
                    hosts.push_back(host);
            }
        }
        // Set before the first task is posted; a task counting down from 0 would wrap to a huge
        // number.
        state->left = static_cast<uint32_t>(hosts.size());
        for (const auto& host : hosts)
        {
            const bool posted = host->thread.Post(
                [host, state, query = request.query]
                {
                    SEnumAnswer answer;
                    bool answered = false;
                    {
                        std::unique_lock<std::mutex> guard(host->lock);
                        const bool alive = host->alive;
                        // Released before the query is passed on: a session calls Send with its
                        // own lock held, and Send takes this one, so holding it here could
                        // deadlock the two.
                        guard.unlock();
                        if (alive)
                            answered = host->events->OnEnumQuery(query.data(), query.size(), "127.0.0.1", 0,
                                                                 answer.data);
                    }
                    answer.host = "127.0.0.1";
                    answer.port = host->port;
                    std::lock_guard<std::mutex> guard(state->lock);
                    if (answered)
                        state->answers.push_back(std::move(answer));
                    if (--state->left == 0)
                        state->done.Set();
                });
            if (!posted)
            {
                // A task that was not accepted will never count itself off, so it is done here.
                std::lock_guard<std::mutex> guard(state->lock);
                if (--state->left == 0)
                    state->done.Set();
            }
        }
        // Every host of the process answers at once; the full time is waited only for a stuck one.
        const uint32_t limit = request.count * request.retryMs + request.timeoutMs;
        // Counted in steps of 10 ms. With 3 queries, 250 ms between them and a timeout of 500 ms
        // the limit is 1250, or 125 steps.
        uint32_t waited = 0;
        for (;;)
        {
            {
                std::lock_guard<std::mutex> guard(state->lock);
                if (state->left == 0)
                    break;
            }
            if (stop.load() || waited >= limit)
                break;
            WaitForSingleEvent(state->done, 10);
            waited += 10;
        }
        std::vector<SEnumAnswer> answers;
        {
            std::lock_guard<std::mutex> guard(state->lock);
            // Taken out under the lock, so onAnswer runs on the caller's thread without it.
            // Answers that come later are not reported.
            answers.swap(state->answers);
        }
        for (const auto& answer : answers)
            onAnswer(answer);
        return DPN_OK;
    }
};
} // namespace

ITransport& LoopbackTransport()
{
    static CLoopbackTransport transport;
    return transport;
}
} // namespace platform::dplay

namespace platform
{
using namespace dplay;

void DirectPlay8LoopbackSetDelay(uint32_t pumps)
{
    CWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    // Frames already waiting keep the count they were sent with.
    world.delay = pumps;
}

void DirectPlay8LoopbackSetDropUnguaranteed(bool drop)
{
    CWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    world.dropUnreliable = drop;
}

void DirectPlay8LoopbackPump()
{
    CWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    for (auto& p : world.pending)
    {
        if (p.left > 0)
            --p.left;
    }
    // Only the front is tested, so a frame that is due waits for slower ones before it. With A at
    // 3 and B behind it at 1, B reaches 0 on the first pump but leaves with A on the third.
    while (!world.pending.empty() && world.pending.front().left == 0)
    {
        HandOn(std::move(world.pending.front()));
        world.pending.pop_front();
    }
}

bool DirectPlay8LoopbackKillPlayer(uint16_t port, DPNID player)
{
    std::shared_ptr<SCore> victim;
    {
        CWorld& world = World();
        std::lock_guard<std::mutex> guard(world.lock);
        for (auto it = world.cores.begin(); it != world.cores.end();)
        {
            auto core = it->lock();
            if (!core)
            {
                it = world.cores.erase(it);
                continue;
            }
            std::lock_guard<std::mutex> coreGuard(core->lock);
            // The port is part of the match because ids repeat between sessions. The host's own
            // core carries the same sessionPort, so a host can be killed too.
            if (core->alive && core->sessionPort == port && core->player == player)
                victim = core;
            ++it;
        }
        if (!victim)
            return false;
        const auto it = world.listeners.find(port);
        // If the victim is the host, its port is freed, so later calls to Connect find nobody
        // there.
        if (it != world.listeners.end() && it->second.lock() == victim)
            world.listeners.erase(it);
    }
    // Both ends learn of the loss at once, as a dead machine announces nothing.
    std::map<uint32_t, SLinkEnd> links;
    {
        std::lock_guard<std::mutex> guard(victim->lock);
        // A copy, because the tasks posted below erase from the victim's map while this loop runs.
        // The victim stays alive, so its endpoint can still be shut down in the usual way.
        links = victim->links;
    }
    for (const auto& [link, end] : links)
    {
        PostEvent(victim, link, false);
        if (auto other = end.other.lock())
            PostEvent(other, end.otherLink, false);
    }
    return true;
}

void DirectPlay8LoopbackReset()
{
    CWorld& world = World();
    std::lock_guard<std::mutex> guard(world.lock);
    world.delay = 0;
    world.dropUnreliable = false;
    // Waiting frames are not lost: they go out now in send order, whatever their remaining count.
    while (!world.pending.empty())
    {
        HandOn(std::move(world.pending.front()));
        world.pending.pop_front();
    }
}
} // namespace platform

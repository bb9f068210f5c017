// The host's network work of one frame in a game of four over ENet on 127.0.0.1: 20 orders that arrived
// from the players are dispatched to the lockstep, which checks and queues them, then the frame's grant
// flushes them as one batch and sends the new step to every player. Against it, a plain ENet host sends
// the same bytes to the same three remote players; beside it, the same sends while the players' threads
// listen, which shows what their receiving costs this machine on 127.0.0.1.
#include "net/NetLockstep.h"
#include "net/NetMessage.h"
#include "net/NetOrderCheck.h"
#include "net/NetPeer.h"

#include "core/runtime/GameTimer.h"
#include "platform/Clock.h"
#include "platform/ComTypes.h"
#include "platform/dplay/DPlay8.h"
#include "support/StringTableScope.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
constexpr platform::GUID kApp = {
    0x7C0A1103, 0x2345, 0x4ABD, {0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x23}};
constexpr uint32_t kPlayers = 4;
constexpr uint32_t kOrders = 20;
constexpr uint32_t kTroopsPerOrder = 4;
/// Manager, player, count, id bytes, the ids, the troop message's size and the message.
constexpr uint32_t kOrderBytes = 16 + 4 * kTroopsPerOrder + 4 + CNetLockstep::kBytesOrdenTropa;
/// The batch: count, then per order type, subtype, length, block size and the payload.
constexpr uint32_t kBatchBytes = kNetHeaderBytes + 4 + kOrders * (10 + kOrderBytes);
constexpr uint32_t kGrantBytes = kNetHeaderBytes + 4;
constexpr uint32_t kFrameMs = 200; // one grant of two steps at ten a second

struct SAnySide final : INetOrderCheck
{
    bool IsTroopOfSide(uint32_t, uint32_t) const override { return true; }
};

/// A group order of the player for its side's manager.
SNetMessage MakeOrder(uint32_t uPlayer, uint32_t uSide)
{
    std::array<uint8_t, kOrderBytes> payload{};
    uint8_t* p = payload.data();
    for (uint32_t uWord : {uSide, uPlayer, kTroopsPerOrder, 4 * kTroopsPerOrder})
    {
        NetStoreU32(p, uWord);
        p += 4;
    }
    for (uint32_t i = 0; i < kTroopsPerOrder; ++i, p += 4)
        NetStoreU32(p, 100 + i);
    NetStoreU32(p, CNetLockstep::kBytesOrdenTropa);
    SNetMessage msg;
    msg.Set(CNetLockstep::kCanalOrdenes, CNetLockstep::kSubtipoOrdenGrupo, payload.data(), kOrderBytes, 0);
    return msg;
}

/// Drops whatever reached the joined players, as their own frames would.
void DrainGuests(std::vector<std::unique_ptr<CNetPeer>>& guests)
{
    for (auto& pGuest : guests)
        for (int i = 0; i < 2; ++i)
            pGuest->DispatchMessages();
}

void BM_LockstepHostFrame(benchmark::State& state)
{
    SStringTableScope strings;
    platform::DirectPlay8SelectBackend("enet");
    platform::FakeClock clock(1000);
    platform::ScopedClock scopedClock(clock);
    CNetPeer host;
    host.SetDeviceHostName("127.0.0.1");
    if (!host.Init(kApp, 0) || !host.Host(StrHandle("bench"), StrHandle(), kPlayers))
    {
        state.SkipWithError("cannot host on 127.0.0.1");
        return;
    }
    std::vector<std::unique_ptr<CNetPeer>> guests;
    for (uint32_t i = 1; i < kPlayers; ++i)
    {
        guests.push_back(std::make_unique<CNetPeer>());
        CNetPeer& guest = *guests.back();
        guest.SetDeviceHostName("127.0.0.1");
        if (!guest.Init(kApp, host.GetLocalPort()) || !guest.EnumHosts(StrHandle("127.0.0.1")) ||
            guest.GetSessionCount() == 0 || !guest.Connect(0, StrHandle()))
        {
            state.SkipWithError("cannot join on 127.0.0.1");
            return;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    while (host.EnumPlayers() != kPlayers)
    {
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
        {
            state.SkipWithError("the players did not all join");
            return;
        }
        std::this_thread::yield();
    }

    SAnySide check;
    SetNetOrderCheck(&check);
    SetCurrentNetPeer(&host);
    CGameTimer timer;
    timer.Init(10);
    timer.Start();
    auto pLockstep = std::make_unique<CNetLockstep>();
    SetCurrentNetLockstep(pLockstep.get());
    pLockstep->SetGameTimer(&timer);
    pLockstep->Configure(10, 5, 2);
    std::vector<SNetMessage> orders;
    std::vector<uint32_t> senders;
    for (uint32_t i = 0; i < kPlayers; ++i)
    {
        const uint32_t uPlayer = host.GetPlayerIdAt(i);
        pLockstep->SetPlayerSide(uPlayer, i % 2);
        // Every player declares itself ready, as its start-up would.
        auto pReady = std::make_unique<SNetMessage>();
        pReady->Set(CNetLockstep::kCanalControl, CNetLockstep::kSubtipoListo, nullptr, 0, 0);
        pReady->m_uSender = uPlayer;
        host.Enqueue(CNetLockstep::kCanalControl, std::move(pReady));
        for (uint32_t k = 0; k < kOrders / kPlayers; ++k)
        {
            orders.push_back(MakeOrder(uPlayer, i % 2));
            // A record's copy leaves its sender behind (the vector copies as it grows): kept apart.
            senders.push_back(uPlayer);
        }
    }
    for (int i = 0; i < 4 && !pLockstep->IsRunning(); ++i)
    {
        host.DispatchMessages();
        pLockstep->Update();
    }
    if (!pLockstep->IsRunning())
    {
        state.SkipWithError("the lockstep did not start");
        return;
    }

    const auto queueOrders = [&]
    {
        for (size_t i = 0; i < orders.size(); ++i)
        {
            auto pCopy = std::make_unique<SNetMessage>();
            pCopy->CopyFrom(orders[i]);
            pCopy->m_uSender = senders[i];
            host.Enqueue(CNetLockstep::kCanalOrdenes, std::move(pCopy));
        }
        // The orders become the ready ones, which the next dispatch hands out.
        host.DispatchMessages();
        DrainGuests(guests);
        clock.Advance(kFrameMs);
    };
    // One frame untimed, to see that every order passes the checks and is batched: a frame that drops
    // them would measure nothing.
    queueOrders();
    host.DispatchMessages();
    if (pLockstep->GetQueuedOrderCount() != kOrders)
    {
        state.SkipWithError("the orders were not queued for the batch");
        return;
    }
    pLockstep->Update();

    const uint32_t uFirstGrant = pLockstep->GetSendTick();
    for (auto _ : state)
    {
        state.PauseTiming();
        queueOrders();
        state.ResumeTiming();
        host.DispatchMessages();
        pLockstep->Update();
    }
    const uint32_t uGrants = (pLockstep->GetSendTick() - uFirstGrant) / 2;
    if (uGrants != state.iterations() || pLockstep->GetQueuedOrderCount() != 0)
        state.SkipWithError("a frame did not batch and grant");
    state.counters["batch_bytes"] = kBatchBytes;

    pLockstep.reset();
    SetCurrentNetLockstep(nullptr);
    SetCurrentNetPeer(nullptr);
    SetNetOrderCheck(nullptr);
    for (auto& pGuest : guests)
        pGuest->Close();
    host.Close();
}

/// A plain ENet host on 127.0.0.1 linked to the three other players' hosts.
struct SEnetLinks
{
    ENetHost* pServer = nullptr;
    std::vector<ENetHost*> clients;
    std::vector<ENetPeer*> links;

    SEnetLinks() { enet_initialize(); }
    ~SEnetLinks()
    {
        for (ENetHost* pClient : clients)
            enet_host_destroy(pClient);
        if (pServer != nullptr)
            enet_host_destroy(pServer);
        enet_deinitialize();
    }
    SEnetLinks(const SEnetLinks&) = delete;
    SEnetLinks& operator=(const SEnetLinks&) = delete;

    /// An error text, or null once every player is linked.
    const char* Open()
    {
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        pServer = enet_host_create(&address, kPlayers, 1, 0, 0);
        if (pServer == nullptr)
            return "cannot open an ENet host on 127.0.0.1";
        ENetAddress bound{};
        enet_socket_get_address(pServer->socket, &bound);
        ENetAddress target{};
        enet_address_set_host(&target, "127.0.0.1");
        target.port = bound.port;
        for (uint32_t i = 1; i < kPlayers; ++i)
            if (ENetHost* pClient = enet_host_create(nullptr, 1, 1, 0, 0))
            {
                enet_host_connect(pClient, &target, 1, 0);
                clients.push_back(pClient);
            }
        ENetEvent event;
        const auto start = std::chrono::steady_clock::now();
        while (links.size() < kPlayers - 1 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        {
            for (ENetHost* pClient : clients)
                while (enet_host_service(pClient, &event, 0) > 0)
                    continue;
            while (enet_host_service(pServer, &event, 1) > 0)
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                    links.push_back(event.peer);
        }
        return links.size() == kPlayers - 1 ? nullptr : "ENet hosts did not link";
    }

    /// The frame's bytes: the batch, then the grant, to every player, and one flush.
    void Send(const std::vector<uint8_t>& batch, const std::vector<uint8_t>& grant)
    {
        for (ENetPeer* pLink : links)
            enet_peer_send(pLink, 0, enet_packet_create(batch.data(), batch.size(), ENET_PACKET_FLAG_RELIABLE));
        for (ENetPeer* pLink : links)
            enet_peer_send(pLink, 0, enet_packet_create(grant.data(), grant.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(pServer);
    }

    void DrainServer()
    {
        ENetEvent event;
        while (enet_host_service(pServer, &event, 0) > 0)
            continue;
    }
};

void DrainHost(ENetHost* pHost, uint32_t uWaitMs)
{
    ENetEvent event;
    while (enet_host_service(pHost, &event, uWaitMs) > 0)
        if (event.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(event.packet);
}

void BM_EnetSameSends(benchmark::State& state)
{
    SEnetLinks enet;
    if (const char* pszError = enet.Open())
    {
        state.SkipWithError(pszError);
        return;
    }
    const std::vector<uint8_t> batch(kBatchBytes, 0x5A);
    const std::vector<uint8_t> grant(kGrantBytes, 0x5A);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (ENetHost* pClient : enet.clients)
            DrainHost(pClient, 0);
        enet.DrainServer();
        state.ResumeTiming();
        enet.Send(batch, grant);
    }
}

/// The same sends, with every player's host serviced by a thread of its own that waits on its socket, as a
/// joined peer's network thread does: on 127.0.0.1 the sender's datagrams wake those threads, and the
/// receiving work runs on this machine too.
void BM_EnetSameSendsToListeningPlayers(benchmark::State& state)
{
    SEnetLinks enet;
    if (const char* pszError = enet.Open())
    {
        state.SkipWithError(pszError);
        return;
    }
    std::atomic<bool> bStop{false};
    std::vector<std::thread> listeners;
    for (ENetHost* pClient : enet.clients)
        listeners.emplace_back(
            [pClient, &bStop]
            {
                while (!bStop)
                    DrainHost(pClient, 5);
            });
    const std::vector<uint8_t> batch(kBatchBytes, 0x5A);
    const std::vector<uint8_t> grant(kGrantBytes, 0x5A);
    for (auto _ : state)
    {
        state.PauseTiming();
        enet.DrainServer();
        state.ResumeTiming();
        enet.Send(batch, grant);
    }
    bStop = true;
    for (std::thread& listener : listeners)
        listener.join();
}

BENCHMARK(BM_LockstepHostFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnetSameSends)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnetSameSendsToListeningPlayers)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The host's frame may cost at most half again the bare sends, and at most 0.2% of the 100 ms step.
const bool g_bGoals = bench::AddWallRatioGoal("BM_LockstepHostFrame", "BM_EnetSameSends", 1.5) &&
                      bench::AddWallTimeGoal("BM_LockstepHostFrame", 200.0);
} // namespace

// The round trip of a 56-byte order and of a 2,048-byte batch (header included) from a joined player to the
// host and back over ENet on 127.0.0.1: through CNetPeer (Send, the transport's threads, the queues, the
// dispatch and a listener that answers), against two plain ENet hosts each serviced on its own thread and
// handing messages to the main thread through a locked queue.
#include "net/NetPeer.h"
#include "net/NetWire.h"

#include "platform/ComTypes.h"
#include "platform/dplay/DPlay8.h"
#include "support/StringTableScope.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr platform::GUID kApp = {
    0x7C0A1102, 0x1234, 0x4ABC, {0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x22}};
constexpr uint32_t kOrderBytes = 56;
constexpr uint32_t kBatchBytes = 2048;

/// Answers every message of channel 1 with the same bytes to its sender.
class CEcho final : public CNetListener
{
public:
    void OnNetMessages(uint8_t uChannel) override
    {
        for (uint32_t i = 0; i < GetPeer()->GetMessageCount(uChannel); ++i)
        {
            const SNetMessage* pMsg = GetPeer()->GetMessage(uChannel, i);
            GetPeer()->Send(*pMsg, pMsg->m_uSender, true);
        }
    }
};

/// Counts the answers that came back.
class CCounter final : public CNetListener
{
public:
    void OnNetMessages(uint8_t uChannel) override { m_uReceived += GetPeer()->GetMessageCount(uChannel); }
    uint32_t m_uReceived = 0;
};

void BM_PeerRoundTrip(benchmark::State& state)
{
    SStringTableScope strings;
    platform::DirectPlay8SelectBackend("enet");
    CNetPeer host;
    CNetPeer guest;
    host.SetDeviceHostName("127.0.0.1");
    guest.SetDeviceHostName("127.0.0.1");
    if (!host.Init(kApp, 0) || !host.Host(StrHandle("bench"), StrHandle(), 2))
    {
        state.SkipWithError("cannot host on 127.0.0.1");
        return;
    }
    if (!guest.Init(kApp, host.GetLocalPort()) || !guest.EnumHosts(StrHandle("127.0.0.1")) ||
        guest.GetSessionCount() == 0 || !guest.Connect(0, StrHandle()))
    {
        state.SkipWithError("cannot join on 127.0.0.1");
        return;
    }
    CEcho echo;
    CCounter counter;
    SetCurrentNetPeer(&host);
    echo.Subscribe(1);
    SetCurrentNetPeer(&guest);
    counter.Subscribe(1);
    SetCurrentNetPeer(nullptr);
    while (host.GetHostPlayerId() == 0 || guest.GetHostPlayerId() == 0)
        std::this_thread::yield();

    std::vector<uint8_t> payload(static_cast<size_t>(state.range(0)) - kNetHeaderBytes, 0x5A);
    SNetMessage msg;
    msg.Set(1, 5, payload.data(), static_cast<uint32_t>(payload.size()), 0);
    const auto limit = std::chrono::seconds(5);
    for (auto _ : state)
    {
        const uint32_t uBefore = counter.m_uReceived;
        guest.Send(msg, guest.GetHostPlayerId(), true);
        const auto start = std::chrono::steady_clock::now();
        while (counter.m_uReceived == uBefore)
        {
            // Both game threads' frames, as fast as the machine goes.
            host.DispatchMessages();
            guest.DispatchMessages();
            if (std::chrono::steady_clock::now() - start > limit)
            {
                state.SkipWithError("an answer was lost");
                return;
            }
        }
    }
    guest.Close();
    host.Close();
}

/// One ENet host serviced on its own thread, with locked queues to and from the main thread.
class CEnetSide
{
public:
    /// `pPeer`: the link already asked for, on the side that connects.
    CEnetSide(ENetHost* pHost, ENetPeer* pPeer) : m_pPeer(pPeer), m_pHost(pHost)
    {
        m_Thread = std::thread([this] { Run(); });
    }
    ~CEnetSide()
    {
        m_bStop = true;
        m_Thread.join();
        enet_host_destroy(m_pHost);
    }
    void Post(std::vector<uint8_t> bytes)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Outbox.push_back(std::move(bytes));
    }
    bool Take(std::vector<uint8_t>& bytes)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_Inbox.empty())
            return false;
        bytes = std::move(m_Inbox.front());
        m_Inbox.pop_front();
        return true;
    }
    bool IsLinked() const { return m_bLinked; }

private:
    void Run()
    {
        while (!m_bStop)
        {
            {
                std::lock_guard<std::mutex> lock(m_Lock);
                for (const auto& bytes : m_Outbox)
                    if (m_pPeer != nullptr)
                        enet_peer_send(
                            m_pPeer, 0,
                            enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
                m_Outbox.clear();
            }
            // Polled without waiting, so a reply leaves as soon as the main thread posts it: the fastest a
            // plain program gets, at the cost of a busy thread.
            ENetEvent event;
            bool bIdle = true;
            while (enet_host_service(m_pHost, &event, 0) > 0)
            {
                bIdle = false;
                if (event.type == ENET_EVENT_TYPE_CONNECT)
                {
                    m_pPeer = event.peer;
                    m_bLinked = true;
                }
                else if (event.type == ENET_EVENT_TYPE_RECEIVE)
                {
                    std::vector<uint8_t> bytes(event.packet->data,
                                               event.packet->data + event.packet->dataLength);
                    enet_packet_destroy(event.packet);
                    std::lock_guard<std::mutex> lock(m_Lock);
                    m_Inbox.push_back(std::move(bytes));
                }
            }
            if (bIdle)
                std::this_thread::yield();
        }
    }

    ENetPeer* m_pPeer; ///< the serviced thread's only
    ENetHost* m_pHost;
    std::thread m_Thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bLinked{false};
    std::mutex m_Lock;
    std::deque<std::vector<uint8_t>> m_Outbox;
    std::deque<std::vector<uint8_t>> m_Inbox;
};

void BM_EnetRoundTrip(benchmark::State& state)
{
    enet_initialize();
    ENetAddress address{};
    enet_address_set_host(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* pServer = enet_host_create(&address, 4, 1, 0, 0);
    ENetHost* pClient = pServer != nullptr ? enet_host_create(nullptr, 1, 1, 0, 0) : nullptr;
    if (pClient == nullptr)
    {
        if (pServer != nullptr)
            enet_host_destroy(pServer);
        state.SkipWithError("cannot open ENet hosts on 127.0.0.1");
        return;
    }
    ENetAddress bound{};
    enet_socket_get_address(pServer->socket, &bound);
    ENetAddress target{};
    enet_address_set_host(&target, "127.0.0.1");
    target.port = bound.port;
    ENetPeer* pLink = enet_host_connect(pClient, &target, 1, 0);
    {
        CEnetSide server(pServer, nullptr);
        CEnetSide client(pClient, pLink);
        const auto start = std::chrono::steady_clock::now();
        while (!server.IsLinked() || !client.IsLinked())
            if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
            {
                state.SkipWithError("ENet hosts did not link");
                return;
            }
        const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
        std::vector<uint8_t> got;
        for (auto _ : state)
        {
            client.Post(bytes);
            while (!server.Take(got))
                std::this_thread::yield();
            server.Post(got);
            while (!client.Take(got))
                std::this_thread::yield();
        }
    }
    enet_deinitialize();
}

BENCHMARK(BM_PeerRoundTrip)->Arg(kOrderBytes)->Arg(kBatchBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnetRoundTrip)->Arg(kOrderBytes)->Arg(kBatchBytes)->UseRealTime()->Unit(benchmark::kMicrosecond);

const bool g_bGoals = bench::AddWallRatioGoal("BM_PeerRoundTrip/56", "BM_EnetRoundTrip/56", 5.0) &&
                      bench::AddWallRatioGoal("BM_PeerRoundTrip/2048", "BM_EnetRoundTrip/2048", 4.0);
} // namespace

// CNetPeer over the DirectPlay stand-in, on the loopback backend and on ENet at 127.0.0.1: hosting on a port
// the system picks, finding and joining the game, the player lists, sends to one and to all reaching the
// listeners, refused joins, Close; and what the receive path makes of the transport's notifications.
#include "net/NetPeer.h"
#include "net/NetWire.h"

#include "platform/dplay/DPlay8.h"
#include "platform/dplay/LoopbackNetwork.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace netpeersessiontest
{
constexpr platform::GUID kApp = {
    0x7C0A1101, 0x1234, 0x4ABC, {0x9A, 0x8B, 0x7C, 0x6D, 0x5E, 0x4F, 0x30, 0x21}};

bool WaitFor(const std::function<bool()>& condition)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

/// Records every ready message of the channels it listens to.
class CLog final : public CNetListener
{
public:
    struct SEntry
    {
        uint8_t uChannel;
        uint8_t uSubtype;
        uint32_t uSender;
        uint32_t uFirstWord;
        bool operator==(const SEntry&) const = default;
    };
    void OnNetMessages(uint8_t uChannel) override
    {
        for (uint32_t i = 0; i < GetPeer()->GetMessageCount(uChannel); ++i)
        {
            const SNetMessage* pMsg = GetPeer()->GetMessage(uChannel, i);
            m_Seen.push_back({uChannel, pMsg->m_uSubtype, pMsg->m_uSender,
                              pMsg->m_uLength >= 4 ? NetLoadU32(pMsg->m_pData) : 0});
            if (pMsg->m_uLength > 4)
                m_LongPayload.assign(pMsg->m_pData, pMsg->m_pData + pMsg->m_uLength);
        }
    }
    bool Saw(const SEntry& entry) const
    {
        return std::find(m_Seen.begin(), m_Seen.end(), entry) != m_Seen.end();
    }
    std::vector<SEntry> m_Seen;
    std::vector<uint8_t> m_LongPayload; ///< the last payload longer than one word
};

/// A peer of its own with a listener on channels 0, 1 and 3.
struct SPlayer
{
    CNetPeer peer;
    CLog log;
    explicit SPlayer(const char* name, uint32_t uPort)
    {
        peer.SetDeviceHostName("127.0.0.1");
        EXPECT_TRUE(peer.Init(kApp, uPort));
        peer.SetPlayerName(StrHandle(name));
        SetCurrentNetPeer(&peer);
        log.Subscribe(0);
        log.Subscribe(1);
        log.Subscribe(3);
        SetCurrentNetPeer(nullptr);
    }
};

SNetMessage Word(uint8_t uType, uint8_t uSubtype, uint32_t uWord)
{
    uint8_t bytes[4];
    NetStoreU32(bytes, uWord);
    SNetMessage msg;
    msg.Set(uType, uSubtype, bytes, sizeof(bytes), 0);
    return msg;
}

class PeerSessions : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::DirectPlay8SelectBackend(GetParam()));
        platform::DirectPlay8LoopbackReset();
    }
    void TearDown() override
    {
        platform::DirectPlay8LoopbackReset();
        platform::DirectPlay8SelectBackend("enet");
    }
    /// Frames of both peers until the condition holds.
    static bool RunFramesUntil(std::initializer_list<CNetPeer*> peers, const std::function<bool()>& condition)
    {
        return WaitFor(
            [&]
            {
                for (CNetPeer* pPeer : peers)
                    pPeer->DispatchMessages();
                return condition();
            });
    }
    SStringTableScope m_Strings;
};

TEST_P(PeerSessions, HostFindJoinTalkAndLeave)
{
    SPlayer host("Ana", 0);
    ASSERT_TRUE(host.peer.Host(StrHandle("Armada"), StrHandle(), 3));
    EXPECT_TRUE(host.peer.IsHost());
    EXPECT_FALSE(host.peer.Host(StrHandle("Again"), StrHandle(), 3)) << "one session at a time";
    const uint32_t uPort = host.peer.GetLocalPort();
    ASSERT_NE(uPort, 0u);

    SPlayer guest("Bea", uPort);
    ASSERT_TRUE(guest.peer.EnumHosts(StrHandle("127.0.0.1")));
    ASSERT_EQ(guest.peer.GetSessionCount(), 1u);
    const CNetSessionInfo found = guest.peer.GetSessionInfoAt(0);
    EXPECT_STREQ(found.m_Name.Text(), "Armada");
    EXPECT_STREQ(found.m_Address.Text(), "127.0.0.1");
    EXPECT_EQ(found.m_uMaxPlayers, 3u);
    EXPECT_EQ(found.m_uCurrentPlayers, 1u);
    EXPECT_FALSE(guest.peer.GetSessionInfoAt(1).m_Name);
    EXPECT_FALSE(guest.peer.Connect(1, StrHandle())) << "no such session";
    ASSERT_TRUE(guest.peer.Connect(0, StrHandle()));
    EXPECT_FALSE(guest.peer.IsHost());
    EXPECT_EQ(guest.peer.GetMaxPlayers(), 3u);

    const uint32_t uHostId = host.peer.GetLocalPlayerId();
    ASSERT_TRUE(WaitFor(
        [&] { return guest.peer.GetLocalPlayerId() != 0 && guest.peer.GetHostPlayerId() == uHostId; }));
    const uint32_t uGuestId = guest.peer.GetLocalPlayerId();
    EXPECT_NE(uGuestId, uHostId);
    ASSERT_TRUE(WaitFor([&] { return host.peer.EnumPlayers() == 2; }));
    EXPECT_EQ(guest.peer.EnumPlayers(), 2u);
    EXPECT_EQ(guest.peer.GetPlayerIdAt(2), 0u);
    EXPECT_STREQ(host.peer.GetPlayerName(uGuestId).Text(), "Bea");
    EXPECT_STREQ(guest.peer.GetPlayerName(uHostId).Text(), "Ana");

    // A send to one player, a send to everyone (the sender included), and a message too long to build.
    EXPECT_TRUE(guest.peer.Send(Word(1, 5, 55), uHostId, true));
    EXPECT_TRUE(host.peer.Send(Word(1, 6, 66), CNetPeer::kTodos, true));
    std::vector<uint8_t> big(kNetMaxPayloadBytes + 1);
    SNetMessage tooBig;
    tooBig.Set(1, 7, big.data(), static_cast<uint32_t>(big.size()), 0);
    EXPECT_FALSE(guest.peer.Send(tooBig, uHostId, true));
    // The longest message the writer builds goes whole, well past a datagram of the usual size.
    std::vector<uint8_t> longest(kNetMaxPayloadBytes);
    for (size_t i = 0; i < longest.size(); ++i)
        longest[i] = static_cast<uint8_t>(i * 7 + 1);
    SNetMessage batch;
    batch.Set(3, 0, longest.data(), kNetMaxPayloadBytes, 12);
    EXPECT_TRUE(guest.peer.Send(batch, uHostId, true));
    const CLog::SEntry toHost{1, 5, uGuestId, 55};
    const CLog::SEntry toAllAtHost{1, 6, uHostId, 66};
    ASSERT_TRUE(RunFramesUntil(
        {&host.peer, &guest.peer},
        [&] { return host.log.Saw(toHost) && host.log.Saw(toAllAtHost) && guest.log.Saw(toAllAtHost); }));
    // Every player's creation, the local one's included, is a control message 2 on each peer.
    for (const CLog* pLog : {&host.log, &guest.log})
        for (uint32_t uId : {uHostId, uGuestId})
            EXPECT_TRUE(pLog->Saw({0, 2, 0, uId})) << uId;
    for (const CLog::SEntry& e : guest.log.m_Seen)
        EXPECT_NE(e.uSubtype, 5) << "sent to the host only";
    ASSERT_TRUE(RunFramesUntil({&host.peer}, [&] { return !host.log.m_LongPayload.empty(); }));
    EXPECT_EQ(host.log.m_LongPayload, longest);

    // A host that takes no more players refuses the next join.
    host.peer.SetAcceptConnections(false);
    SPlayer late("Cai", uPort);
    ASSERT_TRUE(late.peer.EnumHosts(StrHandle("127.0.0.1")));
    ASSERT_EQ(late.peer.GetSessionCount(), 1u);
    EXPECT_FALSE(late.peer.Connect(0, StrHandle()));
    EXPECT_FALSE(late.peer.IsInSession());

    // The guest leaves: the host hears it once; the guest's own leaving makes no message for it.
    guest.peer.Close();
    EXPECT_FALSE(guest.peer.IsInSession());
    EXPECT_FALSE(guest.log.IsSubscribed(0));
    EXPECT_EQ(guest.peer.GetSessionCount(), 0u);
    ASSERT_TRUE(RunFramesUntil({&host.peer}, [&] { return host.log.Saw({0, 3, 0, uGuestId}); }));

    host.peer.Close();
    EXPECT_FALSE(host.peer.IsInSession());
    EXPECT_FALSE(host.peer.IsHost());
    EXPECT_EQ(host.peer.GetLocalPlayerId(), 0u);
    EXPECT_EQ(host.peer.EnumPlayers(), 0u);
    EXPECT_FALSE(host.log.IsSubscribed(1));
    EXPECT_FALSE(host.peer.Send(Word(1, 6, 1), CNetPeer::kTodos, true)) << "no session, no send";

    // Close left the peer able to host again.
    ASSERT_TRUE(host.peer.Host(StrHandle("Second"), StrHandle(), 2));
    EXPECT_TRUE(host.peer.IsHost());
}

INSTANTIATE_TEST_SUITE_P(Backends, PeerSessions, testing::Values("loopback", "enet"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param); });

/// The receive path on its own: a datagram as the transport hands it over.
int32_t Receive(CNetPeer& peer, uint32_t uSender, std::vector<uint8_t> bytes)
{
    platform::DPNMSG_RECEIVE msg{};
    msg.dwSize = sizeof(msg);
    msg.dpnidSender = uSender;
    msg.pReceiveData = bytes.data();
    msg.dwReceiveDataSize = static_cast<uint32_t>(bytes.size());
    return peer.HandleTransportMessage(platform::DPN_MSGID_RECEIVE, &msg);
}

std::vector<uint8_t> Wire(uint8_t uType, uint8_t uSubtype, uint32_t uHeaderSender)
{
    SNetMessage msg = Word(uType, uSubtype, 42);
    msg.m_uSender = uHeaderSender;
    std::vector<uint8_t> bytes(kNetHeaderBytes + 4);
    NetWireEncode(msg, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return bytes;
}

TEST(NetPeerReceiveTest, TheTransportNamesTheSenderAndOnlyTheGamesOwnMessagesAreKept)
{
    CNetPeer peer;
    SetCurrentNetPeer(&peer);
    CLog log;
    log.Subscribe(0);
    log.Subscribe(2);
    SetCurrentNetPeer(nullptr);

    Receive(peer, 7, Wire(2, 27, 99)); // the header claims player 99
    Receive(peer, 0, Wire(2, 28, 0));  // nobody the transport knows
    Receive(peer, 7, Wire(0, 3, 7));   // a forged "player left"
    Receive(peer, 7, Wire(0, 4, 7));   // the lockstep's "ready", which peers do send
    std::vector<uint8_t> cut = Wire(2, 29, 7);
    cut.pop_back();
    Receive(peer, 7, cut);

    peer.DispatchMessages();
    EXPECT_TRUE(log.m_Seen.empty()) << "arrivals wait for the next frame's swap";
    peer.DispatchMessages();
    const std::vector<CLog::SEntry> expected = {{0, 4, 7, 42}, {2, 27, 7, 42}};
    EXPECT_EQ(log.m_Seen, expected);
    peer.DispatchMessages();
    EXPECT_EQ(log.m_Seen.size(), 2u) << "delivered once";
}
} // namespace netpeersessiontest

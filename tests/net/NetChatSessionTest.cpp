// The chat session over the DirectPlay stand-in, on the loopback backend and on ENet at 127.0.0.1: a server
// on a port the system picks, found by enumeration and expired on the injectable clock once it stops
// answering; clients joining it, private lines relayed with the sender's id, join and leave packets, lines
// offered to observers or queued; the worker ending with the session; and the packets' checks.
#include "net/NetChatPacket.h"
#include "net/NetChatSession.h"

#include "platform/Clock.h"
#include "platform/dplay/DPlay8.h"
#include "platform/dplay/LoopbackNetwork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace netchatsessiontest
{
// Polls every 2 ms for at most 8 seconds and returns false on time-out. It measures on the steady
// clock, so the fake clock the tests install neither shortens nor stretches the wait. The
// condition is tested before the deadline, so one that already holds returns at once.
bool WaitUntil(const std::function<bool()>& condition)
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

/// Every event as a line of text; lines to the server are consumed only when `m_bConsume`.
class CChatLog final : public INetChatObserver
{
public:
    void OnServerFound(uint32_t uId, const std::u16string& gameName) override
    {
        // Narrows each UTF-16 unit to a char, which keeps only plain ASCII names readable.
        Add("found " + std::to_string(uId) + " " + std::string(gameName.begin(), gameName.end()));
    }
    void OnServerExpired(uint32_t uId) override { Add("expired " + std::to_string(uId)); }
    void OnConnectionEnded(uint32_t uReason) override { Add("ended " + std::to_string(uReason)); }
    void OnPlayerJoined(uint32_t uId) override { Add("joined " + std::to_string(uId)); }
    void OnPlayerLeft(uint32_t uId) override { Add("left " + std::to_string(uId)); }
    // The return value says whether the line was consumed. On false the session keeps it in the
    // server's queue, from which PopServerData takes it.
    bool OnServerReceived(uint32_t uSender, const uint8_t* pData, uint32_t uLength) override
    {
        if (m_bConsume)
            Add("server got " + std::to_string(uSender) + " " + Text(pData, uLength));
        return m_bConsume;
    }
    bool OnClientReceivedFromServer(const uint8_t* pData, uint32_t uLength) override
    {
        Add("from server " + Text(pData, uLength));
        return true;
    }
    bool OnClientReceivedFromPlayer(uint32_t uPlayer, const uint8_t* pData, uint32_t uLength) override
    {
        Add("from " + std::to_string(uPlayer) + " " + Text(pData, uLength));
        return true;
    }
    // Matches a whole line, whereas Count matches a prefix; both can be called while a session is
    // still adding lines.
    bool Has(const std::string& line) const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return std::find(m_Lines.begin(), m_Lines.end(), line) != m_Lines.end();
    }
    size_t Count(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        return static_cast<size_t>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const std::string& l)
                                                 { return l.rfind(prefix, 0) == 0; }));
    }
    bool m_bConsume = true;

private:
    static std::string Text(const uint8_t* pData, uint32_t uLength)
    {
        return std::string(reinterpret_cast<const char*>(pData), uLength);
    }
    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Lines.push_back(std::move(line));
    }
    // Guards m_Lines, since events can arrive on another thread while the test reads. Mutable so
    // that the const queries can lock it.
    mutable std::mutex m_Lock;
    std::vector<std::string> m_Lines;
};

/// A session of its own with its log.
struct SChatter
{
    CNetChatSession session;
    CChatLog log;
    explicit SChatter(const char16_t* name, uint32_t uPort)
    {
        session.SetDeviceHostName("127.0.0.1");
        session.SetPort(uPort);
        session.SetName(name);
        session.AddObserver(&log);
    }
    // Closing in the body matters: the log is declared after the session and so is destroyed
    // before it, and a session still open would then report to an observer that no longer exists.
    ~SChatter() { session.Close(); }
};

class ChatSessions : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::DirectPlay8SelectBackend(GetParam()));
        platform::DirectPlay8LoopbackReset();
    }
    // The sessions are local to each test and already closed by now. The ENet backend is put back
    // because the choice outlives the fixture.
    void TearDown() override
    {
        platform::DirectPlay8LoopbackReset();
        platform::DirectPlay8SelectBackend("enet");
    }
    platform::FakeClock m_Clock{100000};
    // Declared after the clock it installs, so it is undone before that clock is destroyed.
    platform::ScopedClock m_UseClock{m_Clock};
};

TEST_P(ChatSessions, FindJoinTalkPrivatelyLeaveAndExpire)
{
    // The server's machine also joins its own server as a client, which names it in enumeration replies.
    SChatter host(u"Ana", 0);
    // The host comes first, since the port it was given is the one every later client enumerates
    // on. The phases build on each other: the ids taken along the way are reused until the end.
    ASSERT_TRUE(host.session.Host(u"Tertulia", 4, u""));
    EXPECT_TRUE(host.session.IsServer());
    const uint32_t uPort = host.session.GetServerPort();
    ASSERT_NE(uPort, 0u) << "port 0 bound and read back";
    ASSERT_TRUE(host.session.StartClient(false));
    // Id 0 joins the session's own server without a search; the first server found by enumeration
    // gets id 1.
    ASSERT_TRUE(host.session.Connect(0, u""));
    // Connect can return before the player id has been delivered, so the id is waited for; 0 means
    // none yet.
    ASSERT_TRUE(WaitUntil([&] { return host.session.GetLocalPlayerId() != 0; }));
    EXPECT_NE(host.session.GetGroupId(), 0u);

    SChatter bea(u"Bea", uPort);
    ASSERT_TRUE(bea.session.StartClient(false));
    ASSERT_TRUE(bea.session.EnumServers("127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return bea.log.Has("found 1 Tertulia"); }));
    SInfoServidor info;
    ASSERT_TRUE(bea.session.GetServerInfo(1, info));
    EXPECT_EQ(info.m_gameName, "Tertulia");
    EXPECT_EQ(info.m_playerName, "Ana");
    EXPECT_EQ(info.m_maxPlayers, 4u);
    EXPECT_FALSE(info.m_bRequiresPassword);
    EXPECT_FALSE(bea.session.GetServerInfo(2, info));
    // Repeated answers update the one entry.
    m_Clock.Advance(100);
    EXPECT_EQ(bea.session.GetServerIds().size(), 1u);

    ASSERT_TRUE(bea.session.Connect(1, u""));
    EXPECT_TRUE(bea.session.IsConnected());
    ASSERT_TRUE(WaitUntil([&] { return bea.session.GetLocalPlayerId() != 0; }));
    const uint32_t uAna = host.session.GetLocalPlayerId();
    const uint32_t uBea = bea.session.GetLocalPlayerId();

    // A third player hears of the two already there, and they of it.
    SChatter cai(u"Cai", uPort);
    ASSERT_TRUE(cai.session.StartClient(false));
    ASSERT_TRUE(cai.session.EnumServers("127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return cai.session.GetServerIds().size() == 1; }));
    ASSERT_TRUE(cai.session.Connect(cai.session.GetServerIds()[0], u""));
    ASSERT_TRUE(WaitUntil([&] { return cai.session.GetLocalPlayerId() != 0; }));
    const uint32_t uCai = cai.session.GetLocalPlayerId();
    // Both directions are needed before going on: Cai must know the earlier players, or looking
    // Bea up below could fail, and Bea must have heard of Cai.
    ASSERT_TRUE(WaitUntil([&] { return cai.log.Has("joined " + std::to_string(uAna)) &&
                                       cai.log.Has("joined " + std::to_string(uBea)) &&
                                       bea.log.Has("joined " + std::to_string(uCai)); }));
    SNetChatPlayer named;
    ASSERT_TRUE(cai.session.GetPlayer(uBea, named));
    EXPECT_EQ(named.m_name, u"Bea");
    // Only the host part is compared, because a client's own port is chosen at run time.
    EXPECT_EQ(host.session.GetPlayerAddressText(uBea).rfind("127.0.0.1:", 0), 0u);
    EXPECT_EQ(host.session.GetPlayerAddressText(9999), "Desconocida");

    // A private line reaches only its target, with the sender's id; a line to the server reaches it.
    ASSERT_NE(bea.session.SendToPlayer(uCai, "hola", 4), 0u);
    // The send calls return 0 on failure, so another value means that the line was accepted, not
    // that it has arrived.
    ASSERT_NE(cai.session.SendToServer("oido", 4), 0u);
    ASSERT_NE(host.session.SendToAll("todos", 5), 0u);
    ASSERT_TRUE(WaitUntil([&] { return cai.log.Has("from " + std::to_string(uBea) + " hola") &&
                                       host.log.Has("server got " + std::to_string(uCai) + " oido") &&
                                       bea.log.Has("from server todos") && cai.log.Has("from server todos"); }));
    // Bea's private line passes through the server's machine, which has a client of its own; that
    // client must not have been handed it.
    EXPECT_EQ(host.log.Count("from " + std::to_string(uBea)), 0u);
    // A private line to nobody of the session is not relayed.
    ASSERT_NE(bea.session.SendToPlayer(4242, "nadie", 5), 0u);

    // Unconsumed lines wait in the server's queue for the console.
    host.log.m_bConsume = false;
    // Sent synchronously, so the result of the send is already known when GetLastSendSucceeded is
    // asked.
    ASSERT_NE(bea.session.SendToServer("cola", 4, CNetChatSession::SEND_GUARANTEED | CNetChatSession::SEND_SYNCHRONOUS), 0u);
    EXPECT_TRUE(bea.session.GetLastSendSucceeded());
    // The broadcast above may still echo into the server's queue on a busy machine; only other lines count.
    SNetChatData queued;
    // Takes lines off the queue until one other than the broadcast turns up and leaves it in
    // queued; false means the queue ran dry.
    const auto PopOtherThanBroadcast = [&]
    {
        while (host.session.PopServerData(queued))
            if (std::string(queued.m_Data.begin(), queued.m_Data.end()) != "todos")
                return true;
        return false;
    };
    ASSERT_TRUE(WaitUntil(PopOtherThanBroadcast));
    EXPECT_EQ(queued.m_uSender, uBea);
    EXPECT_EQ(std::string(queued.m_Data.begin(), queued.m_Data.end()), "cola");
    // Nothing but the one line was queued; the private line to 4242 would turn up here if it had
    // been.
    EXPECT_FALSE(PopOtherThanBroadcast());

    // Bea leaves: the others are told.
    bea.session.CloseClient();
    EXPECT_FALSE(bea.session.IsConnected());
    // A client that closes itself also reads DISCONNECT_LOST afterwards.
    EXPECT_EQ(bea.session.GetDisconnectReason(), CNetChatSession::DISCONNECT_LOST);
    EXPECT_FALSE(bea.session.IsWorkerRunning()) << "no object left, no worker";
    ASSERT_TRUE(WaitUntil([&] { return cai.log.Has("left " + std::to_string(uBea)); }));
    // Checked straight after the event, so the player has to be out of the list by the time
    // observers are told.
    EXPECT_FALSE(cai.session.GetPlayer(uBea, named));

    // A searching client loses the server once it stops answering for three seconds of the clock.
    SChatter dan(u"Dan", uPort);
    // Dan only searches and never connects, so what he loses later is an entry in his list, not a
    // connection.
    ASSERT_TRUE(dan.session.StartClient(false));
    ASSERT_TRUE(dan.session.EnumServers("127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return dan.session.GetServerIds().size() == 1; }));
    const uint32_t uFound = dan.session.GetServerIds()[0];
    host.session.Close();
    EXPECT_FALSE(host.session.IsWorkerRunning());
    // Either reason is accepted; what matters here is that the connection ends.
    ASSERT_TRUE(WaitUntil([&] { return cai.log.Has("ended 1") || cai.log.Has("ended 2"); }));
    EXPECT_FALSE(cai.session.IsConnected());
    m_Clock.Advance(CNetChatSession::kExpiryMs - 1);
    // The worker runs in real time while expiry counts fake time. The pause gives it a chance to
    // check at kExpiryMs - 1, where the server must still be listed; the single millisecond added
    // next completes the period.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(dan.log.Has("expired " + std::to_string(uFound))) << "still within its time";
    m_Clock.Advance(1);
    const auto Expired = [&] { return dan.log.Has("expired " + std::to_string(uFound)); };
    if (!WaitUntil(Expired))
    {
        // A reply already on its way when the host closed can land late on a loaded machine and renew the
        // server's time; one more period must then expire it.
        m_Clock.Advance(CNetChatSession::kExpiryMs);
        ASSERT_TRUE(WaitUntil(Expired));
    }
    EXPECT_TRUE(dan.session.GetServerIds().empty());
}

TEST_P(ChatSessions, RefusedEnumerationsAndConnectionsAndAPassword)
{
    SChatter host(u"Ana", 0);
    ASSERT_TRUE(host.session.Host(u"Cerrada", 2, u"clave"));
    const uint32_t uPort = host.session.GetServerPort();
    SChatter bea(u"Bea", uPort);
    ASSERT_TRUE(bea.session.StartClient(false));
    ASSERT_TRUE(bea.session.EnumServers("127.0.0.1"));
    ASSERT_TRUE(WaitUntil([&] { return bea.session.GetServerIds().size() == 1; }));
    SInfoServidor info;
    ASSERT_TRUE(bea.session.GetServerInfo(bea.session.GetServerIds()[0], info));
    EXPECT_TRUE(info.m_bRequiresPassword);
    EXPECT_EQ(info.m_playerName, "Nonamed") << "the server's machine has no client of its own";
    // A wrong password fails first, then the right one fails while connections are refused. The
    // same client then gets in, so failed attempts must not leave it unusable.
    EXPECT_FALSE(bea.session.Connect(bea.session.GetServerIds()[0], u"mala"));
    host.session.SetRefuseConnections(true);
    EXPECT_FALSE(bea.session.Connect(bea.session.GetServerIds()[0], u"clave"));
    host.session.SetRefuseConnections(false);
    ASSERT_TRUE(bea.session.Connect(bea.session.GetServerIds()[0], u"clave"));

    // A server that refuses enumerations is not found.
    host.session.SetRefuseEnumerations(true);
    SChatter cai(u"Cai", uPort);
    ASSERT_TRUE(cai.session.StartClient(false));
    ASSERT_TRUE(cai.session.EnumServers("127.0.0.1"));
    // Absence cannot be waited for with a condition, so the test allows a fixed half second in
    // which an answer could have shown up.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(cai.session.GetServerIds().empty());
}

// Runs each ChatSessions test once per backend and uses the backend's name as the suffix of the
// test's name.
INSTANTIATE_TEST_SUITE_P(Backends, ChatSessions, testing::Values("loopback", "enet"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(NetChatSessionWorker, EndsWithTheLastObjectAndNeverRunsWithout)
{
    platform::DirectPlay8SelectBackend("loopback");
    CNetChatSession session;
    EXPECT_FALSE(session.EnumServers("127.0.0.1")) << "a search needs the client";
    EXPECT_EQ(session.SendToServer("x", 1), 0u);
    ASSERT_TRUE(session.StartClient(false));
    EXPECT_TRUE(session.IsWorkerRunning());
    ASSERT_TRUE(session.EnumServers("127.0.0.1"));
    // Closed with a search still running, which must not keep the worker alive.
    session.Close();
    EXPECT_FALSE(session.IsWorkerRunning());
    // Started again after a close, and closed again.
    ASSERT_TRUE(session.StartClient(false));
    EXPECT_TRUE(session.IsWorkerRunning());
    session.Close();
    EXPECT_FALSE(session.IsWorkerRunning());
    platform::DirectPlay8SelectBackend("enet");
}

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> list)
{
    return std::vector<uint8_t>(list);
}

TEST(NetChatPacketTest, ReceivedPacketsAreCheckedBeforeUse)
{
    struct SCase
    {
        const char* pszName;
        std::vector<uint8_t> bytes;
        bool bValid;
    };
    // A code, a player id and a third number of four bytes each, then the name in UTF-16 with a
    // closing zero. The two broken variants that follow are made from this valid packet, so each
    // differs from it in one respect.
    const std::vector<uint8_t> joined = EncodeNetChatJoined(7, 0, u"Eva");
    std::vector<uint8_t> unterminated = joined;
    // Replaces the closing zero by the unit 'x', so the size is unchanged and only the terminator
    // is gone.
    unterminated.resize(unterminated.size() - 2);
    unterminated.push_back('x');
    unterminated.push_back(0);
    // A second zero unit puts the name's terminator before the end of the packet.
    std::vector<uint8_t> trailing = joined;
    trailing.push_back(0);
    trailing.push_back(0);
    const std::vector<uint8_t> longest = EncodeNetChatJoined(7, 0, std::u16string(kNetChatMaxNameUnits, u'a'));
    std::vector<uint8_t> tooLong = longest;
    // Inserted before the closing zero, so the name is one unit over the limit but still
    // terminated, and only its length can cause the refusal.
    tooLong.insert(tooLong.end() - 2, {'a', 0});
    const SCase cases[] = {
        {"empty", {}, false},
        {"short code", Bytes({0, 0, 0}), false},
        {"line", EncodeNetChatLine("hi", 2), true},
        {"empty line", EncodeNetChatLine(nullptr, 0), true},
        {"private", EncodeNetChatPrivate(3, "x", 1), true},
        {"private without target", Bytes({1, 0, 0, 0, 3, 0}), false},
        {"joined", joined, true},
        {"joined without zero", unterminated, false},
        {"joined with a zero inside", trailing, false},
        {"joined, longest name", longest, true},
        {"joined, name too long", tooLong, false},
        {"joined without name", Bytes({2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}), false},
        {"left", EncodeNetChatLeft(9), true},
        {"left with more", Bytes({3, 0, 0, 0, 9, 0, 0, 0, 1}), false},
        {"hello", EncodeNetChatHello(), true},
        {"hello with more", Bytes({4, 0, 0, 0, 1}), false},
        {"unknown code", Bytes({5, 0, 0, 0}), false},
    };
    for (const SCase& c : cases)
    {
        SNetChatPacketView view;
        EXPECT_EQ(DecodeNetChatPacket(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), view), c.bValid)
            << c.pszName;
    }
    SNetChatPacketView view;
    ASSERT_TRUE(DecodeNetChatPacket(joined.data(), static_cast<uint32_t>(joined.size()), view));
    EXPECT_EQ(view.uPlayer, 7u);
    EXPECT_EQ(view.name, u"Eva");
    // Code and target take four bytes each; the view's data has to start after them and hold just
    // the three bytes sent.
    const std::vector<uint8_t> line = EncodeNetChatPrivate(3, "abc", 3);
    ASSERT_TRUE(DecodeNetChatPacket(line.data(), static_cast<uint32_t>(line.size()), view));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view.pData), view.uDataLength), "abc");
}

TEST(NetChatPacketTest, EnumerationRepliesKeepTheirNameWithinTheReply)
{
    uint8_t reply[kNetChatEnumReplyBytes];
    // The name is longer than the reply can carry, so it is cut to its first thirteen characters.
    EncodeNetChatEnumReply(5, u"Un nombre muy largo para caber", reply);
    uint32_t uPlayer = 0;
    std::u16string name;
    ASSERT_TRUE(DecodeNetChatEnumReply(reply, sizeof(reply), uPlayer, name));
    EXPECT_EQ(uPlayer, 5u);
    EXPECT_EQ(name, u"Un nombre muy");
    // A reply without a zero, or longer than ours, still gives a bounded name.
    uint8_t filled[64];
    std::fill(std::begin(filled), std::end(filled), 'a');
    ASSERT_TRUE(DecodeNetChatEnumReply(filled, sizeof(filled), uPlayer, name));
    EXPECT_EQ(name.size(), kNetChatEnumNameUnits);
    // Three bytes cannot hold even the four of the player id.
    EXPECT_FALSE(DecodeNetChatEnumReply(filled, 3, uPlayer, name));
}
} // namespace netchatsessiontest

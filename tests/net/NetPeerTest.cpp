// The channel queues' delivery timing and listener bookkeeping, and the host's order batches in a network
// game.
#include "net/NetPeer.h"
#include "net/NetLockstep.h"
#include "support/NetGameFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
/// Records, per dispatch, the subtypes of the ready messages of its channel.
class CRecordingListener final : public CNetListener
{
public:
    // Copies what the tests compare out of the ready messages during the call, because a delivered
    // message is freed and its pointer can't be kept for later.
    void OnNetMessages(uint8_t uChannel) override
    {
        CNetPeer* pPeer = GetPeer();
        for (uint32_t i = 0; i < pPeer->GetMessageCount(uChannel); ++i)
            m_Seen.push_back({uChannel, pPeer->GetMessage(uChannel, i)->m_uSubtype,
                              pPeer->GetMessage(uChannel, i)->m_uSender,
                              pPeer->GetMessage(uChannel, i)->m_uParam});
        // With no ready message the index wraps round to the largest value; GetMessage gives null
        // for an index past the end, and the last payload stays as it was.
        if (const SNetMessage* pLast = pPeer->GetMessage(uChannel, pPeer->GetMessageCount(uChannel) - 1))
            m_LastPayload.assign(pLast->m_pData, pLast->m_pData + pLast->m_uLength);
        // Runs after the recording, so a callback that unsubscribes this listener still leaves the
        // current delivery in m_Seen.
        if (m_OnCall)
            m_OnCall();
    }
    struct SSeen
    {
        uint8_t uChannel;
        uint8_t uSubtype;
        uint32_t uSender;
        uint32_t uParam;
    };
    std::vector<SSeen> m_Seen;
    std::vector<uint8_t> m_LastPayload;
    std::function<void()> m_OnCall;
};

// Leaves the sender unset: the peer fills it in on the way, which is why the tests can expect the
// host's id at the receiver. An empty payload may reach Set as a null pointer with length 0.
SNetMessage Make(uint8_t uType, uint8_t uSubtype, std::vector<uint8_t> payload = {})
{
    SNetMessage msg;
    msg.Set(uType, uSubtype, payload.data(), static_cast<uint32_t>(payload.size()), 0);
    return msg;
}

class NetPeerTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroyNetLockstep(); }
    /// The host's and the client's listeners of channel 1.
    static bool ListenOnChannel1(CNetGameFixture& host, CRecordingListener& atHost, CRecordingListener& atClient)
    {
        // Subscribe binds a listener to whichever peer is current, so the switch has to come
        // before each call. Without the second one both listeners would hang on the host's peer.
        host.MakeCurrent(0);
        const bool bHost = atHost.Subscribe(1);
        host.MakeCurrent(1);
        return bHost && atClient.Subscribe(1);
    }
    /// One frame of the session with no logic of its own.
    void Frame(CNetGameFixture& host)
    {
        host.BeginFrame();
        host.RunLogic([](uint32_t) {});
    }
};
} // namespace

TEST_F(NetPeerTest, MessagesReachListenersTwoDispatchesAfterTheyAreSentTheHostIncluded)
{
    CNetGameFixture host(2);
    ASSERT_TRUE(host.IsReady());
    CRecordingListener atHost;
    CRecordingListener atClient;
    ASSERT_TRUE(ListenOnChannel1(host, atHost, atClient));
    EXPECT_EQ(atClient.GetPeer(), &host.GetPeer(1));

    ASSERT_TRUE(host.GetPeer(0).Send(Make(1, 4), CNetPeer::kTodos, true));
    // The message has to have arrived before the first dispatch. One that came in later would miss
    // that swap and be delivered a dispatch later than the checks below expect.
    ASSERT_TRUE(host.Settle());
    // The first dispatch only makes the arrivals ready; the second hands them to the listeners.
    // Both logs are therefore still empty after this pair.
    host.GetPeer(0).DispatchMessages();
    host.GetPeer(1).DispatchMessages();
    EXPECT_TRUE(atHost.m_Seen.empty());
    EXPECT_TRUE(atClient.m_Seen.empty());
    host.GetPeer(0).DispatchMessages();
    host.GetPeer(1).DispatchMessages();
    ASSERT_EQ(atHost.m_Seen.size(), 1u);
    ASSERT_EQ(atClient.m_Seen.size(), 1u);
    EXPECT_EQ(atClient.m_Seen[0].uSender, host.GetPeer(0).GetLocalPlayerId());
    host.GetPeer(0).DispatchMessages();
    EXPECT_EQ(atHost.m_Seen.size(), 1u) << "a delivered message is freed";
    EXPECT_EQ(host.GetPeer(1).GetMessage(1, 5), nullptr);
    host.ClearCurrent();
}

TEST_F(NetPeerTest, TheHostsOwnCopiesAreQueuedAtOnceInSendOrderAndOnlyTheOthersGoOut)
{
    CNetGameFixture host(2);
    ASSERT_TRUE(host.IsReady());
    CRecordingListener atHost;
    CRecordingListener atClient;
    ASSERT_TRUE(ListenOnChannel1(host, atHost, atClient));
    CNetPeer& hostPeer = host.GetPeer(0);
    const uint32_t uHostId = hostPeer.GetLocalPlayerId();
    ASSERT_TRUE(hostPeer.Send(Make(1, 1), CNetPeer::kTodos, true));
    // Sent to the host alone between two sends to everyone, so the order check covers both ways a
    // message gets into the host's own queue.
    ASSERT_TRUE(hostPeer.Send(Make(1, 2), uHostId, true));
    ASSERT_TRUE(hostPeer.Send(Make(1, 3), CNetPeer::kTodos, true));
    // No network thread is waited for: the own copies are in the queue already.
    EXPECT_EQ(hostPeer.GetMessageCount(1), 0u);
    hostPeer.DispatchMessages();
    hostPeer.DispatchMessages();
    ASSERT_EQ(atHost.m_Seen.size(), 3u);
    for (uint8_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(atHost.m_Seen[i].uSubtype, i + 1) << "in send order";
        EXPECT_EQ(atHost.m_Seen[i].uSender, uHostId);
    }
    ASSERT_TRUE(host.Settle());
    // Two rounds are enough to show a copy returning through the transport: it would become ready
    // in the first and be delivered in the second, making a fourth entry at the host.
    for (int i = 0; i < 2; ++i)
    {
        hostPeer.DispatchMessages();
        host.GetPeer(1).DispatchMessages();
    }
    EXPECT_EQ(atHost.m_Seen.size(), 3u) << "no second copy comes back through the transport";
    ASSERT_EQ(atClient.m_Seen.size(), 2u) << "the message for the host alone stays with it";
    EXPECT_EQ(atClient.m_Seen[0].uSubtype, 1u);
    EXPECT_EQ(atClient.m_Seen[1].uSubtype, 3u);
    host.ClearCurrent();
}

TEST_F(NetPeerTest, UnsubscribingInsideTheCallbackStopsDeliveryAndResubscribingKeepsThePlace)
{
    CNetGameFixture host(1);
    ASSERT_TRUE(host.IsReady());
    host.MakeCurrent(0);
    CNetPeer& peer = host.GetPeer(0);
    CRecordingListener first;
    CRecordingListener second;
    first.Subscribe(1);
    second.Subscribe(1);
    // Changes the listener list while the peer is walking it; second comes later in the list and
    // must still get the same message.
    first.m_OnCall = [&] { first.Unsubscribe(1); };
    // Each pass delivers what the pass before it sent. Pass 0 delivers nothing, pass 1 gives
    // message 10 to both and first drops out, pass 2 gives 11 to second alone. Message 12 is left
    // ready, hence the counts 1 and 2.
    for (int i = 0; i < 3; ++i)
    {
        peer.Send(Make(1, static_cast<uint8_t>(10 + i)), CNetPeer::kTodos, true);
        host.Settle();
        peer.DispatchMessages();
    }
    EXPECT_EQ(first.m_Seen.size(), 1u);
    EXPECT_EQ(second.m_Seen.size(), 2u);
    EXPECT_FALSE(first.IsSubscribed(1));

    // Leaving and rejoining within the callback must neither lose the subscription nor get second
    // called again in the same walk. The waiting message 12 brings its count from 2 to exactly 3.
    second.m_OnCall = [&]
    {
        second.Unsubscribe(1);
        second.Subscribe(1);
    };
    peer.DispatchMessages();
    peer.DispatchMessages();
    EXPECT_TRUE(second.IsSubscribed(1));
    EXPECT_EQ(second.m_Seen.size(), 3u);
    {
        // The listener dies while still subscribed and before the next send, so its destructor has
        // to take it off the channel or the peer would call a dead object.
        CRecordingListener gone;
        gone.Subscribe(1);
    }
    peer.Send(Make(1, 20), CNetPeer::kTodos, true);
    host.Settle();
    peer.DispatchMessages();
    peer.DispatchMessages();
    EXPECT_EQ(second.m_Seen.size(), 4u) << "a destroyed listener is skipped";
    // Close also drops the subscriptions, so a listener that is to hear a later session has to
    // subscribe again.
    peer.Close();
    EXPECT_FALSE(second.IsSubscribed(1));
    EXPECT_FALSE(peer.IsInSession());
    EXPECT_FALSE(peer.Send(Make(1, 1), CNetPeer::kTodos, true));
    host.ClearCurrent();
}

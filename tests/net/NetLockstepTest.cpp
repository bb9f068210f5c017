// The lockstep of a network game in one process: grants, batches and relays, the handshakes, the seed check,
// pings and catch-up, and what a hostile player's messages fail to change.
#include "net/NetLockstep.h"
#include "net/NetworkService.h"
#include "support/NetGameFixture.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
/// Every ready message of one channel: subtype, sender, parameter and payload.
class CLockstepRecorder final : public CNetListener
{
public:
    struct SSeen
    {
        uint8_t uSubtype;
        uint32_t uSender;
        uint32_t uParam;
        std::vector<uint8_t> payload;
        uint32_t uRunAtArrival; ///< steps the recording peer had run when it arrived
    };
    explicit CLockstepRecorder(const CNetLockstep* pLockstep = nullptr) : m_pLockstep(pLockstep) {}
    // Records all that the peer holds ready for the channel in one call. The step count is read at
    // that moment, which lets the tests prove that a message came before the step it is stamped
    // for.
    void OnNetMessages(uint8_t uChannel) override
    {
        CNetPeer* pPeer = GetPeer();
        for (uint32_t i = 0; i < pPeer->GetMessageCount(uChannel); ++i)
        {
            const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
            m_Seen.push_back({pMsg->m_uSubtype, pMsg->m_uSender, pMsg->m_uParam,
                              std::vector<uint8_t>(pMsg->m_pData, pMsg->m_pData + pMsg->m_uLength),
                              m_pLockstep != nullptr ? m_pLockstep->GetTickCount() : 0});
        }
    }
    std::vector<SSeen> Of(uint8_t uSubtype) const
    {
        std::vector<SSeen> out;
        for (const SSeen& seen : m_Seen)
            if (seen.uSubtype == uSubtype)
                out.push_back(seen);
        return out;
    }
    std::vector<SSeen> m_Seen;

private:
    const CNetLockstep* m_pLockstep;
};

class CLagRecorder final : public CNetLagObserver
{
public:
    void OnLagInfo(const SNetLagInfo& info) override { m_Infos.push_back(info); }
    std::vector<SNetLagInfo> m_Infos;
};

using Bytes = std::vector<uint8_t>;

// Least significant byte first: 0x01020304 goes out as 04 03 02 01.
void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A group order (27) for `uCount` troops of side `uSide`, or a composition (28).
Bytes GroupOrder(uint32_t uSide, uint32_t uClaimedPlayer, uint32_t uCount, bool bOrder = true)
{
    // The side is at offset 0, the claimed player at 4, the count at 8 and the byte length of the
    // ids at 12; the ids follow from 16, numbered from 100. With two troops the ids end at 24,
    // where an order adds the size of its own block and the block itself. Tests patch and check
    // bytes by these offsets.
    Bytes out;
    PutU32(out, uSide);
    PutU32(out, uClaimedPlayer);
    PutU32(out, uCount);
    PutU32(out, uCount * 4);
    for (uint32_t i = 0; i < uCount; ++i)
        PutU32(out, 100 + i);
    if (bOrder)
    {
        PutU32(out, CNetLockstep::kBytesOrdenTropa);
        out.resize(out.size() + CNetLockstep::kBytesOrdenTropa, 0xAB);
    }
    return out;
}

Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out;
    for (uint32_t w : words)
        PutU32(out, w);
    return out;
}

// The sender is not set here; the tests give it to Deliver, which lets them speak for any player.
SNetMessage Msg(uint8_t uType, uint8_t uSubtype, const Bytes& payload, uint32_t uParam = 0)
{
    SNetMessage msg;
    msg.Set(uType, uSubtype, payload.data(), static_cast<uint32_t>(payload.size()), uParam);
    return msg;
}

class NetLockstepTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The game goes first, then the process-wide lockstep and the peer, so that the next test
        // starts from new ones.
        m_pGame.reset();
        DestroyNetLockstep();
        DestroyNetPeer();
    }
    void Start(uint32_t uPeers)
    {
        m_pGame = std::make_unique<CNetGameFixture>(uPeers);
        ASSERT_TRUE(m_pGame->IsRunning());
    }
    void Frame()
    {
        // Delivery and logic are separate: tests that must let messages arrive without running a
        // step call BeginFrame alone.
        m_pGame->BeginFrame();
        m_pGame->RunLogic([](uint32_t) {});
    }
    void Frames(uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            Frame();
    }
    /// A recorder of `uChannel` on peer `uPeer`.
    CLockstepRecorder& Record(uint32_t uPeer, uint8_t uChannel)
    {
        // Held by pointer, so references already returned stay valid when the vector grows. The
        // subscription goes to the current peer, hence MakeCurrent before Subscribe.
        m_Recorders.push_back(std::make_unique<CLockstepRecorder>(&m_pGame->GetLockstep(uPeer)));
        m_pGame->MakeCurrent(uPeer);
        m_Recorders.back()->Subscribe(uChannel);
        return *m_Recorders.back();
    }
    /// Player `uFrom` sends on its own channel to the host (player 1).
    void ToHost(uint32_t uFrom, const SNetMessage& msg) { ASSERT_TRUE(m_pGame->Deliver(msg, uFrom, 1)); }
    // Peers are indexed from 0 and players numbered from 1: index 0 is the host, player 1, and
    // index 1 is player 2.
    CNetLockstep& Lockstep(uint32_t i) { return m_pGame->GetLockstep(i); }

    std::vector<std::unique_ptr<CLockstepRecorder>> m_Recorders;
    std::unique_ptr<CNetGameFixture> m_pGame;
};
} // namespace

TEST_F(NetLockstepTest, ConfiguredCountsOutliveResetsAndStartUpListens)
{
    SPlugins plugins;
    RegisterNetworkService(plugins);
    ASSERT_NE(plugins.pNetwork, nullptr);
    struct SCase
    {
        int32_t iInitial;
        int32_t iBetween;
        uint32_t uInitial;
        uint32_t uBetween;
    };
    // Zero is a valid initial count but not a valid count between sends. A negative initial count
    // falls back to 5, and a count between sends of zero or less falls back to 2.
    for (const SCase& c : {SCase{7, 3, 7, 3}, SCase{0, 1, 0, 1}, SCase{-1, 0, 5, 2}, SCase{4, -3, 4, 2}})
    {
        SCOPED_TRACE(c.iBetween);
        plugins.pNetwork->ConfigureLockstep(20, c.iInitial, c.iBetween);
        GetNetLockstep().Reset();
        EXPECT_EQ(GetNetLockstep().GetTicksPerSecond(), 20u);
        EXPECT_EQ(GetNetLockstep().GetInitialTicks(), c.uInitial) << "a reset keeps the configured counts";
        EXPECT_EQ(GetNetLockstep().GetTicksBetweenSends(), c.uBetween);
    }
    EXPECT_TRUE(GetNetLockstep().IsSubscribed(CNetLockstep::kCanalControl));
    EXPECT_TRUE(GetNetLockstep().IsSubscribed(CNetLockstep::kCanalOrdenes));
    EXPECT_FALSE(GetNetLockstep().IsSubscribed(1));
}

TEST_F(NetLockstepTest, TheHostStartsWithFiveStepsThenGrantsTwoEvery200Ms)
{
    Start(2);
    EXPECT_EQ(Lockstep(1).GetAllowedTick(), 5u) << "message 5 grants the initial steps";
    EXPECT_EQ(m_pGame->GetTimer(1).GetStepBudget(), 5);
    std::vector<uint32_t> grants = {Lockstep(0).GetSendTick()};
    std::vector<uint32_t> times = {0};
    // Samples the grant once a frame and notes the time of each change, so the lists hold one
    // entry per new grant.
    for (int i = 0; i < 8; ++i)
    {
        Frame();
        if (grants.back() != Lockstep(0).GetSendTick())
        {
            grants.push_back(Lockstep(0).GetSendTick());
            times.push_back(m_pGame->GetClock().NowMs());
        }
    }
    ASSERT_GE(grants.size(), 4u);
    for (size_t i = 1; i < grants.size(); ++i)
    {
        EXPECT_EQ(grants[i], grants[i - 1] + 2);
        // The first gap is left out because times[0] is simply 0, not the moment of the initial
        // grant.
        if (i >= 2)
            EXPECT_EQ(times[i], times[i - 1] + 200);
    }
    Frames(4);
    // The client trails by exactly one grant, since the latest one is still in transit.
    EXPECT_EQ(Lockstep(1).GetAllowedTick(), Lockstep(0).GetSendTick() - 2) << "two frames on the way";
    EXPECT_EQ(Lockstep(0).GetTickCount(), Lockstep(1).GetTickCount());
    EXPECT_LE(Lockstep(1).GetTickCount(), Lockstep(1).GetAllowedTick()) << "never beyond the grant";
}

TEST_F(NetLockstepTest, BatchesArriveBeforeTheirStepOnEveryPeerAndSpeakForTheTrueSender)
{
    Start(2);
    CLockstepRecorder& atHost = Record(0, CNetLockstep::kCanalLotes);
    CLockstepRecorder& atClient = Record(1, CNetLockstep::kCanalLotes);
    Frames(3);
    // Player 2 commands side 1; it claims to be player 7.
    ToHost(2, Msg(2, 27, GroupOrder(1, 7, 2)));
    ToHost(2, Msg(2, 28, GroupOrder(1, 7, 1, false)));
    Frames(6);
    ASSERT_EQ(atHost.m_Seen.size(), 1u) << "both orders in one batch";
    ASSERT_EQ(atClient.m_Seen.size(), 1u);
    const CLockstepRecorder::SSeen& batch = atClient.m_Seen[0];
    EXPECT_EQ(batch.uParam, atHost.m_Seen[0].uParam);
    // A peer that had already run the stamped step would execute the orders late and drift from
    // the others.
    EXPECT_LT(batch.uRunAtArrival, batch.uParam) << "held before the step may run";
    EXPECT_LT(atHost.m_Seen[0].uRunAtArrival, batch.uParam);
    // A batch has 4 bytes of header with the command count first, then for each command a 10-byte
    // header with the subtype at offset 1, then the payload. The player sits at offset 4 of a
    // group order, hence byte 4 + 10 + 4 = 18.
    ASSERT_GE(batch.payload.size(), 4u + 10u + 8u);
    EXPECT_EQ(batch.payload[0], 2u) << "two commands";
    EXPECT_EQ(batch.payload[4 + 1], 27u);
    EXPECT_EQ(batch.payload[4 + 10 + 4], 2u) << "the connection's player replaces the claim";
}

TEST_F(NetLockstepTest, OrdersThatDoNotFitOneMessageGoAsSeveralBatchesForTheSameStep)
{
    Start(2);
    CLockstepRecorder& atClient = Record(1, CNetLockstep::kCanalLotes);
    Frames(3);
    for (int i = 0; i < 5; ++i)
        ToHost(2, Msg(2, 27, GroupOrder(1, 2, 1000)));
    Frames(6);
    // Each order carries 4000 bytes of troop ids, 20000 in all, more than one message holds. Both
    // batches have to name the same step, or the orders would be spread over two steps.
    ASSERT_EQ(atClient.m_Seen.size(), 2u);
    EXPECT_EQ(atClient.m_Seen[0].uParam, atClient.m_Seen[1].uParam);
    EXPECT_LT(atClient.m_Seen[1].uRunAtArrival, atClient.m_Seen[1].uParam);
    // The first byte of each batch is its command count; the sum shows that no order was lost or
    // doubled in the split.
    EXPECT_EQ(atClient.m_Seen[0].payload[0] + atClient.m_Seen[1].payload[0], 5);
}

TEST_F(NetLockstepTest, AMoveOrderIsRelayedAtOnceOnlyForATroopOfTheSendersSide)
{
    Start(2);
    // Player 2 commands side 1, so only troop 40 is its to move.
    m_pGame->SetTroopSide(40, 1);
    m_pGame->SetTroopSide(50, 0);
    CLockstepRecorder& atClient = Record(1, CNetLockstep::kCanalRelevos);
    Frames(3);
    ToHost(2, Msg(2, 29, Words({50, 0, 0})));    // the enemy's troop
    ToHost(2, Msg(2, 29, Words({40, 0})));       // short
    ToHost(2, Msg(2, 29, Words({40, 0, 0, 0}))); // long
    ToHost(2, Msg(2, 29, Words({40, 1, 2})));
    // A message needs two dispatches to be handled by the host. No logic runs between, so the
    // grant read next is the one the relay was stamped with.
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    const uint32_t uSendTick = Lockstep(0).GetSendTick();
    Frames(2);
    ASSERT_EQ(atClient.m_Seen.size(), 1u);
    // Stamped one past the last grant, a step no peer can have run yet.
    EXPECT_EQ(atClient.m_Seen[0].uParam, uSendTick + 1);
    EXPECT_EQ(atClient.m_Seen[0].payload, Words({40, 1, 2}));
    EXPECT_EQ(atClient.m_Seen[0].uSender, 1u);
}

TEST_F(NetLockstepTest, AHostilePlayerChangesNothing)
{
    Start(2);
    CLockstepRecorder& batches = Record(1, CNetLockstep::kCanalLotes);
    CLockstepRecorder& control = Record(1, CNetLockstep::kCanalControl);
    Frames(3);
    const uint32_t uAllowed = Lockstep(1).GetAllowedTick();
    // Orders for the other side, a malformed one, a command no selection sends, host-only control messages
    // and a batch, all from the joiner.
    ToHost(2, Msg(2, 27, GroupOrder(0, 2, 2)));
    ToHost(2, Msg(2, 28, GroupOrder(0, 2, 1, false)));
    Bytes cut = GroupOrder(1, 2, 3);
    // One byte short, so the announced sizes no longer match the length.
    cut.resize(cut.size() - 1);
    ToHost(2, Msg(2, 27, cut));
    Bytes lying = GroupOrder(1, 2, 3);
    // Offset 8 is the count, which now claims 200 troops while only three ids follow.
    lying[8] = 200;
    ToHost(2, Msg(2, 27, lying));
    ToHost(2, Msg(2, 30, Words({1})));
    // Sent to everyone, so the client also receives these imitations of host messages directly and
    // has to judge them by their sender.
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 6, Words({100000}), 1), 2, CNetPeer::kTodos));
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 5, Words({50})), 2, CNetPeer::kTodos));
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 10, Words({100})), 2, CNetPeer::kTodos));
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 3, Words({1})), 2, CNetPeer::kTodos));
    ASSERT_TRUE(m_pGame->Deliver(Msg(3, 0, Words({0}), 99), 2, CNetPeer::kTodos));
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 4, Bytes(300, 1)), 2, 1));
    Frames(6);
    EXPECT_EQ(Lockstep(0).GetQueuedOrderCount(), 0u);
    for (const CLockstepRecorder::SSeen& seen : batches.m_Seen)
        EXPECT_EQ(seen.uSender, 2u) << "the host batched none of them: the only batch is the forged one";
    // Had the grant of 100000 been taken, the client's limit would be far beyond the host's. The
    // next check shows that genuine grants still get through.
    EXPECT_LE(Lockstep(1).GetAllowedTick(), Lockstep(0).GetSendTick()) << "forged grants do nothing";
    EXPECT_GT(Lockstep(1).GetAllowedTick(), uAllowed);
    EXPECT_EQ(Lockstep(0).GetTickCount(), Lockstep(1).GetTickCount());
    // Refusal is up to each reader: listeners on the channel do see the forged message and have to
    // ask IsFromHost.
    EXPECT_EQ(control.Of(10).size(), 1u) << "the forged seed alarm reaches the channel, marked by its sender";
    EXPECT_EQ(control.Of(10)[0].uSender, 2u);
    EXPECT_FALSE(Lockstep(1).IsFromHost(Msg(0, 10, Words({100}))));
}

TEST_F(NetLockstepTest, SeedReportsCountEachPlayerOnceAndADifferentSeedRaisesTheAlarm)
{
    Start(3);
    CLockstepRecorder& alarms = Record(2, CNetLockstep::kCanalControl);
    // Far enough in the battle that step 300 has been granted.
    m_pGame->GetClock().Advance(40000);
    Frames(1);
    // At two steps every 200 ms, 40000 ms are worth about 400 steps, which covers step 300.
    ASSERT_GE(Lockstep(0).GetSendTick(), 300u);
    const uint32_t uBefore = Lockstep(0).GetSeedRecordCount();
    // Seed 77 for step 300. Player 2 reports twice, and the repeat must not count for player 3,
    // who is still silent.
    for (uint32_t uPlayer : {1u, 2u, 2u})
        ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({77, 300})), uPlayer, 1));
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    EXPECT_LT(Lockstep(0).GetSettledTick(), 300u) << "one player has not reported step 300";
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({77, 300})), 3, 1));
    // Steps no peer reports, and steps not granted yet.
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({77, 250})), 2, 1));
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({77, 900000})), 2, 1));
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    // The reports for 250 and 900000 create no record, so only step 300 is added.
    EXPECT_EQ(Lockstep(0).GetSeedRecordCount(), uBefore + 1) << "one record, counted by three players";
    EXPECT_EQ(Lockstep(0).GetSettledTick(), 300u) << "every player has run step 300";
    // The odd seed first: the two agreeing reports after it must not sound the alarm twice.
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({79, 200})), 3, 1));
    m_pGame->BeginFrame();
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({78, 200})), 1, 1));
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    // By now 79 and 78 have already clashed at step 200; this second 78 differs from the first
    // seed as well, yet the total must remain one alarm.
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 9, Words({78, 200})), 2, 1));
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    m_pGame->BeginFrame();
    const auto seen = alarms.Of(CNetLockstep::kSubtipoSemillaPerdida);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].payload, Words({200}));
    // Steps 200 and 300 have both been reported by all three players, so both records may go.
    m_pGame->GetClock().Advance(5000);
    Frames(1);
    EXPECT_EQ(Lockstep(0).GetSeedRecordCount(), 0u) << "complete steps are pruned, agreeing or not";
}

TEST_F(NetLockstepTest, TheDoneHandshakeEndsOnOneStampedStepForEveryone)
{
    Start(2);
    CLockstepRecorder& atHost = Record(0, CNetLockstep::kCanalControl);
    CLockstepRecorder& atClient = Record(1, CNetLockstep::kCanalControl);
    Frames(2);
    m_pGame->MakeCurrent(0);
    // One player done is not enough; the ending message is only sent once both are.
    ASSERT_TRUE(Lockstep(0).SendDone());
    Frames(4);
    EXPECT_TRUE(atClient.Of(CNetLockstep::kSubtipoTodosHecho).empty()) << "the joiner is not done";
    m_pGame->MakeCurrent(1);
    ASSERT_TRUE(Lockstep(1).SendDone());
    // A repeated notice must neither fail nor lead to a second ending message.
    ASSERT_TRUE(Lockstep(1).SendDone());
    Frames(6);
    const auto host = atHost.Of(CNetLockstep::kSubtipoTodosHecho);
    const auto client = atClient.Of(CNetLockstep::kSubtipoTodosHecho);
    ASSERT_EQ(client.size(), 1u);
    ASSERT_EQ(host.size(), 1u);
    EXPECT_EQ(client[0].uParam, host[0].uParam);
    // The common stamp, received before that step has run, is what lets both peers stop at the
    // same point.
    EXPECT_LT(client[0].uRunAtArrival, client[0].uParam);
}

TEST_F(NetLockstepTest, PingsMeasureTheRoundTripTimeOutAndIgnoreLateReplies)
{
    Start(2);
    CLagRecorder lag;
    Lockstep(1).SetLagObserver(&lag);
    for (int i = 0; i < 30 && lag.m_Infos.empty(); ++i)
        Frame();
    ASSERT_EQ(lag.m_Infos.size(), 1u);
    // Two dispatches to the host; the reply leaves it before the joiner dispatches in the same frame.
    EXPECT_EQ(lag.m_Infos[0].uIdaVuelta, 3 * CNetGameFixture::kFrameMs);
    EXPECT_EQ(lag.m_Infos[0].uTotal, lag.m_Infos[0].uIdaVuelta + lag.m_Infos[0].uAdelanto);

    // The next ping waits 2 s; its reply comes after the time-out and is ignored.
    for (int i = 0; i < 30 && m_pGame->GetLockstep(1).GetLagInfo().uIdaVuelta != CNetLockstep::kSinRespuesta;
         ++i)
    {
        // Jumps 3 s a frame, past the 2 s wait, so that the ping goes out and then times out
        // before its reply is dispatched.
        m_pGame->GetClock().Advance(3000);
        Frame();
    }
    ASSERT_EQ(lag.m_Infos.size(), 2u);
    EXPECT_EQ(lag.m_Infos[1].uTotal, CNetLockstep::kSinRespuesta);
    Frames(4);
    EXPECT_EQ(lag.m_Infos.size(), 2u) << "the late reply changes nothing";

    // A ping of the wrong size gets no answer.
    CLockstepRecorder& replies = Record(1, CNetLockstep::kCanalControl);
    ASSERT_TRUE(m_pGame->Deliver(Msg(0, 11, Words({1, 2, 3})), 2, 1));
    Frames(4);
    EXPECT_TRUE(replies.Of(CNetLockstep::kSubtipoRespuestaPing).empty());
}

TEST_F(NetLockstepTest, AClientFarBehindItsGrantsCatchesUp)
{
    Start(2);
    CGameTimer& timer = m_pGame->GetTimer(1);
    // Brings the budget to exactly 20 steps, and the next line leaves one step of time as the
    // remainder; OnLogicTick raises that to 14, so 13 are added.
    timer.AddStepBudget(20 - timer.GetStepBudget());
    timer.SetRemainder(timer.GetStepLength());
    m_pGame->MakeCurrent(1);
    Lockstep(1).OnLogicTick();
    EXPECT_FLOAT_EQ(timer.GetRemainder(), 14 * timer.GetStepLength()) << "thirteen steps of time added";
    m_pGame->MakeCurrent(0);
    CGameTimer& host = m_pGame->GetTimer(0);
    // The host gets the same budget of 20 and still adds no time.
    host.AddStepBudget(20 - host.GetStepBudget());
    host.SetRemainder(0.0f);
    Lockstep(0).OnLogicTick();
    EXPECT_FLOAT_EQ(host.GetRemainder(), 0.0f) << "the host keeps real time";
}

TEST_F(NetLockstepTest, ALostSessionResetsTheLockstepAndFreesTheClock)
{
    Start(2);
    Lockstep(1).SetPlayerSide(9, 1);
    Frames(2);
    ASSERT_TRUE(m_pGame->GetTimer(1).IsStepMode());
    m_pGame->GetPeer(0).Close();
    m_pGame->Settle();
    Frames(3);
    EXPECT_EQ(Lockstep(1).GetState(), CNetLockstep::STATE_ESPERA);
    // In step mode the client would go on waiting for grants that no longer come.
    EXPECT_FALSE(m_pGame->GetTimer(1).IsStepMode());
    EXPECT_EQ(Lockstep(1).GetPlayerSide(9), CNetLockstep::kSinBando);
    EXPECT_EQ(Lockstep(1).GetInitialTicks(), 5u);
    EXPECT_EQ(Lockstep(0).GetState(), CNetLockstep::STATE_ESPERA);
}

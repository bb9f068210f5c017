// The lockstep's pings and its one lag observer, driven as a machine that is its own host.
#include "net/NetLockstep.h"
#include "net/NetworkService.h"

#include "app/SubsystemServices.h"
#include "app/plugins/Plugins.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class CRecordingObserver final : public CNetLagObserver
{
public:
    void OnLagInfo(const SNetLagInfo& info) override { m_Totals.push_back(info.uTotal); }
    std::vector<uint32_t> m_Totals;
};

class NetLockstepTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        DestroyNetLockstep();
        DestroyNetPeer();
    }
    CNetLockstep& Lockstep() { return GetNetLockstep(); }
};

TEST_F(NetLockstepTest, StartUpConfiguresTheCountsUntilAResetAndListensForControlAndOrders)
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
    for (const SCase& c : {SCase{7, 3, 7, 3}, SCase{0, 1, 0, 1}, SCase{-1, 0, 5, 2}, SCase{4, -3, 4, 2}})
    {
        SCOPED_TRACE(c.iBetween);
        plugins.pNetwork->ConfigureLockstep(20, c.iInitial, c.iBetween);
        EXPECT_TRUE(Lockstep().IsConfigured());
        EXPECT_EQ(Lockstep().GetTicksPerSecond(), 20u);
        EXPECT_EQ(Lockstep().GetInitialTicks(), c.uInitial);
        EXPECT_EQ(Lockstep().GetTicksBetweenSends(), c.uBetween);
    }
    EXPECT_TRUE(Lockstep().IsSubscribed(CNetLockstep::kCanalControl));
    EXPECT_TRUE(Lockstep().IsSubscribed(CNetLockstep::kCanalOrdenes));
    EXPECT_FALSE(Lockstep().IsSubscribed(1));
    EXPECT_EQ(Lockstep().GetPeer(), GetNetPeer()) << "the game's own peer";

    plugins.pNetwork->ConfigureLockstep(20, 9, 4);
    Lockstep().Reset();
    EXPECT_EQ(Lockstep().GetInitialTicks(), 5u) << "a reset brings the defaults back";
    EXPECT_EQ(Lockstep().GetTicksBetweenSends(), 2u);
    EXPECT_EQ(Lockstep().GetTicksPerSecond(), 20u);
}

TEST_F(NetLockstepTest, PingsReportRoundTripPlusLeadAndTimeOutsAllOnes)
{
    CRecordingObserver observer;
    Lockstep().SetLagObserver(&observer);
    EXPECT_EQ(Lockstep().UpdatePings(5000), 0u) << "no pings before the session runs";
    Lockstep().StartLoopback();
    ASSERT_TRUE(Lockstep().IsRunning());
    // Eight steps granted, one run: two beyond the hold-back of five, at 100 ms a step.
    Lockstep().SetTicks(8, 1, 100);
    const uint32_t uFirst = Lockstep().UpdatePings(2500);
    ASSERT_EQ(uFirst, 1u);
    Lockstep().OnPingReply(uFirst, 2500, 2750);
    EXPECT_EQ(Lockstep().UpdatePings(3000), 0u) << "the interval runs from the reply";
    const uint32_t uSecond = Lockstep().UpdatePings(4751);
    ASSERT_EQ(uSecond, 2u);
    Lockstep().OnPingReply(uFirst, 2500, 4800);
    Lockstep().UpdatePings(9751);
    Lockstep().UpdatePings(9752);
    EXPECT_EQ(observer.m_Totals, (std::vector<uint32_t>{450u, CNetLockstep::kSinRespuesta}))
        << "an old reply is ignored; five seconds without one is a time-out";
}

TEST_F(NetLockstepTest, ObserverIsReplacedAndForgottenOnlyByItself)
{
    CRecordingObserver first;
    {
        CRecordingObserver second;
        Lockstep().SetLagObserver(&first);
        Lockstep().SetLagObserver(&second);
        EXPECT_EQ(Lockstep().GetLagObserver(), &second);
    }
    EXPECT_EQ(Lockstep().GetLagObserver(), nullptr);
    Lockstep().SetLagObserver(&first);
    {
        CRecordingObserver unregistered;
    }
    EXPECT_EQ(Lockstep().GetLagObserver(), &first) << "only the registered observer clears it";
    Lockstep().StopLoopback();
    EXPECT_EQ(Lockstep().GetLagObserver(), nullptr) << "leaving the session resets";
    EXPECT_FALSE(Lockstep().IsRunning());
}
} // namespace

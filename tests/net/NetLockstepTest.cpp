// The lockstep's pings and its one lag observer, driven as a machine that is its own host.
#include "net/NetLockstep.h"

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
    void TearDown() override { DestroyNetLockstep(); }
    CNetLockstep& Lockstep() { return GetNetLockstep(); }
};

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

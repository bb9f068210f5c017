// Auto-reset events, waiting for either of two, and waiting until every worker is idle.
#include "platform/threads/Threads.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace platform;

// Checks auto-reset events and the idle detection built on them. A wait that succeeds clears the
// event it answers for, and a worker counts as idle while it blocks on events that are not set.
// The thread tests use this to step a worker in lockstep without sleeping, then stop and join it.
TEST(Events, AWaitConsumesTheSignalAndTimesOutWithoutOne)
{
    CEvent event;
    EXPECT_EQ(WaitForSingleEvent(event, 0), WAIT_TIMEOUT);
    event.Set();
    // A second Set on a set event adds nothing: one wait succeeds and the next times out.
    event.Set();
    EXPECT_EQ(WaitForSingleEvent(event, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleEvent(event, 0), WAIT_TIMEOUT);
    CEvent initially(true);
    EXPECT_EQ(WaitForSingleEvent(initially, 0), WAIT_OBJECT_0);
}

TEST(Events, WaitingForTwoAnswersTheLowestSetOneAndResetsOnlyIt)
{
    CEvent first;
    CEvent second;
    CEvent* events[2] = {&first, &second};
    second.Set();
    EXPECT_EQ(WaitForEvents(events, 2, 0), WAIT_OBJECT_0 + 1);
    first.Set();
    second.Set();
    EXPECT_EQ(WaitForEvents(events, 2, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForEvents(events, 2, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForEvents(events, 2, 0), WAIT_TIMEOUT);
}

TEST(Threads, AWorkerIsIdleOnlyWhileItWaitsForEventsThatAreNotSet)
{
    CEvent wake;
    CEvent done;
    std::atomic<bool> bStop{false};
    std::atomic<int> iRounds{0};
    CThread thread;
    ASSERT_TRUE(thread.Start(
        [&]
        {
            while (!bStop)
            {
                WaitForSingleEvent(wake, INFINITE);
                ++iRounds;
            }
            done.Set();
        }));
    thread.SetPriority(THREAD_PRIORITY_TIME_CRITICAL); // refused without privilege; the thread runs on
    // The worker must first be blocked on wake, so that the round counts below start from 0.
    ASSERT_TRUE(WaitForWorkersIdle(10000));
    for (int i = 1; i <= 3; ++i)
    {
        wake.Set();
        ASSERT_TRUE(WaitForWorkersIdle(10000));
        EXPECT_EQ(iRounds.load(), i);
    }
    // The flag goes up before the signal. The other way round, the worker could wake, still read
    // false and block again with no further signal to come, and Join would hang.
    bStop = true;
    wake.Set();
    EXPECT_EQ(WaitForSingleEvent(done, 10000), WAIT_OBJECT_0);
    thread.Join();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(WaitForWorkersIdle(0));
}

TEST(Threads, ABusyWorkerIsNotIdle)
{
    CEvent release;
    CThread thread;
    std::atomic<bool> bSpin{true};
    ASSERT_TRUE(thread.Start(
        [&]
        {
            while (bSpin)
                std::this_thread::yield();
        }));
    EXPECT_FALSE(WaitForWorkersIdle(20));
    bSpin = false;
    thread.Join();
    EXPECT_TRUE(WaitForWorkersIdle(10000));
}
} // namespace

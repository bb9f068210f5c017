// The queue receiver: arrival order, sender references, and its Init/Done life.
#include "MsgFixture.h"

#include "core/messaging/MsgQueueReceiver.h"

// Follows the sender name's reference count: the queue stores copies of the messages, each copy
// holds the name, and Done has to give these references back along with the registration.
TEST_F(MsgTest, QueueKeepsMessagesInArrivalOrderAndReleasesSenders)
{
    CMsgQueueReceiver queue;
    ASSERT_TRUE(queue.Init("LUAManagerTutorial"));
    ASSERT_NE(queue.GetQueue(), nullptr);

    StrHandleId senderId = 0;
    {
        // The message lives in an inner block so that its own reference to the name ends before
        // the check below.
        const sMsg msg{StrHandle("TransientSender"), 1, 11, 0, 0, 0, 0};
        senderId = msg.m_Sender.Id();
        SendMsg(StrHandle("LUAManagerTutorial"), &msg);
        sMsg second = msg;
        second.m_uMsg = 2;
        SendMsg(StrHandle("LUAManagerTutorial"), &second);
    }
    // Only the stored copies hold the sender name now.
    EXPECT_TRUE(IsHeld(senderId));
    ASSERT_EQ(queue.GetQueue()->size(), 2u);
    EXPECT_EQ(queue.GetQueue()->front().m_uMsg, 1u);
    EXPECT_EQ(queue.GetQueue()->back().m_uMsg, 2u);
    EXPECT_STREQ(queue.GetQueue()->front().m_Sender.Text(), "TransientSender");

    queue.Done();
    EXPECT_FALSE(IsHeld(senderId));
    EXPECT_FALSE(queue.IsRegistered());
    // The queue itself goes with Done, so a pointer obtained from GetQueue must not be used
    // afterwards.
    EXPECT_EQ(queue.GetQueue(), nullptr);
    queue.Done(); // nothing the second time
    EXPECT_TRUE(queue.Init("LUAManagerTutorial"));
}

TEST_F(MsgTest, QueueInitFailureStillArmsDone)
{
    // A refused Init still marks the receiver as initialised, so Done has something to undo. It
    // must undo no more than its own part, since the name belongs to the other receiver.
    CMsgQueueReceiver holder;
    ASSERT_TRUE(holder.Init("Name"));
    CMsgQueueReceiver refused;
    EXPECT_FALSE(refused.Init("Name"));
    EXPECT_TRUE(refused.IsInitialised());
    EXPECT_EQ(refused.GetQueue(), nullptr);
    refused.Done(); // must leave the holder's registration alone
    EXPECT_FALSE(refused.IsInitialised());

    const sMsg msg{StrHandle(), 5, 0, 0, 0, 0, 0};
    SendMsg(StrHandle("Name"), &msg);
    EXPECT_EQ(holder.GetQueue()->size(), 1u);
}

TEST_F(MsgTest, QueueRegisterAndUnregisterRunInitAndDone)
{
    CMsgQueueReceiver queue;
    // Going through the base type shows that plain Register and Unregister also create and drop
    // the queue, without a call to Init or Done by the user.
    CReceptorMsg& base = queue;
    ASSERT_TRUE(base.Register(StrHandle("Q")));
    EXPECT_TRUE(queue.IsInitialised());
    EXPECT_NE(queue.GetQueue(), nullptr);
    base.Unregister();
    EXPECT_FALSE(queue.IsInitialised());
    EXPECT_EQ(queue.GetQueue(), nullptr);
}

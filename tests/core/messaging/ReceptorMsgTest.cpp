// Named-object messaging: registration, delivery, drops, re-entrant sends and receivers that leave mid-send.
#include "MsgFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
/// Records what it receives and runs an optional action inside OnMessage.
class CRecorder : public CReceptorMsg
{
public:
    // The log is optional and stays owned by the caller. It must outlive the recorder; several
    // recorders may share one to show the order between them.
    explicit CRecorder(std::vector<std::string>* pLog = nullptr) : m_pLog(pLog) {}

    // The action runs last because it may delete this recorder. Recording and logging are finished
    // by then, and no member is touched after it returns.
    void OnMessage(const sMsg* pMsg) override
    {
        // Stores a copy, since the pointer is good just for the duration of the call. The copy
        // keeps the sender's name alive for later checks.
        m_Received.push_back(*pMsg);
        if (m_pLog != nullptr)
        {
            m_pLog->push_back(std::string(GetName().Text()) + ":" + std::to_string(pMsg->m_uMsg));
        }
        if (m_onMessage)
        {
            m_onMessage(pMsg);
        }
    }

    std::vector<sMsg> m_Received;
    std::function<void(const sMsg*)> m_onMessage;

private:
    std::vector<std::string>* m_pLog;
};

sMsg MakeMsg(uint32_t uMsg, MsgParam p1 = 0)
{
    sMsg msg;
    msg.m_uMsg = uMsg;
    msg.m_P1 = p1;
    return msg;
}
} // namespace

TEST_F(MsgTest, DeliversAllSevenWordsAtOnceByName)
{
    CRecorder receiver;
    const StrHandle name("UIGameBattleMain");
    ASSERT_TRUE(receiver.Register(name));

    float distance = 12.5f;
    const sMsg msg{
        StrHandle("MOTORGRUPO"), 9, 0xFFFFFFFFu, MsgParamFromPtr(&distance), MsgParamFromFloat(-0.25f), 4, 5};
    // The receiver is found by a second handle built from the same text, and it has the message by
    // the time SendMsg returns.
    SendMsg(StrHandle("UIGameBattleMain"), &msg);

    ASSERT_EQ(receiver.m_Received.size(), 1u);
    const sMsg& got = receiver.m_Received[0];
    EXPECT_STREQ(got.m_Sender.Text(), "MOTORGRUPO");
    EXPECT_EQ(got.m_uMsg, 9u);
    EXPECT_EQ(got.m_P1, 0xFFFFFFFFu);
    EXPECT_EQ(MsgParamToPtr<float>(got.m_P2), &distance); // a full 64-bit pointer survives
    // The parameters are integers wide enough for a pointer, so a float has to go through the
    // matching pair of conversions; a plain cast would turn -0.25 into 0.
    EXPECT_EQ(MsgParamToFloat(got.m_P3), -0.25f);
    EXPECT_EQ(got.m_P4, 4u);
    EXPECT_EQ(got.m_P5, 5u);
}

TEST_F(MsgTest, MessagesNobodyCanReceiveAreDropped)
{
    CRecorder receiver;
    ASSERT_TRUE(receiver.Register(StrHandle("A")));
    const sMsg msg = MakeMsg(1);

    SendMsg(StrHandle("B"), &msg); // unregistered name
    SendMsg(StrHandle(), &msg);    // no name
    SendMsg(StrHandle("A"), nullptr);
    // TearDown destroys the registry again, and the receiver is destructed in between while none
    // exists. Both must cope with that.
    DestroyMsgRegistry();
    SendMsg(StrHandle("A"), &msg); // registry gone
    EXPECT_TRUE(receiver.m_Received.empty());
}

TEST_F(MsgTest, RegistrationRules)
{
    const StrHandle name("AIJugadorBatallaLocalHumano");
    CRecorder first;
    CRecorder second;
    ASSERT_TRUE(first.Register(name));

    // The first holder of a name keeps it; the refused object holds nothing.
    EXPECT_FALSE(second.Register(name));
    EXPECT_FALSE(second.IsRegistered());
    // The refused object never got the name, so leaving must do nothing; the sends below would
    // miss the first holder otherwise.
    second.Unregister(); // must not remove the first holder's entry

    // Registering again keeps the first name whatever is passed.
    EXPECT_TRUE(first.Register(StrHandle("Other")));
    EXPECT_EQ(first.GetName(), name);

    const sMsg msg = MakeMsg(7);
    SendMsg(name, &msg);
    // The second name was never entered, so this message is dropped and the count stays at 1.
    SendMsg(StrHandle("Other"), &msg);
    EXPECT_EQ(first.m_Received.size(), 1u);
    EXPECT_TRUE(second.m_Received.empty());

    // Once the holder leaves, the name is free again.
    first.Unregister();
    EXPECT_FALSE(first.IsRegistered());
    EXPECT_TRUE(second.Register(name));
    SendMsg(name, &msg);
    EXPECT_EQ(second.m_Received.size(), 1u);
}

TEST_F(MsgTest, DestroyedReceiverFreesItsName)
{
    const StrHandle name("X");
    {
        CRecorder gone;
        // Leaving the block runs the destructor without an explicit Unregister. A stale entry
        // would block the name and point at a dead object.
        ASSERT_TRUE(gone.Register(name));
    }
    CRecorder next;
    EXPECT_TRUE(next.Register(name));
}

TEST_F(MsgTest, RegisterNeedsTheRegistry)
{
    CRecorder receiver;
    DestroyMsgRegistry();
    // The refusal must leave the object unregistered, because the same receiver registers
    // successfully once the registry exists.
    EXPECT_FALSE(receiver.Register(StrHandle("A")));
    EXPECT_TRUE(CreateMsgRegistry());
    EXPECT_FALSE(CreateMsgRegistry()); // only once
    EXPECT_TRUE(receiver.Register(StrHandle("A")));
    DestroyMsgRegistry();
    EXPECT_FALSE(MsgRegistryExists());
    CRecorder other;
    EXPECT_FALSE(other.Register(StrHandle("B")));
}

TEST_F(MsgTest, NameHeldAcrossARecreatedRegistryDoesNotEvictTheNewHolder)
{
    CRecorder old;
    ASSERT_TRUE(old.Register(StrHandle("A")));
    DestroyMsgRegistry();
    ASSERT_TRUE(CreateMsgRegistry());

    CRecorder fresh;
    ASSERT_TRUE(fresh.Register(StrHandle("A")));
    // The old object still carries the name, but the entry in the new registry belongs to another
    // object. Unregister therefore has to compare the registered object and not just the name.
    old.Unregister();
    const sMsg msg = MakeMsg(3);
    SendMsg(StrHandle("A"), &msg);
    EXPECT_EQ(fresh.m_Received.size(), 1u);

    // A stale name does not pass for a registration either.
    CRecorder stale;
    ASSERT_TRUE(stale.Register(StrHandle("B")));
    DestroyMsgRegistry();
    ASSERT_TRUE(CreateMsgRegistry());
    // An object that is really registered keeps its first name. Here the registration ended with
    // the old registry, so the leftover "B" must give way to "C".
    EXPECT_TRUE(stale.Register(StrHandle("C")));
    EXPECT_STREQ(stale.GetName().Text(), "C");
    SendMsg(StrHandle("C"), &msg);
    EXPECT_EQ(stale.m_Received.size(), 1u);
}

TEST_F(MsgTest, SenderNameComesFromTheRegisteredSender)
{
    CRecorder receiver;
    ASSERT_TRUE(receiver.Register(StrHandle("R")));
    CRecorder sender;
    // An unregistered object can send too. Its message arrives with an empty sender, so a receiver
    // that replies has to allow for that.
    sender.SendMsgFrom(StrHandle("R"), 1, 0, 0, 0, 0, 0);
    ASSERT_TRUE(sender.Register(StrHandle("S")));
    sender.SendMsgFrom(StrHandle("R"), 2, 10, 20, 30, 40, 50);

    ASSERT_EQ(receiver.m_Received.size(), 2u);
    EXPECT_FALSE(receiver.m_Received[0].m_Sender);
    EXPECT_STREQ(receiver.m_Received[1].m_Sender.Text(), "S");
    EXPECT_EQ(receiver.m_Received[1].m_P5, 50u);
}

TEST_F(MsgTest, ReentrantSendsAreDeliveredDepthFirst)
{
    std::vector<std::string> log;
    CRecorder a(&log);
    CRecorder b(&log);
    CRecorder c(&log);
    ASSERT_TRUE(a.Register(StrHandle("a")));
    ASSERT_TRUE(b.Register(StrHandle("b")));
    ASSERT_TRUE(c.Register(StrHandle("c")));
    // The receiver "a" reacts to message 1 alone. Without this check the answer 3 would make it
    // send 2 again, and the two would call each other without end.
    a.m_onMessage = [&](const sMsg* pMsg)
    {
        if (pMsg->m_uMsg == 1)
        {
            a.SendMsgFrom(StrHandle("b"), 2, 0, 0, 0, 0, 0);
            a.SendMsgFrom(StrHandle("c"), 4, 0, 0, 0, 0, 0);
        }
    };
    b.m_onMessage = [&](const sMsg* pMsg) { b.SendMsgFrom(pMsg->m_Sender, 3, 0, 0, 0, 0, 0); };

    const sMsg msg = MakeMsg(1);
    SendMsg(StrHandle("a"), &msg);
    // Each send finishes, with the sends it causes, before the next begins: the answer a:3 arrives
    // inside the delivery of b:2, before "c" is called. Delivery through a queue would give a:1,
    // b:2, c:4, a:3.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2", "a:3", "c:4"}));
}

TEST_F(MsgTest, ReceiversMayLeaveOrDieWhileHandlingAMessage)
{
    // Each case: what the receiver does inside OnMessage.
    enum class EAction
    {
        UnregisterSelf,
        DeleteSelf,
        DeleteSender,
        DestroyRegistry,
    };
    for (EAction action :
         {EAction::UnregisterSelf, EAction::DeleteSelf, EAction::DeleteSender, EAction::DestroyRegistry})
    {
        SCOPED_TRACE(static_cast<int>(action));
        // DestroyRegistry leaves no registry behind, so this lets the cases run in any order.
        if (!MsgRegistryExists())
        {
            ASSERT_TRUE(CreateMsgRegistry());
        }
        // Takes no part in the exchange and shows afterwards that removing another object did not
        // harm the remaining entries.
        CRecorder bystander;
        ASSERT_TRUE(bystander.Register(StrHandle("bystander")));
        // Sender and receiver are on the heap because some of the cases delete them in the middle
        // of a delivery.
        auto* pSender = new CRecorder();
        ASSERT_TRUE(pSender->Register(StrHandle("sender")));
        auto* pReceiver = new CRecorder();
        ASSERT_TRUE(pReceiver->Register(StrHandle("receiver")));
        StrHandleId senderSeen = 0;
        // The pointer is captured by value and the rest by reference. The receiver owns this
        // closure, so deleting the receiver also destroys the captures.
        pReceiver->m_onMessage = [&, pReceiver](const sMsg* pMsg)
        {
            // In the DeleteSender case the receiver lives on and gets message 2 as well, which
            // must not trigger the action again.
            if (pMsg->m_uMsg != 1)
            {
                return;
            }
            // The closure dies with the receiver, so everything it needs is copied out first.
            const EAction what = action;
            CRecorder*& rpSender = pSender;
            StrHandleId& rSeen = senderSeen;
            switch (what)
            {
            case EAction::UnregisterSelf:
                pReceiver->Unregister();
                break;
            case EAction::DeleteSelf:
                delete pReceiver;
                break;
            case EAction::DeleteSender:
                delete rpSender;
                // Clearing the outer pointer makes the delete at the end of the loop harmless.
                rpSender = nullptr;
                break;
            case EAction::DestroyRegistry:
                DestroyMsgRegistry();
                break;
            }
            // The record stays whole after the sender is gone.
            rSeen = pMsg->m_Sender.Id();
            EXPECT_STREQ(pMsg->m_Sender.Text(), "sender");
        };
        // In two of the cases the sender or the receiver dies inside this call, so neither the
        // sending nor the delivering code may touch that object once OnMessage has returned.
        pSender->SendMsgFrom(StrHandle("receiver"), 1, 0, 0, 0, 0, 0);
        // A nonzero id proves that the handler was reached and ran past its action.
        EXPECT_NE(senderSeen, 0u);

        const sMsg msg = MakeMsg(2);
        SendMsg(StrHandle("receiver"), &msg); // dropped in every case but DeleteSender
        SendMsg(StrHandle("bystander"), &msg);
        // The bystander's entry disappears together with the registry; in the other cases its
        // message must still arrive.
        EXPECT_EQ(bystander.m_Received.size(), action == EAction::DestroyRegistry ? 0u : 1u);
        if (action == EAction::DeleteSender)
        {
            EXPECT_EQ(pReceiver->m_Received.size(), 2u);
        }
        // DeleteSelf has already freed the receiver, so deleting it here as well would free it
        // twice.
        if (action == EAction::UnregisterSelf || action == EAction::DeleteSender ||
            action == EAction::DestroyRegistry)
        {
            delete pReceiver;
        }
        delete pSender;
    }
}

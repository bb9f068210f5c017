// The store of network group orders: batches read whole or not at all, queues per addressee, due steps.
#include "battle/mode/players/NetCommandStore.h"

#include "net/NetLockstep.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Appends the value with its least significant byte first, whatever the host's byte order:
// 0x01020304 becomes 04 03 02 01.
void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A group command's payload: addressee, network player, the ids as a block and, for an order, 28 bytes.
Bytes GroupPayload(uint32_t uKey, const std::vector<uint32_t>& ids, bool bOrder, uint32_t uMsg = 12)
{
    // For ids {1, 2} the words are the key, player 1, the count 2, the block length 8 and the two
    // ids, 24 bytes in all. The count therefore starts at byte 8, which the malformed cases below
    // rely on.
    Bytes out;
    PutU32(out, uKey);
    PutU32(out, 1);
    PutU32(out, static_cast<uint32_t>(ids.size()));
    PutU32(out, static_cast<uint32_t>(ids.size() * 4));
    for (uint32_t id : ids)
        PutU32(out, id);
    if (bOrder)
    {
        // The length word is followed by seven words, 7 * 4 = 28 bytes: a zero, uMsg and five more
        // zeros.
        PutU32(out, 28);
        PutU32(out, 0);
        PutU32(out, uMsg);
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
    }
    return out;
}

// One command of a batch as the tests describe it; Batch turns it into bytes.
struct SCommand
{
    uint8_t uSubtype;
    Bytes payload;
    int32_t iLengthDelta = 0; ///< added to the first length word only
};

// Writes the number of commands, then for each a type byte of 1, the subtype, the payload length
// twice and the payload. uCountDelta makes the count claim commands that are not there, and
// iLengthDelta makes the two lengths differ.
SNetMessage Batch(uint32_t uTick, const std::vector<SCommand>& commands, uint32_t uCountDelta = 0)
{
    Bytes out;
    PutU32(out, static_cast<uint32_t>(commands.size()) + uCountDelta);
    for (const SCommand& c : commands)
    {
        out.push_back(1);
        out.push_back(c.uSubtype);
        PutU32(out, static_cast<uint32_t>(static_cast<int32_t>(c.payload.size()) + c.iLengthDelta));
        PutU32(out, static_cast<uint32_t>(c.payload.size()));
        out.insert(out.end(), c.payload.begin(), c.payload.end());
    }
    SNetMessage msg;
    msg.Set(3, 0, out.data(), static_cast<uint32_t>(out.size()), uTick);
    return msg;
}

class NetCommandStoreTest : public ::testing::Test
{
protected:
    // The lockstep is global; destroying it keeps one test's step count from reaching the next.
    void TearDown() override { DestroyNetLockstep(); }
    /// The lockstep has counted `uTick` steps.
    static void AtTick(uint32_t uTick)
    {
        // The reset restarts the count, so the helper sets an absolute step and can be called
        // repeatedly in a test.
        GetNetLockstep().Reset();
        for (uint32_t i = 0; i < uTick; ++i)
            GetNetLockstep().OnLogicTick();
    }
    CNetCommandStore m_Store;
};
} // namespace

TEST_F(NetCommandStoreTest, CommandsAreDueOnlyOnTheirStepAndKeepArrivalOrderPerKey)
{
    ASSERT_TRUE(m_Store.StoreBatch(Batch(10, {})));
    EXPECT_EQ(m_Store.GetCommandCount(4), 0u) << "a count of 0 stores nothing";
    // Subtypes 27 and 28 are queued under the key that begins their payload. The payload of 29 is
    // all zeros, so if it were stored it would appear under key 0, which is counted below.
    ASSERT_TRUE(m_Store.StoreBatch(Batch(
        10,
        {{27, GroupPayload(4, {1, 2}, true, 12)}, {29, Bytes(12, 0)}, {28, GroupPayload(5, {3}, false)}})));
    ASSERT_TRUE(m_Store.StoreBatch(Batch(12, {{27, GroupPayload(4, {1}, true, 13)}})));
    EXPECT_EQ(m_Store.GetCommandCount(4), 2u);
    EXPECT_EQ(m_Store.GetCommandCount(5), 1u);
    EXPECT_EQ(m_Store.GetCommandCount(0), 0u) << "subtype 29 is not stored";

    // One step early the command is not due but must stay queued, as the next check finds it at
    // step 10.
    AtTick(9);
    EXPECT_FALSE(m_Store.HasCommandForTick(4));
    AtTick(10);
    ASSERT_TRUE(m_Store.HasCommandForTick(4));
    const SNetMessage* pFirst = m_Store.GetCommandForTick(4);
    ASSERT_NE(pFirst, nullptr);
    SGroupCommand cmd;
    ASSERT_TRUE(ReadGroupCommand(*pFirst, cmd));
    EXPECT_EQ(cmd.m_uCount, 2u);
    EXPECT_EQ(cmd.GetId(1), 2u);
    // The 1 is the type byte that Batch writes ahead of each subtype.
    EXPECT_EQ(pFirst->m_uType, 1u);
    EXPECT_EQ(pFirst->m_uSender, 0u);
    m_Store.PopCommand(4);
    EXPECT_FALSE(m_Store.HasCommandForTick(4)) << "the second is for step 12";
    AtTick(12);
    EXPECT_TRUE(m_Store.HasCommandForTick(4));
    // A key without a queue gives false and null, and popping it does nothing.
    EXPECT_FALSE(m_Store.HasCommandForTick(77));
    EXPECT_EQ(m_Store.GetCommandForTick(77), nullptr);
    m_Store.PopCommand(77);
}

TEST_F(NetCommandStoreTest, ACommandWhoseStepHasPassedIsDroppedNotLeftBlocking)
{
    LogCapture log;
    ASSERT_TRUE(m_Store.StoreBatch(Batch(10, {{27, GroupPayload(4, {1}, true)}})));
    ASSERT_TRUE(m_Store.StoreBatch(Batch(11, {{27, GroupPayload(4, {2}, true)}})));
    // At step 11 the command for step 10 is overdue. It is dropped with a log line so that the one
    // behind it, due now, can be reached; the count falls from 2 to 1.
    AtTick(11);
    EXPECT_TRUE(m_Store.HasCommandForTick(4));
    EXPECT_EQ(m_Store.GetCommandCount(4), 1u);
    EXPECT_TRUE(log.Contains("step has passed"));
}

TEST_F(NetCommandStoreTest, MalformedBatchesAndCommandsAreDroppedWithALogLine)
{
    struct SCase
    {
        const char* name;
        SNetMessage batch;
        // True when the batch itself reads correctly and only the command inside is dropped; false
        // when the whole batch is refused.
        bool bBatchKept;
    };
    Bytes shortIds = GroupPayload(4, {1, 2}, true);
    // Byte 8 is the low byte of the id count; the block length still says 8 bytes, enough for two
    // ids.
    shortIds[8] = 9; // nine ids claimed, two sent
    Bytes shortMsg = GroupPayload(4, {1}, false);
    // The block length of 20 matches the 20 bytes added, so only the rule of 28 bytes is broken.
    PutU32(shortMsg, 20);
    shortMsg.resize(shortMsg.size() + 20);
    std::vector<SCase> cases;
    cases.push_back({"lengths disagree", Batch(10, {{27, GroupPayload(4, {1}, true), 1}}), false});
    cases.push_back({"count past the commands", Batch(10, {{27, GroupPayload(4, {1}, true)}}, 1), false});
    cases.push_back({"huge count", Batch(10, {}, 0x40000000u), false});
    // Two bytes are too few to hold even the addressee.
    cases.push_back({"payload under 4 bytes", Batch(10, {{27, Bytes{4, 0}}}), true});
    cases.push_back({"ids past the payload", Batch(10, {{27, shortIds}}), true});
    cases.push_back({"message not 28 bytes", Batch(10, {{27, shortMsg}}), true});
    for (SCase& c : cases)
    {
        // A new capture for each case, so that the "dropped" line has to come from this batch.
        LogCapture log;
        EXPECT_EQ(m_Store.StoreBatch(c.batch), c.bBatchKept) << c.name;
        EXPECT_EQ(m_Store.GetCommandCount(4), 0u) << c.name;
        EXPECT_TRUE(log.Contains("dropped")) << c.name;
    }
    // A good command beside a bad one in a well-formed batch is kept.
    ASSERT_TRUE(m_Store.StoreBatch(Batch(10, {{27, shortIds}, {27, GroupPayload(4, {7}, true)}})));
    EXPECT_EQ(m_Store.GetCommandCount(4), 1u);
}

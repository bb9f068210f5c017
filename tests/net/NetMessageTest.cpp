// The message record's copies, the payload writer's limit and the reader's bounds.
#include "net/NetMessage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Fills a message, the static payload writer and a reader with small known bytes and checks who
// owns the bytes and where writing and reading stop. Begin opens the writer's payload, the writes
// append to it and End empties it, so the payload has to be copied into a message before End. The
// reader then walks that message with a cursor that moves only when a read succeeds.
TEST(NetMessageTest, CopiesOwnTheirPayloadAndSetMayTakeItsOwnBytes)
{
    const uint8_t bytes[] = {1, 2, 3, 4, 5};
    SNetMessage a;
    ASSERT_TRUE(a.Set(3, 0, bytes, 5, 7));
    a.m_uSender = 9;
    SNetMessage b(a);
    EXPECT_NE(b.m_pData, a.m_pData);
    EXPECT_EQ(b.m_uSender, 0u) << "the sender is not copied";
    EXPECT_EQ(b.m_uParam, 7u);
    // The source lies inside the buffer being replaced, so the old bytes must stay readable until
    // Set has taken them.
    ASSERT_TRUE(a.Set(1, 2, a.m_pData + 1, 3, 0)) << "a record refilled from its own payload";
    EXPECT_EQ(std::vector<uint8_t>(a.m_pData, a.m_pData + a.m_uLength), (std::vector<uint8_t>{2, 3, 4}));
    EXPECT_EQ(b.m_pData[4], 5);
    a.Free();
    EXPECT_EQ(a.m_pData, nullptr);
    EXPECT_EQ(a.m_uLength, 0u);
}

TEST(NetMessageTest, WriterDropsWholeWritesPastItsLimit)
{
    std::vector<uint8_t> big(NetWriter::kMaxBytes);
    NetWriter::Begin();
    ASSERT_TRUE(NetWriter::WriteBytes(big.data(), NetWriter::kMaxBytes - 10));
    EXPECT_FALSE(NetWriter::WriteBlock(big.data(), 7)) << "4 + 7 bytes would pass the limit";
    // A refused block may not leave its 4-byte length behind. The next one, 4 + 6, fills the last
    // 10 bytes exactly.
    EXPECT_EQ(NetWriter::GetLength(), NetWriter::kMaxBytes - 10);
    EXPECT_TRUE(NetWriter::WriteBlock(big.data(), 6));
    EXPECT_EQ(NetWriter::GetLength(), NetWriter::kMaxBytes);
    EXPECT_FALSE(NetWriter::WriteU8(0));
    NetWriter::End();
    EXPECT_EQ(NetWriter::GetLength(), 0u);
}

TEST(NetMessageTest, ReaderNeverPassesTheEnd)
{
    NetWriter::Begin();
    NetWriter::WriteU32(0x01020304u);
    const uint8_t block[] = {9, 8};
    NetWriter::WriteBlock(block, 2);
    NetWriter::WriteU32(100); // a block length beyond what follows
    NetWriter::WriteU8(1);
    SNetMessage msg;
    msg.Set(1, 0, NetWriter::GetData(), NetWriter::GetLength(), 0);
    NetWriter::End();

    NetReader reader;
    reader.Attach(msg);
    uint32_t v = 0;
    ASSERT_TRUE(reader.ReadU32(v));
    EXPECT_EQ(v, 0x01020304u);
    uint32_t n = 0;
    const uint8_t* p = reader.ReadBlock(n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(p[1], 8);
    // The length says 100 but 1 byte follows, so the cursor stays before the length: 4 + 1 = 5
    // bytes remain.
    EXPECT_EQ(reader.ReadBlock(n), nullptr);
    EXPECT_EQ(reader.GetRemaining(), 5u) << "a failed read leaves the cursor";
    uint8_t b = 0;
    ASSERT_TRUE(reader.ReadU32(v));
    ASSERT_TRUE(reader.ReadU8(b));
    EXPECT_FALSE(reader.ReadU8(b));
    SNetMessage empty;
    reader.Attach(empty);
    EXPECT_FALSE(reader.ReadU32(v));
}

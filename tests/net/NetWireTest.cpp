// The wire form of a message, byte for byte, and the datagrams the receive path refuses.
#include "net/NetWire.h"

#include <gtest/gtest.h>

#include <vector>

namespace netwiretest
{
// Builds a datagram by hand: type at 0, subtype at 1, sender at 2, parameter at 6, payload length
// at 10, payload from 14. The length field is given apart from the real payload size so that the
// two can disagree: Datagram(2, 27, 5, 4) is 18 bytes long but claims 5 bytes of payload.
std::vector<uint8_t> Datagram(uint8_t uType, uint8_t uSubtype, uint32_t uLengthField, uint32_t uPayloadBytes)
{
    std::vector<uint8_t> bytes(kNetHeaderBytes + uPayloadBytes, 0xAB);
    bytes[0] = uType;
    bytes[1] = uSubtype;
    NetStoreU32(bytes.data() + 2, 0x99);
    NetStoreU32(bytes.data() + 6, 7);
    NetStoreU32(bytes.data() + 10, uLengthField);
    return bytes;
}

TEST(NetWireTest, EncodesTheHeaderLittleEndianThenThePayload)
{
    const uint8_t payload[] = {0xDE, 0xAD, 0xBE};
    SNetMessage msg;
    msg.Set(3, 0, payload, sizeof(payload), 0x01020304);
    msg.m_uSender = 0xA0B0C0D0;
    uint8_t out[32] = {};
    // 14 header bytes and 3 of payload make 17.
    ASSERT_EQ(NetWireEncode(msg, out, sizeof(out)), 17u);
    const std::vector<uint8_t> expected = {3,    0,    0xD0, 0xC0, 0xB0, 0xA0, 0x04, 0x03, 0x02,
                                           0x01, 0x03, 0x00, 0x00, 0x00, 0xDE, 0xAD, 0xBE};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 17), expected);
    EXPECT_EQ(NetWireEncode(msg, out, 16), 0u) << "a buffer one byte short takes nothing";

    // Back again: everything but the sender, which is the transport's word.
    const auto pBack = NetWireDecode(out, 17, 5);
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->m_uType, 3);
    EXPECT_EQ(pBack->m_uParam, 0x01020304u);
    // Bytes 2 to 5 still hold 0xA0B0C0D0, so a 5 here can only come from the argument.
    EXPECT_EQ(pBack->m_uSender, 5u);
    ASSERT_EQ(pBack->m_uLength, 3u);
    EXPECT_EQ(pBack->m_pData[2], 0xBE);
}

TEST(NetWireTest, TheLongestMessageTheWriterBuildsFitsAndALongerOneIsRefused)
{
    std::vector<uint8_t> payload(kNetMaxPayloadBytes + 1, 1);
    std::vector<uint8_t> out(kNetMaxWireBytes + 1);
    SNetMessage msg;
    msg.Set(1, 4, payload.data(), kNetMaxPayloadBytes, 0);
    EXPECT_EQ(NetWireEncode(msg, out.data(), kNetMaxWireBytes), kNetMaxWireBytes);
    EXPECT_NE(NetWireDecode(out.data(), kNetMaxWireBytes, 2), nullptr);
    msg.Set(1, 4, payload.data(), kNetMaxPayloadBytes + 1, 0);
    // The buffer has room for the extra byte, so it is the payload limit that refuses the message
    // and not a lack of space.
    EXPECT_EQ(NetWireEncode(msg, out.data(), static_cast<uint32_t>(out.size())), 0u);
}

TEST(NetWireTest, MalformedOrForeignDatagramsAreDropped)
{
    struct SCase
    {
        const char* what;
        std::vector<uint8_t> bytes;
        bool bKept;
    };
    // The length field matches the bytes that follow, which leaves the limit as the one reason to
    // drop it.
    std::vector<uint8_t> tooLong = Datagram(1, 1, kNetMaxPayloadBytes + 1, kNetMaxPayloadBytes + 1);
    // On channel 0 subtypes 1 to 3 are refused and 4 passes, because the first three are the
    // peer's own notices. The huge length guards against wrapping: 14 + 0xFFFFFFFF is 13 in 32
    // bits, which would look as if it fitted into the 18 bytes given.
    const SCase cases[] = {
        {"empty payload", Datagram(1, 1, 0, 0), true},
        {"handshake on channel 0", Datagram(0, 4, 0, 0), true},
        {"shorter than the header", std::vector<uint8_t>(13, 0), false},
        {"length beyond the bytes", Datagram(2, 27, 5, 4), false},
        {"length short of the bytes", Datagram(2, 27, 3, 4), false},
        {"length beyond the writer's limit", tooLong, false},
        {"huge length field", Datagram(2, 27, 0xFFFFFFFFu, 4), false},
        {"type above 3", Datagram(4, 0, 0, 0), false},
        {"session ended, from the wire", Datagram(0, 1, 0, 0), false},
        {"player created, from the wire", Datagram(0, 2, 4, 4), false},
        {"player left, from the wire", Datagram(0, 3, 4, 4), false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(NetWireDecode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), 2) != nullptr, c.bKept)
            << c.what;
    // 14 bytes would be enough for a header with an empty payload, so the null pointer has to be
    // caught by itself.
    EXPECT_EQ(NetWireDecode(nullptr, 14, 2), nullptr);
}
} // namespace netwiretest

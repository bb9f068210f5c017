// The session frames as outside input: whatever arrives short, overlong or over a limit is refused whole.
#include "platform/dplay/SessionWire.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace wiretest
{
using namespace platform;
using namespace platform::dplay;

// Encodes join, message and enumeration-answer frames and decodes them again, then feeds a table
// of malformed frames to the decoders and expects false from each. A table row pairs a maker,
// which builds the bytes and often damages a valid encoding, with an adapter for one decoder. The
// parameterised test runs the maker, hands its bytes to the adapter and checks only the returned
// bool. Several rows overwrite bytes at fixed offsets, so they must change together with the
// encoders' field layout.
constexpr GUID kApp = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

SJoinFrame SampleJoin()
{
    return SJoinFrame{kApp, false, u"secret", u"Ana", Bytes{1, 2, 3}};
}

TEST(SessionWire, FramesSurviveTheirRoundTrip)
{
    SJoinFrame join;
    const Bytes joinBytes = EncodeJoin(SampleJoin());
    ASSERT_TRUE(DecodeJoin(joinBytes.data(), joinBytes.size(), join));
    EXPECT_TRUE(join.application == kApp);
    EXPECT_EQ(join.password, u"secret");
    EXPECT_EQ(join.name, u"Ana");
    EXPECT_EQ(join.data, (Bytes{1, 2, 3}));

    const uint8_t payload[] = {9, 8, 7};
    SMessageFrame msg;
    const Bytes send = EncodeMessage(EFrame::Send, 42, kMessageGuaranteed, payload, sizeof(payload));
    ASSERT_TRUE(DecodeMessage(send.data(), send.size(), msg));
    EXPECT_EQ(msg.peer, 42u);
    EXPECT_EQ(msg.flags, kMessageGuaranteed);
    EXPECT_EQ(msg.payload, (Bytes{9, 8, 7}));

    // The player counts differ (4 and 2) so that an encoder and decoder disagreeing on their order
    // would fail the checks below.
    SSessionDesc session{DPNSESSION_REQUIREPASSWORD, kApp, kApp, 4, 2, u"Partida"};
    SSessionDesc back;
    Bytes data;
    const Bytes answer = EncodeEnumAnswer(session, payload, sizeof(payload));
    ASSERT_TRUE(DecodeEnumAnswer(answer.data(), answer.size(), back, data));
    EXPECT_EQ(back.name, u"Partida");
    EXPECT_EQ(back.maxPlayers, 4u);
    EXPECT_EQ(back.currentPlayers, 2u);
}

struct SBadFrame
{
    const char* name;
    // Called from the test body, so a frame is built when its test runs rather than while the
    // suite is being registered.
    std::function<Bytes()> make;
    std::function<bool(const Bytes&)> decode;
};

// GoogleTest finds this by argument-dependent lookup; without it a failure would print the
// struct's raw bytes instead of the row's name.
void PrintTo(const SBadFrame& c, std::ostream* os)
{
    *os << c.name;
}

class BadFrames : public testing::TestWithParam<SBadFrame>
{
};

TEST_P(BadFrames, AreRefused)
{
    const Bytes bytes = GetParam().make();
    EXPECT_FALSE(GetParam().decode(bytes));
}

// The decoders fill different frame types, so this adapter and the three after it give them the
// one signature the table needs and drop the decoded frame.
bool Join(const Bytes& b)
{
    SJoinFrame f;
    return DecodeJoin(b.data(), b.size(), f);
}
bool Message(const Bytes& b)
{
    SMessageFrame f;
    return DecodeMessage(b.data(), b.size(), f);
}
bool Player(const Bytes& b)
{
    SPlayerFrame f;
    return DecodePlayer(b.data(), b.size(), f);
}
bool Accept(const Bytes& b)
{
    SAcceptFrame f;
    return DecodeAccept(b.data(), b.size(), f);
}

// n must not exceed the size of b, or the unsigned subtraction wraps to a huge length.
Bytes Cut(Bytes b, size_t n)
{
    b.resize(b.size() - n);
    return b;
}

/// Rewrites the u32 at `at` (a length field).
Bytes Patch(Bytes b, size_t at, uint32_t v)
{
    // The least significant byte goes first: 5 is stored as 05 00 00 00. All four bytes must
    // already exist in b, since nothing here checks the range.
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
}

// Four bytes long, so the patched lengths 5 and 3 below miss the true size by one in each
// direction.
const uint8_t kPayload[] = {1, 2, 3, 4};
// A message frame: kind, peer (4), flags (1), length (4) at offset 6, payload.
constexpr size_t kMessageLengthAt = 6;

INSTANTIATE_TEST_SUITE_P(
    SessionWire, BadFrames,
    testing::Values(
        SBadFrame{"EmptyFrame", [] { return Bytes{}; }, Message},
        SBadFrame{"ShorterThanItsHeader",
                  [] {
                      // Three bytes, where the header alone takes 1 + 4 + 1 + 4 = 10.
                      return Bytes{static_cast<uint8_t>(EFrame::Send), 1, 0};
                  },
                  Message},
        SBadFrame{"PayloadLengthBeyondItsBytes",
                  [] { return Patch(EncodeMessage(EFrame::Send, 1, 0, kPayload, 4), kMessageLengthAt, 5); },
                  Message},
        SBadFrame{"PayloadLengthShortOfItsBytes",
                  [] { return Patch(EncodeMessage(EFrame::Send, 1, 0, kPayload, 4), kMessageLengthAt, 3); },
                  Message},
        SBadFrame{"HugePayloadLength",
                  [] {
                      // A 32-bit sum of header and length would wrap here, 10 + 0xFFFFFFFF giving
                      // 9, and seem to fit the 14 bytes present.
                      return Patch(EncodeMessage(EFrame::Send, 1, 0, kPayload, 4), kMessageLengthAt,
                                   0xFFFFFFFFu);
                  },
                  Message},
        SBadFrame{"UnknownMessageFlags",
                  []
                  {
                      Bytes b = EncodeMessage(EFrame::Send, 1, 0, kPayload, 4);
                      // Offset 5 is the flags byte, after the kind (1 byte) and the peer (4
                      // bytes).
                      b[5] = 0x80;
                      return b;
                  },
                  Message},
        SBadFrame{"JoinCutShort", [] { return Cut(EncodeJoin(SampleJoin()), 1); }, Join},
        SBadFrame{"NameOverItsLimit",
                  []
                  {
                      SJoinFrame j = SampleJoin();
                      j.name.assign(kMaxNameUnits + 1, u'x');
                      return EncodeJoin(j);
                  },
                  Join},
        SBadFrame{"DataBlockOverItsLimit",
                  [] {
                      // The parentheses matter: they ask for a count of bytes with value 7, where
                      // braces would list two elements.
                      return EncodePlayer(EFrame::PlayerAdd,
                                          SPlayerFrame{2, 0, u"Ana", Bytes(kMaxPlayerDataBytes + 1, 7)});
                  },
                  Player},
        SBadFrame{"NameLengthBeyondItsBytes",
                  []
                  {
                      // kind, id, flags, then the name's unit count at offset 9.
                      return Patch(EncodePlayer(EFrame::PlayerAdd, SPlayerFrame{2, 0, u"Ana", {}}), 9, 4);
                  },
                  Player},
        SBadFrame{"AcceptWithoutIds",
                  [] {
                      return EncodeAccept(SAcceptFrame{0, 0, {}});
                  },
                  Accept},
        SBadFrame{"WrongKindForTheDecoder", [] { return EncodeTerminate(); }, Join}),
    [](const testing::TestParamInfo<SBadFrame>& param) { return std::string(param.param.name); });
} // namespace wiretest

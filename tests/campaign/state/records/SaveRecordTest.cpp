// The loaded version's two tests, and the stream forms every saved record shares: texts, identifier sets,
// maps, counts checked against the bytes left, short writes, and the shared word forms.
#include "campaign/state/records/SaveRecord.h"
#include "campaign/state/records/BoundedStream.h"
#include "campaign/state/records/IdSet.h"
#include "campaign/state/records/MapRecords.h"
#include "campaign/state/records/PlayerRecords.h"
#include "core/files/ByteStream.h"
#include "core/files/ByteViewStream.h"
#include "support/CaseNames.h"
#include "support/SaveBytes.h"
#include "support/StringTableScope.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Tests the parts that saved records are built from: the version comparisons, and the reader and
// writer forms for texts, sets, maps and runs of records. Most tests either compare written bytes
// with a hand-made sequence or feed prepared, often damaged, bytes to a reader and look at its
// state afterwards. A reader reports failure through Ok() after the calls, not from each call. The
// loaded version is global, so this scope sets it and returns it to 0 on leaving.
class VersionScope
{
public:
    explicit VersionScope(float fVersion) { SetVersionPartidaCargada(fVersion); }
    // Runs even when a failed ASSERT leaves the test early. It resets to 0 and not to the previous
    // value, so two scopes must not be nested.
    ~VersionScope() { ResetVersionPartidaCargada(); }
};

// A loaded version, the version asked about, and the answers expected from VersionAlMenos and
// VersionMayorQue.
struct SGateCase
{
    const char* name;
    float fLoaded;
    float fGate;
    bool bAtLeast;
    bool bAbove;
};

class VersionGateTest : public ::testing::TestWithParam<SGateCase>
{
};

// The tolerance counts in favour of equality: a version a hair below the gate still passes as at
// least, and an equal one is not above.
TEST_P(VersionGateTest, ComparesWithinTheTolerance)
{
    const SGateCase& c = GetParam();
    VersionScope version(c.fLoaded);
    EXPECT_EQ(VersionAlMenos(c.fGate), c.bAtLeast);
    EXPECT_EQ(VersionMayorQue(c.fGate), c.bAbove);
}

// Floats near 2.8 lie about 0.00000024 apart, so the case within the tolerance really is a
// different number, two steps down. Together with the cases 0.00001 away, it pins the tolerance
// between those two distances.
INSTANTIATE_TEST_SUITE_P(
    Gates, VersionGateTest,
    ::testing::Values(SGateCase{"Same", 2.8f, 2.8f, true, false}, SGateCase{"Later", 2.9f, 2.8f, true, true},
                      SGateCase{"Earlier", 2.7f, 2.8f, false, false},
                      SGateCase{"WithinToleranceBelow", 2.8f - 0.0000005f, 2.8f, true, false},
                      SGateCase{"JustOutsideBelow", 2.8f - 0.00001f, 2.8f, false, false},
                      SGateCase{"JustAbove", 2.8f + 0.00001f, 2.8f, true, true},
                      SGateCase{"Unset", 0.0f, 1.0f, false, false}),
    [](const auto& c) { return std::string(c.param.name); });

// The first check also relies on earlier tests having put the version back to 0.
TEST(LoadedVersionTest, StartsAtZeroAndResets)
{
    EXPECT_EQ(GetVersionPartidaCargada(), 0.0f);
    SetVersionPartidaCargada(4.2f);
    EXPECT_EQ(GetVersionPartidaCargada(), 4.2f);
    ResetVersionPartidaCargada();
    EXPECT_EQ(GetVersionPartidaCargada(), 0.0f);
}

struct STextCase
{
    const char* name;
    const char* narrow; ///< null for a wide text or none
    const char16_t* wide;
    // The full stored form: one flag byte, a 16-bit length with the low byte first, then the
    // characters with their terminator.
    std::vector<uint8_t> bytes;
};

class TextFormTest : public ::testing::TestWithParam<STextCase>
{
protected:
    SStringTableScope m_Strings;
};

// Checks the exact bytes first and then reads them back, so a matching mistake in writer and
// reader cannot hide.
TEST_P(TextFormTest, WritesTheFlagAndTheLengthPrefixedText)
{
    const STextCase& c = GetParam();
    // The narrow text wins, then the wide one; with both null the handle stays empty, which is the
    // case of no text at all.
    const StrHandle hText = c.narrow != nullptr ? StrHandle(std::string_view(c.narrow))
                            : c.wide != nullptr ? StrHandle(std::u16string_view(c.wide))
                                                : StrHandle();
    CByteStream stream;
    CSaveWriter out(&stream);
    out.Text(hText);
    ASSERT_TRUE(out.Ok());
    EXPECT_EQ(stream.Bytes(), c.bytes);

    stream.Seek(STREAM_SEEK_SET, 0);
    // Starts with other text so that the empty cases prove the old value is replaced.
    StrHandle hRead(std::string_view("previous"));
    CSaveReader in(&stream);
    in.Text(hRead);
    ASSERT_TRUE(in.Ok());
    EXPECT_STREQ(hRead.Text(), hText ? hText.Text() : "");
    EXPECT_TRUE(hRead) << "an empty text reads as the empty text's handle, not none";
}

// The length counts characters including the terminator, not bytes: "ab" has length 3, and the
// single wide letter has length 2 although it takes 4 bytes.
INSTANTIATE_TEST_SUITE_P(Texts, TextFormTest,
                         ::testing::Values(STextCase{"Narrow", "ab", nullptr, {0, 3, 0, 'a', 'b', 0}},
                                           STextCase{"Wide", nullptr, u"\u00e9", {1, 2, 0, 0xE9, 0, 0, 0}},
                                           STextCase{"Empty", "", nullptr, {0, 1, 0, 0}},
                                           STextCase{
                                               "NoneIsTheEmptyNarrowText", nullptr, nullptr, {0, 1, 0, 0}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(TextFormEdgeTest, AnyNonZeroFlagReadsWideAndBadLengthsFail)
{
    SStringTableScope strings;
    CSaveBytes wide;
    // Flag 7, length 2, then 'x' and the terminator as two-byte characters. Narrow reading would
    // take only two bytes, 'x' and 0, and leave the rest behind.
    wide.U8(7).U8(2).U8(0).U8('x').U8(0).U8(0).U8(0);
    CByteStream wideStream(wide.Bytes().data(), wide.Size());
    StrHandle hText;
    CSaveReader in(&wideStream);
    in.Text(hText);
    ASSERT_TRUE(in.Ok());
    EXPECT_STREQ(hText.Text(), "x");

    // 0 leaves no room for a terminator, 257 is one more than the longest accepted length, and 5
    // asks for more than the two bytes that follow.
    for (uint16_t uLength : {uint16_t{0}, uint16_t{257}, uint16_t{5}})
    {
        CSaveBytes bad;
        bad.U8(0).U8(static_cast<uint8_t>(uLength)).U8(static_cast<uint8_t>(uLength >> 8)).U8('a').U8(0);
        CByteStream badStream(bad.Bytes().data(), bad.Size());
        // A failed read must leave the handle as it was, so it begins with a known text.
        StrHandle hKept(std::string_view("kept"));
        CSaveReader badIn(&badStream);
        badIn.Text(hKept);
        EXPECT_FALSE(badIn.Ok()) << "length " << uLength;
        EXPECT_STREQ(hKept.Text(), "kept") << "length " << uLength;
    }
}

// Bytes in memory are read in place, other streams through their calls: both must read every form alike,
// damaged ones included, and leave the next field where it starts.
TEST(TextFormEdgeTest, ReadingInPlaceAndThroughTheStreamAgree)
{
    SStringTableScope strings;
    struct SCase
    {
        const char* name;
        std::vector<uint8_t> text; ///< flag, stored length, stored bytes
        bool bOk;
        const char* expected;
    };
    // In the second case the text ends at its first zero, giving "a", yet all 4 stored bytes are
    // consumed. In the sixth, a length of 9 exceeds the 6 bytes left, the marker included.
    const SCase cases[] = {
        {"Plain", {0, 3, 0, 'a', 'b', 0}, true, "ab"},
        {"EndsEarlyInItsBytes", {0, 4, 0, 'a', 0, 'b', 'c'}, true, "a"},
        {"NoTerminator", {0, 2, 0, 'a', 'b'}, false, "kept"},
        {"LengthZero", {0, 0, 0}, false, "kept"},
        {"LengthPastTheMaximum", {0, 1, 1, 'a', 0}, false, "kept"},
        {"LengthPastTheEnd", {0, 9, 0, 'a', 0}, false, "kept"},
        {"Wide", {1, 2, 0, 'x', 0, 0, 0}, true, "x"},
    };
    for (const SCase& c : cases)
    {
        CSaveBytes bytes;
        // The number after the text is a marker: it reads back correctly only if the text took
        // exactly its own bytes.
        bytes.Raw(c.text).U32(0xC0FFEEu);
        CByteStream copy(bytes.Bytes().data(), bytes.Size());
        CByteViewStream view(bytes.Bytes().data(), bytes.Size());
        for (CStream* pStream : {static_cast<CStream*>(&copy), static_cast<CStream*>(&view)})
        {
            const char* pszKind = pStream == &view ? "in place" : "through the stream";
            StrHandle hText(std::string_view("kept"));
            uint32_t uNext = 0;
            CSaveReader in(pStream);
            in.Text(hText);
            // Runs after failed texts as well, where four bytes may still be available; a later
            // successful read must not turn Ok() true again.
            in.U32(uNext);
            EXPECT_EQ(in.Ok(), c.bOk) << c.name << ", " << pszKind;
            EXPECT_STREQ(hText.Text(), c.expected) << c.name << ", " << pszKind;
            if (c.bOk)
                EXPECT_EQ(uNext, 0xC0FFEEu) << c.name << ", " << pszKind;
        }
    }
}

// An overlong text is shortened and not refused: of 300 letters 255 are kept, which with the
// terminator makes the longest length a reader accepts, 256.
TEST(TextFormEdgeTest, LongTextIsCutToWhatReadersTake)
{
    SStringTableScope strings;
    const std::string longText(300, 'z');
    CByteStream stream;
    CSaveWriter out(&stream);
    out.Text(StrHandle(std::string_view(longText)));
    ASSERT_TRUE(out.Ok());
    stream.Seek(STREAM_SEEK_SET, 0);
    StrHandle hRead;
    CSaveReader in(&stream);
    in.Text(hRead);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(std::string(hRead.Text()), std::string(255, 'z'));
}

TEST(IdSetFormTest, ReadingEmptiesTheSetAndDropsRepeatsInFileOrder)
{
    CSaveBytes bytes;
    // Five identifiers are stored but three are kept: 5, 3 and 9. The marker behind them tells
    // whether all five were read.
    bytes.Ids({5, 3, 5, 9, 3}).U32(0xCAFE);
    CByteStream stream(bytes.Bytes().data(), bytes.Size());
    CIdSet set{1, 2};
    CSaveReader in(&stream);
    in.IdSet(set);
    uint32_t uNext = 0;
    in.U32(uNext);
    ASSERT_TRUE(in.Ok());
    EXPECT_EQ(set, (CIdSet{5, 3, 9}));
    EXPECT_EQ(uNext, 0xCAFEu) << "the repeats were still consumed";
}

// The pairs given as 9, 2 are written as 2, 9 after their count. On reading, key 4 comes twice and
// keeps 10, not 20, and the entry that was in the map before is gone.
TEST(MapFormTest, WritesInKeyOrderAndKeepsTheFirstOfARepeatedKey)
{
    CByteStream stream;
    CSaveWriter out(&stream);
    out.Map({{9, 1}, {2, 7}});
    CSaveBytes expected;
    expected.U32(2).U32(2).U32(7).U32(9).U32(1);
    EXPECT_EQ(stream.Bytes(), expected.Bytes());

    CSaveBytes repeated;
    repeated.U32(2).U32(4).U32(10).U32(4).U32(20);
    CByteStream in(repeated.Bytes().data(), repeated.Size());
    std::map<uint32_t, uint32_t> map{{1, 1}};
    CSaveReader reader(&in);
    reader.Map(map);
    ASSERT_TRUE(reader.Ok());
    EXPECT_EQ(map, (std::map<uint32_t, uint32_t>{{4, 10}}));
}

// A count the bytes left cannot hold fails before anything is made, in every container form.
TEST(CountTest, CountsBeyondTheBytesLeftFail)
{
    CSaveBytes bytes;
    // Claims over four billion entries while 8 bytes follow, so a reader that trusted the count
    // would try to reserve memory for them.
    bytes.U32(0xFFFFFFFF).U32(1).U32(2);
    // Each block gets a new stream at the start, because the failed read before it has already
    // moved its own.
    const auto Stream = [&bytes] { return CByteStream(bytes.Bytes().data(), bytes.Size()); };
    {
        CByteStream s = Stream();
        // Not empty at first, to show that the old contents are dropped even when the count is
        // refused.
        CIdSet set{4};
        CSaveReader in(&s);
        in.IdSet(set);
        EXPECT_FALSE(in.Ok());
        EXPECT_TRUE(set.IsEmpty());
    }
    {
        CByteStream s = Stream();
        std::vector<StrHandle> texts;
        CSaveReader in(&s);
        in.TextVector(texts);
        EXPECT_FALSE(in.Ok());
        EXPECT_TRUE(texts.empty());
    }
    {
        CByteStream s = Stream();
        std::list<TInfoCarcel> records;
        CSaveReader in(&s);
        // 8 is the size of one stored TInfoCarcel, two words, against which the count is checked.
        in.Records(records, 8);
        EXPECT_FALSE(in.Ok());
        EXPECT_TRUE(records.empty());
    }
    {
        CByteStream s = Stream();
        std::map<uint32_t, uint32_t> map;
        CSaveReader in(&s);
        in.Map(map);
        EXPECT_FALSE(in.Ok());
    }
}

TEST(CountTest, AReaderStopsAtItsChunksEnd)
{
    // A set of two identifiers whose chunk ends after the first: the second belongs to what follows.
    CSaveBytes bytes;
    bytes.Ids({11, 12}).U32(99);
    CByteStream file(bytes.Bytes().data(), bytes.Size());
    // 8 bytes cover the count and the first identifier. After the count 4 bytes remain where two
    // identifiers need 8, so the read fails although the file itself has more.
    CBoundedStream chunk(&file, 8);
    CIdSet set;
    CSaveReader in(&chunk);
    in.IdSet(set);
    EXPECT_FALSE(in.Ok());
    // Only the count was consumed; the first identifier was not taken before the failure.
    EXPECT_EQ(in.BytesLeft(), 4u);

    CBoundedStream whole(&file, 12);
    // The failed read moved the underlying file on, so it has to go back to the start before the
    // wider chunk is read.
    file.Seek(STREAM_SEEK_SET, 0);
    CSaveReader again(&whole);
    again.IdSet(set);
    EXPECT_TRUE(again.Ok());
    EXPECT_EQ(set, (CIdSet{11, 12}));
}

// Checks that a record passes on the failure of its stream, in writing and in reading, and that a
// null stream gives false too.
TEST(ShortStreamTest, RecordsReportShortWritesAndReads)
{
    SStringTableScope strings;
    SJugador jugador;
    jugador.hNombre = StrHandle("Ana");
    jugador.setPaises = CIdSet{1, 2, 3};
    uint8_t buffer[16] = {};
    CByteViewStream readOnly(buffer, sizeof(buffer));
    EXPECT_FALSE(jugador.Write(&readOnly)) << "a stream that takes nothing";
    EXPECT_FALSE(jugador.Write(nullptr));

    VersionScope version(kVersionPartidaActual);
    const std::vector<uint8_t> bytes = RecordBytes(jugador);
    // One byte short, so everything but the end can be read and the failure must still be
    // reported.
    CByteStream cut(bytes.data(), bytes.size() - 1);
    SJugador leido;
    EXPECT_FALSE(leido.Read(&cut));
    EXPECT_FALSE(leido.Read(nullptr));
    CByteStream whole(bytes.data(), bytes.size());
    // The same object that has just failed halfway is used again: a partial read must not spoil
    // the next one.
    EXPECT_TRUE(leido.Read(&whole));
}

// These types all store two words in the order of their constructor arguments, here 5 then 7, with
// nothing to mark the type.
TEST(SharedFormTest, RecordsOfOneFormWriteTheSameBytes)
{
    EXPECT_EQ(RecordBytes(sCapital(5, 7)), RecordBytes(TInfoCarcel(5, 7)));
    EXPECT_EQ(RecordBytes(sPuerto(5, 7)), RecordBytes(TInfoProvInvadida(5, 7)));
    CSaveBytes expected;
    expected.U32(5).U32(7);
    EXPECT_EQ(RecordBytes(sCapital(5, 7)), expected.Bytes());
}

TEST(RecordRunTest, SavesAndLoadsARunInOrder)
{
    CByteStream empty;
    // An empty run has equal begin and end, so it succeeds and writes no bytes. The one element is
    // there because an array cannot have size zero.
    const TInfoCarcel none[1];
    EXPECT_TRUE(SaveRecords(none, none, &empty));
    EXPECT_TRUE(empty.Bytes().empty());

    const TInfoCarcel run[2] = {TInfoCarcel(1, 2), TInfoCarcel(3, 4)};
    CByteStream stream;
    ASSERT_TRUE(SaveRecords(run, run + 2, &stream));
    stream.Seek(STREAM_SEEK_SET, 0);
    // No count is stored with a run, so the caller must know its length. Asking for three from 16
    // bytes loads two records and fails on the third, leaving the first two filled.
    TInfoCarcel back[3];
    EXPECT_FALSE(LoadRecords(back, back + 3, &stream)) << "the third runs out";
    EXPECT_EQ(back[1].uIDJugador, 3u);
    EXPECT_EQ(back[1].uNumPrisioneros, 4u);
}

// Tries both kinds of repeat: 4 and 1 are already in the set, and 2 comes twice in the added run.
// Only 2 and 7 are appended, behind the existing 4 and 1.
TEST(IdSetTest, AppendUniqueKeepsTheFirstOfEachInOrder)
{
    CIdSet set{4, 1};
    const uint32_t ids[] = {2, 4, 2, 7, 1};
    set.AppendUnique(ids, 5);
    EXPECT_EQ(set, (CIdSet{4, 1, 2, 7}));
}
} // namespace

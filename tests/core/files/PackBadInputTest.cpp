// Damaged packs: each flaw refuses the pack or the one entry, and leaves what was mounted before intact.
#include "core/files/MemoryBlock.h"
#include "core/files/PackFile.h"
#include "support/PackWriter.h"

#include "FilesFixture.h"
#include "support/CaseNames.h"

#include <algorithm>
#include <functional>

namespace
{
// The cases poke these fields by adding an offset to uEndOffset, or to an entry's place in
// vLocalOffsets or vCentralOffsets. The central copies of the method and the sizes sit 2 bytes
// after the local ones (8 and 10, 18 and 20, 22 and 24), and SetSizes relies on that.
constexpr size_t kCentralSize = 12; // end record field offsets
constexpr size_t kCentralOffset = 16;
constexpr size_t kLocalMethod = 8; // local header field offsets
constexpr size_t kLocalCompressed = 18;
constexpr size_t kLocalSize = 22;
constexpr size_t kCentralMethod = 10; // central header field offsets
constexpr size_t kCentralCrc = 16;
constexpr size_t kCentralCompressed = 20;
constexpr size_t kCentralUncompressed = 24;

// The size cases below are written around this length: 49999 and 50001 miss it by one, and 40000
// falls well short. Change them together with it.
const std::string kDeflatedText = LongText(50000, 7);

/// Entry 0 "A.TXT" deflated, entry 1 "B.BIN" stored.
SBuiltPack GoodPack()
{
    // The order of the Add calls fixes the entry indices, and both names are five characters long,
    // which is the 5 that the cases pass to DataStart.
    return PackWriter().Add("A.TXT", kDeflatedText).Add("B.BIN", "stored bytes", false).Build();
}

// Takes the offset in the local header and writes the same value to both headers. The two then
// agree, so a case built on it tests the false size itself and not the mismatch check. For
// kLocalSize it pokes 22 locally and 24 centrally.
void SetSizes(SBuiltPack& p, size_t entry, size_t offset, uint32_t value)
{
    PokeLe32(p.sBytes, p.vLocalOffsets[entry] + offset, value);
    PokeLe32(p.sBytes, p.vCentralOffsets[entry] + offset + 2, value); // central fields sit 2 bytes later
}

uint32_t ReadLe32Of(const SBuiltPack& p, size_t offset)
{
    uint32_t value = 0;
    // The cast to uint8_t keeps a char of 0x80 or above from being sign-extended over the higher
    // bytes. The bytes 34 12 00 00 give 0x1234.
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(p.sBytes[offset + i])) << (8 * i);
    return value;
}

// A local header has 30 fixed bytes followed by the name. The sum hits the first data byte only
// while the header carries no extra field and nameLength matches the name given to Add, such as 7
// for "BIG.BIN".
size_t DataStart(const SBuiltPack& p, size_t entry, size_t nameLength)
{
    return p.vLocalOffsets[entry] + 30 + nameLength;
}

/// What reading A.TXT gives once DATA1.PAK is damaged.
enum class EResult
{
    Intact,    ///< its own contents: the damage was elsewhere
    FirstPack, ///< the pack was refused, or the entry could not be opened: DATA.PAK answers
    Nothing,   ///< the entry opened but did not inflate to what the index promised
};

// In the table below, mounts false goes together with kRefused and bOpens false, since nothing of
// a refused pack can be read.
struct BadPackCase
{
    const char* what;
    // Edits a freshly built pack in place; it may also shorten it, as the truncation case does.
    std::function<void(SBuiltPack&)> damage;
    bool mounts; ///< false: the pack is refused
    EResult a;   ///< reading A.TXT (deflated)
    bool bOpens; ///< B.BIN (stored) still reads
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadPackCase;
// without it a failing case would be shown as raw bytes.
void PrintTo(const BadPackCase& c, std::ostream* os)
{
    *os << c.what;
}

class BadPackTable : public FilesTest, public ::testing::WithParamInterface<BadPackCase>
{
};

TEST_P(BadPackTable, FailsClearlyAndSpoilsNothing)
{
    PackWriter()
        .Add("A.TXT", "from the first pack")
        .Add("keep.txt", "kept")
        .WriteTo(m_dir.Path() / "DATA.PAK");
    SBuiltPack bad = GoodPack();
    GetParam().damage(bad);
    m_dir.Write("DATA1.PAK", bad.sBytes);
    MountDataPacks(Root());

    const BadPackCase& c = GetParam();
    EXPECT_EQ(IsPackMounted("DATA1.PAK"), c.mounts) << c.what;
    // Only DATA.PAK holds this name, so it shows that the damaged pack did not disturb the earlier
    // one.
    EXPECT_EQ(ReadData("keep.txt"), "kept");
    // An entry that opens hides the one in DATA.PAK even when its bytes then turn out bad, so
    // Nothing expects an empty text and not the first pack's.
    const std::string expectedA = c.a == EResult::Intact      ? kDeflatedText
                                  : c.a == EResult::FirstPack ? "from the first pack"
                                                              : "";
    EXPECT_EQ(ReadData("A.TXT"), expectedA) << c.what;
    // DATA.PAK has no B.BIN, so an empty text covers a refused pack, an entry that does not open
    // and one that serves no bytes.
    EXPECT_EQ(ReadData("B.BIN"), c.bOpens ? "stored bytes" : "") << c.what;
}

// The same value as for an entry that cannot be opened, because both end at DATA.PAK; the second
// name marks the cases where the whole pack is turned away.
constexpr auto kRefused = EResult::FirstPack;

// A broken local header does not stop mounting; it shows when the entry is opened, and a wrong CRC
// only when it is read. In the wrapping case, the directory takes two 46-byte headers with
// five-byte names, at least 102 bytes, and 0xFFFFFFF0 + 102 is 0x56 in 32 bits. A bounds check on
// that sum would take it for a place inside the file.
INSTANTIATE_TEST_SUITE_P(
    Damage, BadPackTable,
    ::testing::Values(
        BadPackCase{"no end record", [](SBuiltPack& p) { p.sBytes[p.uEndOffset] = 'X'; }, false, kRefused,
                    false},
        BadPackCase{"truncated to half", [](SBuiltPack& p) { p.sBytes.resize(p.sBytes.size() / 2); }, false,
                    kRefused, false},
        BadPackCase{"entry counts differ", [](SBuiltPack& p) { PokeLe16(p.sBytes, p.uEndOffset + 8, 1); },
                    false, kRefused, false},
        BadPackCase{"count past the directory",
                    [](SBuiltPack& p)
                    {
                        // Both counts are set alike, so the pack gets past the comparison that the
                        // previous case trips, and fails because the directory does not hold 900
                        // headers.
                        PokeLe16(p.sBytes, p.uEndOffset + 8, 900);
                        PokeLe16(p.sBytes, p.uEndOffset + 10, 900);
                    },
                    false, kRefused, false},
        BadPackCase{"both disk numbers set",
                    [](SBuiltPack& p)
                    {
                        // The two disk fields agree with each other here, so comparing them with
                        // one another would not be enough to refuse the pack.
                        PokeLe16(p.sBytes, p.uEndOffset + 4, 1);
                        PokeLe16(p.sBytes, p.uEndOffset + 6, 1);
                    },
                    false, kRefused, false},
        BadPackCase{"directory past the end record",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.uEndOffset + kCentralSize, 0xFFFFFF00u); },
                    false, kRefused, false},
        BadPackCase{"directory offset wraps",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.uEndOffset + kCentralOffset, 0xFFFFFFF0u); },
                    false, kRefused, false},
        BadPackCase{"broken central signature", [](SBuiltPack& p) { p.sBytes[p.vCentralOffsets[1]] = 'Q'; },
                    false, kRefused, false},
        BadPackCase{"name runs past the directory",
                    [](SBuiltPack& p) { PokeLe16(p.sBytes, p.vCentralOffsets[1] + 28, 0x4000); }, false,
                    kRefused, false},
        BadPackCase{"local offset past the file",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.vCentralOffsets[0] + 42, 0x7FFFFFF0u); }, true,
                    EResult::FirstPack, true},
        BadPackCase{"broken local signature", [](SBuiltPack& p) { p.sBytes[p.vLocalOffsets[0] + 1] = 'Q'; },
                    true, EResult::FirstPack, true},
        BadPackCase{"unsupported method",
                    [](SBuiltPack& p)
                    {
                        // Changed in both headers, so that the method itself is refused and not a
                        // difference between them. 12 is neither 0 (stored) nor 8 (deflate).
                        PokeLe16(p.sBytes, p.vLocalOffsets[0] + kLocalMethod, 12);
                        PokeLe16(p.sBytes, p.vCentralOffsets[0] + kCentralMethod, 12);
                    },
                    true, EResult::FirstPack, true},
        BadPackCase{"encrypted", [](SBuiltPack& p) { PokeLe16(p.sBytes, p.vLocalOffsets[0] + 6, 1); }, true,
                    EResult::FirstPack, true},
        BadPackCase{"local and central sizes differ",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.vLocalOffsets[0] + kLocalSize, 49999); }, true,
                    EResult::FirstPack, true},
        BadPackCase{"compressed size past the file",
                    [](SBuiltPack& p) { SetSizes(p, 0, kLocalCompressed, 0x7FFFFFFFu); }, true,
                    EResult::FirstPack, true},
        BadPackCase{"size beyond any deflate ratio",
                    [](SBuiltPack& p) { SetSizes(p, 0, kLocalSize, 0xFFFFFFF0u); }, true, EResult::FirstPack,
                    true},
        BadPackCase{"size lies larger", [](SBuiltPack& p) { SetSizes(p, 0, kLocalSize, 50001); }, true,
                    EResult::Nothing, true},
        BadPackCase{"size lies smaller", [](SBuiltPack& p) { SetSizes(p, 0, kLocalSize, 40000); }, true,
                    EResult::Nothing, true},
        BadPackCase{"deflate stream cut short",
                    [](SBuiltPack& p)
                    {
                        // Read from the pack because the deflated length depends on the
                        // compressor. Halving it in both headers leaves the data alone but ends
                        // the stream before 50000 bytes have come out.
                        const uint32_t compressed = ReadLe32Of(p, p.vLocalOffsets[0] + kLocalCompressed);
                        SetSizes(p, 0, kLocalCompressed, compressed / 2);
                    },
                    true, EResult::Nothing, true},
        BadPackCase{"deflate stream garbled",
                    [](SBuiltPack& p)
                    {
                        // Starts 20 bytes into the data and overwrites 64 bytes with 0xFF down to
                        // 0xC0. The headers stay intact, so the entry still opens.
                        for (size_t i = 0; i < 64; ++i)
                            p.sBytes[DataStart(p, 0, 5) + 20 + i] = static_cast<char>(0xFF - i);
                    },
                    true, EResult::Nothing, true},
        BadPackCase{"wrong CRC",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.vCentralOffsets[0] + kCentralCrc, 1); }, true,
                    EResult::Nothing, true},
        BadPackCase{"stored entry with a damaged byte",
                    [](SBuiltPack& p) { p.sBytes[DataStart(p, 1, 5) + 3] ^= 0x20; }, true, EResult::Intact,
                    false},
        BadPackCase{"stored entry with a wrong CRC",
                    [](SBuiltPack& p) { PokeLe32(p.sBytes, p.vCentralOffsets[1] + kCentralCrc, 1); }, true,
                    EResult::Intact, false},
        BadPackCase{"stored entry whose sizes differ",
                    [](SBuiltPack& p)
                    {
                        // Both headers now say 5, while the compressed size still says 12, the
                        // length of "stored bytes". In a stored entry the two sizes must be equal.
                        PokeLe32(p.sBytes, p.vLocalOffsets[1] + kLocalSize, 5);
                        PokeLe32(p.sBytes, p.vCentralOffsets[1] + kCentralUncompressed, 5);
                    },
                    true, EResult::Intact, false}),
    SCaseNameFromPrint());

/// One way of reading an open stream; gives every byte it was served.
struct ReadPatternCase
{
    const char* what;
    std::function<std::string(CStream&)> read;
};

void PrintTo(const ReadPatternCase& c, std::ostream* os)
{
    *os << c.what;
}

// Read's count is clamped at 0 before the cast, since a negative value would become a huge size_t.
// A refused seek returns a non-empty text, so it fails the test below instead of passing for a
// stream that served nothing.
std::string ReadAt(CStream& stream, int32_t position, int32_t count)
{
    std::string out(static_cast<size_t>(count), '\0');
    if (!stream.Seek(STREAM_SEEK_SET, position))
        return "(seek refused)";
    out.resize(static_cast<size_t>(std::max(stream.Read(out.data(), count), 0)));
    return out;
}

std::string ReadInChunks(CStream& stream, int32_t chunk)
{
    std::string out;
    std::string buffer(static_cast<size_t>(chunk), '\0');
    // Ends on 0 as well as on a negative result, so a stream that refuses its first read gives an
    // empty string.
    for (int32_t got; (got = stream.Read(buffer.data(), chunk)) > 0;)
        out.append(buffer, 0, static_cast<size_t>(got));
    return out;
}

class DamagedStoredEntryTable : public FilesTest, public ::testing::WithParamInterface<ReadPatternCase>
{
};

TEST_P(DamagedStoredEntryTable, ServesNoByte)
{
    // Larger than a read window, one byte flipped far from the first window.
    const std::string text = LongText(40000, 3);
    SBuiltPack pack = PackWriter().Add("BIG.BIN", text, false).Build();
    // The entry is stored, so byte 35000 of its data is also byte 35000 of the contents. 7 is the
    // length of "BIG.BIN".
    pack.sBytes[DataStart(pack, 0, 7) + 35000] ^= 0x01;
    m_dir.Write("DATA.PAK", pack.sBytes);
    MountDataPacks(Root());

    // Twice: the first stream finds the damage, the second meets the verdict kept in the index.
    for (int pass = 0; pass < 2; ++pass)
    {
        CRefPtr<CStream> stream = CRefPtr<CStream>::Adopt(FileOpen("big.bin", FILE_MODE_READ));
        // Opening succeeds; the damage comes to light only when bytes are asked for.
        ASSERT_TRUE(stream);
        EXPECT_EQ(GetParam().read(*stream), "") << "pass " << pass;
    }
}

// The damage is at 35000. Ten bytes at 30000 and a thousand at 39000 are themselves intact, yet
// both reads must give nothing: the CRC covers the whole entry, so no part may be served before
// the whole has been checked. The chunked patterns must likewise get nothing from their first
// read.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DamagedStoredEntryTable,
    ::testing::Values(ReadPatternCase{"whole block",
                                      [](CStream& s)
                                      {
                                          // No block and an empty block both count as nothing
                                          // served.
                                          auto block = CRefPtr<CMemoryBlock>::Adopt(s.GetBlock());
                                          return block ? std::string(
                                                             reinterpret_cast<const char*>(block->GetData()),
                                                             block->GetSize())
                                                       : std::string();
                                      }},
                      ReadPatternCase{"one read of all", [](CStream& s) { return ReadAt(s, 0, 40000); }},
                      ReadPatternCase{"seek then read", [](CStream& s) { return ReadAt(s, 30000, 10); }},
                      ReadPatternCase{"seek past the damage then read",
                                      [](CStream& s) { return ReadAt(s, 39000, 1000); }},
                      ReadPatternCase{"chunks of 4 KiB", [](CStream& s) { return ReadInChunks(s, 4096); }},
                      ReadPatternCase{"byte by byte", [](CStream& s) { return ReadInChunks(s, 1); }}),
    SCaseNameFromPrint());

TEST_F(FilesTest, EntriesReadThroughSlotsAreCheckedBeforeAnyByte)
{
    // Stored with a flipped byte, and deflated with a CRC that its bytes do not have: seeking past the
    // first window and reading a little serves nothing of either; the sound entry still reads.
    const std::string text = LongText(40000, 5);
    SBuiltPack built =
        PackWriter().Add("S.BIN", text, false).Add("D.TXT", text).Add("GOOD.BIN", text, false).Build();
    // Byte 20000 lies before the 30000 that the loop seeks to, so the short read there would meet
    // only undamaged bytes.
    built.sBytes[DataStart(built, 0, 5) + 20000] ^= 0x40;
    PokeLe32(built.sBytes, built.vCentralOffsets[1] + kCentralCrc, 1);
    m_dir.Write("single.pak", built.sBytes);
    CPackFile pack;
    ASSERT_EQ(pack.Open((Root() + "single.pak").c_str()), PACK_OK);

    for (const char* name : {"S.BIN", "D.TXT", "GOOD.BIN"})
    {
        const bool sound = std::string_view(name) == "GOOD.BIN";
        int32_t slot = -1;
        ASSERT_EQ(pack.OpenEntry(name, &slot, nullptr), PACK_OK) << name;
        // Seeking succeeds on the damaged entries too and says nothing about their state.
        ASSERT_EQ(pack.SeekEntry(slot, 30000, 0), PACK_OK) << name;
        char buffer[16] = {};
        // Starts at -1 so that a count of 0 is known to come from ReadEntry.
        int32_t read = -1;
        // Damage shows in the count and not in the code: PACK_OK with 0 bytes for the bad entries,
        // and with 16 for the sound one.
        EXPECT_EQ(pack.ReadEntry(slot, buffer, 16, &read), PACK_OK) << name;
        EXPECT_EQ(read, sound ? 16 : 0) << name;
        if (sound)
        {
            EXPECT_EQ(std::string(buffer, 16), text.substr(30000, 16));
        }
        // LoadEntry is not given a length, so the buffer has to hold the whole uncompressed entry.
        std::string whole(text.size(), '\0');
        EXPECT_EQ(pack.LoadEntry(slot, reinterpret_cast<uint8_t*>(whole.data())), sound) << name;
        // A slot stays open after a failed read and still has to be closed.
        EXPECT_EQ(pack.CloseEntry(slot), PACK_OK);
    }
}

TEST_F(FilesTest, NamesFromThePackNeverLeaveTheTree)
{
    // The refused names climb with "..", start with a separator or name a drive. The server path
    // begins with separators too, so it falls under the second kind.
    PackWriter()
        .Add("../evil.txt", "x")
        .Add("a/../../evil.txt", "x")
        .Add("/abs.txt", "x")
        .Add("C:/drive.txt", "x")
        .Add("\\\\server\\share.txt", "x")
        .Add("fine.txt", "fine")
        .WriteTo(m_dir.Path() / "DATA.PAK");
    MountDataPacks(Root());
    EXPECT_EQ(ReadData("fine.txt"), "fine");
    CPackFile pack;
    ASSERT_EQ(pack.Open((Root() + "DATA.PAK").c_str()), PACK_OK);
    // The five bad names are left out of the index, so no lookup can reach them, while the pack
    // itself still opens.
    ASSERT_EQ(pack.GetIndex().size(), 1u);
    EXPECT_EQ(pack.GetIndex()[0].sName, "FINE.TXT");
}
} // namespace

// Mounting packs, lookups by normalised name, precedence between packs, and the entry slot operations.
#include "core/files/PackFile.h"
#include "core/files/MemoryBlock.h"
#include "core/files/PackName.h"
#include "support/PackWriter.h"

#include "FilesFixture.h"
#include "support/CaseNames.h"

#include <memory>

namespace
{
// Adds work on a single CPackFile, without mounting, to the helpers of FilesTest. OpenPack leaves
// the result of Open in m_iCode and hands the pack back even when opening failed, so a test has to
// check the code before it uses the pack.
class PackTest : public FilesTest
{
protected:
    /// Writes a pack into the install folder and opens it on its own.
    std::unique_ptr<CPackFile> OpenPack(const PackWriter& writer, uint8_t xorKey = 0)
    {
        // Replaces the file of an earlier call. The name is outside the DATA.PAK series, so
        // MountDataPacks does not pick it up.
        writer.WriteTo(m_dir.Path() / "single.pak", xorKey);
        auto pack = std::make_unique<CPackFile>();
        m_iCode = pack->Open((Root() + "single.pak").c_str());
        return pack;
    }
    int32_t m_iCode = -1;
};

TEST_F(PackTest, MountingStopsAtTheFirstMissingNumber)
{
    PackWriter().Add("a.txt", "1").WriteTo(m_dir.Path() / "DATA1.PAK");
    MountDataPacks(Root());
    EXPECT_FALSE(IsPackMounted("DATA1.PAK"));
    // Ends the first attempt, in which DATA.PAK was missing. DATA1.PAK stays on disk and joins the
    // second one.
    UnmountAll();

    PackWriter().Add("a.txt", "0").WriteTo(m_dir.Path() / "data.pak"); // any letter case on disk
    // There is no DATA2.PAK, so the series ends at DATA1.PAK. If DATA3.PAK were mounted as well,
    // the last read would give "3".
    PackWriter().Add("a.txt", "3").WriteTo(m_dir.Path() / "DATA3.PAK");
    MountDataPacks(Root());
    EXPECT_TRUE(IsPackMounted("DATA.PAK"));
    EXPECT_TRUE(IsPackMounted("DATA1.PAK"));
    EXPECT_FALSE(IsPackMounted("DATA3.PAK"));
    EXPECT_TRUE(MountPack("DATA1.PAK")); // already mounted counts
    EXPECT_EQ(ReadData("a.txt"), "1");
}

TEST_F(PackTest, TheLatestMountedPackWins)
{
    PackWriter().Add("shared.txt", "old").Add("first.txt", "first").WriteTo(m_dir.Path() / "DATA.PAK");
    // Differs from the first entry in letter case and in being stored; names are compared after
    // normalising, so it still replaces the earlier one.
    PackWriter().Add("SHARED.TXT", "new", false).WriteTo(m_dir.Path() / "DATA1.PAK");
    MountDataPacks(Root());
    EXPECT_EQ(ReadData("shared.txt"), "new");
    EXPECT_EQ(ReadData("first.txt"), "first");
}

TEST_F(PackTest, AnEntryThatCannotBeOpenedFallsBackToAnEarlierPack)
{
    PackWriter().Add("x.txt", "good").WriteTo(m_dir.Path() / "DATA.PAK");
    // An entry with method 12 is mounted with its pack but cannot be opened, so FileOpen has to go
    // on from DATA1.PAK to DATA.PAK.
    PackWriter().AddWithMethod("x.txt", "????", 12).WriteTo(m_dir.Path() / "DATA1.PAK");
    MountDataPacks(Root());
    EXPECT_EQ(ReadData("x.txt"), "good");
}

struct LookupCase
{
    const char* name;
    bool found;
};

void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class PackLookupTable : public PackTest, public ::testing::WithParamInterface<LookupCase>
{
};

TEST_P(PackLookupTable, IgnoresCaseAndSeparatorKinds)
{
    // \xFA and \xF1 are accented letters as single bytes, not UTF-8; normalising turns them into
    // \xDA and \xD1.
    auto pack = OpenPack(PackWriter().Add("FONTS/DEFAULT.FNT", "font").Add("m\xFAsica/a\xF1o.ogg", "ogg"));
    ASSERT_EQ(m_iCode, PACK_OK);
    // The output pointers are optional; with null for them the call only answers whether the name
    // exists.
    EXPECT_EQ(pack->Locate(GetParam().name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              GetParam().found)
        << GetParam().name;
}

// Runs of mixed separators shrink to one and quotes are dropped, so FONTS\/\DEFAULT.FNT becomes
// FONTS/DEFAULT.FNT. A leading "./" or "/" is kept and so finds nothing, and neither does a bare
// folder or a name without its extension.
INSTANTIATE_TEST_SUITE_P(
    Names, PackLookupTable,
    ::testing::Values(LookupCase{"FONTS/DEFAULT.FNT", true}, LookupCase{"fonts/default.fnt", true},
                      LookupCase{"Fonts\\Default.fnt", true}, LookupCase{"FONTS//DEFAULT.FNT", true},
                      LookupCase{"FONTS\\/\\DEFAULT.FNT", true}, LookupCase{"\"fonts/default.fnt\"", true},
                      LookupCase{"./FONTS/DEFAULT.FNT", false}, LookupCase{"/FONTS/DEFAULT.FNT", false},
                      LookupCase{"FONTS/DEFAULT", false}, LookupCase{"FONTS", false},
                      LookupCase{"M\xDASICA\\A\xD1O.OGG", true}, LookupCase{"m\xFAsica/a\xF1o.OGG", true}),
    SCaseNameFromPrint());

TEST_F(PackTest, DisguisedPacksAreReadThroughTheKey)
{
    auto pack =
        OpenPack(PackWriter().Add("secret.txt", LongText(40000)).Add("plain.bin", "stored", false), kPackKey);
    ASSERT_EQ(m_iCode, PACK_OK);
    EXPECT_EQ(pack->GetXor(), kPackKey);
    // Destroys the pack object before its file is renamed below.
    pack.reset();
    MountPack("DATA.PAK"); // no search path yet: nothing
    AddSearchPath(Root());
    std::filesystem::rename(m_dir.Path() / "single.pak", m_dir.Path() / "DATA.PAK");
    // Succeeds although the same name could not be mounted above, so a failed mount must not be
    // remembered.
    ASSERT_TRUE(MountPack("DATA.PAK"));
    EXPECT_EQ(ReadData("secret.txt"), LongText(40000));
    EXPECT_EQ(ReadData("plain.bin"), "stored");

    // Written through a key other than kPackKey, the pack is turned down as a bad format. The
    // returned object is dropped; only m_iCode matters.
    OpenPack(PackWriter().Add("a", "b"), 0x11);
    EXPECT_EQ(m_iCode, PACK_ERR_FORMAT);
}

TEST_F(PackTest, TheEndRecordMustLieWithinTheLast64KiB)
{
    // The end record has 22 bytes before its comment. 65000 + 22 = 65022 fits in the last 65536
    // bytes; 65535, the longest comment a 16-bit length allows, makes 65557 and puts the record
    // out of reach.
    OpenPack(PackWriter().Add("a.txt", "a").Comment(std::string(65000, 'c')));
    EXPECT_EQ(m_iCode, PACK_OK);
    OpenPack(PackWriter().Add("a.txt", "a").Comment(std::string(65535, 'c')));
    EXPECT_EQ(m_iCode, PACK_ERR_FORMAT);
    auto pack = std::make_unique<CPackFile>();
    EXPECT_EQ(pack->Open((Root() + "none.pak").c_str()), PACK_ERR_OPEN);
    // single.pak still has the long comment from above, so PACK_ERR_FORMAT instead of
    // PACK_ERR_OPEN proves that the quoted path reached the file.
    EXPECT_EQ(pack->Open(("\"" + Root() + "single.pak\"").c_str()), PACK_ERR_FORMAT); // quotes are dropped
}

TEST_F(PackTest, FindWalksMatchingNamesWithOrWithoutSubfolders)
{
    auto pack = OpenPack(PackWriter()
                             .Add("ui/", "", false)
                             .Add("ui/menu.sb", "m")
                             .Add("ui/sub/deep.sb", "d")
                             .Add("ui/\xE1rbol.sb", "t")
                             .Add("other.sb", "o"));
    ASSERT_EQ(m_iCode, PACK_OK);
    // FindNext goes on from where FindFirst stopped in this pack, and is given the same pattern
    // and flag.
    auto names = [&](const char* pattern, bool recursive)
    {
        std::vector<std::string> found;
        char buffer[64];
        for (bool more = pack->FindFirst(buffer, sizeof(buffer), pattern, recursive); more;
             more = pack->FindNext(buffer, sizeof(buffer), pattern, recursive))
            found.emplace_back(buffer);
        return found;
    };
    using V = std::vector<std::string>;
    // A leading "./" is dropped here, unlike in Locate. The folder entry that equals the pattern
    // is not reported, and without recursion neither are names with a further separator. Results
    // come in byte order, so \xC1 sorts after the ASCII letters.
    EXPECT_EQ(names("./ui/", false), (V{"UI/MENU.SB", "UI/\xC1RBOL.SB"}));
    EXPECT_EQ(names("Ui/", true), (V{"UI/MENU.SB", "UI/SUB/DEEP.SB", "UI/\xC1RBOL.SB"}));
    // "UI/" still counts as top level, since its only separator is its last character.
    EXPECT_EQ(names("", false), (V{"OTHER.SB", "UI/"}));
    char tiny[4];
    // The pattern is a plain prefix. Four bytes hold three characters and the terminator, so the
    // name is cut, yet the call returns true.
    ASSERT_TRUE(pack->FindFirst(tiny, sizeof(tiny), "other", false));
    EXPECT_STREQ(tiny, "OTH");

    pack->IterBegin();
    EXPECT_STREQ(pack->IterName().Text(), "OTHER.SB");
    // Stepping back from the first entry stays there. The index holds five entries, the folder
    // included, so five steps forward then reach the end.
    pack->IterPrev();
    EXPECT_FALSE(pack->IterAtEnd());
    for (int i = 0; i < 5; ++i)
        pack->IterNext();
    EXPECT_TRUE(pack->IterAtEnd());
    EXPECT_FALSE(pack->IterName());
}

TEST_F(PackTest, SlotsRunOutAfter400OpenEntries)
{
    auto pack = OpenPack(PackWriter().Add("a.bin", "abc", false));
    ASSERT_EQ(m_iCode, PACK_OK);
    int32_t slot = -2;
    // One entry can be open in many slots at once, and the free slot with the lowest number is
    // handed out first.
    for (int32_t i = 0; i < kPackSlotCount; ++i)
    {
        ASSERT_EQ(pack->OpenEntry("a.bin", &slot, nullptr), PACK_OK);
        ASSERT_EQ(slot, i);
    }
    EXPECT_EQ(pack->OpenEntry("a.bin", &slot, nullptr), PACK_ERR_NO_SLOT);
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(pack->CloseEntry(17), PACK_OK);
    EXPECT_EQ(pack->CloseEntry(17), PACK_ERR_BAD_SLOT);
    // 17 is the only free slot at this point, so it has to come back.
    EXPECT_EQ(pack->OpenEntry("a.bin", &slot, nullptr), PACK_OK);
    EXPECT_EQ(slot, 17);
    // The slots are full again, yet the answer is not-found: the name is looked up before a slot
    // is sought.
    EXPECT_EQ(pack->OpenEntry("none", &slot, nullptr), PACK_ERR_NOT_FOUND);
    // The slot number is checked before the null buffer is used.
    EXPECT_EQ(pack->ReadEntry(400, nullptr, 1, nullptr), PACK_ERR_BAD_SLOT);
    pack->Close();
    // Close drops the open slots, and a closed pack is reported ahead of a bad slot or a missing
    // name.
    EXPECT_EQ(pack->CloseEntry(0), PACK_ERR_NOT_OPEN);
    EXPECT_EQ(pack->OpenEntry("a.bin", &slot, nullptr), PACK_ERR_NOT_OPEN);
}

class PackEntryTest : public PackTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PackEntryTest, SeeksReadsAndEnds)
{
    const bool deflated = GetParam();
    const std::string data = LongText(70000);
    auto pack = OpenPack(PackWriter().Add("e.bin", data, deflated));
    ASSERT_EQ(m_iCode, PACK_OK);
    int32_t slot = -1;
    // Starts as the opposite of the expected value, so an OpenEntry that left it alone would fail
    // the check.
    bool compressed = !deflated;
    ASSERT_EQ(pack->OpenEntry("E.BIN", &slot, &compressed), PACK_OK);
    EXPECT_EQ(compressed, deflated);

    uint32_t size = 0;
    EXPECT_EQ(pack->GetEntrySize(slot, &size), PACK_OK);
    EXPECT_EQ(size, data.size());
    // The end itself is a valid position and one byte past it is not: 70000 passes, 70001 fails.
    EXPECT_EQ(pack->SeekEntry(slot, static_cast<int32_t>(size), 0), PACK_OK);
    EXPECT_EQ(pack->SeekEntry(slot, static_cast<int32_t>(size) + 1, 0), PACK_ERR_RANGE);
    EXPECT_EQ(pack->SeekEntry(slot, -1, 0), PACK_ERR_RANGE);
    // Origin 0 counts from the start, 1 from the current position and 2 from the end; 3 is
    // unknown.
    EXPECT_EQ(pack->SeekEntry(slot, 0, 3), PACK_ERR_ORIGIN);

    // Far into the entry, then back below the current window.
    std::string buffer(100, '\0');
    int32_t read = -1;
    ASSERT_EQ(pack->SeekEntry(slot, 50000, 0), PACK_OK);
    ASSERT_EQ(pack->ReadEntry(slot, buffer.data(), 100, &read), PACK_OK);
    EXPECT_EQ(buffer.substr(0, static_cast<size_t>(read)), data.substr(50000, 100));
    // The read left the slot at 50100, so -50090 leads to 10.
    ASSERT_EQ(pack->SeekEntry(slot, -50090, 1), PACK_OK);
    uint32_t position = 0;
    EXPECT_EQ(pack->TellEntry(slot, &position), PACK_OK);
    EXPECT_EQ(position, 10u);
    ASSERT_EQ(pack->ReadEntry(slot, buffer.data(), 100, &read), PACK_OK);
    EXPECT_EQ(buffer, data.substr(10, 100));

    uint8_t byte = 0;
    // The last read ended at 110, so one step back makes 109 the next byte.
    ASSERT_EQ(pack->UnreadEntryByte(slot), PACK_OK);
    ASSERT_EQ(pack->ReadEntryByte(slot, &byte), PACK_OK);
    EXPECT_EQ(byte, static_cast<uint8_t>(data[109]));
    // A negative count is not an error; it reads nothing.
    EXPECT_EQ(pack->ReadEntry(slot, buffer.data(), -5, &read), PACK_OK);
    EXPECT_EQ(read, 0);

    // Three bytes are left from here, so a request for 100 gives 3. A read at the very end still
    // returns PACK_OK, with 0 bytes, and EntryAtEnd is what reports the end by its code.
    ASSERT_EQ(pack->SeekEntry(slot, -3, 2), PACK_OK);
    EXPECT_EQ(pack->ReadEntry(slot, buffer.data(), 100, &read), PACK_OK);
    EXPECT_EQ(read, 3);
    EXPECT_EQ(pack->ReadEntry(slot, buffer.data(), 100, &read), PACK_OK);
    EXPECT_EQ(read, 0);
    EXPECT_EQ(pack->EntryAtEnd(slot), PACK_END_OF_ENTRY);
}

// The parameter goes straight to PackWriter::Add, where true means deflated.
INSTANTIATE_TEST_SUITE_P(StoredAndDeflated, PackEntryTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& testInfo)
                         { return testInfo.param ? "Deflated" : "Stored"; });

TEST_F(PackTest, StreamsOverOneStoredEntryKeepTheirOwnPositions)
{
    PackWriter().Add("s.bin", "0123456789", false).WriteTo(m_dir.Path() / "DATA.PAK");
    MountDataPacks(Root());
    auto first = CRefPtr<CStream>::Adopt(FileOpen("s.bin", FILE_MODE_READ));
    auto second = CRefPtr<CStream>::Adopt(FileOpen("S.BIN", FILE_MODE_READ));
    ASSERT_TRUE(first && second);
    // One byte larger than what is read, so the zero fill ends the string for EXPECT_STREQ.
    char a[4] = {};
    char b[4] = {};
    ASSERT_TRUE(first->Seek(STREAM_SEEK_SET, 6));
    EXPECT_EQ(first->Read(a, 3), 3);
    EXPECT_EQ(second->Read(b, 3), 3);
    EXPECT_STREQ(a, "678");
    EXPECT_STREQ(b, "012");
    EXPECT_EQ(first->Write("x", 1), 0);
    // The block holds the whole entry wherever the stream stands, and fetching it leaves the
    // position at 6 + 3 = 9.
    auto block = CRefPtr<CMemoryBlock>::Adopt(first->GetBlock());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSize(), 10u);
    EXPECT_EQ(first->Tell(), 9u);
}

TEST_F(PackTest, NamesOf256BytesAndMoreAreLeftOut)
{
    const std::string longest(255, 'n');
    const std::string tooLong(256, 'n');
    // The names added have 255 and 257 bytes. The longer one costs only its own entry; the pack
    // still opens.
    auto pack = OpenPack(PackWriter().Add(longest, "255").Add(tooLong + "x", "256"));
    ASSERT_EQ(m_iCode, PACK_OK);
    EXPECT_EQ(pack->GetIndex().size(), 1u);
    EXPECT_TRUE(pack->GetUncompressedSize(longest, nullptr));
    EXPECT_FALSE(pack->GetUncompressedSize(tooLong, nullptr));
}

TEST(PackName, NormalisesAndGuardsTheTree)
{
    std::string out;
    ASSERT_TRUE(NormalisePackName("\"\"a\\\\b//c\"", out));
    EXPECT_EQ(out, "A/B/C");
    ASSERT_TRUE(NormalisePackName("\xE1\xE9\xED\xF1\xF3\xFA\xFC\xE0\xE7", out));
    EXPECT_EQ(out, "\xC1\xC9\xCD\xD1\xD3\xDA\xDC\xE0\xE7"); // only the seven letters
    EXPECT_FALSE(NormalisePackName(std::string(256, 'a'), out));
    // 256 characters go in, but the quote is dropped before the length is judged, so 255 remain
    // and pass.
    EXPECT_TRUE(NormalisePackName(std::string(255, 'a') + "\"", out));

    // A ".." part is refused wherever it stands, even in "a/../b", which would end up inside the
    // tree. An empty name is refused too.
    for (const char* bad : {"../x", "a/../b", "a\\..", "/x", "\\x", "C:x", "c:\\x", ""})
        EXPECT_FALSE(IsInsideDataTree(bad)) << bad;
    // Only a part that is exactly ".." counts, so "..a" and "a.." pass, and a colon matters only
    // as the second character.
    for (const char* good : {"x", "a/b", "..a/b", "a../b", "./a", "a/./b", "ab:c"})
        EXPECT_TRUE(IsInsideDataTree(good)) << good;
}
} // namespace

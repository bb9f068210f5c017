// Search paths, the order of disk and packs, open modes against packs and names that would leave the tree.
#include "core/files/FolderList.h"
#include "core/files/MemoryStream.h"
#include "core/files/PackEntryStream.h"
#include "support/PackWriter.h"

#include "FilesFixture.h"

namespace
{
// Exercises how a file name is resolved to a disk file, to an entry in a mounted pack or to
// nothing, with letter case ignored. Tests put files or packs into the fixture's temporary folder,
// register it as a search path or mount its packs, and then open names. The search paths and
// mounts are state behind free functions, so the setup calls must come before the opens that
// depend on them.
TEST_F(FilesTest, AddSearchPathAppendsASeparatorAndReusesNothingTwice)
{
    EXPECT_EQ(AddSearchPath(""), 0u);
    EXPECT_EQ(GetSearchPathCount(), 0u);
    // The first real path also gets index 0, so the result of the empty path above can be told
    // apart only by the count.
    EXPECT_EQ(AddSearchPath("C:\\Game"), 0u);
    EXPECT_EQ(AddSearchPath("data/"), 1u);
    EXPECT_EQ(AddSearchPath("data/"), 2u); // no check for doubles
    EXPECT_EQ(GetSearchPath(0).sPrefix, "C:\\Game\\");
    EXPECT_EQ(GetSearchPath(1).sPrefix, "data/");
    EXPECT_TRUE(GetSearchPath(2).bInUse);
    // An index past the three entries gives an unused entry, so callers can test bInUse.
    EXPECT_FALSE(GetSearchPath(7).bInUse);
}

TEST_F(FilesTest, EmptyNamesFindNothing)
{
    m_dir.Write("x", "1");
    // With the root registered, an empty name would resolve to the folder itself, which must not
    // count as a file.
    AddSearchPath(Root());
    EXPECT_EQ(FileOpen("", FILE_MODE_READ), nullptr);
    EXPECT_FALSE(FileExists(""));
}

TEST_F(FilesTest, DiskBeatsPackAndOutPathsKeepTheNameAsPassed)
{
    m_dir.Write("Texto/DefText.sb", "from disk");
    PackWriter()
        .Add("texto/deftext.sb", "from pack")
        .Add("only/InPack.txt", "pack only")
        .WriteTo(m_dir.Path() / "DATA.PAK");
    MountDataPacks(Root());

    std::string full;
    EXPECT_EQ(Slurp(FileOpen("TEXTO\\deftext.SB", FILE_MODE_READ, &full)), "from disk");
    EXPECT_EQ(full, Root() + "TEXTO\\deftext.SB");
    EXPECT_EQ(Slurp(FileOpen("Only\\inpack.TXT", FILE_MODE_READ, &full)), "pack only");
    // The path is built from the search path and the name as asked for, so for a pack entry it
    // names no file on disk.
    EXPECT_EQ(full, Root() + "Only\\inpack.TXT");
    EXPECT_TRUE(FileExists("only/inpack.txt"));
    EXPECT_TRUE(FileExists("texto/DEFTEXT.sb"));
    EXPECT_FALSE(FileExists("texto/none.sb"));
}

TEST_F(FilesTest, WriteAndDiskOnlyModesNeverReachThePacks)
{
    PackWriter().Add("inpack.txt", "pack").WriteTo(m_dir.Path() / "DATA.PAK");
    MountDataPacks(Root());
    EXPECT_EQ(FileOpen("inpack.txt", FILE_MODE_DISK_ONLY | FILE_MODE_READ), nullptr);
    // Asking for write access without create fails, because the name exists only in the pack.
    EXPECT_EQ(FileOpen("inpack.txt", FILE_MODE_READ | FILE_MODE_WRITE), nullptr);
    CStream* created = FileOpen("inpack.txt", FILE_MODE_WRITE | FILE_MODE_CREATE);
    ASSERT_NE(created, nullptr); // a new disk file, not the entry
    EXPECT_EQ(created->Write("disk", 4), 4);
    StreamRelease(created);
    // The new disk file now hides the pack entry of the same name.
    EXPECT_EQ(ReadData("INPACK.TXT"), "disk");
}

TEST_F(FilesTest, InMemoryModeServesADiskFileFromMemory)
{
    m_dir.Write("a.bin", "abc");
    AddSearchPath(Root());
    auto stream = CRefPtr<CStream>::Adopt(FileOpen("A.BIN", FILE_MODE_READ | FILE_MODE_IN_MEMORY));
    ASSERT_TRUE(stream);
    EXPECT_NE(dynamic_cast<CMemoryStream*>(stream.Get()), nullptr);
    EXPECT_EQ(stream->Size(), 3u);
}

TEST_F(FilesTest, NamesThatWouldLeaveTheDataTreeFindNothing)
{
    const TempDir outside;
    // The file really exists, so names that lead to it come back null because they are refused,
    // not because nothing is there.
    outside.Write("secret.txt", "secret");
    m_dir.Write("inside/ok.txt", "ok");
    AddSearchPath(Root() + "inside");
    // AddSearchPath ignores an empty path, so the entry is appended directly. With an empty prefix
    // the name alone forms the path, which would let an absolute name through.
    AppendSearchPathEntry(""); // the current folder, as an empty install folder gives
    const std::string up = "..\\" + outside.Path().filename().string() + "\\secret.txt";
    const std::string absolute = outside.Path().string() + "/secret.txt";
    for (const std::string& name :
         std::vector<std::string>{std::string("..\\..") + absolute, "inside/../" + up, absolute,
                                  "\\" + absolute, "C:\\secret.txt", std::string("ok/../../secret.txt")})
    {
        EXPECT_EQ(FileOpen(name, FILE_MODE_READ), nullptr) << name;
        EXPECT_FALSE(FileExists(name)) << name;
    }
    EXPECT_EQ(ReadData("OK.txt"), "ok");
    EXPECT_EQ(ReadData("./ok.txt"), "ok");
}

TEST_F(FilesTest, AStreamOverAStoredEntryOutlivesTheUnmount)
{
    PackWriter().Add("stored.bin", "stored bytes", false).WriteTo(m_dir.Path() / "DATA.PAK");
    MountDataPacks(Root());
    CStream* stream = FileOpen("stored.bin", FILE_MODE_READ);
    ASSERT_NE(dynamic_cast<CPackEntryStream*>(stream), nullptr);
    // Unmounting removes the name from lookup, but the open stream must keep what it reads from
    // alive until it is released.
    UnmountAll();
    EXPECT_EQ(ReadData("stored.bin"), "");
    EXPECT_EQ(Slurp(stream), "stored bytes");
}

TEST_F(FilesTest, FolderListTriesTheBareNameFirst)
{
    m_dir.Write("tex.dds", "root");
    m_dir.Write("Textures/A/tex.dds", "a");
    m_dir.Write("Textures/B/other.dds", "b");
    AddSearchPath(Root());
    CFolderList list;
    list.AddFolder("");
    list.AddFolder("textures\\b");
    list.AddFolder("textures/a/");
    // The file exists in the root and in folder A; the empty folder was added first, so the bare
    // name wins.
    ASSERT_TRUE(list.Find("tex.dds"));
    EXPECT_EQ(list.GetFoundPath(), "tex.dds");
    ASSERT_TRUE(list.Find("OTHER.dds"));
    // The result joins the folder and the name as they were passed, not as they are spelled on
    // disk.
    EXPECT_EQ(list.GetFoundPath(), "textures\\b\\OTHER.dds");
    EXPECT_FALSE(list.Find("none.dds"));
    // A failed search clears the path of the previous hit, so it must be copied if it is needed
    // later.
    EXPECT_EQ(list.GetFoundPath(), "");
    list.Clear();
    EXPECT_FALSE(list.Find("other.dds"));
}
} // namespace

// Packs made by real zip tools (Info-ZIP zip, Python's zipfile) mount and read back byte for byte.
#include "FilesFixture.h"

#include <cstdlib>
#include <fstream>

namespace
{
// Leaves the search to the shell: "command -v" exits with 0 if it finds the tool, and its output
// is thrown away.
bool HaveTool(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Single quotes keep spaces and "$" in a path from being read by the shell; this holds for paths
// without a single quote of their own.
std::string Quoted(const std::filesystem::path& path)
{
    return "'" + path.string() + "'";
}

class PackToolsTest : public FilesTest
{
protected:
    /// The tree every tool packs: text that deflates, bytes that do not, an empty file, nested folders.
    void WriteSourceTree()
    {
        m_text = LongText(100000, 3);
        m_noise.resize(5000);
        unsigned state = 99;
        // Takes the top byte of the state, because the low bits of such a generator repeat after
        // few steps.
        for (char& c : m_noise)
            c = static_cast<char>((state = state * 1664525u + 1013904223u) >> 24);
        m_src.Write("Texto/DefText.sb", m_text);
        m_src.Write("FONTS/Default.fnt", m_noise);
        m_src.Write("Game/UI/Empty.sb", "");
    }

    void ExpectTreeReadsBack()
    {
        // Starts from an unmounted state, so a test that calls this twice has to call UnmountAll
        // in between.
        MountDataPacks(Root());
        ASSERT_TRUE(IsPackMounted("DATA.PAK"));
        EXPECT_EQ(ReadData("texto\\deftext.sb"), m_text);
        EXPECT_EQ(ReadData("fonts/DEFAULT.FNT"), m_noise);
        // Needed beside the read below, since ReadData gives an empty text for a missing file as
        // well.
        EXPECT_TRUE(FileExists("GAME/UI/EMPTY.SB"));
        EXPECT_EQ(ReadData("game/ui/empty.sb"), "");
    }

    // Kept apart from m_dir, so the pack is not written into the tree being packed and the files
    // read back can come only from the pack.
    TempDir m_src;
    std::string m_text;
    std::string m_noise;
};

TEST_F(PackToolsTest, InfoZipDeflatedAndStored)
{
    if (!HaveTool("zip"))
        GTEST_SKIP() << "Info-ZIP zip is not installed";
    WriteSourceTree();
    const auto pack = m_dir.Path() / "DATA.PAK";
    // Default level deflates the text and stores the incompressible bytes; -0 stores everything.
    ASSERT_EQ(std::system(("cd " + Quoted(m_src.Path()) + " && zip -q -r " + Quoted(pack) + " .").c_str()),
              0);
    ExpectTreeReadsBack();
    UnmountAll();

    // zip updates an archive that already exists, so the old one has to go first.
    std::filesystem::remove(pack);
    // -D leaves out the folder entries that the first run writes, so both forms are covered.
    ASSERT_EQ(
        std::system(("cd " + Quoted(m_src.Path()) + " && zip -q -r -0 -D " + Quoted(pack) + " .").c_str()),
        0);
    ExpectTreeReadsBack();
}

TEST_F(PackToolsTest, PythonZipfileWithACommentAndLaterPackOverride)
{
    if (!HaveTool("python3"))
        GTEST_SKIP() << "python3 is not installed";
    WriteSourceTree();
    // The archive comment puts 15 bytes after the end record, so the reader has to search for the
    // record.
    const std::string script =
        m_dir
            .Write("make.py", "import os, sys, zipfile\n"
                              "src, out, method = sys.argv[1], sys.argv[2], sys.argv[3]\n"
                              "m = zipfile.ZIP_STORED if method == 'stored' else zipfile.ZIP_DEFLATED\n"
                              "with zipfile.ZipFile(out, 'w', m) as z:\n"
                              "    for root, dirs, files in sorted(os.walk(src)):\n"
                              "        for f in sorted(files):\n"
                              "            p = os.path.join(root, f)\n"
                              "            z.write(p, os.path.relpath(p, src))\n"
                              "    z.comment = b'made by zipfile'\n")
            .string();
    const std::string run = "python3 " + Quoted(script) + " " + Quoted(m_src.Path()) + " ";
    ASSERT_EQ(std::system((run + Quoted(m_dir.Path() / "DATA.PAK") + " deflated").c_str()), 0);
    ExpectTreeReadsBack();
    UnmountAll();

    // m_text keeps the old text, so the checks below compare by hand instead of using
    // ExpectTreeReadsBack.
    m_src.Write("Texto/DefText.sb", "newer text");
    ASSERT_EQ(std::system((run + Quoted(m_dir.Path() / "DATA1.PAK") + " stored").c_str()), 0);
    MountDataPacks(Root());
    EXPECT_EQ(ReadData("TEXTO/DEFTEXT.SB"), "newer text");
    // DATA1.PAK packs the whole tree again, so this entry exists both deflated and stored with the
    // same bytes.
    EXPECT_EQ(ReadData("fonts/default.fnt"), m_noise);
}
} // namespace

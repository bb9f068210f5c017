// Splitting paths, creating folder paths and listing folders and files.
#include "core/files/PathHelpers.h"

#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
struct SplitCase
{
    const char* path;
    // Each expected piece ends in its separator. Text after the last separator is not a piece, so
    // "file.sav" expects an empty list.
    std::vector<std::string> components;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.path;
}

class SplitPathTable : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitPathTable, KeepsEachSeparator)
{
    // Starting with an element shows that SplitPath appends to the caller's vector instead of
    // clearing it.
    std::vector<std::string> components{"kept"};
    ASSERT_TRUE(SplitPath(GetParam().path, &components));
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), GetParam().components.begin(), GetParam().components.end());
    EXPECT_EQ(components, expected) << GetParam().path;
}

// A run of separators inside a path counts as one and keeps its first character: "/home//user/"
// gives "home/", and "a\/b\c" gives "a\" and then "b\" alone. Two leading backslashes are
// different: both stay in front of the server name.
INSTANTIATE_TEST_SUITE_P(Paths, SplitPathTable,
                         ::testing::Values(SplitCase{"C:\\Games\\Saves\\", {"C:\\", "Games\\", "Saves\\"}},
                                           SplitCase{"a/b/file.sav", {"a/", "b/"}},
                                           SplitCase{"/home//user/", {"/", "home/", "user/"}},
                                           SplitCase{"\\\\server\\share\\folder",
                                                     {"\\\\server\\", "share\\"}},
                                           SplitCase{"file.sav", {}}, SplitCase{"a\\/b\\c", {"a\\", "b\\"}}),
                         SCaseNameFromPrint());

TEST(PathHelpers, SplitPathRefusesEmptyInput)
{
    std::vector<std::string> components;
    EXPECT_FALSE(SplitPath("", &components));
    // A null output is refused even though the path itself could be split.
    EXPECT_FALSE(SplitPath("a/", nullptr));
}

TEST(PathHelpers, CreateDirectoryPathMakesEveryFolderInAnyCase)
{
    TempDir dir;
    dir.Write("Documents/keep.txt", "");
    // "documents" has to resolve to the existing "Documents" before the missing folders are made
    // below it; otherwise a case-sensitive disk would end up with two trees.
    CreateDirectoryPath(dir.Path().string() + "\\documents\\Corvessa Savegames\\Cache");
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Documents/Corvessa Savegames/Cache"));
    EXPECT_FALSE(fs::exists(dir.Path() / "documents"));
    CreateDirectoryPath(dir.Path().string() + "/Documents/Corvessa Savegames/"); // already there: nothing
    EXPECT_TRUE(fs::exists(dir.Path() / "Documents/keep.txt"));
}

class FolderListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir.Write("saves/b.sav", "");
        m_dir.Write("saves/a.SAV", "");
        m_dir.Write("saves/notes.txt", "");
        m_dir.Write("saves/Old/c.sav", "");
        m_dir.Write("saves/Old/Older/d.sav", "");
        m_dir.Write("saves/.hidden/e.sav", "");
        // Case and separators differ from the folder on disk on purpose: results are expected to
        // start with this spelling, not the stored one.
        m_root = m_dir.Path().string() + "\\SAVES\\";
    }
    TempDir m_dir;
    std::string m_root;
};

TEST_F(FolderListing, SubfoldersDepthFirstWithoutDotFolders)
{
    std::vector<std::string> folders;
    // "*.*" has to match "Old" as well, which has no dot in its name.
    ASSERT_TRUE(ListSubfolders(m_root, "*.*", folders, true));
    EXPECT_EQ(folders, (std::vector<std::string>{m_root + "Old\\", m_root + "Old\\Older\\"}));
    folders.clear();
    ASSERT_TRUE(ListSubfolders(m_root, "*.*", folders, false));
    EXPECT_EQ(folders, (std::vector<std::string>{m_root + "Old\\"}));
}

TEST_F(FolderListing, FilesWithPrefixesAndRecursion)
{
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    Pairs files;
    // b.sav is written first, yet a.SAV is expected first, and the pattern ignores case. The
    // prefix goes only into the second string of a pair.
    ASSERT_TRUE(ListFiles(m_root, "p/", "*.sav", files, false));
    EXPECT_EQ(files, (Pairs{{m_root + "a.SAV", "p/a.SAV"}, {m_root + "b.sav", "p/b.sav"}}));
    files.clear();
    ASSERT_TRUE(ListFiles(m_root, "", "*.sav", files, true));
    // A folder's own files come before those of its subfolders, and e.sav is absent because
    // recursion skips dot folders.
    EXPECT_EQ(files, (Pairs{{m_root + "a.SAV", "a.SAV"},
                            {m_root + "b.sav", "b.sav"},
                            {m_root + "Old\\c.sav", "Old\\c.sav"},
                            {m_root + "Old\\Older\\d.sav", "Old\\Older\\d.sav"}}));
    files.clear();
    // Finding nothing still counts as success.
    EXPECT_TRUE(ListFiles(m_root + "Old\\Older\\", "", "*.txt", files, false));
    EXPECT_TRUE(files.empty());
}
} // namespace

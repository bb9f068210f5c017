// Wildcard patterns and folder listings.
#include "platform/fs/FolderSearch.h"

#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
// Tests wildcard matching through a table of pattern and name pairs, then folder listing with such
// patterns against real files. Matching ignores case, also for Windows-1252 letters, and must
// cover the whole name; the listing returns files and folders together, sorted by name.
struct WildcardCase
{
    const char* pattern;
    const char* name;
    bool match;
};

void PrintTo(const WildcardCase& c, std::ostream* os)
{
    *os << c.pattern << " on " << c.name;
}

class WildcardTable : public ::testing::TestWithParam<WildcardCase>
{
};

TEST_P(WildcardTable, Matches)
{
    EXPECT_EQ(platform::WildcardMatch(GetParam().pattern, GetParam().name), GetParam().match)
        << GetParam().pattern << " vs " << GetParam().name;
}

// "*.*" also accepts a name without a dot, as on Windows, while "*.sav" refuses plain "sav". A
// question mark takes exactly one character, so "g?me*.sav" fits GAME12.sav but not gme.sav.
INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTable,
    ::testing::Values(WildcardCase{"*.*", "noextension", true}, WildcardCase{"*.*", "a.b", true},
                      WildcardCase{"*", "", true}, WildcardCase{"*.sav", "Game1.SAV", true},
                      WildcardCase{"*.sav", "Game1.sav.bak", false}, WildcardCase{"*.sav", "sav", false},
                      WildcardCase{"g?me*.sav", "GAME12.sav", true},
                      WildcardCase{"g?me*.sav", "gme.sav", false}, WildcardCase{"*a*b*c", "xaxbxbxc", true},
                      WildcardCase{"*a*b*c", "xaxbxbx", false}, WildcardCase{"\xC9*", "\xE9t\xE9", true},
                      WildcardCase{"abc", "ABC", true}, WildcardCase{"abc", "abcd", false}),
    SCaseNameFromPrint());

TEST(FolderSearch, ListsMatchingEntriesInNameOrder)
{
    TempDir dir;
    dir.Write("b.sav", "");
    dir.Write("a.SAV", "");
    dir.Write("c.txt", "");
    dir.Write("Folder.sav/x", "");
    dir.Write(".hidden.sav", "");
    std::vector<platform::SFolderEntry> entries;
    ASSERT_TRUE(platform::ListFolder(dir.Path().string() + "\\", "*.sav", entries));
    ASSERT_EQ(entries.size(), 4u);
    // The order follows byte values and not the alphabet: '.' is 0x2E, 'F' 0x46 and 'a' 0x61.
    EXPECT_EQ(entries[0].sName, ".hidden.sav");
    EXPECT_EQ(entries[1].sName, "Folder.sav");
    EXPECT_TRUE(entries[1].bFolder);
    EXPECT_EQ(entries[2].sName, "a.SAV");
    EXPECT_FALSE(entries[2].bFolder);
    EXPECT_EQ(entries[3].sName, "b.sav");

    entries.clear();
    // A missing folder counts as an empty one, but a file in its place is an error.
    EXPECT_TRUE(platform::ListFolder(dir.Path().string() + "/missing/", "*.*", entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(platform::ListFolder(dir.Path().string() + "/c.txt", "*.*", entries));
}
} // namespace

// Game paths in any case and with either separator find their files on a case-sensitive disk.
#include "platform/fs/PathResolver.h"

#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;
using platform::CachedListingsLack;
using platform::ResolvePath;

namespace
{
// Checks that a game path in Windows-1252, in other case and with either slash, is turned into the
// spelling on disk. A table of paths runs against one folder tree built once for the suite;
// separate tests cover a file that appears after its folder was listed, and paths that must come
// back as given. ResolvePath re-reads a changed folder, while CachedListingsLack answers from what
// was listed before.
struct ResolveCase
{
    const char* gamePath; ///< Windows-1252, relative to the test folder
    const char* expected; ///< UTF-8, relative to the test folder
};

void PrintTo(const ResolveCase& c, std::ostream* os)
{
    *os << c.gamePath;
}

class PathResolverTable : public ::testing::TestWithParam<ResolveCase>
{
protected:
    // Built once and shared, since the cases only look paths up; a case that wrote here could
    // change the results of the others.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir;
        s_dir->Write("Data/Texto/DefText.sb", "x");
        s_dir->Write("FONTS/Default.FNT", "x");
        s_dir->Write("M\xC3\xBAsica/A\xC3\xB1o.ogg", "x"); // Música/Año.ogg
        s_dir->Write("Twins/readme.txt", "lower");
        // Two names that differ only in case need a case-sensitive disk; elsewhere this write
        // would replace the first file.
        s_dir->Write("Twins/README.TXT", "upper");
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static TempDir* s_dir;
};
TempDir* PathResolverTable::s_dir = nullptr;

TEST_P(PathResolverTable, FindsTheOnDiskSpelling)
{
    const std::string root = s_dir->Path().string();
    EXPECT_EQ(ResolvePath(root + "\\" + GetParam().gamePath), s_dir->Path() / GetParam().expected)
        << GetParam().gamePath;
}

// An exact spelling wins: twins/readme.txt and twins/README.TXT each find their own file, while
// ReadMe.Txt equals neither and yields README.TXT. Parts that do not exist keep the given spelling
// behind those that do, so data/texto/Missing.sb becomes Data/Texto/Missing.sb.
INSTANTIATE_TEST_SUITE_P(
    CaseAndSeparators, PathResolverTable,
    ::testing::Values(ResolveCase{"Data/Texto/DefText.sb", "Data/Texto/DefText.sb"},
                      ResolveCase{"data\\texto\\deftext.sb", "Data/Texto/DefText.sb"},
                      ResolveCase{"DATA/TEXTO\\DEFTEXT.SB", "Data/Texto/DefText.sb"},
                      ResolveCase{"data//texto\\\\deftext.sb", "Data/Texto/DefText.sb"},
                      ResolveCase{"./data/./texto/deftext.sb", "Data/Texto/DefText.sb"},
                      ResolveCase{"fonts\\default.fnt", "FONTS/Default.FNT"}, ResolveCase{"fonts/", "FONTS"},
                      ResolveCase{"M\xDASICA\\A\xD1O.OGG", "M\xC3\xBAsica/A\xC3\xB1o.ogg"},
                      ResolveCase{"m\xFAsica/a\xF1o.ogg", "M\xC3\xBAsica/A\xC3\xB1o.ogg"},
                      ResolveCase{"twins/readme.txt", "Twins/readme.txt"},
                      ResolveCase{"twins/README.TXT", "Twins/README.TXT"},
                      ResolveCase{"twins/ReadMe.Txt", "Twins/README.TXT"},
                      ResolveCase{"data/texto/Missing.sb", "Data/Texto/Missing.sb"},
                      ResolveCase{"NoDir\\Sub\\File.sb", "NoDir/Sub/File.sb"}),
    SCaseNameFromPrint());

TEST(PathResolver, SeesAFileCreatedAfterItsFolderWasListed)
{
    TempDir dir;
    dir.Write("Saves/one.sav", "1");
    // Age the folder so that the new file surely changes its time stamp.
    const fs::path saves = dir.Path() / "Saves";
    fs::last_write_time(saves, fs::last_write_time(saves) - std::chrono::hours(1));
    const std::string root = dir.Path().string() + "/";
    EXPECT_EQ(ResolvePath(root + "SAVES/ONE.SAV"), saves / "one.sav");
    EXPECT_FALSE(CachedListingsLack(root + "SAVES/ONE.SAV"));
    EXPECT_TRUE(CachedListingsLack(root + "saves/two.SAV"));

    dir.Write("Saves/Two.sav", "2");
    EXPECT_TRUE(CachedListingsLack(root + "saves/two.SAV")) << "the cached listings alone answer";
    // An ordinary lookup re-reads the changed folder; what was remembered goes with the old listing.
    EXPECT_EQ(ResolvePath(root + "saves/two.SAV"), saves / "Two.sav");
    EXPECT_FALSE(CachedListingsLack(root + "saves/two.SAV"));
}

TEST(PathResolver, KeepsParentComponentsAndRelativePaths)
{
    // The parent component is kept and not folded away, so the result is not plain "x".
    EXPECT_EQ(ResolvePath("no-such-folder-here/../x"), fs::path("no-such-folder-here/../x"));
    EXPECT_EQ(ResolvePath(""), fs::path());
}
} // namespace

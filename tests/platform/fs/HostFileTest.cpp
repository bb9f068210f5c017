// Opening files and creating folders through game paths.
#include "platform/fs/HostFile.h"

#include "platform/fs/PathResolver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace
{
// Opens files and creates folders through game paths whose case and separators differ from the
// disk. Folders, missing files and an empty path give no handle. What is made through one spelling
// must be found at once through another, without a twin that differs only in case.
TEST(HostFile, OpensInAnyCaseAndRefusesFolders)
{
    TempDir dir;
    dir.Write("Data/File.bin", "abc");
    const std::string root = dir.Path().string() + "\\";
    platform::UniqueFile file = platform::OpenFile(root + "DATA\\file.BIN", "rb");
    ASSERT_TRUE(file);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, file.get()), 3u);
    EXPECT_STREQ(buffer, "abc");

    EXPECT_FALSE(platform::OpenFile(root + "data", "rb"));
    EXPECT_FALSE(platform::OpenFile(root + "data/none.bin", "rb"));
    EXPECT_FALSE(platform::OpenFile("", "rb"));
}

TEST(HostFile, ANewFileOrFolderIsFoundAtOnceInAnotherCase)
{
    TempDir dir;
    dir.Write("Saves/old.sav", "");
    const std::string root = dir.Path().string() + "/";
    // Looks into Saves before the new file exists, so a listing remembered from here must not hide
    // what is added below.
    ASSERT_EQ(platform::ResolvePath(root + "saves/old.sav"), dir.Path() / "Saves/old.sav");

    ASSERT_TRUE(platform::OpenFile(root + "SAVES/New.sav", "wb"));
    EXPECT_TRUE(fs::exists(dir.Path() / "Saves/New.sav"));
    EXPECT_EQ(platform::ResolvePath(root + "saves/NEW.SAV"), dir.Path() / "Saves/New.sav");

    EXPECT_TRUE(platform::CreateFolder(root + "saves/Cache"));
    EXPECT_FALSE(platform::CreateFolder(root + "SAVES/CACHE"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Saves/Cache"));
    EXPECT_EQ(platform::ResolvePath(root + "saves/cache"), dir.Path() / "Saves/Cache");
}
} // namespace

// Where the documents folder comes from.
#include "platform/fs/DocumentsFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{
// Checks the order in which the documents folder is chosen: one set by the program first, then
// XDG_DOCUMENTS_DIR, then Documents under HOME. Each test replaces environment variables through
// scoped objects whose destructors put the old values back.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // Copied into a string, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    // Empty when the variable was not set before; the destructor then unsets it again.
    std::optional<std::string> m_old;
};

TEST(DocumentsFolder, TestFolderThenXdgThenHome)
{
    ScopedEnvironment home("HOME", "/home/player");
    std::string folder;
    {
        ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", nullptr);
        ASSERT_TRUE(platform::GetDocumentsFolder(folder));
        EXPECT_EQ(folder, "/home/player/Documents");
    }
    ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", "/data/Docs/");
    ASSERT_TRUE(platform::GetDocumentsFolder(folder));
    EXPECT_EQ(folder, "/data/Docs");

    platform::SetDocumentsFolder("/tmp/test-docs");
    ASSERT_TRUE(platform::GetDocumentsFolder(folder));
    EXPECT_EQ(folder, "/tmp/test-docs");
    // An empty folder withdraws the override, so the variable counts again.
    platform::SetDocumentsFolder({});
    ASSERT_TRUE(platform::GetDocumentsFolder(folder));
    EXPECT_EQ(folder, "/data/Docs");
}

TEST(DocumentsFolder, NoneWithoutHome)
{
    ScopedEnvironment home("HOME", nullptr);
    ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", nullptr);
    std::string folder = "unchanged";
    EXPECT_FALSE(platform::GetDocumentsFolder(folder));
    EXPECT_EQ(folder, "unchanged");
}
} // namespace

// Registry key chains over the registry stand-in, and reads that try the current user before the machine.
#include "core/runtime/RegistryKey.h"

#include "platform/registry/RegistryStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace platform;

namespace
{
// Runs key chains and the reading helpers against a registry whose user and machine hives are
// folders inside a temporary directory. The fixture points the shared registry at those folders on
// construction and resets it in the destructor body, which runs before m_dir is destroyed. Tests
// typically write through a CRegistryKey, close it, then read back through the helpers or through
// a second RegistryStore over the same folders. Machine values are planted as hive text, since
// writing through a key opened there is refused.
class RegistryKeyTest : public ::testing::Test
{
protected:
    RegistryKeyTest() { RegistrySetHiveFolders(UserFolder(), MachineFolder()); }
    ~RegistryKeyTest() override { RegistryReset(); }

    std::string UserFolder() const { return (m_dir.Path() / "user").string(); }
    std::string MachineFolder() const { return (m_dir.Path() / "machine").string(); }
    void WriteMachineHive(std::string_view text) const
    {
        m_dir.Write(std::string("machine/") + kMachineHiveFileName, text);
    }

    /// True when a registry of its own, as another process would have, finds the key.
    bool KeyExistsElsewhere(const char* path) const
    {
        // This store shares only the folders with the global registry, so a key found here must
        // have reached the disk.
        RegistryStore other(UserFolder(), MachineFolder());
        HKEY key{};
        const bool bFound = other.OpenKey(HKEY_CURRENT_USER, path, KEY_READ, &key) == ERROR_SUCCESS;
        other.CloseKey(key);
        return bFound;
    }

    TempDir m_dir;
};

/// The object holds count keys, and they are all the registry has open.
void ExpectHeld(const CRegistryKey& key, int count)
{
    EXPECT_EQ(key.GetCount(), count);
    // The count comes from the shared registry, so a handle the object dropped without closing
    // would show up here. It holds only while no other chain is open.
    EXPECT_EQ(GetRegistry().GetOpenKeyCount(), static_cast<size_t>(count));
}
} // namespace

TEST_F(RegistryKeyTest, DoubledAndTrailingSeparatorsGiveExactlyThreeKeys)
{
    CRegistryKey key;
    // Both slashes separate components and empty components are skipped, so the doubled and
    // trailing ones add nothing: the keys are Software, X and Y.
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\\\X//Y\\"));
    ExpectHeld(key, 3);
    EXPECT_TRUE(key.CloseAll());
    ExpectHeld(key, 0);
    EXPECT_TRUE(KeyExistsElsewhere("Software\\X\\Y"));

    // Lookup ignores case, and a leading separator is skipped like the others.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "/software/x/y/"));
    EXPECT_EQ(key.GetCount(), 3);
}

TEST_F(RegistryKeyTest, ValuesWrittenAreReadBackByAnotherRegistry)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa\\Config\\VIDEO"));
    key.CloseAll();
    // The key exists for the user, so this opens it there and the writes below are accepted.
    ASSERT_TRUE(key.OpenUserOrMachine("Software\\Tamblin\\Corvessa\\Config\\VIDEO"));
    EXPECT_TRUE(key.WriteDword("WIDTH", 1280));
    const char path[] = "/srv/games/corvessa";
    // The count includes the terminator: 19 characters and a zero make 20 bytes.
    EXPECT_TRUE(key.WriteString("Path", path, sizeof path));
    key.CloseAll();

    RegistryStore other(UserFolder(), MachineFolder());
    HKEY handle{};
    ASSERT_EQ(
        other.OpenKey(HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa\\Config\\VIDEO", KEY_READ, &handle),
        ERROR_SUCCESS);
    uint32_t width = 0;
    DWORD size = 4;
    DWORD type = 0;
    // The value was written as WIDTH; value names match without regard to case, as key names do.
    EXPECT_EQ(other.QueryValue(handle, "width", &type, reinterpret_cast<uint8_t*>(&width), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(type, REG_DWORD);
    other.CloseKey(handle);

    char read[64] = {};
    EXPECT_TRUE(RegistryReadValue("Software/Tamblin/Corvessa/Config/VIDEO", "Path", read, sizeof read));
    EXPECT_STREQ(read, path);
}

TEST_F(RegistryKeyTest, CurrentUserIsReadBeforeLocalMachine)
{
    WriteMachineHive("[Software\\X]\n\"Both\"=dword:00000007\n\"MachineOnly\"=dword:00000005\n"
                     "\"Text\"=sz:machine\n");
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\X"));
    ASSERT_TRUE(key.WriteDword("Both", 9));
    // 29 characters and the terminator make 30 bytes, far more than the 8-byte buffer used below.
    ASSERT_TRUE(key.WriteString("Text", "a text longer than the buffer", 30));
    key.Close();
    EXPECT_FALSE(key.IsOpen());

    uint32_t value = 0;
    EXPECT_TRUE(RegistryReadDword("Software\\X", "Both", &value));
    EXPECT_EQ(value, 9u);
    EXPECT_TRUE(RegistryReadDword("Software\\X", "MachineOnly", &value));
    EXPECT_EQ(value, 5u);
    // The user's text does not fit, so the machine's is the first that both opens and reads.
    char text[8] = {};
    // "machine" and its terminator fill the 8 bytes exactly. A user value that exists but cannot
    // be read does not end the search.
    EXPECT_TRUE(RegistryReadValue("Software\\X", "Text", text, sizeof text));
    EXPECT_STREQ(text, "machine");
    // The key object is still in scope here, so a count of zero also shows that Close released the
    // whole chain, Software as well as X.
    EXPECT_EQ(GetRegistry().GetOpenKeyCount(), 0u);
}

TEST_F(RegistryKeyTest, KeyOnlyOnTheMachineOpensThereButTakesNoWrites)
{
    WriteMachineHive("[Software\\Installed]\n\"Level\"=dword:00000001\n");
    CRegistryKey key;
    // Nothing was created for the user, so the open falls through to the machine hive and holds
    // Software and Installed there.
    ASSERT_TRUE(key.OpenUserOrMachine("Software\\Installed"));
    EXPECT_EQ(key.GetCount(), 2);
    EXPECT_FALSE(key.WriteDword("Level", 2));
    key.CloseAll();
    uint32_t value = 0;
    // Reading the value again shows that the refused write changed nothing, neither on the machine
    // nor through a new user value that would be found first.
    EXPECT_TRUE(RegistryReadDword("Software\\Installed", "Level", &value));
    EXPECT_EQ(value, 1u);
}

TEST_F(RegistryKeyTest, MoreThanSixteenComponentsAreRefusedWithNothingCreated)
{
    std::string sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen += "L" + std::to_string(i) + "\\";
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, sixteen.c_str()));
    EXPECT_EQ(key.GetCount(), 16);

    // Deep and the numbers 1 to 16 make 17 components. The path has to be counted before the first
    // key is created, or Deep would be left behind.
    EXPECT_FALSE(
        key.Create(HKEY_CURRENT_USER, "Deep\\1\\2\\3\\4\\5\\6\\7\\8\\9\\10\\11\\12\\13\\14\\15\\16"));
    // The refused call also released the 16 keys held from the successful one.
    ExpectHeld(key, 0);
    EXPECT_FALSE(KeyExistsElsewhere("Deep"));
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, (sixteen + "L16").c_str()));
}

TEST_F(RegistryKeyTest, FailedReadsLeaveTheDestinationUntouched)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\X"));
    ASSERT_TRUE(key.WriteString("Long", "twelve bytes", 13));
    key.CloseAll();

    // A recognisable value that no read here could produce, so any partial write by a failing read
    // shows in the check below.
    uint32_t value = 0xDEADBEEF;
    EXPECT_FALSE(RegistryReadDword("Software\\X", "Missing", &value));
    EXPECT_FALSE(RegistryReadDword("Software\\Missing", "Long", &value));
    EXPECT_FALSE(RegistryReadDword("Software\\X", "Long", &value)); // 13 bytes do not fit in 4
    EXPECT_FALSE(RegistryReadDword("Software\\X", nullptr, &value));
    EXPECT_FALSE(RegistryReadDword(nullptr, "Long", &value));
    EXPECT_EQ(value, 0xDEADBEEFu);
    EXPECT_FALSE(RegistryReadValue("Software\\X", "Long", nullptr, 64));
    EXPECT_EQ(GetRegistry().GetOpenKeyCount(), 0u);
}

TEST_F(RegistryKeyTest, FailureHalfwayClosesWhatWasOpened)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "Software\\X"));
    // Software and X open before Missing fails, and the object must close those two itself, since
    // the caller gets only false.
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, "Software\\X\\Missing\\Deeper"));
    ExpectHeld(key, 0);
    EXPECT_FALSE(key.WriteDword("Value", 1));

    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, nullptr));
    // A path of separators alone has no components: the open succeeds yet holds no key, so success
    // does not by itself mean that a value can be written.
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, "//"));
    ExpectHeld(key, 0);
    EXPECT_FALSE(key.WriteDword("Value", 1)) << "no key is held after an empty path";
}

TEST_F(RegistryKeyTest, OpeningAgainReleasesTheKeysHeldBefore)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "A\\B\\C"));
    // A second Create starts again from the root it is given. D does not end up below C, and the
    // three earlier keys are closed.
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "D"));
    ExpectHeld(key, 1);
    ASSERT_TRUE(key.WriteDword("Here", 1));
    key.CloseAll();
    uint32_t value = 0;
    EXPECT_TRUE(RegistryReadDword("D", "Here", &value));
    EXPECT_FALSE(RegistryReadDword("A\\B\\C", "Here", &value));
}

TEST_F(RegistryKeyTest, WriteStringStoresNoMoreThanTheTextAndItsTerminator)
{
    CRegistryKey key;
    ASSERT_TRUE(key.Create(HKEY_CURRENT_USER, "S"));
    EXPECT_TRUE(key.WriteString("Padded", "abc", 200)); // a count past the text's end
    const char unterminated[3] = {'x', 'y', 'z'};
    // The array has no terminator, so the count alone stops the read after three bytes. The
    // terminator is then added, making 4 bytes stored.
    EXPECT_TRUE(key.WriteString("Cut", unterminated, 3));
    EXPECT_FALSE(key.WriteString("Null", nullptr, 4));
    EXPECT_FALSE(key.WriteString(nullptr, "abc", 4));

    // The explicit length of 4 keeps the trailing zero in the expected string, so size and
    // contents are compared with the terminator included.
    for (const auto& [name, expected] :
         {std::pair<const char*, std::string>{"Padded", std::string("abc\0", 4)},
          {"Cut", std::string("xyz\0", 4)}})
    {
        DWORD size = 0;
        // With no data buffer the query reports only the stored size.
        EXPECT_EQ(RegQueryValueEx(key.GetInnermost(), name, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(size, expected.size()) << name;
        char read[8] = {};
        EXPECT_TRUE(RegistryReadValue("S", name, read, sizeof read));
        EXPECT_EQ(std::memcmp(read, expected.data(), expected.size()), 0) << name;
    }
}

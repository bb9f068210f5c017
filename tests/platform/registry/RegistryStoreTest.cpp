// The registry stand-in: values shared through hive files, names without case, damaged files, atomic writes.
#include "platform/registry/RegistryStore.h"

#include "platform/registry/HiveFile.h"

#include "support/CaseNames.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

using namespace platform;
using namespace std::string_literals;

namespace
{
// Exercises the registry store end to end: values go in through key handles, come back through the
// same store or a fresh one, and the hive file is compared as text where its exact form matters.
// The helpers open a key, do one operation and close it, so that tests can speak in paths and
// names. The fixture offers a user and a machine folder, and several stores over them act as
// separate processes. The last tests cover the process-wide functions and the default folders.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    // Binary mode keeps each byte, so before and after comparisons are exact. A file that cannot
    // be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Returns the first error met, so a caller cannot tell whether creating the key or setting the
// value failed. The handle is closed even when the value is refused, which keeps the open key
// count right.
LONG SetDword(RegistryStore& store, HKEY root, const char* path, const char* name, uint32_t value)
{
    HKEY key{};
    LONG result = store.CreateKey(root, path, KEY_ALL_ACCESS, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = store.SetValue(key, name, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
    store.CloseKey(key);
    return result;
}

// Works under HKEY_CURRENT_USER only. The bytes go in with their exact length and no terminator,
// so a REG_SZ written here relies on the store to add the closing zero.
LONG SetBytes(RegistryStore& store, const char* path, const char* name, DWORD type, std::string_view bytes)
{
    HKEY key{};
    LONG result = store.CreateKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS, &key, nullptr);
    if (result != ERROR_SUCCESS)
        return result;
    result = store.SetValue(key, name, type, reinterpret_cast<const uint8_t*>(bytes.data()),
                            static_cast<DWORD>(bytes.size()));
    store.CloseKey(key);
    return result;
}

/// The value's bytes, or nothing when the key or the value cannot be read.
std::optional<std::string> Query(RegistryStore& store, HKEY root, const char* path, const char* name,
                                 DWORD* type = nullptr)
{
    HKEY key{};
    if (store.OpenKey(root, path, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    // The size goes in as the capacity and comes back as the number of bytes read, to which the
    // string is then cut. A value over 4096 bytes would not fit and would count as unreadable.
    std::string data(4096, '\0');
    DWORD size = static_cast<DWORD>(data.size());
    const LONG result = store.QueryValue(key, name, type, reinterpret_cast<uint8_t*>(data.data()), &size);
    store.CloseKey(key);
    if (result != ERROR_SUCCESS)
        return std::nullopt;
    data.resize(size);
    return data;
}

// A value that is not four bytes long counts as absent. The type is not looked at, so a four-byte
// REG_BINARY would come back as a number too.
std::optional<uint32_t> QueryDword(RegistryStore& store, HKEY root, const char* path, const char* name)
{
    const auto bytes = Query(store, root, path, name);
    if (!bytes || bytes->size() != 4)
        return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, bytes->data(), 4);
    return value;
}

class RegistryStoreTest : public ::testing::Test
{
protected:
    std::string UserFolder() const { return (m_dir.Path() / "user").string(); }
    std::string MachineFolder() const { return (m_dir.Path() / "machine").string(); }
    std::filesystem::path UserFile() const { return m_dir.Path() / "user" / kUserHiveFileName; }
    // Puts hand-written hive text on disk without going through a store, so a test can begin with
    // content that no store would produce.
    std::filesystem::path WriteMachineHive(std::string_view text) const
    {
        return m_dir.Write(std::string("machine/") + kMachineHiveFileName, text);
    }
    std::filesystem::path WriteUserHive(std::string_view text) const
    {
        return m_dir.Write(std::string("user/") + kUserHiveFileName, text);
    }
    /// Files beside the user hive that are neither the hive nor its lock file.
    int TemporaryFileCount() const
    {
        // The directory iterator throws when the user folder does not exist, so call this only
        // after a write or a test has created it.
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(UserFile().parent_path()))
            count += entry.path() != UserFile() && entry.path().extension() != ".lock";
        return count;
    }
    // Each store holds its own view of the same two folders. Reading through a new one shows what
    // reached the disk, not what the writing store remembers.
    std::unique_ptr<RegistryStore> NewStore() const
    {
        return std::make_unique<RegistryStore>(UserFolder(), MachineFolder());
    }

    // The process-wide registry outlives a test, and one of them points it at this fixture's
    // folders. The reset runs before m_dir is destroyed, because members go after the destructor
    // body.
    ~RegistryStoreTest() override { RegistryReset(); }

    TempDir m_dir;
};
} // namespace

TEST_F(RegistryStoreTest, AnotherStoreOnTheSameFolderSeesEveryWrite)
{
    auto first = NewStore();
    auto second = NewStore();
    ASSERT_EQ(SetDword(*first, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Width", 1024),
              ERROR_SUCCESS);
    ASSERT_EQ(SetBytes(*first, "Software\\Tamblin\\Corvessa", "Path", REG_SZ, "/games/corvessa"),
              ERROR_SUCCESS);

    EXPECT_EQ(QueryDword(*second, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Width"), 1024u);
    DWORD type = 0;
    // The text has 15 characters and was written without a terminator; the sixteenth byte is the
    // zero that the store added.
    EXPECT_EQ(Query(*second, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Path", &type),
              std::string("/games/corvessa\0", 16));
    EXPECT_EQ(type, REG_SZ);

    // Each store reads the file again when it changed, so neither loses the other's values.
    ASSERT_EQ(SetDword(*first, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Width", 800),
              ERROR_SUCCESS);
    // The second store last saw Width as 1024. If it wrote Height from that old view, 1024 would
    // come back and the 800 would be lost.
    ASSERT_EQ(SetDword(*second, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Height", 600),
              ERROR_SUCCESS);
    // This store has no earlier view to fall back on, so it proves the file itself holds both
    // values.
    const auto third = NewStore();
    for (RegistryStore* store : {first.get(), second.get(), third.get()})
    {
        EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Width"), 800u);
        EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "Software\\Tamblin\\Corvessa", "Height"), 600u);
    }
}

TEST_F(RegistryStoreTest, WritersAtTheSameMomentKeepEveryWrite)
{
    // Each store stands for a process: its own view of the hive, written back whole.
    constexpr int kWriters = 4;
    // Four writers with twelve values each make 48 distinct names, from W0V0 to W3V11. No writer
    // overwrites another's value, so a missing one can only be a lost update.
    constexpr int kValuesEach = 12;
    std::vector<std::thread> writers;
    std::atomic<int> failures{0};
    for (int w = 0; w < kWriters; ++w)
    {
        writers.emplace_back(
            [&, w]
            {
                // Created inside the thread, so that the writers share nothing but the files on
                // disk.
                auto store = NewStore();
                for (int i = 0; i < kValuesEach; ++i)
                {
                    const std::string name = "W" + std::to_string(w) + "V" + std::to_string(i);
                    if (SetDword(*store, HKEY_CURRENT_USER, "Software\\Race", name.c_str(), i) !=
                        ERROR_SUCCESS)
                        ++failures;
                }
            });
    }
    for (std::thread& writer : writers)
        writer.join();
    // Checked first, because the count of lost values only means something once each write has
    // reported success. The joins above make sure no writer is still running.
    ASSERT_EQ(failures, 0);
    const auto reader = NewStore();
    int lost = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValuesEach; ++i)
        {
            const std::string name = "W" + std::to_string(w) + "V" + std::to_string(i);
            if (QueryDword(*reader, HKEY_CURRENT_USER, "Software\\Race", name.c_str()) !=
                static_cast<uint32_t>(i))
                ++lost;
        }
    EXPECT_EQ(lost, 0) << "writes reported as done but missing from the hive";
}

TEST_F(RegistryStoreTest, TemporaryFilesOfAWriterThatDiedAreRemovedByTheNextWrite)
{
    const std::filesystem::path stale =
        m_dir.Write(std::string("user/") + kUserHiveFileName + ".tmp.Ab12Cd", "Half");
    // Has the same ending as the stale file but not the hive's name in front. The clean-up must
    // match the whole pattern, or it would delete files that belong to others.
    const std::filesystem::path other = m_dir.Write("user/notes.tmp.Ab12Cd", "not ours");
    const auto store = NewStore();
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software\\Corvessa", "Width", 640), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(other));
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software\\Corvessa", "Width"), 640u);
}

TEST_F(RegistryStoreTest, NamesIgnoreAsciiCaseAndKeepTheirFirstSpelling)
{
    auto store = NewStore();
    // The first write fixes the spelling of both the key and the value. The second one, in other
    // case, must change the number from 3 to 4 without adding a second entry.
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software\\Game", "Volume", 3), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "SOFTWARE\\gAME", "VOLUME", 4), ERROR_SUCCESS);

    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "software\\GAME", "volume"), 4u);
    // Lookups succeed in either case, so only the text of the file can show which spelling was
    // kept.
    const std::string text = ReadWholeFile(UserFile());
    EXPECT_NE(text.find("[Software\\Game]"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Volume\"=dword:00000004"), std::string::npos) << text;
    EXPECT_EQ(text.find("SOFTWARE"), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, QueryReportsTheSizeAndLeavesASmallBufferUntouched)
{
    auto store = NewStore();
    ASSERT_EQ(SetBytes(*store, "Software", "Text", REG_SZ, "hello"), ERROR_SUCCESS);
    HKEY key{};
    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &key), ERROR_SUCCESS);

    // The stored text is "hello" plus a terminator, six bytes, so four are too few. The filling of
    // x would reveal a partial copy.
    char buffer[4] = {'x', 'x', 'x', 'x'};
    DWORD size = sizeof buffer;
    EXPECT_EQ(store->QueryValue(key, "Text", nullptr, reinterpret_cast<uint8_t*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(std::string(buffer, 4), "xxxx");

    // Without a buffer the call only asks for the size, so a size of zero going in is no error.
    size = 0;
    EXPECT_EQ(store->QueryValue(key, "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(store->QueryValue(key, "Missing", nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(store->CloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryStoreTest, RefusesBadHandlesNamesSizesAndRights)
{
    auto store = NewStore();
    HKEY key{};
    ASSERT_EQ(store->CreateKey(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    const uint8_t three[3] = {1, 2, 3};
    // A REG_DWORD of three bytes is refused, and so is a null pointer that claims to have three
    // bytes.
    EXPECT_EQ(store->SetValue(key, "Short", REG_DWORD, three, 3), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(store->SetValue(key, "Null", REG_BINARY, nullptr, 3), ERROR_INVALID_PARAMETER);
    HKEY child{};
    // The path holds two backslashes in a row, which leaves an empty key name between them. The
    // next name has 256 characters, one more than the 255 that Windows allows for a key.
    EXPECT_EQ(store->CreateKey(key, "A\\\\B", KEY_ALL_ACCESS, &child, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(store->CreateKey(key, std::string(256, 'n').c_str(), KEY_ALL_ACCESS, &child, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(store->CloseKey(key), ERROR_SUCCESS);
    // The variable still holds the old handle value after the close; both another write and a
    // second close must be recognised as coming too late.
    EXPECT_EQ(store->SetValue(key, "Gone", REG_BINARY, three, 3), ERROR_INVALID_HANDLE);
    EXPECT_EQ(store->CloseKey(key), ERROR_INVALID_HANDLE);

    ASSERT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &key), ERROR_SUCCESS);
    // The rights are those asked for when the key was opened: KEY_READ is not enough to set a
    // value, although the same key was opened with full access before.
    EXPECT_EQ(store->SetValue(key, "ReadOnly", REG_BINARY, three, 3), ERROR_ACCESS_DENIED);
    EXPECT_EQ(store->OpenKey(key, "Missing", KEY_READ, &child), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(child, HKEY{});
    // Only the key opened for reading counts. The refused creations and the failed open must not
    // leave an entry behind.
    EXPECT_EQ(store->GetOpenKeyCount(), 1u);
    store->CloseKey(key);
    EXPECT_EQ(store->GetOpenKeyCount(), 0u);
}

TEST_F(RegistryStoreTest, LocalMachineHiveIsReadButNeverWritten)
{
    // The number is hexadecimal: 0000002A is 2 * 16 + 10, the 42 expected below.
    const auto machineFile = WriteMachineHive("[Software\\Tamblin]\n\"Path\"=sz:/opt/corvessa\n"
                                              "\"Level\"=dword:0000002A\n");
    const std::string before = ReadWholeFile(machineFile);
    auto store = NewStore();
    EXPECT_EQ(QueryDword(*store, HKEY_LOCAL_MACHINE, "Software\\Tamblin", "Level"), 42u);
    // A text stored without its terminator is read with one.
    EXPECT_EQ(Query(*store, HKEY_LOCAL_MACHINE, "software\\tamblin", "path"),
              std::string("/opt/corvessa\0", 14));

    // This key exists and can be opened with full rights, as shown further down, so the refusal
    // comes from setting the value. The next line asks for a key that would first have to be
    // created.
    EXPECT_EQ(SetDword(*store, HKEY_LOCAL_MACHINE, "Software\\Tamblin", "Level", 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetDword(*store, HKEY_LOCAL_MACHINE, "Software\\Other", "Level", 1), ERROR_ACCESS_DENIED);
    HKEY key{};
    DWORD disposition = 0;
    ASSERT_EQ(store->CreateKey(HKEY_LOCAL_MACHINE, "Software\\Tamblin", KEY_ALL_ACCESS, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    store->CloseKey(key);

    EXPECT_EQ(ReadWholeFile(machineFile), before);
    // One entry means the hive alone: neither a lock file nor a temporary file may appear beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machineFile.parent_path()), {}), 1);
    EXPECT_FALSE(std::filesystem::exists(UserFile()));
}

TEST_F(RegistryStoreTest, AwkwardNamesAndBytesSurviveTheFile)
{
    // Holds each byte value from 0 to 255 once, including zero, line breaks and bytes above 0x7F.
    std::string everyByte;
    for (int i = 0; i < 256; ++i)
        everyByte += static_cast<char>(i);
    // Three key names: one with a space, one made of the characters the hive format itself uses,
    // and one with Windows-1252 letters. Unescaped, the bracket, the quotes or the equals sign
    // could end a name too early.
    const char* const keyPath = "Soft ware\\[x]=\"%\"\\\xE9t\xE9";
    // An empty name is valid for a value, and a backslash here is an ordinary character, as it
    // separates only keys.
    const char* const names[] = {
        "", "with space", "quote\"and%percent", "back\\slash=eq", "line\nbreak\r", "\xFF\x80"};
    auto writer = NewStore();
    for (const char* name : names)
        ASSERT_EQ(SetBytes(*writer, keyPath, name, REG_BINARY, everyByte), ERROR_SUCCESS) << name;
    // The length is given because the text has a zero in the middle. Its seven bytes must survive,
    // and the eighth byte read back is the terminator added at the end.
    ASSERT_EQ(SetBytes(*writer, keyPath, "text", REG_SZ, std::string("a b\tc\0d", 7)), ERROR_SUCCESS);

    auto reader = NewStore();
    for (const char* name : names)
    {
        DWORD type = 0;
        EXPECT_EQ(Query(*reader, HKEY_CURRENT_USER, keyPath, name, &type), everyByte) << name;
        EXPECT_EQ(type, REG_BINARY);
    }
    EXPECT_EQ(Query(*reader, HKEY_CURRENT_USER, keyPath, "text"), std::string("a b\tc\0d\0", 8));

    // The file stays plain printable text, one entry per line.
    for (const char c : ReadWholeFile(UserFile()))
        EXPECT_TRUE(c == '\n' || (c >= ' ' && c < 0x7F)) << static_cast<int>(c);
}

struct DamagedHiveCase
{
    // Used as the test's name, so it must be unique in the table and consist of letters, digits or
    // underscores.
    const char* label;
    std::string text;
    // What the values of key K should read as after loading the text; nothing means that the value
    // must be missing.
    std::optional<uint32_t> a, b, c;
};

void PrintTo(const DamagedHiveCase& c, std::ostream* os)
{
    *os << c.label;
}

// The parameter interface is added by itself because RegistryStoreTest already derives from
// ::testing::Test; TestWithParam would bring in that base a second time.
class DamagedHiveFile : public RegistryStoreTest, public ::testing::WithParamInterface<DamagedHiveCase>
{
};

TEST_P(DamagedHiveFile, KeepsWhatIsValidUntilAWriteReplacesTheFileWhole)
{
    const DamagedHiveCase& damaged = GetParam();
    const auto file = WriteUserHive(damaged.text);
    auto store = NewStore();
    EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "K", "a"), damaged.a);
    EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "K", "b"), damaged.b);
    EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "K", "c"), damaged.c);
    // Reading a damaged hive must not alter it. The file stays as found until the write below.
    EXPECT_EQ(ReadWholeFile(file), damaged.text);

    // This write saves what could be read plus the new value, so a fresh store must find both the
    // old "a", where it was valid, and "d".
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "K", "d", 4), ERROR_SUCCESS);
    auto reader = NewStore();
    EXPECT_EQ(QueryDword(*reader, HKEY_CURRENT_USER, "K", "a"), damaged.a);
    EXPECT_EQ(QueryDword(*reader, HKEY_CURRENT_USER, "K", "d"), 4u);
}

// A line counts only with its line break: "b"=dword:2 at the very end is dropped, since it may be
// the start of a longer number. A number may have fewer than eight digits but not nine, and a
// value before the first key line belongs to no key. A bad key line also ends the key before it,
// so "c" after [K\] is not given to K. The s suffix keeps the zero bytes, at which a plain literal
// would be cut off.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHiveFile,
    ::testing::Values(
        DamagedHiveCase{"Empty", "", {}, {}, {}},
        DamagedHiveCase{"Intact", "[K]\n\"a\"=dword:1\n\"b\"=dword:2\n\"c\"=dword:3\n", 1, 2, 3},
        DamagedHiveCase{"CarriageReturns", "[K]\r\n\"a\"=dword:1\r\n", 1, {}, {}},
        DamagedHiveCase{"CutInTheLastValue", "[K]\n\"a\"=dword:1\n\"b\"=dword:2", 1, {}, {}},
        DamagedHiveCase{"CutInAKeyLine", "[K]\n\"a\"=dword:1\n[K\\Sub", 1, {}, {}},
        DamagedHiveCase{"BadLinesSkipped",
                        "\"c\"=dword:3\n[K]\n\"a\"=dword:%G1\n\"a\"=dword:123456789\n\"a\"=qword:1\n"
                        "\"b\"=dword:2\nnonsense\n\"c\"=sz:%4\n\"c\"=bin(x):00\n",
                        {},
                        2,
                        {}},
        DamagedHiveCase{"BadKeyHidesItsValues",
                        "[K\\\\Sub]\n\"a\"=dword:1\n[K]\n\"b\"=dword:2\n[K\\]\n\"c\"=dword:3\n",
                        {},
                        2,
                        {}},
        DamagedHiveCase{"BinaryGarbage", "\x00\xFF\x01[K]\n\x7F\x80\"a\"\n\0\0\0\n"s, {}, {}, {}},
        DamagedHiveCase{"GarbageAroundValidLines",
                        "\x89PNG\r\n\x1A\n[K]\n\"a\"=dword:1\n\xFE\xFF\x00\x01\n\"b\"=dword:00000002\n"s,
                        1,
                        2,
                        {}}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(RegistryStoreTest, AValueTheHiveAlreadyHoldsIsNotWrittenAgain)
{
    // Joins the file's inode number, its modification time down to nanoseconds and its content.
    // The content alone would not betray a rewrite with the same bytes, but a replaced file
    // normally has another inode and time.
    const auto stamp = [this]
    {
        struct stat info
        {
        };
        EXPECT_EQ(stat(UserFile().c_str(), &info), 0);
        return std::to_string(info.st_ino) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec) + ":" + ReadWholeFile(UserFile());
    };
    // Covers a number, a text and an empty binary value without a name in a subkey. The text is
    // passed without its terminator, so it must be compared in the form in which it is stored.
    const auto setAll = [](RegistryStore& store, uint32_t width)
    {
        EXPECT_EQ(SetDword(store, HKEY_CURRENT_USER, "Software\\Game", "Width", width), ERROR_SUCCESS);
        EXPECT_EQ(SetBytes(store, "Software\\Game", "Path", REG_SZ, "/games"), ERROR_SUCCESS);
        EXPECT_EQ(SetBytes(store, "Software\\Game\\Empty", "", REG_BINARY, ""), ERROR_SUCCESS);
    };
    setAll(*NewStore(), 1024);
    const std::string first = stamp();

    // A second start (a store of its own) that writes the same values, the name spelt otherwise.
    auto store = NewStore();
    setAll(*store, 1024);
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "software\\GAME", "WIDTH", 1024), ERROR_SUCCESS);
    EXPECT_EQ(stamp(), first) << "the hive was rewritten though nothing changed";

    // Creating a key the hive already holds opens it: no writer runs (its clean-up would take the orphan).
    const std::filesystem::path orphan =
        m_dir.Write(std::string("user/") + kUserHiveFileName + ".tmp.Zz99Yy", "Half");
    HKEY key{};
    DWORD disposition = 0;
    ASSERT_EQ(store->CreateKey(HKEY_CURRENT_USER, "software\\GAME", KEY_ALL_ACCESS, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
    const uint32_t width = 1024;
    EXPECT_EQ(store->SetValue(key, "Width", REG_DWORD, reinterpret_cast<const uint8_t*>(&width), 4),
              ERROR_SUCCESS);
    store->CloseKey(key);
    // A writer would have removed this file, as an earlier test shows. That it remains proves that
    // setting the equal value did not start one either.
    EXPECT_TRUE(std::filesystem::exists(orphan));
    EXPECT_EQ(stamp(), first);

    // The same four bytes as another type are a change, and so is another number.
    EXPECT_EQ(SetBytes(*store, "Software\\Game", "Width", REG_BINARY, std::string("\0\4\0\0", 4)),
              ERROR_SUCCESS);
    // The bytes 0, 4, 0, 0 are 4 * 256 = 1024 with the lowest byte first, so only the type differs
    // from what was stored.
    const std::string retyped = stamp();
    EXPECT_NE(retyped, first);
    setAll(*store, 800);
    EXPECT_NE(stamp(), retyped);
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software\\Game", "Width"), 800u);
}

TEST_F(RegistryStoreTest, FailedWriteKeepsTheOldFileAndTheOldValues)
{
    auto store = NewStore();
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software", "Kept", 1), ERROR_SUCCESS);
    // Taken after a successful write, so the comparison below is with a real hive and not with a
    // missing file.
    const std::string before = ReadWholeFile(UserFile());

    store->InjectWriteFailure(true);
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software", "Kept", 2), ERROR_REGISTRY_IO_FAILED);
    // This key does not exist yet, so creating it fails too. The lookup further down checks that
    // no trace of it remains in memory.
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software\\New", "Lost", 3), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(ReadWholeFile(UserFile()), before);
    EXPECT_EQ(TemporaryFileCount(), 0) << "a temporary file was left behind";
    // A failed write is not reported as stored, not even to the store that made it.
    EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "Software", "Kept"), 1u);
    HKEY key{};
    EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software\\New", KEY_READ, &key), ERROR_FILE_NOT_FOUND);

    // The same store must recover once writing works again, and the final query through a new
    // store confirms that the 5 reached the disk.
    store->InjectWriteFailure(false);
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software", "Kept", 5), ERROR_SUCCESS);
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software", "Kept"), 5u);
}

TEST_F(RegistryStoreTest, HiveThatCannotBeReplacedReportsTheFailure)
{
    // A folder where the hive file should be: unreadable as a hive, and no rename can replace it.
    std::filesystem::create_directories(UserFile());
    auto store = NewStore();
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software", "Value", 1), ERROR_REGISTRY_IO_FAILED);
    HKEY key{};
    // Though the hive could not be stored, the key must not appear to exist in this store's
    // memory.
    EXPECT_EQ(store->OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(std::filesystem::is_directory(UserFile()));
    // The folder in the hive's place is not counted, so a nonzero result would mean that the
    // failed write left its own file behind.
    EXPECT_EQ(TemporaryFileCount(), 0);
}

/// While it lives, this process can open no further file.
class ScopedNoFreeDescriptor
{
public:
    // The system hands out the lowest free descriptor, so the numbers below it are taken. With 0
    // to 5 in use, open returns 6, and a limit of 6 allows only numbers up to 5: the next open
    // fails. Only the soft limit is lowered, so the destructor may raise it again without special
    // rights.
    ScopedNoFreeDescriptor()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = open("/dev/null", O_RDONLY | O_CLOEXEC);
        close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~ScopedNoFreeDescriptor() { setrlimit(RLIMIT_NOFILE, &m_saved); }
    ScopedNoFreeDescriptor(const ScopedNoFreeDescriptor&) = delete;
    ScopedNoFreeDescriptor& operator=(const ScopedNoFreeDescriptor&) = delete;

private:
    rlimit m_saved{};
};

TEST_F(RegistryStoreTest, HiveReadOnlyInPartIsNeverWrittenBack)
{
    // Written by a store that is gone at the end of the statement, so the one created below has to
    // read the file by itself.
    ASSERT_EQ(SetDword(*NewStore(), HKEY_CURRENT_USER, "Software\\Old", "Kept", 1), ERROR_SUCCESS);

    // The file cannot be opened for a moment: nothing is read, and nothing read is taken for the hive.
    auto store = NewStore();
    {
        ScopedNoFreeDescriptor noDescriptor;
        EXPECT_EQ(QueryDword(*store, HKEY_CURRENT_USER, "Software\\Old", "Kept"), std::nullopt);
    }
    // The store must read the hive again here. If it took the failed read for an empty hive, this
    // write would save "Added" alone and "Kept" would be gone.
    ASSERT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software\\New", "Added", 2), ERROR_SUCCESS);
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software\\Old", "Kept"), 1u);
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software\\New", "Added"), 2u);

    // A file past the size read is read only up to it, and so is never replaced by that part.
    std::string text = ReadWholeFile(UserFile());
    // The filler alone is as long as the size limit, so the [Late] key lies beyond it. A store
    // that wrote back just the part it had read would lose that key.
    text += "#" + std::string(kMaxHiveFileSize, 'x') + "\n[Late]\n\"v\"=dword:3\n";
    WriteUserHive(text);
    // Refused, although the key and value lie in the part that can be read. The file must then be
    // unchanged to the last byte.
    EXPECT_EQ(SetDword(*store, HKEY_CURRENT_USER, "Software\\New", "Added", 4), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(ReadWholeFile(UserFile()), text);
}

TEST_F(RegistryStoreTest, ProcessWideRegistryUsesTheFoldersGiven)
{
    // From here on the free functions work on the fixture's folders and not on the user's real
    // hive.
    RegistrySetHiveFolders(UserFolder(), MachineFolder());
    HKEY key{};
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Game", 0, nullptr, REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    const uint32_t value = 77;
    ASSERT_EQ(RegSetValueEx(key, "Value", 0, REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4),
              ERROR_SUCCESS);
    // Read through a separate store, which shows that the process-wide functions use the same file
    // and format.
    EXPECT_EQ(QueryDword(*NewStore(), HKEY_CURRENT_USER, "Software\\Game", "Value"), 77u);

    // Handles do not outlive the registry that gave them.
    RegistrySetHiveFolders(UserFolder(), MachineFolder());
    // The folders set just above are the same as before, yet the old handle must fail: setting
    // them starts a new registry even when nothing differs.
    DWORD size = 4;
    uint32_t read = 0;
    EXPECT_EQ(RegQueryValueEx(key, "Value", nullptr, nullptr, reinterpret_cast<uint8_t*>(&read), &size),
              ERROR_INVALID_HANDLE);
}

TEST(RegistryDefaultFolders, UserHiveFollowsTheConfigurationFolderConvention)
{
    // The values are copied, as setenv may invalidate what getenv returned. Afterwards the two
    // pointers serve only to tell a variable that was unset from one that was empty.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string savedConfig = oldConfig ? oldConfig : "";
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";

    setenv("HOME", "/home/player", 1);
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(RegistryDefaultUserFolder(), "/cfg/corvessa");
    // A relative path is ignored and the result is the same as with the variable unset: .config
    // under HOME.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(RegistryDefaultUserFolder(), "/home/player/.config/corvessa");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(RegistryDefaultUserFolder(), "/home/player/.config/corvessa");
    EXPECT_FALSE(RegistryDefaultMachineFolder().empty());

    // The checks above are EXPECT and not ASSERT, so a failed one still reaches these lines and
    // later tests find the environment as it was.
    oldConfig ? setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    oldHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

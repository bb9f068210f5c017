// Fuzzes mounting a pack file and reading its entries: slot reads and seeks, and whole-entry loads.
#include "core/files/FileSystem.h"
#include "core/files/PackFile.h"
#include "core/files/Packs.h"
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Each input is written out as DATA.PAK and read by two routes: directly through pack slots, then
// as files opened through the mounted pack. The folder is made once at start-up, carries the
// process id so that parallel fuzzers do not overwrite each other's pack, and is removed at exit.
std::string g_folder;

// Takes over the caller's reference and accepts null, so a failed open can be passed straight in.
// After reading to the end it seeks back to the middle and reads again.
void ReadAll(CStream* stream)
{
    if (!stream)
        return;
    uint8_t buffer[4096];
    const uint32_t size = stream->Size();
    while (stream->Read(buffer, sizeof(buffer)) > 0)
    {
    }
    stream->Seek(STREAM_SEEK_SET, static_cast<int32_t>(size / 2));
    stream->Read(buffer, 17);
    stream->Release();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_folder =
        (std::filesystem::temp_directory_path() / ("corvessa-fuzz-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(g_folder);
    std::atexit(
        []
        {
            std::error_code ignored;
            std::filesystem::remove_all(g_folder, ignored);
        });
    StrHandleTableInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = g_folder + "/DATA.PAK";
    if (std::FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    CPackFile pack;
    if (pack.Open(path.c_str()) == PACK_OK)
    {
        int entries = 0;
        // At most 16 entries are tried, so a pack listing a great many cannot stall a run.
        for (pack.IterBegin(); !pack.IterAtEnd() && entries < 16; pack.IterNext(), ++entries)
        {
            const std::string name = pack.IterName().Text();
            int32_t slot = -1;
            if (pack.OpenEntry(name, &slot, nullptr) != PACK_OK)
                continue;
            uint8_t buffer[1000];
            int32_t read = 0;
            uint32_t entrySize = 0;
            // The size starts at 0, so if it is left unset the next seek goes to the start; a size
            // of 900 seeks to 300.
            pack.GetEntrySize(slot, &entrySize);
            pack.ReadEntry(slot, buffer, sizeof(buffer), &read);
            pack.SeekEntry(slot, static_cast<int32_t>(entrySize / 3), 0);
            pack.ReadEntry(slot, buffer, 100, &read);
            pack.SeekEntry(slot, -1, 2);
            pack.UnreadEntryByte(slot);
            pack.ReadEntry(slot, buffer, 2, &read);
            pack.SeekEntry(slot, 1, 0); // backwards: rewinds a deflated entry
            pack.ReadEntry(slot, buffer, sizeof(buffer), &read);
            pack.CloseEntry(slot);
        }
    }

    AddSearchPath(g_folder);
    if (MountPack("DATA.PAK"))
    {
        int entries = 0;
        // Names come from the pack opened directly above, while the contents are asked for through
        // the file system.
        for (pack.IterBegin(); !pack.IterAtEnd() && entries < 16; pack.IterNext(), ++entries)
            ReadAll(FileOpen(pack.IterName().Text(), FILE_MODE_READ));
    }
    // Runs whether or not the mount succeeded, so the next input can rewrite the file without an
    // old mount over it.
    UnmountAll();
    return 0;
}

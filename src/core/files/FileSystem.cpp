// Search paths and the lookup of data files on disk and in packs.
#include "core/files/FileSystem.h"

#include "core/files/DiskStream.h"
#include "core/files/MemoryBlock.h"
#include "core/files/MemoryStream.h"
#include "core/files/PackName.h"
#include "core/files/Packs.h"

#include <new>
#include <vector>

namespace
{
// Turns a name in the data tree into an open stream by trying the folders of one global table and
// the mounted packs. A folder's place in the table is both its index for callers and its rank in
// the search. Disk files found by name go through OpenDiskFileAs, which can swap the disk stream
// for one in memory. The table has no lock of its own, so changes to it must not overlap with
// lookups.
std::vector<SSearchPath> g_searchPaths;
const SSearchPath g_noSearchPath;

const char* OpenModeText(uint32_t mode)
{
    const bool read = mode & FILE_MODE_READ;
    const bool write = mode & FILE_MODE_WRITE;
    // Without FILE_MODE_CREATE, r+b needs an existing file and keeps its contents; w+b empties it.
    // Writing alone gives wb, which truncates whether or not the create bit is set.
    if (read && write)
        return (mode & FILE_MODE_CREATE) ? "w+b" : "r+b";
    return write ? "wb" : "rb";
}

CStream* OpenDiskFileAs(std::string_view fullPath, uint32_t mode, bool recheckMisses)
{
    platform::UniqueFile file = platform::OpenFile(fullPath, OpenModeText(mode), recheckMisses);
    if (!file)
        return nullptr;
    CStream* disk = new (std::nothrow) CDiskStream(std::move(file));
    if (!disk || !(mode & FILE_MODE_IN_MEMORY))
        return disk;
    // Adopt takes over the reference that GetBlock returns, and the memory stream adds its own, so
    // the block lives on when this one goes. If the block or the stream cannot be made, the disk
    // stream is returned instead.
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(disk->GetBlock());
    if (!block)
        return disk;
    CStream* memory = new (std::nothrow) CMemoryStream(block.Get());
    if (!memory)
        return disk;
    disk->Release();
    return memory;
}
} // namespace

uint32_t AddSearchPath(std::string_view folder)
{
    if (folder.empty())
        return 0;
    std::string prefix(folder);
    if (prefix.back() != '\\' && prefix.back() != '/')
        prefix += '\\';
    for (size_t i = 0; i < g_searchPaths.size(); ++i)
    {
        if (!g_searchPaths[i].bInUse)
        {
            g_searchPaths[i] = {std::move(prefix), true};
            return static_cast<uint32_t>(i);
        }
    }
    g_searchPaths.push_back({std::move(prefix), true});
    return static_cast<uint32_t>(g_searchPaths.size() - 1);
}

uint32_t AppendSearchPathEntry(std::string_view prefix)
{
    g_searchPaths.push_back({std::string(prefix), true});
    return static_cast<uint32_t>(g_searchPaths.size() - 1);
}

const SSearchPath& GetSearchPath(uint32_t index)
{
    // The reference points into the table: adding a folder may move the entries and UnmountAll
    // removes them, so it should not be kept.
    return index < g_searchPaths.size() ? g_searchPaths[index] : g_noSearchPath;
}

uint32_t GetSearchPathCount()
{
    return static_cast<uint32_t>(g_searchPaths.size());
}

bool FileExists(std::string_view name)
{
    if (!IsInsideDataTree(name))
        return false;
    for (const SSearchPath& path : g_searchPaths)
        if (path.bInUse && DiskFileExists((path.sPrefix + std::string(name)).c_str()))
            return true;
    return ExistsInPacks(name);
}

CStream* FileOpen(std::string_view name, uint32_t mode, std::string* fullPath)
{
    if (!IsInsideDataTree(name))
        return nullptr;
    // The packs come after the first folder and before the others; they are asked once, since their
    // answer cannot change from one folder to the next. A name they hold is looked for in that first
    // folder through its cached listing only, so opening a packed file costs no system call but the read.
    const bool usePacks = !(mode & (FILE_MODE_WRITE | FILE_MODE_DISK_ONLY));
    SPackLookup lookup;
    const bool packed = usePacks && FindInPacks(name, lookup);
    bool packsAsked = !usePacks;
    // With folders A and B and a packed name, the order is A, the packs, B. The packs are opened
    // from inside this loop, so a packed name needs at least one folder in use.
    for (const SSearchPath& path : g_searchPaths)
    {
        if (!path.bInUse)
            continue;
        std::string full = path.sPrefix + std::string(name);
        if (CStream* stream = OpenDiskFileAs(full, mode, packsAsked || !packed))
        {
            if (fullPath)
                *fullPath = std::move(full);
            return stream;
        }
        if (packsAsked)
            continue;
        // Set before the packs are tried, so a pack entry that fails to open is not tried again
        // and the later folders still get their turn.
        packsAsked = true;
        if (CStream* stream = packed ? OpenInPacks(lookup) : nullptr)
        {
            if (fullPath)
                *fullPath = GetSearchPath(0).sPrefix + std::string(name);
            return stream;
        }
    }
    return nullptr;
}

CStream* OpenDiskFile(std::string_view fullPath, uint32_t mode)
{
    return OpenDiskFileAs(fullPath, mode, true);
}

CStream* OpenDiskStream(const char* fullPath, uint32_t mode)
{
    if (!fullPath)
        return nullptr;
    platform::UniqueFile file = platform::OpenFile(fullPath, OpenModeText(mode));
    if (!file)
        return nullptr;
    return new (std::nothrow) CDiskStream(std::move(file));
}

bool DiskFileExists(const char* fullPath)
{
    return fullPath && platform::OpenFile(fullPath, "rb") != nullptr;
}

void UnmountAll()
{
    g_searchPaths.clear();
    g_searchPaths.shrink_to_fit();
    UnmountPacks();
}

void StreamRelease(CStream* stream)
{
    if (stream)
        stream->Release();
}

#include "platform/Safeguards.h"

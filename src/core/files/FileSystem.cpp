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
std::vector<SSearchPath> g_searchPaths;
const SSearchPath g_noSearchPath;

const char* OpenModeText(uint32_t mode)
{
    const bool read = mode & FILE_MODE_READ;
    const bool write = mode & FILE_MODE_WRITE;
    if (read && write)
        return (mode & FILE_MODE_CREATE) ? "w+b" : "r+b";
    return write ? "wb" : "rb";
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
    for (const SSearchPath& path : g_searchPaths)
    {
        if (!path.bInUse)
            continue;
        std::string full = path.sPrefix + std::string(name);
        if (CStream* stream = OpenDiskFile(full, mode))
        {
            if (fullPath)
                *fullPath = std::move(full);
            return stream;
        }
        if (mode & (FILE_MODE_WRITE | FILE_MODE_DISK_ONLY))
            continue;
        if (CStream* stream = OpenInPacks(name))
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
    CStream* disk = OpenDiskStream(std::string(fullPath).c_str(), mode);
    if (!disk || !(mode & FILE_MODE_IN_MEMORY))
        return disk;
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(disk->GetBlock());
    if (!block)
        return disk;
    CStream* memory = new (std::nothrow) CMemoryStream(block.Get());
    if (!memory)
        return disk;
    disk->Release();
    return memory;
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

// The one lookup of data files: search paths on disk first, then the mounted packs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CStream;

/// Open modes of FileOpen, OpenDiskFile and OpenDiskStream; other bits are ignored.
enum : uint32_t
{
    FILE_MODE_READ = 0x01,
    FILE_MODE_WRITE = 0x02,     ///< the packs are never searched
    FILE_MODE_CREATE = 0x04,    ///< with read and write both: create or truncate
    FILE_MODE_DISK_ONLY = 0x08, ///< the packs are not searched
    FILE_MODE_IN_MEMORY = 0x80, ///< a disk file is read whole and served from memory
};

struct SSearchPath
{
    std::string sPrefix; ///< ends in "\" or "/", or empty for the current folder
    bool bInUse = false;
};

/// Adds a folder (a "\" is appended unless it ends in a separator), reusing the first free entry; returns
/// its index. An empty folder adds nothing and returns 0.
uint32_t AddSearchPath(std::string_view folder);
/// Appends an in-use entry with the prefix exactly as given (empty: the current folder); returns its index.
uint32_t AppendSearchPathEntry(std::string_view prefix);
/// The entry at an index; an index past the table gives an empty entry that is not in use.
const SSearchPath& GetSearchPath(uint32_t index);
uint32_t GetSearchPathCount();

/// True if the name is a file on disk under a search path or an entry of a mounted pack.
bool FileExists(std::string_view name);
/// A new stream (one reference, the caller's) for a name relative to the data tree, or null. Names that
/// would leave the data tree (absolute, drive letter, a ".." component) find nothing. fullPath, when given,
/// receives the search path's prefix followed by the name (search path 0's for a pack entry).
CStream* FileOpen(std::string_view name, uint32_t mode, std::string* fullPath = nullptr);

/// OpenDiskStream, then with FILE_MODE_IN_MEMORY the whole file as a memory stream.
CStream* OpenDiskFile(std::string_view fullPath, uint32_t mode);
/// Opens a file (any letter case, either separator) in the mode the bits select; null if it cannot.
CStream* OpenDiskStream(const char* fullPath, uint32_t mode);
/// True if the file can be opened for reading.
bool DiskFileExists(const char* fullPath);

/// Empties the search-path table and unmounts every pack.
void UnmountAll();
/// Releases one reference of a stream; nothing for null.
void StreamRelease(CStream* stream);

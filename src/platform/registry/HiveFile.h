// One hive kept in step with its file: read again when the file changes, written whole through a rename.
#pragma once

#include "platform/registry/Hive.h"

#include <cstdint>
#include <string>

namespace platform
{
/// Hive files larger than this are read only up to it, and then never written back.
inline constexpr size_t kMaxHiveFileSize = 16u << 20;

class HiveFile
{
public:
    /// An empty path gives a hive with no file: always empty, never written.
    HiveFile(std::string path, bool bReadOnly);

    /// The hive as its file now holds it; another process's writes are seen at the next call.
    HiveKey& Current();
    /// Replaces the file with the whole hive: a temporary file beside it, flushed, then renamed over it.
    /// On failure the file keeps its old contents. Refused while the file could be read only in part.
    bool Save();
    /// Drops the hive in memory so that the next call of Current reads the file again.
    void Invalidate() { m_bLoaded = false; }
    /// Takes the advisory lock that every writer of this hive holds from its re-read to its rename, so two
    /// processes never write back views that miss each other's changes; the hive is read again under it,
    /// and temporary files that a writer killed mid-write left beside the hive are removed. Returns the
    /// lock's descriptor for ReleaseWriteLock, -1 when the hive has no file, is read-only, or the lock file
    /// cannot be opened (the write then goes ahead unlocked).
    int AcquireWriteLock();
    static void ReleaseWriteLock(int fd);

    bool IsReadOnly() const { return m_bReadOnly || m_path.empty(); }
    const std::string& GetPath() const { return m_path; }
    /// For tests: writes stop halfway through the temporary file, as if the disk were full.
    void InjectWriteFailure(bool bFail) { m_bFailWrites = bFail; }

private:
    struct FileStamp
    {
        bool bExists = false;
        uint64_t uDevice = 0;
        uint64_t uInode = 0;
        int64_t iSize = 0;
        int64_t iModifiedSec = 0;
        int64_t iModifiedNsec = 0;
        bool operator==(const FileStamp&) const = default;
    };

    static FileStamp StampOf(const std::string& path);
    void Load();
    bool EnsureFolder() const;
    void RemoveStaleTemporaries() const;

    std::string m_path;
    bool m_bReadOnly;
    bool m_bLoaded = false;
    bool m_bWhole = true; ///< the hive holds the whole file (or there is none); else it is read again
    bool m_bFailWrites = false;
    FileStamp m_stamp;
    HiveKey m_root;
};
} // namespace platform

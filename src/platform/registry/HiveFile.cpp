// Loading hive files defensively and replacing them atomically.
#include "platform/registry/HiveFile.h"

#include "platform/fs/AtomicFile.h"
#include "platform/registry/HiveText.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace platform
{
namespace
{
// Keeps one hive in memory in step with its file. Current compares a stamp of the file's identity,
// size and modification time with that of the last load and loads again when they differ, while
// Save writes the tree out and takes a new stamp. A writer calls AcquireWriteLock, then Current,
// changes the tree, calls Save and ends with ReleaseWriteLock, so that its change builds on the
// newest contents.
struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            close(fd);
    }
};
} // namespace

HiveFile::HiveFile(std::string path, bool bReadOnly) : m_path(std::move(path)), m_bReadOnly(bReadOnly) {}

HiveFile::FileStamp HiveFile::StampOf(const std::string& path)
{
    struct stat info
    {
    };
    FileStamp stamp;
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.bExists = true;
    stamp.uDevice = info.st_dev;
    stamp.uInode = info.st_ino;
    stamp.iSize = info.st_size;
    stamp.iModifiedSec = info.st_mtim.tv_sec;
    stamp.iModifiedNsec = info.st_mtim.tv_nsec;
    return stamp;
}

HiveKey& HiveFile::Current()
{
    // The stamp is taken before the read, so a file replaced during Load differs from it at the
    // next call. Loading replaces the tree, which ends the life of key pointers taken from an
    // earlier call.
    const FileStamp stamp = StampOf(m_path);
    if (!m_bLoaded || !m_bWhole || stamp != m_stamp)
    {
        m_stamp = stamp;
        Load();
    }
    return m_root;
}

void HiveFile::Load()
{
    m_root = HiveKey();
    m_bLoaded = true;
    // A missing file counts as a whole, empty hive, which lets the first Save create it.
    m_bWhole = !m_stamp.bExists;
    if (m_bWhole)
        return;
    FdCloser file{open(m_path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info
    {
    };
    // Returning here leaves an empty tree marked as partial, so Save cannot overwrite a file that
    // exists but could not be read.
    if (file.fd < 0 || fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode))
        return;
    std::string text;
    text.reserve(static_cast<size_t>(std::min<int64_t>(info.st_size, kMaxHiveFileSize)));
    char buffer[65536];
    // Only a read of zero bytes proves that the end was reached. Stopping at the size limit leaves
    // the hive marked as partial.
    while (text.size() < kMaxHiveFileSize)
    {
        const ssize_t got = read(file.fd, buffer, std::min(sizeof buffer, kMaxHiveFileSize - text.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break; // a read error keeps what was read before it
        if (got == 0)
        {
            m_bWhole = true;
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    ParseHiveText(text, m_root);
}

bool HiveFile::EnsureFolder() const
{
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    std::error_code error;
    // A path without a folder part refers to the working directory, so there is nothing to create.
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return !error;
}

void HiveFile::RemoveStaleTemporaries() const
{
    const std::filesystem::path hive(m_path);
    const std::filesystem::path folder = hive.parent_path().empty() ? "." : hive.parent_path();
    const std::string prefix = hive.filename().string() + ".tmp.";
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // For a hive "a.hive" this matches "a.hive.tmp.Xy12Zq" but not "a.hive.tmp.old", whose
        // ending has three characters.
        const std::string name = it->path().filename().string();
        // mkstemp's six characters after the prefix; nothing else of ours or anybody's.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            unlink(it->path().c_str());
    }
}

int HiveFile::AcquireWriteLock()
{
    if (IsReadOnly() || !EnsureFolder())
        return -1;
    // The hive file itself is replaced by every write, so the lock lives in a file of its own.
    const std::string lockPath = m_path + ".lock";
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // This waits until another holder lets go; a signal may interrupt the wait, which then starts
    // again.
    int locked = flock(fd, LOCK_EX);
    while (locked != 0 && errno == EINTR)
        locked = flock(fd, LOCK_EX);
    if (locked != 0)
    {
        close(fd);
        return -1;
    }
    // Every writer holds the lock while its temporary file exists, so the ones found now are orphans.
    RemoveStaleTemporaries();
    // Another process may have written while this one waited, so the next Current must read the
    // file whatever the stamp says.
    Invalidate();
    return fd;
}

void HiveFile::ReleaseWriteLock(int fd)
{
    // A failed AcquireWriteLock gives -1, which callers may pass on unchecked.
    if (fd < 0)
        return;
    flock(fd, LOCK_UN);
    close(fd);
}

bool HiveFile::Save()
{
    // Writing what part of the file was read would lose the rest.
    if (IsReadOnly() || !m_bWhole)
        return false;
    const std::string text = WriteHiveText(m_root);
    if (!EnsureFolder())
        return false;

    const EPasoReemplazo fallo = m_bFailWrites ? EPasoReemplazo::ESCRIBIR : EPasoReemplazo::NINGUNO;
    if (!ReemplazarFichero(m_path, text.data(), text.size(), fallo))
        return false;
    // Without the new stamp, the next Current would take this write for a foreign one and load it
    // again.
    m_stamp = StampOf(m_path);
    return true;
}
} // namespace platform

#include "platform/Safeguards.h"

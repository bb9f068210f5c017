// Files and folders named by game paths.
#include "platform/fs/HostFile.h"

#include "platform/fs/PathResolver.h"

#include <filesystem>

namespace platform
{
namespace fs = std::filesystem;

UniqueFile OpenFile(std::string_view gamePath, const char* mode, bool recheckMisses)
{
    if (gamePath.empty() || !mode)
        return nullptr;
    // A name known to be absent is answered from memory, with no path built.
    if (!recheckMisses && mode[0] == 'r' && CachedListingsLack(gamePath))
        return nullptr;
    bool found = false;
    const fs::path path = ResolvePath(gamePath, &found, recheckMisses || mode[0] != 'r');
    // Reading needs an existing file: a name the listings do not know costs no further system call.
    if (!found && mode[0] == 'r')
        return nullptr;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status))
        return nullptr;
    UniqueFile file(std::fopen(path.c_str(), mode));
    if (file && !exists)
        InvalidateFolderListing(path.parent_path());
    return file;
}

bool CreateFolder(std::string_view gamePath)
{
    if (gamePath.empty())
        return false;
    const fs::path path = ResolvePath(gamePath);
    std::error_code error;
    if (!fs::create_directory(path, error))
        return false;
    InvalidateFolderListing(path.parent_path());
    return true;
}
} // namespace platform

#include "platform/Safeguards.h"

// Writing a tool's output file whole.
#include "WholeFile.h"

#include <fstream>
#include <iostream>
#include <system_error>

// Saves a buffer by filling a ".part" file in the target's folder and renaming it into place,
// removing it if either step fails. A folder that cannot be created is not reported by itself; the
// write then fails.
bool WriteWholeFile(const std::filesystem::path& path, const void* pData, size_t uSize)
{
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".part";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(pData), static_cast<std::streamsize>(uSize));
        // A failed open or write leaves the stream in a failed state, so this one test covers them
        // too.
        if (!out.flush())
        {
            std::cerr << path.string() << ":0: cannot be written\n";
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::cerr << path.string() << ":0: cannot be written: " << error.message() << "\n";
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

#include "platform/Safeguards.h"

// Opening files and creating folders named by game paths (see PathResolver.h).
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

namespace platform
{
struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

/// Opens the regular file that a game path names, with a C library mode ("rb", "r+b", "wb", "w+b").
/// A folder or device under that name is refused. Null when the file cannot be opened. With
/// `recheckMisses` clear, a name that the cached folder listings lack is not looked for again on disk
/// (see ResolvePath).
UniqueFile OpenFile(std::string_view gamePath, const char* mode, bool recheckMisses = true);

/// Creates one folder named by a game path (its parent must exist); true if it was created.
bool CreateFolder(std::string_view gamePath);
} // namespace platform

// Writing a tool's output file whole: beside the target first, then renamed over it.
#pragma once

#include <cstddef>
#include <filesystem>

/// Creates the folders, writes the bytes beside the target, then renames, so a failed write leaves no
/// partial file; false with "path:0: cannot be written" on stderr.
bool WriteWholeFile(const std::filesystem::path& path, const void* pData, size_t uSize);

// Listing a folder with a wildcard pattern, the way the game searches folders for files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform
{
struct SFolderEntry
{
    std::string sName; ///< Windows-1252
    bool bFolder = false;
};

/// True when a name matches a pattern of "*" (any run) and "?" (one character) in any letter case;
/// "*.*" matches every name, as on Windows. Both texts are Windows-1252.
bool WildcardMatch(std::string_view pattern, std::string_view name);

/// Appends the entries of a folder (a game path) whose names match the pattern, in name order;
/// "." and ".." are never listed. A folder that does not exist lists nothing and answers true;
/// false when the folder could not be read.
bool ListFolder(std::string_view gameFolder, std::string_view pattern, std::vector<SFolderEntry>& out);
} // namespace platform

// Splitting paths into folders, creating folder paths and listing folders on disk.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Appends the folder components of a path, each with its trailing separator ("C:\Games\a.sav" gives "C:\"
/// and "Games\"; a leading "\\" stays with the server name). False for an empty path or no output list.
bool SplitPath(std::string_view path, std::vector<std::string>* components);

/// Creates every folder of the path (its last component too, even without a trailing separator); folders
/// that exist or cannot be made are passed over.
void CreateDirectoryPath(std::string_view path);

/// Appends "folder + name + \" for every subfolder matching the pattern whose name does not begin with ".",
/// and with recursive set, the subfolders of each right after it. False if a folder could not be read.
bool ListSubfolders(std::string_view folder, std::string_view pattern, std::vector<std::string>& out,
                    bool recursive);

/// Appends {folder + name, prefix + name} for every file matching the pattern; with recursive set, then for
/// the files of every subfolder at any depth, the prefix extended by the subfolder's relative path.
bool ListFiles(std::string_view folder, std::string_view prefix, std::string_view pattern,
               std::vector<std::pair<std::string, std::string>>& out, bool recursive);

// The user's documents folder, where save games live.
#pragma once

#include <filesystem>
#include <string>

namespace platform
{
/// The documents folder as a Windows-1252 game path without a trailing separator: the folder set by
/// SetDocumentsFolder, else $XDG_DOCUMENTS_DIR, else $HOME/Documents. False when none is known.
bool GetDocumentsFolder(std::string& ansiPath);

/// Points the documents folder at a folder of the caller's (tests); an empty path returns to the environment.
void SetDocumentsFolder(const std::filesystem::path& folder);
} // namespace platform

// Game paths to host paths: either separator and any letter case find the file on a case-sensitive disk.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform
{
/// The host path of a game path (Windows-1252 text, "\" or "/" separators, any letter case). Each component
/// that exists on disk takes its on-disk spelling; from the first one that does not, the rest keep their
/// spelling as given, so the result also names a file or folder about to be created. Empty and "."
/// components are dropped and ".." is kept as written: callers keep names from data away from it.
/// Folder listings are cached; a name missing from a cached listing re-reads the folder if it changed,
/// unless `recheckMisses` is clear: then the cached listings answer alone, with no system call once every
/// folder on the way has been listed. *found, when given, tells whether every component was found on disk.
std::filesystem::path ResolvePath(std::string_view gamePath, bool* found = nullptr,
                                  bool recheckMisses = true);

/// True when the cached folder listings show that the game path names nothing on disk: ResolvePath with
/// `recheckMisses` clear would not find it. The answer for a path is remembered until a listing changes,
/// so asking again costs no more than a lookup.
bool CachedListingsLack(std::string_view gamePath);

/// Forgets the cached listing of one host folder, after this program added to or removed from it.
void InvalidateFolderListing(const std::filesystem::path& folder);

/// Forgets every cached folder listing.
void InvalidatePathCache();
} // namespace platform
